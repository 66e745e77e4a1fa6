// The exclusive handle through the exports' own functions: a failed allocation at any point of
// the open leaves nothing behind, and the live set follows opens and frees.
#include "exc/exclusive_api.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "exc_fixture.h"
#include "faults.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "test_machine.h"
#include "winsub/host.h"
#include "winsub/machine.h"
#include "winsub/spooler.h"

namespace {

class ExclusiveApiTest : public ExcEngineTest {};

TEST_F(ExclusiveApiTest, OpenUnderFailedAllocations) {
  OpenHandle();  // the printer "Exc0", its description image cached
  const int live = LiveExclusiveHandleCount();
  const std::string base = BaseWith(Line("NUP", "4IN1P2"));
  FaultLoopResult result = FailEachAllocation(
      [&] {
        HKOLTEXC handle = ExcApiGetExclusive("Exc0");
        if (!handle) {
          EXPECT_EQ(LiveExclusiveHandleCount(), live);
          return false;
        }
        EXPECT_EQ(LiveExclusiveHandleCount(), live + 1);
        int32_t changeLength = -1;
        int answer = ExcApiSetCommandBase(handle, base.c_str(), &changeLength);
        // A failed allocation inside the settings core may derive other values: a change, then.
        EXPECT_TRUE(answer >= -1 && answer <= 1) << answer;
        ExcApiFreeExclusive(handle);
        EXPECT_EQ(LiveExclusiveHandleCount(), live);
        EXPECT_EQ(LiveExclusiveHandle(handle), nullptr);
        return answer >= 0;
      },
      {}, {.throughEveryAllocation = true});
  EXPECT_TRUE(result.succeeded);
  EXPECT_GT(result.runs, 10u);
  EXPECT_GT(result.failures, 1u);
}

// A new context takes the user code of the job-credential plug-in, at most 8 characters.
TEST_F(ExclusiveApiTest, NewContextTakesTheUserCode) {
  OpenHandle();
  ASSERT_TRUE(
      winsub::host::InstallFile(FAKE_JOB_CREDENTIALS_PATH, test_machine::kDriverDir + u"QEVJC64.DLL"));
  auto userCode = [&] {
    const BYTE* field = ItemValueAddress(Context(), FindItemById(Context(), kSetting_rdmUserCode));
    return std::string(reinterpret_cast<const char*>(field),
                       strnlen(reinterpret_cast<const char*>(field), 9));
  };
  for (const char* held : {"4321", "1234567890"}) {
    ASSERT_TRUE(winsub::machine::SetSetting("fake.jc.value.1", held));
    ASSERT_EQ(createExclusiveContext(&handle_, 0), 0);
    EXPECT_EQ(userCode(), std::string(held).substr(0, 8));
  }
}

}  // namespace
