// KOLTDrvGetDevmode and KOLTDrvGetDevmodeEx through the exports: which procedure runs, the
// codes of the refusals, the caller's DEVMODE merged and the damaged ones refused.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "api_library.h"
#include "kolt/model_records.h"
#include "machine_fixture.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "tables/model_tables.h"
#include "tables/setting_ids.h"
#include "test_machine.h"
#include "winsub/host.h"
#include "winsub/machine.h"
#include "winsub/unaligned.h"

namespace devmode_procedures_test {

namespace {

constexpr int kDevmodeSize = KOLTDRV_DEVMODE_BYTES;
// Byte offsets into the wide-character DEVMODE, whose device name fills the first 64 bytes. The
// size words the damaged-input test overwrites lie at 68 and 70, just before this field mask.
constexpr DWORD kFieldsAt = 72;
constexpr DWORD kPaperSizeAt = 78;
constexpr WORD kUserPaper = 256;
constexpr DWORD kPaperLengthAt = 80;
constexpr DWORD kPaperWidthAt = 82;
constexpr DWORD kCollateAt = 118;
constexpr DWORD kDmPaperSizeBit = 0x2;

using Devmode = std::vector<BYTE>;

// The option item of a setting as the model tables give it.
OptionItem ItemOf(WORD id) {
  // The table is searched in order and the first row with the id wins. An id the model lacks gives
  // a zeroed item, not an error.
  const TableVector<OptionItemRow>* rows = GetOptionItemTable();
  for (WORD i = 0; i < rows->count; ++i) {
    const OptionItemRow& row = rows->rows[i];
    if (row.id == id)
      return OptionItem{row.id, row.key, row.descriptor, row.offset, 0, nullptr, nullptr, 0, 0, nullptr, 0};
  }
  return OptionItem{};
}

// A DEVMODE placed in a whole settings image, so that the store's field lookup stays inside.
std::vector<BYTE> AsImage(const Devmode& devmode) {
  // The bytes after the DEVMODE stay zero. The copy takes the whole vector, so a DEVMODE must not
  // be longer than the settings image.
  std::vector<BYTE> image(kSettingsImageBytes, 0);
  std::memcpy(image.data(), devmode.data(), devmode.size());
  return image;
}

INT_PTR ValueIn(const Devmode& devmode, WORD id) {
  OptionItem item = ItemOf(id);
  // Decoding works on a temporary image, so the DEVMODE passed in is never changed.
  std::vector<BYTE> image = AsImage(devmode);
  return DecodeItemValue(image.data(), &item);
}

// Writes a numeric or bit setting of block 1 into a DEVMODE.
void SetValueIn(Devmode* devmode, WORD id, DWORD value) {
  // The store's own lookup finds the field in a scratch image. Only its offset is kept and applied
  // to the caller's DEVMODE, because the scratch copy is dropped on return.
  OptionItem item = ItemOf(id);
  std::vector<BYTE> image = AsImage(*devmode);
  BYTE* field = ItemFieldAddress(image.data(), &item);
  ASSERT_NE(field, nullptr) << id;
  auto at = static_cast<size_t>(field - image.data());
  // Leaves room for the widest write below, four bytes. A failed ASSERT only returns from this
  // helper; the calling test goes on with the value unset.
  ASSERT_LT(at + 4, devmode->size()) << id;
  BYTE* target = devmode->data() + at;
  DWORD type = DescriptorType(item.descriptor);
  // Bit types 24 to 47 are types 16 to 23 one, two or three bytes further on.
  if (type >= 24 && type <= 47) {
    // Type 35, for example, is 19 past 16: the target moves 19 / 8 = 2 bytes on and the type
    // becomes 16 + 19 % 8 = 19, which is mask 0x08 below.
    target += (type - 16) / 8;
    type = 16 + (type - 16) % 8;
  }
  if (type >= 16 && type <= 23) {
    // Only this one bit changes, since the neighbouring bits of the byte belong to other settings.
    BYTE mask = static_cast<BYTE>(1u << (type - 16));
    *target = static_cast<BYTE>(value ? (*target | mask) : (*target & ~mask));
  } else if (type == 1 || type == 4) {
    *target = static_cast<BYTE>(value);
  } else if (type == 2 || type == 5) {
    winsub::StoreU16(target, static_cast<uint16_t>(value));
  } else {
    // Any type not named above is written as four bytes.
    winsub::StoreU32(target, value);
  }
}

// The even-page margin (with the margin function on) marks where settings came from.
void SetMarker(Devmode* devmode, DWORD value) {
  // The switch has to be on: a reload with the margin function off clears the even-page margin,
  // and the marker would be lost.
  SetValueIn(devmode, kSetting_rdmFuncSelectMargin, 1);
  SetValueIn(devmode, kSetting_rdmMarginEven, value);
}
INT_PTR Marker(const Devmode& devmode) { return ValueIn(devmode, kSetting_rdmMarginEven); }

// Loads the library through its exports and keeps one handle at level 20 for each test. Tests that
// need other stored settings add a second printer and enable a handle of their own.
class DevmodeProceduresTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ASSERT_TRUE(library_.Install(SampleApiPrinter(KOLTEXC_PATH)));
    ASSERT_TRUE(library_.Load());
    handle_ = Enable(name(), 20);
    ASSERT_NE(handle_, 0u);
  }
  void TearDown() override {
    // The handle goes back while the library is still loaded, as the call runs through its
    // exports. It is 0 when SetUp stopped early.
    if (handle_) api().disable(handle_);
    library_.Unload();
    MachineTest::TearDown();
  }
  uint32_t Enable(const std::string& printer, int level) {
    uint32_t handle = api().enable(printer.c_str());
    // The level goes in the record's second member. The answer of init is not checked here;
    // callers only test the handle for 0.
    DrvInitRecord record = {0, level};
    if (handle) api().init(handle, &record);
    return handle;
  }
  // A second printer of the same driver whose stored DEVMODE is devmode.
  std::string AddPrinterWith(const Devmode& devmode) {
    // The printer is named "Stored" on each call, so a test that calls this twice relies on the
    // later DEVMODE being the one in force.
    std::string bytes(devmode.begin(), devmode.end());
    EXPECT_TRUE(test_machine::AddPrinter(u"Stored", u"KOLT API Driver", bytes));
    return "Stored";
  }
  // The default flag, refresh, returns the handle's present settings without going back to the
  // printer or the model, so tests can look at a handle between steps.
  Devmode Current(uint32_t handle, DWORD flags = KOLTDRV_DEVMODE_REFRESH) {
    Devmode devmode(kDevmodeSize, 0);
    EXPECT_EQ(api().getDevmode(handle, flags, devmode.data()), kDevmodeSize);
    return devmode;
  }
  const ApiExports& api() { return library_.api(); }
  std::string name() { return library_.printerName(); }

  ApiLibrary library_;
  uint32_t handle_ = 0;
};

// The stored DEVMODE has the marker 30; a merge first makes it 50. Back to the defaults gives
// the model's 0, a reload the printer's 30, a refresh keeps 50.
TEST_F(DevmodeProceduresTest, FlagsChooseOneProcedureInOrder) {
  // Starting from the driver's own DEVMODE keeps its sizes and private part valid, with only the
  // marker settings changed.
  Devmode stored = Current(handle_);
  SetMarker(&stored, 30);
  uint32_t handle = Enable(AddPrinterWith(stored), 20);
  ASSERT_NE(handle, 0u);
  struct Case {
    DWORD flags;
    bool ex;
    int result;
    int lastError;
    int marker;
  };
  // The lowest procedure bit wins: 0x3 and 0x9 both give the defaults, 0x6 reloads. Bit 0x8 counts
  // only in the Ex call, where the null input gives code 5; in the plain call it is refused with
  // code 1. Adding 0x40 to a refresh does no harm, while 0x18 is refused with code 1.
  const Case cases[] = {
      {0x1, false, kDevmodeSize, 0, 0},
      {0x3, false, kDevmodeSize, 0, 0},
      {0x9, true, kDevmodeSize, 0, 0},
      {0x2, false, kDevmodeSize, 0, 30},
      {0x6, false, kDevmodeSize, 0, 30},
      {0x6, true, kDevmodeSize, 0, 30},
      {0x4, false, kDevmodeSize, 0, 50},
      {0x44, false, kDevmodeSize, 0, 50},
      {0x10, false, -1, 1, 50},
      {0x0, false, -1, 1, 50},
      {0x8, false, -1, 1, 50},
      {0x18, true, -1, 1, 50},
      {0x8, true, -1, 5, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << c.flags << (c.ex ? " ex" : ""));
    // The cases share one handle, and an earlier one may have left 0 or 30, so the marker is
    // merged back to 50 each time.
    Devmode merged = Current(handle);
    SetMarker(&merged, 50);
    ASSERT_EQ(api().getDevmodeEx(handle, KOLTDRV_DEVMODE_MERGE, nullptr, merged.data()), kDevmodeSize);
    // The fill pattern shows later that a refused call wrote nothing to the output.
    Devmode out(kDevmodeSize, 0xEE);
    int result = c.ex ? api().getDevmodeEx(handle, c.flags, out.data(), nullptr)
                      : api().getDevmode(handle, c.flags, out.data());
    EXPECT_EQ(result, c.result);
    // Read before Current, which makes another call on the same handle and could replace the code.
    EXPECT_EQ(api().getLastError(handle), c.lastError);
    EXPECT_EQ(Marker(Current(handle)), c.marker);
    if (result < 0) {
      EXPECT_EQ(out, Devmode(kDevmodeSize, 0xEE));
    }
  }
  EXPECT_EQ(api().disable(handle), 1);
}

TEST_F(DevmodeProceduresTest, NullOutputRunsTheProcedureAndAnswersTheSize) {
  Devmode merged = Current(handle_);
  SetMarker(&merged, 40);
  ASSERT_EQ(api().getDevmodeEx(handle_, KOLTDRV_DEVMODE_MERGE, nullptr, merged.data()), kDevmodeSize);
  EXPECT_EQ(api().getDevmode(handle_, KOLTDRV_DEVMODE_DEFAULTS, nullptr), kDevmodeSize);
  // The marker falling from 40 to 0 proves the defaults were applied although nothing was copied
  // out.
  EXPECT_EQ(Marker(Current(handle_)), 0);
}

TEST_F(DevmodeProceduresTest, CallerPaperPairIsKeptWithoutPaperSize) {
  Devmode in = Current(handle_);
  // 0xC marks only paper length (0x4) and width (0x8) as set. The paper-size bit 0x2 stays off,
  // although a paper size is stored next.
  winsub::StoreU32(in.data() + kFieldsAt, 0xC);
  winsub::StoreU16(in.data() + kPaperSizeAt, kUserPaper);
  // Tenths of a millimetre: 2100 by 2970 is A4, 210 by 297 mm.
  winsub::StoreU16(in.data() + kPaperWidthAt, 2100);
  winsub::StoreU16(in.data() + kPaperLengthAt, 2970);
  Devmode out(kDevmodeSize, 0);
  ASSERT_EQ(api().getDevmodeEx(handle_, KOLTDRV_DEVMODE_MERGE, out.data(), in.data()), kDevmodeSize);
  DWORD fields = winsub::LoadU32(out.data() + kFieldsAt);
  EXPECT_EQ(fields & 0xC, 0xCu);
  EXPECT_EQ(fields & kDmPaperSizeBit, 0u);
  EXPECT_EQ(winsub::LoadU16(out.data() + kPaperWidthAt), 2100);
  EXPECT_EQ(winsub::LoadU16(out.data() + kPaperLengthAt), 2970);
}

// The sample model has no sort function: its switch stays off, and collate with it whatever
// the caller asked.
TEST_F(DevmodeProceduresTest, CollateFollowsTheSortSwitch) {
  Devmode in = Current(handle_);
  winsub::StoreU16(in.data() + kCollateAt, 1);
  Devmode out(kDevmodeSize, 0);
  ASSERT_EQ(api().getDevmodeEx(handle_, KOLTDRV_DEVMODE_MERGE, out.data(), in.data()), kDevmodeSize);
  EXPECT_EQ(ValueIn(out, kSetting_rdmFuncSelectSort), 0);
  EXPECT_EQ(winsub::LoadU16(out.data() + kCollateAt), 0);
}

// Each DEVMODE lies in a heap block of exactly its declared size, so that a read past it is
// caught by the sanitizer builds.
TEST_F(DevmodeProceduresTest, DamagedCallerDevmodesAreRefusedOrReadWithinTheirSize) {
  Devmode good = Current(handle_);
  struct Case {
    const char* name;
    WORD size;
    WORD extra;
    bool foreignSignature;
  };
  // 220 is the size of the public part, and the driver's private data with its signature starts
  // right after it. Only the foreign-signature case declares the private part at its proper 1016
  // bytes.
  const Case cases[] = {
      {"zero dmSize", 0, 0, false},
      {"header only", 72, 0, false},
      {"huge dmDriverExtra", 220, 0xFFFF, false},
      {"foreign signature", 220, 1016, true},
      {"public part only", 220, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // At least 72 bytes, so that both size words fit even when dmSize is 0. The huge case gives
    // 220 + 65535 = 65755 bytes, zeros after the end of the good DEVMODE.
    size_t declared = std::max<size_t>(size_t{c.size} + c.extra, 72);
    std::vector<BYTE> block(declared, 0);
    std::memcpy(block.data(), good.data(), std::min(block.size(), good.size()));
    // The false sizes go in after the copy, which would otherwise overwrite them with the good
    // ones.
    winsub::StoreU16(block.data() + 68, c.size);
    winsub::StoreU16(block.data() + 70, c.extra);
    if (c.foreignSignature) std::memcpy(block.data() + 220, "XXXX", 4);
    auto* heap = static_cast<BYTE*>(malloc(declared));
    std::memcpy(heap, block.data(), declared);
    Devmode out(kDevmodeSize, 0);
    int result = api().getDevmodeEx(handle_, KOLTDRV_DEVMODE_MERGE, out.data(), heap);
    free(heap);
    // Whether a damaged DEVMODE is merged or refused is left open; a refusal must carry the
    // null-pointer code.
    EXPECT_TRUE(result == kDevmodeSize || result == -1) << result;
    if (result == -1) {
      EXPECT_EQ(api().getLastError(handle_), KOLTDRV_ERROR_NULL_POINTER);
    }
    // The handle's own settings stay usable and keep the driver's sizes.
    Devmode now = Current(handle_);
    // A merge must not carry the caller's false sizes into the handle.
    EXPECT_EQ(winsub::LoadU16(now.data() + 68), 220);
    EXPECT_EQ(winsub::LoadU16(now.data() + 70), 1016);
  }
}

TEST_F(DevmodeProceduresTest, ReloadWithTheMarginOffClearsTheMarginItems) {
  const WORD cleared[] = {
      kSetting_rdmMarginEven,        kSetting_rdmHFFuncSelectDate,     kSetting_rdmFunc2SelectEdgeCorner,
      kSetting_rdmFuncSelectCrops,   kSetting_rdmFuncSelectCropsFirst, kSetting_rdmCreepMarginInside,
      kSetting_rdmCreepMarginOutside};
  // The pass with the margin on is the control: the items keep their 1 there, so the zeros of the
  // second pass come from the switch alone.
  for (DWORD margin : {1u, 0u}) {
    SCOPED_TRACE(margin);
    Devmode stored = Current(handle_);
    SetValueIn(&stored, kSetting_rdmFuncSelectMargin, margin);
    for (WORD id : cleared) SetValueIn(&stored, id, 1);
    std::string printer = AddPrinterWith(stored);
    uint32_t handle = Enable(printer, 20);
    ASSERT_NE(handle, 0u);
    // A reload takes the settings from the printer's stored DEVMODE, where the items were set to
    // 1.
    Devmode out = Current(handle, KOLTDRV_DEVMODE_RELOAD);
    EXPECT_EQ(ValueIn(out, kSetting_rdmFuncSelectMargin), margin);
    for (WORD id : cleared) EXPECT_EQ(ValueIn(out, id), margin ? 1 : 0) << id;
    // Without a shift-margin range in the model the shift margin is back at its default.
    EXPECT_EQ(ValueIn(out, kSetting_rdmShiftMarginX), 0);
    EXPECT_EQ(api().disable(handle), 1);
  }
}

TEST_F(DevmodeProceduresTest, PrintNotificationIsAskedFromLevelTen) {
  WCHAR system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  ASSERT_TRUE(winsub::host::InstallFile(FAKE_NOTIFY_HELPER_PATH, std::u16string(system) + u"\\ZTQWInf.dll"));
  for (int level : {9, 10}) {
    SCOPED_TRACE(level);
    // Emptied before each level, so that a name found afterwards was written by this pass.
    winsub::machine::SetSetting("fake.notify.printer", "");
    DrvInitRecord record = {0, level};
    ASSERT_EQ(api().init(handle_, &record), 1);
    // 0x24 is a refresh (0x4) with the notification bit 0x20 added. The call succeeds at both
    // levels, but the helper leaves a printer name only at level 10.
    EXPECT_EQ(api().getDevmode(handle_, 0x24, nullptr), kDevmodeSize);
    EXPECT_EQ(winsub::machine::GetSetting("fake.notify.printer", "").empty(), level < 10);
  }
}

}  // namespace

}  // namespace devmode_procedures_test
