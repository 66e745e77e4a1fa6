/*
 * Compares what a file dialog's list shows with what is on disk, and returns the names a person
 * cannot see there. FilesTheListHides rebuilds the folder and the file patterns from the dialog's
 * own controls, searches the drive with them, and looks up each found name in the visible list.
 * Nothing is kept between calls, so an answer holds only for the dialog's state at that moment.
 */
#include "ui_check_files.h"

#include "winsub/commdlg.h"
#include "winsub/files.h"
#include "winsub/wtext.h"

namespace {

// A control of the window or of a dialog inside it (a file dialog's template part).
HWND FindChild(HWND window, int id) {
  // Depth first: a child's whole subtree is searched before its next sibling, and the first
  // control with the id wins.
  for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (GetDlgCtrlID(c) == id) return c;
    if (HWND inner = FindChild(c, id)) return inner;
  }
  return nullptr;
}

std::u16string ItemText(HWND hwnd, UINT lengthMessage, UINT textMessage, LRESULT index) {
  LRESULT length = SendMessageW(hwnd, lengthMessage, static_cast<WPARAM>(index), 0);
  // A list answers a bad index with a negative length, which must not reach the size_t below.
  if (length < 0) return u"";
  // The length leaves out the terminator the list also writes, hence one more character here, cut
  // off again afterwards.
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  SendMessageW(hwnd, textMessage, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}

// The folder the list shows: its items down to the chosen one.
std::u16string ShownFolder(HWND folders) {
  LRESULT chosen = SendMessageW(folders, LB_GETCURSEL, 0, 0);
  std::u16string folder;
  // With "C:\", "SPOOL", "OUT" and the third chosen this gives "C:\SPOOL\OUT"; the root already
  // ends in a backslash and gets no second one. With nothing chosen the index is -1 and the folder
  // stays empty.
  for (LRESULT i = 0; i <= chosen; ++i) {
    if (!folder.empty() && folder.back() != u'\\') folder += u'\\';
    folder += ItemText(folders, LB_GETTEXTLEN, LB_GETTEXT, i);
  }
  return folder;
}

// The patterns a person reads in the chosen type ("Settings files (*.rst)"), or a pattern typed
// as the name, which the dialog filters by.
std::u16string ShownPatterns(HWND types, HWND name) {
  WCHAR buffer[MAX_PATH] = {};
  if (name) GetWindowTextW(name, buffer, MAX_PATH);
  std::u16string typed = buffer;
  if (typed.find_first_of(u"*?") != std::u16string::npos) return typed;
  LRESULT chosen = SendMessageW(types, CB_GETCURSEL, 0, 0);
  if (chosen < 0) return u"";
  std::u16string text = ItemText(types, CB_GETLBTEXTLEN, CB_GETLBTEXT, chosen);
  // Searching from the end takes the last brackets, so a description may hold brackets of its own.
  size_t open = text.rfind(u'('), close = text.rfind(u')');
  if (open == std::u16string::npos || close == std::u16string::npos || close < open) return u"";
  return text.substr(open + 1, close - open - 1);
}

std::vector<std::u16string> FilesMatching(const std::u16string& folder, const std::u16string& patterns) {
  std::vector<std::u16string> names;
  size_t start = 0;
  while (start < patterns.size()) {
    size_t end = patterns.find(u';', start);
    if (end == std::u16string::npos) end = patterns.size();
    std::u16string pattern = patterns.substr(start, end - start);
    // Past the last pattern this is size + 1, which ends the loop.
    start = end + 1;
    while (!pattern.empty() && pattern.front() == u' ') pattern.erase(pattern.begin());
    if (pattern.empty()) continue;
    WIN32_FIND_DATAW found = {};
    HANDLE find = FindFirstFileW((folder + u"\\" + pattern).c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) continue;
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(found.cFileName);
    } while (FindNextFileW(find, &found));
    FindClose(find);
  }
  return names;
}

bool ListShows(HWND list, const std::u16string& name) {
  // A missing or hidden list shows no name, so every matching file then counts as hidden.
  if (!list || !IsWindowVisible(list)) return false;
  LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i)
    if (lstrcmpiW(ItemText(list, LB_GETTEXTLEN, LB_GETTEXT, i).c_str(), name.c_str()) == 0) return true;
  return false;
}
}  // namespace

bool IsFileDialog(HWND window) {
  HWND folders = FindChild(window, kFileFolderList), types = FindChild(window, kFileTypeList);
  return folders && types && IsWindowVisible(folders) && IsWindowVisible(types);
}

std::vector<std::u16string> FilesTheListHides(HWND window) {
  std::vector<std::u16string> hidden;
  if (!IsFileDialog(window)) return hidden;
  HWND folders = FindChild(window, kFileFolderList), types = FindChild(window, kFileTypeList);
  std::u16string folder = ShownFolder(folders);
  while (folder.size() > 3 && folder.back() == u'\\') folder.pop_back();
  // FilesMatching adds the backslash itself, so a bare root "C:\" becomes "C:".
  if (folder.size() == 3) folder.pop_back();
  std::u16string patterns = ShownPatterns(types, FindChild(window, kFileNameEdit));
  HWND list = FindChild(window, kFileList);
  for (const std::u16string& name : FilesMatching(folder, patterns))
    if (!ListShows(list, name)) hidden.push_back(name);
  return hidden;
}
