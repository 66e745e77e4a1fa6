// What kolthost ui check types into an empty field before a window's OK: a name where the field
// names something a person keeps (the pictures then show that name, not a made-up "1"), and
// nothing of its own where the field takes a number, a code, a password or a path.
#include "in_process/model_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ModelNamesTest, NameFieldsGetWordsAPersonGivesAndOtherFieldsNone) {
  struct Case {
    const char* control;
    const char16_t* words;  // null: the walk types its "1"
  } cases[] = {
      {"RPD_IDC_SAVE_PRESET_EDIT_PRESETNAME", u"Draft"},
      {"RPD_IDC_EDIT_EDIT_NAME", u"Draft"},  // the preset name every document page shows
      {"RPD_IDC_SAVE_PRESET_EDIT_HELP", u"For drafts"},
      {"RPD_IDC_SAVE_USER_EDIT_NAME", u"Fine lines"},
      {"RPD_IDC_USER_QUALITY_EDIT_NAME", u"Fine lines"},
      {"RPD_IDC_FREESIZE_EDIT_NAME", u"Letterhead"},
      {"RPD_IDC_STAMP_CHAR_EDIT_NAME", u"Draft"},
      {"RPD_IDC_STAMP_CHAR_EDIT_CHAR", u"DRAFT"},
      {"RPD_IDC_STAMP_IMAGE_EDIT_NAME", u"Logo"},
      {"RPD_IDC_PRINTTYPE_EDIT_PASSWORD", nullptr},
      {"RPD_IDC_USERCODE_INPUT_EDIT_USERCODE", nullptr},
      {"RPD_IDC_ADVANCED_EDIT_NETWORK_KEY", nullptr},
      {"RPD_IDC_STAMP_IMAGE_EDIT_FILE", nullptr},
      {"RPD_IDC_FREESIZE_EDIT_WIDTH_INCH", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    const ControlRecord* control = ControlNamed(c.control);
    ASSERT_NE(control, nullptr);
    const char16_t* words = WordsPersonGives(ControlSetting(control));
    if (!c.words) {
      EXPECT_EQ(words, nullptr);
      continue;
    }
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(std::u16string(words), std::u16string(c.words));
  }
  EXPECT_EQ(WordsPersonGives(0), nullptr);
}

}  // namespace
