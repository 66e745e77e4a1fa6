/*
 * Answers questions about a model either by compiling its description file or by reading the
 * tables linked into the process. The two functions that take a model path each compile it afresh,
 * copy out what they need and free the image, so no result points into it. The other two need no
 * model file.
 */
#include "model_facts.h"

#include <fstream>
#include <iterator>

#include "description/desc_image.h"
#include "foundation/alloc.h"
#include "foundation/model_record.h"
#include "tables/shared_tables.h"
#include "winsub/wtext.h"

namespace {

// The model file compiled into a relocated image the caller frees with FreeMem; null when it
// does not compile.
DescImage* CompiledModel(const std::string& model) {
  std::ifstream in(model, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty()) return nullptr;
  DescImage* compiled = CompileDescriptionBytes(reinterpret_cast<const BYTE*>(bytes.data()),
                                                static_cast<uint32_t>(bytes.size()), nullptr, nullptr);
  DescImage* image = compiled ? RelocateDescImage(compiled) : nullptr;
  // On failure the compiled block, possibly null, is released here; on success the caller has just
  // the returned image to free.
  if (!image) FreeMem(compiled);
  return image;
}

long long ValueCount(const DescItem& item) {
  uint16_t base = DescBaseType(item.type);
  if (base == kUiBoolean) return 2;
  if (base == kUiNumeric && item.values) {
    // Both ends count, so 1 to 99 gives 99. The maximum is widened before subtracting so that a
    // wide range cannot overflow, and an inverted range gives 0.
    NumericRange range = ImgRead(static_cast<const NumericRange*>(item.values));
    return range.maximum >= range.minimum ? static_cast<long long>(range.maximum) - range.minimum + 1 : 0;
  }
  if (!ImgIsListType(item.type)) return 0;
  long long count = 0;
  for (auto* v = static_cast<const DescValue*>(item.values); v; v = ImgRead(v).next) ++count;
  return count;
}

}  // namespace

std::map<WORD, long long> ValueCountsOfModel(const std::string& model) {
  std::map<WORD, long long> counts;
  DescImage* image = CompiledModel(model);
  for (const DescItem* at = image ? ImgFirstItem(image) : nullptr; at;) {
    DescItem item = ImgRead(at);
    // Items without a setting id are skipped, and when several share an id the first one's count
    // stands.
    if (item.settingId && !counts.count(item.settingId)) counts[item.settingId] = ValueCount(item);
    at = item.next;
  }
  FreeMem(image);
  return counts;
}

std::u16string HelpFileNameOfModel(const std::string& model) {
  DescImage* image = CompiledModel(model);
  if (!image) return std::u16string();
  std::u16string name = ImgUiResDllName(image) ? std::u16string(ImgUiResDllName(image)) : std::u16string();
  FreeMem(image);
  size_t dot = name.rfind(u'.');
  // The two letters before the dot are replaced, so at least two must be there. "abcde.dll" has
  // its dot at 5, becomes "abcus.dll", and ends as "abcus.chm".
  if (dot == std::u16string::npos || dot < 2) return std::u16string();
  name.replace(dot - 2, 2, u"us");
  return name.substr(0, dot + 1) + u"chm";
}

std::u16string DefaultDriverName() {
  const TableVector<ModelEntry>* models = GetModelList();
  // A missing or empty model list falls back to a fixed name, so the result is never empty for
  // want of a list.
  return models && models->count ? std::u16string(models->rows[0].name) : std::u16string(u"KOLT");
}

std::u16string SpoolDllName() { return winsub::Utf8ToUtf16(GetModelRecord()[kModelSlotSpoolDll].text); }
