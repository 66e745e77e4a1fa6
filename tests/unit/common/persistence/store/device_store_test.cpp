// The stored items: values by type code in printer data and the per-user INI, the save
// pass's filters as the spooler's call log shows them, and the module-filtered pass.
#include "persistence/device_store.h"

#include <algorithm>
#include <cstring>
#include <future>
#include <set>

#include "../store_fixture.h"
#include "foundation/locks.h"
#include "foundation/paths.h"
#include "modules/module_table.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "winsub/errors.h"
#include "winsub/faults.h"

namespace device_store_test {

namespace {
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

// One item per width and kind of value, written to printer data and read back by a new context.
struct TypeCase {
  WORD id;
  const char16_t* valueName;
  INT_PTR value;
  std::string stored;
  DWORD type;
};

TEST_F(StoreTest, PrinterDataValuesByTypeCode) {
  const TypeCase cases[] = {
      {kSetting_rdmServerLogCode, u"ServerUse", 1, Bytes({1}), REG_BINARY},
      {kSetting_rdmTray1Paper, u"Tray1Paper", 0x0102, Bytes({2, 1}), REG_BINARY},
      {kSetting_rdmCoverDefTray, u"CoverTray", -2, Bytes({0xFE, 0xFF}), REG_BINARY},
      {kSetting_rdmPrinterMemory, u"RAM", 4294967295LL, Bytes({0xFF, 0xFF, 0xFF, 0xFF}), REG_BINARY},
      // The bit item is stored as a 4-byte 1, not as its container (bit 1 is set too).
      {kSetting_rdmSourceOptionTypeDuplex, u"Duplex", 1, Bytes({1, 0, 0, 0}), REG_BINARY},
      {kSetting_rdmLogging, u"Logging", 1, Bytes({1, 0, 0, 0}), REG_DWORD},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(std::string(c.valueName, c.valueName + std::char_traits<char16_t>::length(c.valueName)));
    PrinterContext* context = Fresh();
    OptionItem* item = nullptr;
    SetItemValue(context, c.id, c.value, &item);
    if (c.id == kSetting_rdmSourceOptionTypeDuplex) SetItemValue(context, c.id + 1, 1);
    EXPECT_EQ(WriteItemToPrinterData(printer_, context, item), 1);
    EXPECT_EQ(Data(c.valueName), c.stored);
    EXPECT_EQ(DataType(c.valueName), c.type);
    INT_PTR written = GetItemValue(context, c.id);
    Destroy(context);
    EXPECT_EQ(GetItemValue(Fresh(), c.id), written);
  }
}

TEST_F(StoreTest, ATextItemIsStoredWholeAndAShorterValueLeavesZerosAfterItsEnd) {
  PrinterContext* context = Fresh();
  OptionItem* tray = FindItemById(context, kSetting_wdmPrintPostTray1Name);
  SetItemText(context, tray, u"Upper tray");
  ASSERT_EQ(WriteItemToPrinterData(printer_, context, tray), 1);
  EXPECT_EQ(Data(u"Tray1"), std::string("Upper tray") + std::string(7, '\0'));

  PutData(u"Tray1", "AB");
  ASSERT_EQ(ReadItemFromPrinterData(printer_, context, tray, 0, nullptr), 1);
  EXPECT_EQ(std::memcmp(ItemValueAddress(context, tray), "AB\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 17), 0);
}

TEST_F(StoreTest, TheScratchAreaIsZeroedBeforeEachRead) {
  PrinterContext* context = Fresh();
  PutData(u"Other", std::string(33, 'X'));
  PutData(u"Tray1", "B");
  ASSERT_EQ(ReadItemFromPrinterData(printer_, context, FindItemById(context, kSetting_rdmOther), 0, nullptr),
            1);
  OptionItem* tray = FindItemById(context, kSetting_wdmPrintPostTray1Name);
  ASSERT_EQ(ReadItemFromPrinterData(printer_, context, tray, 0, nullptr), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(ItemValueAddress(context, tray)), 17),
            "B" + std::string(16, '\0'));
}

// The INI text of each number type over one 4-byte field holding 0xFFFFFFFF, and the value
// each text reads back as: 32-bit patterns, never saturated.
struct IniCase {
  DWORD type;
  const char16_t* text;
  uint32_t readBack;
};

TEST_F(StoreTest, IniTextOfNumbersByTypeCode) {
  const IniCase cases[] = {
      {1, u"-1", 0xFF},  {2, u"-1", 0xFFFF},    {3, u"-1", 0xFFFFFFFF},
      {4, u"255", 0xFF}, {5, u"65535", 0xFFFF}, {6, u"4294967295", 0xFFFFFFFF},
      {16, u"1", 0x1},
  };
  PrinterContext* context = Fresh();
  // rdmFrontFunc: a 4-byte per-user INI item; the copy takes each type over its field.
  OptionItem item = *FindItemById(context, kSetting_rdmFrontFunc);
  uint64_t keep = item.descriptor & ~(uint64_t{0x3F} << 24);
  BYTE* field = ItemValueAddress(context, &item);
  for (const IniCase& c : cases) {
    SCOPED_TRACE(c.type);
    item.descriptor = keep | (uint64_t{c.type} << 24);
    std::memset(field, 0xFF, 4);
    ASSERT_EQ(WriteItemToIni(printer_, context, &item, UserIniPath(context), nullptr, nullptr), 1);
    EXPECT_EQ(Ini(context, u"FrontFunc"), c.text);
    std::memset(field, 0, 4);
    ASSERT_EQ(ReadItemFromIni(context, &item, UserIniPath(context), nullptr, nullptr), 1);
    uint32_t value;
    std::memcpy(&value, field, 4);
    EXPECT_EQ(value, c.readBack);
  }
  // A signed 32-bit item takes a text beyond its range as the wrapped pattern.
  item.descriptor = keep | (uint64_t{3} << 24);
  PutIni(context, u"FrontFunc", u"2147483648");
  ASSERT_EQ(ReadItemFromIni(context, &item, UserIniPath(context), nullptr, nullptr), 1);
  EXPECT_EQ(static_cast<uint32_t>(ReadItemValue(context, &item)), 0x80000000u);
}

TEST_F(StoreTest, AnEmptyTextClearsTheCopyProtectCharacterAndAMissingKeyKeepsIt) {
  PrinterContext* context = Fresh();
  // The module-filtered pass keeps the item under its setting name in the per-user INI.
  OptionItem* item = FindItemById(context, kSetting_rdmCopyProtectChar);
  item->valueName = u"rdmCopyProtectChar";
  item->storageKind = 2;
  WCHAR text[80];
  SetItemText(context, item, u"#");
  EXPECT_EQ(ReadItemFromIni(context, item, UserIniPath(context), nullptr, nullptr), 0);
  EXPECT_EQ(std::u16string(GetItemTextById(context, kSetting_rdmCopyProtectChar, text, 80)), u"#");
  PutIni(context, u"rdmCopyProtectChar", u"");
  EXPECT_EQ(ReadItemFromIni(context, item, UserIniPath(context), nullptr, nullptr), 1);
  EXPECT_EQ(std::u16string(GetItemTextById(context, kSetting_rdmCopyProtectChar, text, 80)), u"");

  // Any other text item keeps its value for an empty key.
  OptionItem* path = FindItemById(context, kSetting_wdmOvlPath);
  SetItemText(context, path, u"C:\\Forms");
  PutIni(context, u"OverlayDataPath", u"");
  EXPECT_EQ(ReadItemFromIni(context, path, UserIniPath(context), nullptr, nullptr), 0);
  WCHAR kept[600];
  EXPECT_EQ(std::u16string(GetItemTextById(context, kSetting_wdmOvlPath, kept, 600)), u"C:\\Forms");
}

TEST_F(StoreTest, AUtf16FieldTakesAtMostHalfItsSizeLessOneCharacters) {
  PrinterContext* context = Fresh();
  OptionItem item = *FindItemById(context, kSetting_wdmOvlPath);
  // A 16-byte UTF-16 field over the start of the path's field: 7 characters and a terminator.
  item.descriptor = (item.descriptor & ~uint64_t{0x3F00FFFF}) | (uint64_t{11} << 24) | 16;
  BYTE* field = ItemValueAddress(context, &item);
  std::memset(field, 0x55, 24);
  PutIni(context, u"OverlayDataPath", u"ABCDEFGHIJKLMNOP");
  ASSERT_EQ(ReadItemFromIni(context, &item, UserIniPath(context), nullptr, nullptr), 1);
  EXPECT_EQ(std::memcmp(field, u"ABCDEFG", 16), 0);
  EXPECT_EQ(field[16], 0x55) << "nothing is written past the field";
}

TEST_F(StoreTest, TheJobActionsRoundTripAsOneDecimalWord) {
  PrinterContext* context = Fresh();
  SetItemValue(context, kSetting_rdmActionSecurity, 1);
  SetItemValue(context, kSetting_rdmAction15, 1);
  SaveDeviceItems(printer_, context, kStorageClassDocument, 0);
  EXPECT_EQ(Ini(context, u"rdmAction"), u"32769");
  EXPECT_EQ(Ini(context, u"ACT_SECUREPRINT"), u"<missing>") << "the members are never written one by one";
  PutIni(context, u"rdmAction", u"6");
  Destroy(context);
  context = Fresh();
  EXPECT_EQ(GetItemValue(context, kSetting_rdmActionSecurity), 0);
  EXPECT_EQ(GetItemValue(context, kSetting_rdmActionSecurity + 1), 1);
  EXPECT_EQ(GetItemValue(context, kSetting_rdmActionSecurity + 2), 1);
  EXPECT_EQ(GetItemValue(context, kSetting_rdmAction15), 0);
  OptionItem* head = FindItemById(context, kSetting_rdmActionSecurity);
  EXPECT_EQ(std::u16string(head->valueName), u"ACT_SECUREPRINT") << "the item is restored after the call";
  EXPECT_EQ(DescriptorType(head->descriptor), 16u);
}

TEST_F(StoreTest, AnUnchangedSaveWritesNothingAndOneChangeOneValue) {
  PrinterContext* context = Fresh();
  winsub::spooler::ResetCallLog();
  EXPECT_EQ(SaveDeviceItems(printer_, context, kStorageClassDevice, 0), 1);
  EXPECT_TRUE(Logged("SetPrinterDataW").empty());

  SetItemValue(context, kSetting_rdmPrinterMemory, 64);
  SetItemValue(context, kSetting_rdmLockInfoLockInfo + 3, 1);
  EXPECT_EQ(SaveDeviceItems(printer_, context, kStorageClassDevice, 0), 1);
  EXPECT_EQ(Logged("SetPrinterDataW"), (std::vector<std::u16string>{u"RAM", u"rdmLockInfo"}));
}

TEST_F(StoreTest, SavingAllWritesEveryDeviceValue) {
  PrinterContext* context = Fresh();
  std::set<std::u16string> expected = {u"rdmLockInfo", u"rdmLock000InfoBit", u"rdmLock001InfoBit"};
  for (WORD i = 0; i < context->optionItems->count; ++i) {
    const OptionItem& item = context->optionItems->rows[i];
    if (DescriptorBlock(item.descriptor) == 2 && item.storageKind == 1 && item.valueName &&
        LockGroupRole(static_cast<WORD>(item.id)) == 0)
      expected.insert(item.valueName);
  }
  winsub::spooler::ResetCallLog();
  SaveDeviceItems(printer_, context, kStorageClassDevice, kSaveAllItems);
  std::vector<std::u16string> written = Logged("SetPrinterDataW");
  EXPECT_EQ(std::set<std::u16string>(written.begin(), written.end()), expected);
  EXPECT_EQ(written.size(), expected.size()) << "each value once";
}

TEST_F(StoreTest, AStandardUsersWritesAreRefusedWhileThePassCompletes) {
  HANDLE user = OpenAsStandardUser();
  PrinterContext* context = Fresh(user);
  SetItemValue(context, kSetting_rdmPrinterMemory, 64);
  winsub::spooler::ResetCallLog();
  // The pass goes on past the refusal, and says it stored not everything.
  SetLastError(0);
  EXPECT_EQ(SaveDeviceItems(user, context, kStorageClassDevice, 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  std::vector<winsub::spooler::PrinterDataCall> calls = LoggedCalls("SetPrinterDataW");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].result, static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(WriteItemToPrinterData(user, context, FindItemById(context, kSetting_rdmPrinterMemory)), 0);
}

// A recording module in a context's instance rows: it keeps every item but wdmChapterMax out
// of the module-filtered passes and records the save passes it is told of.
std::vector<uint64_t> gSavePasses;
int RecordingModule(PrinterContext*, DWORD event, void* params, void*) {
  if (event == kModuleEventBeforeDeviceItemSave || event == kModuleEventBeforeDeviceItemLoad) {
    auto* record = static_cast<DeviceItemEventParams*>(params);
    record->skip = record->item->id != kSetting_wdmChapterMax;
    return 0;
  }
  if (event == kModuleEventAfterDeviceItemsSave)
    gSavePasses.push_back(static_cast<DeviceItemsPassEventParams*>(params)->mode);
  return 0;
}

TEST_F(StoreTest, AWorkItemSaveRunsTheModuleFilteredPassAfterwards) {
  PrinterContext* context = Fresh();
  int32_t count = 0;
  FeatureModuleEntry* rows = GetModuleInstanceRows(context, &count);
  ASSERT_GT(count, 4);
  rows[4].eventHook = RecordingModule;
  gSavePasses.clear();
  SetItemValue(context, kSetting_wdmChapterMax, 7);
  EXPECT_EQ(SaveDeviceItems(printer_, context, kStorageClassWork, 0), 1);
  EXPECT_EQ(gSavePasses, (std::vector<uint64_t>{0, 2}));
  EXPECT_EQ(Ini(context, u"wdmChapterMax"), u"7") << "kept under its setting name";
  EXPECT_EQ(std::u16string(FindItemById(context, kSetting_wdmChapterMax)->valueName), u"wdmChapterMax");
  EXPECT_EQ(std::u16string(FindItemById(context, kSetting_wdmOvlPath)->valueName), u"OverlayDataPath")
      << "an item a module keeps out is not renamed";
}

// Every save path answers whether it stored what it had to, through the profile writes of the
// per-user INI and the module pass's own writes: failing them all (a full disk, a read-only
// folder) answers 0 with the first failure's error; the INI keeps what it held.
int FailingModuleWrites(PrinterContext*, DWORD event, void* params, void*) {
  if (event == kModuleEventBeforeDeviceItemSave || event == kModuleEventBeforeDeviceItemLoad) {
    auto* record = static_cast<DeviceItemEventParams*>(params);
    record->skip = record->item->id != kSetting_wdmChapterMax;
    return 0;
  }
  if (event == kModuleEventAfterDeviceItemsSave)
    static_cast<DeviceItemsPassEventParams*>(params)->writeFailed = 1;
  return 0;
}

TEST_F(StoreTest, ASaveThatStoredNothingSaysSo) {
  PrinterContext* context = Fresh();
  int32_t count = 0;
  FeatureModuleEntry* rows = GetModuleInstanceRows(context, &count);
  ASSERT_GT(count, 4);
  rows[4].eventHook = RecordingModule;  // wdmChapterMax is kept in the INI by the module pass
  SetItemValue(context, kSetting_wdmChapterMax, 7);
  ASSERT_EQ(SaveWorkItems(context), 1);
  SetItemValue(context, kSetting_wdmChapterMax, 9);
  winsub::faults::FailProfileWrites(winsub::faults::kEveryCall);
  SetLastError(0);
  EXPECT_EQ(SaveWorkItems(context), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
  SetLastError(0);
  EXPECT_EQ(SaveWorkAndDocumentItems(printer_, context), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
  EXPECT_EQ(SaveDeviceItems(printer_, context, kStorageClassWork, 0), 0);
  winsub::faults::FailProfileWrites(0);
  EXPECT_EQ(Ini(context, u"wdmChapterMax"), u"7");
  // A module whose own writes failed fails the pass too.
  rows[4].eventHook = FailingModuleWrites;
  EXPECT_EQ(SaveWorkItems(context), 0);
  EXPECT_EQ(Ini(context, u"wdmChapterMax"), u"9");
}

// Keeps the chapter list's capacity and tray maximum in the per-user INI.
int KeepingTwoItems(PrinterContext*, DWORD event, void* params, void*) {
  if (event != kModuleEventBeforeDeviceItemSave && event != kModuleEventBeforeDeviceItemLoad) return 0;
  auto* record = static_cast<DeviceItemEventParams*>(params);
  record->skip = record->item->id != kSetting_wdmChapterMax && record->item->id != kSetting_wdmChapterTrayMax;
  return 0;
}

// A pass's INI values go into their section in one write: a write that fails stores none of
// them, and a large INI is replaced once, not once per value.
TEST_F(StoreTest, ASavePassWritesItsSectionOnceSoAFailedWriteStoresNoneOfItsValues) {
  PrinterContext* context = Fresh();
  int32_t count = 0;
  FeatureModuleEntry* rows = GetModuleInstanceRows(context, &count);
  ASSERT_GT(count, 4);
  rows[4].eventHook = KeepingTwoItems;
  SetItemValue(context, kSetting_wdmChapterMax, 7);
  SetItemValue(context, kSetting_wdmChapterTrayMax, 3);
  ASSERT_EQ(SaveWorkItems(context), 1);
  SetItemValue(context, kSetting_wdmChapterMax, 9);
  SetItemValue(context, kSetting_wdmChapterTrayMax, 5);
  winsub::faults::FailProfileWrites(1);
  EXPECT_EQ(SaveWorkItems(context), 0);
  winsub::faults::FailProfileWrites(0);
  EXPECT_EQ(Ini(context, u"wdmChapterMax"), u"7");
  EXPECT_EQ(Ini(context, u"wdmChapterTrayMax"), u"3");
  winsub::faults::FailProfileWrites(2);
  EXPECT_EQ(SaveWorkItems(context), 1) << "the pass made one write";
  winsub::faults::FailProfileWrites(0);
  EXPECT_EQ(Ini(context, u"wdmChapterMax"), u"9");
  EXPECT_EQ(Ini(context, u"wdmChapterTrayMax"), u"5");
}

int AnsweringNothing(PrinterContext*, DWORD, void*, void*) { return 0; }

TEST_F(StoreTest, WithoutAModuleToAnswerTheFilteredPassMovesNothing) {
  PrinterContext* context = Fresh();
  // Another module's hook (font substitution, row 6) does not filter items.
  int32_t count = 0;
  FeatureModuleEntry* rows = GetModuleInstanceRows(context, &count);
  ASSERT_GT(count, 6);
  rows[6].eventHook = AnsweringNothing;
  SaveDeviceItems(printer_, context, kStorageClassWork, kStoreModeModules);
  LoadDeviceItems(printer_, context, kStorageClassAll, kStoreModeModules, nullptr);
  EXPECT_EQ(std::u16string(FindItemById(context, kSetting_rdmPrinterMemory)->valueName), u"RAM");
  EXPECT_EQ(FindItemById(context, kSetting_rdmPrinterMemory)->storageKind, 1u);
  EXPECT_EQ(Ini(context, u"wdmChapterMax"), u"<missing>");
}

TEST_F(StoreTest, ALoadOnAThreadHoldingTheGlobalMutexCompletes) {
  PutData(u"RAM", Bytes({0x40, 0, 0, 0}));
  auto load = std::async(std::launch::async, [&] {
    WaitGlobalMutex(nullptr);
    PrinterContext* context =
        CreatePrinterContext(printer_, printer_, nullptr, 0, kModeInterface, 0, nullptr, nullptr);
    INT_PTR memory = context ? GetItemValue(context, kSetting_rdmPrinterMemory) : -1;
    if (context) DestroyPrinterContext(context, kDestroyNowReason);
    ReleaseGlobalMutex(nullptr);
    return memory;
  });
  ASSERT_EQ(load.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_EQ(load.get(), 0x40);
}

TEST_F(StoreTest, ExtendedDeviceItemsLeaveOutGroupFive) {
  PrinterContext* context = Fresh();
  EXPECT_EQ(IsExtendedDeviceItem(nullptr), 0);
  EXPECT_EQ(IsExtendedDeviceItem(FindItemById(context, kSetting_rdmServerLogCode)), 0);
  EXPECT_EQ(IsExtendedDeviceItem(FindItemById(context, kSetting_rdmInstOptionFont)), 0);
  EXPECT_EQ(IsExtendedDeviceItem(FindItemById(context, kSetting_rdmPrinterMemory)), 1);
  EXPECT_EQ(IsExtendedDeviceItem(FindItemById(context, kSetting_rdmSourceOptionTypeDuplex)), 1);
  EXPECT_EQ(IsExtendedDeviceItem(FindItemById(context, kSetting_rdmPrnFuncAuthenticationMode)), 0);
  EXPECT_EQ(IsExtendedDeviceItem(FindItemById(context, kSetting_rdmLockDstResolutionBoth)), 1);
  EXPECT_EQ(IsExtendedDeviceItem(FindItemById(context, kSetting_wdmChapterMax)), 0);
}

TEST_F(StoreTest, CustomMediaSlotsAreReset) {
  PrinterContext* context = Fresh();
  SetItemValue(context, kSetting_wdmCustomMediaMaxNum, 16);
  SetItemValue(context, kSetting_wdmCustomMediaDataNum, 3);
  OptionItem* name = FindItemById(context, kSetting_wdmCustomMedia1Name);
  SetItemText(context, name, u"Glossy");
  EXPECT_EQ(ResetCustomMediaSlots(context), 1);
  EXPECT_EQ(GetMappedValue(context, kSetting_wdmCustomMediaDataNum), 16);
  EXPECT_EQ(GetMappedValue(context, kSetting_wdmCustomMedia1Quot), 1) << "slot 1's quotation";
  WCHAR text[80];
  EXPECT_EQ(std::u16string(GetItemTextById(context, kSetting_wdmCustomMedia1Name, text, 80)), u"");
}

TEST_F(StoreTest, PrinterDataWrappersRefuseEmptyArguments) {
  BYTE byte = 1;
  EXPECT_EQ(ReadPrinterData(printer_, nullptr, 1, u"RAM"), 0);
  EXPECT_EQ(ReadPrinterData(printer_, &byte, 0, u"RAM"), 0);
  EXPECT_EQ(WritePrinterDataBinary(printer_, &byte, 1, nullptr), 0);
  EXPECT_EQ(WritePrinterDataTyped(nullptr, &byte, 1, REG_BINARY, u"X"), 0);
  EXPECT_EQ(WritePrinterDataTyped(printer_, &byte, 1, REG_DWORD, u"X"), 1);
  EXPECT_EQ(DataType(u"X"), REG_DWORD);
  EXPECT_EQ(ReadPrinterData(printer_, &byte, 1, u"X"), 1);
  WCHAR name[2];
  EXPECT_EQ(GetHelpFileName(name, 1, Fresh()), 0) << "no room for a terminator";
}
}  // namespace

namespace {
// The settings files' path: items written as lines of a section buffer and read back from
// the image of that section, in one forward pass.
TEST_F(StoreTest, ItemsRoundTripThroughAnInMemoryIniImage) {
  PrinterContext* context = Fresh();
  OptionItem* memory = FindItemById(context, kSetting_rdmFrontFunc);
  OptionItem* path = FindItemById(context, kSetting_wdmOvlPath);
  OptionItem* chapters = FindItemById(context, kSetting_wdmChapterMax);
  WriteItemValue(context, memory, 4000000000LL);
  SetItemText(context, path, u"C:\\Forms\\A");
  WriteItemValue(context, chapters, 12);
  IniOutputBuffer buffer = {};
  DWORD fill = 0;
  const WCHAR* ini = UserIniPath(context);
  for (OptionItem* item : {memory, path, chapters})
    ASSERT_EQ(WriteItemToIni(printer_, context, item, ini, &buffer, &fill), 1);
  std::string image = "[S]\r\n" + std::string(buffer.bytes, fill);
  FreeIniOutputBuffer(&buffer);
  EXPECT_EQ(image, "[S]\r\nFrontFunc=4000000000\r\nOverlayDataPath=C:\\Forms\\A\r\nChapterMax=12\r\n");

  Destroy(context);
  context = Fresh();
  ini = UserIniPath(context);
  const CHAR* section = SeekIniSection(u"S", image.c_str());
  ASSERT_NE(section, nullptr);
  DWORD position = 0;
  for (WORD id : {kSetting_rdmFrontFunc, kSetting_wdmOvlPath, kSetting_wdmChapterMax})
    EXPECT_EQ(ReadItemFromIni(context, FindItemById(context, id), ini, section, &position), 1);
  EXPECT_EQ(position, image.size() - 5) << "read in file order, one pass";
  EXPECT_EQ(static_cast<uint32_t>(GetItemValue(context, kSetting_rdmFrontFunc)), 4000000000u);
  EXPECT_EQ(GetItemValue(context, kSetting_wdmChapterMax), 12);
  WCHAR text[600];
  EXPECT_EQ(std::u16string(GetItemTextById(context, kSetting_wdmOvlPath, text, 600)), u"C:\\Forms\\A");
  // An item the section does not hold keeps its value; begun at the section's end, the next
  // lookup starts at its start.
  INT_PTR method = GetItemValue(context, kSetting_rdmPrnMethod);
  EXPECT_EQ(ReadItemFromIni(context, FindItemById(context, kSetting_rdmPrnMethod), ini, section, &position),
            0);
  EXPECT_EQ(GetItemValue(context, kSetting_rdmPrnMethod), method);
  EXPECT_EQ(position, 0u);
  // A path that is not a drive path touches nothing and reports success.
  EXPECT_EQ(ReadItemFromIni(context, FindItemById(context, kSetting_rdmPrnMethod), u"Forms\\a.ini", nullptr,
                            nullptr),
            1);
}
}  // namespace

}  // namespace device_store_test
