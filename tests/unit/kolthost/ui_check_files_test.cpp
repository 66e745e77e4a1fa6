// kolthost ui check's file-dialog column over a hand-made file dialog: a file of the chosen type
// in the folder shown that the file list leaves out is counted; the same dialog listing it is
// clean, and so are the files of other types and the folders.
#include "through_dlls/ui_check_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "machine_fixture.h"
#include "winsub/commdlg.h"
#include "winsub/files.h"
#include "winsub/host/user_host.h"
#include "winsub/modules.h"
#include "winsub/resource_builder.h"

namespace {
// Builds a small file dialog from a resource module written at run time, fills its lists by
// message, and compares the files that FilesTheListHides reports with those each case expects.
// SetUp puts two .rst files, a .txt file and a folder with an .rst name on disk. Hidden then makes
// the dialog, applies one case's change and asks for the answer while the window still exists. The
// disk stays the same through the cases, so only the state of the controls changes the result.
const WORD kDialogId = 301;

INT_PTR CALLBACK QuietProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

class UiCheckFilesTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    // A stream opened for writing creates no folders and fails silently, so a missing folder has
    // to stop the setup here.
    ASSERT_TRUE(CreateDirectoryW(u"C:\\docs", nullptr));
    ASSERT_TRUE(CreateDirectoryW(u"C:\\docs\\old.rst", nullptr));
    for (const char16_t* name : {u"C:\\docs\\office.rst", u"C:\\docs\\home.rst", u"C:\\docs\\note.txt"})
      std::ofstream(HostPath(name)) << "x";
  }

  // What the column finds on a file dialog showing C:\docs with "Settings files (*.rst)" chosen,
  // once planted ran on it.
  std::vector<std::u16string> Hidden(void (*planted)(HWND)) {
    winsub::user::DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_CAPTION;
    dialog.cx = 240;
    dialog.cy = 140;
    dialog.caption = u"Open";
    struct Item {
      int id;
      const char16_t* className;
      DWORD style;
      int16_t y;
    } const items[] = {{kFileNameEdit, u"EDIT", ES_AUTOHSCROLL, 5},
                       {kFileList, u"LISTBOX", LBS_NOTIFY | LBS_SORT | LBS_HASSTRINGS, 20},
                       {kFileFolderList, u"LISTBOX", LBS_NOTIFY | LBS_HASSTRINGS, 60},
                       {kFileTypeList, u"COMBOBOX", CBS_DROPDOWNLIST, 100}};
    for (const Item& item : items) {
      winsub::user::DialogControl c;
      c.style = WS_CHILD | WS_VISIBLE | item.style;
      c.x = 5;
      c.y = item.y;
      c.cx = 120;
      // A combo box's height in a template takes in its dropped list, hence the taller value.
      c.cy = item.id == kFileTypeList ? 60 : 30;
      c.id = static_cast<DWORD>(item.id);
      c.className = item.className;
      dialog.controls.push_back(c);
    }
    winsub::host::ResourceModuleBuilder builder;
    winsub::host::AddDialog(builder, {kDialogId, u""}, dialog);
    // The temporary stream closes at the end of this statement, so the whole module is on disk
    // before LoadLibraryW opens it.
    std::ofstream(HostPath(u"C:\\Windows\\System32\\FILES.DLL"), std::ios::binary)
        << winsub::host::BuildResourceModule(builder);
    HMODULE module = LoadLibraryW(u"FILES.DLL");
    // ASSERT_NE cannot be used in a function that returns a value, so a failed load is recorded
    // and the run goes on.
    EXPECT_NE(module, nullptr);
    HWND window = CreateDialogParamW(module, MAKEINTRESOURCEW(kDialogId), nullptr, QuietProc, 0);
    EXPECT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    HWND folders = GetDlgItem(window, kFileFolderList);
    for (const char16_t* part : {u"C:\\", u"docs"})
      SendMessageW(folders, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(part));
    // The folder list is unsorted and keeps the order of adding: index 0 is the root, index 1 is
    // docs, which makes C:\docs the folder shown.
    SendMessageW(folders, LB_SETCURSEL, 1, 0);
    HWND types = GetDlgItem(window, kFileTypeList);
    for (const char16_t* type : {u"Settings files (*.rst)", u"All files (*.*)"})
      SendMessageW(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(type));
    SendMessageW(types, CB_SETCURSEL, 0, 0);
    HWND files = GetDlgItem(window, kFileList);
    // The list sorts its entries, so home.rst is index 0 and office.rst index 1; the case that
    // deletes index 1 relies on this.
    for (const char16_t* name : {u"home.rst", u"office.rst"})
      SendMessageW(files, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    if (planted) planted(window);
    std::vector<std::u16string> hidden = FilesTheListHides(window);
    // The window goes before its module, and both go before the next case writes FILES.DLL again.
    DestroyWindow(window);
    FreeLibrary(module);
    return hidden;
  }
};

TEST_F(UiCheckFilesTest, AFileOfTheChosenTypeTheListLeavesOutIsCounted) {
  struct Case {
    const char* name;
    void (*planted)(HWND);
    std::vector<std::u16string> hidden;
  };
  const Case cases[] = {
      {"every file of the type listed", nullptr, {}},
      {"one left out",
       [](HWND w) { SendMessageW(GetDlgItem(w, kFileList), LB_DELETESTRING, 1, 0); },
       {u"office.rst"}},
      {"a list that shows only folders, as the file dialogs once did",
       [](HWND w) { ShowWindow(GetDlgItem(w, kFileList), SW_HIDE); },
       {u"home.rst", u"office.rst"}},
      {"another type chosen: its files count, the folder named like a file does not",
       [](HWND w) { SendMessageW(GetDlgItem(w, kFileTypeList), CB_SETCURSEL, 1, 0); },
       {u"note.txt"}},
      {"a pattern typed as the name filters the files",
       [](HWND w) { SetDlgItemTextW(w, kFileNameEdit, u"*.txt"); },
       {u"note.txt"}},
      {"a type that names no pattern judges nothing",
       [](HWND w) {
         // Both earlier types go, leaving one without a pattern. Falling back to every file would
         // report note.txt, so the empty result rules that out.
         HWND types = GetDlgItem(w, kFileTypeList);
         SendMessageW(types, CB_RESETCONTENT, 0, 0);
         SendMessageW(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Settings files"));
         SendMessageW(types, CB_SETCURSEL, 0, 0);
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::u16string> hidden = Hidden(c.planted);
    // Sorting makes the order of the answer irrelevant, so each expected list must be written in
    // sorted order.
    std::sort(hidden.begin(), hidden.end());
    EXPECT_EQ(hidden, c.hidden);
  }
}
}  // namespace
