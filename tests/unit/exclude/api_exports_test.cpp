// The exports as an application calls them: the DLL loaded from a printer's driver directory.
#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "api_library.h"
#include "faults.h"
#include "machine_fixture.h"
#include "test_machine.h"
#include "winsub/modules.h"
#include "winsub/spooler.h"

namespace {

// The value is text, so a case can hand the DLL a number outside the range it accepts, such as
// "25" or "-5".
std::string IniWithVersion(const std::string& value) { return "[KOLTAPI]\r\nKOLTAPIVer=" + value + "\r\n"; }

// Each test starts with the sample printer installed and the DLL loaded from its driver directory,
// and calls the exports through the table that library_ holds. The API level belongs to the loaded
// DLL and not to a handle, so a test that needs a particular starting level goes through Reload.
class ApiExportsTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ASSERT_TRUE(library_.Install(SampleApiPrinter(KOLTEXC_PATH)));
    ASSERT_TRUE(library_.Load());
  }
  void TearDown() override {
    // Undoes SetUp in reverse: the DLL goes first, while the machine it was installed on still
    // stands.
    library_.Unload();
    MachineTest::TearDown();
  }
  // Reloads the DLL so that its process-wide levels start from their load values.
  void Reload(const std::string& ini) {
    // The INI has to be written before the load. A failed ASSERT here ends only this helper; the
    // calling test runs on with the failure recorded.
    ASSERT_TRUE(library_.WriteModelIni(ini));
    ASSERT_TRUE(library_.Load());
  }
  const ApiExports& api() { return library_.api(); }
  std::string name() { return library_.printerName(); }

  ApiLibrary library_;
};

TEST_F(ApiExportsTest, LevelsFollowTheModelIni) {
  struct Case {
    std::string ini;
    int checked;
    int afterInit20;  // the level Init(20) selects, seen through id 0's size and the last error
  };
  // A missing key and a negative version both give the default 3, and a version above 20 is cut to
  // 20. For "25" the check answers 20 and Init(20) then reaches 20, while for "2" both stop at 2.
  const Case cases[] = {
      {"", 3, 3},
      {"[KOLTAPI]\r\nOther=1\r\n", 3, 3},
      {IniWithVersion("2"), 2, 2},
      {IniWithVersion("20"), 20, 20},
      {IniWithVersion("25"), 20, 20},
      {IniWithVersion("-1"), 3, 3},
      {IniWithVersion("-5"), 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    Reload(c.ini);
    EXPECT_EQ(api().checkApiVer(name().c_str()), c.checked);
    uint32_t handle = api().enable(name().c_str());
    ASSERT_NE(handle, 0u);
    // Enable selects the requested level only when it is 3 or less; 3 stays otherwise.
    EXPECT_EQ(api().getCaps(handle, 0, nullptr), 32);
    EXPECT_EQ(api().getLastError(handle), -1);
    DrvInitRecord record = {0, 20};
    EXPECT_EQ(api().init(handle, &record), 1);
    // Two probes place the level from outside: the size changes at level 6, and the last error is
    // kept only above level 8. Level 20 therefore shows 64 and 0, levels 2 and 3 show 32 and -1.
    EXPECT_EQ(api().getCaps(handle, 0, nullptr), c.afterInit20 >= 6 ? 64 : 32);
    EXPECT_EQ(api().getLastError(handle), c.afterInit20 > 8 ? 0 : -1);
    EXPECT_EQ(api().disable(handle), 1);
  }
}

TEST_F(ApiExportsTest, EnableAsksTheConfigurationDllForSizeThenDevmode) {
  // Every other test runs with a stand-in interface file that cannot be loaded: there the
  // DEVMODE fetch fails and the enable goes on.
  ApiPrinterSetup setup = SampleApiPrinter(KOLTEXC_PATH, "");
  setup.configHostPath = STUB_CONFIG_PATH;
  setup.printer = u"WithConfig";
  setup.storedDevmode.assign(220, '\0');
  // 68 is the byte offset of dmSize in a DEVMODEW, after 64 bytes of device name and two version
  // words. 220 fits in the low byte, so the zero already at offset 69 completes the little-endian
  // word.
  setup.storedDevmode[68] = static_cast<char>(220);  // dmSize
  ASSERT_TRUE(library_.Install(setup));
  ASSERT_TRUE(library_.Load());
  // Held loaded, so that its call log outlives each call's own load.
  HMODULE config = LoadLibraryW((test_machine::kDriverDir + u"KOLTUI.DLL").c_str());
  ASSERT_NE(config, nullptr);
  auto count = winsub::ProcAs<size_t (*)()>(GetProcAddress(config, "StubConfigCallCount"));
  auto mode = winsub::ProcAs<DWORD (*)(size_t)>(GetProcAddress(config, "StubConfigCallMode"));
  ASSERT_TRUE(count && mode);
  uint32_t handle = api().enable("WithConfig");
  EXPECT_NE(handle, 0u);
  // The count is asserted before the log is read by index, so mode(0) and mode(1) both exist. Mode
  // 0 asks for the size of the buffer, and the second call with DM_OUT_BUFFER fills it.
  ASSERT_EQ(count(), 2u);
  EXPECT_EQ(mode(0), 0u);
  EXPECT_EQ(mode(1), static_cast<DWORD>(DM_OUT_BUFFER));
  EXPECT_EQ(api().disable(handle), 1);
  FreeLibrary(config);
}

TEST_F(ApiExportsTest, InitCannotPassTheRequestedLevel) {
  Reload(IniWithVersion("2"));
  uint32_t handle = api().enable(name().c_str());
  ASSERT_NE(handle, 0u);
  // Init asks for 10 but the INI allows 2. The level stays at 2, which shows as a 32-byte map and
  // no kept error; level 10 would give 64 and 0.
  DrvInitRecord record = {0, 10};
  EXPECT_EQ(api().init(handle, &record), 1);
  EXPECT_EQ(api().getCaps(handle, 0, nullptr), 32);
  EXPECT_EQ(api().getLastError(handle), -1);
  EXPECT_EQ(api().disable(handle), 1);
}

TEST_F(ApiExportsTest, NegativeInitLevelCountsAsZero) {
  uint32_t handle = api().enable(name().c_str());
  ASSERT_NE(handle, 0u);
  DrvInitRecord record = {0, -5};
  EXPECT_EQ(api().init(handle, &record), 1);
  // The 0xAA filling makes written zeros visible: at level 0 no id is supported, so the 32
  // reported bytes must all be cleared. The buffer is twice that size so that a longer write would
  // show at byte 32.
  std::vector<BYTE> map(64, 0xAA);
  EXPECT_EQ(api().getCaps(handle, 0, map.data()), 32);
  EXPECT_EQ(std::count(map.begin(), map.begin() + 32, 0), 32);
  EXPECT_EQ(map[32], 0xAA);  // nothing past the reported size
  EXPECT_EQ(api().disable(handle), 1);
}

TEST_F(ApiExportsTest, HandlesShareTheLevel) {
  uint32_t first = api().enable(name().c_str());
  uint32_t second = api().enable(name().c_str());
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, 0u);
  EXPECT_NE(first, second);
  // Init goes through the first handle only, and the second must see the new level at once,
  // because the level is shared by the whole DLL.
  DrvInitRecord record = {0, 10};
  EXPECT_EQ(api().init(first, &record), 1);
  EXPECT_EQ(api().getCaps(second, 0, nullptr), 64);
  EXPECT_EQ(api().getLastError(second), 0);
  EXPECT_EQ(api().disable(first), 1);
  EXPECT_EQ(api().disable(second), 1);
}

TEST_F(ApiExportsTest, StatusIdBitmapHoldsTheSupportedItemsOfTheLevel) {
  uint32_t handle = api().enable(name().c_str());
  ASSERT_NE(handle, 0u);
  DrvInitRecord record = {0, 20};
  ASSERT_EQ(api().init(handle, &record), 1);
  // getCaps takes no buffer length, so the caller must provide all 64 bytes that id 0 needs above
  // level 5.
  std::vector<BYTE> map(64);
  ASSERT_EQ(api().getCaps(handle, 0, map.data()), 64);
  // Ids count from 1 and run from the top bit of each byte down. Id 37 is byte 36 / 8 = 4 with
  // mask 0x80 >> 4 = 0x08, and id 81 is the top bit of byte 10. Id 0 must not be passed, since the
  // unsigned subtraction would wrap.
  auto bit = [&](unsigned id) { return (map[(id - 1) / 8] & (0x80 >> ((id - 1) % 8))) != 0; };
  EXPECT_TRUE(bit(1));
  EXPECT_TRUE(bit(81));
  EXPECT_FALSE(bit(37));
  EXPECT_FALSE(bit(82));
  EXPECT_TRUE(bit(257));
  EXPECT_FALSE(bit(263));
  EXPECT_TRUE(bit(269));
  EXPECT_EQ(api().disable(handle), 1);
}

TEST_F(ApiExportsTest, LastErrorIsKeptAboveLevelEightOnly) {
  uint32_t handle = api().enable(name().c_str());
  ASSERT_NE(handle, 0u);
  // 8 and 9 are the two sides of the limit. setStatus fails alike at both, but at 8 getLastError
  // answers -1 whatever the cause, and at 9 it tells an unsupported id from a failure inside the
  // item.
  for (int level : {8, 9}) {
    SCOPED_TRACE(level);
    DrvInitRecord record = {0, level};
    ASSERT_EQ(api().init(handle, &record), 1);
    BYTE item[64] = {};
    EXPECT_EQ(api().setStatus(handle, 37, item, nullptr, 0), -1);
    EXPECT_EQ(api().getLastError(handle), level > 8 ? KOLTDRV_ERROR_UNSUPPORTED : -1);
    // A supported id reaches the status items; item 36 has no set handler: code 100.
    EXPECT_EQ(api().setStatus(handle, 36, item, nullptr, 0), -1);
    EXPECT_EQ(api().getLastError(handle), level > 8 ? KOLTDRV_ERROR_INTERNAL : -1);
  }
  EXPECT_EQ(api().disable(handle), 1);
}

TEST_F(ApiExportsTest, QualityDataSavesAndRestores) {
  uint32_t handle = api().enable(name().c_str());
  ASSERT_NE(handle, 0u);
  // Restoring must succeed even though this handle has not saved anything yet.
  EXPECT_EQ(api().restoreQualityData(handle), 1);
  EXPECT_EQ(api().saveQualityData(handle), 1);
  EXPECT_EQ(api().restoreQualityData(handle), 1);
  EXPECT_EQ(api().disable(handle), 1);
}

TEST_F(ApiExportsTest, BadInputGetsEachExportsNullAnswer) {
  uint32_t live = api().enable(name().c_str());
  ASSERT_NE(live, 0u);
  uint32_t disabled = api().enable(name().c_str());
  ASSERT_NE(disabled, 0u);
  ASSERT_EQ(api().disable(disabled), 1);
  DrvInitRecord record = {0, 20};
  BYTE buffer[2048] = {};
  // Three kinds of dead handle must be answered alike: zero, an arbitrary number, and one that was
  // valid until it was disabled. The failure value depends on the export: 1 from disable, 0 from
  // init and the quality calls, -1 from the rest.
  for (uint32_t handle : {0u, 0x7FFFFFF0u, disabled}) {
    SCOPED_TRACE(handle);
    EXPECT_EQ(api().disable(handle), 1);
    EXPECT_EQ(api().init(handle, &record), 0);
    EXPECT_EQ(api().getCaps(handle, 0, buffer), -1);
    EXPECT_EQ(api().getCaps(handle, 2, buffer), -1);
    EXPECT_EQ(api().setStatus(handle, 1, buffer, buffer, 0), -1);
    EXPECT_EQ(api().getStatus(handle, 1, buffer, 1), -1);
    EXPECT_EQ(api().getDevmode(handle, 1, buffer), -1);
    EXPECT_EQ(api().getDevmodeEx(handle, 8, buffer, buffer), -1);
    EXPECT_EQ(api().saveQualityData(handle), 0);
    EXPECT_EQ(api().restoreQualityData(handle), 0);
    EXPECT_EQ(api().getLastError(handle), -1);
  }
  EXPECT_EQ(api().init(live, nullptr), 0);
  ASSERT_EQ(api().init(live, &record), 1);
  // On a live handle an unsupported id answers 0, which keeps it apart from the -1 of a dead
  // handle.
  for (uint32_t id : {58u, 59u, 68u, 273u, 146u, 283u, 0x12345u, 0x7FFFFFFFu})
    EXPECT_EQ(api().getCaps(live, id, buffer), 0) << id;
  EXPECT_EQ(api().disable(live), 1);

  const std::string tooLong(300, 'P');
  // Starts with the real printer's name, so a lookup that cut the name short or compared only its
  // beginning would wrongly find the printer.
  const std::string longPrefix = name() + std::string(270, 'x');
  struct NameCase {
    const char* name;
    int checked;
  };
  // A name that names no printer answers as an empty one.
  const NameCase names[] = {
      {nullptr, 0}, {"", 0}, {tooLong.c_str(), 0}, {longPrefix.c_str(), 0}, {"NoSuch", 0}};
  for (const NameCase& c : names) {
    EXPECT_EQ(api().checkApiVer(c.name), c.checked);
    EXPECT_EQ(api().enable(c.name), 0u);
  }
}

TEST_F(ApiExportsTest, ANameOfNoPrinterLeavesTheOpenHandlesLevel) {
  uint32_t handle = api().enable(name().c_str());
  ASSERT_NE(handle, 0u);
  DrvInitRecord record = {0, 20};
  ASSERT_EQ(api().init(handle, &record), 1);
  EXPECT_EQ(api().checkApiVer("typo"), 0);
  EXPECT_EQ(api().enable("no such printer"), 0u);
  // Still level 20: id 0's 64 bytes, a last error kept, and an item above level 3's counts.
  EXPECT_EQ(api().getCaps(handle, 0, nullptr), 64);
  EXPECT_EQ(api().getLastError(handle), 0);
  // A second Init(20) shows that the requested level survived as well. Had a failed call lowered
  // it, this Init would select less than 20 and the map would shrink.
  ASSERT_EQ(api().init(handle, &record), 1);
  EXPECT_EQ(api().getCaps(handle, 0, nullptr), 64);
  EXPECT_EQ(api().getLastError(handle), 0);
  EXPECT_EQ(api().disable(handle), 1);
}

TEST_F(ApiExportsTest, EnableFailsCleanlyAtEveryAllocation) {
  // The first enable fills the library's process-lifetime caches (model image, templates).
  uint32_t handle = api().enable(name().c_str());
  ASSERT_NE(handle, 0u);
  ASSERT_EQ(api().disable(handle), 1);
  // Clears the calls of the warm-up enable, so the open and close counts compared below come from
  // the loop alone.
  winsub::spooler::ResetCallCounts();
  FaultLoopResult result = FailEachAllocation(
      [&] {
        handle = api().enable(name().c_str());
        if (!handle) return false;
        // A successful attempt must also give its handle back, or its printer would still be open
        // when the counts are compared.
        EXPECT_EQ(api().disable(handle), 1);
        return true;
      },
      [&] {
        EXPECT_EQ(winsub::spooler::CallCount("OpenPrinterW"), winsub::spooler::CallCount("ClosePrinter"));
      },
      {.throughEveryAllocation = true});
  EXPECT_TRUE(result.succeeded);
  // At least one attempt has to fail, which proves that the injected faults really reached the
  // enable.
  EXPECT_GE(result.failures, 1u);
}

TEST_F(ApiExportsTest, ThreadsEnableQueryAndDisableWithDistinctHandles) {
  DrvInitRecord record = {0, 20};
  std::mutex lock;
  std::set<uint32_t> live;
  int clashes = 0;
  int failures = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int round = 0; round < 4; ++round) {
        // Enable runs outside the lock so that the calls of different threads can overlap; the
        // lock guards only the set and the two counters.
        uint32_t handle = api().enable(name().c_str());
        std::lock_guard guard(lock);
        if (!handle) {
          ++failures;
          continue;
        }
        // No handle is disabled in this phase, so the 8 * 4 = 32 handles are all live together and
        // a repeated number is a clash.
        if (!live.insert(handle).second) ++clashes;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // The joined threads must leave the vector, because joining them again in the second phase would
  // throw.
  threads.clear();
  std::vector<uint32_t> handles(live.begin(), live.end());
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      // Thread t takes handles t, t + 8, t + 16 and t + 24, so no two threads touch the same
      // handle. All of them ask for level 20, so the shared level reads the same whichever thread
      // ran last.
      for (size_t i = static_cast<size_t>(t); i < handles.size(); i += 8) {
        EXPECT_EQ(api().init(handles[i], &record), 1);
        EXPECT_EQ(api().getCaps(handles[i], 0, nullptr), 64);
        EXPECT_EQ(api().getLastError(handles[i]), 0);
        EXPECT_EQ(api().disable(handles[i]), 1);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(clashes, 0);
  EXPECT_EQ(live.size(), 32u);
}

}  // namespace
