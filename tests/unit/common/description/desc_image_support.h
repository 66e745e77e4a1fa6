// Helpers of the image tests: the sample model, images from text, and a structural walker
// that lists every record of a relocated image with its offset from the image's start.
#pragma once
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "desc_test_support.h"
#include "description/desc_image.h"
#include "diagnostics/desc_image_dump.h"
#include "foundation/alloc.h"

// Compiles description text into images and lists the records of a relocated image as text, so
// that tests can compare images lying at different addresses. StoredImage gives the unrelocated
// form, RelocatedImage goes on to relocate it in place, and both hand over memory that is released
// with FreeMem, which an ImageHolder does on destruction. ImageWalker needs the relocated form,
// since it follows links as pointers.
inline std::string ReadSourceFile(const std::string& relative) {
  std::ifstream in(SourcePath(relative), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline const char* kSampleModel = "samples/KOLTFEND.RPD";

// The unrelocated image of description text.
inline DescImage* StoredImage(const std::string& text, uint32_t* dropped = nullptr) {
  return CompileDescriptionBytes(reinterpret_cast<const BYTE*>(text.data()),
                                 static_cast<uint32_t>(text.size()), nullptr, dropped);
}

// An owned, relocated image of description text (null when it does not compile).
struct ImageHolder {
  DescImage* image = nullptr;
  ImageHolder() = default;
  explicit ImageHolder(DescImage* i) : image(i) {}
  // Copying is deleted because two holders of one image would free it twice.
  ImageHolder(const ImageHolder&) = delete;
  ImageHolder& operator=(const ImageHolder&) = delete;
  ~ImageHolder() { FreeMem(image); }
};

inline DescImage* RelocatedImage(const std::string& text) {
  DescImage* stored = StoredImage(text);
  // Relocation works in place and a refused image is still owned here, so it is freed before null
  // is returned.
  if (stored && !RelocateDescImage(stored)) {
    FreeMem(stored);
    return nullptr;
  }
  return stored;
}

// Every record the readers can reach, as "kind@offset", in walk order; with the text dump
// it tells two images apart field for field.
class ImageWalker {
 public:
  // base_ is set before the walk starts, as Note measures offsets from it. The order of these
  // loops is part of the result, because lists of two images are compared element by element.
  explicit ImageWalker(const DescImage* image) : base_(reinterpret_cast<const BYTE*>(image)) {
    for (const DescItem* at = ImgFirstItem(image); at; at = ImgRead(at).next) Item(at);
    for (const ConstraintRow* at = ImgFirstRow(image); at; at = ImgRead(at).next) Row(at);
    for (int i = 0; i < kBlockCount; ++i) Block(ImgCommandBlock(image, i));
    for (int32_t i = 0; i < ImgDeviceFontCount(image); ++i) Font(ImgDeviceFont(image, i));
    for (int32_t i = 0; i < ImgCartridgeFontCount(image); ++i) Font(ImgCartridgeFont(image, i));
    Note("uiRes", ImgUiResDllName(image));
    Note("excDep", ImgExcDepDllName(image));
  }
  std::vector<std::string> records;

 private:
  // A null link is listed too, so a link missing from one image shows up as a difference.
  void Note(const char* kind, const void* at) {
    records.push_back(std::string(kind) + "@" +
                      (at ? std::to_string(static_cast<const BYTE*>(at) - base_) : "null"));
  }
  void Item(const DescItem* at) {
    // Records may lie unaligned, so they are copied out through ImgRead and not read in place.
    DescItem item = ImgRead(at);
    Note("item", at);
    Note("pair", item.commandPair);
    Note("row", item.row);
    Note("values", item.values);
    if (item.commandPair) {
      CommandPair pair = ImgRead(item.commandPair);
      Note("prefix", pair.prefix);
      Note("suffix", pair.suffix);
    }
    // An item with a subKey shares the values of its main item, so walking them only for subKey 0
    // lists the chain once. For types that are not list types, values is not walked as a DescValue
    // chain.
    if (item.subKey != 0 || !ImgIsListType(item.type)) return;
    for (auto* v = static_cast<const DescValue*>(item.values); v; v = ImgRead(v).next) {
      Note("value", v);
      Note("command", ImgRead(v).commandText);
      // The type can carry flags such as kUiIdentity, so the base type decides which larger entry
      // a DescValue really begins.
      uint16_t base = DescBaseType(item.type);
      if (base == kUiPickPage) {
        for (auto* r = ImgRead(reinterpret_cast<const PageDescValue*>(v)).pageValues; r; r = ImgRead(r).next)
          Note("area", r);
      } else if (base == kUiPickSlot) {
        Note("codes", ImgRead(reinterpret_cast<const SlotDescValue*>(v)).paperCodes);
      } else if (base == kUiFontTbl) {
        FontTableDescValue f = ImgRead(reinterpret_cast<const FontTableDescValue*>(v));
        for (int32_t i = 0; i < f.pairCount; ++i) {
          Note("face", ImgFontFace(f, i));
          Note("device", ImgFontDevice(f, i));
        }
      }
    }
  }
  void Judge(uint64_t link) { Note("judge", ImgLink<RuleCell>(link)); }
  void Transacts(const TransactRule* at) {
    // A chain shared by several rows is listed again under each of them, with the same offsets.
    for (; at; at = ImgRead(at).next) {
      Note("transact", at);
      Judge(ImgRead(at).judge);
      for (auto* a = ImgLink<TransactAction>(ImgRead(at).action); a; a = ImgRead(a).next) Note("action", a);
    }
  }
  void Row(const ConstraintRow* at) {
    ConstraintRow row = ImgRead(at);
    Note("exclusive", at);
    Judge(row.disableJudge);
    Judge(row.hideJudge);
    Judge(row.lockJudge);
    for (auto* o = ImgLink<OptionRule>(row.optionRules); o; o = ImgRead(o).next) {
      Note("option", o);
      Judge(ImgRead(o).disableJudge);
      Judge(ImgRead(o).hideJudge);
      Judge(ImgRead(o).lockJudge);
    }
    for (auto* a = ImgLink<AlertRule>(row.alerts); a; a = ImgRead(a).next) {
      Note("alert", a);
      Judge(ImgRead(a).judge);
      for (auto* x = ImgLink<AlertActionRow>(ImgRead(a).alertAction); x; x = ImgRead(x).next) {
        Note("answer", x);
        Transacts(ImgLink<TransactRule>(ImgRead(x).transact));
      }
    }
    Transacts(ImgLink<TransactRule>(row.transact));
    Transacts(ImgLink<TransactRule>(row.transact2));
  }
  void Block(const CommandBlock* at) {
    Note("block", at);
    if (!at) return;
    CommandBlock block = ImgRead(at);
    Judge(block.judge);
    // Both branches are listed whatever the judge says. An else-if is a block element in
    // elseChain, so the recursion reaches it.
    for (const CommandElement* chain : {block.thenChain, block.elseChain}) {
      for (const CommandElement* e = chain; e; e = ImgRead(e).next) {
        Note("element", e);
        if (ImgRead(e).kind == kElementStringType)
          Note("string", ImgRead(reinterpret_cast<const CommandStringElement*>(e)).text);
        if (ImgRead(e).kind == kElementBlock)
          Block(ImgRead(reinterpret_cast<const CommandBlockElement*>(e)).block);
      }
    }
  }
  void Font(const FontRef* at) {
    Note("font", at);
    if (at) Note("name", ImgRead(at).name);
  }
  const BYTE* base_;
};
