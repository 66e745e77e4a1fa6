/*
 * Rebuilds the contents of particular controls on whichever of their pages are open, by running
 * InitControl on them again. Each group of controls is a table of page and control pairs ended by
 * a page id of 0, and RefreshChoiceLists walks such a table in order. Pairs whose page has no
 * window are skipped. The preset refresh corrects the stored value before its walk, and the stamp
 * refresh works on its one combo box directly because it has a condition and must empty the box
 * first.
 */
#include "ui64/controls/list_refreshers.h"

#include "persistence/lists/user_lists.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "ui64/controls/kind_table.h"
#include "ui64/session/page_lookups.h"
#include "winsub/user.h"

namespace {

// The lists the refreshers rebuild, by page.
constexpr PageControlPair kSourceTrayLists[] = {
    {kPage_RPD_IDD_PRESET, kControl_RPD_IDC_PRESET_CHOICE_SOURCETRAY},
    {kPage_RPD_IDD_BASIC, kControl_RPD_IDC_PRESET_CHOICE_SOURCETRAY},
    {0, 0}};
// A pair names a single control, so a page with several of these lists appears once for each. The
// closing zero pair is required, as the walk has no other end.
constexpr PageControlPair kPaperSizeLists[] = {
    {kPage_RPD_IDD_PRESET, kControl_RPD_IDC_PRESET_CHOICE_PAPERSIZE},
    {kPage_RPD_IDD_PRESET, kControl_RPD_IDC_PRESET_CHOICE_PRINTSIZE},
    {kPage_RPD_IDD_BASIC, kControl_RPD_IDC_PRESET_CHOICE_PAPERSIZE2},
    {kPage_RPD_IDD_BASIC, kControl_RPD_IDC_BASIC_CHOICE_PRINTSIZE},
    {0, 0}};
constexpr PageControlPair kOutputTrayLists[] = {{kPage_RPD_IDD_PRESET, kControl_RPD_IDC_PRESET_CHOICE_OUTPUT},
                                                {kPage_RPD_IDD_BASIC, kControl_RPD_IDC_BASIC_CHOICE_OUTPUT},
                                                {0, 0}};
constexpr PageControlPair kLayoutTypeLists[] = {
    {kPage_RPD_IDD_EDIT, kControl_RPD_IDC_EDIT_CHOICE_NUP_TYPE},
    {kPage_RPD_IDD_EDIT, kControl_RPD_IDC_EDIT_CHOICE_DUPLEX_TYPE},
    {0, 0}};
// The two preset lists come first: their value is checked before they are rebuilt.
constexpr PageControlPair kPresetControls[] = {
    {kPage_RPD_IDD_MAINTENANCE, kControl_RPD_IDC_MAINTENANCE_ICONLIST},
    {kPage_RPD_IDD_PRESET, kControl_RPD_IDC_PRESET_ICONLIST},
    {kPage_RPD_IDD_BASIC, kControl_RPD_IDC_BASIC_CHOICE_PRESETNAME},
    {kPage_RPD_IDD_BASIC, kControl_RPD_IDC_BASIC_EDIT_NAME},
    {kPage_RPD_IDD_EDIT, kControl_RPD_IDC_EDIT_CHOICE_PRESETNAME},
    {kPage_RPD_IDD_EDIT, kControl_RPD_IDC_EDIT_EDIT_NAME},
    {kPage_RPD_IDD_FINISH, kControl_RPD_IDC_FINISH_CHOICE_PRESETNAME},
    {kPage_RPD_IDD_FINISH, kControl_RPD_IDC_FINISH_EDIT_NAME},
    {kPage_RPD_IDD_MASTERPRINT, kControl_RPD_IDC_MASTERPRINT_CHOICE_PRESETNAME},
    {kPage_RPD_IDD_MASTERPRINT, kControl_RPD_IDC_MASTERPRINT_EDIT_NAME},
    {kPage_RPD_IDD_MASTERPRINT2, kControl_RPD_IDC_MASTERPRINT2_CHOICE_PRESETNAME},
    {kPage_RPD_IDD_MASTERPRINT2, kControl_RPD_IDC_MASTERPRINT2_EDIT_NAME},
    {kPage_RPD_IDD_OTHERS, kControl_RPD_IDC_OTHERS_CHOICE_PRESETNAME},
    {kPage_RPD_IDD_OTHERS, kControl_RPD_IDC_OTHERS_EDIT_NAME},
    {kPage_RPD_IDD_CVRMARK, kControl_RPD_IDC_CVRMARK_CHOICE_PRESETNAME},
    {kPage_RPD_IDD_CVRMARK, kControl_RPD_IDC_CVRMARK_EDIT_NAME},
    {0, 0}};
constexpr PageControlPair kStampTypeList[] = {{kPage_RPD_IDD_EDIT, kControl_RPD_IDC_EDIT_CHOICE_STAMP_TYPE},
                                              {0, 0}};

// The control of an open page, as the context's own copy; null when the page is not open.
ControlRecord* OpenControl(PrinterContext* context, WORD pageId, WORD controlId, const PageRecord** page) {
  *page = FindPageRecord(context, pageId);
  // The page is handed back even when the answer is null because it has no window, so callers must
  // test the returned control and not the page.
  if (!*page || !(*page)->window) return nullptr;
  // InitControl writes the saved window procedure into the record it is given, so it has to be the
  // context's own copy.
  return ContextControl(context, FindControlById(context, *page, controlId));
}

}  // namespace

// A null table does nothing. The hooks run again for each control, with WM_INITDIALOG, and one
// that consumes the event keeps that control from being refilled.
void RefreshChoiceLists(PrinterContext* context, const PageControlPair* pairs) {
  for (const PageControlPair* at = pairs; at && at->pageId; ++at) {
    const PageRecord* page = nullptr;
    if (ControlRecord* control = OpenControl(context, at->pageId, at->controlId, &page))
      InitControl(context, page, control);
  }
}

void RefreshSourceTrayLists(PrinterContext* context) { RefreshChoiceLists(context, kSourceTrayLists); }
void RefreshPaperSizeLists(PrinterContext* context) { RefreshChoiceLists(context, kPaperSizeLists); }
void RefreshOutputTrayLists(PrinterContext* context) { RefreshChoiceLists(context, kOutputTrayLists); }
void RefreshLayoutTypeLists(PrinterContext* context) { RefreshChoiceLists(context, kLayoutTypeLists); }

void RefreshPresetControls(PrinterContext* context) {
  // Compares the offset from the first preset number with the count: with 5 presets, offsets 0 to
  // 4 are kept and offset 5 falls back to the first. With a count of 0 the first number is stored
  // as well.
  if (GetMappedValue(context, kSetting_rdmPresetNo) - kPresetNumberFirst >= GetPresetCount(context))
    SetMappedValue(context, kSetting_rdmPresetNo, kPresetNumberFirst);
  // Runs after the correction, so that the controls are initialised from a preset number already
  // checked.
  RefreshChoiceLists(context, kPresetControls);
}

void RefreshStampTypeList(PrinterContext* context) {
  // A stamp is active while the watermark switch is on, whichever stamp it is: id 0 is the
  // first stamp of the list, not "none".
  if (!GetItemValue(context, kSetting_rdmFuncSelectWaterMark)) return;
  const PageRecord* page = nullptr;
  // Only the first pair of the table is used here; a second one would not be visited.
  ControlRecord* control = OpenControl(context, kStampTypeList[0].pageId, kStampTypeList[0].controlId, &page);
  if (!control) return;
  // Empties the combo box, its selection included, so that the initialisation below does not add
  // to the old entries.
  if (control->window) SendMessageW(control->window, CB_RESETCONTENT, 0, 0);
  // Reached only with the watermark switch on; while it is off, the box keeps its old entries.
  InitControl(context, page, control);
}
