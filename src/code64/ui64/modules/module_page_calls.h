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
};

extern const ModulePageCalls kModulePageCalls;
