// The page framework's operations that the feature modules' interface hooks call. The hooks
// sit below the controls, the option change and the sheet, so they reach them through this
// table, which the entry folder defines with the framework's own functions.
#pragma once
#include "kolt/description.h"
#include "kolt/page_records.h"
#include "winsub/user.h"

struct PrinterContext;

struct ModulePageCalls {
  // The option change of a control after its value was stored (store 1) or set (0); 1 when an
  // alert undid the change.
  int (*applyControlValue)(PrinterContext* context, PageRecord* page, ControlRecord* control,
                           INT_PTR optionCode, int store);
  // The box of the node's first alert that holds and its actions; the box's answer, 0 when
  // none holds.
  int (*checkOptionChange)(PrinterContext* context, PageRecord* page, const DescItem* node);
  // The control kind's own command handler (the kind's command).
  INT_PTR(*runKindCommand)
  (PrinterContext* context, const PageRecord* page, ControlRecord* control, WPARAM wParam, LPARAM lParam);
  // The preset choices and lists of every open page rebuilt from the per-user list.
  void (*refreshPresetControls)(PrinterContext* context);
  // The source-tray, output-tray and paper-size choices of the open pages rebuilt.
  void (*refreshDeviceChoices)(PrinterContext* context);
  void (*refreshPage)(PrinterContext* context, PageRecord* page, int force);
  // The modal page pageId over owner; the dialog's end command.
  INT_PTR (*openSubDialog)(PrinterContext* context, HWND owner, WORD pageId, int dialogKind);
  // A message box of the printer's caption with the icon and button flags; the box's answer.
  int (*showMessageStyled)(PrinterContext* context, HWND owner, WORD messageId, UINT iconFlags,
                           UINT buttonFlags);
  // The forcing rules and change class of the node, as after a new value, without one.
  int (*applyOptionChange)(PrinterContext* context, PageRecord* page, const DescItem* node,
                           SHORT changeClass);
  // The picture of the interface resource module drawn into the rectangle of an owner-drawn
  // entry (the printer options page's check boxes and orientation cells).
  void (*drawPicture)(PrinterContext* context, const PageRecord* page, const ControlRecord* control, HDC dc,
                      const RECT* rect, int pictureId);
  // ---- Chapters ----
  // A tray-information static painted for the tray bit index in one of the modes below; the
  // painter's answer.
  INT_PTR(*paintTrayInfo)
  (PrinterContext* context, const PageRecord* page, ControlRecord* control, UINT message, int trayIndex,
   int mode);
  // The combo's entry whose item data is the control's value selected (the combo refresh).
  INT_PTR (*selectComboByValue)(PrinterContext* context, const PageRecord* page, ControlRecord* control);
  // ---- Quality, colour-profile and custom-size pages ----
  // The control kind's own message handler and refresh (the kind's, without the hooks).
  INT_PTR(*runKindMessage)
  (PrinterContext* context, const PageRecord* page, ControlRecord* control, UINT message, WPARAM wParam,
   LPARAM lParam);
  void (*refreshControl)(PrinterContext* context, const PageRecord* page, ControlRecord* control);
  // The alert guard cleared (force 1 clears it whatever the message).
  int (*clearPendingAlert)(PrinterContext* context, UINT message, WPARAM wParam, LPARAM lParam, int force);
  // One picture laid out into the published paint DC at the rectangle (a null window).
  void (*composePicture)(PrinterContext* context, const PageRecord* page, const ControlRecord* control,
                         HWND window, const RECT* rect, int pictureId, DWORD flags, int noTheme);
};

// What a tray-information static shows.
enum ModuleTrayInfo : int {
  kModuleTrayWithMedia = 0,  // name, paper size, orientation mark and media
  kModuleTrayWithPaper = 1,  // name, paper size and orientation mark
  kModuleTrayName = 2,       // the name alone
};

extern const ModulePageCalls kModulePageCalls;
