// What a merge keeps of the context's own private settings and stamps from the model, the
// upgrade of an older private part, the merge flags kept only while the merge runs, and the
// source paper that follows the merged public fields.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../sample_context.h"
#include "foundation/context_records.h"
#include "kolt/description.h"
#include "kolt/feature_modules.h"
#include "modules/module_table.h"
#include "settings/devmode/after_merge.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/devmode/devmode_merge.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "winsub/spooler.h"
#include "winsub/unaligned.h"

namespace merge_steps_test {

namespace {

// A description default of rdmQualityFuncTextBitmapSupport that is on.
const char kTextBitmapOn[] =
    "*OpenUI *RPD_TextBitmapSupport: Boolean\n"
    "*DefaultRPD_TextBitmapSupport: True\n"
    "*RPD_TextBitmapSupport True: \"t\"\n"
    "*RPD_TextBitmapSupport False: \"f\"\n"
    "*CloseUI: *RPD_TextBitmapSupport\n";

class MergeStepsTest : public SampleSettingsTest {
 protected:
  void TearDown() override {
    if (context_ && !borrowedImage_.empty()) context_->descImage = ownImage_;
    SampleSettingsTest::TearDown();
  }
  PrinterContext* OpenSampleWith(const std::string& extra) {
    std::ifstream in(SourcePath("samples/KOLTFEND.RPD"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    Advance(60000);  // a description of a new time is compiled again
    InstallDriver(text.str() + "\n" + extra);
    context_ = Acquire(AddPrinter(u"M" + std::u16string(1, static_cast<char16_t>(u'0' + printers_++))));
    return context_;
  }
  // This model names no keyword for wdmCustomFunc1, so no description can give it a default:
  // a copy of the image lends its slot the described node of rdmQualityFuncTextBitmapSupport.
  void LendCustomFunc1TheTextBitmapNode() {
    ownImage_ = context_->descImage;
    const auto* header = static_cast<const DescImageHeader*>(ownImage_);
    borrowedImage_.assign((static_cast<size_t>(header->totalSize) + 7) / 8, 0);
    std::memcpy(borrowedImage_.data(), ownImage_, static_cast<size_t>(header->totalSize));
    auto* copy = reinterpret_cast<DescImageHeader*>(borrowedImage_.data());
    *DescHeaderSlot(copy, kSetting_wdmCustomFunc1) =
        *DescHeaderSlot(copy, kSetting_rdmQualityFuncTextBitmapSupport);
    context_->descImage = copy;
  }
  BYTE* Image() { return context_->settingsImage; }
  // Merges each row of the table whose description is this one.
  void RunKeptRows(const char* description);
  const void* ownImage_ = nullptr;
  std::vector<uint64_t> borrowedImage_;
};

INT_PTR Item(PrinterContext* context, WORD id) { return GetItemValue(context, id); }

// The print-method lock as the merge's own steps leave it: the item default handlers that run
// after the public fields write their default into it, so it is read at the list-changed event
// that comes before them.
INT_PTR gLockPrnMethodSeen = -1;
int SeeLockPrnMethod(PrinterContext* context, DWORD event, void*, void*) {
  if (event == kModuleEventListChanged) gLockPrnMethodSeen = GetItemValue(context, kSetting_rdmLockPrnMethod);
  return 0;
}
INT_PTR Hidden2Word(PrinterContext* context) { return GetDmHidden2FuncBits(nullptr, context); }

// One setting's value in the context before the merge (own) and in the incoming private part,
// and what the merge leaves.
struct KeptRow {
  const char* name;
  const char* description;  // added to the sample model
  bool lendCustomFunc1;
  WORD setting;  // 0: the rdmHidden2Func word
  INT_PTR own, incoming;
  INT_PTR printTypeLock, incomingPreview;
  DWORD flags;
  INT_PTR expected;
};

const KeptRow kKeptRows[] = {
    {"the print-type lock puts the own print method back", "", false, kSetting_rdmLockPrnMethod, 3, 5, 1, 0,
     kMergeSettings, 3},
    {"an interface session takes the incoming print method", "", false, kSetting_rdmLockPrnMethod, 3, 5, 1, 0,
     kMergeSettings | kMergeUiSession, 5},
    {"an incoming preview takes the incoming print method", "", false, kSetting_rdmLockPrnMethod, 3, 5, 1, 1,
     kMergeSettings, 5},
    {"without the lock the incoming print method is taken", "", false, kSetting_rdmLockPrnMethod, 3, 5, 0, 0,
     kMergeSettings, 5},
    {"the front functions stay the context's own", "", false, kSetting_rdmFrontFunc, 0x8, 0x3, 0, 0,
     kMergeSettings, 0x8},
    {"text-bitmap support off by a description without it", "", false,
     kSetting_rdmQualityFuncTextBitmapSupport, 1, 1, 0, 0, kMergeSettings, 0},
    {"text-bitmap support on by the description default", kTextBitmapOn, false,
     kSetting_rdmQualityFuncTextBitmapSupport, 0, 0, 0, 0, kMergeSettings, 1},
    {"the hidden-2 word comes whole without the custom-function default", "", false, 0, 0, 0xFFFF0000, 0, 0,
     kMergeSettings, 0xFFFF0000},
    {"the custom-function default sets bit 7 and keeps bits 16-31", kTextBitmapOn, true, 0, 0, 0xFFFF0000, 0,
     0, kMergeSettings, 0xFFFF0080},
};

void MergeStepsTest::RunKeptRows(const char* description) {
  ASSERT_NE(OpenSampleWith(description), nullptr);
  for (const KeptRow& row : kKeptRows) {
    if (std::string(row.description) != description) continue;
    if (row.lendCustomFunc1) LendCustomFunc1TheTextBitmapNode();
    auto write = [&](INT_PTR value) {
      if (row.setting)
        SetItemValue(context_, row.setting, value);
      else
        SetDmHidden2FuncBits(nullptr, context_, static_cast<DWORD>(value));
    };
    SetItemValue(context_, kSetting_rdmLock000InfoBitPrintType, row.printTypeLock);
    SetItemValue(context_, kSetting_rdmFunc2SelectPreviewFlag, row.incomingPreview);
    write(row.incoming);
    std::vector<BYTE> incoming(Image(), Image() + kDevmodeBytes);
    reinterpret_cast<DEVMODEW*>(incoming.data())->dmFields = 0;
    SetItemValue(context_, kSetting_rdmFunc2SelectPreviewFlag, 0);
    write(row.own);
    int32_t modules = 0;
    FeatureModuleEntry* hooks = GetModuleInstanceRows(context_, &modules);
    ASSERT_TRUE(hooks && modules > 0);
    ModuleEventHook saved = hooks[0].eventHook;
    hooks[0].eventHook = SeeLockPrnMethod;
    gLockPrnMethodSeen = -1;
    ASSERT_EQ(MergeDevmode(context_, incoming.data(), row.flags), 1) << row.name;
    hooks[0].eventHook = saved;
    INT_PTR after = row.setting == kSetting_rdmLockPrnMethod ? gLockPrnMethodSeen
                    : row.setting                            ? Item(context_, row.setting)
                                                             : Hidden2Word(context_);
    EXPECT_EQ(after, row.expected) << row.name;
    if (row.lendCustomFunc1) {
      context_->descImage = ownImage_;
      borrowedImage_.clear();
    }
  }
}

TEST_F(MergeStepsTest, WhatTheMergeKeepsAndWhatTheModelStampsOverTheSample) { RunKeptRows(""); }

TEST_F(MergeStepsTest, WhatTheMergeKeepsAndWhatTheModelStampsWithTextBitmapOn) { RunKeptRows(kTextBitmapOn); }

// A private part one version older is upgraded and then taken with its settings.
TEST_F(MergeStepsTest, AnOlderPrivatePartIsUpgradedAndItsSettingsTaken) {
  ASSERT_TRUE(OpenSample());
  SetItemValue(context_, kSetting_rdmFuncSelectStaple, 1);
  std::vector<BYTE> older(Image(), Image() + kDevmodeBytes);
  winsub::StoreU32(older.data() + kPrivateVersionAt, 329);
  reinterpret_cast<DEVMODEW*>(older.data())->dmFields = 0;
  SetItemValue(context_, kSetting_rdmFuncSelectStaple, 0);
  ASSERT_EQ(ClassifyIncomingDevmode(older.data(), context_), 1);
  ASSERT_EQ(MergeDevmode(context_, older.data(), kMergeSettings), 1);
  EXPECT_EQ(Item(context_, kSetting_rdmFuncSelectStaple), 1);
  EXPECT_TRUE(IsDevmodeHeaderCurrent(Image()));
}

// The flags steer the checks of their own merge; the ones after it see what was there before.
TEST_F(MergeStepsTest, TheMergeStateIsTheCallersAgainAfterTheMerge) {
  ASSERT_TRUE(OpenSample());
  std::vector<BYTE> incoming(Image(), Image() + kDevmodeBytes);
  for (DWORD before : {0u, 0x80000u}) {
    for (DWORD flags : {0x10008u, 0x400000Au, 0xC220004u, 0x2000000u}) {
      for (bool withDevmode : {true, false}) {
        context_->workArea->mergeState = before;
        ASSERT_EQ(MergeDevmode(context_, withDevmode ? incoming.data() : nullptr, flags), 1) << flags;
        EXPECT_EQ(context_->workArea->mergeState, before) << flags;
      }
    }
  }
  context_->workArea->mergeState = 0;
}

// The source paper after the public fields: the DEVMODE's own sides, else its paper code, else
// (when only the orientation came) whichever of the two the merged DEVMODE itself carries.
TEST_F(MergeStepsTest, TheSourcePaperFollowsTheMergedPaperFields) {
  ASSERT_TRUE(OpenSample());
  struct Case {
    const char* name;
    DWORD mergedFields, incomingFields;
    INT_PTR lengthDots;
  };
  const SHORT a3 = 8;
  const Case cases[] = {
      {"both sides and no paper code: the sides", DM_PAPERLENGTH | DM_PAPERWIDTH,
       DM_PAPERLENGTH | DM_PAPERWIDTH, 4724},
      {"the paper code", DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH,
       DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH, 9921},
      {"the orientation alone, with the merged sides", DM_ORIENTATION | DM_PAPERLENGTH | DM_PAPERWIDTH,
       DM_ORIENTATION, 4724},
      {"the orientation alone, with the merged paper code", DM_ORIENTATION | DM_PAPERSIZE, DM_ORIENTATION,
       9921},
      {"no paper field and no orientation: nothing", DM_PAPERSIZE, DM_COPIES, 1234},
  };
  for (const Case& c : cases) {
    SetItemValue(context_, kSetting_dmPrintQuality, 600);
    SetItemValue(context_, kSetting_rdmDstResolutionW, 600);
    SetItemValue(context_, kSetting_rdmSrcPaperLengthDot, 1234);
    std::vector<BYTE> incoming(Image(), Image() + kDevmodeBytes);
    auto* merged = reinterpret_cast<DEVMODEW*>(Image());
    merged->dmPaperSize = a3;
    merged->dmPaperLength = 2000;  // 0.1 mm: 4724 dots at 600 dpi
    merged->dmPaperWidth = 1500;
    merged->dmPrintQuality = 600;
    merged->dmFields = c.mergedFields;
    reinterpret_cast<DEVMODEW*>(incoming.data())->dmFields = c.incomingFields;
    ApplyMergedPublicFields(Image(), incoming.data(), context_);
    EXPECT_EQ(Item(context_, kSetting_rdmSrcPaperLengthDot), c.lengthDots) << c.name;
  }
}

}  // namespace

}  // namespace merge_steps_test
