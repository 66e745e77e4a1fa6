// winsub-internal: the modal loops of dialogs, the sheet frame and boxes. A modal loop never
// hangs: when idle it takes the scripted user's next step, else (manual clock) moves the clock
// to the next due timer, else it ends as cancelled and records an error.
#pragma once
#include <string>

#include "winsub/user.h"

namespace winsub::user {
// Runs the calling thread's messages until *ended is true. Answers false when the loop was
// idle with nothing scripted and no timer, or met WM_QUIT: the caller then ends as cancelled.
// The window is the loop's own (the scripted step is told it); its owner is disabled meanwhile
// by the caller, as Windows does.
bool RunModalLoop(HWND window, const bool* ended);
// A record the scripted user's fixture turns into a test failure (an unscripted wait, ...).
void RecordError(const std::string& text);
}  // namespace winsub::user
