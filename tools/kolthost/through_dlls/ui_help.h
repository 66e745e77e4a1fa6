// kolthost ui's help: the f1 and context steps, and the "help" member listing what WinHelp and
// the HTML Help control were asked to show.
#pragma once
#include <string>

#include "ui_script_reader.h"
#include "winsub/user.h"

// f1 or context on a control of the window (the page or sub-dialog); false when refused.
bool RunHelpStep(HWND window, HWND control, const UiStep& step);
// [{"kind": "winhelp"|"html", "file": s, "command": i, "topic": s|null, "ids": [i]|null}, ...]
std::string HelpJson();
// Empties the help log (the run's start).
void ResetHelpRun();
