// Document events: the answers by code, when the job-credential exchange runs, and which
// driver string DLL a stored help-file name can reach.
#include "ui64/entry/document_event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/paths.h"
#include "ui_fixture.h"
#include "winsub/host.h"
#include "winsub/modules.h"
#include "winsub/resource_builder.h"
#include "winsub/resources.h"

namespace {

// The answers depend on data stored with the printer, in its settings INI and in the driver
// directory. The helpers write to those places, and the tests then call the worker functions with
// the printer handle alone.
class DocumentEventTest : public UiTest {
 protected:
  void SetPrinterText(const char16_t* name, const std::u16string& text) {
    ASSERT_EQ(
        SetPrinterDataW(printer_, const_cast<LPWSTR>(name), REG_SZ,
                        reinterpret_cast<BYTE*>(const_cast<char16_t*>(text.c_str())), (text.size() + 1) * 2),
        ERROR_SUCCESS);
  }
  void SetAuthenticationMode(DWORD mode) {
    ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"AuthenticationMode"), REG_DWORD,
                              reinterpret_cast<BYTE*>(&mode), sizeof mode),
              ERROR_SUCCESS);
  }
  void SetPrintSetting(const char16_t* key, const char16_t* value) {
    WCHAR iniPath[MAX_PATH];
    ASSERT_TRUE(ExcIniFilePath(iniPath, nullptr, 0, printer_));
    std::u16string path = iniPath;
    // The folder is made first, since writing a profile string can create the INI file but not the
    // folder it lies in.
    test_machine::MakeDriveDirectory(path.substr(0, path.rfind(u'\\')));
    // The section is the printer's name, so the setting belongs to this printer alone.
    ASSERT_TRUE(WritePrivateProfileStringW(kUiPrinter, key, value, iniPath));
  }
  // A string DLL whose string 15000 names where it lies.
  static void PutStringDll(const std::u16string& path, const std::u16string& text) {
    winsub::host::ResourceModuleBuilder builder;
    ASSERT_TRUE(winsub::host::AddString(builder, 15000, text));
    ASSERT_TRUE(test_machine::WriteDriveFile(path, winsub::host::BuildResourceModule(builder)));
  }
  // Reports which DLL was found by the text it carries. The text is copied into a local buffer
  // before the module is released, so the returned string does not depend on it.
  std::u16string LoadedText() {
    HMODULE module = nullptr;
    if (!LoadDriverStringDll(printer_, &module)) return u"<none>";
    WCHAR text[64] = {};
    LoadStringW(module, 15000, text, 64);
    FreeLibrary(module);
    return text;
  }
};

TEST_F(DocumentEventTest, AnswersByCode) {
  struct Case {
    INT code;
    INT answer;
  };
  // The low 16 bits of the code decide: 0x10005 answers like 5 and 0x1000D like 13, while 0x10000
  // answers like 0.
  const Case cases[] = {{0, 0}, {1, 1},  {2, 1},  {3, 0},  {4, 0},       {5, 1},       {6, 1},  {7, 0},
                        {8, 0}, {12, 0}, {13, 1}, {14, 0}, {0x10000, 0}, {0x10005, 1}, {-1, 0}, {0x1000D, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(DocumentEventWorker(printer_, nullptr, c.code, 0, nullptr, 0, nullptr), c.answer) << c.code;
}

TEST_F(DocumentEventTest, CredentialExchangeNeedsAuthenticationAndNoMergeOverlayOrApiUse) {
  struct Case {
    const char16_t* printMethod;
    const char16_t* apiUse;
    int authentication;  // -1: no value
    int exchange;
  };
  // The first row meets every condition and the others change one thing each. Method 6 still
  // allows the exchange, so a method being set is not enough to stop it; 5, 7 and 71 do stop it.
  const Case cases[] = {
      {u"", u"0", 1, 1},  {u"5", u"0", 1, 0}, {u"7", u"0", 1, 0}, {u"71", u"0", 1, 0},
      {u"6", u"0", 1, 1}, {u"", u"1", 1, 0},  {u"", u"0", 0, 0},  {u"", u"0", -1, 0},
  };
  for (const Case& c : cases) {
    SetPrintSetting(u"PrnMethod", c.printMethod);
    SetPrintSetting(u"APIUseFlag", c.apiUse);
    // Printer data outlives a round. Without the delete, the last row, meant to have no value,
    // would still find the 0 of the row before. The result is not looked at because the value may
    // not exist yet.
    DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"AuthenticationMode"));
    if (c.authentication >= 0) SetAuthenticationMode(static_cast<DWORD>(c.authentication));
    EXPECT_EQ(ShouldExchangeJobCredentials(printer_), c.exchange)
        << std::string(c.printMethod, c.printMethod + std::char_traits<char16_t>::length(c.printMethod))
        << " " << c.authentication;
  }
}

TEST_F(DocumentEventTest, TheStringDllComesFromTheDriverDirectoryOnly) {
  // The same file name lies in three folders with a different text in each, so the text that comes
  // back tells which copy was loaded.
  PutStringDll(test_machine::kDriverDir + u"evil.dll", u"driver directory");
  PutStringDll(u"C:\\x\\evil.dll", u"elsewhere");
  PutStringDll(u"C:\\Windows\\System32\\spool\\drivers\\evil.dll", u"parent");
  PutStringDll(test_machine::kDriverDir + u"xyz.dll", u"xyz");
  struct Case {
    std::u16string helpFile;
    std::u16string text;
  };
  // Any folder in the stored name is dropped and the extension becomes dll: "C:\x\evil.chm" leads
  // to evil.dll in the driver directory, although C:\x holds an evil.dll as well.
  const Case cases[] = {
      {u"xyz.chm", u"xyz"},
      {u"..\\..\\evil.chm", u"driver directory"},
      {u"C:\\x\\evil.chm", u"driver directory"},
      // A name without an extension is replaced as a whole.
      {u"evil", u"<none>"},
      {u"missing.chm", u"<none>"},
  };
  for (const Case& c : cases) {
    SetPrinterText(u"HelpFileName", c.helpFile);
    EXPECT_EQ(LoadedText(), c.text) << std::string(c.helpFile.begin(), c.helpFile.end());
  }
}

}  // namespace
