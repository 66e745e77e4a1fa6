// The job-credential binding over the fake DLL: the read and write batches and what reaches
// the items and the DLL, the cycle's states, the lock flags, the DLL's garbage, and the
// one-shot query by printer handle.
#include "plugins/job_credentials.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "credential_fixture.h"
#include "faults.h"
#include "foundation/library_variant.h"
#include "plugins/job_credential_binding.h"
#include "settings/devmode/devmode_layout.h"
#include "tables/setting_ids.h"
#include "winsub/errors.h"
#include "winsub/faults.h"

namespace job_credentials_test {

namespace {
using Lines = std::vector<std::string>;

// Every item a credential row names.
std::vector<WORD> CredentialItems() {
  std::vector<WORD> ids;
  // A row may name no item; its settingId is 0 and it is left out.
  for (int i = 0; i < kJobCredentialRowCount; ++i)
    if (GetJobCredentialRows()[i].settingId) ids.push_back(GetJobCredentialRows()[i].settingId);
  return ids;
}

using JobCredentialTest = CredentialTest;

TEST_F(JobCredentialTest, ReadCycleOfOneMaskBitSetsOnlyThatItem) {
  Hold(2, "abc");
  // Id 1 is held too, though the mask does not ask for it, so a read that ignored the mask would
  // change the user code and show below.
  Hold(1, "9999");
  SetText(kSetting_rdmOwnerName, u"old");
  std::vector<BYTE> before = Snapshot();
  ASSERT_EQ(RunJobCredentialOperation(context_, kJcReadCycle, 0x2), 0u);
  EXPECT_EQ(Text(kSetting_rdmOwnerName), "abc");
  EXPECT_EQ(ChangedSettings(before, CredentialItems()), std::vector<WORD>{kSetting_rdmOwnerName});
  EXPECT_EQ(DifferencesOutside(before, {kSetting_rdmOwnerName}), 0u);
  EXPECT_EQ(LogOf("query"), Lines{"query 2"});
  // Asked for the size, then fetched into a block of that size: "abc" and its terminator.
  EXPECT_EQ(LogOf("get"), (Lines{"get 2 1 0", "get 2 1 8"}));
  // A whole cycle: one load, open and interface, each given back.
  EXPECT_EQ(Counter("attached"), 1);
  EXPECT_EQ(Counter("detached"), 1);
  // Every open must have its close and every granted interface its disposal, whatever their
  // number.
  EXPECT_EQ(Counter("opened"), Counter("closed"));
  EXPECT_EQ(Counter("granted"), Counter("disposed"));
  EXPECT_EQ(Binding().module, nullptr);
  EXPECT_EQ(Binding().store, nullptr);
}

TEST_F(JobCredentialTest, WriteOnlyRowsAreNeverRead) {
  // The fake holds values for all three ids, so the empty log comes from the rows being skipped
  // and not from a lack of data. Mask 0x700 selects exactly these rows.
  for (int id : {256, 257, 258}) Hold(id, "1");
  std::vector<BYTE> before = Snapshot();
  EXPECT_EQ(RunJobCredentialOperation(context_, kJcReadCycle, 0x700), 0u);
  EXPECT_TRUE(LogOf("query").empty());
  EXPECT_TRUE(LogOf("get").empty());
  EXPECT_EQ(DifferencesOutside(before, {}), 0u);
}

TEST_F(JobCredentialTest, TelephoneLineIsReadAsDecimalTextAndAnEmptyTextKeepsIt) {
  // The item starts at 3 so that an empty text turned into 0 would be noticed.
  SetItemValue(context_, kSetting_rdmTelLine, 3);
  Hold(7, "");
  ASSERT_EQ(ReadJobCredentials(context_, 0x40), 0u);
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmTelLine), 3);
  Hold(7, "12");
  ASSERT_EQ(ReadJobCredentials(context_, 0x40), 0u);
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmTelLine), 12);
}

TEST_F(JobCredentialTest, ReadTextsAreCutToTheBufferAndStayTerminated) {
  // The number of characters kept follows from the item's buffer: 130 bytes for id 6 are 65 UTF-16
  // units, so 64 of the 100 digits and a terminator fit. The 18 bytes for id 1 are 9 units, so 8
  // characters fit.
  struct Case {
    int id;
    WORD setting;
    std::string held;
    const char* garbage;
    std::string expected;
  } cases[] = {
      {6, kSetting_rdmTelNo, std::string(100, '5'), "", std::string(64, '5')},
      // Eight characters and the terminator fill the 18-byte buffer exactly.
      {1, kSetting_rdmUserCode, "12345678", "", "12345678"},
      // Nine characters without a terminator fill it too: the last gives way to one.
      {1, kSetting_rdmUserCode, "123456789", "unterminated", "12345678"},
      {2, kSetting_rdmOwnerName, "abc", "unterminated", "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.held + " " + c.garbage);
    Script("garbage", c.garbage);
    Hold(c.id, c.held);
    // A different text is put in first, so a read that did nothing could not pass.
    SetText(c.setting, u"x");
    ASSERT_EQ(ReadJobCredentials(context_, FindJobCredentialRow(c.id)->maskBit), 0u);
    EXPECT_EQ(Text(c.setting), c.expected);
  }
}

TEST_F(JobCredentialTest, WriteCycleSendsEachRowsWholeBuffer) {
  SetText(kSetting_rdmUserCode, u"1234");
  SetText(kSetting_rdmOwnerName, u"Owner");
  SetItemValue(context_, kSetting_rdmTelLine, 2);
  SetText(kSetting_wdmDriverVersion, u"3.1.0");
  SetMappedValue(context_, kSetting_rdmLanguageID, 16);
  // 0x3FFF has fourteen bits set, one for each of the fourteen lines expected below.
  ASSERT_EQ(WriteJobCredentials(context_, 0x3FFF), 0u);
  // Each line gives the id, two numbers and the text, the second number being the size in bytes.
  // It is the size of the row's buffer and not of the text: "1234" goes out with 18 bytes, and
  // empty items are sent as well. The order is that of the mask bits, with 256 to 258 between 8
  // and 9.
  Lines expected = {
      "set 1 1 18 1234",  "set 2 1 34 Owner", "set 3 1 18 ",   "set 4 1 18 ",       "set 5 1 34 ",
      "set 6 1 130 ",     "set 7 1 32 2",     "set 8 1 18 ",   "set 256 1 32 KOLT", "set 257 1 32 3.1.0",
      "set 258 4 4 2052", "set 9 1 258 ",     "set 10 1 386 ", "set 11 1 66 ",
  };
  EXPECT_EQ(LogOf("set"), expected);
  // The items are where the values came from: none of them changed.
  EXPECT_EQ(Text(kSetting_rdmOwnerName), "Owner");
}

TEST_F(JobCredentialTest, LanguageIsSentAsAWindowsLanguageId) {
  // The item holds the driver's own option code, which is translated before it is sent: 16 becomes
  // 2052 and 4 becomes 7.
  struct Case {
    INT_PTR optionCode;
    const char* sent;
  } cases[] = {{16, "set 258 4 4 2052"}, {4, "set 258 4 4 7"}};
  for (const Case& c : cases) {
    // The log keeps growing between writes, so each case starts it again to see only its own line.
    ClearLog();
    SetMappedValue(context_, kSetting_rdmLanguageID, c.optionCode);
    ASSERT_EQ(WriteJobCredentials(context_, 0x400), 0u);
    EXPECT_EQ(LogOf("set"), Lines{c.sent});
  }
}

int gVersionEvents = 0;
int AnswerDriverVersion(PrinterContext*, DWORD event, void* params, void*) {
  if (event != kModuleEventDriverVersionText) return 0;
  auto* record = static_cast<DriverVersionTextEventParams*>(params);
  // Counted before the capacity check, so a call with a wrong capacity still shows in the count
  // while the text stays as it was.
  ++gVersionEvents;
  if (record->capacity != 16) return 0;
  // A module decorates the text within the capacity it was given.
  for (int i = 0; i < 16; ++i) record->text[i] = u'9';
  return 1;
}
// The command and control handlers do nothing, which leaves the event handler as the only part of
// a row that acts.
int NoCommand(PrinterContext*, WORD, void*) { return 0; }
int NoControl(PrinterContext*, const PageRecord*, ControlRecord*, DWORD, uint64_t, uint64_t, void*) {
  return 0;
}
constexpr FeatureModuleEntry kRow = {0, nullptr, NoCommand, NoControl, AnswerDriverVersion};
// Every row has the same handler, so the single call the test expects means that the event does
// not go to all ten.
constinit const FeatureModuleEntry kVersionTable[kFeatureModuleCount] = {kRow, kRow, kRow, kRow, kRow,
                                                                         kRow, kRow, kRow, kRow, kRow};
const LibraryVariant kVersionVariant = {.featureModules = kVersionTable};

TEST_F(JobCredentialTest, DriverVersionIsOfferedToTheModulesWithCapacity16) {
  // The variant is registered only while the context is created. The handler is still reached by
  // the later write, so the context goes on using the table it was created with.
  RegisterLibraryVariant(&kVersionVariant);
  PrinterContext* context = Acquire(AddPrinter(u"Modules"));
  RegisterLibraryVariant(nullptr);
  ASSERT_NE(context, nullptr);
  // Reset after creation, so that only events caused by the write are counted.
  gVersionEvents = 0;
  EXPECT_EQ(WriteJobCredentials(context, 0x200), 0u);
  DestroyPrinterContext(context, kDestroyNowReason);
  EXPECT_EQ(gVersionEvents, 1);
  // Sixteen characters fill the capacity; the 32-byte buffer ends with its terminator.
  EXPECT_EQ(LogOf("set"), Lines{"set 257 1 32 " + std::string(15, '9')});
}

TEST_F(JobCredentialTest, EmptyingWriteClearsTheItemAndSendsAnEmptyText) {
  SetText(kSetting_rdmJOBPassword, u"secret");
  SetText(kSetting_rdmOwnerName, u"kept");
  ASSERT_EQ(RunJobCredentialOperation(context_, kJcLoadOpen, 0), 0u);
  // Mask 0x4 selects id 3, the job password. This operation works on an open store, hence the load
  // before it and the close after it, and the owner name shows that rows outside the mask are not
  // emptied.
  EXPECT_EQ(RunJobCredentialOperation(context_, kJcEmptyAndWrite, 0x4), 0u);
  EXPECT_EQ(RunJobCredentialOperation(context_, kJcCloseUnload, 0), 0u);
  EXPECT_EQ(Text(kSetting_rdmJOBPassword), "");
  EXPECT_EQ(Text(kSetting_rdmOwnerName), "kept");
  EXPECT_EQ(LogOf("set"), Lines{"set 3 1 18 "});
}

TEST_F(JobCredentialTest, LockedAuthenticationValuesAreNotWritten) {
  Script("lock_flags", "0x100");
  SetText(kSetting_wdmAuthenticationPassword, u"pw");
  SetText(kSetting_wdmAuthenticationNetworkKey, u"key");
  ASSERT_EQ(RunJobCredentialOperation(context_, kJcLoadOpen, 0), 0u);
  // Drops the lines logged by the load and open, so the exact comparison below sees one write's
  // calls only.
  ClearLog();
  EXPECT_EQ(WriteJobCredentialValue(context_, 10, kJcWriteOpen), 0u);
  // Mode bit 2 is set around the property's read and nothing is sent.
  EXPECT_EQ(Log(), (Lines{"mode 2 0", "property 9", "mode 0 2"}));
  ClearLog();
  // Id 9 is held back by the same lock, while id 11 further down is sent in spite of it.
  EXPECT_EQ(WriteJobCredentialValue(context_, 9, kJcWriteOpen), 0u);
  EXPECT_TRUE(LogOf("set").empty());
  ClearLog();
  EXPECT_EQ(WriteJobCredentialValue(context_, 11, kJcWriteOpen), 0u);
  EXPECT_EQ(Log(), Lines{"set 11 1 66 key"});
  // The flags change while the store stays open, and the next write already goes through: the lock
  // is asked for at each write and not remembered from the open.
  Script("lock_flags", "0");
  ClearLog();
  EXPECT_EQ(WriteJobCredentialValue(context_, 10, kJcWriteOpen), 0u);
  EXPECT_EQ(Log(), (Lines{"mode 2 0", "property 9", "mode 0 2", "set 10 1 386 pw"}));
  RunJobCredentialOperation(context_, kJcCloseUnload, 0);
}

// Each case in its own machine: a shared object once loaded stays mapped under its path.
TEST_F(JobCredentialTest, WithoutTheDllBothCyclesAnswer126AndChangeNothing) {
  std::vector<BYTE> before = Snapshot();
  // The file has to go before the first operation, as no credential call has loaded the library
  // yet.
  RemoveFake();
  EXPECT_EQ(WriteJobCredentials(context_, 0x3FFF), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(ReadJobCredentials(context_, 0x3FFF), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(DifferencesOutside(before, {}), 0u);
  EXPECT_EQ(Binding().module, nullptr);
}

TEST_F(JobCredentialTest, DllWithoutTheExportsAnswers127AndIsFreed) {
  // The file is found and loaded this time, so the answer differs from the one for a missing DLL,
  // and the module must be given back.
  InstallFake(FAKE_TSE_HELPER_PATH);
  EXPECT_EQ(WriteJobCredentials(context_, 0x3FFF), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_EQ(Binding().module, nullptr);
}

TEST_F(JobCredentialTest, EveryVersionRefusedAnswersTheLastRefusalAndFreesTheDll) {
  std::vector<BYTE> before = Snapshot();
  Script("versions", "");
  // The 50 is the fake's own refusal, as logged with the interface request, handed on unchanged.
  EXPECT_EQ(WriteJobCredentials(context_, 0x3FFF), 50u);
  EXPECT_EQ(LogOf("interface"), Lines{"interface 517 50"});
  // The library was loaded before the interface was refused, so the failure path has to free it.
  EXPECT_EQ(Counter("attached"), 1);
  EXPECT_EQ(Counter("detached"), 1);
  EXPECT_EQ(Binding().module, nullptr);
  EXPECT_EQ(Binding().interfaceTable, nullptr);
  EXPECT_TRUE(LogOf("set").empty());
  EXPECT_EQ(DifferencesOutside(before, {}), 0u);
}

TEST_F(JobCredentialTest, OpenCycleLastsUntilItsCloseAndBatchesActOnlyInside) {
  Hold(2, "abc");
  // With nothing loaded, a batch on an open store answers 0 and makes no call; success here does
  // not mean that anything was read.
  EXPECT_EQ(RunJobCredentialOperation(context_, kJcReadOpen, 0x2), 0u);
  EXPECT_TRUE(Log().empty());
  ASSERT_EQ(RunJobCredentialOperation(context_, kJcLoadOpen, 0), 0u);
  EXPECT_NE(Binding().store, nullptr);
  EXPECT_EQ(Counter("opened"), 1);
  EXPECT_EQ(Counter("closed"), 0);
  EXPECT_EQ(RunJobCredentialOperation(context_, kJcReadOpen, 0x2), 0u);
  EXPECT_EQ(Text(kSetting_rdmOwnerName), "abc");
  // A second load reuses the module and gives the earlier interface back.
  ASSERT_EQ(RunJobCredentialOperation(context_, kJcLoadOpen, 0), 0u);
  EXPECT_EQ(Counter("granted"), 2);
  EXPECT_EQ(Counter("disposed"), 1);
  EXPECT_EQ(Counter("attached"), 1);
  EXPECT_EQ(Counter("opened"), 1);  // the store was open already
  EXPECT_EQ(RunJobCredentialOperation(context_, kJcCloseUnload, 0), 0u);
  EXPECT_EQ(Counter("closed"), 1);
  // Two interfaces were granted over the cycle and both are back after the close, but the module
  // was loaded and freed just once.
  EXPECT_EQ(Counter("disposed"), 2);
  EXPECT_EQ(Counter("detached"), 1);
  EXPECT_EQ(Binding().store, nullptr);
  EXPECT_EQ(Binding().module, nullptr);
}

TEST_F(JobCredentialTest, DestroyingAContextEndsItsOpenCycle) {
  ASSERT_EQ(RunJobCredentialOperation(context_, kJcLoadOpen, 0), 0u);
  DestroyPrinterContext(context_, kDestroyNowReason);
  // The pointer is dead after the destruction and is cleared so that nothing uses it again.
  context_ = nullptr;
  EXPECT_EQ(Counter("closed"), 1);
  EXPECT_EQ(Counter("disposed"), 1);
  EXPECT_EQ(Counter("detached"), 1);
}

TEST_F(JobCredentialTest, FailedOpenStillEndsTheCycle) {
  Script("fail.open", "5");
  Hold(2, "abc");
  // A whole cycle reports the open's error but still unloads the DLL, without asking for any
  // value.
  EXPECT_EQ(ReadJobCredentials(context_, 0x2), 5u);
  EXPECT_TRUE(LogOf("query").empty());
  EXPECT_EQ(Counter("detached"), 1);
  // A load-and-open keeps the DLL for its caller's close.
  EXPECT_EQ(RunJobCredentialOperation(context_, kJcLoadOpen, 0), 5u);
  EXPECT_NE(Binding().module, nullptr);
  EXPECT_EQ(Binding().store, nullptr);
  // Closing works with a module but no store, and it is needed here to free the module.
  EXPECT_EQ(RunJobCredentialOperation(context_, kJcCloseUnload, 0), 0u);
  EXPECT_EQ(Binding().module, nullptr);
}

TEST_F(JobCredentialTest, LoadAndReadAllReadsEveryRowAndClearsTheUserCodeFlags) {
  // Both flags start at 1, so the zeros checked below come from the operation.
  SetUserCodeGet(context_, 1);
  SetUserCodeDll(context_, 1);
  Hold(1, "77");
  Hold(11, "net");
  ASSERT_EQ(RunJobCredentialOperation(context_, kJcLoadOpenReadAll, 0), 0u);
  EXPECT_EQ(Text(kSetting_rdmUserCode), "77");
  EXPECT_EQ(Text(kSetting_wdmAuthenticationNetworkKey), "net");
  // Eleven queries for fourteen rows: the three write-only ones, 256 to 258, are left out.
  EXPECT_EQ(LogOf("query").size(), 11u);
  EXPECT_EQ(GetEnvironmentByte(context_, kSetting_rdmUserCodeGet), 0);
  EXPECT_EQ(GetEnvironmentByte(context_, kSetting_rdmUserCodeDLL), 0);
  // This operation leaves the store open, so the caller has to close it.
  EXPECT_NE(Binding().store, nullptr);
  RunJobCredentialOperation(context_, kJcCloseUnloadAlt, 0);
  EXPECT_EQ(Binding().store, nullptr);
}

TEST_F(JobCredentialTest, DllGarbageGivesAClearAnswerAndLeavesTheItem) {
  // Each case scripts one fault, runs it in a cycle of its own and gives the expected result and
  // text. A needed size of 0 counts as nothing to read and answers 0, an oversized one is refused,
  // and the fake's own errors come back as they are.
  struct Case {
    const char* setting;
    const char* value;
    DWORD result;
    const char* expected;
  } cases[] = {
      {"garbage", "needed0", 0, "old"},        {"garbage", "huge", ERROR_INVALID_DATA, "old"},
      {"size_result", "0x20000001", 0, "abc"},  // the size query's "too small" is no failure
      {"fail.size", "31", 31, "old"},          {"fail.fetch", "31", 31, "old"},
      {"fail.query", "6", 6, "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + "=" + c.value);
    Hold(2, "abc");
    SetText(kSetting_rdmOwnerName, u"old");
    Script(c.setting, c.value);
    ASSERT_EQ(RunJobCredentialOperation(context_, kJcLoadOpen, 0), 0u);
    EXPECT_EQ(ReadJobCredentialValue(context_, 2), c.result);
    EXPECT_EQ(Text(kSetting_rdmOwnerName), c.expected);
    RunJobCredentialOperation(context_, kJcCloseUnload, 0);
    // The fault is cleared so that the next case meets only its own.
    Script(c.setting, "");
  }
  // Ids without a readable row.
  ASSERT_EQ(RunJobCredentialOperation(context_, kJcLoadOpen, 0), 0u);
  // 256 and 258 have rows but are write-only, while 0, 12 and 0xFFFFFFFF have none; a read answers
  // all of them alike.
  for (DWORD id : {0u, 12u, 256u, 258u, 0xFFFFFFFFu})
    EXPECT_EQ(ReadJobCredentialValue(context_, id), 0x20000001u);
  EXPECT_EQ(WriteJobCredentialValue(context_, 12, kJcWriteOpen), 0x20000001u);
  RunJobCredentialOperation(context_, kJcCloseUnload, 0);
  // A value the DLL does not hold.
  Script("missing.2", "1");
  // A value reported as not held ends the read after the query: the cycle still answers 0, no
  // fetch follows and the old text stays.
  SetText(kSetting_rdmOwnerName, u"old");
  ClearLog();
  EXPECT_EQ(ReadJobCredentials(context_, 0x2), 0u);
  EXPECT_EQ(Text(kSetting_rdmOwnerName), "old");
  EXPECT_EQ(LogOf("get"), Lines{});
}

// 14494 is 0x389E, with bits 1 to 4, 7 and 11 to 13 set. Bits 0 to 7 stand for ids 1 to 8, bits 8
// to 10 for 256 to 258 and bits 11 to 13 for 9 to 11, which gives the eight writes expected below.
TEST_F(JobCredentialTest, FullLoadStepReadsTheUserCodeAndWritesMask14494) {
  Hold(1, "4321");
  RunFullLoadCredentialStep(context_);
  EXPECT_EQ(Text(kSetting_rdmUserCode), "4321");
  Lines sets;
  // The search starts at index 4, past the space after "set", so "set 2 1 34 " is cut to "set 2"
  // and sizes and texts play no part.
  for (const std::string& line : LogOf("set")) sets.push_back(line.substr(0, line.find(' ', 4)));
  EXPECT_EQ(sets, (Lines{"set 2", "set 3", "set 4", "set 5", "set 8", "set 9", "set 10", "set 11"}));
  EXPECT_EQ(Log().front(), "interface 517 0");
  EXPECT_EQ(LogOf("query").front(), "query 1");
  EXPECT_EQ(Counter("closed"), 1);
  EXPECT_EQ(Counter("detached"), 1);
  // Without the DLL the step does nothing.
  RemoveFake();
  std::vector<BYTE> before = Snapshot();
  RunFullLoadCredentialStep(context_);
  EXPECT_EQ(DifferencesOutside(before, {}), 0u);
}

TEST_F(JobCredentialTest, ReadCycleLeavesNothingAllocatedWhateverAllocationFails) {
  Hold(2, "abc");
  Hold(6, std::string(100, '1'));
  // Mask 0x22 reads ids 2 and 6, so allocations can fail in either row. Success also needs the
  // full 64 digits, and the module has to be released after a failed run as well.
  FailEachAllocation(
      [&] { return ReadJobCredentials(context_, 0x22) == 0 && Text(kSetting_rdmTelNo).size() == 64; },
      [&] { EXPECT_EQ(Binding().module, nullptr); }, {.throughEveryAllocation = true});
}

class QueryTest : public CredentialTest {
 protected:
  // The query into a buffer of capacity bytes inside a larger one filled with 0xCD.
  int Query(DWORD id, DWORD capacity, std::vector<BYTE>& buffer) {
    // Sixteen bytes beyond the stated capacity catch an overrun. The fill is not zero, so a
    // missing terminator would show as extra characters in TextIn.
    buffer.assign(capacity + 16, 0xCD);
    return QueryJobCredentialValue(context_->printerHandle, id, 1, buffer.data(), capacity);
  }
  static std::string TextIn(const std::vector<BYTE>& buffer) {
    std::u16string text;
    // Joins two bytes, low one first, into a unit and stops at the first zero unit or at the
    // buffer's end.
    for (size_t i = 0; i + 1 < buffer.size(); i += 2) {
      char16_t c = static_cast<char16_t>(buffer[i] | (buffer[i + 1] << 8));
      if (!c) break;
      text.push_back(c);
    }
    return winsub::Utf16ToUtf8(text);
  }
};

TEST_F(QueryTest, FetchesWithinTheCallersCapacityAlwaysTerminated) {
  Hold(6, std::string(100, '7'));
  // The capacity is in bytes and one unit goes to the terminator. 201 bytes hold 100 whole units,
  // so 99 characters; 202 hold 101, so all 100 fit; an odd last byte is not used. With 2 bytes
  // there is room for the terminator alone, and the query still answers 1.
  struct Case {
    DWORD capacity;
    size_t characters;
  } cases[] = {{130, 64}, {201, 99}, {202, 100}, {203, 100}, {2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capacity);
    std::vector<BYTE> buffer;
    EXPECT_EQ(Query(6, c.capacity, buffer), 1);
    EXPECT_EQ(TextIn(buffer), std::string(c.characters, '7'));
    for (size_t i = c.capacity; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0xCD) << i;
  }
  // One load for each of the five cases: the query keeps nothing loaded between calls.
  EXPECT_EQ(Counter("attached"), 5);
  EXPECT_EQ(Counter("detached"), 5);
  EXPECT_EQ(Counter("opened"), Counter("closed"));
  EXPECT_EQ(Counter("granted"), Counter("disposed"));
}

TEST_F(QueryTest, AnswersNothingWithoutAValue) {
  Hold(1, "42");
  std::vector<BYTE> buffer;
  EXPECT_EQ(Query(3, 18, buffer), 0);  // answered 13: not held
  Script("fail.fetch", "31");
  EXPECT_EQ(Query(1, 18, buffer), 0);
  // Each fault is lifted before the next is set, so every 0 has a single cause.
  Script("fail.fetch", "0");
  Script("garbage", "needed0");
  EXPECT_EQ(Query(1, 18, buffer), 0);
  Script("garbage", "huge");
  EXPECT_EQ(Query(1, 18, buffer), 0);
  Script("garbage", "");
  Script("fail.open", "5");
  EXPECT_EQ(Query(1, 18, buffer), 0);
  Script("fail.open", "0");
  // With all faults lifted the same query succeeds, which shows that the zeros above came from the
  // faults.
  EXPECT_EQ(Query(1, 18, buffer), 1);
  EXPECT_EQ(TextIn(buffer), "42");
  // With no capacity there is no room even for a terminator, so the answer is 0 although the value
  // is held.
  EXPECT_EQ(Query(1, 0, buffer), 0);
  // The failures above must have closed and unloaded too, so the totals have to match by now.
  EXPECT_EQ(Counter("attached"), Counter("detached"));
  EXPECT_EQ(Counter("opened"), Counter("closed"));
  FailEachAllocation([&] { return Query(1, 18, buffer) == 1; });
  RemoveFake();
  EXPECT_EQ(Query(1, 18, buffer), 0);
}
}  // namespace

}  // namespace job_credentials_test
