// Document properties without a window: the size answers, the stored and default settings
// written out, a caller's DEVMODE merged, and the sheet callback's no-window path.
#include "ui64/entry/document_properties.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "context/printer_context.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/devmode/devmode_versions.h"
#include "ui64/entry/property_sheets.h"
#include "ui64/entry/settings_check.h"
#include "ui_context_fixture.h"
#include "winsub/spooler.h"

namespace {

constexpr LONG kOk = 1;
constexpr SHORT kPortrait = 1;
constexpr SHORT kLandscape = 2;

// DocumentPropertiesWorker is called with no window throughout. A request ends in the size answer,
// in kOk with the output filled, or in -1, and Stored() supplies the valid DEVMODE that the merge
// tests start from.
class DocumentPropertiesTest : public UiContextTest {
 protected:
  DocumentPropertiesTest() : UiContextTest(kByTest) {}
  // The model's own DEVMODE of the printer, as an application gets it first.
  std::vector<BYTE> Stored() {
    std::vector<BYTE> out = DevmodeBuffer();
    EXPECT_EQ(DocumentPropertiesWorker(nullptr, printer_, nullptr, AsDevmode(out), nullptr, DM_OUT_BUFFER),
              kOk);
    // Returned at full buffer length, unlike a bare DEVMODE, so that callers can look at the bytes
    // behind it.
    return out;
  }
};

TEST_F(DocumentPropertiesTest, SizeQueriesOpenNothing) {
  struct Case {
    DWORD mode;
    bool withOutput;
  };
  // Two things make a call a size query: mode 0, even with an output buffer, and a missing output
  // buffer, whatever the mode says.
  const Case cases[] = {{0, true}, {0, false}, {DM_OUT_BUFFER, false}, {DM_IN_BUFFER | DM_OUT_BUFFER, false}};
  for (const Case& c : cases) {
    std::vector<BYTE> out = DevmodeBuffer();
    // Cleared before each call, so the zero counts below cover this query alone: the size is
    // answered without asking the spooler about the printer or its driver.
    winsub::spooler::ResetCallCounts();
    EXPECT_EQ(DocumentPropertiesWorker(nullptr, printer_, nullptr, c.withOutput ? AsDevmode(out) : nullptr,
                                       nullptr, c.mode),
              kDevmodeSizeAnswer)
        << c.mode;
    EXPECT_EQ(winsub::spooler::CallCount("GetPrinterW"), 0u);
    EXPECT_EQ(winsub::spooler::CallCount("GetPrinterDriverW"), 0u);
  }
  std::vector<BYTE> out = DevmodeBuffer();
  EXPECT_EQ(AdvancedDocumentPropertiesWorker(nullptr, printer_, nullptr, nullptr, nullptr),
            kDevmodeSizeAnswer);
}

TEST_F(DocumentPropertiesTest, OutBufferAloneWritesTheStoredAndDefaultSettings) {
  std::vector<BYTE> out = Stored();
  const DEVMODEW* devmode = AsDevmode(out);
  EXPECT_EQ(devmode->dmSize, kPublicDevmodeBytes);
  EXPECT_EQ(devmode->dmDriverExtra, kPrivateDevmodeBytes);
  EXPECT_EQ(IsDevmodeHeaderCurrent(out.data()), 1);
  // Nothing is written past the DEVMODE.
  for (size_t i = kDevmodeBytes; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
}

TEST_F(DocumentPropertiesTest, InBufferComesBackMerged) {
  std::vector<BYTE> in = Stored();
  // Chosen as the opposite of the stored value, so the output can match only if the caller's
  // setting was merged.
  SHORT orientation = AsDevmode(in)->dmOrientation == kPortrait ? kLandscape : kPortrait;
  AsDevmode(in)->dmOrientation = orientation;
  // dmFields names the members the caller has set; the orientation is marked so that it counts as
  // given.
  AsDevmode(in)->dmFields |= DM_ORIENTATION;
  std::vector<BYTE> out = DevmodeBuffer();
  EXPECT_EQ(DocumentPropertiesWorker(nullptr, printer_, nullptr, AsDevmode(out), AsDevmode(in),
                                     DM_IN_BUFFER | DM_OUT_BUFFER),
            kOk);
  EXPECT_EQ(AsDevmode(out)->dmOrientation, orientation);
  EXPECT_EQ(IsDevmodeHeaderCurrent(out.data()), 1);
}

TEST_F(DocumentPropertiesTest, AnotherDriversDevmodeMergesItsPublicPart) {
  std::vector<BYTE> stored = Stored();
  // Public part plus 40 private bytes, 220 + 40 = 260. The private bytes keep the 0x5C pattern, as
  // data this driver did not write.
  std::vector<BYTE> foreign(kPublicDevmodeBytes + 40, 0x5C);
  std::memcpy(foreign.data(), stored.data(), kPublicDevmodeBytes);
  DEVMODEW* in = AsDevmode(foreign);
  // The size of the literal includes its closing zero: 16 characters, 32 bytes, within the 32
  // characters of dmDeviceName.
  std::memcpy(in->dmDeviceName, u"Another printer", sizeof u"Another printer");
  // Must equal the 40 bytes added to the vector; a larger number would send a reader past its end.
  in->dmDriverExtra = 40;
  in->dmDriverVersion = 0x0123;
  in->dmOrientation = in->dmOrientation == kPortrait ? kLandscape : kPortrait;
  in->dmFields |= DM_ORIENTATION;
  std::vector<BYTE> out = DevmodeBuffer();
  EXPECT_EQ(
      DocumentPropertiesWorker(nullptr, printer_, nullptr, AsDevmode(out), in, DM_IN_BUFFER | DM_OUT_BUFFER),
      kOk);
  EXPECT_EQ(AsDevmode(out)->dmOrientation, in->dmOrientation);
  // The caller keeps the sizes its own DEVMODE named: no more private bytes than it had.
  EXPECT_EQ(AsDevmode(out)->dmDriverExtra, 40);
  // Starts at 260, the end of the caller's form. Writing the full 1236 bytes of this driver's form
  // would show up here.
  for (size_t i = kPublicDevmodeBytes + 40; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
}

TEST_F(DocumentPropertiesTest, APromptWaitsForTheSheets) {
  std::vector<BYTE> out = DevmodeBuffer();
  // DM_PROMPT asks for a dialog, which this call does not show, so it fails instead of writing the
  // settings unasked.
  EXPECT_EQ(DocumentPropertiesWorker(nullptr, printer_, nullptr, AsDevmode(out), nullptr,
                                     DM_OUT_BUFFER | DM_PROMPT),
            -1);
  // The advanced form turns a negative result into 0.
  EXPECT_EQ(AdvancedDocumentPropertiesWorker(nullptr, printer_, nullptr, AsDevmode(out), nullptr), 0);
}

TEST_F(DocumentPropertiesTest, SheetCallbackWithoutInfo) {
  std::vector<BYTE> out = DevmodeBuffer();
  // Starts zeroed, so there is no input DEVMODE and cbOut holds 0 until the callback sets it.
  DOCUMENTPROPERTYHEADER header = {};
  header.cbSize = sizeof header;
  header.hPrinter = printer_;
  header.pdmOut = AsDevmode(out);
  // Mode 0 is a size query here too, and the size comes back twice: as the result and in cbOut.
  header.fMode = 0;
  EXPECT_EQ(DocumentSheetsWorker(nullptr, reinterpret_cast<LPARAM>(&header)), kDevmodeSizeAnswer);
  EXPECT_EQ(header.cbOut, static_cast<DWORD>(kDevmodeSizeAnswer));
  header.fMode = DM_OUT_BUFFER;
  // Set back to 0, so the value checked below can come only from the second call. That call
  // returns 1 for success but still reports the size in cbOut.
  header.cbOut = 0;
  EXPECT_EQ(DocumentSheetsWorker(nullptr, reinterpret_cast<LPARAM>(&header)), 1);
  EXPECT_EQ(header.cbOut, static_cast<DWORD>(kDevmodeSizeAnswer));
  EXPECT_EQ(IsDevmodeHeaderCurrent(out.data()), 1);
  // Without a header there is nothing to read or fill in, and the callback answers -1.
  EXPECT_EQ(DocumentSheetsWorker(nullptr, 0), -1);
}

TEST_F(DocumentPropertiesTest, APrinterWithoutItsDescriptionFileFails) {
  ASSERT_TRUE(test_machine::InstallDriver(u"Empty", "", u"EMPTY.RPD"));
  ASSERT_TRUE(test_machine::AddPrinter(u"Bare", u"Empty"));
  HANDLE bare = Open(u"Bare");
  // The printer itself opens, so the -1 below comes from the missing description and not from a
  // bad handle.
  ASSERT_NE(bare, nullptr);
  std::vector<BYTE> out = DevmodeBuffer();
  EXPECT_EQ(DocumentPropertiesWorker(nullptr, bare, nullptr, AsDevmode(out), nullptr, DM_OUT_BUFFER), -1);
}

TEST_F(DocumentPropertiesTest, AnImageOfOtherSizesIsReset) {
  PrinterContext* context = MakeContext(printer_, 0, kModeDocPropsNoUi);
  ASSERT_NE(context, nullptr);
  std::vector<BYTE> before(context->settingsImage, context->settingsImage + kDevmodeBytes);
  // A stored image that claims 8 private bytes less.
  WORD extra = kPrivateDevmodeBytes - 8;
  // Copied bytewise, since the image is a plain byte array and the offset need not suit a direct
  // WORD access.
  std::memcpy(context->settingsImage + kDevmodeExtraAt, &extra, sizeof extra);
  // Works on the context's image in place: the wrong size is replaced and the extra size reads
  // 1016 again.
  SettingsImageCheck(context);
  WORD after = 0;
  std::memcpy(&after, context->settingsImage + kDevmodeExtraAt, sizeof after);
  EXPECT_EQ(after, kPrivateDevmodeBytes);
  EXPECT_EQ(IsDevmodeHeaderCurrent(context->settingsImage), 1);
  // Ended last, because the checks above still read the image through the context.
  EndContext(context);
}

}  // namespace
