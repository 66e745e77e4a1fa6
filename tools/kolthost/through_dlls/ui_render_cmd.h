// kolthost ui render: a picture of a property sheet with one of its pages selected, as a
// person in front of the screen would see it.
#pragma once
#include <string>
#include <vector>

#include "winsub/user.h"

// The topmost window of a modal loop written as a PNG file: the sheet frame with its page
// when the window is a sheet (or only the current page with pageOnly), else the dialog.
bool WriteTopmostPicture(HWND modalWindow, const std::string& path, bool pageOnly);
