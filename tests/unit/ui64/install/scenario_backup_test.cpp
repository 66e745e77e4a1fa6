// The backup folders of scenario exports: named by the local time and the export's base name
// below the data folder's "kolt" folder, emptied and removed again, and removed by a delete
// of the export only when its file list names a folder there.
#include "ui64/install/scenario_backup.h"

#include <gtest/gtest.h>

#include <string>

#include "context/printer_context.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/paths.h"
#include "ui64/module_calls/scenario_export.h"
#include "ui_context_fixture.h"
#include "winsub/host.h"

namespace {

// 2020-03-14 09:26:53 UTC; the machine's local time is UTC.
constexpr long long kBackupTimeMs = 1584178013000LL;

// Runs under a clock set by hand, so the time stamp in each folder name is known in advance. data_
// holds the data folder as the context reports it, and the expected paths are built from it.
class ScenarioBackupTest : public UiContextTest {
 protected:
  void PrepareMachine() override { ASSERT_TRUE(winsub::host::UseManualClock(1000000, kBackupTimeMs)); }
  void SetUp() override {
    // A fatal failure in the base set-up only returns from that function; without this check the
    // next lines would go on with no usable context.
    ASSERT_NO_FATAL_FAILURE(UiContextTest::SetUp());
    WCHAR folder[MAX_PATH] = {};
    ASSERT_NE(GetDataFolder(folder, MAX_PATH, context_), 0u);
    data_ = folder;
    ASSERT_TRUE(test_machine::MakeDriveDirectory(u"C:\\out"));
  }
  std::u16string BackupPath(const std::u16string& file, int* result) {
    // Filled with x so that an empty result can only come from the function writing a terminator,
    // even when it fails.
    WCHAR out[MAX_PATH];
    for (WCHAR& c : out) c = u'x';
    *result = MakeScenarioBackupPath(file.c_str(), out, context_);
    return out;
  }
  static bool Exists(const std::u16string& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  }
  // Writing the entry also creates the file, so this serves both to fill file lists and to make
  // the files of a backup.
  static void Put(const std::u16string& file, const std::u16string& key, const std::u16string& value) {
    ASSERT_TRUE(IniPutString(u"ScenarioInstallData", key.c_str(), value.c_str(), file.c_str()));
  }
  // A backup folder with two files in it, as an export leaves it.
  void MakeBackup(const std::u16string& folder) {
    ASSERT_TRUE(test_machine::MakeDriveDirectory(folder));
    Put(folder + u"\\RQOO28T1.rsb", u"DriverType", u"KOLT");
    Put(folder + u"\\RQOO28T0.rsd", u"DriverType", u"KOLT");
  }

  std::u16string data_;
};

TEST_F(ScenarioBackupTest, TheFolderIsNamedByTheTimeAndTheBaseName) {
  struct Case {
    const char16_t* file;
    const char16_t* folder;  // below "<data folder>\kolt\"
  } cases[] = {
      {u"C:\\out\\scenario.rst", u"20200314092653scenario"},
      {u"C:\\out\\two.dots.rst", u"20200314092653two.dots"},
      {u"C:\\out.d\\plain.", u"20200314092653plain"},
  };
  // Only the last dot of the file name ends the base name: two.dots.rst keeps "two.dots", and the
  // dot in out.d is not considered. The call creates the folder as well as naming it.
  for (const Case& c : cases) {
    int result = 0;
    std::u16string path = BackupPath(c.file, &result);
    std::u16string folder = data_ + u"\\kolt\\" + c.folder;
    EXPECT_EQ(result, 1) << winsub::Utf16ToUtf8(c.file);
    EXPECT_EQ(path, folder + u"\\RQOO28T1.rsb");
    EXPECT_TRUE(Exists(folder));
  }
}

TEST_F(ScenarioBackupTest, ANameWithoutADotOrTooLongBuildsNothing) {
  const std::u16string files[] = {u"C:\\out\\nodot", u"C:\\out.d\\nodot",
                                  u"C:\\out\\" + std::u16string(292, u'n') + u".rst"};
  // The last name makes a path of 7 + 292 + 4 = 303 characters, beyond MAX_PATH. All three are
  // refused before even the "kolt" folder is created.
  for (const std::u16string& file : files) {
    int result = 1;
    std::u16string path = BackupPath(file, &result);
    EXPECT_EQ(result, 0) << file.size();
    EXPECT_EQ(path, u"");
    EXPECT_FALSE(Exists(data_ + u"\\kolt"));
  }
}

TEST_F(ScenarioBackupTest, ALongBaseNameIsCutSoTheBackupPathFits) {
  std::u16string base(240, u'b');
  int result = 0;
  std::u16string path = BackupPath(u"C:\\out\\" + base + u".rst", &result);
  EXPECT_EQ(result, 1);
  // The 34 covers "\kolt\" (6), the time stamp (14), "\RQOO28T1.rsb" (13) and the terminator. With
  // a data folder of 40 characters, 186 of the 240 would be kept and the path would have 259.
  size_t kept = MAX_PATH - 34 - data_.size();
  EXPECT_EQ(path, data_ + u"\\kolt\\20200314092653" + base.substr(0, kept) + u"\\RQOO28T1.rsb");
  EXPECT_EQ(path.size(), size_t(MAX_PATH - 1));
}

TEST_F(ScenarioBackupTest, RemovingAFolderNeedsAFileDeletedInIt) {
  std::u16string full = data_ + u"\\kolt\\full";
  MakeBackup(full);
  // The argument names a file, and it is the folder holding it that is removed with everything in
  // it.
  EXPECT_EQ(RemoveFileFolder((full + u"\\RQOO28T1.rsb").c_str()), 1);
  EXPECT_FALSE(Exists(full));

  std::u16string empty = data_ + u"\\kolt\\empty";
  ASSERT_TRUE(test_machine::MakeDriveDirectory(empty));
  EXPECT_EQ(RemoveFileFolder((empty + u"\\RQOO28T1.rsb").c_str()), 0);
  EXPECT_TRUE(Exists(empty));
}

TEST_F(ScenarioBackupTest, DeleteRemovesOnlyABackupBelowTheExportFolder) {
  struct Case {
    std::u16string folder;
    bool removed;
  } cases[] = {
      {data_ + u"\\kolt\\20200314092653scenario", true},
      {data_ + u"\\KOLT\\20200314092653upper", true},
      {u"C:\\precious", false},
      {data_ + u"\\kolt", false},
      {data_ + u"\\kolt\\a\\deeper", false},
      {data_ + u"\\kolt\\..\\elsewhere", false},
      {data_ + u"\\kolt2\\beside", false},
  };
  // Each folder gets the same two files, so only its place decides. It must lie directly below
  // "kolt", in either letter case: the folder itself, a deeper one, one reached through ".." and a
  // neighbour sharing the prefix all stay.
  for (const Case& c : cases) {
    SCOPED_TRACE(winsub::Utf16ToUtf8(c.folder));
    MakeBackup(c.folder);
    Put(u"C:\\out\\scenario.lst", u"DefaultRst", c.folder + u"\\RQOO28T1.rsb");
    // The answer is 1 for a refused folder too, and the file list is deleted either way.
    EXPECT_EQ(DeleteScenarioExport(u"C:\\out\\scenario.rst", context_), 1);
    EXPECT_EQ(Exists(c.folder), !c.removed);
    EXPECT_EQ(Exists(c.folder + u"\\RQOO28T0.rsd"), !c.removed);
    EXPECT_FALSE(Exists(u"C:\\out\\scenario.lst"));
  }
}

TEST_F(ScenarioBackupTest, WithoutTheFileListNothingElseGoes) {
  std::u16string folder = data_ + u"\\kolt\\20200314092653scenario";
  MakeBackup(folder);
  // This list names a real backup but has another base name than the export, so it must be neither
  // followed nor deleted.
  Put(u"C:\\out\\other.lst", u"DefaultRst", folder + u"\\RQOO28T1.rsb");
  EXPECT_EQ(DeleteScenarioExport(u"C:\\out\\scenario.rst", context_), 1);
  EXPECT_TRUE(Exists(folder + u"\\RQOO28T0.rsd"));
  EXPECT_TRUE(Exists(u"C:\\out\\other.lst"));
}

}  // namespace
