/*
 * Checks first for a top-level window of either listed class, then walks the window's direct
 * children, not deeper descendants, and resets each one's procedure from its registered class
 * data.
 */
#include "ui64/dialogs/class_procs.h"

namespace {
constexpr int kClassNameChars = 48;
// Applications whose windows subclass every control of the process.
constexpr const WCHAR* kSubclassingApplications[] = {u"CorelDRAW 8.0", u"CorelDRAW 9.0"};

bool SubclassingApplicationRuns() {
  for (const WCHAR* name : kSubclassingApplications)
    if (FindWindowW(name, nullptr)) return true;
  return false;
}
}  // namespace

void RestoreClassProcs(PrinterContext* context, HWND window) {
  (void)context;
  if (!window || !SubclassingApplicationRuns()) return;
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    WCHAR name[kClassNameChars] = {};
    if (!GetClassNameW(child, name, kClassNameChars)) continue;
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    // A null instance looks up system classes such as Button; a child whose class is not found
    // keeps its current procedure.
    if (!GetClassInfoExW(nullptr, name, &info) || !info.lpfnWndProc) continue;
    // Drops any subclass put on the child earlier, so subclassing of one's own must come after
    // this call.
    SetWindowLongPtrW(child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(info.lpfnWndProc));
  }
}
