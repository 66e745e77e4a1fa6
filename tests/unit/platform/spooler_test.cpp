/*
 * Checks winsub's printer API against one local printer and one network connection, set up afresh
 * for each test. SetUp registers the driver first, then the printer and the connection that refer
 * to it by name, and the tests reach these through handles from OpenPrinterW. They cover buffer
 * sizes, returned structures, access rights, stored data, forms and call counts. What a handle may
 * do depends on the user.admin setting and the access mask, so both are settled before the open.
 */
#include "winsub/spooler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "machine_fixture.h"
#include "winsub/errors.h"
#include "winsub/host.h"
#include "winsub/registry.h"

namespace {
const char16_t kDriverDir[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";

// Gives each test a local printer and a connection that share one driver. A failed assertion in
// SetUp keeps the test body from running, so the tests can rely on both.
class SpoolerTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    winsub::host::DriverSpec driver;
    driver.name = u"KOLT Driver";
    int n = 0;
    // Writes four source files whose content is their own name. The list order decides which is
    // which: driver is file0, data file1, config file2 and help file3.
    for (auto* file : {&driver.driver, &driver.data, &driver.config, &driver.help}) {
      std::string name = "file" + std::to_string(n++);
      std::ofstream(root_ + "/" + name) << name;
      file->hostPath = root_ + "/" + name;
    }
    driver.driver.fileName = u"GR.DLL";
    driver.data.fileName = u"MODEL001.DAT";
    driver.config.fileName = u"UI.DLL";
    driver.help.fileName = u"HELP.CHM";
    driver.dependents = {{driver.data.hostPath, u"EXC.DLL"}, {driver.data.hostPath, u"UIRESUS.DLL"}};
    ASSERT_TRUE(winsub::host::AddDriver(driver));
    winsub::host::PrinterSpec printer;
    printer.name = u"KOLT Printer";
    printer.driver = u"KOLT Driver";
    printer.attributes = PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_ENABLE_BIDI;
    printer.devmode = DevmodeBytes(7);
    ASSERT_TRUE(winsub::host::AddPrinter(printer));
    ASSERT_TRUE(winsub::host::AddConnection(u"srv", u"Printer A", u"KOLT Driver"));
    ASSERT_TRUE(winsub::host::SetDsSpoolerValue(u"\\\\srv\\Printer A", u"shortServerName", u"srv"));
  }

  // A DEVMODE of 220 public bytes and 8 private ones, marked by a byte.
  static std::string DevmodeBytes(char mark) {
    // The length is 220 + 8 = 228, so the mark at index 227 is the last private byte and comes
    // back only if the private part is carried along. Offsets 68 and 70 are dmSize and
    // dmDriverExtra. SetUp marks its copy with 7.
    std::string bytes(228, '\0');
    uint16_t size = 220, extra = 8;
    std::memcpy(&bytes[68], &size, 2);
    std::memcpy(&bytes[70], &extra, 2);
    bytes[227] = mark;
    return bytes;
  }

  // Returns null on failure, with the reason left in GetLastError. The name is copied because
  // OpenPrinterW takes a writable string. The caller closes the handle.
  HANDLE Open(const char16_t* name, ACCESS_MASK access = 0) {
    std::u16string copy(name);
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
    HANDLE printer = nullptr;
    return OpenPrinterW(copy.data(), &printer, &defaults) ? printer : nullptr;
  }
};

// Makes each call with no buffer to learn the size, then with one byte too few, then with exactly
// the size reported. The middle call pins the boundary and must report the same size again.
TEST_F(SpoolerTest, InformationCallsFollowTheTwoPassRule) {
  HANDLE printer = Open(u"kolt printer");
  ASSERT_NE(printer, nullptr);
  struct Case {
    const char* call;
    DWORD level;
  } cases[] = {{"GetPrinterW", 1},
               {"GetPrinterW", 2},
               {"GetPrinterW", 4},
               {"GetPrinterDriverW", 2},
               {"GetPrinterDriverW", 3}};
  auto call = [printer](const Case& c, LPBYTE buffer, DWORD size, LPDWORD needed) {
    return std::strcmp(c.call, "GetPrinterW") == 0
               ? GetPrinterW(printer, c.level, buffer, size, needed)
               : GetPrinterDriverW(printer, nullptr, c.level, buffer, size, needed);
  };
  for (const Case& c : cases) {
    DWORD needed = 0;
    SetLastError(0);
    EXPECT_FALSE(call(c, nullptr, 0, &needed)) << c.call << c.level;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    ASSERT_GT(needed, 0u);
    std::vector<BYTE> block(needed);
    DWORD again = 0;
    EXPECT_FALSE(call(c, block.data(), needed - 1, &again));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(again, needed);
    EXPECT_TRUE(call(c, block.data(), needed, &again)) << c.call << c.level;
  }
  DWORD needed = 0;
  // Level 3 is refused as a level although the buffer is empty too, so the level check wins over
  // the size check.
  EXPECT_FALSE(GetPrinterW(printer, 3, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_LEVEL));
  ClosePrinter(printer);
}

TEST_F(SpoolerTest, PrinterAndDriverFacts) {
  HANDLE printer = Open(u"KOLT PRINTER");
  ASSERT_NE(printer, nullptr);
  // The structures are read in place, so the buffer has to be aligned for their pointers. A later
  // call into it overwrites the earlier result: info must not be used once the driver call has
  // run.
  alignas(8) BYTE block[2048];
  DWORD needed;
  ASSERT_TRUE(GetPrinterW(printer, 2, block, sizeof block, &needed));
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(block);
  EXPECT_EQ(info->pServerName, nullptr);
  EXPECT_EQ(std::u16string(info->pPrinterName), u"KOLT Printer");
  EXPECT_EQ(std::u16string(info->pDriverName), u"KOLT Driver");
  EXPECT_EQ(info->Attributes, PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_ENABLE_BIDI);
  ASSERT_NE(info->pDevMode, nullptr);
  EXPECT_EQ(reinterpret_cast<BYTE*>(info->pDevMode)[227], 7);

  ASSERT_TRUE(GetPrinterDriverW(printer, nullptr, 3, block, sizeof block, &needed));
  auto* driver = reinterpret_cast<DRIVER_INFO_3W*>(block);
  EXPECT_EQ(driver->cVersion, 3u);
  EXPECT_EQ(std::u16string(driver->pDriverPath), std::u16string(kDriverDir) + u"GR.DLL");
  EXPECT_EQ(std::u16string(driver->pDataFile), std::u16string(kDriverDir) + u"MODEL001.DAT");
  EXPECT_EQ(std::u16string(driver->pConfigFile), std::u16string(kDriverDir) + u"UI.DLL");
  EXPECT_EQ(std::u16string(driver->pHelpFile), std::u16string(kDriverDir) + u"HELP.CHM");
  // pDependentFiles holds several strings, each with its own terminator. Skipping the first path,
  // which ends in EXC.DLL, plus one for its terminator lands on the second.
  std::u16string second =
      driver->pDependentFiles + std::char_traits<char16_t>::length(driver->pDependentFiles) + 1;
  EXPECT_EQ(second, std::u16string(kDriverDir) + u"UIRESUS.DLL");
  std::ifstream copied(HostPath(driver->pDataFile));
  EXPECT_TRUE(copied.good());
  ClosePrinter(printer);

  // Connection names match without regard to case, yet come back spelled as they were registered.
  HANDLE connection = Open(u"\\\\SRV\\printer a");
  ASSERT_NE(connection, nullptr);
  ASSERT_TRUE(GetPrinterW(connection, 4, block, sizeof block, &needed));
  auto* info4 = reinterpret_cast<PRINTER_INFO_4W*>(block);
  EXPECT_EQ(std::u16string(info4->pPrinterName), u"\\\\srv\\Printer A");
  EXPECT_EQ(std::u16string(info4->pServerName), u"\\\\srv");
  WCHAR server[16];
  DWORD type = 0;
  EXPECT_EQ(GetPrinterDataExW(connection, u"DsSpooler", u"shortServerName", &type,
                              reinterpret_cast<BYTE*>(server), sizeof server, &needed),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(std::u16string(server), u"srv");
  ClosePrinter(connection);

  HANDLE none = nullptr;
  WCHAR unknown[] = u"No Such Printer";
  EXPECT_FALSE(OpenPrinterW(unknown, &none, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
}

TEST_F(SpoolerTest, AccessRightsOfAStandardUserAndAnAdministrator) {
  // A standard user can open for use or reading, but not with administer rights. For writes the
  // handle decides, not just the user: an administrator who asked only for PRINTER_ACCESS_USE is
  // refused, while MAXIMUM_ALLOWED gives a handle that may write. In rows that do not open, write
  // is not read.
  struct Case {
    const char* admin;
    ACCESS_MASK access;
    bool opens;
    DWORD write;  // SetPrinterDataW through the handle
  } cases[] = {
      {"0", 0, true, ERROR_ACCESS_DENIED},
      {"0", PRINTER_ACCESS_USE, true, ERROR_ACCESS_DENIED},
      {"0", PRINTER_READ, true, ERROR_ACCESS_DENIED},
      {"0", PRINTER_ACCESS_ADMINISTER, false, 0},
      {"0", PRINTER_ALL_ACCESS, false, 0},
      {"0", GENERIC_ALL, false, 0},
      {"1", PRINTER_ACCESS_USE, true, ERROR_ACCESS_DENIED},
      {"1", PRINTER_ALL_ACCESS, true, ERROR_SUCCESS},
      {"1", MAXIMUM_ALLOWED, true, ERROR_SUCCESS},
  };
  for (const Case& c : cases) {
    // Has to come before Open, because the result of the open depends on it.
    winsub::host::SetSetting("user.admin", c.admin);
    HANDLE printer = Open(u"KOLT Printer", c.access);
    EXPECT_EQ(printer != nullptr, c.opens) << c.admin << " " << c.access;
    if (printer == nullptr) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
      continue;
    }
    DWORD value = 1;
    WCHAR name[] = u"RAM";
    EXPECT_EQ(SetPrinterDataW(printer, name, REG_BINARY, reinterpret_cast<BYTE*>(&value), 4), c.write)
        << c.admin << " " << c.access;
    // Deleting needs the same right as writing. The denied rows never stored RAM, so expecting
    // ERROR_ACCESS_DENIED also shows that access is checked before the value is looked up.
    EXPECT_EQ(DeletePrinterDataW(printer, name), c.write == 0 ? static_cast<DWORD>(ERROR_SUCCESS) : c.write);
    ClosePrinter(printer);
  }
  // The registry under HKLM stays out of a standard user's reach as well.
  winsub::host::SetSetting("user.admin", "0");
  HKEY key;
  // The last table row ran as administrator, hence the switch back before this call.
  EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\MELVO", 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                            nullptr),
            ERROR_ACCESS_DENIED);
}

TEST_F(SpoolerTest, PrinterDataErrorCodesAndEnumeration) {
  winsub::host::SetSetting("user.admin", "1");
  HANDLE printer = Open(u"KOLT Printer", PRINTER_ALL_ACCESS);
  ASSERT_NE(printer, nullptr);
  WCHAR ram[] = u"RAM", lowerRam[] = u"ram", tray[] = u"Tray1", missing[] = u"Missing";
  DWORD value = 256;
  // Six bytes without a terminator, the longest data stored here, so dataNeeded is 6 further down.
  // Tray1 goes in before RAM, which means that the later listing with RAM first comes from sorting
  // and not from insertion order.
  ASSERT_EQ(
      SetPrinterDataW(printer, tray, REG_BINARY, reinterpret_cast<BYTE*>(const_cast<char*>("Bypass")), 6),
      0u);
  ASSERT_EQ(SetPrinterDataW(printer, ram, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4), 0u);

  // The needed size is reported on success too: a DWORD gives 4 even for a buffer of 8. Size 3 is
  // one byte short and size 0 goes with a null buffer; both give ERROR_MORE_DATA.
  struct Case {
    LPWSTR name;
    DWORD size;
    DWORD result;
    DWORD needed;
  } cases[] = {
      {ram, 0, ERROR_MORE_DATA, 4},    {ram, 3, ERROR_MORE_DATA, 4},          {ram, 4, ERROR_SUCCESS, 4},
      {lowerRam, 8, ERROR_SUCCESS, 4}, {missing, 8, ERROR_FILE_NOT_FOUND, 0},
  };
  for (const Case& c : cases) {
    BYTE data[8];
    DWORD needed = 0, type = 0;
    EXPECT_EQ(GetPrinterDataW(printer, c.name, &type, c.size ? data : nullptr, c.size, &needed), c.result);
    EXPECT_EQ(needed, c.needed);
  }
  DWORD type, needed;
  BYTE data[8];
  WCHAR lower[] = u"ram";
  // Values set without a key name are found under PrinterDriverData, and key and value names
  // ignore case.
  EXPECT_EQ(GetPrinterDataExW(printer, u"printerdriverdata", lower, &type, data, 8, &needed), 0u);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  // The size is in bytes and includes the terminator: (2 + 1) * 2 = 6.
  EXPECT_EQ(SetPrinterDataExW(printer, u"DsSpooler", u"printerName", REG_SZ,
                              reinterpret_cast<BYTE*>(const_cast<char16_t*>(u"P1")), 6),
            0u);
  EXPECT_EQ(GetPrinterDataExW(printer, u"DSSPOOLER", u"PRINTERNAME", &type, data, 8, &needed), 0u);
  EXPECT_EQ(DeletePrinterDataExW(printer, u"DsSpooler", u"printerName"), 0u);
  EXPECT_EQ(DeletePrinterDataExW(printer, u"DsSpooler", u"printerName"),
            static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(GetPrinterDataExW(printer, u"NoKey", u"x", &type, data, 8, &needed),
            static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  // Enumeration: the sizes of the longest name and data first, then the values sorted.
  DWORD nameNeeded = 0, dataNeeded = 0;
  // With both sizes zero this is a query and succeeds, unlike GetPrinterDataW with size 0.
  EXPECT_EQ(EnumPrinterDataW(printer, 0, nullptr, 0, &nameNeeded, nullptr, nullptr, 0, &dataNeeded), 0u);
  EXPECT_EQ(nameNeeded, 12u);  // "Tray1" and its terminator
  EXPECT_EQ(dataNeeded, 6u);
  const char16_t* expected[] = {u"RAM", u"Tray1"};
  for (DWORD i = 0; i < 2; ++i) {
    WCHAR name[16];
    ASSERT_EQ(
        EnumPrinterDataW(printer, i, name, sizeof name, &nameNeeded, &type, data, sizeof data, &dataNeeded),
        0u);
    EXPECT_EQ(std::u16string(name), expected[i]);
  }
  WCHAR name[2];
  // Index 1 is Tray1, which needs 12 bytes, while this name buffer holds 4.
  EXPECT_EQ(
      EnumPrinterDataW(printer, 1, name, sizeof name, &nameNeeded, &type, data, sizeof data, &dataNeeded),
      static_cast<DWORD>(ERROR_MORE_DATA));
  EXPECT_EQ(
      EnumPrinterDataW(printer, 2, name, sizeof name, &nameNeeded, &type, data, sizeof data, &dataNeeded),
      static_cast<DWORD>(ERROR_NO_MORE_ITEMS));
  ClosePrinter(printer);
  EXPECT_FALSE(ClosePrinter(printer));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(SpoolerTest, SetPrinterLevelTwoNeedsAdministerAccess) {
  alignas(8) BYTE block[2048];
  DWORD needed;
  HANDLE user = Open(u"KOLT Printer");
  ASSERT_TRUE(GetPrinterW(user, 2, block, sizeof block, &needed));
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(block);
  std::string devmode = DevmodeBytes(9);
  // Both SetPrinterW calls take block as input, so block and the devmode string it now points to
  // have to live until the second one is done.
  info->pDevMode = reinterpret_cast<LPDEVMODEW>(devmode.data());
  info->Attributes |= PRINTER_ATTRIBUTE_SHARED;
  EXPECT_FALSE(SetPrinterW(user, 2, block, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  ClosePrinter(user);

  winsub::host::SetSetting("user.admin", "1");
  HANDLE admin = Open(u"KOLT Printer", PRINTER_ALL_ACCESS);
  ASSERT_TRUE(SetPrinterW(admin, 2, block, 0));
  alignas(8) BYTE after[2048];
  ASSERT_TRUE(GetPrinterW(admin, 2, after, sizeof after, &needed));
  auto* changed = reinterpret_cast<PRINTER_INFO_2W*>(after);
  EXPECT_TRUE(changed->Attributes & PRINTER_ATTRIBUTE_SHARED);
  // SetUp stored 7 here, so 9 shows that the private bytes were replaced too.
  EXPECT_EQ(reinterpret_cast<BYTE*>(changed->pDevMode)[227], 9);
  ClosePrinter(admin);
}

TEST_F(SpoolerTest, EnumFormsFirstCallFailsThenListsTheStandardForms) {
  HANDLE printer = Open(u"KOLT Printer");
  DWORD needed = 0, count = 0;
  EXPECT_FALSE(EnumFormsW(printer, 1, nullptr, 0, &needed, &count));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  std::vector<BYTE> block(needed);
  ASSERT_TRUE(EnumFormsW(printer, 1, block.data(), needed, &needed, &count));
  auto* forms = reinterpret_cast<FORM_INFO_1W*>(block.data());
  ASSERT_GT(count, 9u);
  EXPECT_EQ(std::u16string(forms[8].pName), u"A4");  // form n is paper size n + 1
  // Sizes are in thousandths of a millimetre, so 210 mm reads as 210000.
  EXPECT_EQ(forms[8].Size.cx, 210000);
  EXPECT_EQ(forms[8].Size.cy, 297000);
  EXPECT_EQ(forms[0].Flags, FORM_BUILTIN);
  ClosePrinter(printer);
}

TEST_F(SpoolerTest, CallsAreCountedPerFunction) {
  winsub::spooler::ResetCallCounts();
  HANDLE printer = Open(u"KOLT Printer");
  DWORD needed;
  // Both calls fail for lack of a buffer and still count, so the counter records calls and not
  // successes.
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  EXPECT_EQ(winsub::spooler::CallCount("GetPrinterW"), 2u);
  EXPECT_EQ(winsub::spooler::CallCount("OpenPrinterW"), 1u);
  EXPECT_EQ(winsub::spooler::CallCount("GetPrinterDriverW"), 0u);
  ClosePrinter(printer);
}
}  // namespace
