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

}  // namespace
