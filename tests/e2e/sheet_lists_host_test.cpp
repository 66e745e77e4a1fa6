// No page of the fuller model's sheets shows a drop-down list with nothing to choose, through
// kolthost ui: a list the model fills with no entry is not shown.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "full_model_host.h"
#include "json_value.h"

namespace {

class SheetLists : public FullModelHost {
 protected:
  SheetLists() : FullModelHost("sheet-lists") {}
};

TEST_F(SheetLists, NoPageShowsAnEmptyDropDownList) {
  for (const char* sheet : {"document", "device"}) {
    SCOPED_TRACE(sheet);
    HostResult r = StateOfEveryPage(sheet);
    ASSERT_EQ(r.exit, 0) << r.err;
    int lists = 0;
    std::vector<std::string> empty;
    for (const JsonValue& step : r.json["steps"].items) {
      if (!step.Has("window")) continue;
      const JsonValue& window = step["window"];
      for (const JsonValue& c : window["controls"].items) {
        std::string cls = c["class"].text;
        for (char& ch : cls) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (cls != "combobox" || !c["visible"].boolean) continue;
        ++lists;
        if (c["items"].items.empty())
          empty.push_back(std::to_string(static_cast<long long>(window["page"].number)) + "/" +
                          c["name"].text);
      }
    }
    EXPECT_GT(lists, 0);
    EXPECT_EQ(empty, std::vector<std::string>{});
  }
}

// The Edit page's binding edges are pictured as the pages stand: with the sheet open, turning
// the page to landscape on the Presets page offers the landscape edges (and the booklets)
// instead of the portrait ones, and turning it back offers the portrait ones again.
TEST_F(SheetLists, TheBindingEdgesFollowTheOrientation) {
  HostResult r =
      Ui("open document\npage RPD_IDD_EDIT\nset RPD_IDC_EDIT_CHOICE_DUPLEX 1\nstate\n"
         "page RPD_IDD_PRESET\nset RPD_RADIOLIST_1 2027\npage RPD_IDD_EDIT\nstate\n"
         "page RPD_IDD_PRESET\nset RPD_RADIOLIST_1 2026\npage RPD_IDD_EDIT\nstate\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  // The buttons 2027 (landscape) and 2026 (portrait). Long and short edge, then the left and top
  // booklets: portrait IDB_E_DUP_L_P, _T_P; landscape IDB_E_DUP_L_L, _T_L.
  const std::vector<long long> portrait = {6190, 6192, 6480, 6207};
  const std::vector<long long> landscape = {6480, 6207, 6204, 6206};
  std::vector<std::vector<long long>> shown;
  for (const JsonValue& step : r.json["steps"].items) {
    if (step["step"].text != "state") continue;
    for (const JsonValue& c : step["window"]["controls"].items) {
      if (c["name"].text != "RPD_IDC_EDIT_CHOICE_DUPLEX_TYPE") continue;
      std::vector<long long> codes;
      for (const JsonValue& item : c["items"].items) codes.push_back(item["data"].number);
      shown.push_back(codes);
    }
  }
  EXPECT_EQ(shown, (std::vector<std::vector<long long>>{portrait, landscape, portrait}));
}

}  // namespace
