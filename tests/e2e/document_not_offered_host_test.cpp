// The document sheet's fields that no setting of the fuller model stores, through kolthost ui:
// the Basic page's Extensions button (its dialog holds only a printer picture the model does not
// draw), the Initial Settings page's Paper Position button (its dialog's one switch stores
// nothing) and the buttons of the perfect-binding details and the post-processing trays. Each
// shows greyed, with the information mark that says why, rather than opening a window where
// nothing can be done.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "full_model_host.h"
#include "json_value.h"

namespace {

const char kNotDeclared[] = "This printer's description offers no setting for this.";

class DocumentNotOffered : public FullModelHost {
 protected:
  DocumentNotOffered() : FullModelHost("doc-not-offered") {}
};

struct NotOfferedRow {
  const char* open;  // the steps that show the window
  int page;          // the window's page id
  int control;
  bool edit;  // an edit: it shows no text
};
const NotOfferedRow kRows[] = {
    {"page 1002", 1002, 2062, false},  // Extensions
    {"page 1010", 1010, 2228, false},  // Paper Position: its one switch stores nothing
    // Perfect binding and the post-processing trays: every field of their dialogs is one no
    // setting stores, so the buttons rest instead of opening a window where nothing can be done.
    {"page 1004", 1004, 2177, false},
    {"page 1010", 1010, 3303, false},
};

TEST_F(DocumentNotOffered, FieldsNoSettingStoresShowGreyedWithTheirReason) {
  ASSERT_EQ(Run("machine set " + root + " user.admin=1").exit, 0);
  for (const NotOfferedRow& row : kRows) {
    SCOPED_TRACE(std::to_string(row.page) + " " + std::to_string(row.control));
    HostResult r = Ui(std::string("open document\n") + row.open + "\nstate\nmark " +
                      std::to_string(row.control) + "\ncancel\n");
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 400);
    const JsonValue* window = nullptr;
    for (const JsonValue& step : r.json["steps"].items)
      if (step.Has("window")) window = &step["window"];
    ASSERT_NE(window, nullptr);
    EXPECT_EQ((*window)["page"].number, row.page);
    const JsonValue* control = nullptr;
    for (const JsonValue& c : (*window)["controls"].items)
      if (c["id"].number == row.control) control = &c;
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE((*control)["visible"].boolean);
    EXPECT_FALSE((*control)["enabled"].boolean);
    if (row.edit) EXPECT_EQ((*control)["text"].text, "");
    ASSERT_EQ((*control)["marks"].items.size(), 1u);
    EXPECT_EQ((*control)["marks"][0].text, "info");
    size_t reasons = 0;
    for (const JsonValue& box : r.json["boxes"].items) reasons += box["text"].text == kNotDeclared;
    EXPECT_EQ(reasons, 1u);
  }
}

}  // namespace
