// Chapters through kolthost ui on the fuller model: pages typed in the chapter dialog and
// confirmed are in the per-user INI after the sheet's OK, and another process lists them; a
// cancelled chapter dialog keeps the entries of before; the tray chosen by name reaches the job.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "full_model_host.h"
#include "json_value.h"
#include "picture_compare.h"

namespace {

// A line of text is a few hundred pixels of a dialog: every pixel counts.
const PictureTolerance kEveryPixel{24, 0.0};

class ChaptersUi : public FullModelHost {
 protected:
  ChaptersUi() : FullModelHost("chapters-ui") {}
  // The list's capacity and tray maximum, stored as the installer keeps them.
  void Prepare() override {
    HostResult r = Run("settings --root " + root +
                       " --printer Full --raw wdmChapterMax=10 --raw wdmChapterTrayMax=8 --save --json");
    ASSERT_EQ(r.exit, 0) << r.err;
  }
  std::vector<int> StoredPages() {
    HostResult r = Run("chapters --root " + root + " --printer Full --json");
    EXPECT_EQ(r.exit, 0) << r.err;
    std::vector<int> pages;
    for (const JsonValue& e : r.json["entries"].items) pages.push_back(static_cast<int>(e["page"].number));
    return pages;
  }
  // Opens the chapter dialog from the cover-and-slip dialog of the basic page and types the
  // pages into it.
  static std::string TypePages(const std::string& pages) {
    return "open document\npage 1002\nclick RPD_IDC_BASIC_BUTTON_COVER\nclick "
           "RPD_IDC_CVRMARK_BUTTON_CHAPTER\n"
           "type RPD_IDC_CHAPTER_PAGE " +
           pages + "\nclick RPD_IDC_CHAPTER_BUTTON_ADD\n";
  }
};

TEST_F(ChaptersUi, TypedPagesConfirmedAreStoredForTheNextProcess) {
  // Each OK closes its window: the chapter dialog, the cover-and-slip dialog, the sheet.
  HostResult r = Ui(TypePages("1,3-5") + "ok\nok\nok\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 800);
  EXPECT_EQ(r.json["result"].number, 1);
  EXPECT_EQ(StoredPages(), (std::vector<int>{1, 3, 4, 5}));

  // A cancelled dialog keeps what was stored, and a refused text adds nothing.
  r = Ui(TypePages("7") + "cancel\nok\nok\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 800);
  EXPECT_EQ(StoredPages(), (std::vector<int>{1, 3, 4, 5}));
  r = Ui(TypePages("\"1 2\"") + "ok\nok\nok\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 800);
  EXPECT_EQ(StoredPages(), (std::vector<int>{1, 3, 4, 5}));
}

// The kind, tray and print of the entries being added are choices of several values, by name:
// what is chosen goes with the entry into the stored list.
TEST_F(ChaptersUi, TheChosenKindAndPrintGoWithTheEntry) {
  HostResult r =
      Ui("open document\npage 1002\nclick RPD_IDC_BASIC_BUTTON_COVER\nclick RPD_IDC_CVRMARK_BUTTON_CHAPTER\n"
         "set RPD_IDC_CHAPTER_CHOICE_KIND \"Design page\"\nset RPD_IDC_CHAPTER_CHOICE_PRINT \"Both sides\"\n"
         "set RPD_IDC_CHAPTER_CHOICE_TRAY \"Tray 2\"\n"
         "type RPD_IDC_CHAPTER_PAGE 6\nclick RPD_IDC_CHAPTER_BUTTON_ADD\nok\nok\nok\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 800);
  HostResult listed = Run("chapters --root " + root + " --printer Full --json");
  ASSERT_EQ(listed.json["entries"].items.size(), 1u) << listed.out;
  const JsonValue& entry = listed.json["entries"].items[0];
  EXPECT_EQ(entry["page"].number, 6);
  EXPECT_EQ(entry["kind"].number, 3);
  // The model numbers the second tray as the paper source stores it.
  EXPECT_EQ(entry["tray"].number, 3);
  EXPECT_EQ(entry["print"].number, 2);
}

// The model gives the chapter tray as a number 0-49 its rules read. The dialog offers it by the
// names of the paper source (0 in words, the numbers no tray has left out), and the tray chosen
// there is the number the job's chapter tray command carries, for an administrator and for a
// standard user.
TEST_F(ChaptersUi, TheTrayIsChosenByNameAndTheJobCarriesItsNumber) {
  const std::vector<std::pair<std::string, int>> offered = {
      {"The document's tray", 0}, {"Tray 1", 1}, {"Tray 2", 3}, {"Tray 3", 2}, {"Manual", 4}};
  for (const char* admin : {"1", "0"}) {
    SCOPED_TRACE(std::string("user.admin=") + admin);
    ASSERT_EQ(Run("machine set " + root + " user.admin=" + admin).exit, 0);
    ASSERT_EQ(Run("chapters --root " + root + " --printer Full --clear --json").exit, 0);
    const std::string devmode = dir + "/chapter.dm";
    HostResult r = Ui(
        "open document\npage 1002\nclick RPD_IDC_BASIC_BUTTON_COVER\nset RPD_IDC_CVRMARK_CHOICE_CHAPTER 1\n"
        "click RPD_IDC_CVRMARK_BUTTON_CHAPTER\nstate\nset RPD_IDC_CHAPTER_CHOICE_TRAY \"Tray 3\"\n"
        "type RPD_IDC_CHAPTER_PAGE 4\nclick RPD_IDC_CHAPTER_BUTTON_ADD\nok\nok\nok\n",
        " --out " + devmode);
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 800);
    ASSERT_EQ(r.json["result"].number, 1);
    const JsonValue* tray = nullptr;
    for (const JsonValue& c : r.json["steps"][5]["window"]["controls"].items)
      if (c["name"].text == "RPD_IDC_CHAPTER_CHOICE_TRAY") tray = &c;
    ASSERT_NE(tray, nullptr);
    EXPECT_TRUE((*tray)["visible"].boolean);
    EXPECT_TRUE((*tray)["enabled"].boolean);
    // The first sheet shows the model's default; the next, the tray chosen before.
    EXPECT_EQ((*tray)["text"].text, admin[0] == '1' ? "The document's tray" : "Tray 3");
    std::vector<std::pair<std::string, int>> items;
    for (const JsonValue& item : (*tray)["items"].items)
      items.emplace_back(item["text"].text, static_cast<int>(item["data"].number));
    EXPECT_EQ(items, offered);

    HostResult listed = Run("chapters --root " + root + " --printer Full --json");
    ASSERT_EQ(listed.json["entries"].items.size(), 1u) << listed.out;
    EXPECT_EQ(listed.json["entries"][0]["tray"].number, 2);
    HostResult job = DumpBlankJob(devmode);
    ASSERT_EQ(job.exit, 0) << job.err;
    std::string text = JobText(job.json);
    EXPECT_NE(text.find("@PJL SET FUNCSELECTCHAPTER=ON\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("@PJL SET WDMCHAPTERTRAY=2\r\n"), std::string::npos) << text;
  }
}

// The settings API refuses a chapter tray outside 0-49 with its reason, and what was stored
// stays: the next job carries the tray of before.
TEST_F(ChaptersUi, TheSettingsApiRefusesATrayOutsideTheModelsRange) {
  const std::string settings = "settings --root " + root + " --printer Full ";
  ASSERT_EQ(Run(settings + "--set RPD_IDC_CHAPTER_CHOICE_TRAY=3 --save --json").exit, 0);
  for (const char* value : {"50", "-1", "99999"}) {
    SCOPED_TRACE(value);
    HostResult r =
        Run(settings + "--set RPD_IDC_CHAPTER_CHOICE_TRAY=" + value + " --save --show wdmChapterTray --json");
    ASSERT_EQ(r.exit, 0) << r.err;
    const JsonValue& set = r.json["sets"][0];
    EXPECT_FALSE(set["accepted"].boolean);
    EXPECT_EQ(set["error"].text, "the setting does not take this value");
    EXPECT_EQ(r.json["settings"][0]["value"].number, 3);
    const std::string job = dir + "/after.prn";
    ASSERT_EQ(Run("print --root " + root +
                  " --printer Full builtin:blank --set RPD_IDC_CVRMARK_CHOICE_CHAPTER=1 -o " + job)
                  .exit,
              0);
    HostResult dump = DumpJobFile(job);
    std::string text = JobText(dump.json);
    EXPECT_NE(text.find("@PJL SET WDMCHAPTERTRAY=3\r\n"), std::string::npos) << text;
  }
}

// A chapter tray is the paper source's number of the tray: Tray 1 (1), Tray 3 (2) and the
// document's tray (0, the automatic source here) are three trays, and a fourth is one more than
// the limit of three takes. What was refused leaves the stored list.
TEST_F(ChaptersUi, EachTrayOfThePaperSourceCountsAgainstTheTrayLimit) {
  ASSERT_EQ(Run("settings --root " + root + " --printer Full --raw wdmChapterTrayMax=3 --save --json").exit,
            0);
  const std::string chapters = "chapters --root " + root + " --printer Full --json --insert ";
  HostResult r;
  for (const char* insert : {"3 --kind 0 --tray 1", "5 --tray 2", "7 --tray 0"}) {
    r = Run(chapters + insert);
    ASSERT_EQ(r.exit, 0) << insert << ": " << r.err;
  }
  std::vector<int> trays;
  for (const JsonValue& tray : r.json["chapterTrays"].items) trays.push_back(static_cast<int>(tray.number));
  EXPECT_EQ(trays, (std::vector<int>{1, 2, 0}));
  for (const char* fourth : {"9 --tray 4", "9 --tray 3"}) {
    SCOPED_TRACE(fourth);
    HostResult refused = Run(chapters + fourth);
    EXPECT_EQ(refused.exit, 1);
    EXPECT_EQ(refused.json["reason"].number, 10066) << refused.out;
    EXPECT_EQ(StoredPages(), (std::vector<int>{3, 5, 7}));
  }
}

// A tray outside the model's chapter trays is refused before anything is stored: an entry would
// carry a number no rule or job command of the printer knows.
TEST_F(ChaptersUi, TheChaptersCommandRefusesATrayOutsideTheModelsRange) {
  const std::string chapters = "chapters --root " + root + " --printer Full --insert ";
  ASSERT_EQ(Run(chapters + "3 --tray 49").exit, 0);
  HostResult r = Run(chapters + "5 --tray 50");
  EXPECT_EQ(r.exit, 2);
  EXPECT_EQ(r.err,
            "kolthost: chapters: --tray takes a chapter tray from 0 to 49 on this printer, not '50'\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(StoredPages(), (std::vector<int>{3}));
}

// The list's Tray column names each stored entry's tray as the paper source names it: the
// first tray, the second (stored as 3), and an entry without a tray of its own as the
// document's tray.
TEST_F(ChaptersUi, TheListNamesEachEntrysTray) {
  for (const char* insert : {"3 --tray 1", "5 --tray 3", "7 --tray 0"}) {
    HostResult r = Run("chapters --root " + root + " --printer Full --insert " + insert + " --json");
    ASSERT_EQ(r.exit, 0) << insert << ": " << r.err;
  }
  const std::string png = dir + "/chapter_list.png";
  HostResult r =
      Ui("open document\npage 1002\nclick RPD_IDC_BASIC_BUTTON_COVER\nclick "
         "RPD_IDC_CVRMARK_BUTTON_CHAPTER\nrender " +
         png + "\ncancel\ncancel\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 800);
  EXPECT_EQ(ComparePictureFiles(png, SourcePath("tests/golden/ui/dialog_document_chapters.png"), kEveryPixel),
            "");
}

// The line under a dialog's tray list names the chosen tray and the paper the printer reports in
// it: the cover tray's second tray, not the first whichever is chosen. (The chapter dialog's
// "document's tray", no tray of its own, leaves the line blank: the list's golden above.)
TEST_F(ChaptersUi, TheLineUnderTheTrayListShowsTheChosenTray) {
  const std::string png = dir + "/cover_tray2.png";
  HostResult r =
      Ui("open document\npage 1002\nclick RPD_IDC_BASIC_BUTTON_COVER\nset RPD_IDC_BASIC_CHOICE_COVER2 1\n"
         "click RPD_IDC_CVRMARK_BUTTON_COVER\nset RPD_IDC_COVER_CHOICE_TRAY \"Tray 2\"\nrender " +
         png + "\ncancel\ncancel\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 800);
  EXPECT_EQ(
      ComparePictureFiles(png, SourcePath("tests/golden/ui/dialog_document_cover_tray2.png"), kEveryPixel),
      "");
}

// The installed model alone, no limits of the user's: the model's own chapter trays take a
// chapter of the dialog's default kind.
class ChaptersUiAsInstalled : public ChaptersUi {
 protected:
  void Prepare() override {}
};

TEST_F(ChaptersUiAsInstalled, AChapterIsAddedWithTheModelsTrays) {
  HostResult r = Ui(TypePages("3") + "ok\nok\nok\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 800);
  EXPECT_EQ(r.json["result"].number, 1);
  EXPECT_TRUE(r.json["boxes"].items.empty()) << r.out.substr(0, 800);
  EXPECT_EQ(StoredPages(), (std::vector<int>{3}));
  HostResult listed = Run("chapters --root " + root + " --printer Full --json");
  EXPECT_EQ(listed.json["trayMax"].number, 3) << listed.out;
}

// A model without chapter trays: the chapter switch and button are disabled, and the mark beside
// the button says why.
class ChaptersUiWithoutTrays : public ChaptersUi {
 protected:
  void Prepare() override {
    HostResult r = Run("settings --root " + root + " --printer Full --raw wdmChapterTrayMax=0 --save --json");
    ASSERT_EQ(r.exit, 0) << r.err;
  }
};

TEST_F(ChaptersUiWithoutTrays, ChaptersAreDisabledWithTheReason) {
  HostResult r =
      Ui("open document\npage 1002\nclick RPD_IDC_BASIC_BUTTON_COVER\nstate\nmark "
         "RPD_IDC_CVRMARK_BUTTON_CHAPTER\ncancel\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 800);
  int seen = 0;
  for (const JsonValue& c : r.json["steps"][3]["window"]["controls"].items) {
    if (c["name"].text != "RPD_IDC_CVRMARK_CHOICE_CHAPTER" &&
        c["name"].text != "RPD_IDC_CVRMARK_BUTTON_CHAPTER")
      continue;
    ++seen;
    EXPECT_TRUE(c["visible"].boolean) << c["name"].text;
    EXPECT_FALSE(c["enabled"].boolean) << c["name"].text;
  }
  EXPECT_EQ(seen, 2);
  ASSERT_EQ(r.json["boxes"].items.size(), 1u) << r.out.substr(0, 800);
  EXPECT_EQ(r.json["boxes"][0]["text"].text, "This printer offers no trays for chapters.");
}

}  // namespace
