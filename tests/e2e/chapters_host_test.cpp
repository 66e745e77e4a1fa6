// kolthost chapters over the sample model: each edit is stored in the per-user INI, so the
// next process starts from it; a refused edit leaves the stored list; bad input is refused
// before the system sees it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "json_value.h"
#include "sample_printer_host.h"
#include "winsub/files.h"
#include "winsub/host.h"
#include "winsub/wtext.h"

namespace {

struct HostChapters : SamplePrinterHost {
  HostChapters() : SamplePrinterHost("chapters") {}
  void Prepare() override { ASSERT_EQ(Limits(10, 8), 0); }

  using Result = HostResult;
  Result Chapters(const std::string& options = "") {
    return Run("chapters --root " + root + " --printer P " + options + " --json");
  }
  // The list's capacity and tray maximum, stored in the per-user INI as the installer keeps them.
  int Limits(int max, int trayMax) {
    Result r = Run("settings --root " + root + " --printer P --raw wdmChapterMax=" + std::to_string(max) +
                   " --raw wdmChapterTrayMax=" + std::to_string(trayMax) + " --save --json");
    EXPECT_EQ(r.err, "");
    return r.exit;
  }
  // The INI that holds the chapter list (the per-user INI), by its Windows path on the machine.
  std::u16string UserIni() {
    std::string drive = root + "/drives/c/";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(drive)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".ini") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (text.find("wdmChapterPage1") == std::string::npos) continue;
      std::string relative = entry.path().string().substr(drive.size());
      for (char& c : relative)
        if (c == '/') c = '\\';
      return u"C:\\" + winsub::Utf8ToUtf16(relative);
    }
    return u"";
  }
  bool SetIniAttributes(DWORD attributes) {
    std::u16string ini = UserIni();
    return !ini.empty() && winsub::host::Attach(root) && SetFileAttributesW(ini.c_str(), attributes);
  }
  static std::vector<int> Pages(const Result& r) {
    std::vector<int> pages;
    for (const JsonValue& e : r.json["entries"].items) pages.push_back(static_cast<int>(e["page"].number));
    return pages;
  }
};

TEST_F(HostChapters, EachInsertIsStoredForTheNextProcess) {
  Result first = Chapters("--insert 3,7 --kind 0 --print 1");
  ASSERT_EQ(first.exit, 0) << first.err;
  EXPECT_EQ(first.json["result"].number, 0);
  EXPECT_EQ(first.json["reason"].type, JsonValue::Type::kNull);
  EXPECT_TRUE(first.json["stored"].boolean);
  EXPECT_EQ(Pages(first), (std::vector<int>{3, 7}));
  EXPECT_EQ(first.json["max"].number, 10);
  EXPECT_EQ(first.json["trayMax"].number, 8);

  Result second = Chapters("--insert 5");
  ASSERT_EQ(second.exit, 0) << second.err;
  EXPECT_EQ(Pages(second), (std::vector<int>{3, 5, 7}));

  Result shown = Chapters();
  ASSERT_EQ(shown.exit, 0) << shown.err;
  ASSERT_EQ(Pages(shown), (std::vector<int>{3, 5, 7}));
  EXPECT_EQ(shown.json["stored"].type, JsonValue::Type::kNull);
  // The kind and print of the first insert stay stored for the second; this model has no chapter
  // tray, so each entry takes the document's (0).
  for (const JsonValue& e : shown.json["entries"].items) {
    EXPECT_EQ(e["kind"].number, 0);
    EXPECT_EQ(e["tray"].number, 0);
    EXPECT_EQ(e["print"].number, 1);
    EXPECT_EQ(e["range"].text, "");
  }
  // One kind-0 tray in use.
  ASSERT_EQ(shown.json["chapterTrays"].items.size(), 1u);
  EXPECT_EQ(shown.json["chapterTrays"][0].number, 0);
  EXPECT_TRUE(shown.json["designTrays"].items.empty());
}

// A settings save stores the work items it loaded first: the chapter list stays.
TEST_F(HostChapters, ASettingsSaveKeepsTheStoredChapterList) {
  ASSERT_EQ(Chapters("--insert 3,7").exit, 0);
  Result saved = Run("settings --root " + root + " --printer P --raw dmCopies=2 --save --json");
  ASSERT_EQ(saved.exit, 0) << saved.err;
  EXPECT_EQ(Pages(Chapters()), (std::vector<int>{3, 7}));
}

// With the per-user INI read-only nothing can be stored: the insert and a settings save say so
// and exit 1, and the stored list is the one before. The insert's report shows the list read
// back, not the one it could not store.
TEST_F(HostChapters, AnInsertOrSaveThatCannotBeStoredExitsOne) {
  ASSERT_EQ(Chapters("--insert 3,7").exit, 0);
  ASSERT_TRUE(SetIniAttributes(FILE_ATTRIBUTE_READONLY));
  Result insert = Chapters("--insert 5");
  EXPECT_EQ(insert.exit, 1);
  EXPECT_NE(insert.err.find("kolthost: chapters: the chapter list was not stored (Access is denied"),
            std::string::npos)
      << insert.err;
  EXPECT_FALSE(insert.json["stored"].boolean);
  EXPECT_EQ(insert.json["stored"].type, JsonValue::Type::kBool);
  EXPECT_EQ(Pages(insert), (std::vector<int>{3, 7}));
  // A value the per-user INI keeps, changed: a save that changes nothing there writes nothing.
  Result saved = Run("settings --root " + root + " --printer P --raw wdmChapterMax=9 --save --json");
  EXPECT_EQ(saved.exit, 1);
  EXPECT_NE(saved.err.find("the per-user INI was not written"), std::string::npos) << saved.err;
  ASSERT_TRUE(SetIniAttributes(FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(Pages(Chapters()), (std::vector<int>{3, 7}));
}

TEST_F(HostChapters, ARejectedInsertExitsOneAndLeavesTheStoredList) {
  struct Case {
    const char* name;
    int max;
    std::string before, insert;
    int reason;
  };
  const Case cases[] = {
      {"overlapping range", 10, "--insert 5 --kind 3 --range 5-9", "--insert 4 --kind 3 --range 4-6", 12045},
      {"full", 2, "--insert 3,7", "--insert 5", 10065},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Chapters("--clear").exit, 0);
    ASSERT_EQ(Limits(c.max, 8), 0);
    Result before = Chapters(c.before);
    ASSERT_EQ(before.exit, 0) << before.err;
    Result rejected = Chapters(c.insert);
    EXPECT_EQ(rejected.exit, 1);
    EXPECT_EQ(rejected.err, "kolthost: chapters: rejected (reason " + std::to_string(c.reason) + ")\n");
    EXPECT_EQ(rejected.json["result"].number, 1);
    EXPECT_EQ(rejected.json["reason"].number, c.reason);
    EXPECT_FALSE(rejected.json["stored"].boolean);
    EXPECT_EQ(Pages(rejected), Pages(before));
    Result after = Chapters();
    ASSERT_EQ(after.exit, 0);
    EXPECT_EQ(Pages(after), Pages(before));
    ASSERT_EQ(after.json["entries"].items.size(), before.json["entries"].items.size());
    for (size_t i = 0; i < after.json["entries"].items.size(); ++i)
      EXPECT_EQ(after.json["entries"][i]["range"].text, before.json["entries"][i]["range"].text);
  }
}

TEST_F(HostChapters, DeleteTakesTheEntryIndexAndClearEmptiesTheList) {
  ASSERT_EQ(Chapters("--insert 3,5,7").exit, 0);
  Result deleted = Chapters("--delete 1");
  ASSERT_EQ(deleted.exit, 0) << deleted.err;
  EXPECT_EQ(Pages(deleted), (std::vector<int>{3, 7}));
  EXPECT_EQ(Pages(Chapters()), (std::vector<int>{3, 7}));

  // An index past the entries deletes nothing.
  Result missing = Chapters("--delete 2");
  EXPECT_EQ(missing.exit, 1);
  EXPECT_EQ(missing.err, "kolthost: chapters: no entry 2 to delete\n");
  EXPECT_EQ(Pages(Chapters()), (std::vector<int>{3, 7}));

  Result cleared = Chapters("--clear");
  ASSERT_EQ(cleared.exit, 0) << cleared.err;
  EXPECT_TRUE(cleared.json["entries"].items.empty());
  EXPECT_TRUE(Chapters().json["entries"].items.empty());
}

TEST_F(HostChapters, BadInputIsRefusedWithOneLine) {
  ASSERT_EQ(Chapters("--insert 3").exit, 0);
  struct Case {
    std::string options;
    std::string message;
  };
  const Case cases[] = {
      {"--insert abc", "pages are numbers from 1 to 32767, not 'abc'"},
      {"--insert 5-", "pages are numbers from 1 to 32767, not '5-'"},
      {"--insert -7", "pages are numbers from 1 to 32767, not '-7'"},
      {"--insert 0", "pages are numbers from 1 to 32767, not '0'"},
      {"--insert 99999999999", "pages are numbers from 1 to 32767, not '99999999999'"},
      {"--insert 4,,6", "pages are numbers from 1 to 32767, not ''"},
      {"--insert 4 --range 4-6,7-8", "--range needs one range for each page of --insert"},
      {"--insert 4 --range 1234567890123456", "a page range has 1 to 15 characters, not '1234567890123456'"},
      // The per-user INI would give these back as other texts, without the quotes or blanks.
      {"--insert 4 --range '\"4-6\"'", "a page range is a page or two joined by '-' (4, 4-6), not '\"4-6\"'"},
      {"--insert 4 --range ' 4'", "a page range is a page or two joined by '-' (4, 4-6), not ' 4'"},
      {"--insert 4 --range 4-", "a page range is a page or two joined by '-' (4, 4-6), not '4-'"},
      {"--insert 4 --kind 256", "--kind takes a number from 0 to 255, not '256'"},
      {"--kind 3", "--kind, --tray, --print and --range need --insert"},
      // The smaller sample declares no chapter tray: an entry's tray would reach no rule or job.
      {"--insert 4 --tray 2", "this printer's model has no chapter tray: --tray is not taken"},
      {"--insert 4 --delete 0", "give one of --insert, --delete and --clear"},
      {"--delete -1", "--delete takes an entry index, not '-1'"},
      {"--insert", "option '--insert' is unknown or needs a value (try --help)"},
      {"--bogus 1", "unknown or incomplete option '--bogus' (try --help)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    Result r = Run("chapters --root " + root + " --printer P " + c.options);
    EXPECT_EQ(r.exit, 2);
    EXPECT_EQ(r.err, "kolthost: chapters: " + c.message + "\n");
    EXPECT_EQ(r.out, "");
  }
  Result none = Run("chapters --root " + dir + "/none --printer P");
  EXPECT_EQ(none.exit, 2);
  EXPECT_EQ(none.err, "kolthost: chapters: no machine at " + dir + "/none\n");
  EXPECT_EQ(Pages(Chapters()), (std::vector<int>{3}));
}

}  // namespace
