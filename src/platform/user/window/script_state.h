// winsub-internal: the scripted user as the window manager meets it (its queues live in
// script.cpp; the host drives them through winsub/host/user_host.h).
#pragma once
#include "winsub/host/user_host.h"
#include "winsub/user.h"

namespace winsub::user {
// Runs the next queued step with the modal window; false when none is queued.
bool RunNextScriptStep(HWND modalWindow);
// The innermost modal loop's window of this thread.
HWND CurrentModalWindow();
// Marks a modal loop for the steps it runs.
struct ModalScope {
  explicit ModalScope(HWND window);
  ~ModalScope();
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;
  HWND previous;
};
// The next scripted answers; false when none is queued.
bool TakeBoxAnswer(int* answer);
bool TakeMenuChoice(UINT_PTR* id);
bool KeyIsDown(int virtualKey);
void LogBox(const BoxRecord& record);
void LogMenu(const MenuRecord& record);
void LogBeep(UINT type);
}  // namespace winsub::user
