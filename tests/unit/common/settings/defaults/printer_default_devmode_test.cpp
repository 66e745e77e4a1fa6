// The printer's default DEVMODE taken into a settings image: only one of the driver's sizes,
// with the block offsets of the image rather than the stored ones, and the spooler's buffer
// freed on every path.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../settings_fixture.h"
#include "foundation/context_records.h"
#include "foundation/model_record.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/devmode/devmode_versions.h"
#include "test_machine.h"
#include "winsub/faults.h"
#include "winsub/unaligned.h"

namespace {

// Runs TakePrinterDefaultDevmode and LoadPrinterDefaultDevmode against a DEVMODE that the test has
// stored on a printer. OwnDevmode builds one that matches the model, a case alters it, and
// StoreDefault hands it to the spooler. Snapshots from Current, taken before and after each call,
// then show which bytes of the settings image changed. Open has to come first, since the helpers
// read the model record and the image through context_.
class PrinterDefaultDevmodeTest : public SettingsTest {
 protected:
  // A DEVMODE of this model and the driver's sizes, with stored block offsets that are wrong.
  std::vector<BYTE> OwnDevmode() {
    std::vector<BYTE> devmode(kDevmodeBytes);
    // The pattern starts 5, 18, 31 and repeats only after 256 bytes, so a shifted copy shows up.
    // It must be written first, because the lines below overwrite parts of it with valid header
    // values.
    for (size_t i = 0; i < devmode.size(); ++i) devmode[i] = static_cast<BYTE>(i * 13 + 5);
    StampPrivateDevmode(devmode.data(), context_);
    devmode[kMachineIdAt] = static_cast<BYTE>(context_->modelRecord[kModelSlotMachineId].value);
    devmode[kDriverTypeAt] = static_cast<BYTE>(context_->modelRecord[kModelSlotDriverType].value);
    winsub::StoreU16(devmode.data() + kDevmodeSizeAt, kPublicDevmodeBytes);
    winsub::StoreU16(devmode.data() + kDevmodeExtraAt, kPrivateDevmodeBytes);
    // 0x7777 is none of the offsets expected later (0, 1236 and 6500), so a copy that keeps the
    // stored offsets fails the comparison.
    for (DWORD at : kImageBlockOffsetAt) winsub::StoreU16(devmode.data() + at, 0x7777);
    return devmode;
  }
  // Stores the DEVMODE as the printer's default, as the spooler keeps it (dmSize +
  // dmDriverExtra bytes).
  void StoreDefault(std::vector<BYTE> devmode) {
    HANDLE printer = test_machine::OpenPrinterHandle(u"P0", true);
    ASSERT_NE(printer, nullptr);
    DWORD needed = 0;
    // With no buffer this call only reports the size needed, so its result is not checked.
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    ASSERT_TRUE(GetPrinterW(printer, 2, buffer.data(), needed, &needed));
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
    DWORD claimed = DWORD{winsub::LoadU16(devmode.data() + kDevmodeSizeAt)} +
                    winsub::LoadU16(devmode.data() + kDevmodeExtraAt);
    // The spooler reads as many bytes as the header claims. With 1024 private bytes that is 220 +
    // 1024 = 1244, 8 more than the vector holds. The resize must come before data() is taken
    // below, as it may move the bytes; the parameter is a copy, so the caller's vector keeps its
    // length.
    devmode.resize(std::max<size_t>(devmode.size(), claimed));
    info->pDevMode = reinterpret_cast<DEVMODEW*>(devmode.data());
    EXPECT_TRUE(
        test_machine::AsAdministrator([&] { return SetPrinterW(printer, 2, buffer.data(), 0) != 0; }));
    ClosePrinter(printer);
  }
  std::vector<BYTE> Current() const {
    return std::vector<BYTE>(context_->settingsImage, context_->settingsImage + kSettingsImageBytes);
  }
};

TEST_F(PrinterDefaultDevmodeTest, OnlyADevmodeOfTheDriversSizesIsTaken) {
  ASSERT_TRUE(Open());
  struct Case {
    const char* name;
    void (*change)(std::vector<BYTE>& devmode);
    // The answers expected from the take and from the load. A DEVMODE of the right sizes from
    // another model gives 1 and 0: its bytes reach the image although the load reports failure.
    int taken, loaded;
  };
  const Case cases[] = {
      {"this model and size", [](std::vector<BYTE>&) {}, 1, 1},
      {"another model: copied, not loaded",
       [](std::vector<BYTE>& d) { winsub::StoreU32(d.data() + kModelSignatureAt, 0x12345678); }, 1, 0},
      {"another machine: copied, not loaded", [](std::vector<BYTE>& d) { d[kMachineIdAt] ^= 0xFF; }, 1, 0},
      {"1024 private bytes", [](std::vector<BYTE>& d) { winsub::StoreU16(d.data() + kDevmodeExtraAt, 1024); },
       0, 0},
      {"212 public bytes", [](std::vector<BYTE>& d) { winsub::StoreU16(d.data() + kDevmodeSizeAt, 212); }, 0,
       0},
      {"no private part", [](std::vector<BYTE>& d) { winsub::StoreU16(d.data() + kDevmodeExtraAt, 0); }, 0,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, so that one case's change does not reach the next.
    std::vector<BYTE> devmode = OwnDevmode();
    c.change(devmode);
    StoreDefault(devmode);
    // The first pass takes, the second loads. The load starts from an image the take may already
    // have changed, which is why the snapshot is made inside the loop.
    for (int load = 0; load < 2; ++load) {
      std::vector<BYTE> before = Current();
      long long live = winsub::faults::LiveAllocations();
      int answer = load ? LoadPrinterDefaultDevmode(context_) : TakePrinterDefaultDevmode(context_);
      EXPECT_EQ(winsub::faults::LiveAllocations(), live) << "the printer's buffer is freed";
      EXPECT_EQ(answer, load ? c.loaded : c.taken);
      std::vector<BYTE> after = Current();
      if (!c.taken) {
        // A refusal must leave the whole image as it was, not only the DEVMODE at its start.
        EXPECT_EQ(after, before);
        continue;
      }
      // The DEVMODE replaces the image's first 1236 bytes; the image keeps its own offsets.
      for (DWORD at : kImageBlockOffsetAt) winsub::StoreU16(devmode.data() + at, 0);
      // Only the local copy is patched, to build the expected bytes; the printer still holds
      // 0x7777 for the second pass.
      winsub::StoreU16(devmode.data() + kImageBlockOffsetAt[1], 1236);
      winsub::StoreU16(devmode.data() + kImageBlockOffsetAt[2], 6500);
      EXPECT_TRUE(std::equal(devmode.begin(), devmode.begin() + kDevmodeBytes, after.begin()));
      // Everything behind the DEVMODE belongs to the image alone and must survive the copy.
      EXPECT_TRUE(std::equal(before.begin() + kDevmodeBytes, before.end(), after.begin() + kDevmodeBytes));
    }
  }
}

// No StoreDefault here, so the printer has no DEVMODE to offer. Both calls must answer 0, leave
// the image alone and hold no memory afterwards.
TEST_F(PrinterDefaultDevmodeTest, WithoutAStoredDevmodeNothingIsTaken) {
  ASSERT_TRUE(Open());
  std::vector<BYTE> before = Current();
  long long live = winsub::faults::LiveAllocations();
  EXPECT_EQ(TakePrinterDefaultDevmode(context_), 0);
  EXPECT_EQ(LoadPrinterDefaultDevmode(context_), 0);
  EXPECT_EQ(winsub::faults::LiveAllocations(), live);
  EXPECT_EQ(Current(), before);
  EXPECT_EQ(TakePrinterDefaultDevmode(nullptr), 0);
}

}  // namespace
