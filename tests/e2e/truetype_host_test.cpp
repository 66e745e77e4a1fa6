// Font substitution through kolthost ui on the fuller model's device sheet: the advanced page's
// font button opens the substitution dialog, a face and a device font are chosen, and what the
// sheet leaves in printer data is the numbered pairs TTFontTableN / DevFontTableN up to
// FontTableNum. A substitute that is the default font stores no pair; Cancel of the dialog or of
// the sheet keeps the table of before.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "full_model_host.h"
#include "json_value.h"

namespace {

using FontPairs = std::vector<std::pair<std::string, std::string>>;

// The face list's row text: the face padded to 31 characters, " > ", the substitute.
std::string FaceRow(const std::string& face, const std::string& substitute) {
  std::string row = face;
  if (row.size() < 31) row.resize(31, ' ');
  return row + " > " + substitute;
}

// A printer-data value of UTF-16 text (hex of its bytes) up to its first terminator; the
// pair names are ASCII.
std::string UtfHexText(const std::string& hex) {
  std::string text;
  for (size_t at = 0; at + 4 <= hex.size(); at += 4) {
    int unit = std::stoi(hex.substr(at + 2, 2) + hex.substr(at, 2), nullptr, 16);
    if (unit == 0) break;
    text += static_cast<char>(unit);
  }
  return text;
}

class TrueTypeHost : public FullModelHost {
 protected:
  TrueTypeHost() : FullModelHost("truetype") {}
  // The device sheet writes printer data for an administrator only.
  void Prepare() override { ASSERT_EQ(Run("machine set " + root + " user.admin=1").exit, 0); }

  // The numbered pairs 1..FontTableNum of printer data, in order.
  FontPairs StoredPairs() {
    HostResult r = Run("printer-data --root " + root + " --printer Full --json");
    EXPECT_EQ(r.exit, 0) << r.err;
    auto value = [&](const std::string& name) -> std::string {
      for (const JsonValue& entry : r.json.items)
        if (entry["name"].text == name) return entry["value"].text;
      return "";
    };
    std::string count = value("FontTableNum");
    EXPECT_EQ(count.size(), 4u);
    int pairs = count.size() == 4 ? std::stoi(count.substr(2, 2) + count.substr(0, 2), nullptr, 16) : 0;
    FontPairs stored;
    for (int n = 1; n <= pairs; ++n)
      stored.emplace_back(UtfHexText(value("TTFontTable" + std::to_string(n))),
                          UtfHexText(value("DevFontTable" + std::to_string(n))));
    // No stale pair stays behind the count.
    EXPECT_EQ(value("TTFontTable" + std::to_string(pairs + 1)), "");
    return stored;
  }
};

// What the installation stores: the model's default pairs.
const FontPairs kInstalledPairs = {
    {"Arial", "Helvetica"}, {"Times New Roman", "Times"}, {"Courier New", "Courier"}};

struct SubstitutionCase {
  const char* what;
  std::string face, shownSubstitute, substitute;
  std::string dialogEnd;  // the dialog's last steps
  std::string sheetEnd;
  FontPairs stored;
};

TEST_F(TrueTypeHost, TheSheetLeavesTheChosenSubstitutionAsNumberedPairs) {
  const SubstitutionCase cases[] = {
      {"a new substitute is appended as the next pair",
       "DejaVu Sans",
       "Courier",
       "Times",
       "ok",
       "ok",
       {{"Arial", "Helvetica"}, {"Times New Roman", "Times"}, {"DejaVu Sans", "Times"}}},
      // Courier, the combined list's first font, is the default: no pair, and the default pair
      // of Courier New goes the same way once the table is rewritten.
      {"the default font removes the face's pair",
       "Arial",
       "Helvetica",
       "Courier",
       "ok",
       "ok",
       {{"Times New Roman", "Times"}}},
      {"cancelling the dialog keeps the table of before", "DejaVu Sans", "Courier", "Times", "cancel", "ok",
       kInstalledPairs},
      {"cancelling the sheet keeps the table of before", "DejaVu Sans", "Courier", "Times", "ok", "cancel",
       kInstalledPairs},
      {"the default button brings back the printer's default pairs", "DejaVu Sans", "Courier", "Times",
       "click RPD_IDC_TTF_BUTTON_DEFAULT\nok", "ok", kInstalledPairs},
  };
  for (const SubstitutionCase& c : cases) {
    SCOPED_TRACE(c.what);
    if (&c != cases) {  // each case on a freshly installed printer
      TearDown();
      SetUp();
    }
    ASSERT_EQ(StoredPairs(), kInstalledPairs);
    HostResult r =
        Ui("open device\npage 4019\nclick RPD_IDC_ADVANCED_BUTTON_TTFMOD\nset RPD_IDC_TTF_CHOICE_TTF \"" +
           FaceRow(c.face, c.shownSubstitute) + "\"\nset RPD_IDC_TTF_CHOICE_DEVICEFONT \"" + c.substitute +
           "\"\n" + c.dialogEnd + "\n" + c.sheetEnd + "\n");
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
    for (const JsonValue& step : r.json["steps"].items)
      EXPECT_TRUE(step["done"].boolean) << step["line"].number;
    EXPECT_EQ(StoredPairs(), c.stored);
  }
}

// The face list shows each face with the substitute the printer holds for it, and choosing a
// device font rewrites only the chosen face's row.
TEST_F(TrueTypeHost, TheFaceListShowsTheChosenSubstituteBesideItsFace) {
  HostResult r =
      Ui("open device\npage 4019\nclick RPD_IDC_ADVANCED_BUTTON_TTFMOD\nstate\n"
         "set RPD_IDC_TTF_CHOICE_TTF \"" +
         FaceRow("DejaVu Sans", "Courier") +
         "\"\nset RPD_IDC_TTF_CHOICE_DEVICEFONT \"Times\"\nstate\ncancel\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  std::vector<std::vector<std::string>> faceRows;
  for (const JsonValue& step : r.json["steps"].items) {
    if (!step.Has("window")) continue;
    for (const JsonValue& control : step["window"]["controls"].items) {
      if (control["id"].number != 2385) continue;
      faceRows.emplace_back();
      for (const JsonValue& item : control["items"].items) faceRows.back().push_back(item["text"].text);
    }
  }
  ASSERT_EQ(faceRows.size(), 2u);
  EXPECT_NE(std::find(faceRows[0].begin(), faceRows[0].end(), FaceRow("Arial", "Helvetica")),
            faceRows[0].end());
  EXPECT_NE(std::find(faceRows[0].begin(), faceRows[0].end(), FaceRow("DejaVu Sans", "Courier")),
            faceRows[0].end());
  ASSERT_EQ(faceRows[1].size(), faceRows[0].size());
  for (size_t i = 0; i < faceRows[0].size(); ++i) {
    std::string expected = faceRows[0][i] == FaceRow("DejaVu Sans", "Courier")
                               ? FaceRow("DejaVu Sans", "Times")
                               : faceRows[0][i];
    EXPECT_EQ(faceRows[1][i], expected) << i;
  }
}

}  // namespace
