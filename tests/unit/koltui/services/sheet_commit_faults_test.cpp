// The sheet's commits under failed and cut writes: each writer stores printer data and INI
// values together, and after every run of the fault matrix the stored settings are the old
// ones or the new ones, and a commit that did not store the new ones says so.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "context/printer_context.h"
#include "faults.h"
#include "foundation/context_records.h"
#include "foundation/paths.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"
#include "test_machine.h"
#include "ui64/services/interface_session.h"
#include "ui64/services/sheet_commit.h"
#include "ui_fixture.h"
#include "winsub/errors.h"
#include "winsub/faults.h"
#include "winsub/format.h"
#include "winsub/profile.h"
#include "winsub/spooler.h"

namespace sheet_commit_faults_test {

namespace {

constexpr char16_t kUserCodeIniName[] = u"QV71N856.ini";

struct MatrixRow {
  const char* what;
  Fault fault;
};
constexpr MatrixRow kMatrix[] = {
    {"printer-data write, once", {FaultKind::kPrinterDataWrite, FaultSpan::kOnce}},
    {"printer-data write, from then on", {FaultKind::kPrinterDataWrite, FaultSpan::kFromThenOn}},
    {"profile write, once", {FaultKind::kProfileWrite, FaultSpan::kOnce}},
    {"profile write, from then on", {FaultKind::kProfileWrite, FaultSpan::kFromThenOn}},
    {"kill before write, once", {FaultKind::kKillBeforeWrite, FaultSpan::kOnce}},
    {"kill before write, from then on", {FaultKind::kKillBeforeWrite, FaultSpan::kFromThenOn}},
};

// One stored value a commit writes: a setting as a fresh context reads it back (from printer
// data or the per-user INI), or a key of the user-code INI.
struct StoredValue {
  WORD settingId;          // 0 for a user-code INI key
  const char16_t* iniKey;  // that key
  bool text;               // the setting is a text
};

class SheetCommitFaultsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The user-code record is the device commit's INI write.
    OverrideUserCodeDefaults(1);
    context_ = CreatePrinterContext(printer_, printer_, nullptr, 0, kModeInterface, 0, nullptr, nullptr);
    ASSERT_NE(context_, nullptr);
    std::u16string ini = UserIniPath(context_);
    ASSERT_TRUE(test_machine::MakeDriveDirectory(ini.substr(0, ini.rfind(u'\\'))));
    WCHAR path[MAX_PATH] = {};
    PathInDataFolder(path, MAX_PATH, kUserCodeIniName, context_);
    userCodeIni_ = path;
    ASSERT_TRUE(test_machine::MakeDriveDirectory(userCodeIni_.substr(0, userCodeIni_.rfind(u'\\'))));
  }
  void TearDown() override {
    if (context_) DestroyPrinterContext(context_, kDestroyNowReason);
    OverrideUserCodeDefaults(-1);
    UiTest::TearDown();
  }

  // What is stored now, one text per value.
  std::vector<std::u16string> State(const std::vector<StoredValue>& values) {
    PrinterContext* fresh =
        CreatePrinterContext(printer_, printer_, nullptr, 0, kModeInterface, 0, nullptr, nullptr);
    EXPECT_NE(fresh, nullptr);
    std::vector<std::u16string> state;
    for (const StoredValue& value : values) {
      WCHAR text[64] = {};
      if (!value.settingId)
        GetPrivateProfileStringW(PrinterNameWithServer(context_), value.iniKey, u"<missing>", text, 64,
                                 userCodeIni_.c_str());
      else if (value.text && fresh)
        GetItemTextById(fresh, value.settingId, text, 64);
      else if (fresh)
        wsprintfW(text, u"%d", static_cast<int>(GetItemValue(fresh, value.settingId)));
      state.push_back(text);
    }
    if (fresh) DestroyPrinterContext(fresh, kDestroyNowReason);
    return state;
  }
  // Every value as it was before the first commit: none of them stored.
  void Forget(const std::vector<StoredValue>& values) {
    for (const StoredValue& value : values) {
      if (!value.settingId) {
        WritePrivateProfileStringW(PrinterNameWithServer(context_), value.iniKey, nullptr,
                                   userCodeIni_.c_str());
        continue;
      }
      const OptionItem* item = FindItemById(context_, value.settingId);
      ASSERT_NE(item, nullptr);
      if (item->storageKind == 1) {
        DeletePrinterDataW(printer_, const_cast<LPWSTR>(item->valueName));
        continue;
      }
      const WCHAR* section = item->iniSection ? item->iniSection : PrinterNameWithServer(context_);
      WritePrivateProfileStringW(section, item->valueName, nullptr, UserIniPath(context_));
    }
  }

  // Runs commit over the matrix: each run starts from the old stored values with the new ones
  // set in the context, and ends with the old values or the new ones, never a mix; a run that
  // did not store the new ones answers 0, with a failed write's error when one failed.
  void RunMatrix(const std::vector<StoredValue>& values, const std::function<void()>& setNew,
                 const std::function<int()>& commit, bool wholeOnFailure) {
    Forget(values);
    const std::vector<std::u16string> before = State(values);
    setNew();
    ASSERT_EQ(commit(), 1);
    const std::vector<std::u16string> after = State(values);
    ASSERT_NE(after, before);
    for (const MatrixRow& row : kMatrix) {
      SCOPED_TRACE(row.what);
      Forget(values);
      ASSERT_EQ(State(values), before);
      bool killed = row.fault.kind == FaultKind::kKillBeforeWrite;
      int answer = -1;
      DWORD error = 0;
      auto run = [&] {
        setNew();
        SetLastError(0);
        answer = commit();
        error = GetLastError();
        return answer == 1;
      };
      auto check = [&] {
        std::vector<std::u16string> state = State(values);
        for (size_t i = 0; i < state.size(); ++i)
          EXPECT_TRUE(state[i] == before[i] || state[i] == after[i]) << "value " << i << " is torn";
        if (wholeOnFailure)
          EXPECT_TRUE(state == before || state == after) << "a mix of old and new values is stored";
        if (!killed && state != after) {
          EXPECT_EQ(answer, 0) << "the commit says it stored what it did not";
          EXPECT_EQ(error, static_cast<DWORD>(ERROR_DISK_FULL));
        }
        Forget(values);
      };
      FaultLoopResult result = FailEach(row.fault, run, check);
      EXPECT_TRUE(result.succeeded);
    }
  }

  PrinterContext* context_ = nullptr;
  std::u16string userCodeIni_;
};

// The document commit: the work and document items, one of them in printer data
// (rdmPreviewPrint) and one in the per-user INI (rdmFrontFunc).
TEST_F(SheetCommitFaultsTest, TheDocumentCommitStoresTheOldOrTheNewSettings) {
  const std::vector<StoredValue> values = {{kSetting_rdmPreviewPrint, nullptr, false},
                                           {kSetting_rdmFrontFunc, nullptr, false}};
  RunMatrix(
      values,
      [&] {
        SetItemValue(context_, kSetting_rdmPreviewPrint, 1);
        SetItemValue(context_, kSetting_rdmFrontFunc, 1);
      },
      [&] { return WriteDevmodeOutAndSave(context_); }, true);
}

// The device commit: two device items and the user code in printer data, the user code's record
// in the user-code INI. Its writes go value by value into two stores, so a write that fails or
// is cut leaves the values written before it: the commit then answers 0, and the sheet's next
// Apply writes what is missing (below).
TEST_F(SheetCommitFaultsTest, TheDeviceCommitStoresTheOldOrTheNewSettings) {
  const std::vector<StoredValue> values = {{kSetting_rdmPrinterMemory, nullptr, false},
                                           {kSetting_rdm1StepOptionNum, nullptr, false},
                                           {kSetting_rdmLogCode, nullptr, true},
                                           {0, u"UserCodeString", false}};
  RunMatrix(
      values,
      [&] {
        SetItemValue(context_, kSetting_rdmPrinterMemory, 64);
        SetItemValue(context_, kSetting_rdm1StepOptionNum, 2);
        SetItemValue(context_, kSetting_rdmLogCodeUse, 1);
        SetItemText(context_, FindItemById(context_, kSetting_rdmLogCode), u"1234");
      },
      [&] { return CommitDeviceSettings(context_, kCommitAtClose); }, false);
}

// An Apply that failed part-way keeps its saved image, so the next Apply writes again every
// value that is not stored, and the store ends with the new settings whole.
TEST_F(SheetCommitFaultsTest, AnApplyAfterAFailedOneStoresWhatTheFailedOneLeftOut) {
  const std::vector<StoredValue> values = {{kSetting_rdmPrinterMemory, nullptr, false},
                                           {kSetting_rdm1StepOptionNum, nullptr, false}};
  InterfaceSession* session = GetInterfaceSession(context_);
  ASSERT_NE(session, nullptr);
  session->sheetKind = kSheetKindDevice;
  session->mayChangePrinter = 1;
  Forget(values);
  const std::vector<std::u16string> before = State(values);
  SetItemValue(context_, kSetting_rdmPrinterMemory, 64);
  SetItemValue(context_, kSetting_rdm1StepOptionNum, 2);
  winsub::faults::FailPrinterDataWrites(1);
  EXPECT_EQ(CommitSheet(context_), 0);
  winsub::faults::FailPrinterDataWrites(0);
  std::vector<std::u16string> partial = State(values);
  EXPECT_NE(partial, before);
  EXPECT_EQ(CommitSheet(context_), 1);
  EXPECT_EQ(State(values), (std::vector<std::u16string>{u"64", u"2"}));
}

}  // namespace

}  // namespace sheet_commit_faults_test
