#include "ui64/module_calls/print_type_fields.h"

#include <iterator>

#include "settings/item_store.h"
#include "tables/control_ids.h"
#include "tables/setting_ids.h"

namespace {

constexpr int kMostControls = 8;

// A print type (rdmPrnMethod's stored value) and the dialog's controls it shows: its fields
// and their labels. Each type's fields stand on the dialog's first rows in this order; fields
// of types that share a row stand in one place, one label per type.
struct TypeFields {
  INT_PTR method;
  WORD controls[kMostControls];
};

constexpr TypeFields kTypeFields[] = {
    // Locked print: the user ID and the job password.
    {1,
     {kControl_RPD_IDC_PRINTTYPE_STATIC_USER_ID, kControl_RPD_IDC_PRINTTYPE_EDIT_USERID2,
      kControl_RPD_IDC_PRINTTYPE_STATIC_PASSWORD_HELP2, kControl_RPD_IDC_PRINTTYPE_EDIT_PASSWORD}},
    // Proof print: the user ID.
    {2, {kControl_RPD_IDC_PRINTTYPE_STATIC_USER_ID, kControl_RPD_IDC_PRINTTYPE_EDIT_USERID2}},
    // Stored print: the owner, the document and the stored password.
    {3,
     {kControl_RPD_IDC_PRINTTYPE_STATIC_OWNER, kControl_RPD_IDC_PRINTTYPE_EDIT_OWNER,
      kControl_RPD_IDC_PRINTTYPE_STATIC_NAME, kControl_RPD_IDC_PRINTTYPE_EDIT_DOCUMENT,
      kControl_RPD_IDC_PRINTTYPE_STATIC_PASSWORD, kControl_RPD_IDC_PRINTTYPE_EDIT_PASSWORD_STORED}},
    // Job merge: the merge file's name, and the line under it that says what file it names.
    {5,
     {kControl_RPD_IDC_PRINTTYPE_STATIC_FILE_HELP, kControl_RPD_IDC_PRINTTYPE_EDIT_NAME,
      kControl_RPD_IDC_PRINTTYPE_STATIC_BORDER}},
    // Held print: the user ID and the document.
    {8,
     {kControl_RPD_IDC_PRINTTYPE_STATIC_USER_ID, kControl_RPD_IDC_PRINTTYPE_EDIT_USERID2,
      kControl_RPD_IDC_PRINTTYPE_STATIC_NAME, kControl_RPD_IDC_PRINTTYPE_EDIT_NAME_HOLD}},
    // Save, and print and save: the user ID, the document, the password and the sharing.
    {9,
     {kControl_RPD_IDC_PRINTTYPE_STATIC_USER_ID, kControl_RPD_IDC_PRINTTYPE_EDIT_USERID2,
      kControl_RPD_IDC_PRINTTYPE_STATIC_NAME, kControl_RPD_IDC_PRINTTYPE_EDIT_NAME_SAVE,
      kControl_RPD_IDC_PRINTTYPE_STATIC_PASSWORD, kControl_RPD_IDC_PRINTTYPE_EDIT_PASSWORD_SAVE,
      kControl_RPD_IDC_PRINTTYPE_CHOICE_SHARED_PRNDATA}},
    {10,
     {kControl_RPD_IDC_PRINTTYPE_STATIC_USER_ID, kControl_RPD_IDC_PRINTTYPE_EDIT_USERID2,
      kControl_RPD_IDC_PRINTTYPE_STATIC_NAME, kControl_RPD_IDC_PRINTTYPE_EDIT_NAME_PRINT_AND_SAVE,
      kControl_RPD_IDC_PRINTTYPE_STATIC_PASSWORD, kControl_RPD_IDC_PRINTTYPE_EDIT_PASSWORD_PRINT_AND_SAVE,
      kControl_RPD_IDC_PRINTTYPE_CHOICE_SHARED_PRNDATA}},
};

// The dialog's controls that belong to one type or another: those a type does not list are
// off. The help lines are among them and in no type's list: the labels say what each field
// holds, and the form stays one row a field.
constexpr WORD kTypeControls[] = {
    kControl_RPD_IDC_PRINTTYPE_STATIC_NAME,
    kControl_RPD_IDC_PRINTTYPE_STATIC_USER_ID,
    kControl_RPD_IDC_PRINTTYPE_EDIT_USERID2,
    kControl_RPD_IDC_PRINTTYPE_STATIC_USERID_HELP,
    kControl_RPD_IDC_PRINTTYPE_EDIT_NAME,
    kControl_RPD_IDC_PRINTTYPE_STATIC_PASSWORD,
    kControl_RPD_IDC_PRINTTYPE_EDIT_PASSWORD,
    kControl_RPD_IDC_PRINTTYPE_EDIT_PASSWORD_STORED,
    kControl_RPD_IDC_PRINTTYPE_EDIT_PASSWORD_SAVE,
    kControl_RPD_IDC_PRINTTYPE_EDIT_PASSWORD_PRINT_AND_SAVE,
    kControl_RPD_IDC_PRINTTYPE_STATIC_PASSWORD_HELP2,
    kControl_RPD_IDC_PRINTTYPE_STATIC_OWNER_HELP,
    kControl_RPD_IDC_PRINTTYPE_STATIC_DOCUMENT_HELP,
    kControl_RPD_IDC_PRINTTYPE_STATIC_FILE_HELP,
    kControl_RPD_IDC_PRINTTYPE_STATIC_PASSWORD_HELP,
    kControl_RPD_IDC_PRINTTYPE_CHOICE_SHARED_PRNDATA,
    kControl_RPD_IDC_PRINTTYPE_EDIT_DOCUMENT,
    kControl_RPD_IDC_PRINTTYPE_EDIT_NAME_HOLD,
    kControl_RPD_IDC_PRINTTYPE_EDIT_NAME_SAVE,
    kControl_RPD_IDC_PRINTTYPE_EDIT_NAME_PRINT_AND_SAVE,
    kControl_RPD_IDC_PRINTTYPE_STATIC_OWNER,
    kControl_RPD_IDC_PRINTTYPE_EDIT_OWNER,
    kControl_RPD_IDC_PRINTTYPE_STATIC_BORDER,
};

struct ButtonList {
  WORD pageId;
  WORD buttonId;
  WORD listId;
};

constexpr ButtonList kSettingsButtons[] = {
    {kPage_RPD_IDD_PRESET, kControl_RPD_IDC_PRESET_BUTTON_PRINTTYPE,
     kControl_RPD_IDC_PRESET_CHOICE_PRINTTYPE},
    {kPage_RPD_IDD_BASIC, kControl_RPD_IDC_BASIC_BUTTON_PRINT_TYPE, kControl_RPD_IDC_BASIC_CHOICE_PRINT_TYPE},
};

bool Lists(const WORD* ids, size_t count, WORD id) {
  for (size_t i = 0; i < count; ++i)
    if (ids[i] == id) return true;
  return false;
}

}  // namespace

bool IsPrintTypeControl(WORD pageId, WORD controlId) {
  return pageId == kPage_RPD_IDD_DIALOG_PRINTTYPE &&
         Lists(kTypeControls, std::size(kTypeControls), controlId);
}

bool IsOffTheChosenPrintType(PrinterContext* context, WORD pageId, WORD controlId) {
  if (!context || !IsPrintTypeControl(pageId, controlId)) return false;
  INT_PTR method = GetItemValue(context, kSetting_rdmPrnMethod);
  for (const TypeFields& type : kTypeFields)
    if (type.method == method) return !Lists(type.controls, std::size(type.controls), controlId);
  return true;
}

WORD PrintTypeListOfButton(WORD pageId, WORD controlId) {
  for (const ButtonList& row : kSettingsButtons)
    if (row.pageId == pageId && row.buttonId == controlId) return row.listId;
  return 0;
}

namespace {
constexpr INT_PTR kOverlayMethod = 7;
constexpr int kPathChars = 260;
}  // namespace

WORD PrintTypeChoiceLacks(PrinterContext* context, WORD settingId) {
  if (!context || settingId != kSetting_rdmPrnMethod) return 0;
  if (GetItemValue(context, kSetting_rdmPrnMethod) != kOverlayMethod) return 0;
  WCHAR path[kPathChars] = {};
  bool named = GetItemTextById(context, kSetting_wdmOvlPath, path, kPathChars) && path[0];
  return named ? 0 : WORD{kMessage_OverlayBuffNull};
}
