// What kolthost ui check counts in a file dialog: a file of the folder it shows, of the type it
// has chosen, that its list of files does not show, so that a person can only type its name.
#pragma once
#include <string>
#include <vector>

#include "winsub/user.h"

// Whether the window is a file dialog: it shows a folder list and a file-type list.
bool IsFileDialog(HWND window);
// The names of the files the window's file dialog hides; none when the window is no file
// dialog (it has no folder list and type list) or its type names no pattern.
std::vector<std::u16string> FilesTheListHides(HWND window);
