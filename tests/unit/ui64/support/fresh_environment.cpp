// Each test builds a machine of its own, while the common library keeps the environment answers
// it found (operating system, terminal services per driver directory, the last printer handle's
// directory) for the life of the process, as a driver may. Every test machine has the same
// driver directory and reuses handle values, so an answer one test's machine gave would steer
// the paths of the tests after it: each test starts and ends with the answers forgotten.
#include <gtest/gtest.h>

#include "foundation/os_env.h"

namespace fresh_environment {
namespace {

class ForgetEnvironmentAnswers : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { ResetEnvironmentCaches(); }
  void OnTestEnd(const ::testing::TestInfo&) override { ResetEnvironmentCaches(); }
};

const bool kListening = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ForgetEnvironmentAnswers);
  return true;
}();

}  // namespace
}  // namespace fresh_environment
