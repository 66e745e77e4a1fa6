// The paper-size module's events: the inch custom size kept in step with the custom-size edits
// and the public paper size only in inch mode, the usable edits, the clamp of the inch size,
// the edits' limits, the accepted list dialog, and the edits whose text is compared.
#include "modules/paper_size_module.h"

#include <gtest/gtest.h>

#include <cstring>

#include "bus/module_bus.h"
#include "deliverable_forms.h"
#include "foundation/context_records.h"
#include "kolt/description.h"
#include "kolt/feature_modules.h"
#include "paper_size_fixture.h"
#include "winsub/windows.h"

namespace {

constexpr WORD kInputPage = 1041;
constexpr WORD kListPage = 1017;
constexpr WORD kLengthEdits[] = {2682, 2683, 2684};
constexpr WORD kWidthEdits[] = {2689, 2690, 2691};
// Differs from the numbers these tests expect the module to write, so a record that still holds it
// was left alone. Were it stored by mistake, it would show up as 43981 in an inch setting.
constexpr uint64_t kUntouched = 0xABCD;
// Hidden state 01 and disabled state 01 of a control's state word.
constexpr WORD kHidden = 0x0001;
// The hidden state fills bits 0 and 1 and the disabled state starts at bit 2, so the two can be
// combined in one word without touching each other.
constexpr WORD kDisabled = 0x0004;

class PaperSizeModuleTest : public PaperSizeTest {
 protected:
  // The ASSERT ends the setup with a fatal failure when no context could be opened, and the test
  // body is then not run; the helpers below use context_ without checking it.
  void SetUp() override {
    PaperSizeTest::SetUp();
    ASSERT_NE(OpenModel(kFirstModel), nullptr);
  }
  // Calls the module's handler directly instead of broadcasting, so the test sees the handler's
  // own return value: 1 for an event it answers, even when it changes nothing, and 0 for one that
  // is not its own.
  int Raise(DWORD event, void* params) { return PaperSizeModuleEvent(context_, event, params, nullptr); }
  // Both values are in 0.01 inch, length first: SetInch(850, 1100) stands for a length of 8.50 and
  // a width of 11.00 inches. Keep the order in mind, as swapped arguments would still compile.
  void SetInch(INT_PTR length, INT_PTR width) {
    SetItemValue(context_, kSetting_rdmPaperINCHLength, length);
    SetItemValue(context_, kSetting_rdmPaperINCHWidth, width);
  }
  // Every event the inch mode governs once, with records that show any change.
  void RaiseEveryInchEvent(DEVMODEW* devmode, DevmodeSizeEventParams* toDevmode) {
    // A zeroed record with just an id is enough, since the handler tells the controls apart by
    // controlId. 2682 is a length edit and 2685 its neighbour among the length spins.
    ControlRecord length = {};
    length.controlId = 2682;
    ControlRecord spin = {};
    spin.controlId = 2685;
    // These events share one record type, some reading the value and some writing it. A new record
    // is built for each, so that an event that wrote to it cannot hide what the next one does.
    for (DWORD event : {38u, 39u, 40u, 41u, 55u}) {
      SCOPED_TRACE(event);
      ControlValueEventParams record = {&length, kUntouched};
      EXPECT_EQ(Raise(event, &record), 1);
      EXPECT_EQ(record.value, kUntouched);
    }
    // With the mode check gone, 777 would land in the inch length, which the caller compares with
    // the 850 it set.
    ControlValueEventParams spun = {&spin, 777};
    EXPECT_EQ(Raise(kModuleEventSpinStoreValue, &spun), 1);
    ControlEventParams clamp = {&length};
    EXPECT_EQ(Raise(kModuleEventClampInchSize, &clamp), 1);
    DevmodeSizeEventParams fromDevmode = {devmode, 0};
    EXPECT_EQ(Raise(kModuleEventDevmodeToInchSize, &fromDevmode), 1);
    // The caller owns this record and checks its handled field afterwards; the other records are
    // local because only their effect on the settings and the DEVMODE matters.
    EXPECT_EQ(Raise(kModuleEventInchSizeToDevmode, toDevmode), 1);
  }
};

// Inch mode needs three things at once: lengths shown in inches, paper size 256 and input type 1.
// Each case breaks exactly one of them, so dropping any single check from the module makes one
// case fail.
TEST_F(PaperSizeModuleTest, OutsideInchModeTheEditEventsAnswerAndChangeNothing) {
  struct Case {
    const char* name;
    bool inches;
    INT_PTR paperSize;
    INT_PTR inputType;
  } cases[] = {
      {"millimetres", false, 256, 1},
      {"the print size is edited", true, 256, 0},
      {"a standard paper", true, 9, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All three conditions are set again in each case, because the context and its settings are
    // carried over from the case before.
    ShowInches(c.inches);
    SetItemValue(context_, kSetting_dmPaperSize, c.paperSize);
    SetItemValue(context_, kSetting_wdmInputFreeSizeType, c.inputType);
    // Far from the inch length on purpose: 800000 / 12 rounds up to 66667 hundredths of an inch,
    // so a copy of this stored size could not pass for the 850 set next.
    SetItemValue(context_, kSetting_rdmPaperFreeSizeLength, 800000);
    SetInch(850, 1100);
    // These sides would convert to about 1169 and 827 hundredths of an inch, not 850 and 1100, so
    // a conversion in either direction changes a value checked below.
    DEVMODEW devmode = {};
    devmode.dmPaperLength = 2970;
    devmode.dmPaperWidth = 2100;
    DevmodeSizeEventParams toDevmode = {&devmode, 0};
    RaiseEveryInchEvent(&devmode, &toDevmode);
    EXPECT_EQ(Value(kSetting_rdmPaperINCHLength), 850);
    EXPECT_EQ(Value(kSetting_rdmPaperINCHWidth), 1100);
    EXPECT_EQ(devmode.dmPaperLength, 2970);
    EXPECT_EQ(devmode.dmPaperWidth, 2100);
    EXPECT_EQ(toDevmode.handled, 0u);
  }
}

TEST_F(PaperSizeModuleTest, InInchModeTheEditsShowAndStoreTheInchSize) {
  EnterInchMode();
  // A row gives the event, the control, the record's value before and after, and the inch size
  // expected afterwards. Events 38 and 40 replace the record's value; 39, 41, 43 and 55 store it
  // and leave the record as it was. Event 39 ignores spins and event 43 ignores edits, hence the
  // rows for 2686 and 2682 that keep 850 by 1100. Rounding up shows in the last row: 1201 / 12 =
  // 100.08 becomes 101.
  struct Case {
    DWORD event;
    WORD controlId;
    uint64_t value;  // in
    uint64_t shown;  // out
    INT_PTR length, width;
  } cases[] = {
      // Shown: the edit's own inch setting; a spin shows nothing.
      {38, 2682, kUntouched, 850, 850, 1100},
      {40, 2691, kUntouched, 1100, 850, 1100},
      {38, 2685, kUntouched, kUntouched, 850, 1100},
      // Typed or spun values are stored as they are.
      {39, 2683, 1234, 1234, 1234, 1100},
      {39, 2690, 555, 555, 850, 555},
      {39, 2686, 555, 555, 850, 1100},
      {43, 2687, 777, 777, 777, 1100},
      {43, 2694, 777, 777, 850, 777},
      {43, 2682, 777, 777, 850, 1100},
      // Values in 1/1200 inch are stored in hundredths, rounded up.
      {41, 2684, 12000, 12000, 1000, 1100},
      {55, 2689, 1201, 1201, 850, 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "event " << c.event << ", control " << c.controlId);
    // Puts the starting size back, since a storing row would otherwise change what the following
    // rows expect for the side they do not touch.
    SetInch(850, 1100);
    ControlRecord control = {};
    control.controlId = c.controlId;
    ControlValueEventParams record = {&control, c.value};
    EXPECT_EQ(Raise(c.event, &record), 1);
    EXPECT_EQ(record.value, c.shown);
    EXPECT_EQ(Value(kSetting_rdmPaperINCHLength), c.length);
    EXPECT_EQ(Value(kSetting_rdmPaperINCHWidth), c.width);
  }
}

TEST_F(PaperSizeModuleTest, InInchModeThePublicPaperSizeConvertsBothWays) {
  EnterInchMode();
  DEVMODEW devmode = {};
  // Tenths of a millimetre become hundredths of an inch by dividing by 2.54: 2101 gives 827.17 and
  // is stored as 827, 2970 gives 1169.29 and is stored as 1169.
  devmode.dmPaperLength = 2101;
  devmode.dmPaperWidth = 2970;
  DevmodeSizeEventParams record = {&devmode, 0};
  EXPECT_EQ(Raise(kModuleEventDevmodeToInchSize, &record), 1);
  EXPECT_EQ(Value(kSetting_rdmPaperINCHLength), 827);
  EXPECT_EQ(Value(kSetting_rdmPaperINCHWidth), 1169);
  EXPECT_EQ(record.handled, 0u);  // only the way into the DEVMODE says it handled the size

  // Clears the sides so that the values read below can only come from the inch settings. The
  // record still points at this same DEVMODE, and its handled field is still 0 from the first
  // event.
  devmode = {};
  EXPECT_EQ(Raise(kModuleEventInchSizeToDevmode, &record), 1);
  // The way back rounds up: 827 * 2.54 = 2100.58 becomes 2101 and 1169 * 2.54 = 2969.26 becomes
  // 2970. Rounding down would lose 0.1 mm on both sides in one round trip.
  EXPECT_EQ(devmode.dmPaperLength, 2101);  // never shorter than the inch size
  EXPECT_EQ(devmode.dmPaperWidth, 2970);
  EXPECT_EQ(record.handled, 1u);
}

// The DEVMODE's sides are shorts of 0.1 mm: a longer inch size stays at the largest one rather
// than wrap, and a negative side counts as 0.
TEST_F(PaperSizeModuleTest, SizesTheOtherSideCannotHoldAreBounded) {
  EnterInchMode();
  // 59055 * 2.54 is about 150000 tenths of a millimetre, over four times what a short holds. Cut
  // to 16 bits it would read 18928, a believable but wrong length, which is why the limit has to
  // be applied before the narrowing.
  SetInch(59055, 0);  // 590.55 inches
  DEVMODEW devmode = {};
  DevmodeSizeEventParams record = {&devmode, 0};
  EXPECT_EQ(Raise(kModuleEventInchSizeToDevmode, &record), 1);
  EXPECT_EQ(devmode.dmPaperLength, 32767);
  EXPECT_EQ(devmode.dmPaperWidth, 0);
  // The same record now goes the other way: -5 has no meaning as a length and is stored as 0,
  // while 2540 (254.0 mm) gives exactly 1000, so one bad side does not spoil the other.
  devmode.dmPaperLength = -5;
  devmode.dmPaperWidth = 2540;
  EXPECT_EQ(Raise(kModuleEventDevmodeToInchSize, &record), 1);
  EXPECT_EQ(Value(kSetting_rdmPaperINCHLength), 0);
  EXPECT_EQ(Value(kSetting_rdmPaperINCHWidth), 1000);
}

// Inch mode is on here, so the events get past the mode check and the missing pointers themselves
// are what is tested.
TEST_F(PaperSizeModuleTest, RecordsWithoutTheirPartsChangeNothing) {
  EnterInchMode();
  SetInch(850, 1100);
  for (DWORD event : {38u, 39u, 40u, 41u, 43u, 44u, 45u, 46u, 47u, 51u, 55u}) {
    SCOPED_TRACE(event);
    EXPECT_EQ(Raise(event, nullptr), 1);
  }
  ControlValueEventParams noControl = {nullptr, 5};
  EXPECT_EQ(Raise(kModuleEventEditStoreValue, &noControl), 1);
  // The handled field must stay 0 when there is no DEVMODE to write, or the sender would take the
  // size as delivered.
  DevmodeSizeEventParams noDevmode = {nullptr, 0};
  EXPECT_EQ(Raise(kModuleEventInchSizeToDevmode, &noDevmode), 1);
  EXPECT_EQ(noDevmode.handled, 0u);
  EXPECT_EQ(Value(kSetting_rdmPaperINCHLength), 850);
  EXPECT_EQ(Value(kSetting_rdmPaperINCHWidth), 1100);
  // Even without a context the event counts as the module's own and is answered with 1.
  EXPECT_EQ(PaperSizeModuleEvent(nullptr, kModuleEventEditShowValue, nullptr, nullptr), 1);
}

TEST_F(PaperSizeModuleTest, OtherEventsAreNotTheModules) {
  // Mostly the numbers right beside the module's own: 37 and 48 enclose the block from 38 to 47,
  // 50 and 52 enclose 51, and 56 follows 55. A range check that is one too wide would be caught
  // here.
  for (DWORD event : {1u, 3u, 16u, 37u, 48u, 50u, 52u, 56u}) EXPECT_EQ(Raise(event, nullptr), 0) << event;
}

// The only edit event in these tests sent over the bus. 2690 is a width edit, so the record
// changes from the marker to 1100 only if the common table leads to this handler.
TEST_F(PaperSizeModuleTest, TheCommonTableRoutesTheEditEventsToRowThree) {
  EnterInchMode();
  SetInch(850, 1100);
  ControlRecord control = {};
  control.controlId = 2690;
  ControlValueEventParams record = {&control, kUntouched};
  BroadcastModuleEvent(context_, kModuleEventEditShowValue, &record);
  EXPECT_EQ(record.value, 1100u);
}

TEST_F(PaperSizeModuleTest, TheFirstEditNotHiddenIsTheUsableOne) {
  const PageRecord* page = FindPageRecord(context_, kInputPage);
  ASSERT_NE(page, nullptr);
  // Any nonzero value in the low two bits counts as hidden, so 0x0002 and 0x0007 (0x0003 with the
  // disabled bit) are passed over just like 0x0001. A disabled edit is still chosen, as the
  // first-only-disabled case shows.
  struct Case {
    const char* name;
    WORD states[3];
    int found;  // index into the edits, -1 for none
  } cases[] = {
      {"all shown", {0, 0, 0}, 0},
      {"first hidden", {kHidden, 0, 0}, 1},
      {"first only disabled", {kDisabled, 0, 0}, 0},
      {"first two hidden in other states", {0x0002, 0x0003 | kDisabled, 0}, 2},
      {"all hidden", {kHidden, kHidden, kHidden}, -1},
  };
  for (bool length : {true, false}) {
    const WORD* ids = length ? kLengthEdits : kWidthEdits;
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (length ? " (length)" : " (width)"));
      // Control returns the context's own row, the one the search reads, so writing its state here
      // is what hides or shows the edit.
      for (int i = 0; i < 3; ++i) Control(kInputPage, ids[i])->state = c.states[i];
      const ControlRecord* found = FindVisibleFreeSizeEdit(context_, page, length ? 1 : 0);
      if (c.found < 0) {
        EXPECT_EQ(found, nullptr);
      } else {
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->controlId, ids[c.found]);
        EXPECT_EQ(found, Control(kInputPage, ids[c.found]));  // the context's own row
      }
    }
    // Shows the edits again, since the last case leaves all three hidden and the check of 2682 at
    // the end expects a usable control.
    for (WORD id : {ids[0], ids[1], ids[2]}) Control(kInputPage, id)->state = 0;
  }
  // A page without the edits, no page, a control the page lacks.
  EXPECT_EQ(FindVisibleFreeSizeEdit(context_, FindPageRecord(context_, kListPage), 1), nullptr);
  EXPECT_EQ(FindVisibleFreeSizeEdit(context_, nullptr, 1), nullptr);
  // A control that cannot be looked up, for want of the row or of the page, is reported as
  // unusable, so callers need no separate test for it.
  EXPECT_EQ(IsControlUnusable(context_, page, 9999), 1);
  EXPECT_EQ(IsControlUnusable(context_, nullptr, 2682), 1);
  EXPECT_EQ(IsControlUnusable(context_, page, 2682), 0);
}

// The description's own limits of the input edits, in 1/1200 inch.
struct NodeWithRange {
  NumericRange range = {};
  DescItem node = {};
  NodeWithRange(int32_t minimum, int32_t maximum) {
    range.minimum = minimum;
    range.maximum = maximum;
    // The node points at the range inside the same object. A copied NodeWithRange would still
    // point at the original's range, so pass these by address and keep them alive while a control
    // refers to them.
    node.values = &range;
    node.type = kUiNumeric;
  }
};

TEST_F(PaperSizeModuleTest, TheInchSizeIsClampedToTheUsableEditsRanges) {
  EnterInchMode();
  // The event's record below names no control, so the page whose edits are searched has to be set
  // in the context before the event is raised.
  context_->currentPageId = kInputPage;
  // Roll 287 in portrait: lengths 8.27 to 590.55 inches, widths 8.27 to 36.00.
  SetItemValue(context_, kSetting_rdmPaperFreeSizeTray, 287);
  SetItemValue(context_, kSetting_rdmPaperFreeSizeOrient, 1);
  NodeWithRange wide(0, 2000000);
  // 750000 lies above the roll's longest length (59055 * 12 = 708660) and below the stored 800000.
  // The stored length is therefore outside the description's range, and the module converts it
  // without clamping.
  NodeWithRange narrow(0, 750000);
  // Stored sizes are in 1/1200 inch and become hundredths by dividing by 12 and rounding up. In
  // the first case 800000 gives 66667 and is pulled down to 59055, while 9000 gives 750 and is
  // raised to 827. In the fifth, the width 50000 gives 4167 and is lowered to 3600. With no usable
  // length edit the width is not written either.
  struct Case {
    const char* name;
    const NodeWithRange* lengthNode;
    WORD hiddenLengthEdits;  // how many of the length edits are hidden
    INT_PTR storedLength, storedWidth;
    INT_PTR inchLength, inchWidth;
  } cases[] = {
      {"both pulled into the display range", &wide, 0, 800000, 9000, 59055, 827},
      {"within the range", &wide, 0, 120000, 24000, 10000, 2000},
      {"a length beyond the description's own maximum stays", &narrow, 0, 800000, 9000, 66667, 827},
      {"an edit without a numeric node leaves its value", nullptr, 0, 800000, 9000, 66667, 827},
      {"the second length edit takes over", &wide, 1, 800000, 50000, 59055, 3600},
      {"no usable length edit: nothing is written", &wide, 3, 800000, 9000, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < 3; ++i) {
      ControlRecord* edit = Control(kInputPage, kLengthEdits[i]);
      // Hides the first edits in order: with 1 the search settles on 2683, with 3 it finds none.
      edit->state = i < c.hiddenLengthEdits ? kHidden : 0;
      edit->constraintNode = c.lengthNode ? &c.lengthNode->node : nullptr;
    }
    Control(kInputPage, kWidthEdits[0])->constraintNode = &wide.node;
    SetItemValue(context_, kSetting_rdmPaperFreeSizeLength, c.storedLength);
    SetItemValue(context_, kSetting_rdmPaperFreeSizeWidth, c.storedWidth);
    // Both markers lie below the smallest size of 827, so neither can be mistaken for a clamped
    // result.
    SetInch(1, 2);
    ControlEventParams record = {nullptr};
    EXPECT_EQ(Raise(kModuleEventClampInchSize, &record), 1);
    EXPECT_EQ(Value(kSetting_rdmPaperINCHLength), c.inchLength);
    EXPECT_EQ(Value(kSetting_rdmPaperINCHWidth), c.inchWidth);
  }
  // The nodes are locals of this test, but the context keeps its controls until TearDown; the
  // pointers must be cleared before the nodes go out of scope.
  for (WORD id : kLengthEdits) Control(kInputPage, id)->constraintNode = nullptr;
  Control(kInputPage, kWidthEdits[0])->constraintNode = nullptr;
}

TEST_F(PaperSizeModuleTest, EditLimitsAreGivenForTheCustomSizeEditsOnly) {
  context_->currentPageId = kListPage;
  // The list page has its own tray and orientation settings, separate from the rdmPaperFreeSize
  // pair used for the input page.
  SetItemValue(context_, kSetting_wdmFreeSizeTray, 287);
  SetItemValue(context_, kSetting_wdmFreeSizeOrient, 1);
  ControlRecord edit = {};
  edit.controlId = 2392;
  EditLimitsEventParams record = {&edit, kUntouched, kUntouched, 0};
  EXPECT_EQ(Raise(kModuleEventEditLimits, &record), 1);
  // In 1/1200 inch, and the same roll limits as in the clamp test: 708660 / 12 = 59055 and 9920 /
  // 12 = 826.67, rounded up to 827.
  EXPECT_EQ(record.maximum, 708660u);
  EXPECT_EQ(record.minimum, 9920u);
  EXPECT_EQ(record.valid, 1u);
  ControlRecord choice = {};
  choice.controlId = 2017;
  // Restores the markers the first call overwrote. For a control that is no custom-size edit the
  // event is still answered with 1, so valid is what tells the sender whether the limits may be
  // used.
  record = {&choice, kUntouched, kUntouched, 0};
  EXPECT_EQ(Raise(kModuleEventEditLimits, &record), 1);
  EXPECT_EQ(record.maximum, kUntouched);
  EXPECT_EQ(record.valid, 0u);
}

TEST_F(PaperSizeModuleTest, TheEditsWhoseTextIsComparedBeforeARewrite) {
  // The zero rows include ids lying between accepted ones (2221, 2393) and the spins beside the
  // input edits (2685, 2694), so a broad id range in place of the exact edits would fail.
  struct Case {
    WORD controlId;
    uint64_t answer;
  } cases[] = {
      {2220, 1}, {2224, 1}, {2392, 1}, {2394, 1}, {2398, 1}, {2400, 1}, {2682, 1}, {2684, 1},
      {2689, 1}, {2691, 1}, {2221, 0}, {2393, 0}, {2685, 0}, {2694, 0}, {2017, 0},
  };
  for (const Case& c : cases) {
    ControlRecord control = {};
    control.controlId = c.controlId;
    ControlAnswerEventParams record = {&control, 0};
    EXPECT_EQ(Raise(kModuleEventEditComparesText, &record), 1) << c.controlId;
    EXPECT_EQ(record.answer, c.answer) << c.controlId;
  }
  ControlAnswerEventParams noControl = {nullptr, 0};
  EXPECT_EQ(Raise(kModuleEventEditComparesText, &noControl), 1);
  EXPECT_EQ(noControl.answer, 0u);
}

class FreeSizeDialogTest : public PaperSizeModuleTest {
 protected:
  void FillCache() {
    // Each slot gets its own width and length, and the orientation alternates between 1 and 2, so
    // a slot written to its neighbour's items or a swapped pair of fields shows up in
    // SlotItemsWritten.
    for (int slot = 0; slot < 10; ++slot) {
      FreeSizeSlot& cached = context_->workArea->freeSizes[slot];
      cached.width = 10000 + slot;
      cached.length = 20000 + slot;
      cached.tray = 287;
      cached.orientation = static_cast<SHORT>(1 + slot % 2);
    }
  }
  // Slot n's items hold the cache's slot.
  bool SlotItemsWritten() {
    for (int slot = 0; slot < 10; ++slot) {
      // A slot takes four consecutive ids in the order width, length, tray, orientation. Slot 2
      // starts 8 ids after the first and must hold 10002, 20002, 287 and 1.
      WORD width = static_cast<WORD>(kSetting_wdmFreeSize1Width + 4 * slot);
      if (Value(width) != 10000 + slot || Value(width + 1) != 20000 + slot || Value(width + 2) != 287 ||
          Value(width + 3) != 1 + slot % 2)
        return false;
    }
    return true;
  }
  bool SlotItemsEmpty() {
    // Walks the ids as one unbroken run, which holds only while the ten slots' settings are
    // numbered without gaps.
    for (WORD id = kSetting_wdmFreeSize1Width; id <= kSetting_wdmFreeSize10Orient; ++id)
      if (Value(id) != 0) return false;
    return true;
  }
  // The description node of the paper-size choice (the key of control 2017).
  DescItem PaperSizeNode() {
    DescItem node = {};
    // The key is read from the live control, so the node matches whatever key the opened model
    // gives that choice.
    node.rpdKey = static_cast<int16_t>(Control(1001, 2017)->key);
    return node;
  }
};

TEST_F(FreeSizeDialogTest, AnAcceptedListWritesEverySlotsItems) {
  // The cache is filled first and the items are seen to be empty, so the two refused events have
  // something to copy and the later writes can come only from the accepted one.
  FillCache();
  ASSERT_TRUE(SlotItemsEmpty());
  DescItem node = PaperSizeNode();
  FreeSizeDialogEventParams record = {FindPageRecord(context_, kListPage), &node};
  context_->workArea->dialogAcceptedFlag = 0;
  EXPECT_EQ(Raise(kModuleEventFreeSizeDialogApplied, &record), 1);
  EXPECT_TRUE(SlotItemsEmpty());  // cancelled
  record.page = FindPageRecord(context_, kInputPage);
  context_->workArea->dialogAcceptedFlag = 1;
  EXPECT_EQ(Raise(kModuleEventFreeSizeDialogApplied, &record), 1);
  EXPECT_TRUE(SlotItemsEmpty());  // not the list dialog
  record.page = FindPageRecord(context_, kListPage);
  // A description paper: the sync reloads no slot (a custom size's slot would be read again
  // from the per-user file the dialog saved).
  SetItemValue(context_, kSetting_dmPaperSize, 9);
  EXPECT_EQ(Raise(kModuleEventFreeSizeDialogApplied, &record), 1);
  EXPECT_TRUE(SlotItemsWritten());
  EXPECT_EQ(Value(kSetting_dmPaperSize), 9);
  // Without a node or with a key no control has, only the slots are written.
  for (int16_t key : {int16_t{0}, int16_t{-3}, int16_t{32000}}) {
    node.rpdKey = key;
    EXPECT_EQ(Raise(kModuleEventFreeSizeDialogApplied, &record), 1) << key;
  }
  record.descItem = nullptr;
  EXPECT_EQ(Raise(kModuleEventFreeSizeDialogApplied, &record), 1);
  EXPECT_TRUE(SlotItemsWritten());
}

TEST_F(FreeSizeDialogTest, TheGraphicsFormHasNoDialogToAccept) {
  // Static because the variant is registered by address; the fixture's TearDown takes the
  // registration back.
  static const LibraryVariant kGraphics = {.settingsForm = GraphicsForm()};
  RegisterLibraryVariant(&kGraphics);
  FillCache();
  context_->workArea->dialogAcceptedFlag = 1;
  DescItem node = PaperSizeNode();
  FreeSizeDialogEventParams record = {FindPageRecord(context_, kListPage), &node};
  // The answer is 0 although page, node and accepted flag are all valid, so the refusal depends on
  // the settings form alone.
  EXPECT_EQ(Raise(kModuleEventFreeSizeDialogApplied, &record), 0);
  EXPECT_TRUE(SlotItemsEmpty());
  // The other events keep their answers.
  ControlAnswerEventParams compared = {Control(kInputPage, 2682), 0};
  EXPECT_EQ(Raise(kModuleEventEditComparesText, &compared), 1);
}

}  // namespace
