#include "settings/services/option_names.h"

#include <gtest/gtest.h>

#include "winsub/wtext.h"

namespace option_names_test {

namespace {
// A generic word and a number names no choice; a thing's own name before a number does.
TEST(NumberedStandInTest, AGenericWordAndANumberAreNoName) {
  const struct {
    const char16_t* name;
    bool standIn;
  } cases[] = {
      {u"Personality 1", true},
      {u"Personality 14", true},
      {u"personality 3 ", true},
      {u"Copy pattern 2", true},
      {u"Service function 12", true},
      {u"Tray 2", false},
      {u"Custom size 3", false},
      {u"PS3", false},
      {u"GL/2", false},
      {u"Personality", false},
      {u"Personality 1a", false},
      {u"Set 1: standard values", false},
      {u"Toner saving, level 1", false},
      {u"Impersonality 2", false},
      {u"", false},
      {nullptr, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsNumberedStandIn(c.name), c.standIn) << (c.name ? winsub::Utf16ToUtf8(c.name) : "null");
}
}  // namespace
}  // namespace option_names_test
