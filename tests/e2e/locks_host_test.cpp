// kolthost locks over the sample model: a lock set through --raw is stored and carried into
// the files the user's preset and quality lists name (the earlier value kept in the
// companion key), lifting it gives the value back; a standard user's locks are not stored and
// leave the files alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "json_value.h"
#include "sample_printer_host.h"

namespace {

struct HostLocks : SamplePrinterHost {
  HostLocks() : SamplePrinterHost("locks") {}
  void Prepare() override {
    ASSERT_EQ(Admin(true).exit, 0);
    // Two presets and a quality set in the user's lists: the per-user INI of the sample model
    // (C:\_kolt\QV48L856.ini), section of printer P. Preset b holds no dmDefaultSource.
    Step("locks: two presets and a quality set", [&] {
      std::string drive = root + "/drives/c";
      std::filesystem::create_directories(drive + "/presets");
      std::filesystem::create_directories(drive + "/_kolt");
      Write(drive + "/presets/a.ini", "[P]\r\ndmDefaultSource=1\r\ndmColor=1\r\n");
      Write(drive + "/presets/b.ini", "[P]\r\ndmColor=2\r\n");
      Write(drive + "/presets/q.ini", "[P]\r\nrdmDstResolutionBoth=9999\r\n");
      Write(drive + "/_kolt/QV48L856.ini",
            "[P]\r\nCount=2\r\nPresetList0=C:\\presets\\a.ini\r\nPresetList1=C:\\presets\\b.ini\r\n"
            "QualityCount=1\r\nQualityList0=C:\\presets\\q.ini\r\n");
    });
  }

  static void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

  using Result = HostResult;
  Result Admin(bool on) { return Run("machine set " + root + " user.admin=" + std::string(on ? "1" : "0")); }
  Result Locks(const std::string& options = "") {
    return Run("locks --root " + root + " --printer P " + options + " --json");
  }
  // The report's file of that path.
  static const JsonValue& File(const Result& r, const std::string& path) {
    static const JsonValue missing;
    for (const JsonValue& f : r.json["files"].items)
      if (f["path"].text == path) return f;
    return missing;
  }
};

TEST_F(HostLocks, ALockWritesTheCompanionsAndLiftingItRemovesThem) {
  Result locked = Locks("--raw rdmLock000InfoBitTray=1");
  ASSERT_EQ(locked.exit, 0) << locked.err;
  EXPECT_EQ(locked.json["locks"]["rdmLock000InfoBitTray"].number, 1);
  EXPECT_EQ(locked.json["locks"]["rdmLock001InfoBitColor"].number, 0);
  ASSERT_EQ(locked.json["files"].items.size(), 3u);
  const JsonValue& a = File(locked, "C:\\presets\\a.ini");
  EXPECT_EQ(a["kind"].text, "preset");
  EXPECT_EQ(a["companions"]["dmDefaultSourceLock"].text, "1");
  const std::string current = a["keys"]["dmDefaultSource"].text;
  EXPECT_NE(current, "1");
  EXPECT_FALSE(current.empty());
  // Only the locked group: colour is not locked.
  EXPECT_EQ(a["keys"]["dmColor"].text, "1");
  EXPECT_FALSE(a["companions"].Has("dmColorLock"));
  // A file without the setting is left as it was.
  const JsonValue& b = File(locked, "C:\\presets\\b.ini");
  EXPECT_FALSE(b["keys"].Has("dmDefaultSource"));
  EXPECT_TRUE(b["companions"].members.empty());
  EXPECT_EQ(File(locked, "C:\\presets\\q.ini")["kind"].text, "quality");

  // The stored lock is the next process's: the companion keeps the first value.
  Result again = Locks();
  ASSERT_EQ(again.exit, 0) << again.err;
  EXPECT_EQ(again.json["locks"]["rdmLock000InfoBitTray"].number, 1);
  EXPECT_EQ(File(again, "C:\\presets\\a.ini")["companions"]["dmDefaultSourceLock"].text, "1");

  Result lifted = Locks("--raw rdmLock000InfoBitTray=0");
  ASSERT_EQ(lifted.exit, 0) << lifted.err;
  EXPECT_EQ(lifted.json["locks"]["rdmLock000InfoBitTray"].number, 0);
  const JsonValue& back = File(lifted, "C:\\presets\\a.ini");
  EXPECT_EQ(back["keys"]["dmDefaultSource"].text, "1");
  EXPECT_TRUE(back["companions"].members.empty());
}

TEST_F(HostLocks, TheResolutionLockGoesToTheQualityFiles) {
  Result locked = Locks("--raw rdmLock000InfoBitResolution=1");
  ASSERT_EQ(locked.exit, 0) << locked.err;
  const JsonValue& q = File(locked, "C:\\presets\\q.ini");
  EXPECT_EQ(q["companions"]["rdmDstResolutionBothLock"].text, "9999");
  EXPECT_NE(q["keys"]["rdmDstResolutionBoth"].text, "9999");
  // The preset files do not take the resolution.
  EXPECT_TRUE(File(locked, "C:\\presets\\a.ini")["companions"].members.empty());

  Result lifted = Locks("--raw rdmLock000InfoBitResolution=0");
  ASSERT_EQ(lifted.exit, 0) << lifted.err;
  EXPECT_EQ(File(lifted, "C:\\presets\\q.ini")["keys"]["rdmDstResolutionBoth"].text, "9999");
  EXPECT_TRUE(File(lifted, "C:\\presets\\q.ini")["companions"].members.empty());
}

TEST_F(HostLocks, LocksThatCannotBeStoredExitOneAndLeaveTheFiles) {
  ASSERT_EQ(Admin(false).exit, 0);
  Result refused = Locks("--raw rdmLock000InfoBitTray=1");
  EXPECT_EQ(refused.exit, 1);
  EXPECT_EQ(refused.err, "kolthost: locks: cannot store rdmLock000InfoBit (error 5)\n");
  const JsonValue& a = File(refused, "C:\\presets\\a.ini");
  EXPECT_EQ(a["keys"]["dmDefaultSource"].text, "1");
  EXPECT_TRUE(a["companions"].members.empty());
  Result next = Locks();
  ASSERT_EQ(next.exit, 0) << next.err;
  EXPECT_EQ(next.json["locks"]["rdmLock000InfoBitTray"].number, 0);
}

TEST_F(HostLocks, BadInputIsRefusedWithOneLine) {
  struct Case {
    std::string options;
    std::string message;
  };
  const Case cases[] = {
      {"--raw bogus=1", "unknown setting 'bogus'"},
      {"--raw rdmLock000InfoBitTray", "--raw expects NAME=VALUE, not 'rdmLock000InfoBitTray'"},
      {"--raw rdmLock000InfoBitTray=x", "malformed number 'x'"},
      {"--show dmColor", "unknown or incomplete option '--show' (try --help)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    Result r = Locks(c.options);
    EXPECT_EQ(r.exit, 2);
    EXPECT_EQ(r.err, "kolthost: locks: " + c.message + "\n");
    EXPECT_EQ(r.out, "");
  }
  Result none = Run("locks --root " + dir + "/none --printer P");
  EXPECT_EQ(none.exit, 2);
  EXPECT_EQ(none.err, "kolthost: locks: no machine at " + dir + "/none\n");
}

}  // namespace
