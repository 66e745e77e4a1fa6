/*
 * Plays the scripted help gestures and reports, as JSON, the help requests recorded in winsub's
 * shared help log. RunHelpStep triggers help and HelpJson reads the log afterwards, so
 * ResetHelpRun must come before the steps of a run, or entries from an earlier run would be listed
 * too.
 */
#include "ui_help.h"

#include "cli.h"
#include "winsub/host/help_host.h"
#include "winsub/ui_script.h"
#include "winsub/wtext.h"

namespace {
// A right click on the window's background at a point of the control: the window itself is
// told, with its own handle, as for a click where no child takes it.
bool RightClickBehind(HWND window, HWND control, int x, int y) {
  POINT point{x, y};
  // WM_CONTEXTMENU carries screen coordinates, so a control whose client area starts at (100, 50)
  // turns the point (5, 7) into (105, 57).
  if (!ClientToScreen(control, &point)) return false;
  SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), MAKELPARAM(point.x, point.y));
  return true;
}

std::string Text(const std::u16string& text) { return JsonString(winsub::Utf16ToUtf8(text)); }

std::string IdsJson(const winsub::help::HelpRecord& record) {
  // Null means the record carries no id list, while a list present but empty prints as [].
  if (!record.hasIds) return "null";
  std::string out = "[";
  for (size_t i = 0; i < record.ids.size(); ++i) out += (i ? ", " : "") + std::to_string(record.ids[i]);
  return out + "]";
}
}  // namespace

bool RunHelpStep(HWND window, HWND control, const UiStep& step) {
  if (step.kind == kUiF1) return winsub::help::PressHelpKey(control);
  // The window matters only when the step names a point; otherwise the control itself is
  // right-clicked.
  if (step.hasPoint) return RightClickBehind(window, control, step.x, step.y);
  return winsub::host::ui::RightClick(control);
}

std::string HelpJson() {
  std::string out = "[";
  bool first = true;
  for (const winsub::help::HelpRecord& record : winsub::help::HelpLog()) {
    bool html = record.kind == winsub::help::HelpKind::kHtmlHelp;
    out += (first ? "" : ", ") + std::string("{\"kind\": ") + (html ? "\"html\"" : "\"winhelp\"") +
           ", \"file\": " + Text(record.file) + ", \"command\": " + std::to_string(record.command) +
           ", \"topic\": " + (record.hasTopic ? Text(record.topic) : "null") +
           ", \"ids\": " + IdsJson(record) + "}";
    first = false;
  }
  return out + "]";
}

void ResetHelpRun() { winsub::help::ResetHelpLog(); }
