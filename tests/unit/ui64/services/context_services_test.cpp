// The names and paths the interface builds by context and by printer handle, and the help
// language a new context takes.
#include "ui64/session/context_services.h"

#include <gtest/gtest.h>

#include <string>

#include "context/printer_context.h"
#include "foundation/context_records.h"
#include "foundation/paths.h"
#include "ui64/printer/job_credentials.h"
#include "ui_context_fixture.h"
#include "winsub/sysinfo.h"

namespace {

// Checks the names and paths built from a printer handle or a context, with attention to what
// happens to the caller's buffer when a result does not fit or cannot be had. Context opens an
// interface context and stores it in the fixture's context_, while SetHelpFile writes the printer
// data from which the help language is taken. A test that wants a language in a new context must
// therefore call SetHelpFile first.
class ContextServicesTest : public UiContextTest {
 protected:
  ContextServicesTest() : UiContextTest(kByTest) {}
  PrinterContext* Context(WORD flags = 0) {
    context_ = InterfaceContext(printer_, flags);
    return context_;
  }
  void SetHelpFile(const std::u16string& name) {
    WCHAR value[] = u"HelpFileName";
    // The size is in bytes and includes the terminator: the 11 characters of "QV48Lfr.chm" make 24
    // bytes.
    ASSERT_EQ(SetPrinterDataW(printer_, value, REG_SZ,
                              reinterpret_cast<LPBYTE>(const_cast<char16_t*>(name.c_str())),
                              static_cast<DWORD>((name.size() + 1) * sizeof(char16_t))),
              ERROR_SUCCESS);
  }
  static bool EndsWith(const std::u16string& text, const std::u16string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
  }
};

TEST_F(ContextServicesTest, ANewContextTakesTheHelpLanguageOfThePrinterData) {
  SetHelpFile(u"QV48Lfr.chm");
  ASSERT_NE(Context(), nullptr);
  EXPECT_EQ(std::u16string(context_->workArea->languageCode), u"fr");
  SetHelpFile(u"QV48Lit.chm");
  EXPECT_EQ(std::u16string(CacheHelpLanguageCode(context_)), u"it");
  // The returned pointer is the work area's own buffer, so the caller must not free it and a later
  // call can change its text.
  EXPECT_EQ(CacheHelpLanguageCode(context_), context_->workArea->languageCode);
  EXPECT_EQ(CacheHelpLanguageCode(nullptr), nullptr);
}

TEST_F(ContextServicesTest, APathInTheUserDataFolderFitsOrIsEmptied) {
  WCHAR folder[MAX_PATH];
  DWORD length = GetUserDataDirByHandle(folder, MAX_PATH, printer_);
  ASSERT_GT(length, 0u);
  WCHAR buffer[MAX_PATH] = u"untouched";
  EXPECT_EQ(std::u16string(PathInUserDataDirByHandle(buffer, MAX_PATH, u"a.ini", printer_)),
            std::u16string(folder) + u"\\a.ini");
  // Folder, backslash, name and terminator must fit.
  WCHAR exact[MAX_PATH];
  // Seven more than the folder's length: one for the backslash, five for "a.ini" and one for the
  // terminator.
  EXPECT_EQ(std::u16string(PathInUserDataDirByHandle(exact, length + 7, u"a.ini", printer_)).size(),
            length + 6);
  // One character short empties the buffer instead of cutting the path. A null name or a size of
  // 0, tried next, leaves the buffer as it was.
  EXPECT_EQ(std::u16string(PathInUserDataDirByHandle(exact, length + 6, u"a.ini", printer_)), u"");
  WCHAR kept[] = u"kept";
  EXPECT_EQ(std::u16string(PathInUserDataDirByHandle(kept, 5, nullptr, printer_)), u"kept");
  EXPECT_EQ(std::u16string(PathInUserDataDirByHandle(kept, 0, u"a.ini", printer_)), u"kept");
}

TEST_F(ContextServicesTest, ThePrinterNameIsCopiedOnlyWhenItFits) {
  WCHAR buffer[MAX_PATH] = u"before";
  EXPECT_EQ(std::u16string(PrinterNameByHandle(printer_, buffer, MAX_PATH)), u"Sample");
  // Holds seven characters but is passed as six, one too few for the name and its terminator; the
  // old text must survive.
  WCHAR small[7] = u"before";
  EXPECT_EQ(std::u16string(PrinterNameByHandle(printer_, small, 6)), u"before");  // "Sample" needs 7
  EXPECT_EQ(std::u16string(PrinterNameByHandle(nullptr, small, 7)), u"before");   // unreadable
  EXPECT_EQ(PrinterNameByHandle(printer_, nullptr, 7), nullptr);
  PRINTER_INFO_2W info{};
  WCHAR name[] = u"Given";
  info.pPrinterName = name;
  // The name in the given info is used, although the handle belongs to a printer named "Sample".
  EXPECT_EQ(std::u16string(PrinterNameFromInfo(printer_, buffer, MAX_PATH, &info)), u"Given");
}

TEST_F(ContextServicesTest, TheDriverDirectoryIsThatOfTheDriverPathElseTheSpoolersDefault) {
  ASSERT_NE(Context(), nullptr);
  DRIVER_INFO_3W info{};
  WCHAR path[] = u"C:\\drivers\\x64\\3\\QV48L816.DLL";
  info.pDriverPath = path;
  EXPECT_EQ(std::u16string(DriverDirectoryEx(context_, &info)), u"C:\\drivers\\x64\\3\\");
  EXPECT_EQ(std::u16string(DriverIniPathEx(context_, &info)), u"C:\\drivers\\x64\\3\\QV48L855.ini");
  // An info without a driver path leads to the spooler's default directory, whereas a null info,
  // tried last, makes the function query the installed driver.
  info.pDriverPath = nullptr;
  WCHAR system[MAX_PATH];
  GetSystemDirectoryW(system, MAX_PATH);
  EXPECT_EQ(std::u16string(DriverDirectoryEx(context_, &info)),
            std::u16string(system) + u"\\spool\\drivers\\w32x86\\2\\");
  // Queried: the installed driver's directory.
  EXPECT_EQ(std::u16string(DriverDirectoryEx(context_, nullptr)), std::u16string(DriverDirectory(context_)));
  EXPECT_TRUE(EndsWith(InstallIniPath(context_), u"\\QVTQPA.INI"));
}

TEST_F(ContextServicesTest, TheSettingsIniOfAKindLivesInItsFolder) {
  WCHAR perUser[MAX_PATH];
  WCHAR shared[MAX_PATH];
  // The third argument picks the folder, 1 for the user's and 0 for the shared one; the file name
  // is the same in both.
  ASSERT_EQ(ExcIniFilePathEx(perUser, 0, 1, printer_, nullptr), 1);
  ASSERT_EQ(ExcIniFilePathEx(shared, 0, 0, printer_, nullptr), 1);
  WCHAR folder[MAX_PATH];
  GetUserDataDirByHandle(folder, MAX_PATH, printer_);
  EXPECT_EQ(std::u16string(perUser), std::u16string(folder) + u"\\QV48L856.ini");
  // Reuses the buffer, so the per-user path has to be compared before this call.
  GetDataFolderByHandle(folder, MAX_PATH, printer_);
  EXPECT_EQ(std::u16string(shared), std::u16string(folder) + u"\\QV48L856.ini");
  EXPECT_EQ(std::u16string(BatchInstallSection()), u"BatchInstallDone");
}

}  // namespace
