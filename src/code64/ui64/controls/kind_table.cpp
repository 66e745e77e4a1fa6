/*
 * Ties each kind number to its handlers and runs two of the events, initialisation and refresh.
 * Both dispatches go the same way: a null control is ignored, the control hooks may consume the
 * event, then the kind's row is looked up and its handler called if the slot is filled.
 * Initialisation also installs the row's window procedure, and the state for that lives in the
 * control record: the saved procedure shows that it has been done. Both may be called again for
 * the same control.
 */
#include "ui64/controls/kind_table.h"

#include "ui64/controls/button_controls.h"
#include "ui64/controls/choice_controls.h"
#include "ui64/controls/control_hooks.h"
#include "ui64/controls/edit_controls.h"
#include "ui64/controls/picture_controls.h"
#include "ui64/controls/slider_controls.h"
#include "ui64/controls/static_controls.h"
#include "ui64/controls/tab_tree_controls.h"

// One row a kind, in the order the kinds are looked up; a null slot means the kind has no such
// handler. Every kind's controls are subclassed, so the hooks hear them first.
constinit const ControlKindEntry kControlKindTable[kControlKindRows] = {
    {1, nullptr, nullptr, RefreshFormattedText, nullptr, nullptr, ControlSubclassProc},
    {2, StepPictureValue, nullptr, RefreshPicture, nullptr, nullptr, ControlSubclassProc},
    {3, StepPictureValue, nullptr, RefreshIconPicture, nullptr, nullptr, ControlSubclassProc},
    {4, nullptr, nullptr, RefreshFormattedText, nullptr, nullptr, ControlSubclassProc},
    {5, nullptr, nullptr, RefreshFormattedText, nullptr, nullptr, ControlSubclassProc},
    {6, nullptr, nullptr, RefreshFormattedText, nullptr, nullptr, ControlSubclassProc},
    {21, nullptr, InitPictureButton, RefreshFormattedText, OnPictureButtonCommand, DrawPictureButton,
     PictureButtonProc},
    {24, nullptr, InitTwoLineButton, RefreshFormattedText, OnPictureButtonCommand, DrawPictureButton,
     PictureButtonProc},
    {22, StepCheckBox, nullptr, RefreshCheckBox, OnCheckBoxCommand, nullptr, ControlSubclassProc},
    {41, StepRadioButton, nullptr, RefreshRadioButton, OnRadioButtonCommand, nullptr, ControlSubclassProc},
    {42, nullptr, InitChoiceList, SelectListByValue, OnChoiceListCommand, nullptr, ControlSubclassProc},
    {43, nullptr, InitChoiceCombo, SelectComboByValue, OnChoiceComboCommand, nullptr, ControlSubclassProc},
    {44, nullptr, nullptr, RefreshFormattedText, nullptr, nullptr, ControlSubclassProc},
    {45, nullptr, nullptr, RefreshFormattedText, nullptr, nullptr, ControlSubclassProc},
    {46, nullptr, nullptr, RefreshFormattedText, nullptr, nullptr, ControlSubclassProc},
    {47, nullptr, InitOwnerDrawList, SelectPictureRowByValue, OnChoiceListCommand, DrawChoiceListItem,
     ControlSubclassProc},
    {48, nullptr, InitChoiceCombo, RefreshChangedCombo, OnChoiceComboCommand, DrawChoiceComboItem,
     ControlSubclassProc},
    {49, nullptr, InitOwnerDrawList, nullptr, OnChoiceListCommand, OnCheckListMessage, ControlSubclassProc},
    {50, nullptr, InitPresetIconList, nullptr, OnPresetIconListCommand, DrawPresetIconItem,
     ControlSubclassProc},
    {61, nullptr, InitTextEdit, RefreshTextEdit, OnTextEditCommand, nullptr, ControlSubclassProc},
    {62, nullptr, InitTextEdit, RefreshTextEdit, OnTextEditCommand, nullptr, ControlSubclassProc},
    {63, nullptr, InitNumericEdit, RefreshNumericEdit, OnNumericEditCommand, OnNumericEditMessage,
     ControlSubclassProc},
    {23, nullptr, InitSpin, RefreshSpin, nullptr, OnSpinMessage, ControlSubclassProc},
    {64, nullptr, nullptr, RefreshFormattedText, nullptr, nullptr, ControlSubclassProc},
    {65, nullptr, nullptr, RefreshFormattedText, nullptr, nullptr, ControlSubclassProc},
    {81, nullptr, InitSpin, RefreshSpin, nullptr, OnSpinMessage, ControlSubclassProc},
    {82, nullptr, InitSlider, RefreshPlainSlider, nullptr, OnSliderMessage, ControlSubclassProc},
    {83, nullptr, nullptr, RefreshFormattedText, nullptr, nullptr, ControlSubclassProc},
    {84, nullptr, InitSlider, RefreshDrawnSlider, nullptr, OnSliderMessage, ControlSubclassProc},
    {85, nullptr, InitTrackbar, RefreshTrackbar, nullptr, OnTrackbarMessage, ControlSubclassProc},
    {101, nullptr, nullptr, RefreshFormattedText, nullptr, nullptr, ControlSubclassProc},
    {102, nullptr, nullptr, RefreshFormattedText, nullptr, nullptr, ControlSubclassProc},
    {104, nullptr, InitTabControl, nullptr, nullptr, OnTabNotify, ControlSubclassProc},
    {105, nullptr, InitControlTree, nullptr, nullptr, OnControlTreeMessage, ControlSubclassProc},
};

// Both sides are cut to 16 bits, so flags above them do not disturb the search: 0x1003F is
// compared as 0x3F, which is 63, the numeric edit. A number without a row, such as 103, gives
// null, which callers must check.
const ControlKindEntry* FindControlKind(uint64_t kind) {
  for (const ControlKindEntry& row : kControlKindTable) {
    if ((row.kind & 0xFFFF) == (kind & 0xFFFF)) return &row;
  }
  return nullptr;
}

// Safe to repeat for a live control: the procedure is installed once, while the hooks and the
// kind's init handler run on each call. The list refreshers rely on this to refill a list.
INT_PTR InitControl(PrinterContext* context, const PageRecord* page, ControlRecord* control) {
  if (!control) return 0;
  // A consuming hook also skips the subclassing below. The saved procedure is then still null, so
  // a later call that no hook consumes can install it.
  if (RunControlHooks(context, page, control, WM_INITDIALOG, 0, 0)) return 0;
  // Looked up after the hooks, so that a hook can serve a control whose kind has no row.
  const ControlKindEntry* kind = FindControlKind(control->kind);
  if (!kind) return 0;
  // Once per window: later initialisations (refreshes, list rebuilds) keep the first
  // procedure saved, so the control never forwards to itself.
  if (kind->windowProc && !control->savedWindowProc && control->window) {
    // SetWindowLongPtrW returns the procedure it replaces, which is what the control must forward
    // to. A record reused for a new window needs savedWindowProc cleared first, or the new window
    // is not subclassed.
    control->savedWindowProc = reinterpret_cast<void*>(
        SetWindowLongPtrW(control->window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(kind->windowProc)));
    // The window keeps the record's address, not a copy, so the record must stay in place for as
    // long as the window can receive messages.
    SetWindowLongPtrW(control->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
  }
  // Kinds without an init handler, such as 1 to 6, have still been subclassed above.
  return kind->init ? kind->init(context, page, control) : 0;
}

// WM_PAINT only tells the hooks which event this is; no paint message is sent to the window. A
// kind with an empty refresh slot, such as the check list 49 or the tab control 104, is left as it
// stands.
void RefreshControl(PrinterContext* context, const PageRecord* page, ControlRecord* control) {
  if (!control) return;
  if (RunControlHooks(context, page, control, WM_PAINT, 0, 0)) return;
  const ControlKindEntry* kind = FindControlKind(control->kind);
  if (kind && kind->refresh) kind->refresh(context, page, control);
}
