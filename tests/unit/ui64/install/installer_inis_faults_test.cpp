// The installer INI's waiting defaults under failed and cut writes: after every run of the fault
// matrix the printer's section holds the old values or the new ones, never a mix, and a run
// that did not store them answers 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../module_calls/list_files_fixture.h"
#include "faults.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "ui64/install/installer_inis.h"

namespace installer_inis_faults_test {

namespace {

constexpr const char16_t* kValueKeys[] = {u"DispLang", u"DefPaper",    u"DefUnit",
                                          u"UserCode", u"UserCodeFIX", u"UserCodeString"};

class InstallerInisFaultsTest : public ListFilesTest {
 protected:
  std::u16string InstallerIni() { return DataFile(u"QV71N856.ini"); }
  std::vector<std::u16string> State() {
    std::vector<std::u16string> state;
    for (const char16_t* key : kValueKeys) state.push_back(Read(InstallerIni(), Printer(), key));
    return state;
  }
  // The values an earlier installation left, applied; another key of the section beside them.
  void Reset() {
    const char16_t* old[] = {u"1", u"9", u"0", u"0", u"0", u""};
    for (size_t i = 0; i < std::size(kValueKeys); ++i)
      Write(InstallerIni(), Printer(), kValueKeys[i], old[i]);
    Write(InstallerIni(), Printer(), u"KoltInstDone", u"1");
    Write(InstallerIni(), Printer(), u"Other", u"kept");
  }
};

TEST_F(InstallerInisFaultsTest, TheWaitingDefaultsAreStoredWholeOrNotAtAll) {
  SetItemValue(context_, kSetting_rdmLocaleID, 2);
  SetItemValue(context_, kSetting_rdmDspUnit, 1);
  SetItemValue(context_, kSetting_rdmLogCodeUse, 1);
  SetItemText(context_, FindItemById(context_, kSetting_rdmLogCode), u"777");
  Reset();
  const std::vector<std::u16string> before = State();
  ASSERT_EQ(WriteInstallerDefaults(nullptr, context_), 1);
  const std::vector<std::u16string> after = State();
  ASSERT_NE(after, before);
  EXPECT_EQ(Read(InstallerIni(), Printer(), u"Other"), u"kept");
  for (const WriterFaultRow& row : kWriterFaultMatrix) {
    SCOPED_TRACE(row.what);
    Reset();
    int answer = -1;
    auto check = [&] {
      std::vector<std::u16string> state = State();
      EXPECT_TRUE(state == before || state == after) << "a mix of old and new values is stored";
      if (row.fault.kind != FaultKind::kKillBeforeWrite && state != after) EXPECT_EQ(answer, 0);
      EXPECT_EQ(Read(InstallerIni(), Printer(), u"Other"), u"kept");
      Reset();
    };
    FaultLoopResult result = FailEach(
        row.fault,
        [&] {
          answer = WriteInstallerDefaults(nullptr, context_);
          return answer == 1;
        },
        check);
    EXPECT_TRUE(result.succeeded);
  }
}

}  // namespace

}  // namespace installer_inis_faults_test
