// The bidirectional DLL bound through the fake: the table it fills, the order of a pass, the
// model check, the failure status, the switches and the relay skip that keep it unloaded,
// and the fake's own garbage answers.
#include "device/bidi_acquire.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bidi_fixture.h"
#include "deliverable_forms.h"
#include "device/bidi_state.h"
#include "foundation/library_variant.h"
#include "services_machine.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "winsub/errors.h"

namespace {
// The whole line the fake logs for its open call, not just a printer name.
constexpr char kSampleName[] = "open Sample";

// Returns a copy of the setting's bytes, so a test can compare the value before and after a call.
// It is empty when the setting has no value address.
std::vector<BYTE> Field(PrinterContext* context, WORD settingId) {
  OptionItem* item = FindItemById(context, settingId);
  BYTE* at = ItemValueAddress(context, item);
  if (!at) return {};
  return std::vector<BYTE>(at, at + DescriptorSize(item->descriptor));
}

void FillField(PrinterContext* context, WORD settingId, BYTE value) {
  OptionItem* item = FindItemById(context, settingId);
  BYTE* at = ItemValueAddress(context, item);
  // Marks the test as failed and leaves only this helper. It also vouches for later loops over
  // Field, which would check nothing if the value were missing.
  ASSERT_NE(at, nullptr);
  std::memset(at, value, DescriptorSize(item->descriptor));
}

// Checks the binding alone, with no device opened: the header must carry this build's table size
// and version, and each slot used by the tests must be filled.
TEST_F(BidiTest, TheFakeFillsTheHeaderAndEverySlotAndIsFreedWithTheBinding) {
  PrinterContext* context = Fresh();
  BidiBinding binding;
  ASSERT_EQ(LoadBidiBinding(context, &binding), 1);
  EXPECT_EQ(binding.table.header.size, sizeof(BidiApiTable));
  EXPECT_EQ(binding.table.header.version, kBidiApiVersion);
  EXPECT_NE(binding.table.open, nullptr);
  EXPECT_NE(binding.table.close, nullptr);
  EXPECT_NE(binding.table.beginQuery, nullptr);
  EXPECT_NE(binding.table.beginCategoryQuery, nullptr);
  EXPECT_NE(binding.table.modelName, nullptr);
  EXPECT_NE(binding.table.getData, nullptr);
  EXPECT_NE(binding.table.getValue, nullptr);
  // The fake counts its loads under "attached", and ExpectBalanced then compares them with the
  // unloads.
  EXPECT_EQ(Counter("attached"), 1);
  FreeBidiBinding(&binding);
  EXPECT_EQ(binding.module, nullptr);
  ExpectBalanced();
}

TEST_F(BidiTest, APassOpensReadsTheModelBeginsTheQueryAndClosesInThatOrder) {
  PrinterContext* context = Fresh();
  // Cleared after the context exists, so that the log holds the calls of this pass only.
  ClearLog();
  QueryBidiDevice(0, kBidiAutomatic, context);
  std::vector<std::string> expected = {"initialize", kSampleName, "model 33", "begin 131356"};
  std::vector<std::string> log = Log();
  // Four opening calls and at least one more. What lies between the fourth line and the final
  // "close" is left open, since the number of data calls depends on the scripted device.
  ASSERT_GE(log.size(), expected.size() + 1);
  EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 4), expected);
  EXPECT_EQ(log.back(), "close");
  ExpectBalanced();

  ClearLog();
  // The same pass in the other mode: only the flags given to the begin call differ, 260 instead of
  // 131356.
  QueryBidiDevice(0, kBidiQueryOnly, context);
  EXPECT_TRUE(Logged("begin 260"));
  ExpectBalanced();
}

TEST_F(BidiTest, ProbeAnswersWhetherTheDeviceOpensWithItsOkFlag) {
  PrinterContext* context = Fresh();
  EXPECT_EQ(ProbeBidiDevice(context, kBidiAutomatic), 1);
  Script("ok", "0");
  EXPECT_EQ(ProbeBidiDevice(context, kBidiAutomatic), 0);
  // Put back to 1 so that the next refusal can come only from the unreachable device.
  Script("ok", "1");
  Script("reachable", "0");
  EXPECT_EQ(ProbeBidiDevice(context, kBidiAutomatic), 0);
  ExpectBalanced();
  // One load for each of the three probes, the refused ones included: a probe does not keep the
  // DLL for the next one.
  EXPECT_EQ(Counter("attached"), 3);
}

// The model check: whether the pass goes on to begin the query.
TEST_F(BidiTest, ModelCheckOverTheDriverList) {
  // Far longer than a model name. The device of the last case is a shorter run of the same letter,
  // so a comparison by prefix, or with an entry cut to that length, would wrongly accept it.
  const std::string longEntry(300, 'x');
  struct Case {
    const char* name;
    bool checkOn;
    std::string ini;
    const char* device;
    bool accepted;
  } cases[] = {
      {"listed in section 2", true, "", "fendal LT K3300e", true},
      {"listed in section 1", true, "", "fendal LT K3300", true},
      {"not listed", true, "", "fendal LT K9999", false},
      {"no section 1, own entry", true, "[Models]\nMELVO fendal LT K3300 KOLT=fendal LT K3300\n",
       "fendal LT K3300", true},
      {"no section 1, other model", true, "[Models]\nMELVO fendal LT K3300 KOLT=fendal LT K3300\n",
       "fendal LT K3300e", false},
      {"check off, not listed", false, "", "fendal LT K9999", true},
      {"300-character entries", true,
       "[Models]\nMELVO fendal LT K3300 KOLT=fendal LT K3300\n[Models1]\nMELVO fendal LT K3300 KOLT=" +
           longEntry + "\n[Models2]\nMELVO fendal LT K3300 KOLT=" + longEntry + "\n",
       "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty text means that the case runs against the sample INI already in the driver
    // directory.
    if (!c.ini.empty()) WriteFileBytes(test_machine::kDriverDir + u"QV48L855.ini", c.ini);
    PrinterContext* context = Fresh();
    SetSwitch(context, u"bIsBIDISupportForKOLTModel", c.checkOn ? u"1" : u"0");
    Script("model", c.device);
    ClearLog();
    // An accepted device is queried and its data mapped; a refused one is not asked.
    EXPECT_EQ(QueryBidiDevice(0, kBidiAutomatic, context), c.accepted ? 1 : 0);
    // The begin call is the proof: a refused device is opened and asked for its model, but the
    // pass ends before the query.
    EXPECT_EQ(Logged("begin 131356"), c.accepted);
    ExpectBalanced();
    Destroy(context);
    // The sample INI goes back after each case, because a later case with an empty text relies on
    // it.
    WriteFileBytes(test_machine::kDriverDir + u"QV48L855.ini", SourceText("samples/QV48L855.ini"));
  }
}

TEST_F(BidiTest, AModelNameWithoutTerminatorIsCutAtItsBuffer) {
  PrinterContext* context = Fresh();
  // The model call is given room for 33 characters, as the log line "model 33" shows. The fake
  // fills it without a terminator, so 32 letters remain after the cut.
  Script("garbage", "model33");
  ClearLog();
  EXPECT_EQ(QueryBidiDevice(0, kBidiAutomatic, context), 0);
  EXPECT_FALSE(Logged("begin 131356"));  // 32 letters list no model
  ExpectBalanced();
}

// Each case makes one slot fail with a last error and expects its mapped status: 14 and 56 give
// 201, 10 gives 202, and 5 and 4711 give the general 200.
TEST_F(BidiTest, FailuresRecordTheMappedLastErrorInTheApiStateBlock) {
  struct Case {
    const char* slot;
    const char* error;
    DWORD status;
  } cases[] = {
      {"open", "14", 201},  {"open", "10", 202}, {"open", "4711", 200},
      {"model", "56", 201}, {"begin", "5", 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.slot) + " " + c.error);
    PrinterContext* context = Fresh();
    // 77 is none of the expected statuses, so a status that was not written would be noticed.
    ApiStateBlock* state = GiveApiState(context, 77);
    Script(std::string("fail.") + c.slot, c.error);
    EXPECT_EQ(QueryBidiDevice(0, kBidiAutomatic, context), 0);
    EXPECT_EQ(state->lastDeviceQueryStatus, c.status);
    ExpectBalanced();
    // The script outlives the context, so the failure has to be switched off before the next case.
    Script(std::string("fail.") + c.slot, "0");
    Destroy(context);
  }
}

TEST_F(BidiTest, BeginQueryFailingWithPendingGoesOnToTheMapping) {
  PrinterContext* context = Fresh();
  ApiStateBlock* state = GiveApiState(context, 77);
  // Code 102 maps to status 0, so it counts as no failure: the 77 stays and the pass runs on until
  // the device is closed.
  Script("fail.begin", "102");
  ClearLog();
  QueryBidiDevice(0, kBidiAutomatic, context);
  EXPECT_EQ(state->lastDeviceQueryStatus, 77u);
  EXPECT_TRUE(Logged("begin 131356"));
  EXPECT_EQ(Log().back(), "close");
  ExpectBalanced();
}

TEST_F(BidiTest, TheInterfaceFormRecordsNothing) {
  static const LibraryVariant ui{.settingsForm = InterfaceForm()};
  RegisterLibraryVariant(&ui);
  PrinterContext* context = Fresh();
  ApiStateBlock* state = GiveApiState(context, 77);
  // The same failure records 201 under the default form, so the unchanged 77 comes from the
  // registered variant.
  Script("fail.open", "14");
  EXPECT_EQ(QueryBidiDevice(0, kBidiAutomatic, context), 0);
  // Registration is global, so it is undone before the check and later tests run without the
  // variant.
  RegisterLibraryVariant(nullptr);
  EXPECT_EQ(state->lastDeviceQueryStatus, 77u);
}

TEST_F(BidiTest, ErrorMapHasTwentyRowsAndUnlistedCodesGive200) {
  // The table ends at a row whose error is 0. That is why code 0 cannot be listed and maps to 200
  // like an unknown code.
  int rows = 0;
  while (BidiErrorMap[rows].error) ++rows;
  EXPECT_EQ(rows, 20);
  EXPECT_EQ(MapBidiError(14), 201);
  EXPECT_EQ(MapBidiError(56), 201);
  EXPECT_EQ(MapBidiError(10), 202);
  // Listed, but with status 0, which is different from the 200 of an unlisted code.
  EXPECT_EQ(MapBidiError(102), 0);
  EXPECT_EQ(MapBidiError(18), 200);
  EXPECT_EQ(MapBidiError(0), 200);
  EXPECT_EQ(MapBidiError(123456), 200);
}

// Two ways of failing to load: first the file is missing (last error 126, module not found), then
// a module without the needed export takes its place (127, procedure not found). Neither touches
// the status block, unlike a failure of a call into the device.
TEST_F(BidiTest, AMissingDllOrExportAnswersZeroAndLeavesNothingLoaded) {
  PrinterContext* context = Fresh();
  ApiStateBlock* state = GiveApiState(context, 77);
  RemoveFake();
  EXPECT_EQ(ProbeBidiDevice(context, kBidiAutomatic), 0);
  EXPECT_EQ(QueryBidiDevice(0, kBidiAutomatic, context), 0);
  EXPECT_EQ(GetLastError(), 126u);
  InstallFake(BIDI_FIXTURE_MODULE_PATH);
  BidiBinding binding;
  EXPECT_EQ(LoadBidiBinding(context, &binding), 0);
  EXPECT_EQ(GetLastError(), 127u);
  EXPECT_EQ(binding.module, nullptr);
  EXPECT_EQ(QueryBidiDevice(0, kBidiAutomatic, context), 0);
  EXPECT_EQ(state->lastDeviceQueryStatus, 77u);
}

// Calls the table directly, to pin down what the fake answers before other tests rely on its wrong
// answers.
TEST_F(BidiTest, TheFakesGarbageModesAnswerBeyondWhatTheyHold) {
  PrinterContext* context = Fresh();
  BidiBinding binding;
  ASSERT_EQ(LoadBidiBinding(context, &binding), 1);
  BidiApiTable& api = binding.table;
  HANDLE query = nullptr;
  WORD word = 0;
  ASSERT_TRUE(api.beginQuery(nullptr, &query, kBidiFullQueryFlags, &word));
  DWORD needed = 0;
  int32_t trays[8] = {};
  // Without a buffer the call answers the size: 16 bytes, which are four 32-bit values. The next
  // call has room for eight and returns the count 4.
  EXPECT_EQ(api.getData(query, kBidiTrays, nullptr, 0, &needed), 1);
  EXPECT_EQ(needed, 16u);
  EXPECT_EQ(api.getData(query, kBidiTrays, trays, sizeof trays, &needed), 4);
  EXPECT_EQ(trays[3], 999);
  EXPECT_EQ(api.getData(query, kBidiCustomMediaCount, nullptr, 0, &needed), 1);
  EXPECT_EQ(needed, 0u);  // absent
  EXPECT_FALSE(api.getValue(query, kBidiCategory, kBidiMemoryType, nullptr, 0, &needed));
  // getValue reports a missing buffer as a failure with its own last error, while getData returns
  // 1. Both still give the size needed.
  EXPECT_EQ(GetLastError(), kBidiErrorSizeAnswer);
  EXPECT_EQ(needed, 4u);

  Script("garbage", "needed");
  EXPECT_EQ(api.getData(query, kBidiTrays, nullptr, 0, &needed), 1);
  // 64 bytes more than the data really takes.
  EXPECT_EQ(needed, 16u + 64u);
  Script("garbage", "count");
  // Claims 16 values although the array has room for 8. A caller that trusted the count would read
  // past its end.
  EXPECT_EQ(api.getData(query, kBidiTrays, trays, sizeof trays, &needed), 8 + 8);
  Script("garbage", "minus1");
  EXPECT_EQ(api.getData(query, kBidiMemory, trays, sizeof trays, &needed), -1);
  FreeBidiBinding(&binding);
  ExpectBalanced();
}

// ---- Acquisition ---------------------------------------------------------------------------

TEST_F(BidiTest, AcquisitionSwitchedOffAnswersOneAndLeavesTheBlobs) {
  PrinterContext* context = Fresh();
  SetSwitch(context, u"bIsBIDISupportForKOLT", u"0");
  SetBiDirect(context, 1);
  // A recognisable pattern, so that zeroed blobs could not pass for untouched ones.
  FillField(context, kSetting_rdmSystemVersion, 0x5A);
  std::vector<BYTE> system = Field(context, kSetting_rdmSystemVersion);
  // Switched off counts as success: the answer is 1 and the stored blobs stay, but the
  // bidirectional flag is cleared. A failed acquisition answers 0 and zeroes the blobs.
  EXPECT_EQ(AcquireDeviceConfiguration(context, nullptr, kBidiAutomatic), 1);
  EXPECT_EQ(GetDmBiDirect(context->settingsImage), 0);
  EXPECT_EQ(Field(context, kSetting_rdmSystemVersion), system);
  EXPECT_EQ(Counter("attached"), 0);
}

TEST_F(BidiTest, AFailedAcquisitionZeroesTheBlobsAndBiDirect) {
  PrinterContext* context = Fresh();
  SetBiDirect(context, 1);
  FillField(context, kSetting_rdmSystemVersion, 0x5A);
  FillField(context, kSetting_rdmEmulationVersion, 0x5A);
  Script("reachable", "0");
  EXPECT_EQ(AcquireDeviceConfiguration(context, nullptr, kBidiAutomatic), 0);
  EXPECT_EQ(GetDmBiDirect(context->settingsImage), 0);
  for (WORD id : {kSetting_rdmSystemVersion, kSetting_rdmEmulationVersion})
    for (BYTE b : Field(context, id)) EXPECT_EQ(b, 0);
  ExpectBalanced();
  // A failure leaves no flag in the printer's data, so a later refresh cannot take it for a
  // result.
  EXPECT_EQ(Data(u"BidiFlag"), "<missing>");
}

TEST_F(BidiTest, AQueueWithoutBidiIsNotAsked) {
  auto* info = static_cast<PRINTER_INFO_2W*>(QueryPrinterAlloc(printer_, 2));
  // Takes back the attribute the fixture set on the queue, before the context is made.
  info->Attributes &= ~PRINTER_ATTRIBUTE_ENABLE_BIDI;
  ASSERT_TRUE(SetPrinterW(printer_, 2, reinterpret_cast<LPBYTE>(info), 0));
  FreeMem(info);
  PrinterContext* context = Fresh();
  // Answers 0, unlike the switched-off case, although the DLL stays unloaded in both.
  EXPECT_EQ(AcquireDeviceConfiguration(context, nullptr, kBidiAutomatic), 0);
  EXPECT_EQ(Counter("attached"), 0);
}

TEST_F(BidiTest, ARelayedTerminalSessionAnswersOneWithoutLoadingTheDll) {
  services_test::SetWindowsVersion(6, 1);
  services_test::InstallTerminalServicesHelper(test_machine::kDriverDir);
  winsub::machine::SetSetting("fake.tse.answer", "1");
  services_test::SetHklmDword(u"Software\\MELVO\\Orvel Printer Driver", u"ZTBIDI_FLG", 1);
  services_test::WriteFile(services_test::SystemDirectory() + u"\\ZUDUZODU.dll", "relay");
  // The value is a little-endian 32-bit 1. The length 4 is given because the text would otherwise
  // end at its first zero byte.
  PutData(u"DuveloConnection", std::string("\x01\x00\x00\x00", 4));
  PrinterContext* context = Fresh();
  EXPECT_EQ(GetRelayConnectionState(context), 1);
  EXPECT_EQ(AcquireDeviceConfiguration(context, nullptr, kBidiAutomatic), 1);
  EXPECT_EQ(Counter("attached"), 0);
  // Without the relay connection in use the device is asked.
  PutData(u"DuveloConnection", std::string("\x00\x00\x00\x00", 4));
  // Only the connection value changed, and the state goes from 1 to 2, which no longer skips the
  // device.
  EXPECT_EQ(GetRelayConnectionState(context), 2);
  AcquireDeviceConfiguration(context, nullptr, kBidiAutomatic);
  EXPECT_GT(Counter("attached"), 0);
  ExpectBalanced();
}

// The counters are static because the hooks are lambdas without captures and have no other place
// to write to.
struct ProgressLog {
  static inline int shown = 0;
  static inline int closed = 0;
  static inline DWORD message = 0;
};

TEST_F(BidiTest, TheProgressWindowHooksRunOnlyForAnInteractiveAcquisition) {
  static const LibraryVariant withProgress{
      .showBidiProgress = [](PrinterContext*, HWND, DWORD message) -> HWND {
        ++ProgressLog::shown;
        ProgressLog::message = message;
        // Not a real window, only a value to recognise: the close hook counts a call only if it
        // gets this handle back.
        return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x77));
      },
      .closeBidiProgress =
          [](PrinterContext*, HWND window) {
            if (window == reinterpret_cast<HWND>(static_cast<uintptr_t>(0x77))) ++ProgressLog::closed;
          }};
  RegisterLibraryVariant(&withProgress);
  PrinterContext* context = Fresh();
  // The silent acquisition comes first, so that the single count at the end belongs to
  // AcquireBidiIntoDevmode.
  AcquireBidiNow(context);
  EXPECT_EQ(ProgressLog::shown, 0);
  AcquireBidiIntoDevmode(context, nullptr);
  RegisterLibraryVariant(nullptr);
  EXPECT_EQ(ProgressLog::shown, 1);
  EXPECT_EQ(ProgressLog::closed, 1);
  EXPECT_EQ(ProgressLog::message, kMessage_BidiProgress);
}

TEST_F(BidiTest, RefreshUsesStoredResultsWithoutLoading) {
  PrinterContext* context = Fresh();
  // Printer data with the flag 1 while the context says 0, so the refresh has to change the
  // context to pass.
  PutData(u"BidiFlag", std::string("\x01\x00\x00\x00", 4));
  SetBiDirect(context, 0);
  EXPECT_EQ(RefreshBidiState(context, 1), 1);
  EXPECT_EQ(GetDmBiDirect(context->settingsImage), 1);
  EXPECT_EQ(Counter("attached"), 0);
  // Results kept in the device-result INI decide once it has a flag.
  PutResult(context, u"BidiFlag", u"0");
  EXPECT_EQ(RefreshBidiState(context, 0), 0);
  EXPECT_EQ(GetDmBiDirect(context->settingsImage), 0);
  PutResult(context, u"BidiFlag", u"1");
  // With the printer data gone, the answer 1 can come only from the INI.
  DropData(u"BidiFlag");
  EXPECT_EQ(RefreshBidiState(context, 0), 1);
  EXPECT_EQ(Counter("attached"), 0);
}

TEST_F(BidiTest, RefreshWithoutResultsOrAcquisitionClearsBiDirect) {
  PrinterContext* context = Fresh();
  // Set first, so that the 0 afterwards shows a real change. With neither a stored result nor an
  // acquisition, the refresh does not keep an old flag.
  SetBiDirect(context, 1);
  EXPECT_EQ(RefreshBidiState(context, 0), 0);
  EXPECT_EQ(GetDmBiDirect(context->settingsImage), 0);
  EXPECT_EQ(Counter("attached"), 0);
}

// The answer is 1 in both cases, so a caller learns the outcome only from the flag in the settings
// image.
TEST_F(BidiTest, MarkFollowsTheAcquisitionSwitch) {
  PrinterContext* context = Fresh();
  EXPECT_EQ(MarkBidiState(context), 1);
  EXPECT_EQ(GetDmBiDirect(context->settingsImage), 1);
  SetSwitch(context, u"bIsBIDISupportForKOLT", u"0");
  EXPECT_EQ(MarkBidiState(context), 1);
  EXPECT_EQ(GetDmBiDirect(context->settingsImage), 0);
}
}  // namespace

namespace {
// A per-user INI path that names no drive would be looked up relative to somewhere: both
// switches read off. The data folder of the registry gives such a path.
TEST_F(BidiTest, ARelativePerUserIniPathReadsBothSwitchesOff) {
  PrinterContext* context = Fresh();
  ASSERT_NE(context, nullptr);
  // Both switches read on at the start, so the zeros at the end can come only from the changed
  // folder.
  EXPECT_EQ(IsBidiSupported(context), 1);
  EXPECT_EQ(IsBidiSupportedForModel(context), 1);
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\MELVO\\KoltDrv", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            0);
  const char16_t folder[] = u"kolt-data";
  // The size includes the terminator, as a REG_SZ value expects: ten characters, 20 bytes.
  ASSERT_EQ(RegSetValueExW(key, u"_KOLTDirectory", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder),
                           sizeof(folder)),
            0);
  RegCloseKey(key);
  std::u16string path = UserIniPath(context);
  ASSERT_FALSE(path.empty());
  // A path with a drive has its colon at index 1. The path was checked not to be empty, so this
  // index can be read even if it holds a single character.
  ASSERT_NE(path[1], u':') << "the per-user INI path is relative";
  EXPECT_EQ(IsBidiSupported(context), 0);
  EXPECT_EQ(IsBidiSupportedForModel(context), 0);
  Destroy(context);
}
}  // namespace
