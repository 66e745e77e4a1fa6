// Damaged stored values: each load completes, keeps what it cannot read, and writes nothing
// over a damaged value.
#include <string>

#include "../store_fixture.h"
#include "persistence/device_store.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "winsub/faults.h"

namespace store_bad_input_test {

namespace {
// Feeds broken input to loads and saves: odd bytes in the per-user INI, printer data of the wrong
// length, and spooler or profile calls made to fail. Damage is planted before the context under
// test is created, since creation is what loads the stores; the item values, the stored bytes and
// the call log then show what was accepted. Printer-data faults are switched on only after the
// setup that they must not hit.
struct IniCase {
  const char* name;
  std::string bytes;
  INT_PTR frontFunc;  // rdmFrontFunc after the load (its default is 0)
};

// Starts with the byte order mark FF FE and puts each low byte first, so '[' (0x5B) becomes 5B 00.
std::string Utf16(const std::u16string& text) {
  std::string out = "\xFF\xFE";
  for (char16_t c : text) {
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
  }
  return out;
}

TEST_F(StoreTest, ADamagedPerUserIniLoadsWhatItCanAndIsLeftAsItWas) {
  const std::string section = "[Sample]\r\n";
  // The NUL case passes its length, 14, because a plain literal would end after Front; the NUL
  // splits the key, so FrontFunc is not found and keeps 0. For the long line, 999999999999999 is
  // 0x38D7EA4C67FFF, whose low 32 bits, A4C67FFF, read as a signed number give -1530494977.
  const IniCase cases[] = {
      {"binary bytes", "\x01\x02\xFF\xFE\x80\x81\r\n" + section + "FrontFunc=5\r\n\x90\x91\x92=\x93\r\n", 5},
      {"NULs", section + std::string("Front\0Func=7\r\n", 14) + "PrnMethod=1\r\n", 0},
      // The first 15 digits, wrapped to 32 bits as every number text is.
      {"a 1 MB line", section + "FrontFunc=" + std::string(1 << 20, '9') + "\r\n",
       static_cast<int32_t>(999999999999999ULL & 0xFFFFFFFF)},
      {"CR-only line ends", "[Sample]\rFrontFunc=6\rPrnMethod=1\r", 0},
      {"UTF-16", Utf16(u"[Sample]\r\nFrontFunc=8\r\n"), 8},
  };
  for (const IniCase& c : cases) {
    SCOPED_TRACE(c.name);
    PrinterContext* context = Fresh();
    PutIniBytes(context, c.bytes);
    Destroy(context);
    winsub::spooler::ResetCallLog();
    context = Fresh();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(static_cast<int32_t>(GetItemValue(context, kSetting_rdmFrontFunc)), c.frontFunc);
    EXPECT_EQ(IniBytes(context), c.bytes) << "a load writes nothing";
    EXPECT_TRUE(Logged("SetPrinterDataW").empty());
    Destroy(context);
  }
}

struct DataCase {
  const char* name;
  const char16_t* valueName;
  std::string bytes;
};

TEST_F(StoreTest, PrinterDataOfTheWrongSizeIsKeptAndNotOverwritten) {
  const DataCase cases[] = {
      {"a 1-byte device font count", u"DeviceFontNum", "\x04"},
      {"a 2-byte lock word", u"rdmLockInfo", std::string("\x05\x00", 2)},
      {"a text longer than its field", u"Tray1", std::string(40, 'T')},
      {"a count longer than two bytes", u"FontTableNum", std::string("\x03\0\0\0", 4)},
  };
  for (const DataCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Values planted here stay for the later cases, so the context made after the loop meets all
    // four at once.
    PutData(c.valueName, c.bytes);
    winsub::spooler::ResetCallLog();
    PrinterContext* context = Fresh();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(Data(c.valueName), c.bytes);
    EXPECT_TRUE(Logged("SetPrinterDataW").empty()) << "nothing is written, nothing seeded";
    Destroy(context);
  }
  PrinterContext* context = Fresh();
  // Counts of the wrong size are refused whole, though their low bytes would read 4 and 3, while
  // the lock word is accepted short: 0x05 sets bits 0 and 2.
  EXPECT_EQ(GetItemValue(context, kSetting_rdmDeviceFontNum), 0);
  EXPECT_EQ(GetItemValue(context, kSetting_rdmFontTableNum), 0);
  EXPECT_EQ(GetItemValue(context, kSetting_rdmLockInfoLockInfo), 1) << "the short word's bytes, zeros after";
  EXPECT_EQ(GetItemValue(context, kSetting_rdmLockInfoLockInfo + 2), 1);
  WCHAR tray[32];
  EXPECT_EQ(std::u16string(GetItemTextById(context, kSetting_wdmPrintPostTray1Name, tray, 32)),
            std::u16string(GetItemTextById(Fresh(), kSetting_wdmPrintPostTray1Name, tray, 32)));
  bool refused = false;
  // The last Tray1 read decides, and the flag stays false if there was none, so the check also
  // requires that the value was asked for.
  for (const auto& call : LoggedCalls("GetPrinterDataW"))
    if (call.valueName == u"Tray1") refused = call.result == ERROR_MORE_DATA;
  EXPECT_TRUE(refused) << "the long text is refused by size (234)";
}

TEST_F(StoreTest, FailingReadsLoadNothingAndWriteNothing) {
  PutData(u"RAM", std::string("\x40\0\0\0", 4));
  // An empty printer gets its font lists seeded at context creation, so with the lists forgotten a
  // read failure mistaken for absence would show up as writes.
  ForgetFontLists();
  winsub::faults::FailPrinterDataReads(winsub::faults::kEveryCall);
  winsub::spooler::ResetCallLog();
  PrinterContext* context = Fresh();
  winsub::faults::FailPrinterDataReads(0);
  ASSERT_NE(context, nullptr);
  EXPECT_NE(GetItemValue(context, kSetting_rdmPrinterMemory), 0x40);
  EXPECT_EQ(GetItemValue(context, kSetting_rdmDeviceFontNum), 0);
  EXPECT_TRUE(Logged("SetPrinterDataW").empty()) << "an unreadable value is never taken as absent";
}

TEST_F(StoreTest, FailingWritesLeaveThePassComplete) {
  PrinterContext* context = Fresh();
  SetItemValue(context, kSetting_rdmPrinterMemory, 64);
  SetItemValue(context, kSetting_rdmCoverDefTray, -3);
  // Two changed items give two writes, of which only the first fails; its error must still be the
  // last error after the second succeeds.
  winsub::faults::FailPrinterDataWrites(1);
  winsub::spooler::ResetCallLog();
  // The pass goes on after the failed write and answers that not everything was stored.
  SetLastError(0);
  EXPECT_EQ(SaveDeviceItems(printer_, context, kStorageClassDevice, 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
  std::vector<winsub::spooler::PrinterDataCall> calls = LoggedCalls("SetPrinterDataW");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].result, static_cast<DWORD>(ERROR_DISK_FULL));
  EXPECT_EQ(calls[1].result, 0u) << "the pass goes on after a failed write";
  winsub::faults::FailProfileWrites(winsub::faults::kEveryCall);
  SetItemValue(context, kSetting_wdmChapterMax, 5);
  EXPECT_EQ(SaveWorkAndDocumentItems(printer_, context), 0);
  EXPECT_EQ(Ini(context, u"ChapterMax"), u"<missing>");
}
}  // namespace

}  // namespace store_bad_input_test
