// The static template context of the model: the shared tables every context starts from,
// and what lookups without a context read.
#include <mutex>

#include "context/option_items.h"
#include "context/printer_context.h"
#include "context/work_area.h"
#include "foundation/context_records.h"
#include "tables/model_tables.h"
#include "tables/page_tables.h"
#include "tables/shared_tables.h"

namespace {
// Bytes of the template's settings image; FillTemplate checks it against SettingsImageSize.
constexpr DWORD kTemplateImageBytes = 10584;

// The template's tables are the static ones; every context gets its own copies of the
// items, pages, model record, work area and image, so nothing ever writes through these
// pointers. The catalogue rows have another layout than run-time items, so the template
// carries a run-time view of them, filled once; the work area and the image are all zero.
constinit PrinterContext gTemplate = {};
constinit OptionItem gTemplateItems[kOptionItemCount] = {};
constinit OptionItemSide gTemplateSides[kOptionItemCount] = {};
constinit TableVector<OptionItem> gTemplateItemVector = {};
constinit const BYTE kTemplateImage[kTemplateImageBytes] = {};
constinit std::once_flag gTemplateFilled;

void FillTemplateItems() {
  const TableVector<OptionItemRow>* table = GetOptionItemTable();
  WORD count = table->count < kOptionItemCount ? table->count : kOptionItemCount;
  for (WORD i = 0; i < count; ++i) FillOptionItem(table->rows[i], &gTemplateItems[i], &gTemplateSides[i]);
  gTemplateItemVector = {count, gTemplateItems};
}

void FillTemplate() {
  FillTemplateItems();
  gTemplate.optionItems = &gTemplateItemVector;
  gTemplate.pages = const_cast<TableVector<PageRecord>*>(GetPageTable());
  gTemplate.rpdNames = GetRpdNameTable();
  gTemplate.valueSymbols1 = GetValueSymbolTable(1);
  gTemplate.valueSymbols2 = GetValueSymbolTable(2);
  gTemplate.messages = GetMessageTable();
  gTemplate.modelRecord = GetModelRecord();
  if (SettingsImageSize() == kTemplateImageBytes) gTemplate.settingsImage = const_cast<BYTE*>(kTemplateImage);
  gTemplate.workArea = const_cast<ContextWorkArea*>(GetWorkAreaTemplate());
}
}  // namespace

void FillOptionItem(const OptionItemRow& from, OptionItem* to, OptionItemSide* side) {
  to->id = from.id;
  to->key = from.key;
  to->descriptor = from.descriptor;
  to->offset = from.offset;
  to->storageKind = from.storageKind;
  to->iniSection = from.iniSection;
  to->valueName = from.valueName;
  to->specialCode = from.specialCode;
  to->flags = from.attributes & kOptionItemFlagBits;
  to->side = side;
  if (side) *side = {from.valueList, from.settingName};
  to->changeClassMask = 0;
}

PrinterContext* GetTemplateContext() {
  // Filled once, also when threads race to be first; afterwards only read.
  std::call_once(gTemplateFilled, FillTemplate);
  return &gTemplate;
}
