// The description image: writing the compiler state into one relocatable block,
// relocating a block, and the one accessor layer through which every reader of an image
// reads it.
//
// Records in an image are not aligned (an odd count of slot papers shifts everything after
// it by two bytes), so no reader dereferences a record pointer: ImgRead copies a whole
// record into an aligned local, and the array and header helpers load single fields.
// Links read this way are live pointers of the relocated image, or null.
#pragma once
#include <cstring>

#include "kolt/description.h"
#include "winsub/types.h"

struct DescCompilerState;
struct PrinterContext;

// A relocated (or, before relocation, stored) description image; only its address is used.
struct DescImage;

constexpr uint32_t kDescHeaderSize = sizeof(DescImageHeader);
// Largest image the link forms can address: ImageLink keeps offset << 4 in 32 bits.
constexpr uint32_t kDescImageMaxSize = 1u << 28;

// ---- Writer and relocation -------------------------------------------------------------

// Lays the filled compiler state out as an unrelocated image (what the BCS file holds), in
// one zero-filled AllocMem block. Frees the state in every case; null when memory runs out
// or the image would exceed kDescImageMaxSize.
DescImage* WriteDescImage(DescCompilerState* state);
// Parses the description file and writes its image; when writeFile is set and the context
// is null or its model expects this image's FileVersion, the unrelocated image goes to the
// BCS file (WriteBcsFile), unless it is the header alone, which the loader refuses. An
// image that relocation would refuse is neither written nor answered. Answers the
// relocated image or null. The caller frees it with FreeMem.
DescImage* CompileDescriptionFile(PrinterContext* context, LPCWSTR path, int writeFile);
// The same over description bytes in memory, without a BCS file; the unrelocated image.
DescImage* CompileDescriptionBytes(const BYTE* bytes, uint32_t size, uint32_t* statementsRead,
                                   uint32_t* statementsDropped);
// What a compile of description bytes says about the description, for its author's tools.
struct DescCompileReport {
  uint32_t statementsRead;
  uint32_t statementsDropped;  // refused or unknown, the repeated rules among them
  uint32_t repeatedRules;      // rule statements refused for a number their kind already had
  char firstProblem[160];      // the first such refusal, naming its line; empty when none
};
DescImage* CompileDescriptionBytesReported(const BYTE* bytes, uint32_t size, DescCompileReport* report);
// Validates every link of an unrelocated image, turning each into a pointer as it is
// checked, in place. The block must hold the number of bytes its header gives at byte 32.
// Answers the image, or null (nothing relocated or half relocated is ever answered) when any
// link, tag, count or text fails its check; the caller then frees the block.
DescImage* RelocateDescImage(void* block);
// The checks of RelocateDescImage alone, changing nothing: true when the unrelocated
// block would be accepted.
bool ValidateDescImage(const void* block);
// Writes the first DescImageSize bytes of an unrelocated image to a file (CREATE_ALWAYS,
// write access, no sharing). Answers 1, or 0 when the file cannot be written; a file
// that was not written whole is deleted.
int WriteDescImageFile(const DescImage* image, LPCWSTR path);
// The i32 total size at byte 32.
uint32_t DescImageSize(const DescImage* image);

// ---- Accessor layer --------------------------------------------------------------------

template <typename T>
inline T ImgLoad(const void* at, size_t offset = 0) {
  T value;
  // NOLINTNEXTLINE(bugprone-sizeof-expression): T is often a pointer, as the image stores links.
  std::memcpy(&value, static_cast<const BYTE*>(at) + offset, sizeof(T));
  return value;
}

// A copy of the record at an unaligned address; its links are pointers (or null).
template <typename T>
inline T ImgRead(const T* record) {
  return ImgLoad<T>(record);
}

// A tagged link of the rule part or of a command block, as a pointer.
template <typename T>
inline const T* ImgLink(uint64_t field) {
  return reinterpret_cast<const T*>(static_cast<uintptr_t>(field));
}

inline const DescImageHeader* ImgHeaderOf(const DescImage* image) {
  return reinterpret_cast<const DescImageHeader*>(image);
}

inline const DescItem* ImgFirstItem(const DescImage* image) {
  return ImgLoad<decltype(DescImageHeader::firstItem)>(image, offsetof(DescImageHeader, firstItem));
}
inline const ConstraintRow* ImgFirstRow(const DescImage* image) {
  return ImgLoad<decltype(DescImageHeader::firstRow)>(image, offsetof(DescImageHeader, firstRow));
}
inline const WCHAR* ImgUiResDllName(const DescImage* image) {
  return ImgLoad<decltype(DescImageHeader::uiResDllName)>(image, offsetof(DescImageHeader, uiResDllName));
}
inline const WCHAR* ImgExcDepDllName(const DescImage* image) {
  return ImgLoad<decltype(DescImageHeader::excDepDllName)>(image, offsetof(DescImageHeader, excDepDllName));
}
inline int32_t ImgDeviceFontCount(const DescImage* image) {
  return ImgLoad<decltype(DescImageHeader::deviceFontCount)>(image,
                                                             offsetof(DescImageHeader, deviceFontCount));
}
inline int32_t ImgCartridgeFontCount(const DescImage* image) {
  return ImgLoad<decltype(DescImageHeader::cartridgeFontCount)>(
      image, offsetof(DescImageHeader, cartridgeFontCount));
}
// The header's FileVersion: 14 characters at most and a terminator.
inline const WCHAR* ImgFileVersion(const DescImage* image) { return ImgHeaderOf(image)->fileVersion; }

// The five command blocks in header order.
enum DescCommandBlockSlot {
  kBlockJobStart,
  kBlockJobEnd,
  kBlockDocReset,
  kBlockPageStart,
  kBlockPageEnd,
  kBlockCount
};
inline const CommandBlock* ImgCommandBlock(const DescImage* image, int which) {
  return ImgLoad<const CommandBlock*>(image,
                                      offsetof(DescImageHeader, jobStart) + 8 * static_cast<size_t>(which));
}
// The header slot of a setting id; null for an empty slot or an id outside the ranges.
const DescItem* ImgSlotItem(const DescImage* image, unsigned settingId);
// Entry index of a font list (device or cartridge); null for a missing entry.
const FontRef* ImgDeviceFont(const DescImage* image, int32_t index);
const FontRef* ImgCartridgeFont(const DescImage* image, int32_t index);

// Arrays inside value records.
inline uint16_t ImgSlotPaperCode(const SlotDescValue& slot, int32_t index) {
  return ImgLoad<uint16_t>(slot.paperCodes, 2 * static_cast<size_t>(index));
}
inline const char* ImgFontFace(const FontTableDescValue& fonts, int32_t index) {
  return ImgLoad<const char*>(fonts.faceNames, 8 * static_cast<size_t>(index));
}
inline const char* ImgFontDevice(const FontTableDescValue& fonts, int32_t index) {
  return ImgLoad<const char*>(fonts.deviceFontNames, 8 * static_cast<size_t>(index));
}
inline RuleCell ImgCell(const RuleCell* cells, size_t index) { return ImgLoad<RuleCell>(cells, 4 * index); }

// The entry at an index of an item's value chain (its default, say); null for a negative
// index or a shorter chain.
inline const DescValue* ImgValueEntry(const DescItem& item, int16_t index) {
  if (index < 0) return nullptr;
  auto* entry = static_cast<const DescValue*>(item.values);
  for (int16_t i = 0; entry && i < index; ++i) entry = ImgRead(entry).next;
  return entry;
}

// True when a base type's value data is a chain of value entries in the image.
inline bool ImgIsListType(uint16_t type) {
  uint16_t base = DescBaseType(type);
  return base == kUiPickOne || base == kUiPickMany || base == kUiPickPage || base == kUiPickSlot ||
         base == kUiFontTbl;
}
