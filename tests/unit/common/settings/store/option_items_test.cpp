/*
 * Exercises the path from a setting id to its bytes in the settings image and back. An id finds an
 * OptionItem, whose descriptor and offset, together with the block offsets in the image header,
 * give the field address that reads and writes use. Further tests cover what a write sets off:
 * modified flags, change-state words, a linked scale value. The last ones cover the mapping
 * between stored values and option codes, which depends on orientation, locks and a remap table.
 * Several tests edit the context's own item rows or image, so they work on a context opened for
 * that test alone.
 */
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../settings_fixture.h"
#include "settings/item_store.h"
#include "settings/store/item_cache.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"
#include "winsub/unaligned.h"

namespace {
// The bytes a write of value must leave in a field, by type code (numbers and bits).
void ExpectEncoded(const BYTE* at, DWORD type, uint32_t value) {
  // A bit type code carries its bit number, counted from the field's first byte and lowest bit.
  // Bit 10 is byte 1, mask 0x04. The byte is compared whole, which works because the caller clears
  // the image first.
  if (type >= kItemTypeFirstBit && type <= kItemTypeLastBit) {
    DWORD bit = type - kItemTypeFirstBit;
    EXPECT_EQ(at[bit / 8], 1u << (bit % 8));
    return;
  }
  DWORD width = (type == kItemTypeI8 || type == kItemTypeU8)     ? 1
                : (type == kItemTypeI16 || type == kItemTypeU16) ? 2
                                                                 : 4;
  // Fields are little-endian and keep the low bytes of the value: 0x8281FF80 in a two-byte field
  // leaves 80 FF.
  for (DWORD i = 0; i < width; ++i) EXPECT_EQ(at[i], (value >> (8 * i)) & 0xFF) << "type " << type;
}
}  // namespace

TEST_F(SettingsTest, DenseAndDeviceIdsAreFoundAndGapsAreNot) {
  ASSERT_NE(Open(), nullptr);
  // Ids form two runs, 1 to 1597 and 10001 to 10434. Both ends of each run are looked up here, and
  // their outside neighbours below.
  for (WORD id : {1, 1597, 10001, 10434}) {
    OptionItem* item = FindItemById(context_, id);
    ASSERT_NE(item, nullptr) << id;
    EXPECT_EQ(item->id, id);
  }
  for (WORD id : {0, 1598, 9999, 10435}) EXPECT_EQ(FindItemById(context_, id), nullptr) << id;
}

// Each number and bit item, written alone into a cleared image, changes exactly the bytes its
// block, offset and type code name, and reads back as its type widens it.
TEST_F(SettingsTest, EveryNumberAndBitTypeInEveryBlockIsByteExact) {
  ASSERT_NE(Open(), nullptr);
  BYTE* image = context_->settingsImage;
  // The header holds the block offsets that addressing reads, so it is put back after each
  // clearing. With zeros there, items would resolve to other places.
  std::vector<BYTE> header(image, image + 367);
  int checked = 0;
  for (int i = 0; i < context_->optionItems->count; ++i) {
    auto* item = const_cast<OptionItem*>(&context_->optionItems->rows[i]);
    DWORD type = DescriptorType(item->descriptor);
    DWORD block = DescriptorBlock(item->descriptor);
    bool number = (type >= 1 && type <= 6) || (type >= kItemTypeFirstBit && type <= kItemTypeLastBit);
    // Block 0 items have no address in the image, and font table items go to a pointer slot
    // instead of their described field, so neither fits the byte check below.
    if (!number || block == 0 || IsFontTableItem(static_cast<WORD>(item->id))) continue;
    std::memset(image, 0, SettingsImageSize());
    std::memcpy(image, header.data(), header.size());
    // Chosen so that widths and signs give different answers: the low byte 0x80 reads as -128 or
    // 128, the low word 0xFF80 as -128 or 65408.
    const uint32_t value = 0x8281FF80u;
    WriteItemValue(context_, item, static_cast<INT_PTR>(value));
    // The address is worked out here without ItemValueAddress, so an error there cannot hide
    // itself. Block numbers start at 1, the offset table at 0.
    DWORD start = winsub::LoadU16(image + kImageBlockOffsetAt[block - 1]);
    const BYTE* at = image + start + item->offset;
    // The item must not have written over the header it is addressed by.
    if (start + item->offset >= 367) {
      ASSERT_EQ(std::memcmp(image, header.data(), header.size()), 0) << item->id;
    }
    ExpectEncoded(at, type, value);
    // Stays 1 for the bit types, which reach the default branch: a nonzero value sets the bit and
    // it reads back as 1.
    INT_PTR expected = 1;
    switch (type) {
      case kItemTypeI8:
        expected = -128;
        break;
      case kItemTypeU8:
        expected = 0x80;
        break;
      case kItemTypeI16:
        expected = -128;
        break;
      case kItemTypeU16:
        expected = 0xFF80;
        break;
      // Zero-extended: the top bit is set, yet the 64-bit result must stay positive.
      case kItemTypeU32:
      case kItemTypeU32Alt:
        expected = 0x8281FF80;
        break;
      default:
        break;
    }
    EXPECT_EQ(ReadItemValue(context_, item), expected) << item->id;
    ++checked;
  }
  // Guards against a loop that skips nearly all rows and passes without testing anything.
  EXPECT_GT(checked, 1500);
}

TEST_F(SettingsTest, SignedAndUnsignedBytesWidenAsTheirType) {
  ASSERT_NE(Open(), nullptr);
  // A copy, so that changing the type code leaves the context's own row alone.
  OptionItem probe = *FindItemById(context_, kSetting_rdmMachineID);
  const uint64_t typeMask = 0x3Full << 24;
  BYTE* at = ItemValueAddress(context_, &probe);
  ASSERT_NE(at, nullptr);
  *at = 0xFF;
  // The type code is the six bits from bit 24. Code 1 is a signed byte and code 4 an unsigned one,
  // so the same 0xFF reads as -1 and then as 255.
  probe.descriptor = (probe.descriptor & ~typeMask) | (1ull << 24);
  EXPECT_EQ(ReadItemValue(context_, &probe), -1);
  probe.descriptor = (probe.descriptor & ~typeMask) | (4ull << 24);
  EXPECT_EQ(ReadItemValue(context_, &probe), 255);
}

TEST_F(SettingsTest, ABitItemSetByTwoReadsOneAndTouchesOnlyItsByte) {
  ASSERT_NE(Open(), nullptr);
  OptionItem* item = FindItemById(context_, kSetting_rdmLock000InfoBitTray);
  ASSERT_NE(item, nullptr);
  BYTE* at = ItemValueAddress(context_, item);
  DWORD bit = DescriptorType(item->descriptor) - kItemTypeFirstBit;
  // A mixed pattern shows stray writes in either direction, as the neighbouring bits are neither
  // all 0 nor all 1.
  std::memset(at, 0xA5, 4);
  // The tested bit has to start at 0, or a write that did nothing would pass.
  at[bit / 8] &= static_cast<BYTE>(~(1u << (bit % 8)));
  std::vector<BYTE> before(at, at + 4);
  // The value 2 has its lowest bit clear, so a store that kept only that bit would write 0. Being
  // nonzero is what counts.
  SetItemValue(context_, kSetting_rdmLock000InfoBitTray, 2);
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmLock000InfoBitTray), 1);
  for (DWORD i = 0; i < 4; ++i)
    EXPECT_EQ(at[i], i == bit / 8 ? static_cast<BYTE>(before[i] | (1u << (bit % 8))) : before[i]);
}

TEST_F(SettingsTest, FontTableGoesToItsSlotWithoutMarking) {
  ASSERT_NE(Open(), nullptr);
  BYTE* image = context_->settingsImage;
  // The font table slots lie at multiples of 8, such as 1584 and 1608, so an aligned image makes
  // the pointers in them aligned too.
  ASSERT_EQ(reinterpret_cast<uintptr_t>(image) % 8, 0u);
  OptionItem* item = FindItemById(context_, kSetting_rdmFontTable);
  // Both marks are cleared first, so that a mark found after the write could only come from it.
  item->flags &= ~3ull;
  context_->workArea->modifiedFlag = 0;
  int marker = 0;
  std::vector<BYTE> before(image, image + SettingsImageSize());
  EXPECT_EQ(SetItemValue(context_, kSetting_rdmFontTable, reinterpret_cast<INT_PTR>(&marker)), 0u);
  EXPECT_EQ(winsub::LoadU64(image + 1584), reinterpret_cast<uint64_t>(&marker));
  // The slot is the eight bytes from 1584 to 1591; everything before and after it must be
  // unchanged.
  EXPECT_EQ(std::memcmp(image, before.data(), 1584), 0);
  EXPECT_EQ(std::memcmp(image + 1592, before.data() + 1592, SettingsImageSize() - 1592), 0);
  EXPECT_EQ(item->flags & 3, 0u);
  EXPECT_EQ(context_->workArea->modifiedFlag, 0u);
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmFontTable), reinterpret_cast<INT_PTR>(&marker));
  EXPECT_EQ(static_cast<void*>(GetFontTableSlot(image, kSetting_rdmInstOptionFont)), image + 1608);
  // The slot holds the address of a local variable, so it is emptied before teardown destroys the
  // context.
  SetItemValue(context_, kSetting_rdmFontTable, 0);
}

TEST_F(SettingsTest, UnknownIdsAndBlockZeroItemsReadZeroAndWriteNothing) {
  ASSERT_NE(Open(), nullptr);
  std::vector<BYTE> before(context_->settingsImage, context_->settingsImage + SettingsImageSize());
  WCHAR text[8] = u"keep";
  for (WORD id : {0, 1598, 9999, 10435}) {
    EXPECT_EQ(GetItemValue(context_, id), 0) << id;
    EXPECT_EQ(SetItemValue(context_, id, 7), 0u);
    EXPECT_EQ(SetItemValueOrText(context_, id, 7), 0u);
    EXPECT_EQ(GetItemTextById(context_, id, text, 8), nullptr);
  }
  OptionItem blockZero = *FindItemById(context_, kSetting_dmOrientation);
  // The block number is the two bits from bit 30. Clearing them in a copy gives a block 0 item
  // with an otherwise ordinary descriptor.
  blockZero.descriptor &= ~(3ull << 30);
  EXPECT_EQ(ItemValueAddress(context_, &blockZero), nullptr);
  EXPECT_EQ(WriteItemValue(context_, &blockZero, 5), 0u);
  EXPECT_EQ(ReadItemValue(context_, &blockZero), 0);
  EXPECT_EQ(std::memcmp(context_->settingsImage, before.data(), before.size()), 0);
}

// Block offsets come with outside DEVMODEs: whatever they hold, no field lies outside the image.
TEST_F(SettingsTest, NoFieldAddressLiesOutsideTheImageWhateverTheBlockOffsets) {
  ASSERT_NE(Open(), nullptr);
  BYTE* image = context_->settingsImage;
  for (uint16_t offset : {0, 1236, 6500, 10000, 10583, 0xFFFF}) {
    // All three blocks get the same offset, so each item is tried with it whatever its block. The
    // list includes 0 and 0xFFFF, the limits of the 16-bit word.
    for (DWORD block = 0; block < 3; ++block) winsub::StoreU16(image + kImageBlockOffsetAt[block], offset);
    for (int i = 0; i < context_->optionItems->count; ++i) {
      const OptionItem* item = &context_->optionItems->rows[i];
      BYTE* at = ItemValueAddress(context_, item);
      // A null address is a valid answer: it refuses a field that does not fit.
      if (!at) continue;
      EXPECT_GE(at, image);
      // The field's end is checked as well as its start, since a four-byte field starting two
      // bytes before the image's end would still run over.
      EXPECT_LE(at + DescriptorSize(item->descriptor), image + SettingsImageSize())
          << item->id << " " << offset;
    }
  }
}

TEST_F(SettingsTest, HorizontalScaleCarriesTheVerticalOnlyForScaleTypeOne) {
  ASSERT_NE(Open(), nullptr);
  struct Case {
    INT_PTR scaleType;
    INT_PTR vertical;
  } cases[] = {{1, 150}, {2, 100}, {0, 100}};
  for (const Case& c : cases) {
    SetItemValue(context_, kSetting_rdmScaleType, c.scaleType);
    SetItemValue(context_, kSetting_rdmScaleV, 100);
    // Setting the vertical scale just above may have marked it. With the mark cleared, only the
    // horizontal write can set it again.
    FindItemById(context_, kSetting_rdmScaleV)->flags &= ~3ull;
    SetItemValue(context_, kSetting_rdmScaleH, 150);
    EXPECT_EQ(GetItemValue(context_, kSetting_rdmScaleH), 150);
    EXPECT_EQ(GetItemValue(context_, kSetting_rdmScaleV), c.vertical) << c.scaleType;
    // The carried value counts as a change of the vertical setting too, so its low flag bits
    // become 1 for scale type 1 and stay 0 otherwise.
    EXPECT_EQ(FindItemById(context_, kSetting_rdmScaleV)->flags & 3, c.scaleType == 1 ? 1u : 0u);
  }
}

TEST_F(SettingsTest, ChangeClassesReachTheChangeStateWord) {
  ASSERT_NE(Open(), nullptr);
  struct Case {
    DWORD before;
    DWORD bits;
    DWORD after;
  } cases[] = {
      {0x00000003, 0x00010005, 0x00010005}, {0x00000003, 0x00010000, 0x00010003}, {0x12345678, 0, 0}};
  // New low bits replace the old ones: 3 followed by 5 gives 5, where an OR would give 7. High
  // bits alone, 0x00010000, leave the old 3 in place, and a mask of 0 empties the whole word.
  for (const Case& c : cases) {
    context_->workArea->changeState[0] = c.before;
    EXPECT_EQ(MarkChanged(context_, c.bits), c.after);
    EXPECT_EQ(GetChangeState(context_), c.after);
  }
  OptionItem* item = FindItemById(context_, kSetting_rdmMediaType);
  item->changeClassMask = 0x1000000 | 0x20000 | 0x8;  // bit 3 does not take effect
  context_->workArea->changeState[0] = 0;
  EXPECT_EQ(SetItemValue(context_, kSetting_rdmMediaType, 1), 0x1020000u);
  // Without a change class the same write answers 0, although the one before it answered
  // 0x1020000.
  item->changeClassMask = 0;
  EXPECT_EQ(SetItemValue(context_, kSetting_rdmMediaType, 1), 0u);
  for (DWORD& word : context_->workArea->changeState) word = 0xF000000F;
  // This mask reaches word 3 as well as word 0, turning 0xF000000F into 0xE000000E in both. The
  // mask 0x2 further down changes word 0 alone.
  ClearChangeBits(context_, 0x10000001);
  EXPECT_EQ(context_->workArea->changeState[0], 0xE000000Eu);
  EXPECT_EQ(context_->workArea->changeState[3], 0xE000000Eu);
  ClearChangeBits(context_, 0x2);
  EXPECT_EQ(context_->workArea->changeState[0], 0xE000000Cu);
  EXPECT_EQ(context_->workArea->changeState[3], 0xE000000Eu);
}

TEST_F(SettingsTest, StoredValuesMapToOptionCodesThroughTheOrientationsList) {
  ASSERT_NE(Open(), nullptr);
  OptionItem* duplex = FindItemById(context_, kSetting_rdmDuplexType);
  // The duplex type has two lists in one array, each closed by an entry with option code 0.
  // Skipping to the first end entry and one further gives the start of the second list.
  const OptionValueEntry* first = duplex->side->valueList;
  const OptionValueEntry* second = first;
  while (second->optionCode != 0) ++second;
  ++second;
  // Orientation 1 reads the first list and 2 the second, in both directions of the mapping.
  SetItemValue(context_, kSetting_dmOrientation, 1);
  EXPECT_EQ(MapValueOut(context_, duplex, first[0].storedValue), first[0].optionCode);
  EXPECT_EQ(MapValueIn(context_, duplex, first[0].optionCode), first[0].storedValue);
  SetItemValue(context_, kSetting_dmOrientation, 2);
  EXPECT_EQ(MapValueOut(context_, duplex, second[0].storedValue), second[0].optionCode);
  EXPECT_EQ(MapValueIn(context_, duplex, second[0].optionCode), second[0].storedValue);
  // A stored value listed only without an option maps to itself and is not in the list.
  OptionValueEntry noOption[] = {{77, 0xFFFF, 0}, {0, 0, 0}};
  OptionItemSide side = {noOption, nullptr};
  OptionItem probe = *FindItemById(context_, kSetting_rdmMediaType);
  probe.side = &side;
  EXPECT_EQ(MapValueOut(context_, &probe, 77), 77);
  EXPECT_EQ(IsValueInItemList(context_, &probe, 77), 0);
  // A code missing from the list also comes back unchanged.
  EXPECT_EQ(MapValueIn(context_, &probe, 5), 5);
}

// Only the settings that carry a landscape list read one: a punch or staple type of one list
// reads that list in either orientation, never what lies after its end entry.
TEST_F(SettingsTest, ASettingOfOneListReadsItInEitherOrientation) {
  ASSERT_NE(Open(), nullptr);
  // The second list is a trap: a lookup that stepped past the first end entry for orientation 2
  // would turn 1 into 600 instead of 500.
  OptionValueEntry lists[] = {{1, 500, 0}, {0, 0, 0}, {1, 600, 0}, {0, 0, 0}};
  OptionItemSide side = {lists, nullptr};
  for (WORD id : {kSetting_rdmPunchType, kSetting_rdmStapleType}) {
    OptionItem probe = *FindItemById(context_, id);
    probe.side = &side;
    for (INT_PTR orientation : {1, 2}) {
      SetItemValue(context_, kSetting_dmOrientation, orientation);
      EXPECT_EQ(MapValueOut(context_, &probe, 1), 500) << id << " " << orientation;
      EXPECT_EQ(MapValueIn(context_, &probe, 500), 1) << id << " " << orientation;
      EXPECT_EQ(IsValueInItemList(context_, &probe, 1), 1) << id << " " << orientation;
    }
  }
  // The model data gives landscape lists to the N-up and duplex types alone.
  std::ifstream in(SourcePath("data/model/value_lists.tsv"));
  ASSERT_TRUE(in) << SourcePath("data/model/value_lists.tsv");
  std::set<std::string> withLandscape;
  // The first two tab-separated fields are the setting id and the list number, where 1 is the
  // landscape list. The set folds the many rows of a setting into one entry.
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string setting, list;
    if (std::getline(fields, setting, '\t') && std::getline(fields, list, '\t') && list == "1")
      withLandscape.insert(setting);
  }
  EXPECT_EQ(withLandscape, (std::set<std::string>{std::to_string(kSetting_rdmNUPType),
                                                  std::to_string(kSetting_rdmDuplexType)}));
}

// The remap table is empty in this model: an injected one shows the listed codes replaced while
// their condition holds, and the tray lock deciding for the source trays.
TEST_F(SettingsTest, RemapReplacesListedCodesAndTheTrayLockDecidesForTrays) {
  ASSERT_NE(Open(), nullptr);
  OptionItem* source = FindItemById(context_, kSetting_dmDefaultSource);
  const OptionValueEntry& entry = source->side->valueList[0];
  // A row gives the listed code, its replacement and the setting that is its condition; a zero row
  // ends the table.
  const ValueRemapRow rows[] = {{entry.optionCode, 4242, kSetting_rdmMediaType, 0}, {0, 0, 0, 0}};
  OverrideValueRemapTable(rows);
  struct Case {
    INT_PTR condition;
    INT_PTR trayLock;
    INT_PTR smallTrayLock;
    INT_PTR code;
  } cases[] = {
      {0, 0, 0, entry.optionCode},
      {1, 0, 0, 4242},
      {1, 1, 0, entry.optionCode},
      {0, 1, 1, 4242},
  };
  // With the tray lock off, the media type setting decides. With it on, only the small-tray lock
  // counts: the third case keeps the code although the condition holds, and the fourth replaces it
  // although the condition is off.
  for (const Case& c : cases) {
    SetItemValue(context_, kSetting_rdmMediaType, c.condition);
    SetItemValue(context_, kSetting_rdmLock000InfoBitTray, c.trayLock);
    SetItemValue(context_, kSetting_rdmLockInfoLockSmallPaperTray, c.smallTrayLock);
    EXPECT_EQ(MapValueOut(context_, source, entry.storedValue), c.code);
  }
  // The way back accepts the replacement code too, and finds the stored value behind it.
  EXPECT_EQ(MapValueIn(context_, source, 4242), entry.storedValue);
  // The injected rows are local to this test, so the override has to end before they go out of
  // scope.
  OverrideValueRemapTable(nullptr);
  EXPECT_EQ(MapValueOut(context_, source, entry.storedValue), entry.optionCode);
}

TEST_F(SettingsTest, PrintPaperOrientFollowsTwoUpAndBookletLayouts) {
  ASSERT_NE(Open(), nullptr);
  struct Case {
    INT_PTR orientation, nup, nupType, duplex, duplexType;
    int landscape;
  } cases[] = {
      {2, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 0}, {1, 1, 2, 0, 0, 1}, {1, 1, 33, 0, 0, 0}, {1, 0, 0, 1, 17, 1},
  };
  // Each case writes all five settings, so nothing is left over from the case before. In portrait,
  // N-up type 2 turns the paper but type 33 does not, and duplex type 17 turns it as well.
  for (const Case& c : cases) {
    SetItemValue(context_, kSetting_dmOrientation, c.orientation);
    SetItemValue(context_, kSetting_rdmFuncSelectNup, c.nup);
    SetItemValue(context_, kSetting_rdmNUPType, c.nupType);
    SetItemValue(context_, kSetting_rdmFuncSelectDuplex, c.duplex);
    SetItemValue(context_, kSetting_rdmDuplexType, c.duplexType);
    EXPECT_EQ(GetPrintPaperOrient(context_), c.landscape);
  }
  EXPECT_NE(context_->workArea->itemCache[kCachedOrientation], nullptr);
}
