// The lock groups: one stored value per group, and the old per-bit values migrated once.
#include <algorithm>

#include "../store_fixture.h"
#include "persistence/device_store.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"

namespace {
// Checks how single lock bits, each an item of its own, are packed into three stored group values
// and unpacked again. Stored bytes are planted or dropped, a new context loads them, and the
// items, the bytes and the spooler call log are compared; the log is cleared before the step under
// test so that earlier calls do not count. The ten names here are the old one-bit values, listed
// so that a second context can be shown not to read them.
const std::u16string kLegacyNames[] = {u"LockDriver",     u"LockDefault", u"LockSourceTray", u"LockMediaType",
                                       u"LockNup",        u"LockNupAll",  u"LockDuplex",     u"LockPrintType",
                                       u"LockResolution", u"LockColor"};

bool Contains(const std::vector<std::u16string>& names, const std::u16string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

TEST_F(StoreTest, OldPerBitLockValuesAreMigratedOnce) {
  // A fresh printer's first context wrote the groups; an older printer has only the bits.
  for (const char16_t* group : {u"rdmLockInfo", u"rdmLock000InfoBit", u"rdmLock001InfoBit"}) DropData(group);
  const std::string one = std::string("\x01\0\0\0", 4);
  PutData(u"LockDriver", one);
  PutData(u"LockSourceTray", one);
  PutData(u"LockColor", one);
  winsub::spooler::ResetCallLog();

  PrinterContext* context = Fresh();
  EXPECT_EQ(GetItemValue(context, kSetting_rdmLockInfoLockInfo), 1);
  EXPECT_EQ(GetItemValue(context, kSetting_rdmLock000InfoBitDefault + 1), 1);
  // LockDefault was not planted, so bit 0 of this group stays clear while LockSourceTray sets bit
  // 1: the stored byte is 0x02, not 0x03.
  EXPECT_EQ(GetItemValue(context, kSetting_rdmLock000InfoBitDefault), 0);
  EXPECT_EQ(GetItemValue(context, kSetting_rdmLock001InfoBitColor), 1);
  EXPECT_EQ(Data(u"rdmLockInfo"), one);
  EXPECT_EQ(Data(u"rdmLock000InfoBit"), "\x02");
  EXPECT_EQ(Data(u"rdmLock001InfoBit"), "\x01");
  std::vector<std::u16string> written = Logged("SetPrinterDataW");
  for (const char16_t* group : {u"rdmLockInfo", u"rdmLock000InfoBit", u"rdmLock001InfoBit"})
    EXPECT_EQ(std::count(written.begin(), written.end(), group), 1) << "written once";
  Destroy(context);

  winsub::spooler::ResetCallLog();
  context = Fresh();
  EXPECT_EQ(GetItemValue(context, kSetting_rdmLock001InfoBitColor), 1);
  std::vector<std::u16string> read = Logged("GetPrinterDataW");
  for (const std::u16string& legacy : kLegacyNames) EXPECT_FALSE(Contains(read, legacy)) << "no legacy read";
  EXPECT_TRUE(Contains(read, u"rdmLockInfo"));
  EXPECT_FALSE(Contains(Logged("SetPrinterDataW"), u"rdmLockInfo"));
}

TEST_F(StoreTest, ALockGroupIsSavedAsItsContainer) {
  PrinterContext* context = Fresh();
  // Item 31 of the group is the top bit of a 32-bit word, 0x80000000, stored low byte first as 00
  // 00 00 80. Resolution is bit 7 of its group, hence the single byte 0x80.
  SetItemValue(context, kSetting_rdmLockInfoLockInfo + 31, 1);
  SetItemValue(context, kSetting_rdmLock000InfoBitResolution, 1);
  winsub::spooler::ResetCallLog();
  SaveDeviceItems(printer_, context, kStorageClassDevice, 0);
  EXPECT_EQ(Data(u"rdmLockInfo"), std::string("\0\0\0\x80", 4));
  EXPECT_EQ(Data(u"rdmLock000InfoBit"), "\x80");
  EXPECT_EQ(Logged("SetPrinterDataW"), (std::vector<std::u16string>{u"rdmLockInfo", u"rdmLock000InfoBit"}));
  OptionItem* head = FindItemById(context, kSetting_rdmLockInfoLockInfo);
  EXPECT_EQ(std::u16string(head->valueName), u"LockDriver") << "the head is restored after the call";
}

TEST_F(StoreTest, TheNamesValuesAreStoredUnder) {
  PrinterContext* context = Fresh();
  // An item without a stored name answers null, which must not reach the string constructor, so it
  // is turned into a text that can be compared.
  auto name = [&](WORD id) {
    const WCHAR* stored = StoredValueName(FindItemById(context, id));
    return stored ? std::u16string(stored) : std::u16string(u"<none>");
  };
  // The first item of a group answers the group's name and the one after it none, which gives the
  // group a single stored value.
  EXPECT_EQ(name(kSetting_rdmLockInfoLockInfo), u"rdmLockInfo");
  EXPECT_EQ(name(kSetting_rdmLockInfoLockInfo + 1), u"<none>");
  EXPECT_EQ(name(kSetting_rdmLock001InfoBitColor), u"rdmLock001InfoBit");
  EXPECT_EQ(name(kSetting_rdmLockDstResolutionBoth), u"LockResolutionBoth");
  EXPECT_EQ(name(kSetting_rdmActionSecurity), u"rdmAction");
  EXPECT_EQ(name(kSetting_rdmActionSecurity + 1), u"<none>");
  EXPECT_EQ(name(kSetting_rdmPrinterMemory), u"RAM");
}

// A group value that is there but unreadable is neither replaced from the old bits nor
// overwritten.
TEST_F(StoreTest, ADamagedLockGroupIsLeftAlone) {
  PutData(u"rdmLockInfo", std::string(8, '\x01'));
  PutData(u"LockDriver", std::string("\x01\0\0\0", 4));
  winsub::spooler::ResetCallLog();
  PrinterContext* context = Fresh();
  // Either wrong path would give 1 here: the first planted byte has bit 0 set, and so does the old
  // LockDriver value. Zero shows that neither was taken.
  EXPECT_EQ(GetItemValue(context, kSetting_rdmLockInfoLockInfo), 0);
  EXPECT_EQ(Data(u"rdmLockInfo"), std::string(8, '\x01'));
  EXPECT_FALSE(Contains(Logged("GetPrinterDataW"), u"LockDriver"));
}
}  // namespace
