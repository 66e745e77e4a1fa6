// kolthost fonts lists the machine's faces with their files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "run_command.h"

namespace {
TEST(FontsToolTest, ListsTheDefaultFacesAndWhetherEachOpens) {
  char pattern[] = "/tmp/kolt-fonts-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::string root = std::string(pattern) + "/machine";
  int status = -1;
  RunCommand(std::string(KOLTHOST_PATH) + " machine init " + root, &status);
  ASSERT_EQ(status, 0);
  std::string json = RunCommand(std::string(KOLTHOST_PATH) + " fonts --root " + root + " --json", &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(json.find("{\"face\": \"Arial\", \"file\": \"DejaVuSans.ttf\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"opens\": true, \"family\": \"DejaVu Sans Mono\""), std::string::npos) << json;
  RunCommand(std::string(KOLTHOST_PATH) + " fonts --root " + std::string(pattern) + "/none 2>/dev/null",
             &status);
  EXPECT_NE(status, 0);
  std::system(("rm -rf " + std::string(pattern)).c_str());
}
}  // namespace
