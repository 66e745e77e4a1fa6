// The compact settings block: a request of short codes applied to a DEVMODE image, and the
// capability answer every copied-out DEVMODE carries.
#include "ui64/session/compact_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "context/printer_context.h"
#include "foundation/context_records.h"
#include "settings/capabilities/capabilities.h"
#include "settings/defaults/devmode_defaults.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/devmode/devmode_merge.h"
#include "settings/item_store.h"
#include "settings/values/command_values.h"
#include "tables/setting_ids.h"
#include "test_machine.h"
#include "ui_context_fixture.h"
#include "winsub/host.h"
#include "winsub/spooler.h"
#include "winsub/unaligned.h"

namespace {

// Writes short request codes into a copy of the context's DEVMODE, applies them, and reads the
// resulting settings back out of that copy; further tests check the capability bytes that the
// export leaves in the context. Request builds the image, ValueIn reads a setting from it through
// the context, and Kept passes the expected number through the same item storage. ValueIn and Kept
// both write to the shared context for a moment and put it back, so the next Request starts from
// unchanged settings.
constexpr SHORT kCompactPortrait = 1;
constexpr SHORT kCompactLandscape = 2;

class CompactBlockTest : public UiContextTest {
 protected:
  // The context's DEVMODE with a request block of the given bytes (byte 1 valid unless given).
  std::vector<BYTE> Request(const std::vector<std::pair<int, int>>& bytes) {
    // The copy reflects the context as it is now, so anything a test sets with SetItemValue must
    // be set before this call to reach the image.
    std::vector<BYTE> image(context_->settingsImage, context_->settingsImage + kDevmodeBytes);
    BYTE* member = image.data() + kZcomMemberAt;
    std::memset(member, 0, kZcomBlockBytes);
    // Set ahead of the loop so that a kCompactValid pair in the list can override it.
    member[kCompactValid] = kCompactRequestValid;
    for (const auto& [at, value] : bytes) {
      // The scale code takes two bytes: 0x4004 would lose its high half if it were stored like the
      // others.
      if (at == kCompactScale) {
        winsub::StoreU16(member + at, static_cast<uint16_t>(value));
      } else {
        member[at] = static_cast<BYTE>(value);
      }
    }
    return image;
  }
  // A setting's value in an image of the DEVMODE, read as the context reads its own.
  INT_PTR ValueIn(const std::vector<BYTE>& image, WORD settingId) {
    // GetItemValue reads only through a context, so the image takes the place of the context's
    // DEVMODE for one read. The saved bytes must go back before returning, or later requests would
    // be built from the image under test.
    std::vector<BYTE> own(context_->settingsImage, context_->settingsImage + kDevmodeBytes);
    std::memcpy(context_->settingsImage, image.data(), kDevmodeBytes);
    INT_PTR value = GetItemValue(context_, settingId);
    std::memcpy(context_->settingsImage, own.data(), kDevmodeBytes);
    return value;
  }
  // What the context's item keeps of a value written to it (a byte item keeps -1 as its
  // byte), so that expectations hold whatever the item's width.
  INT_PTR Kept(WORD settingId, INT_PTR value) {
    INT_PTR before = GetItemValue(context_, settingId);
    SetItemValue(context_, settingId, value);
    INT_PTR kept = GetItemValue(context_, settingId);
    // Without this the expected value would stay in the context and be copied into the next
    // Request, where a code that did nothing would still seem to work.
    SetItemValue(context_, settingId, before);
    return kept;
  }
  void SetOrientation(std::vector<BYTE>& image, SHORT orientation) {
    winsub::StoreU16(image.data() + offsetof(DEVMODEW, dmOrientation), static_cast<uint16_t>(orientation));
  }
  std::vector<BYTE> Caps() const {
    return std::vector<BYTE>(context_->settingsImage + kZcomCapsAt,
                             context_->settingsImage + kZcomCapsAt + kZcomBlockBytes);
  }
  std::vector<int32_t> Allowed(WORD settingId) {
    // The first call has no buffer and only fetches the count; the second fills a vector of that
    // size. A count of zero or less gives an empty list and skips the second call.
    int count = 0;
    GetValidCommandValues(context_, settingId, 0, nullptr, &count);
    std::vector<int32_t> values(static_cast<size_t>(count > 0 ? count : 0));
    if (count > 0) GetValidCommandValues(context_, settingId, count, values.data(), &count);
    return values;
  }
};

TEST_F(CompactBlockTest, CodesSetTheirSettings) {
  struct Expect {
    WORD settingId;
    INT_PTR value;
  };
  struct Case {
    int at, code;
    std::vector<Expect> expected;
  };
  // A code without a setting value of its own gives -1, while its function switch still goes on:
  // staple 13 sets the switch to 1 and the type to -1. A scale code with 0x4000 picks a fixed
  // ratio, so 0x4004 gives 80 and 0x4001 gives 67; without it the number is the percentage itself,
  // as with 125.
  const std::vector<Case> cases = {
      {kCompactPaper, 2, {{kSetting_rdmOutPaperSize, 9}, {kSetting_rdmSheafer, 0}}},
      {kCompactPaper, 18, {{kSetting_rdmOutPaperSize, 269}}},
      {kCompactPaper, 16, {{kSetting_rdmOutPaperSize, -1}}},
      {kCompactStaple, 13, {{kSetting_rdmFuncSelectStaple, 1}, {kSetting_rdmStapleType, -1}}},
      {kCompactStaple, 9, {{kSetting_rdmFuncSelectStaple, 1}, {kSetting_rdmStapleType, 67}}},
      {kCompactStaple, 1, {{kSetting_rdmFuncSelectStaple, 0}}},
      {kCompactScale,
       0x4004,
       {{kSetting_rdmFuncSelectScale, 1}, {kSetting_rdmScaleType, 1}, {kSetting_rdmScaleH, 80}}},
      {kCompactScale, 0x4001, {{kSetting_rdmScaleH, 67}}},
      {kCompactScale, 125, {{kSetting_rdmScaleH, 125}}},
      {kCompactDuplex, 3, {{kSetting_rdmFuncSelectDuplex, 1}, {kSetting_rdmDuplexType, 2}}},
      {kCompactDuplex, 9, {{kSetting_rdmFuncSelectDuplex, 1}, {kSetting_rdmDuplexType, -1}}},
      {kCompactSort, 4, {{kSetting_rdmFuncSelectSort, 1}, {kSetting_rdmSortType, 6}}},
      {kCompactPunch, 2, {{kSetting_rdmFuncSelectPunch, 1}, {kSetting_rdmPunchType, 1}}},
      {kCompactOutputTray, 3, {{kSetting_rdmOutputTrayID, 13}}},
      {kCompactOutputTray, 16, {{kSetting_rdmOutputTrayID, 14}}},
      {kCompactOutputTray, 18, {{kSetting_rdmOutputTrayID, -1}}},
      {kCompactResolution, 3, {{kSetting_rdmDstResolutionW, 1200}}},
      {kCompactPrintArea, 2, {{kSetting_rdmExtPrintArea, 1}}},
      {kCompactNup,
       5,
       {{kSetting_rdmFuncSelectNup, 1}, {kSetting_rdmNUPPOSTKind, 2}, {kSetting_rdmNUPType, 34}}},
      {kCompactNup,
       8,
       {{kSetting_rdmFuncSelectNup, 1}, {kSetting_rdmNUPPOSTKind, -1}, {kSetting_rdmNUPType, -1}}},
  };
  for (const Case& c : cases) {
    // The image is built anew for each case, so codes do not add up. Pairs are stored in order, so
    // in the paper cases the case's own code replaces the leading 0.
    std::vector<BYTE> image = Request({{kCompactPaper, 0}, {c.at, c.code}});
    ASSERT_EQ(ApplyCompactBlock(context_, image.data()), 1);
    for (const Expect& e : c.expected)
      EXPECT_EQ(ValueIn(image, e.settingId), Kept(e.settingId, e.value))
          << "byte " << c.at << " code " << c.code << " setting " << e.settingId;
  }
}

// Tray codes 14 and 15 name the alternate code and the code of the first installed finisher;
// a finisher without that code gives -1, no finisher the end row's 0.
TEST_F(CompactBlockTest, FinisherTrayCodesFollowTheInstalledFinisher) {
  struct Case {
    WORD installed;  // 0: none
    INT_PTR alternate, code;
  };
  const Case cases[] = {
      {0, 0, 0},
      {kSetting_rdmOutputOptionTypeFin1000, 5, -1},
      {kSetting_rdmOutputOptionTypeFinBF, 34, 33},
  };
  for (const Case& c : cases) {
    // The finisher is switched on in the context before Request copies it, and off again at the
    // end of the pass. Left on, it could be taken as the first installed finisher in the next
    // case.
    if (c.installed) SetItemValue(context_, c.installed, 1);
    for (int trayCode : {14, 15}) {
      std::vector<BYTE> image = Request({{kCompactOutputTray, trayCode}});
      ASSERT_EQ(ApplyCompactBlock(context_, image.data()), 1);
      EXPECT_EQ(ValueIn(image, kSetting_rdmOutputTrayID),
                Kept(kSetting_rdmOutputTrayID, trayCode == 14 ? c.alternate : c.code))
          << c.installed << " " << trayCode;
    }
    if (c.installed) SetItemValue(context_, c.installed, 0);
  }
}

TEST_F(CompactBlockTest, TwoUpFollowsTheOrientation) {
  for (SHORT orientation : {kCompactPortrait, kCompactLandscape}) {
    std::vector<BYTE> image = Request({{kCompactNup, 2}});
    // Request copied the context's orientation, so it is overwritten in the image before the codes
    // run. The same code 2 then gives type 1 for portrait and 3 for landscape, with kind 1 for
    // both.
    SetOrientation(image, orientation);
    ASSERT_EQ(ApplyCompactBlock(context_, image.data()), 1);
    EXPECT_EQ(ValueIn(image, kSetting_rdmNUPPOSTKind), 1);
    EXPECT_EQ(ValueIn(image, kSetting_rdmNUPType), orientation == kCompactPortrait ? 1 : 3);
  }
}

// Only the settings a request names, and rdmSheafer always, have their rules run.
TEST_F(CompactBlockTest, TheChangeMaskHoldsTheRequestedSettings) {
  constexpr DWORD kSheafer = 1u << 0;
  constexpr DWORD kPaper = 1u << 2;
  // A code raises one bit for each setting it touches. Scale sets a switch, a type and a ratio,
  // hence three bits, and 0x4004 gives 0xC11 with the sheafer bit. Sort code 1 raises bit 7 alone,
  // while code 3 raises bits 7 and 15.
  constexpr DWORD kScale = (1u << 4) | (1u << 10) | (1u << 11);
  constexpr DWORD kDuplex = (1u << 6) | (1u << 14);
  constexpr DWORD kSort = (1u << 7) | (1u << 15);
  struct Case {
    std::vector<std::pair<int, int>> bytes;
    DWORD mask;
  };
  const Case cases[] = {
      {{{kCompactPaper, 2}}, kSheafer | kPaper},
      {{{kCompactScale, 0x4004}}, kSheafer | kScale},
      {{{kCompactDuplex, 2}, {kCompactSort, 1}}, kSheafer | kDuplex | (1u << 7)},
      {{{kCompactSort, 3}}, kSheafer | kSort},
      {{}, kSheafer},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> image = Request(c.bytes);
    const BYTE* request = image.data() + kZcomMemberAt;
    // Called directly because ApplyCompactBlock returns a status and not the mask. It takes the
    // request member itself, not the start of the DEVMODE.
    EXPECT_EQ(ApplyCompactCodes(context_, request), c.mask);
  }
}

TEST_F(CompactBlockTest, CollateFollowsTheSortFunction) {
  for (int code : {1, 2}) {
    std::vector<BYTE> image = Request({{kCompactSort, code}});
    ASSERT_EQ(ApplyCompactBlock(context_, image.data()), 1);
    // The result is read from the public DEVMODE field, so a sort code has to reach dmCollate as
    // well as the private settings: code 1 clears it, code 2 sets it.
    EXPECT_EQ(winsub::LoadU16(image.data() + offsetof(DEVMODEW, dmCollate)), code == 1 ? 0 : 1);
  }
}

TEST_F(CompactBlockTest, AnInvalidBlockChangesNothing) {
  // 2 and 0xFF are nonzero and still refused, so the valid byte is not a plain true or false flag.
  for (int valid : {0, 2, 0xFF}) {
    std::vector<BYTE> image = Request({{kCompactValid, valid}, {kCompactPaper, 2}, {kCompactKind, 2}});
    std::vector<BYTE> before = image;
    std::vector<BYTE> settings(context_->settingsImage, context_->settingsImage + kSettingsImageBytes);
    // Cleared first so that a resync bit left from setup cannot be mistaken for one raised by this
    // call.
    context_->workArea->mergeState = 0;
    // An invalid block is ignored, not failed, so the answer is still 1.
    EXPECT_EQ(ApplyCompactBlock(context_, image.data()), 1);
    EXPECT_EQ(image, before) << valid;
    EXPECT_EQ(std::memcmp(settings.data(), context_->settingsImage, kSettingsImageBytes), 0) << valid;
    EXPECT_EQ(context_->workArea->mergeState & kMergeStateResyncAll, 0u) << valid;
  }
}

// The codes work on the image; the context's own settings come back as they were.
TEST_F(CompactBlockTest, CodesLeaveTheContextsDevmode) {
  std::vector<BYTE> own(context_->settingsImage, context_->settingsImage + kDevmodeBytes);
  std::vector<BYTE> image = Request({{kCompactPaper, 2}});
  context_->workArea->mergeState = 0;
  ASSERT_EQ(ApplyCompactBlock(context_, image.data()), 1);
  EXPECT_EQ(std::memcmp(own.data(), context_->settingsImage, kDevmodeBytes), 0);
  // The DEVMODE bytes are back as they were, yet the resync bits are raised, so an applied request
  // still leaves a trace in the work area.
  EXPECT_NE(context_->workArea->mergeState & kMergeStateResyncAll, 0u);
}

TEST_F(CompactBlockTest, AllDefaultsTakesTheContextsDefaults) {
  // A second context supplies the expected default, so that the one under test is not reset before
  // the call.
  PrinterContext* fresh = MakeContext(printer_);
  ASSERT_NE(fresh, nullptr);
  ApplyAllDefaults(fresh);
  INT_PTR defaultPaper = GetItemValue(fresh, kSetting_rdmOutPaperSize);
  EndContext(fresh);
  // Picks a paper that differs from the default, 11 if the default is 8 and 8 otherwise; otherwise
  // the reset could not be seen.
  SetItemValue(context_, kSetting_rdmOutPaperSize, defaultPaper == 8 ? 11 : 8);
  std::vector<BYTE> image = Request({{kCompactKind, kCompactAllDefaults}, {kCompactPaper, 1}});
  ASSERT_EQ(ApplyCompactBlock(context_, image.data()), 1);
  // Unlike a request made of codes alone, this kind changes the context itself, and the image ends
  // up equal to it. The paper code sent along does not displace the default paper.
  EXPECT_EQ(std::memcmp(image.data(), context_->settingsImage, kDevmodeBytes), 0);
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmOutPaperSize), defaultPaper);
}

TEST_F(CompactBlockTest, ExportAnswersCapabilitiesAndClearsTheRequest) {
  // A nonzero fill, so that the zeros checked below must come from the export.
  std::memset(context_->settingsImage + kZcomMemberAt, 0x5A, kZcomBlockBytes);
  ASSERT_EQ(ExportCompactBlock(context_), 1);
  for (DWORD i = 0; i < kZcomBlockBytes; ++i) EXPECT_EQ(context_->settingsImage[kZcomMemberAt + i], 0) << i;
  std::vector<BYTE> caps = Caps();
  EXPECT_EQ(caps[1], IsDuplexUnitInstalled(context_) ? 7 : 0);
  // The constant bytes.
  const std::pair<int, int> fixed[] = {{0, 0}, {3, 3}, {9, 0}, {11, 1}, {12, 63}, {16, 0}, {17, 1}};
  for (const auto& [at, value] : fixed) EXPECT_EQ(caps[static_cast<size_t>(at)], value) << at;
  for (size_t at = 18; at < kZcomBlockBytes; ++at) EXPECT_EQ(caps[at], 0) << at;
  // Output-tray code 2 is always offered.
  EXPECT_NE(caps[7] & 0x2, 0);
}

TEST_F(CompactBlockTest, ExportedListsFollowTheCommandsValues) {
  ASSERT_EQ(ExportCompactBlock(context_), 1);
  std::vector<BYTE> caps = Caps();
  auto allowed = [this](WORD settingId, int32_t value) {
    // Asks the context which values it accepts, so a bit is checked both ways: set for an allowed
    // value, clear for any other.
    std::vector<int32_t> values = Allowed(settingId);
    return std::find(values.begin(), values.end(), value) != values.end();
  };
  struct Bit {
    WORD settingId;
    int32_t value;
    int byte, bit;
  };
  // Paper bits start at byte 13 with code 1: code 18 stands for 269 and lands on bit 17, which is
  // byte 15, bit 1. Sort, punch and staple lists start at code 2, so staple code 9, value 67, is
  // bit 7 of byte 5.
  const Bit bits[] = {
      {kSetting_rdmSortType, 1, 2, 0},       {kSetting_rdmSortType, 4, 2, 1},
      {kSetting_rdmSortType, 6, 2, 2},       {kSetting_rdmPunchType, 1, 4, 0},
      {kSetting_rdmPunchType, 3, 4, 2},      {kSetting_rdmStapleType, 34, 5, 0},
      {kSetting_rdmStapleType, 67, 5, 7},    {kSetting_rdmStapleType, 66, 6, 0},
      {kSetting_rdmStapleType, 49, 6, 2},    {kSetting_rdmOutPaperSize, 8, 13, 0},
      {kSetting_rdmOutPaperSize, 9, 13, 1},  {kSetting_rdmOutPaperSize, 1, 13, 7},
      {kSetting_rdmOutPaperSize, 66, 14, 6}, {kSetting_rdmOutPaperSize, 269, 15, 1},
  };
  for (const Bit& b : bits)
    EXPECT_EQ((caps[static_cast<size_t>(b.byte)] >> b.bit) & 1, allowed(b.settingId, b.value) ? 1 : 0)
        << b.settingId << " " << b.value;
}

TEST_F(CompactBlockTest, TrayBitsFollowTheEnabledTrays) {
  ASSERT_EQ(ExportCompactBlock(context_), 1);
  std::vector<BYTE> caps = Caps();
  // Byte 7 holds codes 1 to 8 and byte 8 codes 9 to 16. Value 13 has code 3 and so bit 2; value 14
  // has code 16 and so bit 15.
  WORD bits = static_cast<WORD>(caps[7] | (caps[8] << 8));
  // A null buffer asks for the count alone; the second call must then report the same number.
  int count = ListAllowedTrayValues(context_, nullptr);
  std::vector<LONG> values(static_cast<size_t>(count > 0 ? count : 0));
  if (count > 0) {
    ASSERT_EQ(ListAllowedTrayValues(context_, values.data()), count);
  }
  // Request code of each tray value that has one of its own.
  const std::pair<LONG, int> codes[] = {{0, 1},  {13, 3},  {4, 4},   {15, 5},  {16, 6},  {17, 7}, {18, 8},
                                        {19, 9}, {20, 10}, {21, 11}, {22, 12}, {23, 13}, {14, 16}};
  for (const auto& [value, code] : codes) {
    bool offered = std::find(values.begin(), values.end(), value) != values.end();
    EXPECT_EQ((bits >> (code - 1)) & 1, offered ? 1 : 0) << value;
  }
}

// A device that cannot be reached fails an acquisition request; the image stays as it came.
TEST_F(CompactBlockTest, AFailedAcquisitionAnswersZero) {
  DWORD needed = 0;
  // This call is meant to fail and only reports the size needed for the printer information.
  GetPrinterW(printer_, 2, nullptr, 0, &needed);
  std::vector<BYTE> block(needed);
  ASSERT_TRUE(GetPrinterW(printer_, 2, block.data(), needed, &needed));
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(block.data());
  // The printer is marked as bidirectional and the fake device is installed but set unreachable,
  // so the acquisition has something to ask and gets no answer.
  info->Attributes |= PRINTER_ATTRIBUTE_ENABLE_BIDI;
  ASSERT_TRUE(SetPrinterW(printer_, 2, block.data(), 0));
  ASSERT_TRUE(winsub::host::InstallFile(FAKE_BIDI_DEVICE_PATH, test_machine::kDriverDir + u"qv4zoh44.dll"));
  ASSERT_TRUE(winsub::host::SetSetting("fake.bidi.reachable", "0"));
  for (BYTE kind : {kCompactAcquire, kCompactDefaultsStoredAcquire}) {
    std::vector<BYTE> image = Request({{kCompactKind, kind}, {kCompactPaper, 2}});
    std::vector<BYTE> before = image;
    EXPECT_EQ(ApplyCompactBlock(context_, image.data()), 0) << int{kind};
    // The image is compared for the plain acquisition only; for the other kind the test checks no
    // more than the 0 returned.
    if (kind == kCompactAcquire) {
      EXPECT_EQ(image, before);
    }
  }
}

// The interface DLL's merge hands a caller's request to the compact block.
TEST_F(CompactBlockTest, TheInterfaceMergeAppliesARequest) {
  SetItemValue(context_, kSetting_rdmOutPaperSize, 8);
  for (int valid : {1, 0}) {
    std::vector<BYTE> incoming = Request({{kCompactValid, valid}, {kCompactPaper, 2}});
    ASSERT_EQ(MergeDevmode(context_, incoming.data(), kMergeSettings), 1);
    EXPECT_EQ(GetItemValue(context_, kSetting_rdmOutPaperSize), valid ? 9 : 8) << valid;
    // Puts paper 8 back, since the valid request has just changed it to 9 and the invalid pass
    // expects to find 8 untouched.
    SetItemValue(context_, kSetting_rdmOutPaperSize, 8);
  }
}

TEST_F(CompactBlockTest, AllowedOptionValuesOfSettingsWithoutAList) {
  // A numeric setting and one the model lacks have no list.
  EXPECT_EQ(ListAllowedOptionValues(context_, nullptr, kSetting_rdmScaleH), -1);
  // The answer is -1 and not 0, so a caller must check the sign before using the result as a size.
  EXPECT_EQ(ListAllowedOptionValues(context_, nullptr, 0xFFF0), -1);
}

}  // namespace
