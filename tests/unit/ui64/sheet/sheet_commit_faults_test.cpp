// The sheet's commits under failed and cut writes. Each writer stores its values one by one,
// into printer data and INI files: after every run of the fault matrix each value is the old
// one or the new one, never torn, and a commit that did not store every new value answers 0
// with the failed write's error. A write that fails or is cut leaves the values written before
// it, a mix that the sheet's next Apply completes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "context/printer_context.h"
#include "faults.h"
#include "foundation/context_records.h"
#include "foundation/paths.h"
#include "loop_counts.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"
#include "test_machine.h"
#include "ui64/session/interface_session.h"
#include "ui64/sheet/sheet_commit.h"
#include "ui_context_fixture.h"
#include "winsub/errors.h"
#include "winsub/faults.h"
#include "winsub/format.h"
#include "winsub/profile.h"
#include "winsub/spooler.h"

namespace sheet_commit_faults_test {

namespace {

constexpr char16_t kUserCodeIniName[] = u"QV71N856.ini";

// One stored value a commit writes: a setting where the store keeps it (printer data or the
// per-user INI), or a key of the user-code INI.
struct StoredValue {
  WORD settingId;          // 0 for a user-code INI key
  const char16_t* iniKey;  // that key
};

class SheetCommitFaultsTest : public UiContextTest {
 protected:
  // The user-code record is the device commit's INI write.
  void PrepareMachine() override { OverrideUserCodeDefaults(1); }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(UiContextTest::SetUp());
    std::u16string ini = UserIniPath(context_);
    ASSERT_TRUE(test_machine::MakeDriveDirectory(ini.substr(0, ini.rfind(u'\\'))));
    WCHAR path[MAX_PATH] = {};
    PathInDataFolder(path, MAX_PATH, kUserCodeIniName, context_);
    userCodeIni_ = path;
    ASSERT_TRUE(test_machine::MakeDriveDirectory(userCodeIni_.substr(0, userCodeIni_.rfind(u'\\'))));
  }
  void TearDown() override {
    DestroyContext();
    OverrideUserCodeDefaults(-1);
    UiContextTest::TearDown();
  }

  // What is stored now, one text per value: a printer-data value's bytes in hexadecimal, an
  // INI key's text.
  std::vector<std::u16string> State(const std::vector<StoredValue>& values) {
    std::vector<std::u16string> state;
    for (const StoredValue& value : values) {
      WCHAR text[64] = {};
      const OptionItem* item = value.settingId ? FindItemById(context_, value.settingId) : nullptr;
      if (item && item->storageKind == 1) {
        BYTE bytes[64] = {};
        DWORD needed = 0;
        DWORD result = GetPrinterDataW(printer_, const_cast<LPWSTR>(item->valueName), nullptr, bytes,
                                       sizeof bytes, &needed);
        std::u16string hex = result == ERROR_SUCCESS ? u"" : u"<absent>";
        for (DWORD i = 0; result == ERROR_SUCCESS && i < needed && i < sizeof bytes; ++i) {
          hex += u"0123456789ABCDEF"[bytes[i] >> 4];
          hex += u"0123456789ABCDEF"[bytes[i] & 15];
        }
        state.push_back(hex);
        continue;
      }
      const WCHAR* section = item && item->iniSection ? item->iniSection : PrinterNameWithServer(context_);
      const WCHAR* key = item ? item->valueName : value.iniKey;
      GetPrivateProfileStringW(section, key, u"<missing>", text, 64,
                               item ? UserIniPath(context_) : userCodeIni_.c_str());
      state.push_back(text);
    }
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
  // set in the context and ends with each value old or new; a run that did not store the new
  // ones answers 0, with a failed write's error.
  void RunMatrix(const std::vector<StoredValue>& values, const std::function<void()>& setNew,
                 const std::function<int()>& commit) {
    Forget(values);
    const std::vector<std::u16string> before = State(values);
    setNew();
    ASSERT_EQ(commit(), 1);
    const std::vector<std::u16string> after = State(values);
    ASSERT_NE(after, before);
    for (const WriterFaultRow& row : kWriterFaultMatrix) {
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
        if (!killed && state != after) {
          EXPECT_EQ(answer, 0) << "the commit says it stored what it did not";
          EXPECT_EQ(error, static_cast<DWORD>(ERROR_DISK_FULL));
        }
        Forget(values);
      };
      // Under the sanitizers every fourth write point: the same paths, a quarter of the runs.
      FaultLoopOptions options;
      options.stride = static_cast<unsigned long long>(LoopCount(1, 4));
      FaultLoopResult result = FailEach(row.fault, run, check, options);
      EXPECT_TRUE(result.succeeded);
    }
  }

  std::u16string userCodeIni_;
};

// The document commit: the work and document items, each a key of the per-user INI written on
// its own (rdmPrnMethod and rdmFrontFunc are two of them). A write that fails or is cut leaves
// the keys written before it: the commit then answers 0.
TEST_F(SheetCommitFaultsTest, TheDocumentCommitTellsItsCallerWhatItDidNotStore) {
  const std::vector<StoredValue> values = {{kSetting_rdmPrnMethod, nullptr},
                                           {kSetting_rdmFrontFunc, nullptr}};
  RunMatrix(
      values,
      [&] {
        SetItemValue(context_, kSetting_rdmPrnMethod, 1);
        SetItemValue(context_, kSetting_rdmFrontFunc, 1);
      },
      [&] { return WriteDevmodeOutAndSave(context_); });
}

// The device commit: two device items and the user code in printer data, the user code's record
// in the user-code INI. Its writes go value by value into two stores, so a write that fails or
// is cut leaves the values written before it: the commit then answers 0, and the sheet's next
// Apply writes what is missing (below).
TEST_F(SheetCommitFaultsTest, TheDeviceCommitTellsItsCallerWhatItDidNotStore) {
  const std::vector<StoredValue> values = {{kSetting_rdmPrinterMemory, nullptr},
                                           {kSetting_rdm1StepOptionNum, nullptr},
                                           {kSetting_rdmLogCode, nullptr},
                                           {0, u"UserCodeString"}};
  RunMatrix(
      values,
      [&] {
        SetItemValue(context_, kSetting_rdmPrinterMemory, 64);
        SetItemValue(context_, kSetting_rdm1StepOptionNum, 2);
        SetItemValue(context_, kSetting_rdmLogCodeUse, 1);
        SetItemText(context_, FindItemById(context_, kSetting_rdmLogCode), u"1234");
      },
      [&] { return CommitDeviceSettings(context_, kCommitAtClose); });
}

// An Apply that failed part-way keeps its saved image, so the next Apply writes again every
// value that is not stored, and the store ends with the new settings whole.
TEST_F(SheetCommitFaultsTest, AnApplyAfterAFailedOneStoresWhatTheFailedOneLeftOut) {
  const std::vector<StoredValue> values = {{kSetting_rdmPrinterMemory, nullptr},
                                           {kSetting_rdm1StepOptionNum, nullptr}};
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
  for (const std::u16string& value : State(values)) EXPECT_NE(value, u"<absent>");
}

}  // namespace

}  // namespace sheet_commit_faults_test
