/*
 * Looks up pages, controls and settings in the linked model tables and sorts settings by where
 * they are kept. A control leads to its name and its setting through one step: its key finds an
 * RPD name row, which holds both. Lookups that find nothing return null, 0 or false, so
 * ControlSetting's 0 can be passed straight to the functions that take a setting id.
 */
#include "model_names.h"

#include "kolt/model_records.h"
#include "persistence/device_store.h"
#include "tables/model_tables.h"
#include "tables/page_tables.h"
#include "tables/setting_ids.h"

const PageRecord* ModelPage(WORD pageId) { return FindPageRecord(pageId); }

const PageRecord* ModelPageNamed(const char* name) { return FindPageRecordByName(name); }

std::vector<const PageRecord*> ModelPages() {
  std::vector<const PageRecord*> pages;
  // Iterating by reference matters: the stored addresses are those of the table's rows, not of a
  // loop copy that would be gone afterwards.
  for (const PageRecord& page : kPageRows) pages.push_back(&page);
  return pages;
}

const ControlRecord* PageControlWithId(const PageRecord* page, WORD controlId) {
  return FindControlById(page, controlId);
}

const ControlRecord* PageControlAt(const PageRecord* page, int index) { return GetPageControl(page, index); }

const ControlRecord* ControlNamed(const char* name) { return FindControlByName(nullptr, name); }

const char* ControlName(const ControlRecord* control) {
  const RpdNameRow* row = control ? FindRpdNameByKey(control->key) : nullptr;
  return row ? row->name : nullptr;
}

bool IsGroupFrame(const ControlRecord* control) { return control && control->kind == kControlGroupFrame; }

WORD ControlSetting(const ControlRecord* control) {
  // A null control or a zero key skips the lookup and counts as showing no setting.
  const RpdNameRow* row = control && control->key ? FindRpdNameByKey(control->key) : nullptr;
  return row ? row->settingId : 0;
}

bool IsSheetOwnSetting(WORD settingId) {
  return settingId == kSetting_wdmPresetName || settingId == kSetting_wdmPresetComment;
}

namespace {
struct GivenWords {
  WORD settingId;
  const char16_t* words;
};
// Names as a person gives them, each fitting what the setting names: a filler such as "1" would
// show in the windows as a value the driver made up.
constexpr GivenWords kGivenWords[] = {
    {kSetting_wdmPresetName, u"Draft"},       {kSetting_wdmPresetComment, u"For drafts"},
    {kSetting_wdmUserSetName, u"Fine lines"}, {kSetting_wdmFreeSizeName, u"Letterhead"},
    {kSetting_wdmWmCharName, u"Draft"},       {kSetting_wdmWmChar, u"DRAFT"},
    {kSetting_wdmWmImageName, u"Logo"},
};
}  // namespace

const char16_t* WordsPersonGives(WORD settingId) {
  // Id 0 means no setting and is kept from matching, whatever the rows hold.
  for (const GivenWords& row : kGivenWords)
    if (settingId && row.settingId == settingId) return row.words;
  return nullptr;
}

bool IsPrivateDocumentSetting(WORD settingId) {
  // Relies on the numbering of the ids: everything up to this one, 0 included, is answered without
  // the table. An id inserted below it would be reported as not private.
  if (settingId <= kSetting_dmPanningHeight) return false;
  // The first row with the id decides, by whether its descriptor's block is the document class. A
  // missing table or an unlisted id gives false.
  const TableVector<OptionItemRow>* items = GetOptionItemTable();
  for (int i = 0; items && i < items->count; ++i)
    if (items->rows[i].id == settingId)
      return static_cast<int>(DescriptorBlock(items->rows[i].descriptor)) == kStorageClassDocument;
  return false;
}
