// The per-user lists under a process that dies: a worker saves presets (values A and B in
// turn), appends, moves and removes presets, appends and deletes stamps and rewrites the custom sizes, and is
// killed before one of its writes or at a random time. A new reader then finds every list as
// it was before the interrupted edit or after it (a deleted stamp may show twice, never go
// missing), every listed preset file loading whole with value A or B, and whatever no edit touched unchanged.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "list_files_fixture.h"
#include "persistence/preset_list.h"
#include "persistence/settings_file.h"
#include "ui64/module_calls/free_size_list_files.h"
#include "ui64/module_calls/preset_calls.h"
#include "worker/list_edit_plan.h"
#include "worker_client.h"

namespace list_kill_test {

namespace {

constexpr int kKilled = 128 + SIGKILL;

struct Preset {
  std::u16string path;  // empty in a model: any path (an appended preset's new file)
  std::u16string name, comment;
};

struct Lists {
  std::vector<Preset> presets;
  std::vector<std::u16string> stamps;
};

std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

bool SamePresets(const std::vector<Preset>& model, const std::vector<Preset>& actual) {
  if (model.size() != actual.size()) return false;
  for (size_t i = 0; i < model.size(); ++i) {
    if (!model[i].path.empty() && model[i].path != actual[i].path) return false;
    if (model[i].name != actual[i].name || model[i].comment != actual[i].comment) return false;
  }
  return true;
}

// Lists after edit k, as the worker makes it.
Lists Apply(Lists lists, long k) {
  list_edits::Edit edit =
      list_edits::PlanEdit(k, static_cast<int>(lists.presets.size()), static_cast<int>(lists.stamps.size()));
  std::u16string value = edit.valueB ? u"B" : u"A";
  switch (edit.kind) {
    case list_edits::Kind::kSavePreset:
      lists.presets[edit.index].name = value;
      lists.presets[edit.index].comment = u"value " + value;
      break;
    case list_edits::Kind::kAppendPreset:
      if (edit.index >= 0)
        lists.presets.push_back(
            {u"", Wide("New " + std::to_string(k)), Wide("appended " + std::to_string(k))});
      break;
    case list_edits::Kind::kDeleteStamp:
      if (edit.index >= 0) lists.stamps.erase(lists.stamps.begin() + edit.index);
      break;
    case list_edits::Kind::kAppendStamp:
      lists.stamps.push_back(Wide("S" + std::to_string(k)));
      break;
    case list_edits::Kind::kResaveFreeSizes:
      break;
    case list_edits::Kind::kMovePreset:
      if (edit.index > 0) std::swap(lists.presets[edit.index], lists.presets[edit.index + 1]);
      break;
    case list_edits::Kind::kRemovePreset:
      if (edit.index > 0) lists.presets.erase(lists.presets.begin() + edit.index);
      break;
  }
  return lists;
}

// The preset files and stamp sections edit k writes, by the lists it starts from.
void Touched(const Lists& lists, long k, std::set<std::u16string>* presets, std::vector<bool>* stamps) {
  list_edits::Edit edit =
      list_edits::PlanEdit(k, static_cast<int>(lists.presets.size()), static_cast<int>(lists.stamps.size()));
  if (edit.kind == list_edits::Kind::kSavePreset) presets->insert(lists.presets[edit.index].path);
  if (edit.kind == list_edits::Kind::kDeleteStamp && edit.index >= 0)
    for (size_t i = edit.index; i < stamps->size(); ++i) (*stamps)[i] = true;
}

std::string Joined(const std::vector<std::u16string>& texts) {
  std::string out;
  for (const std::u16string& text : texts) out += std::string(text.begin(), text.end()) + ",";
  return out;
}

class ListKillTest : public ListFilesTest {
 protected:
  void SetUp() override {
    ListFilesTest::SetUp();
    valueA_ = Get(kSetting_rdmMediaType);
    valueB_ = valueA_ + 1;
    // The standard preset and three of the user's, four stamps and the ten custom sizes.
    Set(kSetting_rdmMediaType, valueA_);
    ASSERT_EQ(SaveSettingsFile(printer_, DataFile(u"standard.rst").c_str(), kRstPresetItems, context_), 1);
    ASSERT_EQ(AppendPresetEntry(context_, DataFile(u"standard.rst").c_str(), u"Standard", u"value A"), 1);
    for (int i = 1; i <= 3; ++i) {
      WCHAR file[MAX_PATH];
      ASSERT_EQ(NextUserSettingsFile(context_, file), 1);
      ASSERT_EQ(SaveSettingsFile(printer_, file, kRstPresetItems, context_), 1);
      ASSERT_EQ(AppendPresetEntry(context_, file, u"A", u"value A"), 1);
    }
    for (int i = 0; i < 4; ++i) {
      SetText(kSetting_wdmWmCharName, Wide("first " + std::to_string(i)));
      ASSERT_NE(SaveStamp(context_, i), 0);
    }
    for (int slot = 0; slot < kFreeSizeSlotCount; ++slot) {
      Set(kSetting_wdmFreeSizeWidth, 3000 + slot);
      Set(kSetting_wdmFreeSizeLength, 4000 + slot);
      ASSERT_NE(SaveFreeSize(context_, slot), 0);
    }
  }

  // The preset value a settings file holds, -1 when it does not load whole.
  INT_PTR FileValue(const std::u16string& path) {
    Set(kSetting_rdmMediaType, -1);
    SetSettingsFileStatus(context_, kRstStatusLoaded);
    LoadSettingsFile(printer_, path.c_str(), kRstPresetItems, context_);
    return GetSettingsFileStatus(context_) == kRstStatusLoaded ? Get(kSetting_rdmMediaType) : -1;
  }

  std::u16string StampSection(int index) { return Wide("Stamp" + std::to_string(index)) + Language(); }
  std::u16string FreeSizeSection(int slot) { return Wide("FreeSize" + std::to_string(slot)) + Language(); }
  std::u16string SectionText(const std::u16string& section) {
    std::u16string text(8192, u'\0');
    DWORD got = GetPrivateProfileSectionW(section.c_str(), text.data(), 8192, IniPath().c_str());
    text.resize(got);
    return text;
  }

  // The lists as a new reader finds them; every counted entry must have its keys.
  Lists ReadLists() {
    Lists lists;
    int presets = GetPresetCount(context_);
    for (int i = 0; i < presets; ++i) {
      std::u16string key = Wide("PresetList" + std::to_string(i));
      Preset preset{Ini(key), Ini(key + u"Name"), Ini(key + u"Comment")};
      EXPECT_NE(preset.path, u"<missing>") << i;
      EXPECT_NE(preset.name, u"<missing>") << i;
      EXPECT_NE(preset.comment, u"<missing>") << i;
      lists.presets.push_back(preset);
    }
    int stamps = GetStampCount(context_);
    for (int i = 0; i < stamps; ++i) {
      lists.stamps.push_back(Read(IniPath(), StampSection(i), u"wdmWmCharName"));
      EXPECT_NE(lists.stamps.back(), u"<missing>") << i;
    }
    return lists;
  }

  std::map<std::u16string, std::string> PresetFiles(const Lists& lists) {
    std::map<std::u16string, std::string> files;
    for (const Preset& preset : lists.presets) files[preset.path] = test_machine::ReadDriveFile(preset.path);
    return files;
  }
  std::vector<std::u16string> Sections(size_t stamps) {
    std::vector<std::u16string> texts;
    for (size_t i = 0; i < stamps; ++i) texts.push_back(SectionText(StampSection(static_cast<int>(i))));
    for (int slot = 0; slot < kFreeSizeSlotCount; ++slot) texts.push_back(SectionText(FreeSizeSection(slot)));
    return texts;
  }

  // Reads the worker to its end: the last edit it began, first - 1 when none.
  static long LastEdit(WorkerProcess& worker, long first) {
    long last = first - 1;
    for (std::string line = ReadWorkerLine(worker); !worker.ended; line = ReadWorkerLine(worker))
      if (line.rfind("edit ", 0) == 0) last = std::stol(line.substr(5));
    return last;
  }

  // One run from edit first, ended by a kill; the lists are checked against the model and
  // become the next run's start. The number of the next edit.
  long CheckedRun(long first, unsigned long long killWrite, int killMs) {
    Lists start = ReadLists();
    std::map<std::u16string, std::string> filesBefore = PresetFiles(start);
    std::vector<std::u16string> sectionsBefore = Sections(start.stamps.size());
    WorkerProcess worker = StartWorker("list-edits", root_,
                                       {"Sample", std::to_string(first), std::to_string(killWrite),
                                        std::to_string(valueA_), std::to_string(valueB_)});
    EXPECT_EQ(ReadWorkerLine(worker), "ready");
    if (killMs) {
      std::this_thread::sleep_for(std::chrono::milliseconds(killMs));
      ::kill(worker.pid, SIGKILL);
    }
    long last = LastEdit(worker, first);
    EXPECT_EQ(WaitWorker(worker), kKilled);

    // The model: the edits before the last are done, the last one may be.
    Lists before = start;
    std::set<std::u16string> presetTouched;
    std::vector<bool> stampTouched(start.stamps.size(), false);
    for (long k = first; k <= last; ++k) {
      Touched(before, k, &presetTouched, &stampTouched);
      if (k < last) before = Apply(before, k);
    }
    Lists after = last >= first ? Apply(before, last) : before;
    Lists now = ReadLists();
    EXPECT_TRUE(SamePresets(before.presets, now.presets) || SamePresets(after.presets, now.presets))
        << "edit " << last << ": the preset list is neither before nor after it";
    bool stampsBefore = now.stamps == before.stamps;
    bool stampsAfter = now.stamps == after.stamps;
    if (!stampsBefore && !stampsAfter && now.stamps.size() == before.stamps.size()) {
      // An interrupted delete: the count still names the old length; every stamp that stays
      // is there, one may be there twice, and nothing else is.
      bool whole = true;
      for (const std::u16string& stamp : after.stamps)
        whole = whole && std::find(now.stamps.begin(), now.stamps.end(), stamp) != now.stamps.end();
      for (const std::u16string& stamp : now.stamps)
        whole = whole && std::find(before.stamps.begin(), before.stamps.end(), stamp) != before.stamps.end();
      stampsBefore = whole;
    }
    EXPECT_TRUE(stampsBefore || stampsAfter)
        << "edit " << last << ": a stamp went missing: " << Joined(before.stamps) << " / "
        << Joined(after.stamps) << " / now " << Joined(now.stamps);
    // Every listed preset file is whole; a file no edit touched is the same file, wherever a
    // move put it.
    for (size_t i = 0; i < now.presets.size(); ++i) {
      const std::u16string& path = now.presets[i].path;
      std::string bytes = test_machine::ReadDriveFile(path);
      INT_PTR value = FileValue(path);
      EXPECT_TRUE(value == valueA_ || value == valueB_) << "preset " << i << " is torn";
      if (filesBefore.count(path) && !presetTouched.count(path))
        EXPECT_EQ(bytes, filesBefore[path]) << "preset " << i << " changed untouched";
    }
    std::vector<std::u16string> sectionsNow = Sections(start.stamps.size());
    for (size_t i = 0; i < start.stamps.size(); ++i)
      if (!stampTouched[i])
        EXPECT_EQ(sectionsNow[i], sectionsBefore[i]) << "stamp " << i << " changed untouched";
    for (size_t i = start.stamps.size(); i < sectionsNow.size(); ++i)
      EXPECT_EQ(sectionsNow[i], sectionsBefore[i]) << "custom size " << i - start.stamps.size() << " changed";
    return last + 1;
  }

  INT_PTR valueA_ = 0;
  INT_PTR valueB_ = 0;
};

TEST_F(ListKillTest, AKilledEditLeavesEachListBeforeOrAfterIt) {
  std::mt19937 random(20261213);
  long next = 0;
  for (int run = 0; run < 50; ++run) {
    unsigned long long n = std::uniform_int_distribution<unsigned long long>(1, 50)(random);
    SCOPED_TRACE("killed before write " + std::to_string(n));
    next = CheckedRun(next, n, 0);
    if (HasFailure()) return;
  }
  for (int run = 0; run < 6; ++run) {
    int ms = std::uniform_int_distribution<int>(1, 150)(random);
    SCOPED_TRACE("killed after " + std::to_string(ms) + " ms");
    next = CheckedRun(next, 0, ms);
    if (HasFailure()) return;
  }
}

}  // namespace

}  // namespace list_kill_test
