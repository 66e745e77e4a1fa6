#pragma once
// GDI objects the window manager keeps for the process (the system colours' brushes): like the
// stock objects, DeleteObject leaves them and the live-object count does not see them.
#include "winsub/gdi.h"

namespace winsub::gdi {
HBRUSH CreateSystemBrush(COLORREF color);
}  // namespace winsub::gdi
