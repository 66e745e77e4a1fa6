// One option change: map, check, store, the first alert, the forcing rules and what they changed.
#include "settings/values/option_change.h"

#include <cstring>

#include "bus/module_bus.h"
#include "description/desc_image.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/library_variant.h"
#include "kolt/feature_modules.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "settings/locks/setting_locks.h"
#include "settings/rules/rule_eval.h"
#include "settings/rules/rule_queries.h"
#include "settings/values/credential_text.h"
#include "settings/values/offered_settings.h"
#include "settings/values/value_checks.h"
#include "tables/setting_ids.h"

namespace {

// The box styles and answers of the alert rows (the window system's values: the box itself is
// the sheet's).
enum : int {
  kIdOk = 1,
  kIdCancel,
  kIdAbort,
  kIdRetry,
  kIdIgnore,
  kIdYes,
  kIdNo,
  kIdTryAgain = 10,
  kIdContinue
};
constexpr UINT kBoxOk = 0;
constexpr UINT kBoxOkCancel = 1;
constexpr UINT kBoxTypeMask = 0xF;
constexpr UINT kBoxDefaultMask = 0xF00;
constexpr UINT kIconInformation = 0x40;

// Print methods whose alerts about stored jobs only inform: the value stays whatever the
// answer (string ids of the rows' texts).
constexpr INT_PTR kPrintMethodStored = 56;
constexpr INT_PTR kPrintMethodStoredFolding = 13360;
constexpr WORD kStoredAlertText = kMessage_StoredIllegal;
constexpr WORD kStoredAlertTextOther = 10012;
constexpr WORD kStoredFoldingAlertText = 12061;

bool OnlyInforms(PrinterContext* context, const AlertRule& rule) {
  const MessageRow* row = FindMessage(context, rule.messageId);
  WORD text = row ? row->stringId : 0;
  INT_PTR method = GetMappedValue(context, kSetting_rdmPrnMethod);
  if (method == kPrintMethodStored) return text == kStoredAlertText || text == kStoredAlertTextOther;
  return method == kPrintMethodStoredFolding && text == kStoredFoldingAlertText;
}

const AlertRule* AlertsOf(const DescItem* node) {
  const ConstraintRow* row = ImgRead(node).row;
  return row ? ImgLink<AlertRule>(ImgRead(row).alerts) : nullptr;
}

// The node's first holding alert; with keepItemBits the items' change bits stay as they were.
const AlertRule* JudgeAlert(PrinterContext* context, const DescItem* node, bool keepItemBits) {
  if (!keepItemBits) return FirstHoldingAlert(AlertsOf(node), context);
  TableVector<OptionItem>* saved = SaveItemTable(context);
  const AlertRule* alert = FirstHoldingAlert(AlertsOf(node), context);
  RestoreItemTable(context, saved);
  return alert;
}

bool IsNumberType(DWORD type) {
  return (type >= kItemTypeI8 && type <= kItemTypeU32Alt) ||
         (type >= kItemTypeFirstBit && type <= kItemTypeLastBit);
}

// The text edits: the plain one and the one that shows '*'.
constexpr WORD kControlPasswordEdit = 62;
bool IsTextEditKind(WORD kind) { return kind == kControlTextEdit || kind == kControlPasswordEdit; }

bool IsTextType(DWORD type) {
  return type == kItemTypeAnsiText || type == kItemTypeWideText || type == kItemTypeAnsiTextAlt ||
         type == kItemTypeWideTextAlt;
}

// Storage kind of the items the per-user INI keeps.
constexpr uint64_t kStoredInIni = 2;

// A text that would not come back as given: a control character (a line break ends the INI
// line or job line that carries the text, and no edit of the sheets takes one); for a setting
// the per-user INI keeps, a blank at either end or enclosing quotes, which its read drops; in an
// ANSI field, a character the active code page lacks (it would be stored as '?').
bool TextChangesWhenStored(const OptionItem* item, const WCHAR* text) {
  int length = 0;
  for (const WCHAR* c = text; *c; ++c, ++length)
    if (*c < 0x20 || *c == 0x7F) return true;
  if (item->storageKind == kStoredInIni && item->valueName &&
      IniReadDropsEdges(text, static_cast<size_t>(length)))
    return true;
  DWORD type = DescriptorType(item->descriptor);
  if (!length || (type != kItemTypeAnsiText && type != kItemTypeAnsiTextAlt)) return false;
  BOOL usedDefault = FALSE;
  int bytes = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, &usedDefault);
  return bytes <= 0 || usedDefault;
}

// Bytes of a text field before its terminator: what a reader of the text sees.
DWORD TextBytes(const BYTE* field, DWORD size, bool wide) {
  if (!field) return 0;
  DWORD unit = wide ? 2 : 1;
  DWORD at = 0;
  while (at + unit <= size && (field[at] || (wide && field[at + 1]))) at += unit;
  return at;
}

// Bytes of the item's field that carry its value in an image; 0 when the image has no field.
DWORD ValueBytes(const BYTE* field, const OptionItem* item) {
  DWORD type = DescriptorType(item->descriptor);
  DWORD size = DescriptorSize(item->descriptor);
  if (!IsTextType(type)) return field ? size : 0;
  return TextBytes(field, size, type == kItemTypeWideText || type == kItemTypeWideTextAlt);
}

// Whether a reader of the setting sees another value: numbers by their decoded value (a bit
// setting shares its bytes with others), texts up to their terminator, raw fields byte for
// byte, the four list slots by the pointer they hold.
bool ValueDiffers(const OptionItem* item, const BYTE* before, const BYTE* after) {
  WORD id = static_cast<WORD>(item->id);
  if (IsFontTableItem(id)) return *GetFontTableSlot(before, id) != *GetFontTableSlot(after, id);
  if (IsNumberType(DescriptorType(item->descriptor)))
    return DecodeItemValue(before, item) != DecodeItemValue(after, item);
  const BYTE* old = ItemFieldAddress(before, item);
  const BYTE* now = ItemFieldAddress(after, item);
  DWORD oldBytes = ValueBytes(old, item);
  return oldBytes != ValueBytes(now, item) || (oldBytes && std::memcmp(old, now, oldBytes) != 0);
}

void ListChangedSettings(PrinterContext* context, const BYTE* before, OptionChange* change) {
  const TableVector<OptionItem>* items = context->optionItems;
  if (!items || !items->rows) return;
  for (int i = 0; i < items->count; ++i) {
    WORD id = static_cast<WORD>(items->rows[i].id);
    const OptionItem* item = FindItemById(context, id);
    if (!item || !ValueDiffers(item, before, context->settingsImage)) continue;
    if (change->changedCount < kOptionChangeListedIds) change->changed[change->changedCount] = id;
    ++change->changedCount;
  }
}

// The check runs on the stored form; a text has none until it is written, so it is checked
// as 0.
void StoreCheckedValue(PrinterContext* context, WORD settingId, INT_PTR optionCode, const WCHAR* text,
                       OptionChange* change) {
  // A setting the model declares nothing for is hidden on every sheet and no command prints it:
  // storing it would report a change that never reaches the job.
  if (!IsSettingOffered(context, settingId)) {
    change->check = kCheckNotOffered;
    return;
  }
  // A value the model names only by a generic word and its number is in no list a person or an
  // application reads: taken from outside, it would print what no sheet can show or change back.
  if (!text && !IsOptionValueOffered(context, settingId, optionCode)) {
    change->check = kCheckNotListed;
    return;
  }
  // A locked setting keeps the administrator's value: it is refused before anything is stored
  // or asked, so that no alert's answer can carry the choice in.
  if (IsBuildFeatureOn(context, kBuildFeatureLocks, 0) && IsSettingLocked(context, settingId)) {
    change->check = kCheckDisabled;
    return;
  }
  // A credential is taken whole or not at all: cut or cleaned, it would be another person's.
  if (text) {
    CredentialFault fault = CheckCredentialText(context, settingId, text);
    if (fault != kCredentialValid) {
      TraceCredentialRefusal("settings", context, settingId, fault);
      change->check = kCheckInvalid;
      return;
    }
  }
  OptionItem* item = FindItemById(context, settingId);
  if (text && item && TextChangesWhenStored(item, text)) {
    change->check = kCheckInvalid;
    return;
  }
  change->stored = text ? 0 : MapValueIn(context, item, optionCode);
  change->check = CheckOptionValueById(item, settingId, static_cast<DWORD>(change->stored), context);
  change->accepted = change->check == kCheckValid || change->check == kCheckHidden;
  if (!change->accepted) return;
  if (text) {
    SetItemText(context, item, text);
  } else {
    SetItemMappedValue(context, item, optionCode);
  }
}

// A host without windows: the given answer (else the box's default button), and the image
// as it stood before the store to put back.
struct WindowlessChange {
  PrinterContext* context;
  const BYTE* prior;
  BYTE* before;
  int answer;
};

void RunChangeSteps(PrinterContext* context, WORD settingId, const WCHAR* text, const BYTE* prior,
                    BYTE* before, int answer, OptionChange* change) {
  std::memcpy(before, context->settingsImage, kSettingsImageBytes);
  WindowlessChange data{context, prior, before, answer};
  OptionChangeHost host{};
  host.data = &data;
  // A value typed into an edit is stored as it is typed: the sheet shows a numeric edit's alert
  // once the edit is left and counts the answer as OK, and stores a text edit's text without
  // judging it; neither has an older value to put back.
  const OptionItem* item = FindItemById(context, settingId);
  const ControlRecord* control =
      item ? FindControlByKey(context, nullptr, static_cast<WORD>(item->key)) : nullptr;
  bool typed = text || (control && (control->kind == kControlNumericEdit || IsTextEditKind(control->kind)));
  if (typed) {
    host.askAlert = [](void*, const AlertRule*) { return static_cast<int>(kIdOk); };
  } else if (answer != 0) {
    host.askAlert = [](void* at, const AlertRule*) { return static_cast<WindowlessChange*>(at)->answer; };
  }
  // Nothing but the store ran since prior was taken: putting the image back undoes just it.
  // What the answer's actions change is then counted from there.
  if (!typed) {
    host.restoreValue = [](void* at) {
      auto* windowless = static_cast<WindowlessChange*>(at);
      std::memcpy(windowless->context->settingsImage, windowless->prior, kSettingsImageBytes);
      std::memcpy(windowless->before, windowless->prior, kSettingsImageBytes);
    };
  }
  OptionChangeSteps steps{};
  RunOptionChangeSteps(context, nullptr, DescItemNode(settingId, context),
                       ChangeClassOfSetting(context, settingId), &host, &steps);
  if (steps.alert) {
    change->alertMessage = ImgRead(steps.alert).messageId;
    change->alert = FindMessage(context, change->alertMessage);
    change->answer = steps.answer;
  }
  change->refused = steps.refused && host.restoreValue ? TRUE : FALSE;
  if (change->refused) change->accepted = FALSE;
  change->stopPage = steps.stopPage;
  ListChangedSettings(context, before, change);
}

}  // namespace

const AlertRule* FirstHoldingAlert(const AlertRule* list, PrinterContext* context) {
  for (const AlertRule* at = list; at;) {
    AlertRule rule = ImgRead(at);
    if (rule.judge && EvaluateRuleCells(ImgLink<RuleCell>(rule.judge), context) != 0) return at;
    at = rule.next;
  }
  return nullptr;
}

int AlertDefaultAnswer(UINT buttonStyle) {
  // The buttons of each box type in order; MB_DEFBUTTON2 and 3 pick the second and third.
  static constexpr int kButtons[][3] = {
      {kIdOk, kIdOk, kIdOk},
      {kIdOk, kIdCancel, kIdCancel},
      {kIdAbort, kIdRetry, kIdIgnore},
      {kIdYes, kIdNo, kIdCancel},
      {kIdYes, kIdNo, kIdNo},
      {kIdRetry, kIdCancel, kIdCancel},
      {kIdCancel, kIdTryAgain, kIdContinue},
  };
  UINT type = buttonStyle & kBoxTypeMask;
  if (type >= sizeof kButtons / sizeof kButtons[0]) return kIdOk;
  UINT index = (buttonStyle & kBoxDefaultMask) >> 8;
  return kButtons[type][index < 3 ? index : 0];
}

BOOL AlertOnlyInforms(PrinterContext* context, const AlertRule* rule) {
  return rule && OnlyInforms(context, ImgRead(rule)) ? TRUE : FALSE;
}

BOOL AlertAnswerKeepsValue(PrinterContext* context, const AlertRule* rule, int answer) {
  if (!rule) return TRUE;
  AlertRule copy = ImgRead(rule);
  if (OnlyInforms(context, copy)) return TRUE;
  if (copy.buttonStyle == kBoxOkCancel) return answer == kIdOk;
  return copy.buttonStyle == kBoxOk && copy.iconStyle == kIconInformation;
}

WORD RunAlertAnswer(PrinterContext* context, const AlertRule* rule, int answer, WORD* focusPage,
                    WORD* focusControl) {
  if (focusPage) *focusPage = 0;
  if (focusControl) *focusControl = 0;
  if (!rule) return 0;
  const AlertActionRow* row = ImgLink<AlertActionRow>(ImgRead(rule).alertAction);
  while (row && ImgRead(row).answerKey != static_cast<uint16_t>(answer)) row = ImgRead(row).next;
  if (!row) return 0;
  AlertActionRow action = ImgRead(row);
  WORD stopPage = RunTransactRows(ImgLink<TransactRule>(action.transact), context);
  if (focusPage) *focusPage = action.pageId;
  if (focusControl) *focusControl = action.controlId;
  return stopPage;
}

WORD ApplyChangeRules(PrinterContext* context, PageRecord* page, const DescItem* node, SHORT changeClass) {
  if (!context || !node) return 0;
  FreeSizeDialogEventParams params{page, node};
  BroadcastModuleEvent(context, kModuleEventFreeSizeDialogApplied, &params);
  WORD stopPage = ApplyTransactRules(node, context);
  ApplyChangeClass(context, static_cast<WORD>(changeClass));
  return stopPage;
}

void RunOptionChangeSteps(PrinterContext* context, PageRecord* page, const DescItem* node, SHORT changeClass,
                          const OptionChangeHost* host, OptionChangeSteps* steps) {
  *steps = {};
  if (!context || !node) return;
  OptionChangeHost none{};
  if (!host) host = &none;
  steps->alert = JudgeAlert(context, node, host->keepItemBits);
  if (!steps->alert) {
    if (!host->rulesHeld) steps->stopPage = ApplyChangeRules(context, page, node, changeClass);
    return;
  }
  AlertRule rule = ImgRead(steps->alert);
  steps->answer =
      host->askAlert ? host->askAlert(host->data, steps->alert) : AlertDefaultAnswer(rule.buttonStyle);
  steps->refused = !AlertAnswerKeepsValue(context, steps->alert, steps->answer);
  if (steps->refused && host->restoreValue) host->restoreValue(host->data);
  steps->stopPage =
      RunAlertAnswer(context, steps->alert, steps->answer, &steps->focusPage, &steps->focusControl);
  if (steps->refused) BroadcastModuleEvent(context, kModuleEventClampInchSize, nullptr);
}

SHORT ChangeClassOfSetting(PrinterContext* context, WORD settingId) {
  const OptionItem* item = FindItemById(context, settingId);
  if (!item) return 0;
  const ControlRecord* control = FindControlByKey(context, nullptr, static_cast<WORD>(item->key));
  return control ? control->changeClass : SHORT{0};
}

int ApplyOptionChange(PrinterContext* context, WORD settingId, INT_PTR optionCode, const WCHAR* text,
                      BYTE* before, OptionChange* change, int answer) {
  if (!change) return 0;
  *change = {};
  if (!context || !context->settingsImage) return 0;
  // The copies come first, so that a failure leaves the settings as they were.
  BYTE* baseline = before ? before : static_cast<BYTE*>(AllocMem(kSettingsImageBytes));
  BYTE* prior = static_cast<BYTE*>(AllocMem(kSettingsImageBytes));
  if (baseline && prior) {
    std::memcpy(prior, context->settingsImage, kSettingsImageBytes);
    StoreCheckedValue(context, settingId, optionCode, text, change);
    if (change->accepted) RunChangeSteps(context, settingId, text, prior, baseline, answer, change);
  }
  if (prior) FreeMem(prior);
  if (baseline && baseline != before) FreeMem(baseline);
  return baseline && prior ? 1 : 0;
}
