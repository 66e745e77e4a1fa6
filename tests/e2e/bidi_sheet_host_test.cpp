// The document sheet of the fuller model's printer, opened by an administrator while the
// bidirectional fake answers as the sample device: the first sheet reads the device and gives
// the tray settings its default trays, and once it is accepted the printer remembers that
// they were given, so a later sheet keeps the caller's trays.
#include <gtest/gtest.h>

#include <string>

#include "full_model_host.h"

namespace {

// Setting ids of the report.
constexpr int kCoverInputTray = 125;
constexpr int kBackCoverInputTray = 127;

class BidiSheetHost : public FullModelHost {
 protected:
  BidiSheetHost() : FullModelHost("bidisheet") {}
  void Prepare() override {
    HostResult r = Run("machine set " + root + " user.admin=1");
    ASSERT_EQ(r.exit, 0) << r.err;
    r = Run("fake install --root " + root + " --printer Full bidi");
    ASSERT_EQ(r.exit, 0) << r.err;
    r = Run("machine set " + root + " --file " + SourcePath("samples/bidi-device.txt"));
    ASSERT_EQ(r.exit, 0) << r.err;
  }
  // A printer-data value as hex text; "<missing>" when the printer has none of that name.
  std::string PrinterData(const std::string& name) {
    HostResult r = Run("printer-data --root " + root + " --printer Full --json");
    EXPECT_EQ(r.exit, 0) << r.err;
    for (const JsonValue& value : r.json.items)
      if (value["name"].text == name) return value["value"].text;
    return "<missing>";
  }
  static double Setting(const HostResult& r, int id) {
    for (const JsonValue& setting : r.json["devmode"]["settings"].items)
      if (setting["id"].number == id) return setting["value"].number;
    ADD_FAILURE() << "no setting " << id << " in the report";
    return -1;
  }
  // The document sheet of a program that opened the printer with full access, over the
  // caller's DEVMODE, accepted at once.
  HostResult AcceptedSheet(const std::string& in, const std::string& out) {
    return Ui("open document\nok\n", " --full-access --in " + in + " --out " + out);
  }
};

TEST_F(BidiSheetHost, OnlyTheFirstAcceptedSheetTakesTheAcquiredTrays) {
  // The DEVMODE an application holds, its back cover on another tray than the device's default
  // cover tray.
  std::string caller = dir + "/caller.dm";
  HostResult stored =
      Run("devmode default --root " + root +
          " --printer Full --set RPD_IDC_BACKCOVER_CHOICE_TRAY=IDS_SOURCE_TRAY2 --json --out " + caller);
  ASSERT_EQ(stored.exit, 0) << stored.err;
  double callersBackCover = Setting(stored, kBackCoverInputTray);
  EXPECT_EQ(PrinterData("BidiExFlag"), "00000000");

  HostResult first = AcceptedSheet(caller, dir + "/first.dm");
  ASSERT_EQ(first.exit, 0) << first.err << first.out;
  EXPECT_EQ(first.json["result"].number, 1);
  // The sheet read the device at its start and gave both covers its default cover tray over
  // the caller's DEVMODE.
  EXPECT_EQ(PrinterData("BidiFlag"), "01000000");
  double acquired = Setting(first, kCoverInputTray);
  EXPECT_EQ(Setting(first, kBackCoverInputTray), acquired);
  EXPECT_NE(acquired, callersBackCover);
  EXPECT_EQ(PrinterData("BidiExFlag"), "01000000");

  HostResult second = AcceptedSheet(caller, dir + "/second.dm");
  ASSERT_EQ(second.exit, 0) << second.err << second.out;
  EXPECT_EQ(Setting(second, kBackCoverInputTray), callersBackCover);
  EXPECT_EQ(PrinterData("BidiExFlag"), "01000000");
}

}  // namespace
