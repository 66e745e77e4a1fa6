#include "foundation/paths.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/os_env.h"
#include "services_machine.h"
#include "test_context.h"
#include "test_text.h"
#include "winsub/machine.h"

using namespace services_test;

namespace {

class PathsTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ResetEnvironmentCaches();
    SetWindowsVersion(6, 1);
    system_ = SystemDirectory();
    windows_ = WindowsDirectory();
    defaultFolder_ = system_.substr(0, 3) + u"_kolt";
  }
  void TearDown() override {
    ClosePrinters();
    ResetEnvironmentCaches();
    MachineTest::TearDown();
  }

 public:
  std::u16string system_;
  std::u16string windows_;
  std::u16string defaultFolder_;
};

struct PathCase {
  const char* name;
  std::function<std::u16string(PathsTest&)> run;
  std::function<std::u16string(PathsTest&)> expected;
};

std::u16string DataFolderOf(HANDLE printer) {
  auto test = MakeTestContext(printer);
  WCHAR buffer[MAX_PATH] = {};
  DWORD length = GetDataFolder(buffer, MAX_PATH, test->get());
  EXPECT_EQ(length, std::u16string(buffer).size());
  return buffer;
}

std::u16string RebuiltName(HANDLE printer, const WCHAR* name, DWORD capacity) {
  WCHAR buffer[MAX_PATH] = {};
  std::u16string(name).copy(buffer, MAX_PATH - 1);
  RebuildConnectionName(printer, buffer, capacity);
  return buffer;
}
}  // namespace

TEST_F(PathsTest, CaseTable) {
  const PathCase cases[] = {
      {"local queue without registry value: folder in the system drive's root",
       [](PathsTest&) { return DataFolderOf(AddLocalPrinter(u"Local", u"KOLT Driver")); },
       [](PathsTest& t) { return t.defaultFolder_; }},
      {"registry value names the data folder",
       [](PathsTest&) {
         SetHklmString(u"SOFTWARE\\MELVO\\KoltDrv", u"_KOLTDirectory", u"D:\\Shared");
         return DataFolderOf(AddLocalPrinter(u"Local", u"KOLT Driver"));
       },
       [](PathsTest&) { return std::u16string(u"D:\\Shared"); }},
      {"registry value longer than the buffer falls back to the default",
       [](PathsTest&) {
         SetHklmString(u"SOFTWARE\\MELVO\\KoltDrv", u"_KOLTDirectory", u"C:\\" + std::u16string(300, u'x'));
         return DataFolderOf(AddLocalPrinter(u"Local", u"KOLT Driver"));
       },
       [](PathsTest& t) { return t.defaultFolder_; }},
      {"connection with %SYSTEMROOT%\\Temp that exists",
       [](PathsTest& t) {
         MakeDirectory(t.windows_ + u"\\Temp");
         HANDLE printer = AddConnection(u"\\\\srv\\share", u"\\\\srv", u"KOLT Driver");
         SetPrinterString(printer, u"_KOLTDirectoryClient", u"%SystemRoot%\\Temp");
         return DataFolderOf(printer);
       },
       [](PathsTest& t) { return t.windows_ + u"\\Temp\\_kolt"; }},
      {"connection with %SYSTEMROOT%\\Temp that does not exist",
       [](PathsTest&) {
         HANDLE printer = AddConnection(u"\\\\srv\\share", u"\\\\srv", u"KOLT Driver");
         SetPrinterString(printer, u"_KOLTDirectoryClient", u"%SYSTEMROOT%\\NoSuchTemp");
         return DataFolderOf(printer);
       },
       [](PathsTest& t) { return t.defaultFolder_; }},
      {"connection with %USERPROFILE% gives the per-user data directory; the rest is dropped",
       [](PathsTest&) {
         HANDLE printer = AddConnection(u"\\\\srv\\share", u"\\\\srv", u"KOLT Driver");
         SetPrinterString(printer, u"_KOLTDirectoryClient", u"%USERPROFILE%\\ignored");
         return DataFolderOf(printer);
       },
       [](PathsTest&) {
         WCHAR profile[MAX_PATH] = {};
         EXPECT_EQ(GetUserProfileDir(profile, MAX_PATH, nullptr, 1), 1);
         return std::u16string(profile) + u"\\_kolt";
       }},
      {"connection with %USERPROFILE% and no user profile falls back without going round",
       [](PathsTest&) {
         SetUserEnvAvailable(false);
         HANDLE printer = AddConnection(u"\\\\srv\\share", u"\\\\srv", u"KOLT Driver");
         SetPrinterString(printer, u"_KOLTDirectoryClient", u"%USERPROFILE%");
         return DataFolderOf(printer);
       },
       [](PathsTest& t) { return t.defaultFolder_; }},
      {"connection name rebuilt from DsSpooler values",
       [](PathsTest&) {
         HANDLE printer = AddConnection(u"\\\\srv\\share", u"\\\\srv", u"KOLT Driver");
         SetDsSpooler(u"\\\\srv\\share", u"shortServerName", u"srv");
         SetDsSpooler(u"\\\\srv\\share", u"printerName", u"Printer A");
         return RebuiltName(printer, u"\\\\srv\\share", 261);
       },
       [](PathsTest&) { return std::u16string(u"\\\\srv\\Printer A"); }},
      {"connection name left alone when a DsSpooler value is missing",
       [](PathsTest&) {
         HANDLE printer = AddConnection(u"\\\\srv\\share", u"\\\\srv", u"KOLT Driver");
         SetDsSpooler(u"\\\\srv\\share", u"shortServerName", u"srv");
         return RebuiltName(printer, u"\\\\srv\\share", 261);
       },
       [](PathsTest&) { return std::u16string(u"\\\\srv\\share"); }},
      {"connection name rebuilt when it fits the capacity with its terminator",
       [](PathsTest&) {
         HANDLE printer = AddConnection(u"\\\\srv\\share", u"\\\\srv", u"KOLT Driver");
         SetDsSpooler(u"\\\\srv\\share", u"shortServerName", u"srv");
         SetDsSpooler(u"\\\\srv\\share", u"printerName", u"Printer A");
         return RebuiltName(printer, u"\\\\srv\\share", 16);  // 15 characters and the terminator
       },
       [](PathsTest&) { return std::u16string(u"\\\\srv\\Printer A"); }},
      {"connection name left alone when the result needs more than the capacity",
       [](PathsTest&) {
         HANDLE printer = AddConnection(u"\\\\srv\\share", u"\\\\srv", u"KOLT Driver");
         SetDsSpooler(u"\\\\srv\\share", u"shortServerName", u"srv");
         SetDsSpooler(u"\\\\srv\\share", u"printerName", u"Printer A");
         return RebuiltName(printer, u"\\\\srv\\share", 15);
       },
       [](PathsTest&) { return std::u16string(u"\\\\srv\\share"); }},
      {"client-side-rendering queue gets the server's printer name",
       [](PathsTest&) {
         HANDLE printer = AddConnection(u"\\\\CSR|srv\\xyz", u"\\\\srv", u"KOLT Driver");
         SetDsSpooler(u"\\\\CSR|srv\\xyz", u"printerName", u"P1");
         WCHAR buffer[MAX_PATH];
         return std::u16string(CsrPrinterNameEx(printer, buffer, MAX_PATH, nullptr));
       },
       [](PathsTest&) { return std::u16string(u"\\\\srv\\P1"); }},
      {"client-side-rendering name without a backslash after the server keeps the queue name",
       [](PathsTest&) {
         HANDLE printer = AddConnection(u"\\\\CSR|srv", u"\\\\srv", u"KOLT Driver");
         SetDsSpooler(u"\\\\CSR|srv", u"printerName", u"P1");
         auto test = MakeTestContext(printer);
         return std::u16string(CsrPrinterName(test->get()));
       },
       [](PathsTest&) { return std::u16string(u"\\\\CSR|srv"); }},
      {"local queue's client-side-rendering name is its plain name",
       [](PathsTest&) {
         auto test = MakeTestContext(AddLocalPrinter(u"Local", u"KOLT Driver"));
         return std::u16string(CsrPrinterName(test->get()));
       },
       [](PathsTest&) { return std::u16string(u"Local"); }},
      {"two levels up from the system directory",
       [](PathsTest&) {
         WCHAR buffer[MAX_PATH];
         return std::u16string(PathRelativeToSystemDir(buffer, MAX_PATH, u"..\\..\\a"));
       },
       [](PathsTest& t) { return t.system_.substr(0, 3) + u"a"; }},
      {"one level up from the system directory",
       [](PathsTest&) {
         WCHAR buffer[MAX_PATH];
         return std::u16string(PathRelativeToSystemDir(buffer, MAX_PATH, u"..\\KOLT.ini"));
       },
       [](PathsTest& t) { return t.windows_ + u"\\KOLT.ini"; }},
      {"relative path without ..\\ gives an empty buffer",
       [](PathsTest&) {
         WCHAR buffer[MAX_PATH];
         return std::u16string(PathRelativeToSystemDir(buffer, MAX_PATH, u"a"));
       },
       [](PathsTest&) { return std::u16string(); }},
      {"more levels than the system directory has gives an empty buffer",
       [](PathsTest&) {
         WCHAR buffer[MAX_PATH];
         return std::u16string(PathRelativeToSystemDir(buffer, MAX_PATH, u"..\\..\\..\\..\\a"));
       },
       [](PathsTest&) { return std::u16string(); }},
      {"per-user INI with an absolute model entry",
       [](PathsTest&) {
         auto test = MakeTestContext(AddLocalPrinter(u"Local", u"KOLT Driver"));
         test->SetModelText(kModelSlotUserIniName, "E:\\conf\\user.ini");
         return std::u16string(UserIniPath(test->get()));
       },
       [](PathsTest&) { return std::u16string(u"E:\\conf\\user.ini"); }},
      {"per-user INI in the data folder without terminal services",
       [](PathsTest&) {
         auto test = MakeTestContext(AddLocalPrinter(u"Local", u"KOLT Driver"));
         return std::u16string(UserIniPath(test->get()));
       },
       [](PathsTest& t) { return t.defaultFolder_ + u"\\QV48L856.ini"; }},
      {"per-user INI in the per-user directory with terminal services",
       [](PathsTest&) {
         InstallTerminalServicesHelper(kDriverDir);
         winsub::machine::SetSetting("fake.tse.answer", "1");
         auto test = MakeTestContext(AddLocalPrinter(u"Local", u"KOLT Driver"));
         return std::u16string(UserIniPath(test->get()));
       },
       [](PathsTest&) {
         WCHAR profile[MAX_PATH] = {};
         EXPECT_EQ(GetUserProfileDir(profile, MAX_PATH, nullptr, 1), 1);
         return std::u16string(profile) + u"\\_kolt\\QV48L856.ini";
       }},
      {"per-user INI in the data folder with terminal services and mode 0x40000",
       [](PathsTest&) {
         InstallTerminalServicesHelper(kDriverDir);
         winsub::machine::SetSetting("fake.tse.answer", "1");
         auto test = MakeTestContext(AddLocalPrinter(u"Local", u"KOLT Driver"));
         test->area.modeWord = kModeUserPathsInDataFolder;
         return std::u16string(UserIniPath(test->get()));
       },
       [](PathsTest& t) { return t.defaultFolder_ + u"\\QV48L856.ini"; }},
      {"resource DLL path carries the language code",
       [](PathsTest&) {
         auto test = MakeTestContext(AddLocalPrinter(u"Local", u"KOLT Driver"));
         return std::u16string(ResourceDllPathFor(test->get(), u"QV48Lus.DLL", "gm"));
       },
       [](PathsTest&) { return kDriverDir + u"QV48Lgm.DLL"; }},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    std::u16string got = c.run(*this);
    std::u16string want = c.expected(*this);
    EXPECT_EQ(Narrow(got.c_str()), Narrow(want.c_str()));
  }
}

TEST_F(PathsTest, BuildersNeverWritePastTheirBuffer) {
  std::u16string name = u"KOLT.ini";
  DWORD exact = static_cast<DWORD>(system_.size() + name.size() + 2);
  WCHAR buffer[MAX_PATH];
  EXPECT_EQ(Narrow(PathInSystemDir(buffer, exact, name.c_str())), Narrow((system_ + u"\\KOLT.ini").c_str()));
  EXPECT_EQ(Narrow(PathInSystemDir(buffer, exact - 1, name.c_str())), "");

  auto test = MakeTestContext(AddLocalPrinter(u"Local", u"KOLT Driver"));
  DWORD folder = static_cast<DWORD>(defaultFolder_.size() + name.size() + 2);
  EXPECT_EQ(Narrow(PathInDataFolder(buffer, folder, name.c_str(), test->get())),
            Narrow((defaultFolder_ + u"\\KOLT.ini").c_str()));
  EXPECT_EQ(Narrow(PathInDataFolder(buffer, folder - 1, name.c_str(), test->get())), "");

  // A driver path too long for the caller's buffer gives an empty path, never a cut one.
  WCHAR small[16];
  for (WCHAR& c : small) c = u'?';
  PathInDriverDirByHandle(small, 16, u"QV48L855.ini", test->context.printerHandle);
  EXPECT_EQ(small[0], 0);

  // The user-data directory that does not fit is a failure.
  EXPECT_EQ(GetUserDataDirByHandle(small, 4, test->context.printerHandle), 0u);
  EXPECT_EQ(small[0], 0);
}

TEST_F(PathsTest, ProfileFallbackWithNoFolderIsAFailure) {
  SetUserEnvAvailable(false);
  HANDLE printer = AddLocalPrinter(u"Local", u"KOLT Driver");
  WCHAR buffer[MAX_PATH];
  EXPECT_EQ(GetUserProfileDir(buffer, MAX_PATH, printer, 1), 0);
  EXPECT_EQ(GetUserProfileDir(buffer, MAX_PATH, printer, 0), 1);  // falls back to the data folder
  EXPECT_EQ(Narrow(buffer), Narrow(defaultFolder_.c_str()));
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
      {u"relative\\a.ini", 0, [](PathsTest&) { return std::u16string(u"relative\\a.ini"); }},
  };
  for (const Case& c : cases) {
    WCHAR buffer[MAX_PATH] = {};
    c.path.copy(buffer, MAX_PATH - 1);
    EXPECT_EQ(ExpandSystemPrefix(buffer, MAX_PATH, nullptr), c.answer) << Narrow(c.path.c_str());
    EXPECT_EQ(Narrow(buffer), Narrow(c.expected(*this).c_str()));
  }
}

TEST_F(PathsTest, DriverDirectoryAndNames) {
  HANDLE printer = AddLocalPrinter(u"Local", u"KOLT Driver");
  auto test = MakeTestContext(printer);
  EXPECT_EQ(Narrow(DriverDirectory(test->get())), Narrow(kDriverDir.c_str()));
  EXPECT_EQ(Narrow(DriverIniPath(test->get())), Narrow((kDriverDir + u"QV48L855.ini").c_str()));
  EXPECT_EQ(Narrow(DriverName(test->get())), "KOLT Driver");
  EXPECT_EQ(Narrow(PrinterNameWithServer(test->get())), "Local");
  EXPECT_EQ(Narrow(PlainPrinterName(test->get())), "Local");
  EXPECT_EQ(Narrow(ResourceDllPathFor(test->get(), u"QV48Lus.DLL", "jp")),
            Narrow((kDriverDir + u"QV48Ljp.DLL").c_str()));

  // Without a printer, the spooler's default driver path and the model's driver name.
  auto none = MakeTestContext(nullptr);
  EXPECT_EQ(Narrow(DriverDirectory(none->get())),
            Narrow((system_ + u"\\spool\\drivers\\w32x86\\2\\").c_str()));
  EXPECT_EQ(Narrow(DriverName(none->get())), "JP");
  EXPECT_EQ(Narrow(PrinterNameWithServer(none->get())), "");
}
