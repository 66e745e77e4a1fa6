// kolthost fonts lists the machine's faces with their files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "host_run.h"

namespace {
// Initialises a machine in a temporary folder, checks its JSON font list, then expects failure for
// a root never created.
TEST(FontsToolTest, ListsTheDefaultFacesAndWhetherEachOpens) {
  // mkdtemp replaces the X's in place, so this must be a writable array.
  char pattern[] = "/tmp/kolt-fonts-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::string dir = pattern, root = dir + "/machine", err = dir + "/stderr";
  HostResult r = RunKolthost("machine init " + root, err);
  ASSERT_EQ(r.exit, 0) << r.err;
  r = RunKolthost("fonts --root " + root + " --json", err);
  EXPECT_EQ(r.exit, 0);
  // Matched as raw text, so key order and spacing count too.
  EXPECT_NE(r.out.find("{\"face\": \"Arial\", \"file\": \"DejaVuSans.ttf\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"opens\": true, \"family\": \"DejaVu Sans Mono\""), std::string::npos) << r.out;
  EXPECT_NE(RunKolthost("fonts --root " + dir + "/none", err).exit, 0);
  std::system(("rm -rf " + dir).c_str());
}
}  // namespace
