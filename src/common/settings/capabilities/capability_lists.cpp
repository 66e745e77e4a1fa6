// The value enumerators of the capability queries: bins, papers, their names and sizes, and
// the enabled values of a pick-one setting.
#include <cstring>

#include "bus/module_bus.h"
#include "description/desc_image.h"
#include "description/desc_queries.h"
#include "foundation/context_records.h"
#include "foundation/kolt_assert.h"
#include "foundation/library_variant.h"
#include "foundation/text_convert.h"
#include "persistence/device_store.h"
#include "settings/capabilities/capabilities.h"
#include "settings/item_store.h"
#include "settings/length_units.h"
#include "settings/paper/free_size_cache.h"
#include "settings/paper/free_size_codes.h"
#include "settings/rules/rule_eval.h"
#include "settings/rules/rule_queries.h"
#include "settings/services/decorated_strings.h"
#include "settings/services/option_names.h"
#include "tables/setting_ids.h"

namespace {

constexpr LONG kNone = -1;

// A setting's item of the given base type that carries values, as an aligned copy; the image
// address stays in at for the rule tests.
struct ListNode {
  const DescItem* at = nullptr;
  DescItem node = {};
};

bool OpenList(const DescItem* at, uint16_t baseType, ListNode* list) {
  if (!at) return false;
  list->at = at;
  list->node = ImgRead(at);
  return DescBaseType(list->node.type) == baseType && list->node.values != nullptr;
}

// The first value of the list (the paper and slot records begin with the common value head).
const DescValue* FirstValue(const ListNode& list) { return static_cast<const DescValue*>(list.node.values); }

// The value symbol of an option code when it is marked as a value of the setting; else null.
const ValueSymbol* ValueSymbolOf(const ListNode& list, uint64_t optionCode) {
  return FindCapabilityValueSymbol(list.node.settingId, static_cast<WORD>(optionCode));
}

bool Disabled(PrinterContext* context, const ListNode& list, uint64_t optionCode) {
  return IsOptionDisabled(list.at, static_cast<DWORD>(optionCode), context) != 0;
}

// A feature module may ask for the values the rules disable to be listed as well.
bool ModulesListDisabled(PrinterContext* context, ModuleEvent event) {
  AnswerEventParams params = {};
  BroadcastModuleEvent(context, event, &params);
  return params.answer != 0;
}

bool BinList(PrinterContext* context, ListNode* list) {
  return OpenList(DescFindItemNode(kSetting_dmDefaultSource, context), kUiPickSlot, list);
}

// The paper node for dmPaperSize, whose disabled papers are left out; any other setting's
// pick-one item, all of whose values are listed.
bool PaperList(PrinterContext* context, WORD settingId, ListNode* list, bool* applyRules) {
  *applyRules = settingId == kSetting_dmPaperSize;
  if (*applyRules) return OpenList(DescFindItemNode(kSetting_dmPaperSize, context), kUiPickPage, list);
  return OpenList(DescItemNode(settingId, context), kUiPickOne, list);
}

// A zero-filled name slot of a names buffer, or null in the count pass.
WCHAR* NameSlot(WCHAR* names, int charsPerName, LONG index) {
  if (!names || charsPerName <= 0) return nullptr;
  WCHAR* slot = names + static_cast<size_t>(index) * static_cast<size_t>(charsPerName);
  std::memset(slot, 0, sizeof(WCHAR) * static_cast<size_t>(charsPerName));
  return slot;
}

void LoadValueName(PrinterContext* context, uint64_t optionCode, WCHAR* slot, int charsPerName) {
  LoadResourceString(context, static_cast<UINT>(static_cast<WORD>(optionCode)), slot, charsPerName, 1);
}

// A custom size's own name from its cache slot, at most 64 characters and the slot's width.
void LoadCustomSizeName(PrinterContext* context, LONG paperCode, WCHAR* slot, int charsPerName) {
  int index = PaperCodeToFreeSizeSlot(paperCode, context);
  CacheUserPaperSlot(context, paperCode, index);
  const FreeSizeSlot* cached = GetFreeSizeCacheSlot(context, index);
  if (!cached) return;
  char name[kFreeSizeTextBytes + 1] = {};
  std::memcpy(name, cached->name, kFreeSizeTextBytes);
  AnsiToWide(slot, name, charsPerName < kFreeSizeTextBytes ? charsPerName : kFreeSizeTextBytes);
}

LONG ToTenthMm(LONG inch1200) {
  return static_cast<LONG>(ConvertToDisplayUnits(kDisplayTenthMm, static_cast<DWORD>(inch1200), 1200));
}

// A custom or user size from the cache, in 0.1 mm.
PaperSizePair CachedPaperSize(PrinterContext* context, LONG paperCode) {
  int index = PaperCodeToFreeSizeSlot(paperCode, context);
  CacheUserPaperSlot(context, paperCode, index);
  const FreeSizeSlot* cached = GetFreeSizeCacheSlot(context, index);
  if (!cached) return {};
  return {ToTenthMm(cached->width), ToTenthMm(cached->length)};
}

// The walk of the enabled values: 32-bit or 16-bit values into whichever output is given.
LONG CollectValues(PrinterContext* context, const DescItem* at, DWORD* values32, WORD* values16) {
  ListNode list;
  if (!OpenList(at, kUiPickOne, &list)) return kNone;
  LONG count = 0;
  DescValue value;
  for (const DescValue* v = FirstValue(list); v; v = value.next) {
    value = ImgRead(v);
    const ValueSymbol* symbol = ValueSymbolOf(list, value.optionCode);
    if (!symbol) return kNone;
    if (Disabled(context, list, value.optionCode)) continue;
    if (IsOptionNamedByNumberOnly(context, list.node.settingId, static_cast<UINT>(value.optionCode)))
      continue;
    if (values32) values32[count] = static_cast<DWORD>(symbol->storedValue);
    if (values16) values16[count] = static_cast<WORD>(symbol->storedValue);
    ++count;
  }
  return count ? count : kNone;
}

// The bins the list offers, in its order (all of them while the modules disable the list's
// rules): visit gets each with its index. With needSymbol a bin without a value symbol makes
// the whole answer kNone.
template <class Visit>
LONG WalkBins(PrinterContext* context, bool needSymbol, Visit visit) {
  ListNode list;
  if (!BinList(context, &list)) return kNone;
  bool listDisabled = ModulesListDisabled(context, kModuleEventBins);
  LONG count = 0;
  DescValue value;
  for (const DescValue* v = FirstValue(list); v; v = value.next) {
    value = ImgRead(v);
    const ValueSymbol* symbol = ValueSymbolOf(list, value.optionCode);
    if (needSymbol && !symbol) return kNone;
    if (!listDisabled && Disabled(context, list, value.optionCode)) continue;
    visit(value, symbol, count);
    ++count;
  }
  return count ? count : kNone;
}

}  // namespace

LONG GetBins(PrinterContext* context, WORD* bins, DWORD) {
  return WalkBins(context, true, [bins](const DescValue&, const ValueSymbol* symbol, LONG index) {
    KOLT_ASSERT(symbol);  // the walk answers kNone for a bin without one
    if (bins) bins[index] = static_cast<WORD>(symbol->storedValue);
  });
}

LONG GetBinNames(PrinterContext* context, WCHAR* names, int charsPerName, DWORD) {
  return WalkBins(context, false, [&](const DescValue& value, const ValueSymbol*, LONG index) {
    if (WCHAR* slot = NameSlot(names, charsPerName, index))
      LoadValueName(context, value.optionCode, slot, charsPerName);
  });
}

LONG GetPapers(PrinterContext* context, WORD* papers, WORD settingId) {
  ListNode list;
  bool applyRules = false;
  if (!PaperList(context, settingId, &list, &applyRules)) return kNone;
  LONG count = 0;
  DescValue value;
  for (const DescValue* v = FirstValue(list); v; v = value.next) {
    value = ImgRead(v);
    const ValueSymbol* symbol = ValueSymbolOf(list, value.optionCode);
    if (!symbol) return kNone;
    if (applyRules && Disabled(context, list, value.optionCode)) continue;
    if (papers) papers[count] = static_cast<WORD>(symbol->storedValue);
    ++count;
  }
  return count;
}

LONG GetPaperNames(PrinterContext* context, WCHAR* names, int charsPerName, WORD settingId) {
  ListNode list;
  bool applyRules = false;
  if (!PaperList(context, settingId, &list, &applyRules)) return kNone;
  LoadAllFreeSizes(context);
  LONG count = 0;
  DescValue value;
  for (const DescValue* v = FirstValue(list); v; v = value.next) {
    value = ImgRead(v);
    if (applyRules && Disabled(context, list, value.optionCode)) continue;
    if (WCHAR* slot = NameSlot(names, charsPerName, count)) {
      const ValueSymbol* symbol = ValueSymbolOf(list, value.optionCode);
      LONG code = symbol ? static_cast<LONG>(symbol->storedValue) : 0;
      if (symbol && IsFreeSizePaperCode(code)) LoadCustomSizeName(context, code, slot, charsPerName);
      // A custom size its user has not named reads as the sheets' lists name it.
      if (!symbol || !IsFreeSizePaperCode(code) || !slot[0])
        LoadValueName(context, value.optionCode, slot, charsPerName);
    }
    ++count;
  }
  return count;
}

LONG GetPaperSizes(PrinterContext* context, PaperSizePair* sizes, WORD settingId) {
  ListNode list;
  if (settingId != kSetting_dmPaperSize) return kNone;
  if (!OpenList(DescFindItemNode(kSetting_dmPaperSize, context), kUiPickPage, &list)) return kNone;
  LoadAllFreeSizes(context);
  LONG count = 0;
  PageDescValue paper;
  for (auto* v = static_cast<const PageDescValue*>(list.node.values); v;
       v = reinterpret_cast<const PageDescValue*>(paper.head.next)) {
    paper = ImgRead(v);
    if (Disabled(context, list, paper.head.optionCode)) continue;
    if (sizes) {
      const ValueSymbol* symbol = ValueSymbolOf(list, paper.head.optionCode);
      LONG code = symbol ? static_cast<LONG>(symbol->storedValue) : 0;
      if (symbol && (IsFreeSizePaperCode(code) || code == kValue_dmPaperSize_UserSize))
        sizes[count] = CachedPaperSize(context, code);
      else
        sizes[count] = {paper.width, paper.length};
    }
    ++count;
  }
  return count ? count : kNone;
}

LONG GetEnabledOptionValues(PrinterContext* context, DWORD* values, WORD settingId) {
  return CollectValues(context, DescItemNode(settingId, context), values, nullptr);
}

LONG CollectEnabledOptionValues(PrinterContext* context, void* values, WORD id) {
  if (!GetLibraryVariant()->settingsForm.enabledValuesAsWords)
    return CollectValues(context, DescItemNode(id, context), static_cast<DWORD*>(values), nullptr);
  OptionItem* item = FindItemById(context, id);
  if (!item) return kNone;
  return CollectValues(context, DescItemNode(static_cast<WORD>(item->id), context), nullptr,
                       static_cast<WORD*>(values));
}

int EnabledOptionValueBytes() {
  return GetLibraryVariant()->settingsForm.enabledValuesAsWords ? static_cast<int>(sizeof(WORD))
                                                                : static_cast<int>(sizeof(DWORD));
}
