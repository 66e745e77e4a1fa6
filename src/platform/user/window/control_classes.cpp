// The built-in control classes: each control's procedure registers here. The names are wide
// literals because the window manager's table takes them in that form.
#include "user/window/control_classes.h"

#include "user/controls/control_procs.h"

namespace winsub::user {
namespace {
const UINT kControlStyle = CS_DBLCLKS | CS_PARENTDC;
const BuiltinClass kControlClasses[] = {
    {L"Button", winsub::controls::ButtonProc, kControlStyle, 0},
    {L"Static", winsub::controls::StaticProc, kControlStyle, 0},
    {L"Edit", winsub::controls::EditProc, kControlStyle, 0},
    {L"ComboBox", winsub::controls::ComboBoxProc, kControlStyle, 0},
    {L"ListBox", winsub::controls::ListBoxProc, kControlStyle, 0},
    {L"ScrollBar", winsub::controls::ScrollBarProc, kControlStyle, 0},
    {L"msctls_trackbar32", winsub::controls::TrackbarProc, kControlStyle, 0},
    {L"SysTabControl32", winsub::controls::TabControlProc, kControlStyle, 0},
    {L"SysTreeView32", winsub::controls::TreeViewProc, kControlStyle, 0},
    {L"SysListView32", winsub::controls::ListViewProc, kControlStyle, 0},
};
}  // namespace

const BuiltinClass* BuiltinControlClasses(size_t* count) {
  *count = sizeof kControlClasses / sizeof kControlClasses[0];
  return kControlClasses;
}
}  // namespace winsub::user
