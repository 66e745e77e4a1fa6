/*
 * Checks what a context takes from the user's country code and from the driver's help file name.
 * Each test first changes the simulated machine, then calls the library through a test context and
 * compares both the returned values and the fields left in the context's area. Printers opened by
 * a test are closed in TearDown before the base fixture ends.
 */
#include <gtest/gtest.h>

#include "foundation/ini_access.h"
#include "foundation/languages.h"
#include "foundation/paths.h"
#include "services_machine.h"
#include "test_context.h"
#include "test_text.h"

namespace locale_defaults_test {

using namespace services_test;

namespace {

class LocaleDefaultsTest : public MachineTest {
 protected:
  void TearDown() override {
    ClosePrinters();
    MachineTest::TearDown();
  }
};
}  // namespace

// The digit is not simply the first character: "52" gives 5, but "44" gives 0, not 4. Digit 0,
// which the empty country also gives, goes with paper 9 and no inch unit.
TEST_F(LocaleDefaultsTest, CountryCodeChoosesPaperUnitAndLocaleCode) {
  struct Case {
    const char* country;
    int digit;
    SHORT paper, inch, code;
  } cases[] = {
      {"1", 1, 1, 1, 1},  {"2", 2, 1, 1, 2},  {"52", 5, 1, 1, 5},
      {"44", 0, 9, 0, 0}, {"81", 0, 9, 0, 0}, {"", 0, 9, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.country);
    SetUserCountry(c.country);
    auto test = MakeTestContext();
    EXPECT_EQ(GetLocaleCountryDigit(test->get()), c.digit);
    ApplyLocaleDefaults(test->get());
    EXPECT_EQ(test->area.defaultPaperSize, c.paper);
    EXPECT_EQ(test->area.defaultUnitInch, c.inch);
    EXPECT_EQ(test->area.localeCode, c.code);
  }
}

TEST_F(LocaleDefaultsTest, HelpFileLanguageAndModelsEntry) {
  HANDLE printer = AddLocalPrinter(u"Local", u"KOLT Driver");
  auto test = MakeTestContext(printer);
  EXPECT_EQ(Narrow(GetHelpLanguage(test->get())), "us");  // no "HelpFileName": the default
  EXPECT_EQ(LanguageFromHelpFile(test->get()), 1);
  SetPrinterString(printer, u"HelpFileName", u"C:\\help\\KOLTHLPcs.chm");
  EXPECT_EQ(Narrow(GetHelpLanguage(test->get())), "cs");
  EXPECT_EQ(LanguageFromHelpFile(test->get()), 16);
  EXPECT_EQ(CopyHelpLanguage(test->get()), test->area.languageCode);
  EXPECT_EQ(Wide(test->area.languageCode), u"cs");

  EXPECT_EQ(GetModelsEntry(test->get()), nullptr);  // no entry for the driver name
  ASSERT_TRUE(IniPutString(u"Models", u"KOLT Driver", u"K3300", DriverIniPath(test->get())));
  WCHAR* entry = GetModelsEntry(test->get());
  ASSERT_NE(entry, nullptr);
  // This compares addresses, so an equal text stored outside the context's area would fail.
  EXPECT_EQ(entry, test->area.modelsEntry);
  EXPECT_EQ(Wide(entry), u"K3300");
}

}  // namespace locale_defaults_test
