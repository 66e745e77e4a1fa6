// Stub until the API support lands: the setting, control and switch tests the capabilities
// need, answered over the settings core in the capabilities' own namespace.
#include "drv/caps_checks.h"

#include <cstring>

#include "context/model_record.h"
#include "context/template_context.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/paths.h"
#include "foundation/wide_text.h"
#include "modules/cmm_module.h"
#include "settings/capabilities.h"
#include "settings/devmode_layout.h"
#include "settings/item_store.h"
#include "settings/rule_eval.h"
#include "settings/rule_queries.h"
#include "settings/setting_services.h"
#include "settings/value_checks.h"
#include "tables/model_tables.h"
#include "tables/setting_ids.h"

namespace capscheck {
namespace {

// Either of these two page flags is enough for FindSettingNode to treat the page as shown; it
// tests them together as 0x21.
constexpr WORD kPageShown = 0x1;
constexpr WORD kPageShownAlways = 0x20;
// The count includes the terminator, so a profile name keeps at most 63 characters.
constexpr int kCmmNameChars = 64;

// The load-share choices of rdmLoadShare: {group, stored value}.
struct LoadShareChoice {
  DWORD group;
  DWORD value;
};
// A group can stand behind more than one stored value: groups 0 and 1 have two each, groups 2 and
// 3 one. The order here is the order in which LoadShareGroups reports.
constexpr LoadShareChoice kLoadShareChoices[] = {{0, 0}, {0, 16}, {1, 1}, {1, 17}, {2, 2}, {3, 18}};

// Builds the path of the model INI. A name with a colon as its second character already has a
// drive and is used as it is; any other name is appended to the driver directory, for which the
// printer handle is needed. An empty name or directory gives false.
bool ModelIniPath(PrinterContext* context, WCHAR* path, DWORD chars) {
  WCHAR name[kDriverIniPathChars];
  if (!ModelRecordWide(GetTemplateContext(), kModelSlotDriverIniName, name, kDriverIniPathChars) || !name[0])
    return false;
  if (name[1] == u':') return WideCopy(path, chars, name);
  if (!context->printerHandle || !DriverDirectoryByHandle(context->printerHandle, path, chars) || !path[0])
    return false;
  return WideAppend(path, chars, name);
}

// The option code of a stored value in the setting's pick-one list, or 0.
DWORD OptionCodeOfValue(PrinterContext* context, WORD settingId, DWORD value) {
  // Walks the list until an option's symbol holds the value. The answer 0 means not found, so
  // callers must test for it before using the code as an option.
  const DescItem* node = DescItemNode(settingId, context);
  if (!node) return 0;
  DescItem item;
  std::memcpy(&item, node, sizeof item);
  for (auto* v = static_cast<const DescValue*>(item.values); v;) {
    DescValue entry;
    std::memcpy(&entry, v, sizeof entry);
    const ValueSymbol* symbol = FindOptionValue(settingId, static_cast<WORD>(entry.optionCode));
    // Only symbols with valueFlag 1 are compared by their stored value; the others are passed over
    // and the walk goes on.
    if (symbol && symbol->valueFlag == 1 && static_cast<DWORD>(symbol->storedValue) == value)
      return static_cast<DWORD>(entry.optionCode);
    v = entry.next;
  }
  return 0;
}

}  // namespace

// Any miss on the way from link to page, control and node falls through to the setting's own node,
// so a hidden or disabled page never makes the setting vanish here.
const DescItem* FindSettingNode(WORD settingId, PrinterContext* context) {
  const SettingControlLink* link = FindSettingControlLink(settingId);
  if (link && link->pageId && link->controlId) {
    const PageRecord* page = FindPageRecord(context, static_cast<WORD>(link->pageId));
    const ControlRecord* control =
        page ? FindControlById(context, page, static_cast<WORD>(link->controlId)) : nullptr;
    const DescItem* node = control ? FindControlNode(control->key, context) : nullptr;
    // The node is tested first: it can be non-null only if a page was found, so page may be read
    // after it.
    if (node && (page->flags & (kPageShown | kPageShownAlways)) &&
        !IsNodeDisabledByKey(context, static_cast<WORD>(page->key)))
      return node;
  }
  return DescItemNode(settingId, context);
}

// Bits left out of tests are not checked; with 0 an available setting that has a node is enough.
int IsSettingSelectable(PrinterContext* context, WORD settingId, DWORD optionCode, int tests) {
  if (!IsSettingAvailable(context, 0, settingId)) return 0;
  const DescItem* node = FindSettingNode(settingId, context);
  if (!node) return 0;
  if ((tests & 1) && IsOptionDisabled(node, optionCode, context)) return 0;
  if ((tests & 2) && IsOptionHidden(node, optionCode, context)) return 0;
  return 1;
}

// A page id of 0 leaves page null, and the control is then looked up without being tied to one
// page. A page id that is given but not found answers 0 and does not widen the search.
int isSettingOnPage(PrinterContext* context, WORD settingId, WORD pageId) {
  const DescItem* node = DescItemNode(settingId, context);
  if (!node) return 0;
  const PageRecord* page = nullptr;
  if (pageId) {
    page = FindPageRecord(context, pageId);
    if (!page) return 0;
  }
  int16_t key = 0;
  std::memcpy(&key, reinterpret_cast<const BYTE*>(node) + offsetof(DescItem, rpdKey), sizeof key);
  if (!FindControlByKey(context, page, static_cast<WORD>(key))) return 0;
  return IsOptionDisabled(node, 0, context) ? 0 : 1;
}

int isSettingOnSheet(PrinterContext* context, WORD settingId) {
  return isSettingOnPage(context, settingId, 0);
}

int isControlAvailable(PrinterContext* context, WORD pageId, WORD controlId, int tests) {
  const PageRecord* page = FindPageRecord(context, pageId);
  const ControlRecord* control = page ? FindControlById(context, page, controlId) : nullptr;
  if (!control || !control->key) return 0;
  // Any non-zero answer fails, not just 1, so a negative answer counts as a refusal too.
  if ((tests & 1) && IsOptionDisabledByKey(control->key, 0, context) != 0) return 0;
  if ((tests & 2) && IsOptionHiddenByKey(control->key, 0, context) != 0) return 0;
  return 1;
}

// One common bit is enough: a value of 0x204 answers 1 for mask 0x4 and 0 for mask 0x400. Without
// an INI path the answer is 0 for every mask.
int apiFunc1Any(PrinterContext* context, int mask) {
  WCHAR path[kDriverDirectoryChars];
  if (!ModelIniPath(context, path, kDriverDirectoryChars)) return 0;
  auto func1 = static_cast<int>(IniGetInt(u"KOLTAPI", u"KOLTAPIFunc1", 0, path));
  return (func1 & mask) ? 1 : 0;
}

int isUnderTerminalServices(PrinterContext* context) { return GetTse(context) ? 1 : 0; }

// The caller owns the copy and hands it to RestoreDevmodeImage, which frees it. Null means there
// was no image or no memory.
BYTE* CopyDevmodeImage(PrinterContext* context) {
  if (!context->settingsImage) return nullptr;
  auto* copy = static_cast<BYTE*>(AllocMem(kDevmodeBytes));
  if (copy) std::memcpy(copy, context->settingsImage, kDevmodeBytes);
  return copy;
}

// Only the low 16 bits of restore count. The copy is freed whether or not it was written back, so
// it must not be used afterwards.
void RestoreDevmodeImage(PrinterContext* context, BYTE* copy, int restore) {
  if (!copy) return;
  if ((restore & 0xFFFF) && context->settingsImage) std::memcpy(context->settingsImage, copy, kDevmodeBytes);
  FreeMem(copy);
}

int getCmmCountApi(PrinterContext* context) { return GetCmmCount(context); }

// The entry must be loaded before the control's text is read, since the index is passed only to
// that load. The caller's buffer must hold 64 characters.
int getCmmNameApi(PrinterContext* context, int index, WCHAR* name) {
  LoadCmmEntry(context, index);
  const ControlRecord* control = FindCmmNameControl(context);
  OptionItem* item = control ? FindItemByKey(context, control->key) : nullptr;
  if (!item) return 0;
  WCHAR text[1025] = {};
  GetItemText(context, item, text);
  text[kCmmNameChars - 1] = 0;
  WideCopy(name, kCmmNameChars, text);
  return 1;
}

// With null groups it only counts. A group is written once for each of its offered values, so the
// list can repeat a group and the buffer may need six entries.
int LoadShareGroups(PrinterContext* context, DWORD* groups) {
  int count = 0;
  for (const LoadShareChoice& choice : kLoadShareChoices) {
    DWORD code = OptionCodeOfValue(context, kSetting_rdmLoadShare, choice.value);
    if (!code || IsValueDisabledOrUnlisted(kSetting_rdmLoadShare, code, context) != 0) continue;
    if (groups) groups[count] = choice.group;
    ++count;
  }
  return count;
}

}  // namespace capscheck
