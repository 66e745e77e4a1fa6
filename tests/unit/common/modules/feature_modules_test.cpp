// The feature-module table and the module instances: the common table's rows, a deliverable's
// registered table copied into each context in its place, and what creation and destruction
// do with the work area (chapter array, preset snapshots), also under failing allocations.
#include "kolt/feature_modules.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "../settings/settings_fixture.h"
#include "description/image_cache.h"
#include "faults.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/library_variant.h"
#include "modules/cmm_module.h"
#include "modules/lock_module.h"
#include "modules/module_table.h"
#include "modules/paper_size_module.h"
#include "modules/print_type_module.h"
#include "winsub/faults.h"

namespace feature_modules_test {

namespace {

// What the recording table's hooks saw: "c<row>:<command>" and "e<row>:<event>".
struct Recording {
  std::vector<std::string> calls;
  // Row whose hooks return 1. With -1 no row matches, so the hooks all return 0 and a broadcast
  // runs through the whole table.
  int answeringRow = -1;
  bool privateDataMatched = true;
};
// Points at a local of the running test body. The hooks check it for null, because a test may
// register the recording table without recording, and TearDown clears it once the local is gone.
Recording* gRecording = nullptr;

// Private sizes of the recording table: row 1 a small block, row 7 an odd size.
constexpr int64_t kPrivateSizes[kFeatureModuleCount] = {0, 16, 0, 0, 0, 0, 0, 3, 0, 0};

// Finds the block through the context's own rows, independently of the pointer a hook was handed,
// so the hooks can compare the two. Gives null when the context has no rows or too few.
void* RowPrivateData(PrinterContext* context, int row) {
  int32_t count = 0;
  FeatureModuleEntry* rows = GetModuleInstanceRows(context, &count);
  return rows && row < count ? rows[row].privateData : nullptr;
}

// Hooks are not told their row, so it is a template argument: each instantiation is a separate
// function that knows its own number.
template <int Row>
int RecordCommand(PrinterContext* context, WORD command, void* privateData) {
  if (!gRecording) return 0;
  gRecording->calls.push_back("c" + std::to_string(Row) + ":" + std::to_string(command));
  gRecording->privateDataMatched &= privateData == RowPrivateData(context, Row);
  return Row == gRecording->answeringRow;
}

template <int Row>
int RecordEvent(PrinterContext* context, DWORD event, void*, void* privateData) {
  if (!gRecording) return 0;
  gRecording->calls.push_back("e" + std::to_string(Row) + ":" + std::to_string(event));
  gRecording->privateDataMatched &= privateData == RowPrivateData(context, Row);
  return Row == gRecording->answeringRow;
}

template <int Row>
constexpr FeatureModuleEntry RecordingRow() {
  // Private data stays null here because the table is a shared constant; each context's copy of a
  // row gets its own block of the given size.
  return {kPrivateSizes[Row], nullptr, RecordCommand<Row>, EmptyControlHook, RecordEvent<Row>};
}

// There must be exactly kFeatureModuleCount rows. With fewer initialisers the remaining rows would
// be zeroed and hold null hooks instead of callable ones.
constinit const FeatureModuleEntry kRecordingTable[kFeatureModuleCount] = {
    RecordingRow<0>(), RecordingRow<1>(), RecordingRow<2>(), RecordingRow<3>(), RecordingRow<4>(),
    RecordingRow<5>(), RecordingRow<6>(), RecordingRow<7>(), RecordingRow<8>(), RecordingRow<9>(),
};
const LibraryVariant kRecordingVariant = {.featureModules = kRecordingTable};

std::vector<std::string> EveryRow(const char* prefix, int code, int lastRow = kFeatureModuleCount - 1) {
  std::vector<std::string> calls;
  for (int row = 0; row <= lastRow; ++row)
    calls.push_back(prefix + std::to_string(row) + ":" + std::to_string(code));
  return calls;
}

class FeatureModuleTest : public SettingsTest {
 protected:
  // Clears the pointer before the base teardown, since contexts opened with the recording table
  // keep its hooks in their rows and the Recording is already destroyed. Unregistering gives the
  // next test the common table.
  void TearDown() override {
    gRecording = nullptr;
    RegisterLibraryVariant(nullptr);
    SettingsTest::TearDown();
  }
};

TEST_F(FeatureModuleTest, CommonTableHasTenRowsWithFontSubstitutionsEventHook) {
  int32_t count = 0;
  const FeatureModuleEntry* table = GetFeatureModules(&count);
  ASSERT_EQ(count, kFeatureModuleCount);
  for (int row = 0; row < count; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(table[row].privateSize, row == kModuleRowChapters ? 8 : 0);
    EXPECT_EQ(table[row].privateData, nullptr);
    EXPECT_EQ(table[row].controlHook, &EmptyControlHook);
    if (row == kModuleRowChapters) continue;  // its hooks: chapter_module_test
    // Rows not named here must hold the shared empty hooks rather than null. The two chains
    // differ: stamps have a command but no event, font substitution and paper sizes an event but
    // no command.
    ModuleCommandHook command = row == kModuleRowStamps           ? &StampModuleCommand
                                : row == kModuleRowColourProfiles ? &CmmModuleCommand
                                : row == kModuleRowSettingLocks   ? &LockModuleCommand
                                : row == kModuleRowPrintType      ? &PrintTypeModuleCommand
                                                                  : &EmptyCommandHook;
    ModuleEventHook event = row == kModuleRowFontSubstitution ? &TrueTypeModuleEvent
                            : row == kModuleRowColourProfiles ? &CmmModuleEvent
                            : row == kModuleRowSettingLocks   ? &LockModuleEvent
                            : row == kModuleRowPrintType      ? &PrintTypeModuleEvent
                            : row == kModuleRowPaperSizes     ? &PaperSizeModuleEvent
                                                              : &EmptyEventHook;
    EXPECT_EQ(table[row].commandHook, command);
    EXPECT_EQ(table[row].eventHook, event);
  }
}

TEST_F(FeatureModuleTest, RegisteredTableReplacesTheCommonOneInEachNewContext) {
  Recording recording;
  gRecording = &recording;
  // Must come before Open, since a context takes its copy of the rows when it is created.
  RegisterLibraryVariant(&kRecordingVariant);
  int32_t count = 0;
  EXPECT_EQ(GetFeatureModules(&count), kRecordingTable);
  EXPECT_EQ(count, kFeatureModuleCount);
  ASSERT_NE(Open(), nullptr);

  // The context has its own copy of the rows, with zero-filled private blocks of their sizes.
  FeatureModuleEntry* rows = GetModuleInstanceRows(context_, &count);
  ASSERT_NE(rows, nullptr);
  ASSERT_EQ(count, kFeatureModuleCount);
  EXPECT_NE(rows, kRecordingTable);
  for (int row = 0; row < count; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(rows[row].commandHook, kRecordingTable[row].commandHook);
    EXPECT_EQ(rows[row].eventHook, kRecordingTable[row].eventHook);
    EXPECT_EQ(rows[row].privateSize, kPrivateSizes[row]);
    // An assertion rather than an expectation, because the loop below reads through the block. For
    // a size of 0 the pointer must be null and the loop does not run.
    ASSERT_EQ(rows[row].privateData != nullptr, kPrivateSizes[row] > 0);
    const BYTE* block = static_cast<const BYTE*>(rows[row].privateData);
    for (int64_t i = 0; i < kPrivateSizes[row]; ++i) EXPECT_EQ(block[i], 0);
  }
  // Event 1 is the first every row sees; creation's own events follow it.
  ASSERT_GE(recording.calls.size(), 10u);
  EXPECT_EQ(std::vector<std::string>(recording.calls.begin(), recording.calls.begin() + 10),
            EveryRow("e", 1));

  recording.calls.clear();
  SendModuleCommand(context_, kModuleCommandSaveStamp);
  EXPECT_EQ(recording.calls, EveryRow("c", kModuleCommandSaveStamp));
  recording.calls.clear();
  // An answer of 1 ends the broadcast, so rows 8 and 9 must not see the event and the expected
  // list stops at row 7.
  recording.answeringRow = 7;
  BroadcastModuleEvent(context_, kModuleEventSettingsReplaced, nullptr);
  EXPECT_EQ(recording.calls, EveryRow("e", kModuleEventSettingsReplaced, 7));
  // Also covers the hooks run during creation, so the rows and their blocks must already be
  // reachable from the context when event 1 is sent.
  EXPECT_TRUE(recording.privateDataMatched);

  // Event 2 is the last.
  recording.calls.clear();
  recording.answeringRow = -1;
  DestroyPrinterContext(context_, kDestroyNowReason);
  context_ = nullptr;
  EXPECT_EQ(recording.calls, EveryRow("e", 2));

  // Unregistered, new contexts get the common table again.
  RegisterLibraryVariant(nullptr);
  EXPECT_EQ(GetFeatureModules(nullptr)[kModuleRowFontSubstitution].eventHook, &TrueTypeModuleEvent);
  ASSERT_NE(Open(), nullptr);
  // gRecording is still set here, so an empty list after the command shows that the new context
  // holds none of the recording command hooks.
  recording.calls.clear();
  SendModuleCommand(context_, kModuleCommandSaveStamp);
  EXPECT_TRUE(recording.calls.empty());
  EXPECT_EQ(GetModuleInstanceRows(context_, nullptr)[kModuleRowFontSubstitution].eventHook,
            &TrueTypeModuleEvent);
}

// Stands for the chapter module's array and for taken preset snapshots.
void FillWorkAreaBlocks(PrinterContext* context) {
  ContextWorkArea* area = context->workArea;
  area->chapterEntries = AllocMem(38 * 4);
  // First, middle and last slot, so a freeing loop that starts late or stops early leaves a block
  // behind.
  for (int slot : {0, 7, kPresetSnapshotSlots - 1}) {
    area->presetSnapshots.buffers[slot] = static_cast<BYTE*>(AllocMem(64));
    // The allocation may fail inside the fault loop; the size then stays 0 so that buffer and size
    // agree.
    area->presetSnapshots.bytes[slot] = area->presetSnapshots.buffers[slot] ? 64 : 0;
  }
}

TEST_F(FeatureModuleTest, CreationStartsWithoutChapterArrayOrSnapshotsAndDestructionFreesThem) {
  ASSERT_NE(Open(), nullptr);
  DestroyPrinterContext(context_, kDestroyNowReason);  // the image cache is warm after this
  context_ = nullptr;
  const long long live = winsub::faults::LiveAllocations();
  ASSERT_NE(Open(), nullptr);
  ContextWorkArea* area = context_->workArea;
  EXPECT_EQ(area->chapterEntries, nullptr);
  EXPECT_EQ(area->contextStateFlags, 0u);
  for (int slot = 0; slot < kPresetSnapshotSlots; ++slot) {
    EXPECT_EQ(area->presetSnapshots.buffers[slot], nullptr);
    EXPECT_EQ(area->presetSnapshots.bytes[slot], 0u);
  }
  FillWorkAreaBlocks(context_);
  DestroyPrinterContext(context_, kDestroyNowReason);
  context_ = nullptr;
  EXPECT_EQ(winsub::faults::LiveAllocations(), live) << "the chapter array and snapshots are freed";
}

TEST_F(FeatureModuleTest, EveryFailedAllocationOfCreationLeavesNothingBehind) {
  // This table is used for its private blocks in rows 1 and 7, which are further allocations that
  // can fail. gRecording stays null, so the hooks return 0 at once.
  RegisterLibraryVariant(&kRecordingVariant);
  HANDLE printer = AddPrinter(u"Loop");
  // Which state the instances were left in by each run: no header, a header without rows,
  // rows with a private block missing, or all there.
  std::set<std::string> states;
  FaultLoopResult loop = FailEachAllocation(
      [&] {
        PrinterContext* context = Acquire(printer);
        if (context) {
          // Starts at -1 so the check for 0 below proves that the lookup writes the count even
          // when it has no rows.
          int32_t count = -1;
          FeatureModuleEntry* rows = GetModuleInstanceRows(context, &count);
          if (!context->workArea->moduleInstances) {
            states.insert("no header");
          } else if (!rows) {
            EXPECT_EQ(count, 0);
            states.insert("no rows");
          } else {
            EXPECT_EQ(count, kFeatureModuleCount);
            bool whole = rows[1].privateData && rows[7].privateData;
            states.insert(whole ? "whole" : "private block missing");
          }
          // Dispatch over whatever is there, then the blocks destruction must free.
          SendModuleCommand(context, kModuleCommandSaveStamp);
          BroadcastModuleEvent(context, kModuleEventSettingsReplaced, nullptr);
          FillWorkAreaBlocks(context);
          DestroyPrinterContext(context, kDestroyNowReason);
        }
        // Emptied in each run, so that the next one makes the same allocations again and cached
        // images do not count as left behind.
        FreeImageCache();
        // After destruction the pointer is only compared with null. A context lacking module rows
        // still counts as a success, because creation carries on without them.
        return context != nullptr;
      },
      {}, {.throughEveryAllocation = true});
  EXPECT_TRUE(loop.succeeded);
  // All four states must turn up, which shows that the loop failed the header, the rows and a
  // private block in turn and also reached a run in which none of them failed.
  EXPECT_EQ(states, (std::set<std::string>{"no header", "no rows", "private block missing", "whole"}));
}

}  // namespace

}  // namespace feature_modules_test
