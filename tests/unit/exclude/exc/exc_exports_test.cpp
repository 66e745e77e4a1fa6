// The Exc exports as an application calls them: the DLL loaded from a printer's driver
// directory, the handle's states, the buffer protocol with guard bytes, bad handles and names,
// the INI path and the ANSI DEVMODE.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "api_library.h"
#include "machine_fixture.h"
#include "test_machine.h"
#include "winsub/codepage.h"
#include "winsub/host.h"
#include "winsub/machine.h"

namespace {

// Input lines and expected texts both come from here, because the tests compare whole texts byte
// by byte: Line("NUP", "OFF") gives "@PJL SET NUP = OFF \r\n", with blanks around "=" and one
// before the line end.
std::string Line(const std::string& name, const std::string& value) {
  return "@PJL SET " + name + " = " + value + " \r\n";
}
const std::string kRequired =
    Line("APLPAGESIZE", "A4") + Line("APLPAGELAYOUT", "PORTRAIT") + Line("PAPER", "A4") + Line("TRAY", "ALL");

class ExcExportsTest : public MachineTest {
 protected:
  // The base class goes first because Install needs the machine it sets up; TearDown takes the two
  // steps in reverse.
  void SetUp() override {
    MachineTest::SetUp();
    Install(u"ExcPrinter");
  }
  void TearDown() override {
    library_.Unload();
    MachineTest::TearDown();
  }
  // May run again inside a test to change the printer, after which name() answers for the new one.
  // A failed ASSERT here leaves only this function, not the test that called it.
  void Install(const std::u16string& printer) {
    ApiPrinterSetup setup = SampleApiPrinter(KOLTEXC_PATH, "");
    setup.printer = printer;
    ASSERT_TRUE(library_.Install(setup));
    ASSERT_TRUE(library_.Load());
  }
  // Fetched anew at each call, since a test may load the library again and an older table would
  // then belong to the previous copy.
  const ExcExports& exc() { return library_.api().exc; }
  std::string name() { return library_.printerName(); }

  // One buffer read in two passes with guard bytes: needed - 1 copies nothing, needed copies.
  struct Read {
    int result;
    int32_t needed;
    // Holds exactly the needed bytes, terminators included, so comparisons see embedded and
    // closing zeros.
    std::string text;
  };
  template <typename Call>
  Read TwoPasses(Call call) {
    // No test expects -7 as an answer, so an export that leaves needed unwritten shows up in the
    // comparisons.
    int32_t needed = -7;
    int first = call(0, nullptr, &needed);
    // Anything but "buffer too small" ends the read here. An empty answer comes back as result 0,
    // needed 0 and no text, without a buffer being tried.
    if (first != 1 || needed <= 0) return {first, needed, ""};
    // Eight spare bytes follow the answer: for needed = 25 the buffer holds 33, all '#', so a byte
    // written too far can be told from the fill.
    std::vector<char> buffer(static_cast<size_t>(needed) + 8, '#');
    int32_t again = -7;
    EXPECT_EQ(call(needed - 1, buffer.data(), &again), 1);
    EXPECT_EQ(again, needed);
    EXPECT_EQ(std::string(buffer.data(), buffer.size()), std::string(buffer.size(), '#'));  // nothing copied
    // For a change list only this call may use the list up. The size query and the short read
    // before it must leave it in place, or this one would find nothing.
    int result = call(needed, buffer.data(), &again);
    EXPECT_EQ(buffer[static_cast<size_t>(needed)], '#');  // nothing past the answer
    return {result, again, std::string(buffer.data(), static_cast<size_t>(needed))};
  }
  Read Base(HKOLTEXC handle) {
    return TwoPasses([&](int32_t size, char* buffer, int32_t* needed) {
      return exc().getCommandBase(handle, size, buffer, needed);
    });
  }
  Read Changes(HKOLTEXC handle) {
    return TwoPasses([&](int32_t size, char* buffer, int32_t* needed) {
      return exc().getCommandChange(handle, size, buffer, needed);
    });
  }

  ApiLibrary library_;
};

// The steps share one handle and build on each other: refused bases first, then a good base, its
// change list, and updates of it. Moving a step changes what the later ones should find.
TEST_F(ExcExportsTest, HandleStates) {
  HKOLTEXC handle = exc().getExclusive(name().c_str());
  ASSERT_NE(handle, nullptr);
  int32_t changeLength = -7;
  // A base without TRAY is refused and leaves no base.
  EXPECT_EQ(
      exc().setCommandBase(handle, (Line("APLPAGESIZE", "A4") + Line("PAPER", "A4")).c_str(), &changeLength),
      -2);
  // A refused base still writes the length, so the caller does not keep its old value.
  EXPECT_EQ(changeLength, 0);
  int32_t needed = -7;
  EXPECT_EQ(exc().getCommandBase(handle, 0, nullptr, &needed), 0);
  EXPECT_EQ(needed, 0);
  // A null text gets the same -2 as a base that lacks a required command.
  EXPECT_EQ(exc().setCommandBase(handle, nullptr, &changeLength), -2);
  // A syntax error: -1 and no base.
  EXPECT_EQ(exc().setCommandBase(handle, (kRequired + "@PJL SET NUP=OFF\r\n").c_str(), &changeLength), -1);
  // The four required lines ahead of the bad one were well formed, yet none of them is kept: a
  // base is taken whole or not at all.
  EXPECT_EQ(exc().getCommandBase(handle, 0, nullptr, &needed), 0);
  EXPECT_EQ(needed, 0);
  // An update with a null line answers 0 without a base.
  EXPECT_EQ(exc().updateCommand(handle, nullptr, &changeLength), 0);

  // NUP stands twice, with COLLATE between, to show both the comparison and the rewriting. The
  // first line says 4IN1P2 and the last 2IN1P2 wins, so one change is reported, and both lines are
  // stored as 2IN1P2 in their old places.
  const std::string base = kRequired + Line("NUP", "4IN1P2") + Line("COLLATE", "OFF") + Line("NUP", "2IN1P2");
  int answer = exc().setCommandBase(handle, base.c_str(), &changeLength);
  ASSERT_EQ(answer, 1);  // the first NUP line is the base's value, the engine keeps the second
  Read changes = Changes(handle);
  EXPECT_EQ(changes.result, 0);
  // Both lengths count the terminator: the line "@PJL SET NUP = 2IN1P2 \r\n" has 24 characters, so
  // each is 25.
  EXPECT_EQ(changes.needed, changeLength);
  EXPECT_EQ(changes.text, Line("NUP", "2IN1P2") + std::string(1, '\0'));
  // A list is read once.
  EXPECT_EQ(exc().getCommandChange(handle, 0, nullptr, &needed), 0);
  EXPECT_EQ(needed, 0);
  Read stored = Base(handle);
  EXPECT_EQ(stored.result, 0);
  const std::string kept = Line("COLLATE", "OFF");
  EXPECT_EQ(stored.text,
            kRequired + Line("NUP", "2IN1P2") + kept + Line("NUP", "2IN1P2") + std::string(1, '\0'));

  // An update of a command the base does not hold changes nothing.
  EXPECT_EQ(exc().updateCommand(handle, Line("MEDIATYPE", "PLAIN").c_str(), &changeLength), 0);
  EXPECT_EQ(changeLength, 0);
  EXPECT_EQ(Base(handle).text, stored.text);
  // The value is taken as asked, so the answer is 0 with no change to report, while both NUP lines
  // of the base are rewritten.
  EXPECT_EQ(exc().updateCommand(handle, Line("NUP", "OFF").c_str(), &changeLength), 0);
  EXPECT_EQ(Base(handle).text,
            kRequired + Line("NUP", "OFF") + kept + Line("NUP", "OFF") + std::string(1, '\0'));
  EXPECT_EQ(exc().updateCommand(handle, "@PJL SET NUP = OFF\n", &changeLength), -1);
  exc().freeExclusive(handle);
}

TEST_F(ExcExportsTest, Values) {
  HKOLTEXC handle = exc().getExclusive(name().c_str());
  ASSERT_NE(handle, nullptr);
  int32_t changeLength = 0;
  // Either answer, 0 or 1, will do here; the base is only needed so that OUTBIN can be queried
  // below.
  ASSERT_GE(exc().setCommandBase(handle, (kRequired + Line("OUTBIN", "LOWER")).c_str(), &changeLength), 0);
  auto values = [&](const char* command, int settable) {
    return TwoPasses([&](int32_t size, char* buffer, int32_t* needed) {
      return exc().getCommandValue(handle, command, settable, size, buffer, needed);
    });
  };
  Read all = values("OUTBIN", 0);
  EXPECT_EQ(all.result, 0);
  // Each word ends in a zero and one more zero closes the list: 6 + 6 + 1 = 13. The length is
  // given because a string built from the literal alone would stop at the first zero.
  EXPECT_EQ(all.text, std::string("UPPER\0LOWER\0\0", 13));
  EXPECT_EQ(values("NUP", 1).needed, 0);  // not in the base
  Read options = TwoPasses([&](int32_t size, char* buffer, int32_t* needed) {
    return exc().getPrinterOption(handle, "TRAY", size, buffer, needed);
  });
  EXPECT_EQ(options.text, std::string("ALL\0MANUAL\0\0", 12));
  int32_t needed = -7;
  // An option without a list is an empty answer, not an error.
  EXPECT_EQ(exc().getPrinterOption(handle, "COPIES", 0, nullptr, &needed), 0);
  EXPECT_EQ(needed, 0);
  Read roll = TwoPasses([&](int32_t size, char* buffer, int32_t* needed) {
    return exc().getPrinterValue(handle, "ROLLPAPER1", size, buffer, needed);
  });
  // A single value has its own terminator but no closing zero as lists do, hence 5 bytes.
  EXPECT_EQ(roll.text, std::string("NONE\0", 5));
  // A user without stamps has no watermark blocks.
  EXPECT_EQ(exc().getWaterMarkList(handle, 0, 0, nullptr, &needed), 0);
  EXPECT_EQ(needed, 0);
  exc().freeExclusive(handle);
}

// Handles that are not live, in every export that takes one.
TEST_F(ExcExportsTest, HandlesThatAreNotLive) {
  HKOLTEXC freed = exc().getExclusive(name().c_str());
  ASSERT_NE(freed, nullptr);
  exc().freeExclusive(freed);
  exc().freeExclusive(freed);  // ignored
  int local = 0;
  // Null, a handle already freed, and the address of something that never was a handle. No handle
  // is opened after the free, since a new one could be given the freed address and make it live
  // again.
  const HKOLTEXC handles[] = {nullptr, freed, reinterpret_cast<HKOLTEXC>(&local)};
  for (HKOLTEXC handle : handles) {
    char buffer[16];
    int32_t size = 7;
    EXPECT_EQ(exc().setCommandBase(handle, kRequired.c_str(), &size), -1);
    EXPECT_EQ(exc().getCommandBase(handle, 16, buffer, &size), -1);
    EXPECT_EQ(exc().updateCommand(handle, Line("NUP", "OFF").c_str(), &size), -1);
    EXPECT_EQ(exc().getCommandChange(handle, 16, buffer, &size), -1);
    EXPECT_EQ(exc().getCommandValue(handle, "NUP", 0, 16, buffer, &size), -1);
    EXPECT_EQ(exc().getPrinterOption(handle, "TRAY", 16, buffer, &size), -1);
    EXPECT_EQ(exc().getPrinterValue(handle, "ROLLPAPER1", 16, buffer, &size), -1);
    EXPECT_EQ(exc().getWaterMarkList(handle, 0, 16, buffer, &size), -1);
    exc().freeExclusive(handle);
  }
  // The exports must turn the address away without writing through it.
  EXPECT_EQ(local, 0);
}

TEST_F(ExcExportsTest, PrinterNames) {
  const std::string tooLong(260, 'P');
  struct Case {
    std::string name;
    bool opens;
  };
  const Case kCases[] = {{name(), true}, {"NoSuchPrinter", false}, {tooLong, false}, {"", false}};
  for (const Case& c : kCases) {
    HKOLTEXC handle = exc().getExclusive(c.name.c_str());
    EXPECT_EQ(handle != nullptr, c.opens) << c.name.size();
    // Also runs with the null handle of the cases that do not open, which must be accepted.
    exc().freeExclusive(handle);
    char buffer[300];
    int32_t needed = -7;
    EXPECT_EQ(exc().getIniFileName(c.name.c_str(), 300, buffer, &needed) == 0, c.opens) << c.name.size();
  }
  EXPECT_EQ(exc().getExclusive(nullptr), nullptr);
  Read path = TwoPasses([&](int32_t size, char* buffer, int32_t* needed) {
    return exc().getIniFileName(name().c_str(), size, buffer, needed);
  });
  EXPECT_EQ(path.result, 0);
  EXPECT_EQ(static_cast<size_t>(path.needed), std::strlen(path.text.c_str()) + 1);
  EXPECT_EQ(path.text.substr(0, 3), "C:\\");
  // A lead byte without its second byte does not convert.
  ASSERT_TRUE(winsub::machine::SetSetting("codepage", "932"));
  // In code page 932, 0x82 starts a two-byte character, and here the string's terminator follows
  // it.
  EXPECT_EQ(exc().getExclusive((name() + "\x82").c_str()), nullptr);
  int32_t needed = -7;
  EXPECT_EQ(exc().getIniFileName((name() + "\x82").c_str(), 0, nullptr, &needed), -1);
  // The plain name still opens under the same code page, so the refusals above come from the stray
  // byte.
  HKOLTEXC handle = exc().getExclusive(name().c_str());
  EXPECT_NE(handle, nullptr);
  exc().freeExclusive(handle);
}

// Under terminal services the per-user INI lies in the user's directory, else in the data folder;
// either way needed is the path's length and its terminator.
TEST_F(ExcExportsTest, IniNameFollowsTerminalServices) {
  auto path = [&] {
    Read read = TwoPasses([&](int32_t size, char* buffer, int32_t* needed) {
      return exc().getIniFileName(name().c_str(), size, buffer, needed);
    });
    EXPECT_EQ(read.result, 0);
    EXPECT_EQ(static_cast<size_t>(read.needed), std::strlen(read.text.c_str()) + 1);
    // Drops the terminator that the read text carries, so that paths compare and split as plain
    // strings.
    return std::string(read.text.c_str());
  };
  const std::string dataFolder = path();
  // The helper and its answer must be in place before the library is loaded again, and the first
  // path had to be read before either existed.
  ASSERT_TRUE(winsub::host::InstallFile(FAKE_TSE_HELPER_PATH, test_machine::kDriverDir + u"QV71N886.dll"));
  ASSERT_TRUE(winsub::machine::SetSetting("fake.tse.answer", "1"));
  ASSERT_TRUE(library_.Load());  // a fresh copy of the library asks the helper anew
  const std::string userDirectory = path();
  EXPECT_NE(userDirectory, dataFolder);
  // From the last backslash on the paths agree: the directory changes, the file name does not.
  EXPECT_EQ(userDirectory.substr(userDirectory.rfind('\\')), dataFolder.substr(dataFolder.rfind('\\')));
}

TEST_F(ExcExportsTest, DriverDevmode) {
  std::vector<BYTE> devmode(2000, 0xEE);
  int32_t needed = -7;
  // The needed size is given even though the second argument, 2, is refused.
  EXPECT_EQ(exc().getDriverDevmode(name().c_str(), 2, 2000, devmode.data(), &needed), -1);
  EXPECT_EQ(needed, KOLTEXC_DEVMODEA_SIZE);
  // Too small a size and a null buffer both answer 1, and the fill byte checked below shows that
  // nothing was copied.
  EXPECT_EQ(exc().getDriverDevmode(name().c_str(), 1, 1000, devmode.data(), &needed), 1);
  EXPECT_EQ(exc().getDriverDevmode(name().c_str(), 1, 2000, nullptr, &needed), 1);
  EXPECT_EQ(devmode[0], 0xEE);
  EXPECT_EQ(exc().getDriverDevmode("NoSuchPrinter", 1, 2000, devmode.data(), &needed), -1);
  ASSERT_EQ(exc().getDriverDevmode(name().c_str(), 1, KOLTEXC_DEVMODEA_SIZE, devmode.data(), &needed), 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(devmode.data()), name().c_str());
  // Reads the low byte first; the shift binds tighter than the "or".
  EXPECT_EQ(devmode[36] | devmode[37] << 8, 156);  // dmSize
  EXPECT_EQ(devmode[KOLTEXC_DEVMODEA_SIZE], 0xEE);
}

// A name longer than the field keeps 31 bytes and a terminator; a double-byte name is never cut
// inside a character.
TEST_F(ExcExportsTest, DeviceNameCut) {
  const std::u16string longName(40, u'L');
  Install(longName);
  std::vector<BYTE> devmode(KOLTEXC_DEVMODEA_SIZE);
  int32_t needed = 0;
  ASSERT_EQ(exc().getDriverDevmode(name().c_str(), 1, KOLTEXC_DEVMODEA_SIZE, devmode.data(), &needed), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(devmode.data())), std::string(31, 'L'));
  EXPECT_EQ(devmode[31], 0);

  ASSERT_TRUE(winsub::machine::SetSetting("codepage", "932"));
  std::u16string wide = u"AB";
  // In code page 932 this is 2 + 20 * 2 = 42 bytes. A cut at 31 would keep the first half of the
  // fifteenth double-byte character, so the name ends after the fourteenth: 2 + 14 * 2 = 30.
  for (int i = 0; i < 20; ++i) wide += u'\u3042';
  Install(wide);
  char ansi[128] = {};
  ASSERT_GT(WideCharToMultiByte(932, 0, wide.c_str(), -1, ansi, sizeof(ansi), nullptr, nullptr), 0);
  ASSERT_EQ(exc().getDriverDevmode(ansi, 1, KOLTEXC_DEVMODEA_SIZE, devmode.data(), &needed), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(devmode.data())), std::string(ansi, 30));
  // The buffer still held an 'L' here from the first read, so this zero was written by the second.
  EXPECT_EQ(devmode[30], 0);
}

}  // namespace
