/*
 * Checks that a trace line reaches standard error only when the switch of its own component is on.
 * A switch is read from the machine's settings once and then remembered for the process, so the
 * remembered values must be dropped before a changed setting can take effect. The fixture does
 * this around each test, and the table test before each case.
 */
#include "foundation/trace.h"

#include <gtest/gtest.h>

#include <string>

#include "machine_fixture.h"
#include "winsub/machine.h"

namespace {

class TraceTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ForgetTraceSwitches();
  }
  void TearDown() override {
    ForgetTraceSwitches();
    MachineTest::TearDown();
  }
  // What one traced event of component writes to standard error.
  static std::string TraceOnce(const char* component) {
    testing::internal::CaptureStderr();
    KOLT_TRACE(component, "page %d of %s", 3, "sheet");
    return testing::internal::GetCapturedStderr();
  }
};

TEST_F(TraceTest, TheSwitchOfEachComponentDecidesItsLines) {
  struct Case {
    const char* setting;
    const char* value;
    const char* component;
    const char* expected;
  } cases[] = {
      {"trace.sheet", "1", "sheet", "sheet: page 3 of sheet\n"},
      {"trace.sheet", "0", "sheet", ""},
      {"trace.sheet", "1", "rules", ""},  // another component's switch
      {"trace.rules", "", "rules", ""},
  };
  for (const Case& c : cases) {
    ForgetTraceSwitches();
    ASSERT_TRUE(winsub::machine::SetSetting(c.setting, c.value));
    EXPECT_EQ(TraceOnce(c.component), c.expected) << c.setting << "=" << c.value << " " << c.component;
    // Turned off again, so a switch set for one case cannot let a later case write its line.
    ASSERT_TRUE(winsub::machine::SetSetting(c.setting, "0"));
  }
}

TEST_F(TraceTest, AComponentsSwitchIsReadOncePerProcess) {
  ASSERT_TRUE(winsub::machine::SetSetting("trace.sheet", "1"));
  EXPECT_FALSE(TraceOnce("sheet").empty());
  // Without ForgetTraceSwitches the change goes unnoticed, and the next event is still written.
  ASSERT_TRUE(winsub::machine::SetSetting("trace.sheet", "0"));
  EXPECT_FALSE(TraceOnce("sheet").empty());
  ForgetTraceSwitches();
  EXPECT_EQ(TraceOnce("sheet"), "");
}

}  // namespace
