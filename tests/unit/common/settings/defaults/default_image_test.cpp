// The default settings image of the sample model: what the model's defaults give, what follows
// the machine and the printer's help file, which printer DEVMODE is taken, the public-field
// defaults and checks, the two forms of the item defaults, and the image under failing
// allocations.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../settings_fixture.h"
#include "deliverable_forms.h"
#include "faults.h"
#include "foundation/alloc.h"
#include "foundation/default_ui_font.h"
#include "foundation/library_variant.h"
#include "foundation/os_env.h"
#include "services_machine.h"
#include "settings/defaults/devmode_defaults.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "settings/services/model_settings.h"
#include "settings/settings_image.h"
#include "tables/setting_ids.h"
#include "winsub/faults.h"
#include "winsub/unaligned.h"

namespace {

// Fields are reached by byte offset because the settings image is a raw byte block, read through
// unaligned loads. dmCopies serves as the marker in several tests: 1 is the model's default, 7 a
// value planted in a printer's DEVMODE.
constexpr DWORD kCopiesAt = offsetof(DEVMODEW, dmCopies);
constexpr DWORD kFieldsAt = offsetof(DEVMODEW, dmFields);
// The model's dmFields mask: orientation and paper size (0x3), then the seven bits from DM_COPIES
// to DM_TTOPTION (0x7F00). Paper length, scale, collation and form name lie outside it, which
// decides the expected bit of the kUntouched rows in the field table.
constexpr DWORD kModelFields = 0x7F03;

// Reads in binary mode so that the description's line ends arrive unchanged. A file that can't be
// opened gives an empty string and no error here, so a wrong path shows up later, in the tests
// that need the driver.
std::string SampleDescription() {
  std::ifstream in(SourcePath("samples/KOLTFEND.RPD"), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Reads up to the first NUL, so the field must be terminated inside the image. Comparing the
// result tests the whole text: a longer string with the right start fails.
std::string Text(const BYTE* at) { return reinterpret_cast<const char*>(at); }

// Gives tests printers of the sample model and owns the contexts opened on them. A test can drop
// the pointer it gets, since others_ keeps it until TearDown.
class DefaultImageTest : public SettingsTest {
 protected:
  // The base fixture goes first, as the driver is installed into the machine it prepares.
  void SetUp() override {
    SettingsTest::SetUp();
    InstallDriver(SampleDescription());
  }
  void TearDown() override {
    // Contexts go before the variant is cleared and the base fixture is torn down, so they are
    // destroyed while what they were built on still stands.
    for (PrinterContext* context : others_) DestroyPrinterContext(context, kDestroyNowReason);
    // The registration is global state: without this, the form chosen by the deliverables test
    // would carry over into the next test.
    RegisterLibraryVariant(nullptr);
    SettingsTest::TearDown();
  }
  // A printer of the sample model, with the DEVMODE the spooler keeps for it.
  HANDLE NewPrinter(const std::string& devmode = {}) {
    // The counter makes a new name at each call: "Da" at count 0, "Db" at 1. Tests therefore don't
    // meet the printer data or DEVMODE of an earlier printer.
    return AddPrinter(u"D" + std::u16string(1, static_cast<char16_t>(u'a' + printers_++)), devmode);
  }
  // Printer data is written through a handle with all access, as an administrator would.
  void SetHelpFileName(const std::u16string& printer, const std::u16string& name) {
    HANDLE admin = test_machine::OpenPrinterHandle(printer, true);
    // In a helper, ASSERT returns from the helper alone; the calling test runs on with the name
    // unset.
    ASSERT_NE(admin, nullptr);
    services_test::SetPrinterString(admin, u"HelpFileName", name);
    ClosePrinter(admin);
  }
  // NewPrinter has already moved the counter on, so the newest printer is one back: after "Db" the
  // count is 2 and 'a' + 1 gives "Db" again. Call it after NewPrinter and before the next one.
  std::u16string LastPrinterName() const {
    return u"D" + std::u16string(1, static_cast<char16_t>(u'a' + printers_ - 1));
  }
  // Records the context for TearDown. A null one is passed back unrecorded, so the caller has to
  // assert before using it.
  PrinterContext* Context(HANDLE printer, WORD kind = 0) {
    PrinterContext* context = Acquire(printer, kind);
    if (context) others_.push_back(context);
    return context;
  }
  // The 1236-byte DEVMODE of a fresh context of a printer without one.
  std::string DefaultDevmode() {
    // The context stays alive as the last entry of others_, and a caller may go on to read its
    // full image from there. An empty string means that no context could be made.
    PrinterContext* context = Context(NewPrinter());
    if (!context) return {};
    return std::string(reinterpret_cast<const char*>(context->settingsImage), kDevmodeBytes);
  }
  std::vector<PrinterContext*> others_;
};

TEST_F(DefaultImageTest, TheModelsDefaultsGiveAStampedCurrentFinishedImage) {
  PrinterContext* context = Context(NewPrinter());
  ASSERT_NE(context, nullptr);
  const BYTE* image = context->settingsImage;
  // dmSize and dmDriverExtra add up to the whole DEVMODE, 220 + 1016 = 1236, which is also the
  // offset expected below for block 1: that block starts right behind the DEVMODE.
  EXPECT_EQ(winsub::LoadU16(image + kDevmodeSizeAt), 220);
  EXPECT_EQ(winsub::LoadU16(image + kDevmodeExtraAt), 1016);
  EXPECT_EQ(winsub::LoadU16(image + kDevmodeDriverVersionAt), 0x400);
  EXPECT_EQ(std::memcmp(image + kPrivateSignatureAt, "KOLT", 4), 0);
  EXPECT_EQ(IsDevmodeHeaderCurrent(image), 1);
  EXPECT_EQ(ValidatePrivateDevmode(image, context), 1);
  EXPECT_EQ(winsub::LoadU16(image + kImageBlockOffsetAt[1]), 1236);
  EXPECT_EQ(winsub::LoadU16(image + kImageBlockOffsetAt[2]), 6500);
  EXPECT_EQ(Text(image + kIniFileNameAt), "QV48L856.ini");
  EXPECT_EQ(Text(image + kCdcVersionAt), "01.00");
  EXPECT_EQ(Text(image + kZpjlVersionAt), "01.00");
  EXPECT_EQ(Text(image + kZcomMarkAt), "");
  EXPECT_EQ(image[kZcomVersionAt], 0);
  // Room for 32 characters and the terminator; the same buffer is reused, as each call's text is
  // compared before the next call.
  WCHAR text[33] = {};
  EXPECT_EQ(std::u16string(GetItemTextById(context, kSetting_wdmDriverVersion, text, 33)), u"9.01");
  EXPECT_EQ(std::u16string(GetItemTextById(context, kSetting_rdmHFFontName, text, 33)), u"Arial");
  EXPECT_EQ(std::u16string(GetItemTextById(context, kSetting_rdmCopyProtectFontName, text, 33)), u"Arial");
  EXPECT_EQ(GetItemValue(context, kSetting_rdmKOLTVer), 16);
  EXPECT_EQ(GetItemValue(context, kSetting_rdmMachineID), 114);
  EXPECT_EQ(GetItemValue(context, kSetting_rdmExtOutputEMFSpool), 1);
  EXPECT_EQ(GetItemValue(context, kSetting_dmYResolution), GetItemValue(context, kSetting_dmPrintQuality));
  EXPECT_EQ(GetItemValue(context, kSetting_dmTTOption), 3);  // no node in the sample: the model's
  EXPECT_EQ(GetItemValue(context, kSetting_dmDuplex), 1);
  // The field holds 1, simplex, and its bit is set all the same: the bit says that the field
  // counts, not that duplex is on.
  EXPECT_NE(winsub::LoadU32(image + kFieldsAt) & DM_DUPLEX, 0u);
}

TEST_F(DefaultImageTest, EnvironmentBytesFollowTheMachine) {
  struct Case {
    const char* name;
    DWORD major;
    bool administrator;
    BYTE osKind, admin;
  };
  static const Case kCases[] = {
      {"Windows 10, a user", 10, false, 2, 0},
      {"Windows 10, an administrator", 10, true, 2, 1},
      {"NT 4", 4, false, 1, 0},
  };
  // The order matters: change the machine, drop the cached answers, then build a new context. The
  // environment bytes are looked at on a context made after the change, so a context from the
  // previous case would prove nothing.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    services_test::SetWindowsVersion(c.major, 0);
    test_machine::SetAdministrator(c.administrator);
    ResetEnvironmentCaches();
    PrinterContext* context = Context(NewPrinter());
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(GetCallSrc(context), 1);
    EXPECT_EQ(GetOsKind(context), c.osKind);
    EXPECT_EQ(GetAdmin(context), c.admin);
    EXPECT_EQ(GetDmBatchInst(context->settingsImage), 1);
    EXPECT_EQ(GetServerClientMode(context), 0);
    EXPECT_EQ(GetEnvironmentByte(context, kSetting_rdmMGInstalled), 0);
  }
  // Leaves a plain user and empty caches behind, so the administrator case can't colour later
  // tests.
  test_machine::SetAdministrator(false);
  ResetEnvironmentCaches();
}

TEST_F(DefaultImageTest, LanguagesFollowThePrintersHelpFileName) {
  PrinterContext* plain = Context(NewPrinter());
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(GetItemValue(plain, kSetting_rdmLanguageID), 1);  // no "HelpFileName": "us"
  // The help file name is written between adding the printer and making its context, because the
  // language is settled while the context is built. The two letters before the extension choose
  // it: "fr" gives 6, against 1 for "us".
  HANDLE printer = NewPrinter();
  SetHelpFileName(LastPrinterName(), u"C:\\help\\KOLTHLPfr.chm");
  PrinterContext* french = Context(printer);
  ASSERT_NE(french, nullptr);
  EXPECT_EQ(GetItemValue(french, kSetting_rdmLanguageID), 6);
  EXPECT_EQ(GetItemValue(french, kSetting_rdmDspLanguageID), 6);
}

// The interface form takes the language from the help file the driver names, not from the
// printer's data, and gives every locked setting its default.
TEST_F(DefaultImageTest, TheUiFormTakesTheDriversHelpFileAndKeepsNoLockedSetting) {
  // The two sources disagree on purpose: the printer's data says "fr" (6), the driver's record
  // says "gm" (4). The language found then tells which one was read.
  HANDLE printer = NewPrinter();
  SetHelpFileName(LastPrinterName(), u"C:\\help\\KOLTHLPfr.chm");
  // pHelpFile points into this string, so it must outlive the call that receives driverInfo.
  std::u16string help = u"C:\\help\\KOLTHLPgm.chm";
  DRIVER_INFO_3W driverInfo = {};
  driverInfo.pHelpFile = help.data();
  PrinterContext* context =
      CreatePrinterContext(printer, printer, nullptr, 0, 0x80000000, 0, nullptr, &driverInfo);
  ASSERT_NE(context, nullptr);
  // Made directly, since the Context helper has no way to pass a driver record, and therefore
  // handed to TearDown by hand.
  others_.push_back(context);
  // Still the printer's "fr", although the driver's record was given: creating the context doesn't
  // switch the source, the unlocked defaults further down do.
  EXPECT_EQ(GetItemValue(context, kSetting_rdmLanguageID), 6);

  // Settings that a lock can hold, listed in the same order as the lock bits below. The bits are
  // set all together, so the test shows that locked settings stay, not which bit holds which
  // setting; keep the two lists in step.
  static const WORD kKept[] = {kSetting_dmDefaultSource,  kSetting_rdmMediaType,
                               kSetting_rdmNUPPOSTKind,   kSetting_rdmFuncSelectDuplex,
                               kSetting_rdmLockPrnMethod, kSetting_rdmLockDstResolutionBoth,
                               kSetting_dmColor,          kSetting_rdmFuncSelectMargin};
  static const WORD kLockBits[] = {
      kSetting_rdmLock000InfoBitTray,      kSetting_rdmLock000InfoBitMedia,
      kSetting_rdmLock000InfoBitNupKind,   kSetting_rdmLock000InfoBitDuplex,
      kSetting_rdmLock000InfoBitPrintType, kSetting_rdmLock000InfoBitResolution,
      kSetting_rdmLock001InfoBitColor,     kSetting_rdmLock001InfoBitHeaderFooter};
  // This first run sets the baseline: the values it gives are recorded as the defaults before
  // anything is changed or locked.
  ApplyItemDefaults(context);
  std::vector<INT_PTR> defaults;
  for (WORD id : kKept) defaults.push_back(GetItemValue(context, id));
  // One above the default, so that a kept value and a reset one can't be mistaken for each other.
  for (size_t i = 0; i < std::size(kKept); ++i) SetItemValue(context, kKept[i], defaults[i] + 1);
  for (WORD bit : kLockBits) SetItemValue(context, bit, 1);
  ApplyItemDefaults(context);
  for (size_t i = 0; i < std::size(kKept); ++i)
    EXPECT_EQ(GetItemValue(context, kKept[i]), defaults[i] + 1) << "kept by its lock: " << kKept[i];

  // Values and locks are written again, so that the unlocked form starts from the same state
  // whatever the run before left in them.
  for (size_t i = 0; i < std::size(kKept); ++i) SetItemValue(context, kKept[i], defaults[i] + 1);
  for (WORD bit : kLockBits) SetItemValue(context, bit, 1);
  ApplyItemDefaultsUnlocked(context);
  for (size_t i = 0; i < std::size(kKept); ++i)
    EXPECT_EQ(GetItemValue(context, kKept[i]), defaults[i]) << "no lock in the Ui form: " << kKept[i];
  EXPECT_EQ(GetItemValue(context, kSetting_rdmLanguageID), 4);  // "gm", from the driver
  EXPECT_EQ(GetItemValue(context, kSetting_rdmDspLanguageID), 4);
}

TEST_F(DefaultImageTest, TheDeliverablesFormDecidesTheJobCredentialMarkAndTheToolProbes) {
  // Both tool values are present in all three cases. The probes answering 0 for two of the forms
  // therefore comes from the form and not from an empty registry.
  services_test::SetHklmDword(u"Software\\MELVO\\ToolBlend\\Preview", u"VERSION", 3);
  services_test::SetHklmDword(u"Software\\MELVO\\ToolBlend\\Sheafer", u"INSTALL_COUNT", 1);
  struct Case {
    const char* name;
    SettingsForm form;
    const char* mark;
    BYTE version, tools;
  };
  static const Case kCases[] = {{"settings API", SettingsApiForm(), "", 0, 0},
                                {"interface", InterfaceForm(), "ZCOMMON", 5, 1},
                                {"graphics", GraphicsForm(), "", 0, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Registered by address and still registered when the test body ends, until TearDown clears
    // it. A local in the loop would leave a dangling pointer behind.
    static LibraryVariant variant;
    variant.settingsForm = c.form;
    // Must come before the context is made, since the mark and the tool bytes are checked in the
    // image that creation fills.
    RegisterLibraryVariant(&variant);
    PrinterContext* context = Context(NewPrinter());
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(Text(context->settingsImage + kZcomMarkAt), c.mark);
    EXPECT_EQ(context->settingsImage[kZcomVersionAt], c.version);
    EXPECT_EQ(GetEnvironmentByte(context, kSetting_rdmMGInstalled), c.tools);
    EXPECT_EQ(GetEnvironmentByte(context, kSetting_rdmSFInstalled), c.tools);
    // The bytes between the version and the model signature stay zero in all three forms, the one
    // that writes the mark included.
    for (DWORD at = kZcomMemberAt; at < kModelSignatureAt; ++at)
      EXPECT_EQ(context->settingsImage[at], 0) << at;
  }
}

TEST_F(DefaultImageTest, TheDefaultUiFontFollowsTheResourceDllsLanguage) {
  PrinterContext* context = Context(NewPrinter());
  ASSERT_NE(context, nullptr);
  WCHAR name[32];
  EXPECT_EQ(std::u16string(GetDefaultUiFontName(context, name, 32)), u"Arial");
  // The same context is used on: the font name is worked out from the language item at the time of
  // the call, not fixed when the context was made.
  SetItemValue(context, kSetting_rdmLanguageID, 0);  // "jp"
  EXPECT_EQ(std::u16string(GetDefaultUiFontName(context, name, 32)),
            u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF");
  // A capacity of 3 counts the terminator: two characters are kept and the rest is cut, without an
  // error.
  EXPECT_EQ(std::u16string(GetDefaultUiFontName(context, name, 3)), u"\uFF2D\uFF33");
  EXPECT_EQ(GetDefaultUiFontName(context, nullptr, 32), nullptr);
}

// The printer's stored DEVMODE is taken only when it is of the driver's sizes and version and
// of this model at its current version; whatever its block offsets say, the image's are kept.
// Each case loads it over a clean default image, and a kind-3 context (which never takes the
// printer's default DEVMODE as it stands) shows the same choice.
TEST_F(DefaultImageTest, OnlyACurrentPrinterDevmodeIsTakenAndItsBufferIsFreed) {
  std::string current = DefaultDevmode();
  ASSERT_EQ(current.size(), kDevmodeBytes);
  // others_.back() is the context DefaultDevmode has just made. Copy its image before another call
  // of Context puts a different one at the end.
  std::vector<BYTE> clean(others_.back()->settingsImage, others_.back()->settingsImage + kSettingsImageBytes);
  winsub::StoreU16(current.data() + kCopiesAt, 7);
  // One change to the stored DEVMODE: value is written at offset at, over width bytes. taken is
  // both the expected answer of the load and the choice between 7 copies and 1.
  struct Case {
    const char* name;
    DWORD at;
    DWORD width;
    DWORD value;
    int taken;
  };
  // Each refused row alters a single field of an otherwise acceptable DEVMODE, so the refusal can
  // be laid to that field. The first row writes 7 over 7 and so changes nothing.
  static const Case kCases[] = {
      {"current", kCopiesAt, 2, 7, 1},
      {"block offsets from outside", kImageBlockOffsetAt[1], 2, 0xFFFF, 1},
      {"another dmSize", kDevmodeSizeAt, 2, 212, 0},
      {"dmDriverExtra 1024", kDevmodeExtraAt, 2, 1024, 0},
      {"another driver version", kDevmodeDriverVersionAt, 2, 0x300, 0},
      {"previous private version", kPrivateVersionAt, 4, 329, 0},
      {"another machine", kMachineIdAt, 1, 115, 0},
      {"another model signature", kModelSignatureAt, 4, 0x76697271, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string stored = current;
    if (c.width == 1)
      stored[c.at] = static_cast<char>(c.value);
    else if (c.width == 2)
      winsub::StoreU16(stored.data() + c.at, static_cast<uint16_t>(c.value));
    else
      winsub::StoreU32(stored.data() + c.at, c.value);
    PrinterContext* context = Context(NewPrinter(stored), 3);
    ASSERT_NE(context, nullptr);
    BYTE* image = context->settingsImage;
    EXPECT_EQ(winsub::LoadU16(image + kCopiesAt), c.taken ? 7 : 1);
    // Holds for the row that stores 0xFFFF as well: that DEVMODE is taken, copies and all, but its
    // offset doesn't reach the image, where it would point outside the blocks.
    EXPECT_EQ(winsub::LoadU16(image + kImageBlockOffsetAt[1]), 1236);
    EXPECT_EQ(IsDevmodeHeaderCurrent(image), 1);

    // Making the context may already have brought the printer's values in. Going back to the clean
    // image shows the effect of the direct call alone.
    std::memcpy(image, clean.data(), clean.size());
    // Counted right before the call, so an equal count afterwards means that the load released
    // what it allocated, on the refused rows as on the taken ones.
    long long live = winsub::faults::LiveAllocations();
    EXPECT_EQ(LoadPrinterDevmode(context), c.taken);
    EXPECT_EQ(winsub::faults::LiveAllocations(), live);
    EXPECT_EQ(winsub::LoadU16(image + kCopiesAt), c.taken ? 7 : 1);
    EXPECT_EQ(winsub::LoadU16(image + kImageBlockOffsetAt[1]), 1236);
  }
}

TEST_F(DefaultImageTest, ApplyPublicDefaultsWritesTheModelsValuesAndLeavesTheNamesAlone) {
  PrinterContext* context = Context(NewPrinter());
  ASSERT_NE(context, nullptr);
  // The 0xAA filling separates a field that was written as 0, such as dmPaperLength, from one that
  // was left alone, such as dmReserved1. A zeroed buffer would hide the difference.
  std::vector<BYTE> devmode(kPublicDevmodeBytes, 0xAA);
  ApplyPublicDefaults(devmode.data(), context);
  auto* dm = reinterpret_cast<const DEVMODEW*>(devmode.data());
  EXPECT_EQ(devmode[0], 0xAA);  // dmDeviceName
  EXPECT_EQ(dm->dmSpecVersion, 0x401);
  EXPECT_EQ(dm->dmDriverVersion, 0x400);
  EXPECT_EQ(dm->dmSize, 220);
  EXPECT_EQ(dm->dmDriverExtra, 1016);
  EXPECT_EQ(dm->dmFields, 0x7F03u);
  EXPECT_EQ(dm->dmOrientation, 1);
  // 9 is DMPAPER_A4 and has to agree with the form name "A4" checked below.
  EXPECT_EQ(dm->dmPaperSize, 9);
  EXPECT_EQ(dm->dmPaperLength, 0);
  EXPECT_EQ(dm->dmScale, 100);
  EXPECT_EQ(dm->dmCopies, 1);
  EXPECT_EQ(dm->dmDefaultSource, 7);
  EXPECT_EQ(dm->dmPrintQuality, 600);
  EXPECT_EQ(dm->dmYResolution, 600);
  EXPECT_EQ(dm->dmTTOption, 3);
  EXPECT_EQ(dm->dmCollate, 0);
  EXPECT_EQ(std::u16string(dm->dmFormName), u"A4");
  EXPECT_EQ(dm->dmLogPixels, 0);
  EXPECT_EQ(dm->dmDisplayFrequency, 0u);
  EXPECT_EQ(dm->dmICMMethod, 1u);
  EXPECT_EQ(dm->dmDitherType, 1u);
  EXPECT_EQ(dm->dmReserved1, 0xAAAAAAAAu);
  EXPECT_EQ(dm->dmPanningHeight, 0u);
}

// Each of the 34 fields, in the sample model: a failing value takes the model's default and its
// dmFields bit as the field's row says; a passing value stays.
TEST_F(DefaultImageTest, ValidatePublicFieldsRepairsEachFailingField) {
  PrinterContext* context = Context(NewPrinter());
  ASSERT_NE(context, nullptr);
  std::vector<BYTE> clean(context->settingsImage, context->settingsImage + kSettingsImageBytes);
  // What becomes of the dmFields bit: kSet and kCleared are forced by the check, while kUntouched
  // means that the bit ends as the model's mask has it, not as the image had it.
  enum Bit { kUntouched, kCleared, kSet };
  struct Case {
    const char* name;
    DWORD at;
    DWORD width;
    LONG value;
    LONG after;
    DWORD bit;
    Bit bitAfter;  // the bit is cleared before the check, set for kCleared
  };
  // Values sit at the edge of the accepted ranges: paper 119 and source 16 fail, while 256, the
  // first user-defined number of both, passes, as does the negative quality -2 (DMRES_LOW). The
  // dmFormName row compares the first character alone, 'L' turning into the 'A' of "A4". dmCollate
  // has no row, since its result depends on CanSort; it is checked after the loop.
  static const Case kCases[] = {
      {"dmDeviceName is never written", 0, 2, 'Q', 'Q', 0, kUntouched},
      {"dmSpecVersion without a node", offsetof(DEVMODEW, dmSpecVersion), 2, 7, 0x401, 0, kUntouched},
      {"dmDriverVersion without a node", offsetof(DEVMODEW, dmDriverVersion), 2, 7, 0x400, 0, kUntouched},
      {"dmSize without a node", kDevmodeSizeAt, 2, 7, 220, 0, kUntouched},
      {"dmDriverExtra without a node", kDevmodeExtraAt, 2, 7, 1016, 0, kUntouched},
      {"dmOrientation 3", offsetof(DEVMODEW, dmOrientation), 2, 3, 1, DM_ORIENTATION, kSet},
      {"dmOrientation 2", offsetof(DEVMODEW, dmOrientation), 2, 2, 2, DM_ORIENTATION, kSet},
      {"dmPaperSize 119", offsetof(DEVMODEW, dmPaperSize), 2, 119, 9, DM_PAPERSIZE, kSet},
      {"dmPaperSize 256", offsetof(DEVMODEW, dmPaperSize), 2, 256, 256, DM_PAPERSIZE, kSet},
      {"dmPaperLength without a node", offsetof(DEVMODEW, dmPaperLength), 2, 2970, 0, DM_PAPERLENGTH,
       kCleared},
      {"dmScale without a node", offsetof(DEVMODEW, dmScale), 2, 50, 100, DM_SCALE, kUntouched},
      {"dmCopies 0", offsetof(DEVMODEW, dmCopies), 2, 0, 1, DM_COPIES, kSet},
      {"dmCopies 5", offsetof(DEVMODEW, dmCopies), 2, 5, 5, DM_COPIES, kSet},
      {"dmDefaultSource 16", offsetof(DEVMODEW, dmDefaultSource), 2, 16, 7, DM_DEFAULTSOURCE, kSet},
      {"dmDefaultSource 256", offsetof(DEVMODEW, dmDefaultSource), 2, 256, 256, DM_DEFAULTSOURCE, kSet},
      {"dmPrintQuality -2", offsetof(DEVMODEW, dmPrintQuality), 2, -2, -2, DM_PRINTQUALITY, kSet},
      {"dmPrintQuality 0", offsetof(DEVMODEW, dmPrintQuality), 2, 0, 600, DM_PRINTQUALITY, kSet},
      {"dmColor 0", offsetof(DEVMODEW, dmColor), 2, 0, 1, DM_COLOR, kUntouched},
      {"dmColor 2", offsetof(DEVMODEW, dmColor), 2, 2, 2, DM_COLOR, kSet},
      {"dmDuplex without a node", offsetof(DEVMODEW, dmDuplex), 2, 2, 1, DM_DUPLEX, kSet},
      {"dmYResolution follows dmPrintQuality", offsetof(DEVMODEW, dmYResolution), 2, 300, 600, DM_YRESOLUTION,
       kUntouched},
      {"dmTTOption without a node", offsetof(DEVMODEW, dmTTOption), 2, 2, 3, DM_TTOPTION, kSet},
      {"dmFormName without a node", offsetof(DEVMODEW, dmFormName), 2, 'L', 'A', DM_FORMNAME, kCleared},
      {"dmLogPixels is not tested", offsetof(DEVMODEW, dmLogPixels), 2, 5, 5, 0, kUntouched},
      {"dmDisplayFrequency is not tested", offsetof(DEVMODEW, dmDisplayFrequency), 4, 5, 5, 0, kUntouched},
      {"dmICMMethod without a node", offsetof(DEVMODEW, dmICMMethod), 4, 3, 1, DM_ICMMETHOD, kUntouched},
      {"dmICMIntent without a node", offsetof(DEVMODEW, dmICMIntent), 4, 3, 1, DM_ICMINTENT, kUntouched},
      {"dmMediaType 0", offsetof(DEVMODEW, dmMediaType), 4, 0, 1, DM_MEDIATYPE, kUntouched},
      {"dmDitherType 0", offsetof(DEVMODEW, dmDitherType), 4, 0, 1, DM_DITHERTYPE, kUntouched},
      {"dmReserved1 is never written", offsetof(DEVMODEW, dmReserved1), 4, 9, 9, 0, kUntouched},
      {"dmReserved2 is never written", offsetof(DEVMODEW, dmReserved2), 4, 9, 9, 0, kUntouched},
      {"dmPanningWidth is not tested", offsetof(DEVMODEW, dmPanningWidth), 4, 9, 9, 0, kUntouched},
      {"dmPanningHeight is not tested", offsetof(DEVMODEW, dmPanningHeight), 4, 9, 9, 0, kUntouched},
  };
  BYTE* image = context->settingsImage;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A repair can touch more than the field under test, so each row starts from the whole clean
    // image.
    std::memcpy(image, clean.data(), clean.size());
    if (c.width == 2)
      winsub::StoreU16(image + c.at, static_cast<uint16_t>(c.value));
    else
      winsub::StoreU32(image + c.at, static_cast<DWORD>(c.value));
    // For kSet and kCleared the bit starts opposite to its expected end, so a check that did
    // nothing to it would fail the row.
    DWORD fields = winsub::LoadU32(image + kFieldsAt) & ~c.bit;
    if (c.bitAfter == kCleared) fields |= c.bit;
    winsub::StoreU32(image + kFieldsAt, fields);
    ValidatePublicFields(1, context);
    // Loaded signed, so that -2, stored as 0xFFFE, compares equal to -2 again.
    LONG after = c.width == 2 ? winsub::LoadI16(image + c.at) : winsub::LoadI32(image + c.at);
    EXPECT_EQ(after, c.after);
    // The sample has no dmFields node: every check starts again from the model's mask.
    bool set = c.bitAfter == kSet || (c.bitAfter == kUntouched && (c.bit & kModelFields));
    // Rows without a bit skip this. With kUntouched the mask decides: DM_COLOR is in 0x7F03 and
    // must end set, although it was cleared above; DM_SCALE isn't and must end clear.
    if (c.bit) EXPECT_EQ((winsub::LoadU32(image + kFieldsAt) & c.bit) != 0, set);
  }
  // Without a sort choice, collation is off whatever the image held.
  std::memcpy(image, clean.data(), clean.size());
  // Both the value and its bit are turned on first, so finding them off afterwards can't be an
  // accident of the defaults.
  winsub::StoreU16(image + offsetof(DEVMODEW, dmCollate), 1);
  winsub::StoreU32(image + kFieldsAt, winsub::LoadU32(image + kFieldsAt) | DM_COLLATE);
  ValidatePublicFields(1, context);
  if (!CanSort(context)) {
    EXPECT_EQ(winsub::LoadU16(image + offsetof(DEVMODEW, dmCollate)), 0);
    EXPECT_EQ(winsub::LoadU32(image + kFieldsAt) & DM_COLLATE, 0u);
  } else {
    EXPECT_NE(winsub::LoadU32(image + kFieldsAt) & DM_COLLATE, 0u);
  }
}

TEST_F(DefaultImageTest, DuplexAndMediaTypeFollowTheSettings) {
  PrinterContext* context = Context(NewPrinter());
  ASSERT_NE(context, nullptr);
  BYTE* image = context->settingsImage;
  struct Case {
    const char* name;
    int duplexOn, type, customFunc0;
    SHORT orientation, in, out;
  };
  // in is dmDuplex before the call and out after it. Orientation swaps the result: type 3 gives 2
  // in portrait and 3 in landscape, the long edge types the reverse. With the custom function on,
  // the field itself decides whether duplex applies: 1 stays 1, while 2 is worked out again from
  // type and orientation and becomes 3.
  static const Case kCases[] = {
      {"off", 0, 1, 0, 1, 2, 1},
      {"type 0", 1, 0, 0, 1, 2, 1},
      {"long edge type, portrait", 1, 1, 0, 1, 1, 3},
      {"long edge type, landscape", 1, 17, 0, 2, 1, 2},
      {"short edge type, portrait", 1, 3, 0, 1, 1, 2},
      {"short edge type, landscape", 1, 3, 0, 2, 1, 3},
      {"custom function keeps a simplex field", 1, 3, 1, 1, 1, 1},
      {"custom function and a duplex field", 1, 3, 1, 2, 2, 3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // One context serves all the rows, so each row writes all five inputs; one left out would keep
    // the value of the row before.
    SetItemValue(context, kSetting_rdmFuncSelectDuplex, c.duplexOn);
    SetItemValue(context, kSetting_rdmDuplexType, c.type);
    SetItemValue(context, kSetting_wdmCustomFunc0, c.customFunc0);
    winsub::StoreU16(image + offsetof(DEVMODEW, dmOrientation), static_cast<uint16_t>(c.orientation));
    winsub::StoreU16(image + offsetof(DEVMODEW, dmDuplex), static_cast<uint16_t>(c.in));
    // With a null DEVMODE the call works on the context's own image, which is where the result is
    // read.
    SyncDevmodeDuplex(nullptr, context);
    EXPECT_EQ(winsub::LoadI16(image + offsetof(DEVMODEW, dmDuplex)), c.out);
  }
  SetItemValue(context, kSetting_rdmMediaType, 1108);
  std::vector<BYTE> other(kPublicDevmodeBytes, 0);
  // Here a DEVMODE is given, and the media type of the context's settings, 1108, lands in that
  // buffer.
  SyncDevmodeMediaType(other.data(), context);
  EXPECT_EQ(winsub::LoadU32(other.data() + offsetof(DEVMODEW, dmMediaType)), 1108u);
}

// The derived items follow the settings; the driver's identification code is stored for the
// kinds that build or reload settings, not after a merge (kind 2).
TEST_F(DefaultImageTest, SyncDerivedItemsFollowsTheSettingsAndTheKind) {
  PrinterContext* context = Context(NewPrinter());
  ASSERT_NE(context, nullptr);
  char code[kDriverIdCodeBytes];
  // The expected code comes from the driver's own function, so the test covers when the code is
  // stored, not what it contains.
  FillDriverIdCode(0, code);
  for (int kind : {1, 2, 3, 4}) {
    SCOPED_TRACE(kind);
    // The inputs start opposite to what is expected: "x" for the code, 1 for an item that must end
    // 0, and 0 for one that must end 1. Nothing can pass by being left over from the previous
    // kind.
    SetItemText(context, FindItemById(context, kSetting_rdmOther), u"x");
    SetItemValue(context, kSetting_wdmUIStart, 1);
    SetItemValue(context, kSetting_rdmExtOutputEMFSpool, 0);
    // kind & 1 runs 1, 0, 1, 0, so the environment byte has to change in every round to match.
    SetItemValue(context, kSetting_rdmUIModeChange, kind & 1);
    SyncDerivedItems(nullptr, context, kind);
    WCHAR other[kDriverIdCodeBytes + 1];
    GetItemTextById(context, kSetting_rdmOther, other, kDriverIdCodeBytes + 1);
    std::string narrow(other, other + std::char_traits<char16_t>::length(other));
    EXPECT_EQ(narrow, kind == 2 ? std::string("x") : std::string(code));
    EXPECT_EQ(GetItemValue(context, kSetting_wdmUIStart), 0);
    EXPECT_EQ(GetItemValue(context, kSetting_rdmExtOutputEMFSpool), 1);
    EXPECT_EQ(GetEnvironmentByte(context, kSetting_rdmPresentUIMode), kind & 1);
  }
}

// Kind 2 gives the description defaults and takes the printer's DEVMODE before the checks, though
// the sample describes none of the size words the DEVMODE is compared by; any kind but 1 and 2
// writes the model's public defaults into the DEVMODE given.
TEST_F(DefaultImageTest, ApplyDefaultsByKindChoosesItsSteps) {
  std::string stored = DefaultDevmode();
  winsub::StoreU16(stored.data() + kCopiesAt, 7);
  PrinterContext* context = Context(NewPrinter(stored));
  ASSERT_NE(context, nullptr);
  // A third value beside the default 1 and the stored 7: finding 7 afterwards proves that kind 2
  // loaded the printer's DEVMODE again, rather than keeping the image or stopping at the defaults.
  winsub::StoreU16(context->settingsImage + kCopiesAt, 3);
  SetItemValue(context, kSetting_wdmUIStart, 1);
  ApplyDefaultsByKind(context->settingsImage, 2, context);
  EXPECT_EQ(winsub::LoadU16(context->settingsImage + kCopiesAt), 7);
  EXPECT_EQ(GetItemValue(context, kSetting_wdmUIStart), 0);

  // The context's image has 7 copies by now, and the buffer given still ends with 1: kind 3 writes
  // the model's values, not the context's current ones.
  std::vector<BYTE> devmode(kPublicDevmodeBytes, 0);
  ApplyDefaultsByKind(devmode.data(), 3, context);
  EXPECT_EQ(winsub::LoadU16(devmode.data() + kDevmodeSizeAt), 220);
  EXPECT_EQ(winsub::LoadU16(devmode.data() + kCopiesAt), 1);
}

// Every allocation of the build fails in turn: the answer is null or a whole image, and
// nothing is left allocated.
TEST_F(DefaultImageTest, FailingAllocationsGiveNullOrAWholeImage) {
  // The context is built before the loop starts, so the failures hit the build of the default
  // image and not the setup.
  PrinterContext* context = Context(NewPrinter(DefaultDevmode()));
  ASSERT_NE(context, nullptr);
  FaultLoopOptions options;
  options.throughEveryAllocation = true;
  FaultLoopResult result = FailEachAllocation(
      [&] {
        // The image belongs to the caller and must be released before returning, or it would count
        // as left allocated. Null is reported as false, the permitted answer to a failed
        // allocation; an image that is returned has to pass the full checks even if some
        // allocation failed on the way.
        BYTE* image = BuildDefaultDevmode(context, 0);
        if (!image) return false;
        EXPECT_EQ(IsDevmodeHeaderCurrent(image), 1);
        EXPECT_EQ(ValidatePrivateDevmode(image, context), 1);
        EXPECT_EQ(winsub::LoadU16(image + kDevmodeSizeAt), 220);
        FreeMem(image);
        return true;
      },
      {}, options);
  EXPECT_TRUE(result.succeeded);
  // Guards the test itself: with no failure injected, the loop would succeed without having tried
  // anything.
  EXPECT_GT(result.failures, 0u);
}

}  // namespace
