// What kolthost ui check finds on a window among the controls that change nothing: an input a
// person can use (a box, a radio button, a list, an edit, a slider, a tree) for a setting the
// printer's model declares nothing for, so that no command of the model takes it into the job; a window whose
// every input is greyed; an input greyed with no mark beside it saying why.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "winsub/user.h"

struct NodelessSwitch {
  int control;
  std::string text;
};

// The visible, enabled inputs (boxes, radio buttons, edits, lists, sliders, trees) among controls whose
// setting (settingOf, 0 for none) is a private document setting without an item among modelSettings (the
// model's items by setting id). An empty modelSettings (a model that did not compile) judges nothing.
std::vector<NodelessSwitch> FindNodelessInputs(const std::vector<HWND>& controls,
                                               const std::function<WORD(HWND)>& settingOf,
                                               const std::map<WORD, long long>& modelSettings);

// Whether the window (a file dialog's template part included) shows at least one input (an edit,
// a list, a combo box, a slider, a check box or radio button) and every one of them is greyed:
// a person who opened it can do nothing there.
bool EveryInputGreyed(HWND window);

// Whether a page of a sheet leaves a person nothing to do there: every input greyed
// (EveryInputGreyed). A page of the printer's own sheet shown to a user who may not change the
// printer is greyed as a whole, as the system shows it to them, and says so: it is not counted
// while each greyed input carries its mark.
bool PageLeavesNothingToDo(HWND window, bool deviceSheet, bool userMayChangePrinter);

// Whether the window is a dialog for settings the model declares nothing for: the settings of its
// template (settings, its controls' shown or hidden) hold at least one besides the sheet's own (a
// preset's name and comment) and none among modelSettings, and it shows an enabled input: what a
// person does there reaches no job. An empty modelSettings (a model that did not compile) judges
// nothing.
bool HoldsOnlyUndescribedSettings(HWND window, const std::vector<WORD>& settings,
                                  const std::map<WORD, long long>& modelSettings);

// The visible, greyed inputs and push buttons of the window (a file dialog's template part
// included) with no mark beside them, nor beside the label just before them, saying why they are
// greyed. The window's own buttons (OK, Cancel, Close, Help) are not judged, nor a button that acts
// on a chosen row or file, which rests plainly until one is chosen.
std::vector<NodelessSwitch> FindGreyedWithoutReason(HWND window);

// The marks of the window (a file dialog's template part included) that cover part of a visible
// control (its own included: a mark on its box hides what it explains) or of another mark; frames
// and tabs, drawn behind what they hold, are not covered. Each is named by the control its mark
// explains.
std::vector<NodelessSwitch> FindMarksOnControls(HWND window);

// Whether the driver bound the check box or radio button to no setting: the record the driver
// keeps on the control's window names no item, so a click stores nothing at OK and does
// something only through a window it opens (the limitation box opens the limitations). A window
// the driver keeps no record on is not judged.
bool SwitchKeepsNoSetting(HWND control);
