// Device capabilities: the answer of every index, from the model, from printer data and from
// a capability context, with the printer's duplex value and administrator lock bytes.
#include "ui64/entry/device_capabilities.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "context/context_cache.h"
#include "context/printer_context.h"
#include "foundation/locks.h"
#include "persistence/device_store.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "ui64/entry/document_properties.h"
#include "ui64/session/context_services.h"
#include "ui_context_fixture.h"
#include "winsub/profile.h"

namespace {

// The answer expected for an index that is unknown or has nothing to report.
constexpr LONG kNone = -1;
// Byte offset of the N-up kind in the whole DEVMODE. With 220 public bytes it lies at 446 - 220 =
// 226 in the private part, so it has to follow changes of that layout.
constexpr DWORD kNupKindAt = 446;

// The helpers prepare what an answer can depend on: printer data values, lock bytes and a default
// DEVMODE. Ask() then puts the question as the spooler would, with a printer handle and an index.
class DeviceCapabilitiesTest : public UiContextTest {
 protected:
  DeviceCapabilitiesTest() : UiContextTest(kByTest) {}
  // Without an output buffer this is the count pass; with one, the same index fills the buffer and
  // returns how many entries it wrote.
  LONG Ask(HANDLE printer, WORD index, void* output = nullptr, const DEVMODEW* devmode = nullptr) {
    return DeviceCapabilitiesWorker(printer, nullptr, index, output, devmode);
  }
  void SetLockByte(HANDLE printer, const char16_t* name, BYTE value) {
    // A fatal assertion in a helper leaves only the helper; the test goes on with the value unset.
    ASSERT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(name), REG_BINARY, &value, 1), ERROR_SUCCESS);
  }
  void SetDuplex(HANDLE printer, DWORD value) {
    ASSERT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(u"Duplex"), REG_DWORD,
                              reinterpret_cast<BYTE*>(&value), sizeof value),
              ERROR_SUCCESS);
  }
  std::vector<BYTE> Stored() {
    std::vector<BYTE> out = DevmodeBuffer();
    EXPECT_EQ(DocumentPropertiesWorker(nullptr, printer_, nullptr, AsDevmode(out), nullptr, DM_OUT_BUFFER),
              1);
    // The working buffer is longer than the DEVMODE. It is cut to the exact size because the bytes
    // become a new printer's default DEVMODE.
    out.resize(kDevmodeBytes);
    return out;
  }
  // A printer whose default DEVMODE holds the N-up kind and whose default lock byte is lock.
  HANDLE LockedNupPrinter(const std::u16string& name, BYTE kind, BYTE lock) {
    std::vector<BYTE> devmode = Stored();
    // Changed in the byte image before the printer is added, so the printer has this kind as its
    // default from the start.
    devmode[kNupKindAt] = kind;
    EXPECT_TRUE(test_machine::AddPrinter(name, kUiDriver, std::string(devmode.begin(), devmode.end())));
    HANDLE printer = Open(name);
    SetLockByte(printer, u"rdmLock000InfoBit", lock);
    return printer;
  }
  std::vector<DWORD> NupValues(HANDLE printer, LONG count) {
    // Room for 8 values where the longest answer is 5, filled with a pattern that is no N-up
    // value.
    std::vector<DWORD> values(8, 0xFFFFFFFF);
    LONG written = Ask(printer, DC_NUP, values.data());
    // A negative answer becomes an empty list; passed to resize as it is, it would turn into a
    // huge size.
    values.resize(written < 0 ? 0 : written);
    // An upper limit rather than an equality, since the fill may write fewer values than the count
    // pass announced.
    EXPECT_LE(written, count);
    return values;
  }
};

TEST_F(DeviceCapabilitiesTest, AnswersWithoutAContext) {
  struct Case {
    WORD index;
    LONG answer;
  };
  const Case cases[] = {
      {0, kNone},
      {34, kNone},
      {0xFFFF, kNone},
      {DC_SIZE, 220},
      {DC_EXTRA, 1016},
      {DC_VERSION, 0x401},
      {DC_DRIVER, 0x400},
      {DC_FILEDEPENDENCIES, 0},
      {DC_ORIENTATION, 90},
      {DC_COPIES, 999},
      {DC_MANUFACTURER, kNone},
      {DC_MODEL, kNone},
      {DC_PERSONALITY, 1},
      {DC_PRINTRATE, 0},
      {DC_PRINTRATEUNIT, PRINTRATEUNIT_PPM},
      {DC_PRINTERMEM, kNone},
      {DC_PRINTRATEPPM, 0},
      // The printer has no "Duplex" value and no default DEVMODE yet.
      {DC_DUPLEX, kNone},
      {DC_COLORDEVICE, kNone},
      {DC_NUP, 5},
      // The spooler passes the index as 16 bits.
      {static_cast<WORD>(0x10000 + DC_SIZE), 220},
  };
  for (const Case& c : cases) {
    // Reset for each row, so a driver lookup made by one index is not charged to the next.
    winsub::spooler::ResetCallCounts();
    EXPECT_EQ(Ask(printer_, c.index), c.answer) << c.index;
    // Only the print rates read the driver's INI, found through the driver's directory.
    bool readsDriverIni = c.index == DC_PRINTRATE || c.index == DC_PRINTRATEPPM;
    if (!readsDriverIni) {
      EXPECT_EQ(winsub::spooler::CallCount("GetPrinterDriverW"), 0u) << c.index;
    }
  }
}

TEST_F(DeviceCapabilitiesTest, AnswersFromAContext) {
  struct Case {
    WORD index;
    bool positive;
  };
  const Case cases[] = {
      {DC_FIELDS, true},     {DC_PAPERS, true},          {DC_PAPERSIZE, true},         {DC_BINS, true},
      {DC_BINNAMES, true},   {DC_ENUMRESOLUTIONS, true}, {DC_TRUETYPE, true},          {DC_PAPERNAMES, true},
      {DC_BINADJUST, false}, {DC_EMF_COMPLIANT, false},  {DC_DATATYPE_PRODUCED, false}};
  for (const Case& c : cases) {
    // Only the sign is compared for these indexes: how many papers, bins or resolutions there are
    // depends on the model.
    LONG answer = Ask(printer_, c.index);
    if (c.positive) {
      EXPECT_GT(answer, 0) << c.index;
    } else {
      EXPECT_EQ(answer, kNone) << c.index;
    }
  }
  // Count then fill give the same number.
  LONG papers = Ask(printer_, DC_PAPERS);
  // Four spare entries hold 0xFFFF, so a fill that writes one code too many changes codes[papers].
  std::vector<WORD> codes(papers + 4, 0xFFFF);
  EXPECT_EQ(Ask(printer_, DC_PAPERS, codes.data()), papers);
  EXPECT_EQ(codes[papers], 0xFFFF);
  // Zero is a valid answer for these three; only the failure answer -1 is ruled out.
  EXPECT_GE(Ask(printer_, DC_COLLATE), 0);
  EXPECT_GE(Ask(printer_, DC_STAPLE), 0);
  EXPECT_GE(Ask(printer_, DC_MEDIAREADY), 0);
}

TEST_F(DeviceCapabilitiesTest, PrintRateFromTheDriverIni) {
  WCHAR iniPath[MAX_PATH], driverName[MAX_PATH];
  ASSERT_TRUE(DriverIniPathByHandle(printer_, iniPath, 0)[0]);
  DriverNameByHandle(printer_, driverName, 0);
  // The rate is kept under the driver's name as section and "PPM" as key. Both rate indexes read
  // this one entry, and without it they answer 0, as in AnswersWithoutAContext.
  ASSERT_TRUE(WritePrivateProfileStringW(driverName, u"PPM", u"35", iniPath));
  EXPECT_EQ(Ask(printer_, DC_PRINTRATE), 35);
  EXPECT_EQ(Ask(printer_, DC_PRINTRATEPPM), 35);
}

TEST_F(DeviceCapabilitiesTest, MediaReadyListsAPaperInTwoTraysOnce) {
  PrinterContext* context = MakeContext(printer_);
  ASSERT_NE(context, nullptr);
  // Read before the loop, which writes to this same item.
  LONG paper = GetItemValue(context, kSetting_rdmTray1Paper);
  // Trays 0 and 1 get the same paper and tray 2 gets paper 0. The ids of the three trays follow
  // one another, so adding the tray number reaches the right item.
  for (WORD tray = 0; tray < 3; ++tray) {
    SetItemValue(context, static_cast<WORD>(kSetting_rdmTrayField0 + tray), 1);
    SetItemValue(context, static_cast<WORD>(kSetting_rdmTray1Paper + tray), tray < 2 ? paper : 0);
  }
  // The question below is asked with the printer handle, not with this context, so the items must
  // be on the printer before the context ends.
  ASSERT_EQ(SaveDeviceItems(printer_, context, 2, 0), 1);
  EndContext(context);
  // With paper 0 the two trays would hold nothing to list, and the counts below would prove
  // nothing.
  ASSERT_NE(paper, 0);
  EXPECT_EQ(Ask(printer_, DC_MEDIAREADY), 1);
  // One name takes 64 characters. The second slot keeps its pattern if the shared paper is listed
  // once, so names[64] shows a repeated entry.
  std::vector<WCHAR> names(64 * 2, 0xEEEE);
  EXPECT_EQ(Ask(printer_, DC_MEDIAREADY, names.data()), 1);
  EXPECT_EQ(names[64], 0xEEEE);
}

TEST_F(DeviceCapabilitiesTest, PersonalityEntry) {
  // An entry is 32 characters wide and 8 more follow as a guard: the name takes 0 to 3, zeros fill
  // 4 to 31, and entry[32] must keep its pattern.
  std::vector<WCHAR> entry(40, 0xEEEE);
  EXPECT_EQ(Ask(printer_, DC_PERSONALITY, entry.data()), 1);
  EXPECT_EQ(std::u16string(entry.data()), u"KOLT");
  for (int i = 4; i < 32; ++i) ASSERT_EQ(entry[i], 0) << i;
  EXPECT_EQ(entry[32], 0xEEEE);
}

TEST_F(DeviceCapabilitiesTest, DuplexByValueAndLock) {
  struct Case {
    DWORD duplex;
    BYTE lock;
    LONG answer;
  };
  // Bit 0x20 of the lock byte decides when the value is 0: 0x20 alone turns the answer into 1,
  // while 0xDF, which is every other bit, leaves it at 0.
  const Case cases[] = {{1, 0, 1}, {0, 0, 0}, {0, 0x20, 1}, {0, 0xDF, 0}};
  for (const Case& c : cases) {
    SetDuplex(printer_, c.duplex);
    SetLockByte(printer_, u"rdmLock000InfoBit", c.lock);
    EXPECT_EQ(Ask(printer_, DC_DUPLEX), c.answer) << c.duplex << " " << int{c.lock};
  }
}

TEST_F(DeviceCapabilitiesTest, NupValues) {
  // The kind is an index into this full list. Kind 2 stands for 4 pages, so a printer locked to it
  // offers 1 and 4.
  std::vector<DWORD> all = NupValues(printer_, 5);
  EXPECT_EQ(all, (std::vector<DWORD>{1, 2, 4, 9, 16}));
  // Bit 0x08 locks the printer to its default kind; 0x18 further down adds the bit that opens the
  // whole list again.
  HANDLE lockedTo2 = LockedNupPrinter(u"Locked two", 2, 0x08);
  EXPECT_EQ(Ask(lockedTo2, DC_NUP), 2);
  EXPECT_EQ(NupValues(lockedTo2, 2), (std::vector<DWORD>{1, 4}));
  // Kept as it always was: locked to kind 0 the count pass says 2 and the fill writes one.
  HANDLE lockedTo0 = LockedNupPrinter(u"Locked zero", 0, 0x08);
  EXPECT_EQ(Ask(lockedTo0, DC_NUP), 2);
  EXPECT_EQ(NupValues(lockedTo0, 2), (std::vector<DWORD>{1}));
  // Locked to all kinds: every value.
  HANDLE lockedAll = LockedNupPrinter(u"Locked all", 2, 0x18);
  EXPECT_EQ(NupValues(lockedAll, 5).size(), 5u);
}

TEST_F(DeviceCapabilitiesTest, ColourDeviceFromTheDefaultDevmode) {
  std::vector<BYTE> devmode = Stored();
  ASSERT_TRUE(test_machine::AddPrinter(u"Defaults", kUiDriver, std::string(devmode.begin(), devmode.end())));
  HANDLE printer = Open(u"Defaults");
  // Asked before the lock is set, as the answer to compare with afterwards.
  LONG free = Ask(printer, DC_COLORDEVICE);
  EXPECT_GE(free, 0);
  SetLockByte(printer, u"rdmLock001InfoBit", 0x01);
  // The colour lock answers 0 only for a DEVMODE that asks for monochrome.
  EXPECT_EQ(Ask(printer, DC_COLORDEVICE), AsDevmode(devmode)->dmColor == 1 ? 0 : free);
}

TEST_F(DeviceCapabilitiesTest, TrueTypeIgnoresTheCallersDevmode) {
  std::vector<BYTE> devmode = Stored();
  LONG plain = Ask(printer_, DC_TRUETYPE);
  // Flipping the lowest bit makes the caller's byte differ from the stored one whatever it held,
  // so an equal answer means the DEVMODE was not used.
  devmode[kFrontFuncAt] ^= 0x01;
  EXPECT_EQ(Ask(printer_, DC_TRUETYPE, nullptr, AsDevmode(devmode)), plain);
}

TEST_F(DeviceCapabilitiesTest, ContextIndexesReuseTheCachedContext) {
  ASSERT_GT(Ask(printer_, DC_PAPERS), 0);
  // The count is absolute, so the cache must hold no capability context when the test starts.
  // DC_PAPERS brings it to 1, and DC_BINS must find that context instead of adding another.
  EXPECT_EQ(CachedContextCount(kLockCapabilityContexts), 1);
  ASSERT_GT(Ask(printer_, DC_BINS), 0);
  EXPECT_EQ(CachedContextCount(kLockCapabilityContexts), 1);
}

}  // namespace
