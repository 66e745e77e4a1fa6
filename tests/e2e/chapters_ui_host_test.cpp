// Chapters through kolthost ui on the fuller model: pages typed in the chapter dialog and
// confirmed are in the per-user INI after the sheet's OK, and another process lists them; a
// cancelled chapter dialog keeps the entries of before.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "full_model_host.h"
#include "json_value.h"
#include "picture_compare.h"

namespace {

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

// The kind and print of the entries being added are choices of several values, by name: what
// is chosen goes with the entry into the stored list.
TEST_F(ChaptersUi, TheChosenKindAndPrintGoWithTheEntry) {
  HostResult r =
      Ui("open document\npage 1002\nclick RPD_IDC_BASIC_BUTTON_COVER\nclick RPD_IDC_CVRMARK_BUTTON_CHAPTER\n"
         "set RPD_IDC_CHAPTER_CHOICE_KIND \"Design page\"\nset RPD_IDC_CHAPTER_CHOICE_PRINT \"Both sides\"\n"
         // The second tray's entry (its item data is the tray's option code).
         "set RPD_IDC_CHAPTER_CHOICE_TRAY 3\n"
         "type RPD_IDC_CHAPTER_PAGE 6\nclick RPD_IDC_CHAPTER_BUTTON_ADD\nok\nok\nok\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 800);
  HostResult listed = Run("chapters --root " + root + " --printer Full --json");
  ASSERT_EQ(listed.json["entries"].items.size(), 1u) << listed.out;
  const JsonValue& entry = listed.json["entries"].items[0];
  EXPECT_EQ(entry["page"].number, 6);
  EXPECT_EQ(entry["kind"].number, 3);
  EXPECT_EQ(entry["print"].number, 2);
}

// The list's Tray column names each stored entry's tray as the paper source names it: the
// first tray, the second (stored as 3), and an entry without a tray of its own as the automatic
// source.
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
  EXPECT_EQ(ComparePictureFiles(png, SourcePath("tests/golden/ui/dialog_document_chapters.png")), "");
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
