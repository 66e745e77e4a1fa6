// Stored groups under processes that die: a work-item save of the chapter list and a rebuild of
// the preset list, killed at one of their first writes or at a random time, leave the old
// group or the new one whole as a new context reads it (entries and count by content). A
// clean rebuild keeps every user preset.
//
// The long forms run under `ctest -L soak` (KOLT_SOAK set): 1,000 kills each.
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../store_fixture.h"
#include "foundation/languages.h"
#include "foundation/paths.h"
#include "kolt/chapter_entry.h"
#include "machine_fixture.h"
#include "modules/chapter_module.h"
#include "persistence/device_store.h"
#include "persistence/lists/default_presets.h"
#include "persistence/lists/user_lists.h"
#include "persistence/preset_list.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "test_machine.h"
#include "winsub/profile.h"
#include "worker_client.h"

namespace stored_groups_kill_test {

namespace {
bool Soak() { return std::getenv("KOLT_SOAK") != nullptr; }

// A worker killed by SIGKILL ends with 128 + 9.
constexpr int kKilled = 128 + SIGKILL;

// The kills of one test: seeded write numbers among the first 50, and times up to 150 ms.
struct Kills {
  std::vector<unsigned long long> writes;
  std::vector<int> times;
};
Kills ChooseKills(unsigned seed) {
  Kills kills;
  std::mt19937 random(seed);
  const int writes = Soak() ? 900 : 8;
  const int times = Soak() ? 100 : 4;
  // The soak kills at each of the first 50 writes once, then at seeded ones among them.
  if (Soak())
    for (unsigned long long n = 1; n <= 50; ++n) kills.writes.push_back(n);
  while (static_cast<int>(kills.writes.size()) < writes)
    kills.writes.push_back(std::uniform_int_distribution<unsigned long long>(1, 50)(random));
  for (int i = 0; i < times; ++i) kills.times.push_back(std::uniform_int_distribution<int>(1, 150)(random));
  return kills;
}

// ---- The chapter list --------------------------------------------------------------------------

// The worker's two lists, by the same rule: first page, step, length, first tray, kind.
struct ChapterListSet {
  int first, step, length, tray, kind;
};
constexpr ChapterListSet kListA = {3, 3, 4, 2, 0};
constexpr ChapterListSet kListB = {2, 5, 9, 5, 1};
constexpr int kChapterMax = 20;

using Chapters = std::vector<std::vector<int>>;  // the count, then page, tray, kind, print per entry

Chapters Expected(const ChapterListSet& set) {
  Chapters list = {{set.length}};
  for (int i = 0; i < set.length; ++i)
    list.push_back({set.first + i * set.step, set.tray + i, set.kind, i % 2});
  return list;
}

class StoredGroupKillTest : public StoreTest {
 protected:
  // The chapter list a new context loads from the work items.
  Chapters StoredChapters() {
    PrinterContext* context = Fresh();
    EXPECT_NE(context, nullptr);
    if (!context) return {};
    SetItemValue(context, kSetting_wdmChapterMax, kChapterMax);
    LoadDeviceItems(printer_, context, kStorageClassWork, 2, nullptr);
    auto count = static_cast<int>(GetItemValue(context, kSetting_wdmChapterNum));
    Chapters list = {{count}};
    for (int i = 0; i < count; ++i) {
      ChapterEntry* entry = GetChapterEntry(context, i);
      if (!entry) break;
      list.push_back({entry->page, entry->tray, entry->kind, entry->print});
    }
    Destroy(context);
    return list;
  }

  void ExpectAOrB(const Chapters& now) {
    EXPECT_TRUE(now == Expected(kListA) || now == Expected(kListB))
        << "the chapter list is torn: count " << now[0][0];
  }

  // ---- The preset list ----
  struct Preset {
    std::u16string path, name, comment;
    bool operator==(const Preset& o) const = default;
  };

  std::vector<Preset> StoredPresets() {
    PrinterContext* context = Fresh();
    EXPECT_NE(context, nullptr);
    std::vector<Preset> presets;
    if (!context) return presets;
    const WCHAR* ini = UserIniPath(context);
    const WCHAR* section = GetUserIniSection(context);
    int count = GetPresetCount(context);
    for (int i = 0; i < count; ++i) {
      Preset preset;
      for (int kind : {kPresetKeyPath, kPresetKeyName, kPresetKeyComment}) {
        WCHAR key[kUserListKeyChars];
        WCHAR text[600] = {};
        PresetKeyName(key, kUserListKeyChars, i, kind);
        GetPrivateProfileStringW(section, key, u"<missing>", text, 600, ini);
        (kind == kPresetKeyPath ? preset.path : kind == kPresetKeyName ? preset.name : preset.comment) = text;
      }
      presets.push_back(preset);
    }
    Destroy(context);
    return presets;
  }

  // The driver's three preset files and their list; the user's list holds the first and third
  // with eight presets of the user's own, so that a rebuild adds the second.
  void SetUpPresets() {
    PrinterContext* context = Fresh();
    ASSERT_NE(context, nullptr);
    std::u16string language = CopyLanguageCode(context);
    for (const char* name : {"KOLTPR01.rsd", "KOLTPR02.rsd", "KOLTPR03.rsd"}) {
      std::ifstream in(SourcePath(std::string("samples/presets/") + name), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      ASSERT_FALSE(text.str().empty()) << name;
      ASSERT_TRUE(test_machine::WriteDriveFile(test_machine::kDriverDir + std::u16string(name, name + 12),
                                               text.str()));
    }
    std::u16string list = test_machine::kDriverDir + u"KOLTPRST.ini";
    ASSERT_TRUE(test_machine::WriteDriveFile(
        list, "[" + std::string(language.begin(), language.end()) +
                  "]\r\nNumDeficonfiles=3\r\nDeficonfiles1=KOLTPR01.rsd\r\nDeficonfiles2=KOLTPR02.rsd\r\n"
                  "Deficonfiles3=KOLTPR03.rsd\r\n"));
    std::u16string ini = UserIniPath(context);
    ASSERT_TRUE(test_machine::MakeDriveDirectory(ini.substr(0, ini.rfind(u'\\'))));
    WCHAR copy[MAX_PATH];
    ASSERT_EQ(MakeRsrFileName(copy, u"X.rsd", MAX_PATH, context), 1);
    std::u16string folder(copy);
    ASSERT_TRUE(test_machine::MakeDriveDirectory(folder.substr(0, folder.rfind(u'\\'))));
    ASSERT_TRUE(
        WritePrivateProfileStringW(GetUserIniSection(context), u"DefaultRst", list.c_str(), ini.c_str()));
    ASSERT_EQ(InstallDefaultConfigPresets(list.c_str(), language.c_str(), 0x143, context, 0, nullptr), 1);
    Destroy(context);
    std::vector<Preset> installed = StoredPresets();
    ASSERT_EQ(installed.size(), 3u);
    context = Fresh();
    ResetPresetList(context);
    for (int i : {0, 2})
      ASSERT_EQ(AppendPresetEntry(context, installed[i].path.c_str(), installed[i].name.c_str(),
                                  installed[i].comment.c_str()),
                1);
    for (int i = 1; i <= 8; ++i) {
      std::u16string n(1, static_cast<char16_t>(u'0' + i));
      ASSERT_EQ(AppendPresetEntry(context, (u"C:\\Files\\user" + n + u".rst").c_str(), (u"User " + n).c_str(),
                                  (u"mine " + n).c_str()),
                1);
    }
    iniBefore_ = IniBytes(context);
    Destroy(context);
    before_ = StoredPresets();
    ASSERT_EQ(before_.size(), 10u);
    // The clean rebuild: every preset kept, the second file added.
    ASSERT_EQ(RunWorker("rebuild-presets", root_, {"Sample", "0"}), "ready");
    after_ = StoredPresets();
    ASSERT_EQ(after_.size(), 11u);
    EXPECT_EQ(std::vector<Preset>(after_.begin(), after_.begin() + 10), before_);
    EXPECT_EQ(after_[10].path, installed[1].path);
    RestorePresets();
  }
  void RestorePresets() {
    PrinterContext* context = Fresh();
    ASSERT_NE(context, nullptr);
    PutIniBytes(context, iniBefore_);
    Destroy(context);
  }
  void ExpectOldOrNew(const std::vector<Preset>& now) {
    EXPECT_TRUE(now == before_ || now == after_) << "the preset list is torn: " << now.size() << " entries";
  }

  std::string iniBefore_;
  std::vector<Preset> before_, after_;
};

TEST_F(StoredGroupKillTest, AChapterSaveKilledAtAnyTimeLeavesTheOldOrTheNewListWhole) {
  ASSERT_EQ(RunWorker("save-chapters", root_, {"Sample", "b", "0", "0"}), "saved");
  ASSERT_EQ(StoredChapters(), Expected(kListB));
  ASSERT_EQ(RunWorker("save-chapters", root_, {"Sample", "a", "0", "0"}), "saved");
  ASSERT_EQ(StoredChapters(), Expected(kListA));
  Kills kills = ChooseKills(20261213);
  for (unsigned long long n : kills.writes) {
    SCOPED_TRACE(n);
    // Saving the two lists in turn until the n-th write.
    WorkerProcess worker = StartWorker("save-chapters", root_, {"Sample", "a", std::to_string(n), "1"});
    ASSERT_EQ(ReadWorkerLine(worker), "ready");
    EXPECT_EQ(WaitWorker(worker), kKilled);
    ExpectAOrB(StoredChapters());
  }
  for (int ms : kills.times) {
    SCOPED_TRACE(ms);
    WorkerProcess worker = StartWorker("save-chapters", root_, {"Sample", "a", "1000000000000", "1"});
    ASSERT_EQ(ReadWorkerLine(worker), "ready");
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    ::kill(worker.pid, SIGKILL);
    EXPECT_EQ(WaitWorker(worker), kKilled);
    ExpectAOrB(StoredChapters());
  }
}

TEST_F(StoredGroupKillTest, APresetRebuildKilledAtAnyTimeLeavesTheOldOrTheNewListWhole) {
  SetUpPresets();
  Kills kills = ChooseKills(1213);
  for (unsigned long long n : kills.writes) {
    SCOPED_TRACE(n);
    WorkerProcess worker = StartWorker("rebuild-presets", root_, {"Sample", std::to_string(n)});
    ASSERT_EQ(ReadWorkerLine(worker), "ready");
    // A kill beyond the rebuild's last write finds it done.
    std::string last = ReadWorkerLine(worker);
    int status = WaitWorker(worker);
    EXPECT_TRUE(status == kKilled || (status == 0 && last == "rebuilt 1")) << status << " " << last;
    ExpectOldOrNew(StoredPresets());
    RestorePresets();
  }
  for (int ms : kills.times) {
    SCOPED_TRACE(ms);
    WorkerProcess worker = StartWorker("rebuild-presets", root_, {"Sample", "0"});
    ASSERT_EQ(ReadWorkerLine(worker), "ready");
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    ::kill(worker.pid, SIGKILL);
    WaitWorker(worker);
    ExpectOldOrNew(StoredPresets());
    RestorePresets();
  }
}

}  // namespace

}  // namespace stored_groups_kill_test
