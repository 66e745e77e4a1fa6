// What an installation publishes: the driver's file names with their exact sizes, the names of
// the printer and driver, the print-log defaults, the default font table that is never
// overwritten, the device-setup switch and the bidi stores.
#include "ui64/install/publication.h"

#include <cstring>
#include <string>
#include <vector>

#include "context/printer_context.h"
#include "faults.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/paths.h"
#include "ui64/install/install_data.h"
#include "ui64/install/installer_defaults.h"
#include "ui_context_fixture.h"
#include "wide_text.h"
#include "winsub/host.h"
#include "winsub/registry.h"
#include "winsub/security_store.h"

namespace {

// Calls the publishing functions against the test machine's spooler and registry and reads back
// what they stored. A test makes its context with Context(), often from a DRIVER_INFO_3W built by
// Driver(), calls one function and compares Value() with Bytes(), so the exact size and the
// terminator are checked along with the text. Stored values outlive a single call, which is why
// the table-driven tests delete or overwrite them before judging the next case. The derived
// PrintLogDefaultsTest reads and seeds the registry key that holds the print-log settings.
class PublicationTest : public UiContextTest {
 protected:
  PublicationTest() : UiContextTest(kByTest) {}
  // A context of the printer made with the caller's driver information (none: the spooler's).
  PrinterContext* Context(const DRIVER_INFO_3W* driver = nullptr) {
    // The former context goes first, so a loop can call this for each case without piling contexts
    // up. A pointer kept from an earlier call must not be used afterwards.
    DestroyContext();
    context_ = InterfaceContext(printer_, 0, driver);
    return context_;
  }
  // The structure holds only the pointers it is given, so both texts must live as long as it is
  // used. String literals do, as all callers here pass.
  static DRIVER_INFO_3W Driver(const char16_t* driverPath, const char16_t* helpFile) {
    DRIVER_INFO_3W info = {};
    info.cVersion = 3;
    info.pName = const_cast<LPWSTR>(kUiDriver);
    info.pDriverPath = const_cast<LPWSTR>(driverPath);
    info.pHelpFile = const_cast<LPWSTR>(helpFile);
    return info;
  }
  // The stored bytes of a printer-data value; found false when there is none.
  static std::string Value(const std::u16string& name, bool* found = nullptr) {
    // Cleared before the search because the returned text cannot tell a missing value from one
    // stored with no bytes: both come back empty.
    if (found) *found = false;
    for (const auto& entry : winsub::host::ListPrinterData(kUiPrinter)) {
      if (entry.name != name) continue;
      if (found) *found = true;
      return entry.data;
    }
    return {};
  }
  // Needed wherever a test expects no value at all, since comparing Value() with an empty text
  // would also pass for an empty value.
  static bool Has(const std::u16string& name) {
    bool found = false;
    Value(name, &found);
    return found;
  }
  // Text as its UTF-16 bytes, with the terminator when asked.
  static std::string Bytes(const std::u16string& text, bool terminator) {
    // The memory is taken as it lies, two bytes per unit: "log" gives 6 bytes, or 8 with the
    // terminator. The explicit length keeps the zero bytes inside the text.
    std::string bytes(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
    if (terminator) bytes.append(2, '\0');
    return bytes;
  }
  static std::u16string DriverIniPath() { return test_machine::kDriverDir + u"QV48L855.ini"; }
};

TEST_F(PublicationTest, TheModelFileNamesGoWithoutTerminatorAndTheOthersWithOne) {
  ASSERT_NE(Context(), nullptr);
  EXPECT_EQ(PublishDriverFiles(context_), 1);
  // The comparison is by bytes because the sizes differ by kind of name: the 12 characters of
  // QV48N894.DLL must be stored as 24 bytes, while the 10 of KOLTGR.DLL take 22, two of them the
  // terminator.
  EXPECT_EQ(Value(u"SPLUserModePrinterDriver"), Bytes(u"QV48N894.DLL", false));
  EXPECT_EQ(Value(u"DriverIniFileName"), Bytes(u"QV48L856.ini", false));
  EXPECT_EQ(Value(u"DriverGRFileName"), Bytes(u"KOLTGR.DLL", true));
  // The driver directory has no INI with the key: an empty text, its terminator alone.
  EXPECT_EQ(Value(u"DriverEDFileName"), Bytes(u"", true));
}

TEST_F(PublicationTest, TheEdFileNameComesFromTheDriverIniCutTo25Characters) {
  struct Case {
    const char* value;
    std::u16string published;
  };
  // The second value has 30 characters, of which the first 25, A to Y, remain, making 52 stored
  // bytes with the terminator.
  const Case cases[] = {{"QV48ED.DLL", u"QV48ED.DLL"},
                        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", u"ABCDEFGHIJKLMNOPQRSTUVWXY"},
                        {"", u""}};
  for (const Case& c : cases) {
    // The file is replaced whole on each pass, before the context is made, so the empty last case
    // cannot be answered by the long name of the case before it.
    std::string ini = std::string("[DriversFileName]\r\nDriverEDFileName=") + c.value + "\r\n";
    ASSERT_TRUE(test_machine::WriteDriveFile(DriverIniPath(), ini));
    ASSERT_NE(Context(), nullptr);
    EXPECT_EQ(PublishDriverEDFileName(context_), 1) << c.value;
    // On the last pass the long name is still stored from the pass before, so this also shows that
    // an empty name overwrites the old value and is not skipped.
    EXPECT_EQ(Value(u"DriverEDFileName"), Bytes(c.published, true)) << c.value;
  }
}

TEST_F(PublicationTest, AFailedModelNameWriteFailsThePublicationButTheOthersAreStillWritten) {
  ASSERT_NE(Context(), nullptr);
  unsigned long long run = 0;
  bool published = false;
  // The operation is run repeatedly under failing printer-data writes; run counts the passes so
  // that the check can pick out the first one, and the returned bool says whether the publication
  // succeeded.
  FaultLoopResult result = FailEach(
      {FaultKind::kPrinterDataWrite},
      [&] {
        ++run;
        published = PublishDriverFiles(context_) == 1;
        return published;
      },
      [&] {
        // The first write is the model name's.
        if (run != 1) return;
        // Only the first pass can prove this. Nothing was published earlier in the test, so the
        // three names present must have been written after the model name failed; on later passes
        // they could be left over.
        EXPECT_FALSE(published);
        EXPECT_FALSE(Has(u"SPLUserModePrinterDriver"));
        EXPECT_TRUE(Has(u"DriverIniFileName"));
        EXPECT_TRUE(Has(u"DriverGRFileName"));
        EXPECT_TRUE(Has(u"DriverEDFileName"));
      });
  EXPECT_TRUE(result.succeeded);
}

TEST_F(PublicationTest, TheLogFileNameReplacesTheDriverFilesExtension) {
  struct Case {
    const char16_t* driverPath;
    int flag;
    int result;
    const char16_t* published;  // null: no value
  };
  // Result and published name are separate columns because they do not go together: flag 0
  // succeeds without storing a name, while a path without a file name fails. In KOLT.GR.DLL only
  // the part after the last dot is replaced.
  const Case cases[] = {
      {u"C:\\drivers\\KOLTGR.DLL", 1, 1, u"KOLTGR.log"},
      {u"C:\\drivers\\KOLT.GR.DLL", 1, 1, u"KOLT.GR.log"},
      {u"C:\\drivers\\KOLTGR", 1, 1, u"log"},       // no dot: the whole name goes
      {u"C:\\drivers.d\\KOLTGR", 1, 1, u"log"},     // a dot of the folder does not count
      {u"KOLTGR.DLL", 1, 0, nullptr},               // no backslash: no file name
      {u"C:\\drivers\\", 1, 0, nullptr},            // nothing after the backslash
      {u"C:\\drivers\\KOLTGR.DLL", 0, 1, nullptr},  // flag 0: the print-log defaults only
  };
  for (const Case& c : cases) {
    // Several cases expect no value, and a name stored by an earlier case would break them. The
    // result is ignored because on the first pass there may be nothing to delete.
    DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"LogFileName"));
    DRIVER_INFO_3W driver = Driver(c.driverPath, u"C:\\help\\HELP.CHM");
    ASSERT_NE(Context(&driver), nullptr);
    EXPECT_EQ(PublishLogFileName(c.flag, context_), c.result) << Narrow(c.driverPath);
    if (c.published)
      EXPECT_EQ(Value(u"LogFileName"), Bytes(c.published, true)) << Narrow(c.driverPath);
    else
      EXPECT_FALSE(Has(u"LogFileName")) << Narrow(c.driverPath);
  }
}

TEST_F(PublicationTest, HelpAndGraphicsNamesNeedABackslashInTheirPath) {
  // One path serves both functions, the help file's and the graphics driver's, because the same
  // rule is expected of both. Without a backslash, or with nothing after it, they return 0 and
  // store nothing.
  struct Case {
    const char16_t* path;
    int result;
    const char16_t* published;
  };
  const Case cases[] = {{u"C:\\help\\HELP.CHM", 1, u"HELP.CHM"},
                        {u"HELP.CHM", 0, nullptr},
                        {u"", 0, nullptr},
                        {u"C:\\help\\", 0, nullptr}};
  for (const Case& c : cases) {
    // Both values are removed for each case, as the first one stores HELP.CHM under both names and
    // the three after it expect neither to exist.
    for (const char16_t* value : {u"HelpFileName", u"DriverGRFileName"})
      DeletePrinterDataW(printer_, const_cast<LPWSTR>(value));
    DRIVER_INFO_3W driver = Driver(c.path, c.path);
    ASSERT_NE(Context(&driver), nullptr);
    EXPECT_EQ(PublishHelpFileName(context_), c.result) << Narrow(c.path);
    EXPECT_EQ(PublishDriverGRFileName(context_), c.result) << Narrow(c.path);
    for (const char16_t* value : {u"HelpFileName", u"DriverGRFileName"}) {
      if (c.published)
        EXPECT_EQ(Value(value), Bytes(c.published, true)) << Narrow(c.path);
      else
        EXPECT_FALSE(Has(value)) << Narrow(c.path);
    }
  }
}

TEST_F(PublicationTest, NamesComeFromTheGivenInformationOrTheSpoolers) {
  ASSERT_NE(Context(), nullptr);
  // Only the two names are filled in and the rest stays zero, so the publishers have nothing else
  // to draw on here.
  PRINTER_INFO_2W info = {};
  info.pPrinterName = const_cast<LPWSTR>(u"Given");
  info.pDriverName = const_cast<LPWSTR>(u"Given driver");
  EXPECT_EQ(PublishPrinterName(context_, &info), 1);
  EXPECT_EQ(PublishDriverNameValue(printer_, &info), 1);
  EXPECT_EQ(Value(u"KOLTPrinterName"), Bytes(u"Given", true));
  EXPECT_EQ(Value(u"DriverName"), Bytes(u"Given driver", true));
  // The given names are still stored at this point, so the checks after these two calls also show
  // that the spooler's names replace them.
  EXPECT_EQ(PublishPrinterName(context_, nullptr), 1);
  EXPECT_EQ(PublishDriverNameValue(printer_, nullptr), 1);
  EXPECT_EQ(Value(u"KOLTPrinterName"), Bytes(kUiPrinter, true));
  EXPECT_EQ(Value(u"DriverName"), Bytes(kUiDriver, true));

  // The reading function receives no length, so the buffer has to offer the full
  // kPrinterNameChars.
  WCHAR name[kPrinterNameChars] = {};
  EXPECT_EQ(ReadPublishedPrinterNameTo(printer_, nullptr), 0);
  EXPECT_EQ(ReadPublishedPrinterNameTo(printer_, name), 1);
  EXPECT_EQ(Wide(name), kUiPrinter);
  // Emptied first, so that the name found afterwards can only have been put there by the read.
  context_->workArea->printerName[0] = 0;
  EXPECT_EQ(ReadPublishedPrinterName(printer_, nullptr, context_), 1);
  EXPECT_EQ(Wide(context_->workArea->printerName), kUiPrinter);
}

class PrintLogDefaultsTest : public PublicationTest {
 protected:
  static std::u16string Folder(bool* found) {
    WCHAR text[260] = {};
    // The size is in bytes, not characters: 260 units are passed as 520. The call overwrites it
    // with the size of the stored data.
    DWORD type = 0, bytes = sizeof text;
    HKEY key = nullptr;
    *found =
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\MELVO\\PrintLog", 0, KEY_READ, &key) == ERROR_SUCCESS &&
        RegQueryValueExW(key, u"LogFileDirectory", nullptr, &type, reinterpret_cast<BYTE*>(text), &bytes) ==
            ERROR_SUCCESS;
    // The key stays null when the open fails, because the && then skips the query; only an opened
    // key may be closed.
    if (key) RegCloseKey(key);
    return text;
  }
  // A missing key or value and a stored 0 all come back as 0, so this only suits tests that expect
  // another number.
  static DWORD MaxSize() {
    DWORD size = 0, type = 0, bytes = sizeof size;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\MELVO\\PrintLog", 0, KEY_READ, &key) != ERROR_SUCCESS)
      return 0;
    RegQueryValueExW(key, u"MaxLogFileSize", nullptr, &type, reinterpret_cast<BYTE*>(&size), &bytes);
    RegCloseKey(key);
    return size;
  }
  // The byte count is the caller's and must include the terminator of a text. A failed assertion
  // here leaves only this helper, not the test that called it.
  static void Put(const char16_t* name, DWORD type, const void* data, DWORD bytes) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\MELVO\\PrintLog", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), bytes);
    RegCloseKey(key);
  }
};

TEST_F(PrintLogDefaultsTest, MissingValuesGetTheirDefaults) {
  ASSERT_NE(Context(), nullptr);
  EXPECT_EQ(PreparePrintLogSettings(context_), 1);
  bool found = false;
  EXPECT_EQ(Folder(&found), u"C:\\Windows\\temp\\PrintLog");
  EXPECT_TRUE(found);
  EXPECT_EQ(MaxSize(), 64u);
}

TEST_F(PrintLogDefaultsTest, SetValuesStayAndAnEmptyFolderIsReplaced) {
  ASSERT_NE(Context(), nullptr);
  DWORD size = 10;
  Put(u"MaxLogFileSize", REG_DWORD, &size, sizeof size);
  // Seven characters and the terminator make 8 units, hence 16 bytes.
  Put(u"LogFileDirectory", REG_SZ, u"D:\\logs", 16);
  EXPECT_EQ(PreparePrintLogSettings(context_), 1);
  bool found = false;
  EXPECT_EQ(Folder(&found), u"D:\\logs");
  EXPECT_EQ(MaxSize(), 10u);
  Put(u"LogFileDirectory", REG_SZ, u"", 2);
  // Flag 0 handles the print-log defaults and no file name, so the empty folder is repaired
  // through this second way in as well.
  EXPECT_EQ(PublishLogFileName(0, context_), 1);
  EXPECT_EQ(Folder(&found), u"C:\\Windows\\temp\\PrintLog");
}

TEST_F(PublicationTest, AnExistingDefaultFontTableIsNeverOverwritten) {
  ASSERT_NE(Context(), nullptr);
  WORD count = 7;
  ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"DefFontTableNum"), REG_BINARY,
                            reinterpret_cast<BYTE*>(&count), sizeof count),
            static_cast<DWORD>(ERROR_SUCCESS));
  // Forgets the test's own SetPrinterDataW above, which would otherwise be found in the log and
  // fail the check below.
  winsub::spooler::ResetCallLog();
  EXPECT_EQ(PublishDefaultFontTable(printer_, context_), 1);
  // The log is searched as well as the value, since rewriting the same bytes would leave no trace
  // in the value. A write under any other name fails here too.
  for (const auto& call : winsub::spooler::CallLog())
    EXPECT_NE(call.function, "SetPrinterDataW") << Narrow(call.valueName);
  std::string stored = Value(u"DefFontTableNum");
  ASSERT_EQ(stored.size(), sizeof count);
  // The count is a little-endian WORD, so the 7 is in the first of its two bytes.
  EXPECT_EQ(stored[0], 7);
}

TEST_F(PublicationTest, TheDeviceSetupSwitchIsTheFirstUnitOfItsData) {
  struct Case {
    DWORD type;
    std::vector<BYTE> data;  // empty: no value
    int on;
  };
  // The first two bytes are read as one unit that must be exactly 1, whatever the registry type.
  // {1, 1} is 0x0101, or 257, and the character '1' is 49, so both are off; a single byte is too
  // short to count.
  const Case cases[] = {{REG_BINARY, {}, 0},         {REG_BINARY, {1, 0}, 1},  {REG_DWORD, {1, 0, 0, 0}, 1},
                        {REG_BINARY, {1, 1}, 0},     {REG_BINARY, {2, 0}, 0},  {REG_BINARY, {1}, 0},
                        {REG_SZ, {'1', 0, 0, 0}, 0}, {REG_SZ, {1, 0, 0, 0}, 1}};
  // One context serves all the cases, so the switch has to be read from the registry on each call:
  // an answer remembered in the context would fail the second case.
  ASSERT_NE(Context(), nullptr);
  for (const Case& c : cases) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\MELVO\\KoltDrvCustomSetup", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // Removes the value of the previous case. The key itself survives the loop, because
    // RegCreateKeyExW opens one that already exists.
    RegDeleteValueW(key, u"SaveDeviceSetup");
    if (!c.data.empty())
      RegSetValueExW(key, u"SaveDeviceSetup", 0, c.type, c.data.data(), static_cast<DWORD>(c.data.size()));
    RegCloseKey(key);
    EXPECT_EQ(IsSaveDeviceSetupEnabled(context_), c.on)
        << c.data.size() << " " << int(c.data.empty() ? 0 : c.data[0]);
  }
}

TEST_F(PublicationTest, TheTrayDefaultMarkerIsFourBinaryBytes) {
  winsub::spooler::ResetCallLog();
  EXPECT_EQ(WritePrinterBidiExFlag(printer_, 0), 1);
  auto log = winsub::spooler::CallLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].type, static_cast<DWORD>(REG_BINARY));
  // The length matters as much as the zeros: a missing value would read as an empty string, not as
  // four zero bytes.
  EXPECT_EQ(Value(u"BidiExFlag"), std::string(4, '\0'));
}

TEST_F(PublicationTest, TheBidiIniIsOpenToEveryoneAndAnExistingOneKeepsItsContent) {
  ASSERT_NE(Context(), nullptr);
  WCHAR folder[MAX_PATH] = {};
  ASSERT_NE(GetDataFolder(folder, MAX_PATH, context_), 0u);
  ASSERT_TRUE(test_machine::MakeDriveDirectory(folder));
  std::u16string path = std::u16string(folder) + u"\\QV71N857.ini";
  // Looks for one entry on exactly this path that meets all four conditions at once: it allows, is
  // inherited by files and folders, grants full file access and names the Everyone group.
  auto everyone = [&] {
    for (const auto& record : winsub::machine::FileSecurityRecords()) {
      if (record.path != path) continue;
      for (const auto& ace : record.aces)
        if (ace.type == 0 && ace.flags == 3 && ace.mask == 0x1F01FF && ace.sid == "S-1-1-0") return true;
    }
    return false;
  };
  EXPECT_EQ(CreateBidiIni(context_), 1);
  // A newly made file holds a single line break and no section.
  EXPECT_EQ(test_machine::ReadDriveFile(path), "\r\n");
  const std::string kept = "[Sample]\r\nBidiFlag=1\r\n";
  ASSERT_TRUE(test_machine::WriteDriveFile(path, kept));
  EXPECT_EQ(CreateBidiIni(context_), 1);
  EXPECT_EQ(test_machine::ReadDriveFile(path), kept);
  EXPECT_TRUE(everyone());
}

}  // namespace
