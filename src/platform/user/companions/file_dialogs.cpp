// The old-style common file dialogs: the caller's template with the standard items added
// where it lacks them, the caller's hook before the dialog's own handling of every message,
// and the answer written into the caller's buffer only when it fits.
#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "user/dialogs/dialog_box.h"
#include "winsub/commdlg.h"
#include "winsub/errors.h"
#include "winsub/files.h"
#include "winsub/host/file_dialog_host.h"
#include "winsub/machine.h"
#include "winsub/wtext.h"

namespace {
thread_local DWORD tExtendedError = 0;

struct FileDialogState {
  HWND hwnd = nullptr;
  OPENFILENAMEW* ofn = nullptr;
  std::u16string folder;  // the current folder, "C:\" for a root
  std::u16string typed;   // a pattern typed as the name, which filters the files until the type changes
  int button = 0;         // the last button the user pressed
  bool hooked = false;    // the hook has heard WM_INITDIALOG, its first message
};

std::mutex& LogLock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}

std::vector<winsub::user::FileDialogRecord>& Log() {
  static auto* log = new std::vector<winsub::user::FileDialogRecord>;
  return *log;
}

bool IsButton(HWND hwnd) {
  WCHAR name[16] = {};
  return hwnd != nullptr && GetClassNameW(hwnd, name, 16) && lstrcmpiW(name, u"BUTTON") == 0;
}
thread_local std::vector<FileDialogState*> tStates;

FileDialogState* StateOf(HWND hwnd) {
  for (FileDialogState* state : tStates)
    if (state->hwnd == hwnd) return state;
  return nullptr;
}

bool IsFolder(const std::u16string& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::u16string WithoutTrailingBackslash(std::u16string folder) {
  if (folder.size() > 3 && folder.back() == u'\\') folder.pop_back();
  return folder;
}

// "C:\a\b" as {"C:\", "a", "b"}.
std::vector<std::u16string> Components(const std::u16string& folder) {
  std::vector<std::u16string> parts;
  if (folder.size() < 3) return parts;
  parts.push_back(folder.substr(0, 3));
  size_t start = 3;
  while (start < folder.size()) {
    size_t end = folder.find(u'\\', start);
    if (end == std::u16string::npos) end = folder.size();
    if (end > start) parts.push_back(folder.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The folders under the given one, in name order, without "." and "..".
std::vector<std::u16string> Subfolders(const std::u16string& folder) {
  std::vector<std::u16string> names;
  std::u16string pattern = folder;
  if (!pattern.empty() && pattern.back() != u'\\') pattern += u'\\';
  pattern += u"*";
  WIN32_FIND_DATAW found = {};
  HANDLE find = FindFirstFileW(pattern.c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    std::u16string name = found.cFileName;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != u"." && name != u"..")
      names.push_back(name);
  } while (FindNextFileW(find, &found));
  FindClose(find);
  std::sort(names.begin(), names.end(), [](const std::u16string& a, const std::u16string& b) {
    return lstrcmpiW(a.c_str(), b.c_str()) < 0;
  });
  // Names that differ only in case are one folder on the machine, shown once.
  auto same = [](const std::u16string& a, const std::u16string& b) {
    return lstrcmpiW(a.c_str(), b.c_str()) == 0;
  };
  names.erase(std::unique(names.begin(), names.end(), same), names.end());
  return names;
}

void AddListItem(HWND list, const std::u16string& text, ULONG_PTR data) {
  LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  if (at >= 0) SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(data));
}

// The folder's path, one step a row, each row's depth in its item data so that it is drawn
// indented under the one before; then the folders inside it one step deeper, to go down into.
// The folder itself is the chosen row.
void FillFolderList(HWND dialog, const std::u16string& folder) {
  HWND list = GetDlgItem(dialog, kFileFolderList);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  std::vector<std::u16string> parts = Components(folder);
  for (size_t depth = 0; depth < parts.size(); ++depth) AddListItem(list, parts[depth], depth);
  for (const std::u16string& inside : Subfolders(folder)) AddListItem(list, inside, parts.size());
  if (!parts.empty()) SendMessageW(list, LB_SETCURSEL, parts.size() - 1, 0);
}

std::u16string ItemText(HWND list, LRESULT index) {
  LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length < 0) return u"";
  std::u16string item(static_cast<size_t>(length) + 1, u'\0');
  SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item.data()));
  item.resize(static_cast<size_t>(length));
  return item;
}

ULONG_PTR ItemDepth(HWND list, LRESULT index) {
  LRESULT data = SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
  return data == LB_ERR ? 0 : static_cast<ULONG_PTR>(data);
}

// The folder of the chosen row: its own name after those of the rows above it that are each
// one step less deep (a folder inside the one shown is not under its siblings before it).
std::u16string ListFolder(HWND dialog) {
  HWND list = GetDlgItem(dialog, kFileFolderList);
  LRESULT selected = std::max<LRESULT>(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
  if (SendMessageW(list, LB_GETCOUNT, 0, 0) <= 0) return u"";
  std::vector<std::u16string> steps{ItemText(list, selected)};
  ULONG_PTR depth = ItemDepth(list, selected);
  for (LRESULT i = selected - 1; i >= 0 && depth > 0; --i) {
    if (ItemDepth(list, i) >= depth) continue;
    depth = ItemDepth(list, i);
    steps.insert(steps.begin(), ItemText(list, i));
  }
  std::u16string folder;
  for (const std::u16string& step : steps) {
    if (!folder.empty() && folder.back() != u'\\') folder += u'\\';
    folder += step;
  }
  return folder;
}

std::u16string Trimmed(std::u16string text) {
  while (!text.empty() && text.back() == u' ') text.pop_back();
  size_t first = text.find_first_not_of(u' ');
  return first == std::u16string::npos ? std::u16string() : text.substr(first);
}

// The filter's pairs: display text and pattern, ended by an empty text.
std::vector<std::pair<std::u16string, std::u16string>> FilterPairs(LPCWSTR filter) {
  std::vector<std::pair<std::u16string, std::u16string>> pairs;
  while (filter && *filter) {
    std::u16string text = filter;
    filter += text.size() + 1;
    std::u16string pattern = filter;
    filter += pattern.size() + 1;
    pairs.emplace_back(text, pattern);
    if (pattern.empty()) break;
  }
  return pairs;
}

std::u16string CurrentPattern(const FileDialogState& state) {
  auto pairs = FilterPairs(state.ofn->lpstrFilter);
  LRESULT selected = SendMessageW(GetDlgItem(state.hwnd, kFileTypeList), CB_GETCURSEL, 0, 0);
  if (selected < 0 || static_cast<size_t>(selected) >= pairs.size()) return u"";
  return pairs[static_cast<size_t>(selected)].second;
}

// The lists the dialog draws itself (the folders indented by their depth, an empty file list's
// note in grey) are owner-drawn and keep their strings, which the hooks read.
constexpr DWORD kDrawnList = LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
// Marks the file list's one row that says it has no files: it is no file to choose.
constexpr ULONG_PTR kNoFilesRow = ~static_cast<ULONG_PTR>(0);

// A standard item the template lacks is made at the given place (dialog pixels) with the given
// style. One of another class, or one lacking the style bits the dialog needs, is made again in
// the template item's place and turn, a list keeping its template style but for the bits
// dropped (a folder list sorted by name would no longer read as a path).
void EnsureItem(HWND dialog, int id, const char16_t* className, DWORD style, RECT place, DWORD needs = 0,
                DWORD dropped = 0) {
  HWND item = GetDlgItem(dialog, id);
  HWND before = nullptr;
  if (item != nullptr) {
    WCHAR name[32] = {};
    GetClassNameW(item, name, 32);
    DWORD has = static_cast<DWORD>(GetWindowLongW(item, GWL_STYLE));
    bool sameClass = lstrcmpiW(name, className) == 0;
    if (sameClass && (has & needs) == needs && !(has & dropped & ~needs)) return;
    GetWindowRect(item, &place);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
    style = sameClass ? (has & ~dropped & ~static_cast<DWORD>(LBS_OWNERDRAWVARIABLE))
                      : style | (has & (WS_VISIBLE | WS_DISABLED));
    before = GetWindow(item, GW_HWNDPREV);
    DestroyWindow(item);
  }
  HWND made = CreateWindowExW(0, className, u"", style | needs | WS_CHILD, place.left, place.top,
                              place.right - place.left, place.bottom - place.top, dialog,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  if (!made) return;
  SendMessageW(made, WM_SETFONT, static_cast<WPARAM>(SendMessageW(dialog, WM_GETFONT, 0, 0)), FALSE);
  // In the template item's turn, so that the tab key still reaches it where the template says.
  if (item != nullptr)
    SetWindowPos(made, before ? before : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void AddStandardItems(HWND dialog) {
  EnsureItem(dialog, kFileNameEdit, u"EDIT", WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL,
             RECT{8, 8, 208, 28});
  EnsureItem(dialog, kFileFolderList, u"LISTBOX", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY,
             RECT{8, 36, 208, 136}, kDrawnList, LBS_SORT);
  if (GetDlgItem(dialog, kFileList))
    EnsureItem(dialog, kFileList, u"LISTBOX", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY, RECT{},
               kDrawnList);
  EnsureItem(dialog, kFileTypeList, u"COMBOBOX", WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST,
             RECT{8, 144, 208, 244});
  EnsureItem(dialog, IDOK, u"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, RECT{216, 8, 296, 30});
  EnsureItem(dialog, IDCANCEL, u"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, RECT{216, 36, 296, 58});
}

void FillTypeList(const FileDialogState& state) {
  HWND combo = GetDlgItem(state.hwnd, kFileTypeList);
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  auto pairs = FilterPairs(state.ofn->lpstrFilter);
  for (const auto& pair : pairs)
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pair.first.c_str()));
  if (pairs.empty()) return;
  DWORD index = state.ofn->nFilterIndex;
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index >= 1 && index <= pairs.size() ? index - 1 : 0),
               0);
}

// The files of the folder that one of the patterns ("*.rst;*.ini") matches, without folders.
std::vector<std::u16string> MatchingFiles(const std::u16string& folder, const std::u16string& patterns) {
  std::vector<std::u16string> names;
  std::u16string prefix = folder;
  if (!prefix.empty() && prefix.back() != u'\\') prefix += u'\\';
  size_t start = 0;
  while (start <= patterns.size()) {
    size_t end = patterns.find(u';', start);
    if (end == std::u16string::npos) end = patterns.size();
    std::u16string pattern = Trimmed(patterns.substr(start, end - start));
    start = end + 1;
    if (pattern.empty()) continue;
    WIN32_FIND_DATAW found = {};
    HANDLE find = FindFirstFileW((prefix + pattern).c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) continue;
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(found.cFileName);
    } while (FindNextFileW(find, &found));
    FindClose(find);
  }
  return names;
}

// The note of a file list without files, in as many rows as the list's width needs: a list
// narrower than the sentence shows it whole rather than cut.
void AddNoFilesRows(HWND list) {
  const std::u16string note = u"No files of this type.";
  RECT client{};
  GetClientRect(list, &client);
  constexpr LONG kRowMargins = 4;  // the room the drawing leaves left and right of a row's text
  HDC dc = GetDC(list);
  HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(list, WM_GETFONT, 0, 0)));
  auto fits = [&](const std::u16string& line) {
    SIZE size{};
    GetTextExtentPoint32W(dc, line.c_str(), static_cast<INT>(line.size()), &size);
    return size.cx <= client.right - client.left - kRowMargins;
  };
  std::u16string line;
  size_t start = 0;
  while (start < note.size()) {
    size_t end = note.find(u' ', start);
    if (end == std::u16string::npos) end = note.size();
    std::u16string word = note.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && !fits(line + u" " + word)) {
      AddListItem(list, line, kNoFilesRow);
      line.clear();
    }
    line += (line.empty() ? u"" : u" ") + word;
  }
  if (!line.empty()) AddListItem(list, line, kNoFilesRow);
  SelectObject(dc, oldFont);
  ReleaseDC(list, dc);
}

// The file list shows the folder's files of the chosen type (or of the pattern typed as the
// name), each once: a person picks the file instead of typing its name. A folder without such
// files shows one grey row saying so, inside the list's box.
void FillFileList(const FileDialogState& state) {
  HWND list = GetDlgItem(state.hwnd, kFileList);
  if (list == nullptr) return;
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  std::u16string patterns = state.typed.empty() ? CurrentPattern(state) : state.typed;
  for (const std::u16string& name : MatchingFiles(WithoutTrailingBackslash(ListFolder(state.hwnd)), patterns))
    if (SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(name.c_str())) == LB_ERR)
      SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  if (SendMessageW(list, LB_GETCOUNT, 0, 0) <= 0) AddNoFilesRows(list);
}

bool IsNoFilesRow(HWND list, LRESULT index) {
  return index >= 0 && static_cast<ULONG_PTR>(
                           SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(index), 0)) == kNoFilesRow;
}

// A row of the two lists: a folder indented by its depth after a folder mark, a file as it is,
// the no-files row grey and never shown chosen.
void DrawListRow(const DRAWITEMSTRUCT& draw) {
  if (draw.itemID == static_cast<UINT>(-1)) return;
  HWND list = draw.hwndItem;
  LRESULT index = static_cast<LRESULT>(draw.itemID);
  bool note = IsNoFilesRow(list, index);
  bool chosen = (draw.itemState & ODS_SELECTED) && !note && IsWindowEnabled(list);
  RECT row = draw.rcItem;
  FillRect(draw.hDC, &row, GetSysColorBrush(chosen ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  RECT text = row;
  text.left += 2;
  if (draw.CtlID == static_cast<UINT>(kFileFolderList)) {
    constexpr LONG kIndent = 8, kMarkWidth = 11, kMarkHeight = 8;
    constexpr COLORREF kFolderFill = 0x0058C8E8,
                       kFolderEdge = 0x00106080;  // a folder's yellow, its brown edge
    text.left += static_cast<LONG>(ItemDepth(list, index)) * kIndent;
    LONG top = row.top + (row.bottom - row.top - kMarkHeight) / 2;
    RECT tab{text.left, top, text.left + 5, top + 2};
    RECT body{text.left, top + 1, text.left + kMarkWidth, top + kMarkHeight};
    HBRUSH fill = CreateSolidBrush(kFolderFill);
    HBRUSH edge = CreateSolidBrush(kFolderEdge);
    FillRect(draw.hDC, &tab, edge);
    FillRect(draw.hDC, &body, fill);
    FrameRect(draw.hDC, &body, edge);
    DeleteObject(fill);
    DeleteObject(edge);
    text.left += kMarkWidth + 3;
  }
  std::u16string words = ItemText(list, index);
  HGDIOBJ oldFont = SelectObject(draw.hDC, reinterpret_cast<HGDIOBJ>(SendMessageW(list, WM_GETFONT, 0, 0)));
  int oldMode = SetBkMode(draw.hDC, TRANSPARENT);
  COLORREF oldColour = SetTextColor(draw.hDC, GetSysColor(note || !IsWindowEnabled(list) ? COLOR_GRAYTEXT
                                                          : chosen                       ? COLOR_HIGHLIGHTTEXT
                                                                                         : COLOR_WINDOWTEXT));
  DrawTextW(draw.hDC, words.c_str(), static_cast<INT>(words.size()), &text,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  SetTextColor(draw.hDC, oldColour);
  SetBkMode(draw.hDC, oldMode);
  SelectObject(draw.hDC, oldFont);
}

// The chosen file's name into the name edit.
void TakeChosenFile(const FileDialogState& state) {
  HWND list = GetDlgItem(state.hwnd, kFileList);
  LRESULT chosen = SendMessageW(list, LB_GETCURSEL, 0, 0);
  if (chosen < 0) return;
  if (IsNoFilesRow(list, chosen)) {
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    return;
  }
  LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(chosen), 0);
  if (length < 0) return;
  std::u16string name(static_cast<size_t>(length) + 1, u'\0');
  SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(chosen), reinterpret_cast<LPARAM>(name.data()));
  name.resize(static_cast<size_t>(length));
  SetDlgItemTextW(state.hwnd, kFileNameEdit, name.c_str());
}

void StartFolder(FileDialogState* state) {
  std::u16string wanted = state->ofn->lpstrInitialDir ? state->ofn->lpstrInitialDir : u"";
  // Without a usable initial folder the dialog starts at the drive's root.
  if (wanted.empty() || !IsFolder(wanted)) wanted = u"C:\\";
  state->folder = WithoutTrailingBackslash(wanted);
}

void Initialise(FileDialogState* state) {
  AddStandardItems(state->hwnd);
  if (state->ofn->lpstrTitle && state->ofn->lpstrTitle[0])
    SetWindowTextW(state->hwnd, state->ofn->lpstrTitle);
  StartFolder(state);
  FillFolderList(state->hwnd, state->folder);
  FillTypeList(*state);
  FillFileList(*state);
  SetDlgItemTextW(state->hwnd, kFileNameEdit, state->ofn->lpstrFile ? state->ofn->lpstrFile : u"");
}

bool HasWildcard(const std::u16string& text) { return text.find_first_of(u"*?") != std::u16string::npos; }

std::u16string FullPath(HWND dialog, const std::u16string& name) {
  if (name.size() >= 2 && name[1] == u':') return name;
  std::u16string folder = ListFolder(dialog);
  if (!name.empty() && name[0] == u'\\') return folder.substr(0, 2) + name;
  if (!folder.empty() && folder.back() != u'\\') folder += u'\\';
  return folder + name;
}

void AppendDefaultExtension(const OPENFILENAMEW* ofn, std::u16string* path) {
  if (!ofn->lpstrDefExt || !ofn->lpstrDefExt[0]) return;
  size_t name = path->find_last_of(u'\\');
  size_t dot = path->find_last_of(u'.');
  if (dot != std::u16string::npos && (name == std::u16string::npos || dot > name)) return;
  *path += u'.';
  *path += ofn->lpstrDefExt;
}

std::u16string FolderOf(const std::u16string& path) {
  size_t last = path.find_last_of(u'\\');
  if (last == std::u16string::npos) return u"";
  return path.substr(0, last == 2 ? 3 : last);
}

void Refuse(const FileDialogState& state, const char16_t* text) {
  MessageBoxW(state.hwnd, text,
              state.ofn->lpstrTitle && state.ofn->lpstrTitle[0] ? state.ofn->lpstrTitle : u"Open",
              MB_ICONWARNING | MB_OK);
}

// The answer into the caller's buffer, or the extended error when it does not fit.
void Finish(const FileDialogState& state, const std::u16string& answer, size_t nameOffset) {
  OPENFILENAMEW* ofn = state.ofn;
  if (answer.size() + 1 > ofn->nMaxFile) {
    tExtendedError = FNERR_BUFFERTOOSMALL;
    if (ofn->nMaxFile >= 1)
      ofn->lpstrFile[0] = static_cast<WCHAR>(std::min<size_t>(answer.size() + 1, 0xFFFF));
    EndDialog(state.hwnd, 0);
    return;
  }
  std::copy(answer.begin(), answer.end(), ofn->lpstrFile);
  ofn->lpstrFile[answer.size()] = 0;
  ofn->nFileOffset = static_cast<WORD>(nameOffset);
  size_t dot = answer.find_last_of(u'.');
  ofn->nFileExtension =
      static_cast<WORD>(dot != std::u16string::npos && dot >= nameOffset ? dot + 1 : answer.size());
  LRESULT type = SendMessageW(GetDlgItem(state.hwnd, kFileTypeList), CB_GETCURSEL, 0, 0);
  if (type >= 0) ofn->nFilterIndex = static_cast<DWORD>(type + 1);
  tExtendedError = 0;
  EndDialog(state.hwnd, 1);
}

// Several names: the folder, then each name, separated by spaces.
void FinishSeveral(const FileDialogState& state, const std::u16string& names) {
  std::u16string folder = WithoutTrailingBackslash(ListFolder(state.hwnd));
  Finish(state, folder + u" " + names, folder.size() + 1);
}

void OnOk(FileDialogState* state) {
  WCHAR buffer[1024] = {};
  GetDlgItemTextW(state->hwnd, kFileNameEdit, buffer, 1024);
  std::u16string text = Trimmed(buffer);
  // An empty name keeps the dialog open; a pattern filters the files.
  if (text.empty()) return;
  if (HasWildcard(text)) {
    state->typed = text;
    FillFileList(*state);
    return;
  }
  const OPENFILENAMEW* ofn = state->ofn;
  if ((ofn->Flags & OFN_ALLOWMULTISELECT) && text.find(u' ') != std::u16string::npos)
    return FinishSeveral(*state, text);
  std::u16string path = FullPath(state->hwnd, text);
  if (IsFolder(path)) {
    state->folder = WithoutTrailingBackslash(path);
    FillFolderList(state->hwnd, state->folder);
    FillFileList(*state);
    SetDlgItemTextW(state->hwnd, kFileNameEdit, CurrentPattern(*state).c_str());
    return;
  }
  AppendDefaultExtension(ofn, &path);
  if ((ofn->Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !IsFolder(FolderOf(path)))
    return Refuse(*state, u"The folder does not exist.");
  if ((ofn->Flags & OFN_FILEMUSTEXIST) && GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
    return Refuse(*state, u"The file does not exist.");
  size_t last = path.find_last_of(u'\\');
  Finish(*state, path, last == std::u16string::npos ? 0 : last + 1);
}

INT_PTR OnCommand(FileDialogState* state, WPARAM wParam) {
  WORD id = LOWORD(wParam), code = HIWORD(wParam);
  switch (id) {
    case IDOK:
      OnOk(state);
      return TRUE;
    case IDCANCEL:
      tExtendedError = 0;
      EndDialog(state->hwnd, 0);
      return TRUE;
    case kFileFolderList:
      // Choosing a folder opens it: the list then shows its path and the folders inside it.
      if (code == LBN_SELCHANGE || code == LBN_DBLCLK) {
        state->folder = WithoutTrailingBackslash(ListFolder(state->hwnd));
        FillFolderList(state->hwnd, state->folder);
        FillFileList(*state);
      }
      return TRUE;
    case kFileList:
      if (code == LBN_SELCHANGE || code == LBN_DBLCLK) TakeChosenFile(*state);
      if (code == LBN_DBLCLK && SendMessageW(GetDlgItem(state->hwnd, kFileList), LB_GETCURSEL, 0, 0) >= 0)
        SendMessageW(state->hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      return TRUE;
    case kFileTypeList:
      if (code == CBN_SELCHANGE) {
        state->typed.clear();
        FillFileList(*state);
      }
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK FileDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    auto* state = reinterpret_cast<FileDialogState*>(lParam);
    state->hwnd = hwnd;
    Initialise(state);
    state->hooked = true;
    LPOFNHOOKPROC hook = (state->ofn->Flags & OFN_ENABLEHOOK) ? state->ofn->lpfnHook : nullptr;
    return hook ? static_cast<INT_PTR>(hook(hwnd, msg, wParam, reinterpret_cast<LPARAM>(state->ofn))) : TRUE;
  }
  FileDialogState* state = StateOf(hwnd);
  if (state == nullptr) return FALSE;
  if (msg == WM_DRAWITEM && (wParam == kFileFolderList || wParam == kFileList)) {
    // The rows are drawn before the hook hears its first message, too.
    UINT_PTR hooked = state->hooked && (state->ofn->Flags & OFN_ENABLEHOOK) && state->ofn->lpfnHook
                          ? state->ofn->lpfnHook(hwnd, msg, wParam, lParam)
                          : 0;
    if (!hooked) DrawListRow(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    return TRUE;
  }
  if (!state->hooked) return FALSE;
  // A click comes from the button's own window; commands the code sends carry none.
  if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && IsButton(reinterpret_cast<HWND>(lParam)))
    state->button = LOWORD(wParam);
  LPOFNHOOKPROC hook = (state->ofn->Flags & OFN_ENABLEHOOK) ? state->ofn->lpfnHook : nullptr;
  if (hook) {
    UINT_PTR answer = hook(hwnd, msg, wParam, lParam);
    if (answer) return static_cast<INT_PTR>(answer);
  }
  if (msg == WM_COMMAND && IsWindow(hwnd)) return OnCommand(state, wParam);
  return FALSE;
}

DWORD CheckRequest(const OPENFILENAMEW* ofn) {
  if (ofn == nullptr || ofn->lStructSize != sizeof(OPENFILENAMEW)) return CDERR_STRUCTSIZE;
  if (ofn->lpstrFile == nullptr || ofn->nMaxFile == 0) return CDERR_INITIALIZATION;
  // Only the caller's own template is shown: winsub has no built-in file dialog.
  if (!(ofn->Flags & OFN_ENABLETEMPLATE) || ofn->lpTemplateName == nullptr) return CDERR_NOTEMPLATE;
  if (ofn->hInstance == nullptr) return CDERR_NOHINSTANCE;
  long long forced = winsub::machine::GetSettingInt("commdlg.error", 0);
  return static_cast<DWORD>(forced);
}

void LogDialog(const OPENFILENAMEW* ofn, bool chosen, int button) {
  UINT_PTR templateId =
      ofn && IS_INTRESOURCE(ofn->lpTemplateName) ? reinterpret_cast<UINT_PTR>(ofn->lpTemplateName) : 0;
  std::lock_guard<std::mutex> guard(LogLock());
  Log().push_back({templateId, chosen, chosen ? std::u16string(ofn->lpstrFile) : std::u16string(), button,
                   tExtendedError});
}

// The caller's template is the whole dialog: a template made as a child part (for a dialog
// that would hold it) becomes a modal popup with a caption of its own.
INT_PTR RunTemplate(const OPENFILENAMEW* ofn, FileDialogState* state) {
  winsub::user::DialogTemplate dialog;
  if (!winsub::user::LoadDialogTemplate(ofn->hInstance, ofn->lpTemplateName, &dialog)) return -1;
  if (dialog.style & WS_CHILD)
    dialog.style =
        (dialog.style & ~static_cast<DWORD>(WS_CHILD)) | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  return winsub::user::RunDialogBox(ofn->hInstance, dialog, ofn->lpTemplateName, ofn->hwndOwner,
                                    FileDialogProc, reinterpret_cast<LPARAM>(state));
}

BOOL RunFileDialog(OPENFILENAMEW* ofn) {
  tExtendedError = CheckRequest(ofn);
  if (tExtendedError != 0) {
    LogDialog(ofn, false, 0);
    return FALSE;
  }
  FileDialogState state;
  state.ofn = ofn;
  tStates.push_back(&state);
  SetLastError(0);
  INT_PTR answer = RunTemplate(ofn, &state);
  tStates.erase(std::find(tStates.begin(), tStates.end(), &state));
  if (answer == -1)
    tExtendedError =
        GetLastError() == ERROR_RESOURCE_NAME_NOT_FOUND ? CDERR_FINDRESFAILURE : CDERR_DIALOGFAILURE;
  bool chosen = answer == 1;
  LogDialog(ofn, chosen, state.button);
  return chosen ? TRUE : FALSE;
}
}  // namespace

WINSUB_API BOOL GetOpenFileNameW(LPOPENFILENAMEW ofn) { return RunFileDialog(ofn); }

WINSUB_API BOOL GetSaveFileNameW(LPOPENFILENAMEW ofn) { return RunFileDialog(ofn); }

WINSUB_API DWORD CommDlgExtendedError(void) { return tExtendedError; }

namespace winsub::user {
WINSUB_CXX_API std::vector<FileDialogRecord> FileDialogLog() {
  std::lock_guard<std::mutex> guard(LogLock());
  return Log();
}

WINSUB_CXX_API void ResetFileDialogLog() {
  std::lock_guard<std::mutex> guard(LogLock());
  Log().clear();
}
}  // namespace winsub::user
