/*
 * Checks how the library builds folders, file paths and printer names from the printer, registry,
 * user profile and system directories of a simulated machine. Most cases are rows of tables: a
 * row's first function sets up the machine and makes the call, its second gives the expected text,
 * and Check compares the two. The remaining tests cover exact buffer sizes, fallbacks and the
 * agreement between variants of the same function. Expected paths are built from the directories
 * read in SetUp, so they follow the machine's own layout.
 */
#include "foundation/paths.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/alloc.h"
#include "foundation/os_env.h"
#include "foundation/printer_facts.h"
#include "services_machine.h"
#include "test_context.h"
#include "test_text.h"
#include "winsub/machine.h"

namespace paths_test {

using namespace services_test;

namespace {

class PathsTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    // Cached environment answers are dropped before the version is set and the directories are
    // read, so values from an earlier test cannot leak in. TearDown drops them again for the tests
    // that follow.
    ResetEnvironmentCaches();
    SetWindowsVersion(6, 1);
    system_ = SystemDirectory();
    windows_ = WindowsDirectory();
    // The first three characters are the drive's root, so a system directory on C: gives C:\_kolt.
    defaultFolder_ = system_.substr(0, 3) + u"_kolt";
  }
  void TearDown() override {
    // Handles are closed while the simulated machine still exists, hence before the base TearDown.
    ClosePrinters();
    ResetEnvironmentCaches();
    MachineTest::TearDown();
  }

 public:
  // These are public because the row functions are not members of the fixture and read them
  // through a PathsTest reference.
  std::u16string system_;
  std::u16string windows_;
  std::u16string defaultFolder_;
};

// One row of a path table: what the machine and the call are, and the path it must give.
// The name is the row's gtest name.
struct PathRow {
  const char* name;
  std::function<std::u16string(PathsTest&)> run;
  std::function<std::u16string(PathsTest&)> expected;
};

// gtest makes this part of the test's name, so row names must be unique within their table and
// contain no spaces or punctuation.
std::string RowName(const testing::TestParamInfo<PathRow>& info) { return info.param.name; }
// gtest finds this overload by the row's namespace. Without it, a parameter would be printed as
// raw bytes.
void PrintTo(const PathRow& row, std::ostream* out) { *out << row.name; }

// Each row runs in a fresh machine of its own.
class PathTable : public PathsTest, public testing::WithParamInterface<PathRow> {
 protected:
  // Both calls are arguments of one comparison and C++ does not fix which runs first, so a row's
  // expected function must not rely on anything its run function sets up.
  void Check() { EXPECT_EQ(GetParam().run(*this), GetParam().expected(*this)); }
};

std::u16string DataFolderOf(HANDLE printer) {
  auto test = MakeTestContext(printer);
  WCHAR buffer[MAX_PATH] = {};
  DWORD length = GetDataFolder(buffer, MAX_PATH, test->get());
  // The returned length leaves out the terminator, and this holds for each row that goes through
  // here.
  EXPECT_EQ(length, std::u16string(buffer).size());
  return buffer;
}

// The capacity is passed on separately from the real size of the buffer, so a row can claim too
// little room and see the name left alone.
std::u16string RebuiltName(HANDLE printer, const WCHAR* name, DWORD capacity) {
  WCHAR buffer[MAX_PATH] = {};
  // copy() adds no terminator. The zeroed buffer supplies it, which is why at most MAX_PATH - 1
  // characters are copied.
  std::u16string(name).copy(buffer, MAX_PATH - 1);
  RebuildConnectionName(printer, buffer, capacity);
  return buffer;
}

// The text is read through the returned pointer, and the buffer starts uninitialised, so a refused
// path must still give a terminated empty string.
std::u16string RelativeToSystemDir(const WCHAR* path) {
  WCHAR buffer[MAX_PATH];
  return std::u16string(PathRelativeToSystemDir(buffer, MAX_PATH, path));
}

std::u16string ProfileDataDirectory() {
  WCHAR profile[MAX_PATH] = {};
  // With a last argument of 1, a missing profile is a failure instead of a fallback to the data
  // folder, so the expected path cannot quietly become a different folder.
  EXPECT_EQ(GetUserProfileDir(profile, MAX_PATH, nullptr, 1), 1);
  return std::u16string(profile) + u"\\_kolt";
}

HANDLE ConnectionWithClientFolder(const std::u16string& folder) {
  HANDLE printer = AddConnection(u"\\\\srv\\share", u"\\\\srv", u"KOLT Driver");
  SetPrinterString(printer, u"_KOLTDirectoryClient", folder);
  return printer;
}

// A null argument leaves that value unset, which lets a row test a queue with only part of the
// spooler data.
HANDLE ConnectionWithDsSpooler(const WCHAR* shortServerName, const WCHAR* printerName) {
  HANDLE printer = AddConnection(u"\\\\srv\\share", u"\\\\srv", u"KOLT Driver");
  if (shortServerName) SetDsSpooler(u"\\\\srv\\share", u"shortServerName", shortServerName);
  if (printerName) SetDsSpooler(u"\\\\srv\\share", u"printerName", printerName);
  return printer;
}

// Local queues take the folder from the machine-wide registry value, connections from the
// printer's own _KOLTDirectoryClient value. The registry value is used as it stands, while a
// folder found through a connection's prefix gets _kolt appended. What cannot be used ends at the
// default folder.
const PathRow kDataFolderRows[] = {
    // A local queue without the registry value: the folder in the system drive's root.
    {"LocalQueueDefault", [](PathsTest&) { return DataFolderOf(AddLocalPrinter(u"Local", u"KOLT Driver")); },
     [](PathsTest& t) { return t.defaultFolder_; }},
    {"RegistryValueNamesIt",
     [](PathsTest&) {
       SetHklmString(u"SOFTWARE\\MELVO\\KoltDrv", u"_KOLTDirectory", u"D:\\Shared");
       return DataFolderOf(AddLocalPrinter(u"Local", u"KOLT Driver"));
     },
     [](PathsTest&) { return std::u16string(u"D:\\Shared"); }},
    // A registry value longer than the buffer falls back to the default.
    {"RegistryValueTooLong",
     [](PathsTest&) {
       // 3 + 300 characters are more than MAX_PATH, which is 260, so the value cannot fit.
       SetHklmString(u"SOFTWARE\\MELVO\\KoltDrv", u"_KOLTDirectory", u"C:\\" + std::u16string(300, u'x'));
       return DataFolderOf(AddLocalPrinter(u"Local", u"KOLT Driver"));
     },
     [](PathsTest& t) { return t.defaultFolder_; }},
    {"ConnectionSystemRootTempExists",
     [](PathsTest& t) {
       // The folder has to exist for the client value to be accepted; the next row leaves it out
       // and gets the default.
       MakeDirectory(t.windows_ + u"\\Temp");
       return DataFolderOf(ConnectionWithClientFolder(u"%SystemRoot%\\Temp"));
     },
     [](PathsTest& t) { return t.windows_ + u"\\Temp\\_kolt"; }},
    {"ConnectionSystemRootTempMissing",
     [](PathsTest&) { return DataFolderOf(ConnectionWithClientFolder(u"%SYSTEMROOT%\\NoSuchTemp")); },
     [](PathsTest& t) { return t.defaultFolder_; }},
    // %USERPROFILE% gives the per-user data directory; the rest of the value is dropped.
    {"ConnectionUserProfile",
     [](PathsTest&) { return DataFolderOf(ConnectionWithClientFolder(u"%USERPROFILE%\\ignored")); },
     [](PathsTest&) { return ProfileDataDirectory(); }},
    // Without a user profile it falls back to the default without going round.
    {"ConnectionUserProfileUnavailable",
     [](PathsTest&) {
       SetUserEnvAvailable(false);
       return DataFolderOf(ConnectionWithClientFolder(u"%USERPROFILE%"));
     },
     [](PathsTest& t) { return t.defaultFolder_; }},
};

// The share name in the connection is replaced by the printerName value, so \\srv\share becomes
// \\srv\Printer A. If that value is missing or the result does not fit, the buffer keeps the old
// name whole.
const PathRow kRebuildConnectionNameRows[] = {
    {"FromDsSpoolerValues",
     [](PathsTest&) {
       return RebuiltName(ConnectionWithDsSpooler(u"srv", u"Printer A"), u"\\\\srv\\share", 261);
     },
     [](PathsTest&) { return std::u16string(u"\\\\srv\\Printer A"); }},
    {"LeftAloneWithoutPrinterName",
     [](PathsTest&) { return RebuiltName(ConnectionWithDsSpooler(u"srv", nullptr), u"\\\\srv\\share", 261); },
     [](PathsTest&) { return std::u16string(u"\\\\srv\\share"); }},
    // 15 characters and the terminator fit a capacity of 16.
    {"FitsTheCapacityExactly",
     [](PathsTest&) {
       return RebuiltName(ConnectionWithDsSpooler(u"srv", u"Printer A"), u"\\\\srv\\share", 16);
     },
     [](PathsTest&) { return std::u16string(u"\\\\srv\\Printer A"); }},
    {"LeftAloneWhenTooLong",
     [](PathsTest&) {
       // The new name needs 2 + 3 + 1 + 9 = 15 characters and a terminator, one more than this
       // capacity.
       return RebuiltName(ConnectionWithDsSpooler(u"srv", u"Printer A"), u"\\\\srv\\share", 15);
     },
     [](PathsTest&) { return std::u16string(u"\\\\srv\\share"); }},
};

// For a queue named \\CSR|srv\xyz the marker up to the bar is dropped and the part after the
// server is replaced by printerName, giving \\srv\P1. The rows use both the form that fills a
// caller's buffer and the one that answers from a context.
const PathRow kCsrPrinterNameRows[] = {
    // A client-side-rendering queue gets the server's printer name.
    {"ServerPrinterName",
     [](PathsTest&) {
       HANDLE printer = AddConnection(u"\\\\CSR|srv\\xyz", u"\\\\srv", u"KOLT Driver");
       SetDsSpooler(u"\\\\CSR|srv\\xyz", u"printerName", u"P1");
       WCHAR buffer[MAX_PATH];
       // The last argument is null, so this form has to work from the printer handle without a
       // context.
       return std::u16string(CsrPrinterNameEx(printer, buffer, MAX_PATH, nullptr));
     },
     [](PathsTest&) { return std::u16string(u"\\\\srv\\P1"); }},
    // Without a backslash after the server the queue name stays.
    {"NoBackslashAfterServer",
     [](PathsTest&) {
       HANDLE printer = AddConnection(u"\\\\CSR|srv", u"\\\\srv", u"KOLT Driver");
       SetDsSpooler(u"\\\\CSR|srv", u"printerName", u"P1");
       auto test = MakeTestContext(printer);
       return std::u16string(CsrPrinterName(test->get()));
     },
     [](PathsTest&) { return std::u16string(u"\\\\CSR|srv"); }},
    {"LocalQueuePlainName",
     [](PathsTest&) {
       auto test = MakeTestContext(AddLocalPrinter(u"Local", u"KOLT Driver"));
       return std::u16string(CsrPrinterName(test->get()));
     },
     [](PathsTest&) { return std::u16string(u"Local"); }},
};

const PathRow kPathRelativeToSystemDirRows[] = {
    {"TwoLevelsUp", [](PathsTest&) { return RelativeToSystemDir(u"..\\..\\a"); },
     [](PathsTest& t) { return t.system_.substr(0, 3) + u"a"; }},
    {"OneLevelUp", [](PathsTest&) { return RelativeToSystemDir(u"..\\KOLT.ini"); },
     [](PathsTest& t) { return t.windows_ + u"\\KOLT.ini"; }},
    // A relative path without ..\ gives an empty buffer.
    {"NoLevelUp", [](PathsTest&) { return RelativeToSystemDir(u"a"); },
     [](PathsTest&) { return std::u16string(); }},
    // More levels than the system directory has give an empty buffer.
    {"AboveTheRoot", [](PathsTest&) { return RelativeToSystemDir(u"..\\..\\..\\..\\a"); },
     [](PathsTest&) { return std::u16string(); }},
};

// An absolute path in the model entry is used unchanged. Otherwise the default file name is placed
// in the data folder, or in the profile's _kolt folder when the terminal services helper answers
// 1, unless the context's mode word keeps it in the data folder.
const PathRow kUserIniPathRows[] = {
    {"AbsoluteModelEntry",
     [](PathsTest&) {
       auto test = MakeTestContext(AddLocalPrinter(u"Local", u"KOLT Driver"));
       test->SetModelText(kModelSlotUserIniName, "E:\\conf\\user.ini");
       return std::u16string(UserIniPath(test->get()));
     },
     [](PathsTest&) { return std::u16string(u"E:\\conf\\user.ini"); }},
    {"DataFolderWithoutTerminalServices",
     [](PathsTest&) {
       auto test = MakeTestContext(AddLocalPrinter(u"Local", u"KOLT Driver"));
       return std::u16string(UserIniPath(test->get()));
     },
     [](PathsTest& t) { return t.defaultFolder_ + u"\\QV48L856.ini"; }},
    {"UserDirectoryWithTerminalServices",
     [](PathsTest&) {
       InstallTerminalServicesHelper(kDriverDir);
       // The helper is installed and its answer set before the context is made and the path asked
       // for.
       winsub::machine::SetSetting("fake.tse.answer", "1");
       auto test = MakeTestContext(AddLocalPrinter(u"Local", u"KOLT Driver"));
       return std::u16string(UserIniPath(test->get()));
     },
     [](PathsTest&) { return ProfileDataDirectory() + u"\\QV48L856.ini"; }},
    // Mode 0x40000 keeps per-user paths in the data folder under terminal services too.
    {"DataFolderWithTerminalServicesAndDataFolderMode",
     [](PathsTest&) {
       InstallTerminalServicesHelper(kDriverDir);
       winsub::machine::SetSetting("fake.tse.answer", "1");
       auto test = MakeTestContext(AddLocalPrinter(u"Local", u"KOLT Driver"));
       // The mode is set after the context is built, so UserIniPath has to take it into account at
       // the time of the call.
       test->area.modeWord = kModeUserPathsInDataFolder;
       return std::u16string(UserIniPath(test->get()));
     },
     [](PathsTest& t) { return t.defaultFolder_ + u"\\QV48L856.ini"; }},
};

// gtest binds rows to a fixture class by name, so each table has a class of its own. With one
// shared class, the rows of one function would also run against the others' instantiations. A full
// test name reads Paths/GetDataFolderTable.Gives/LocalQueueDefault.
class GetDataFolderTable : public PathTable {};
TEST_P(GetDataFolderTable, Gives) { Check(); }
INSTANTIATE_TEST_SUITE_P(Paths, GetDataFolderTable, testing::ValuesIn(kDataFolderRows), RowName);

class RebuildConnectionNameTable : public PathTable {};
TEST_P(RebuildConnectionNameTable, Gives) { Check(); }
INSTANTIATE_TEST_SUITE_P(Paths, RebuildConnectionNameTable, testing::ValuesIn(kRebuildConnectionNameRows),
                         RowName);

class CsrPrinterNameTable : public PathTable {};
TEST_P(CsrPrinterNameTable, Gives) { Check(); }
INSTANTIATE_TEST_SUITE_P(Paths, CsrPrinterNameTable, testing::ValuesIn(kCsrPrinterNameRows), RowName);

class PathRelativeToSystemDirTable : public PathTable {};
TEST_P(PathRelativeToSystemDirTable, Gives) { Check(); }
INSTANTIATE_TEST_SUITE_P(Paths, PathRelativeToSystemDirTable, testing::ValuesIn(kPathRelativeToSystemDirRows),
                         RowName);

class UserIniPathTable : public PathTable {};
TEST_P(UserIniPathTable, Gives) { Check(); }
INSTANTIATE_TEST_SUITE_P(Paths, UserIniPathTable, testing::ValuesIn(kUserIniPathRows), RowName);
}  // namespace

// The two letters before the extension are replaced, so QV48Lus.DLL with "gm" becomes QV48Lgm.DLL,
// and the driver directory is put in front. That directory already ends in a backslash.
TEST_F(PathsTest, ResourceDllPathCarriesTheLanguageCode) {
  auto test = MakeTestContext(AddLocalPrinter(u"Local", u"KOLT Driver"));
  EXPECT_EQ(Wide(ResourceDllPathFor(test->get(), u"QV48Lus.DLL", "gm")), kDriverDir + u"QV48Lgm.DLL");
}

TEST_F(PathsTest, BuildersNeverWritePastTheirBuffer) {
  std::u16string name = u"KOLT.ini";
  // The extra 2 are the joining backslash and the terminator. A system directory of 19 characters
  // would need 19 + 8 + 2 = 29.
  DWORD exact = static_cast<DWORD>(system_.size() + name.size() + 2);
  WCHAR buffer[MAX_PATH];
  EXPECT_EQ(Wide(PathInSystemDir(buffer, exact, name.c_str())), Wide((system_ + u"\\KOLT.ini").c_str()));
  // One character short gives an empty string, so a caller can detect the failure by looking at
  // the first character.
  EXPECT_EQ(Wide(PathInSystemDir(buffer, exact - 1, name.c_str())), u"");

  auto test = MakeTestContext(AddLocalPrinter(u"Local", u"KOLT Driver"));
  // The default folder is 8 characters long (root 3, _kolt 5), so the exact size is 8 + 8 + 2 =
  // 18.
  DWORD folder = static_cast<DWORD>(defaultFolder_.size() + name.size() + 2);
  EXPECT_EQ(Wide(PathInDataFolder(buffer, folder, name.c_str(), test->get())),
            Wide((defaultFolder_ + u"\\KOLT.ini").c_str()));
  EXPECT_EQ(Wide(PathInDataFolder(buffer, folder - 1, name.c_str(), test->get())), u"");

  // A driver path too long for the caller's buffer gives an empty path, never a cut one.
  WCHAR small[16];
  // The filler makes sure that the empty result below was written by the call and was not there
  // beforehand.
  for (WCHAR& c : small) c = u'?';
  PathInDriverDirByHandle(small, 16, u"QV48L855.ini", test->context.printerHandle);
  EXPECT_EQ(small[0], 0);

  // The user-data directory that does not fit is a failure.
  EXPECT_EQ(GetUserDataDirByHandle(small, 4, test->context.printerHandle), 0u);
  EXPECT_EQ(small[0], 0);
}

// With no profile available, the last argument decides the outcome: 1 reports failure, 0 permits
// the data folder instead. The fallback can fail as well, when the buffer is too small for that
// folder.
TEST_F(PathsTest, ProfileFallbackWithNoFolderIsAFailure) {
  SetUserEnvAvailable(false);
  HANDLE printer = AddLocalPrinter(u"Local", u"KOLT Driver");
  WCHAR buffer[MAX_PATH];
  EXPECT_EQ(GetUserProfileDir(buffer, MAX_PATH, printer, 1), 0);
  EXPECT_EQ(GetUserProfileDir(buffer, MAX_PATH, printer, 0), 1);  // falls back to the data folder
  EXPECT_EQ(Wide(buffer), Wide(defaultFolder_.c_str()));
  // The default folder needs nine characters with its terminator, so four cannot hold it.
  WCHAR tiny[4];
  EXPECT_EQ(GetUserProfileDir(tiny, 4, printer, 0), 0);  // the data folder does not fit either
}

TEST_F(PathsTest, SystemPrefixes) {
  struct Case {
    std::u16string path;
    int answer;
    std::function<std::u16string(PathsTest&)> expected;
  } cases[] = {
      {u"D:\\x\\y.ini", 1, [](PathsTest&) { return std::u16string(u"D:\\x\\y.ini"); }},
      {u"%systemdrive%\\KOLT\\a.ini", 1,
       [](PathsTest& t) { return t.system_.substr(0, 3) + u"KOLT\\a.ini"; }},
      {u"%SYSTEMROOT%\\Temp\\a.ini", 1, [](PathsTest& t) { return t.windows_ + u"\\Temp\\a.ini"; }},
      {u"%SystemRoot%\\a.ini", 1, [](PathsTest& t) { return t.windows_ + u"\\a.ini"; }},  // mixed case
      {u"relative\\a.ini", 0, [](PathsTest&) { return std::u16string(u"relative\\a.ini"); }},
  };
  for (const Case& c : cases) {
    WCHAR buffer[MAX_PATH] = {};
    // The copied text gets its terminator from the zeroed buffer.
    c.path.copy(buffer, MAX_PATH - 1);
    EXPECT_EQ(ExpandSystemPrefix(buffer, MAX_PATH, nullptr), c.answer) << Narrow(c.path.c_str());
    EXPECT_EQ(Wide(buffer), Wide(c.expected(*this).c_str()));
  }
}

TEST_F(PathsTest, DriverDirectoryAndNames) {
  HANDLE printer = AddLocalPrinter(u"Local", u"KOLT Driver");
  auto test = MakeTestContext(printer);
  EXPECT_EQ(Wide(DriverDirectory(test->get())), Wide(kDriverDir.c_str()));
  EXPECT_EQ(Wide(DriverIniPath(test->get())), Wide((kDriverDir + u"QV48L855.ini").c_str()));
  EXPECT_EQ(Wide(DriverName(test->get())), u"KOLT Driver");
  // A local queue has no server part, so the name with server, the section name and the plain name
  // are all the same.
  EXPECT_EQ(Wide(PrinterNameWithServer(test->get())), u"Local");
  EXPECT_EQ(Wide(GetPrinterSection(test->get())), u"Local");
  EXPECT_EQ(Wide(PlainPrinterName(test->get())), u"Local");
  EXPECT_EQ(Wide(ResourceDllPathFor(test->get(), u"QV48Lus.DLL", "jp")),
            Wide((kDriverDir + u"QV48Ljp.DLL").c_str()));

  // Without a printer, the spooler's default driver path and the model's driver name.
  auto none = MakeTestContext(nullptr);
  // The fallback directory ends in a backslash like a real driver directory, so file names can be
  // appended directly.
  EXPECT_EQ(Wide(DriverDirectory(none->get())), Wide((system_ + u"\\spool\\drivers\\w32x86\\2\\").c_str()));
  EXPECT_EQ(Wide(DriverName(none->get())), u"JP");
  EXPECT_EQ(Wide(PrinterNameWithServer(none->get())), u"");
}

// The variants over a bare handle or the caller's information blocks answer as the plain
// forms do for the same printer.
TEST_F(PathsTest, VariantsAnswerAsThePlainForms) {
  HANDLE printer = AddLocalPrinter(u"Local", u"KOLT Driver");
  auto test = MakeTestContext(printer);
  // The level passed must match the structure it is cast to: 2 for PRINTER_INFO_2W here, 3 for
  // DRIVER_INFO_3W on the next line. The test owns both blocks and frees them at the end.
  auto* info = static_cast<PRINTER_INFO_2W*>(QueryPrinterAlloc(printer, 2));
  auto* driver = static_cast<DRIVER_INFO_3W*>(QueryDriverAlloc(printer, 3));
  ASSERT_TRUE(info && driver);
  WCHAR buffer[MAX_PATH];
  EXPECT_EQ(Wide(DriverDirectoryByHandle(printer, buffer, MAX_PATH)), kDriverDir);
  EXPECT_EQ(Wide(DriverDirFile(test->get(), u"KOLTTOOL.DAT")), kDriverDir + u"KOLTTOOL.DAT");
  // The returned length does not count the terminator.
  EXPECT_EQ(GetSystemDir(buffer, MAX_PATH, test->get()), system_.size());
  EXPECT_EQ(Wide(buffer), system_);
  EXPECT_EQ(Wide(PathInDataFolderEx(buffer, MAX_PATH, u"KOLT.ini", test->get(), info)),
            defaultFolder_ + u"\\KOLT.ini");
  EXPECT_EQ(Wide(UserIniPathEx(test->get(), info, driver)), defaultFolder_ + u"\\QV48L856.ini");

  WCHAR plain[MAX_PATH];
  DWORD userData = GetUserDataDirByHandle(plain, MAX_PATH, printer);
  // Without this check, two calls that both failed with 0 would pass as agreeing.
  ASSERT_GT(userData, 0u);
  EXPECT_EQ(GetUserDataDirByHandleEx(buffer, MAX_PATH, printer, info), userData);
  EXPECT_EQ(Wide(buffer), Wide(plain));

  // The plain form is called with 0, which permits the data folder fallback, and the three
  // variants below must give this same folder.
  ASSERT_EQ(GetUserProfileDir(plain, MAX_PATH, printer, 0), 1);
  EXPECT_EQ(GetProfileDirectory(buffer, MAX_PATH, printer), 1);
  EXPECT_EQ(Wide(buffer), Wide(plain));
  EXPECT_EQ(GetProfileDirectoryEx(buffer, MAX_PATH, printer, info), 1);
  EXPECT_EQ(Wide(buffer), Wide(plain));
  EXPECT_EQ(GetProfileDirectoryForPrinter(buffer, MAX_PATH, printer, 0, info), 1);
  EXPECT_EQ(Wide(buffer), Wide(plain));
  // The blocks are released only after the last variant that reads them.
  FreeMem(info);
  FreeMem(driver);
}

// The third argument picks the folder: 0 for the data folder, 1 for the user data directory. The
// file name stays QV48L856.ini in both, and a null buffer gives 0.
TEST_F(PathsTest, ExcIniFileIsTheModelsUserIniInTheDataFolderOrTheUserDirectory) {
  HANDLE printer = AddLocalPrinter(u"Local", u"KOLT Driver");
  WCHAR buffer[MAX_PATH];
  EXPECT_EQ(ExcIniFilePath(buffer, nullptr, 0, printer), 1);
  EXPECT_EQ(Wide(buffer), defaultFolder_ + u"\\QV48L856.ini");
  WCHAR userData[MAX_PATH];
  // The user directory is asked for separately, so the expected path does not depend on the
  // function under test.
  ASSERT_GT(GetUserDataDirByHandle(userData, MAX_PATH, printer), 0u);
  EXPECT_EQ(ExcIniFilePath(buffer, nullptr, 1, printer), 1);
  EXPECT_EQ(Wide(buffer), Wide(userData) + u"\\QV48L856.ini");
  EXPECT_EQ(ExcIniFilePath(nullptr, nullptr, 0, printer), 0);
}

}  // namespace paths_test
