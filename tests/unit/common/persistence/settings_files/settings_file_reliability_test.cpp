// Settings files and the per-user lists under processes that die or race: a save killed at any
// write or at any time leaves the file and the device-item list file wholly one of the saves
// (or absent before the first), the file's chapter list whole as a new context reads it; eight processes
// saving and loading their own files, saving their own stamps and appending presets at once each keep what
// they wrote.
//
// The long forms run under `ctest -L soak` (KOLT_SOAK set): 1,000 cycles per process instead
// of 100, and more kills at random times.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../store_fixture.h"
#include "foundation/paths.h"
#include "kolt/chapter_entry.h"
#include "loop_counts.h"
#include "modules/chapter_module.h"
#include "persistence/lists/list_sections.h"
#include "persistence/lists/user_lists.h"
#include "persistence/settings_file.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "test_machine.h"
#include "winsub/faults.h"
#include "winsub/profile.h"
#include "worker_client.h"

namespace settings_file_reliability_test {

namespace {
bool Soak() { return std::getenv("KOLT_SOAK") != nullptr; }

// A worker killed by SIGKILL ends with 128 + 9.
constexpr int kKilled = 128 + SIGKILL;
constexpr char16_t kFile[] = u"C:\\Files\\kill.rst";
constexpr char kFileArg[] = "C:\\Files\\kill.rst";

class SettingsFileReliabilityTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_TRUE(test_machine::MakeDriveDirectory(u"C:\\Files"));
    PrinterContext* context = Fresh();
    ASSERT_NE(context, nullptr);
    WCHAR list[MAX_PATH];
    ASSERT_NE(PathInDataFolder(list, MAX_PATH, u"QV71N855.txt", context), nullptr);
    listPath_ = list;
    // The data folder, as an installed driver has it.
    ASSERT_TRUE(test_machine::MakeDriveDirectory(listPath_.substr(0, listPath_.rfind(u'\\'))));
    Destroy(context);
  }

  void RemoveFiles() {
    DeleteFileW(kFile);
    DeleteFileW(listPath_.c_str());
    ASSERT_FALSE(FileExists(kFile));
    ASSERT_FALSE(FileExists(listPath_));
  }

  // What each of the four saves the kill runs make leaves: value sets A and B, each by a full
  // and by a plain save; the list file only from the plain ones.
  void TakeReferences() {
    for (int save = 0; save < 4; ++save) {
      RemoveFiles();
      ASSERT_EQ(RunWorker("save-settings-files", root_, {"Sample", kFileArg, std::to_string(save), "1", "0"}),
                "ready");
      fileWhole_.insert(ReadFileBytes(kFile));
      if (save >= 2) listWhole_.insert(ReadFileBytes(listPath_));
      chaptersWhole_.insert(FileChapters());
    }
    // The saves differ from each other, so that a torn file would show.
    ASSERT_EQ(fileWhole_.size(), 4u);
    // The plain saves carry chapter lists of two lengths; the full ones carry their counts only.
    ASSERT_EQ(chaptersWhole_.size(), 4u);
    ASSERT_EQ(listWhole_.size(), 2u);
    for (const std::string& whole : fileWhole_) ASSERT_GT(whole.size(), 10000u);
    RemoveFiles();
  }

  // The chapter list of the file's section as a new context reads it: the count and the
  // entries.
  std::string FileChapters() {
    PrinterContext* context = Fresh();
    EXPECT_NE(context, nullptr);
    if (!context) return "";
    std::string list;
    // The saves write the driver's section; the chapter keys are read as a load reads them,
    // with that section standing in for the printer's.
    std::u16string section = DriverName(context);
    int count = static_cast<int>(GetPrivateProfileIntW(section.c_str(), u"wdmChapterNum", -1, kFile));
    if (count >= 0) {
      SetItemValue(context, kSetting_wdmChapterMax, 20);
      SetItemValue(context, kSetting_wdmChapterNum, count);
      ListSectionScope scope(context, section.c_str());
      LoadChapterEntries(context, kFile, 0);
      list = std::to_string(count) + ":";
      for (int i = 0; i < count; ++i)
        if (const ChapterEntry* entry = GetChapterEntry(context, i))
          list += std::to_string(entry->page) + "/" + std::to_string(entry->tray) + " ";
    }
    Destroy(context);
    return list;
  }

  // The file and the list file are each absent or one whole save, and the file's chapter list
  // one set's whole.
  void ExpectWhole() {
    if (FileExists(kFile)) {
      EXPECT_TRUE(fileWhole_.count(ReadFileBytes(kFile))) << "settings file torn";
      std::string chapters = FileChapters();
      EXPECT_TRUE(chaptersWhole_.count(chapters)) << "chapter list torn: " << chapters;
    }
    if (FileExists(listPath_)) {
      EXPECT_TRUE(listWhole_.count(ReadFileBytes(listPath_))) << "list file torn";
    }
  }

  std::u16string listPath_;
  std::set<std::string> fileWhole_, listWhole_, chaptersWhole_;
};

TEST_F(SettingsFileReliabilityTest, ASaveKilledAtAnyWriteLeavesTheFilesWholeOrAbsent) {
  TakeReferences();
  std::mt19937 random(20261212);
  int absent = 0;
  for (int run = 0, runs = LoopCount(50, 12); run < runs; ++run) {
    // A save writes the list file and the settings file at most: 40 writes reach some twenty
    // saves in. Every other run dies after the new file is written, before it replaces the old.
    unsigned long long n = std::uniform_int_distribution<unsigned long long>(1, 40)(random);
    std::string kill = (run % 2 ? "r" : "") + std::to_string(n);
    SCOPED_TRACE(kill);
    RemoveFiles();
    WorkerProcess worker = StartWorker("save-settings-files", root_, {"Sample", kFileArg, "0", "0", kill});
    ASSERT_EQ(ReadWorkerLine(worker), "ready");
    EXPECT_EQ(WaitWorker(worker), kKilled);
    absent += FileExists(kFile) ? 0 : 1;
    ExpectWhole();
  }
  // The seeds include kills before the first save is in place.
  EXPECT_GT(absent, 0);
}

TEST_F(SettingsFileReliabilityTest, ASaveKilledAtARandomTimeLeavesTheFilesWholeOrAbsent) {
  TakeReferences();
  std::mt19937 random(1212);
  const int runs = Soak() ? 100 : 10;
  for (int run = 0; run < runs; ++run) {
    int ms = std::uniform_int_distribution<int>(1, 150)(random);
    SCOPED_TRACE(ms);
    RemoveFiles();
    WorkerProcess worker = StartWorker("save-settings-files", root_, {"Sample", kFileArg, "0", "0", "0"});
    ASSERT_EQ(ReadWorkerLine(worker), "ready");
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    ::kill(worker.pid, SIGKILL);
    EXPECT_EQ(WaitWorker(worker), kKilled);
    ExpectWhole();
  }
}

TEST_F(SettingsFileReliabilityTest, AListWriteThatFailsLeavesNoFileWhereThereWasNone) {
  PrinterContext* context = Fresh();
  ASSERT_NE(context, nullptr);
  RemoveFiles();
  winsub::faults::FailProfileWrites(winsub::faults::kEveryCall);
  EXPECT_EQ(SaveDeviceItemsList(kFile, kDeviceListInDataFolder | kDeviceListWrite, context), 0);
  winsub::faults::FailProfileWrites(0);
  EXPECT_FALSE(FileExists(listPath_));
  EXPECT_EQ(SaveDeviceItemsList(kFile, kDeviceListInDataFolder | kDeviceListWrite, context), 1);
  EXPECT_TRUE(FileExists(listPath_));
}

std::u16string IniText(const WCHAR* section, const std::u16string& key, const WCHAR* file) {
  WCHAR value[512];
  GetPrivateProfileStringW(section, key.c_str(), u"<missing>", value, 512, file);
  return value;
}

std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

TEST_F(SettingsFileReliabilityTest, EightProcessesKeepTheirFilesStampsAndPresets) {
  constexpr int kProcesses = 8;
  const int cycles = Soak() ? 1000 : LoopCount(100, 20);
  HANDLE gate = CreateMutexW(nullptr, TRUE, u"SettingsFileCyclesGate");
  ASSERT_NE(gate, nullptr);
  std::vector<WorkerProcess> workers;
  for (int i = 0; i < kProcesses; ++i)
    workers.push_back(
        StartWorker("settings-file-cycles", root_,
                    {"Sample", std::to_string(i), std::to_string(cycles), "SettingsFileCyclesGate"}, 1800));
  for (WorkerProcess& worker : workers) ASSERT_EQ(ReadWorkerLine(worker), "ready");
  auto started = std::chrono::steady_clock::now();
  ReleaseMutex(gate);
  for (int i = 0; i < kProcesses; ++i) {
    EXPECT_EQ(ReadWorkerLine(workers[i], 1800 * 1000), "done " + std::to_string(cycles)) << i;
    EXPECT_EQ(WaitWorker(workers[i]), 0) << i;
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  CloseHandle(gate);
  std::printf("%d processes x %d cycles: %.1f s\n", kProcesses, cycles, seconds);

  PrinterContext* context = Fresh();
  ASSERT_NE(context, nullptr);
  const WCHAR* ini = UserIniPath(context);
  EXPECT_EQ(GetStampCount(context), kProcesses);
  for (int i = 0; i < kProcesses; ++i) {
    WCHAR section[64];
    ASSERT_NE(StampKeyName(section, 64, i, context), nullptr);
    EXPECT_EQ(IniText(section, u"wdmWmChar", ini), Wide(std::to_string(i) + "-" + std::to_string(cycles)))
        << i;
  }
  EXPECT_EQ(GetPresetCount(context), 2 * kProcesses);
  std::set<std::u16string> paths;
  for (int n = 0; n < 2 * kProcesses; ++n) {
    WCHAR key[kUserListKeyChars];
    ASSERT_NE(PresetKeyName(key, kUserListKeyChars, n, kPresetKeyPath), nullptr);
    paths.insert(IniText(GetUserIniSection(context), key, ini));
  }
  std::set<std::u16string> expected;
  for (int i = 0; i < kProcesses; ++i)
    for (int k = 0; k < 2; ++k)
      expected.insert(Wide("C:\\Files\\w" + std::to_string(i) + "-" + std::to_string(k) + ".rsr"));
  EXPECT_EQ(paths, expected);
}

}  // namespace

}  // namespace settings_file_reliability_test
