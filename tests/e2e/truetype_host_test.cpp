// Font substitution through kolthost ui on the fuller model's device sheet: the advanced page's
// font button opens the substitution dialog, a face and a device font are chosen, and what the
// sheet leaves in printer data is the numbered pairs TTFontTableN / DevFontTableN up to
// FontTableNum. A substitute that is the default font stores no pair; Cancel of the dialog or of
// the sheet keeps the table of before.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "full_model_host.h"
#include "json_value.h"
#include "winsub/errors.h"
#include "winsub/host.h"
#include "winsub/machine.h"
#include "winsub/registry.h"
#include "winsub/spooler.h"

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

  // Stores binary printer-data values of the printer, as a damaged or hand-edited printer holds them.
  void PutPrinterData(const std::vector<std::pair<std::u16string, std::string>>& values) {
    ASSERT_TRUE(winsub::host::Attach(root));
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    WCHAR name[] = u"Full";
    ASSERT_TRUE(OpenPrinterW(name, &printer, &all));
    for (const auto& [value, bytes] : values) {
      std::u16string copy = value;
      EXPECT_EQ(SetPrinterDataW(printer, copy.data(), REG_BINARY,
                                reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                                static_cast<DWORD>(bytes.size())),
                static_cast<DWORD>(ERROR_SUCCESS));
    }
    ClosePrinter(printer);
    winsub::machine::Detach();
  }
  // Every printer-data value of the printer as "name=type:value".
  std::vector<std::string> PrinterDataValues() {
    HostResult r = Run("printer-data --root " + root + " --printer Full --json");
    EXPECT_EQ(r.exit, 0) << r.err;
    std::vector<std::string> values;
    for (const JsonValue& entry : r.json.items)
      values.push_back(entry["name"].text + "=" + entry["type"].text + ":" + entry["value"].text +
                       std::to_string(entry["value"].number));
    return values;
  }
  // The face list's rows as the dialog showed them at the script's state step.
  static std::vector<std::string> ShownFaceRows(const HostResult& r) {
    std::vector<std::string> rows;
    for (const JsonValue& step : r.json["steps"].items)
      for (const JsonValue& control : step["window"]["controls"].items)
        if (control["id"].number == 2385)
          for (const JsonValue& item : control["items"].items) rows.push_back(item["text"].text);
    return rows;
  }
};

// A name as the 64 bytes of a stored half: UTF-16 without a terminator when it fills all 32.
std::string StoredHalf(const std::string& name) {
  std::string half(64, '\0');
  for (size_t i = 0; i < name.size() && i < 32; ++i) half[2 * i] = name[i];
  return half;
}

// What the installation stores: the model's default pairs.
const FontPairs kInstalledPairs = {{"Arial", "Helvetica"},       {"MS Sans Serif", "Helvetica"},
                                   {"DejaVu Sans", "Helvetica"}, {"Times New Roman", "Times"},
                                   {"DejaVu Serif", "Times"},    {"Courier New", "Courier"}};

struct SubstitutionCase {
  const char* what;
  std::string face, shownSubstitute, substitute;
  std::string dialogEnd;  // the dialog's last steps
  std::string sheetEnd;
  FontPairs stored;
};

TEST_F(TrueTypeHost, TheSheetLeavesTheChosenSubstitutionAsNumberedPairs) {
  const SubstitutionCase cases[] = {
      {"a new substitute joins the pairs, which follow the face list's order",
       "DejaVu Sans Mono",
       "Courier",
       "Times",
       "ok",
       "ok",
       {{"MS Sans Serif", "Helvetica"},
        {"Arial", "Helvetica"},
        {"Times New Roman", "Times"},
        {"DejaVu Sans", "Helvetica"},
        {"DejaVu Sans Mono", "Times"},
        {"DejaVu Serif", "Times"}}},
      // Courier, the combined list's first font, is the default: no pair, and the default pair
      // of Courier New goes the same way once the table is rewritten.
      {"the default font removes the face's pair",
       "Arial",
       "Helvetica",
       "Courier",
       "ok",
       "ok",
       {{"MS Sans Serif", "Helvetica"},
        {"Times New Roman", "Times"},
        {"DejaVu Sans", "Helvetica"},
        {"DejaVu Serif", "Times"}}},
      {"cancelling the dialog keeps the table of before", "DejaVu Sans Mono", "Courier", "Times", "cancel",
       "ok", kInstalledPairs},
      {"cancelling the sheet keeps the table of before", "DejaVu Sans Mono", "Courier", "Times", "ok",
       "cancel", kInstalledPairs},
      {"the default button brings back the printer's default pairs", "DejaVu Sans Mono", "Courier", "Times",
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
         FaceRow("DejaVu Sans Mono", "Courier") +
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
  // The sans-serif faces print with the sans-serif device font, the serif ones with the serif.
  for (const std::string& row : {FaceRow("Arial", "Helvetica"), FaceRow("MS Sans Serif", "Helvetica"),
                                 FaceRow("DejaVu Sans", "Helvetica"), FaceRow("DejaVu Serif", "Times")})
    EXPECT_NE(std::find(faceRows[0].begin(), faceRows[0].end(), row), faceRows[0].end()) << row;
  EXPECT_NE(std::find(faceRows[0].begin(), faceRows[0].end(), FaceRow("DejaVu Sans Mono", "Courier")),
            faceRows[0].end());
  ASSERT_EQ(faceRows[1].size(), faceRows[0].size());
  for (size_t i = 0; i < faceRows[0].size(); ++i) {
    std::string expected = faceRows[0][i] == FaceRow("DejaVu Sans Mono", "Courier")
                               ? FaceRow("DejaVu Sans Mono", "Times")
                               : faceRows[0][i];
    EXPECT_EQ(faceRows[1][i], expected) << i;
  }
}

// Damaged tables in printer data get their answer and stay as they are stored: a default count
// naming pairs that are not there restores no pair (every face shows the default font), and a
// substitute of 32 characters without a terminator shows cut to its field. Neither sheet,
// cancelled, rewrites a value.
TEST_F(TrueTypeHost, DamagedStoredTablesAreReadInsideTheirFieldsAndLeftAsTheyAre) {
  struct DamageCase {
    const char* what;
    std::vector<std::pair<std::u16string, std::string>> stored;
    std::string dialogSteps;
    std::vector<std::string> shown;  // rows that must be shown
  };
  const std::string longName(32, 'W');
  const DamageCase cases[] = {
      {"a default count of seven over six default pairs",
       {{u"DefFontTableNum", std::string("\x07\0", 2)}},
       "click RPD_IDC_TTF_BUTTON_DEFAULT\nstate\n",
       {FaceRow("Arial", "Courier"), FaceRow("Times New Roman", "Courier"),
        FaceRow("DejaVu Sans", "Courier")}},
      {"a substitute of 32 characters without a terminator",
       {{u"FontTable", StoredHalf("Arial") + StoredHalf(longName)},
        {u"FontTableNum", std::string("\x01\0", 2)}},
       "state\n",
       {FaceRow("Arial", longName.substr(0, 31)), FaceRow("Times New Roman", "Courier")}},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.what);
    if (&c != cases) {
      TearDown();
      SetUp();
    }
    // A first sheet leaves its own first-use marker; the damage is stored after it.
    ASSERT_EQ(Ui("open device\ncancel\n").exit, 0);
    ASSERT_NO_FATAL_FAILURE(PutPrinterData(c.stored));
    std::vector<std::string> before = PrinterDataValues();
    HostResult r = Ui("open device\npage 4019\nclick RPD_IDC_ADVANCED_BUTTON_TTFMOD\n" + c.dialogSteps +
                      "cancel\ncancel\n");
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
    std::vector<std::string> rows = ShownFaceRows(r);
    for (const std::string& row : c.shown)
      EXPECT_NE(std::find(rows.begin(), rows.end(), row), rows.end()) << row;
    std::vector<std::string> after = PrinterDataValues(), changed;
    std::set_symmetric_difference(before.begin(), before.end(), after.begin(), after.end(),
                                  std::back_inserter(changed));
    EXPECT_EQ(changed, std::vector<std::string>{});
  }
}

}  // namespace
