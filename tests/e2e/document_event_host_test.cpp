// The interface DLL's start-of-document work as GDI reaches it: escape 122 to the graphics
// DLL with the three texts of the driver string DLL named after the printer's help file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kolt/job_stream.h"
#include "machine_fixture.h"
#include "print_dc_printer.h"
#include "test_machine.h"
#include "winsub/gdi.h"
#include "winsub/host.h"
#include "winsub/host/gdi_host.h"
#include "winsub/spooler.h"

namespace {

constexpr ULONG kDriverStringsEscape = 122;
// Three text rows and a closing row whose key is 0.
constexpr size_t kTableBytes = 4 * sizeof(DriverStringRecord);

// Installs the printer with the interface DLL under test, prints through the GDI calls, and reads
// back what reached the graphics DLL from the escape log.
class DocumentEventHostTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ASSERT_TRUE(InstallPrintDcPrinter(KOLTUI_PATH));
    // The string DLL is copied in under the base name xyz, which is what ties it to a help file
    // called xyz.chm.
    std::ifstream in(DRIVER_STRINGS_DLL_PATH, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    ASSERT_TRUE(test_machine::WriteDriveFile(test_machine::kDriverDir + u"xyz.dll", bytes.str()));
  }
  static void SetHelpFile(const std::u16string& name) {
    HANDLE printer =
        test_machine::AsAdministrator([] { return test_machine::OpenPrinterHandle(u"Sample", true); });
    ASSERT_NE(printer, nullptr);
    // The size is in bytes and includes the terminator: xyz.chm has 7 characters, so (7 + 1) * 2 =
    // 16.
    ASSERT_EQ(
        SetPrinterDataW(printer, const_cast<LPWSTR>(u"HelpFileName"), REG_SZ,
                        reinterpret_cast<BYTE*>(const_cast<char16_t*>(name.c_str())), (name.size() + 1) * 2),
        ERROR_SUCCESS);
    ClosePrinter(printer);
  }
  // The driver-string escapes of a one-page job.
  static std::vector<winsub::gdi::EscapeRecord> PrintOnePage() {
    std::vector<winsub::gdi::EscapeRecord> escapes;
    HDC hdc = CreateDCW(nullptr, u"Sample", nullptr, nullptr);
    if (!hdc) return escapes;
    DOCINFOW doc = {sizeof(DOCINFOW), u"Report", nullptr, nullptr, 0};
    if (StartDocW(hdc, &doc) > 0) {
      StartPage(hdc);
      EndPage(hdc);
      EndDoc(hdc);
    }
    // The log is looked up by the device context, so it has to be read before DeleteDC. The
    // records are copied out and stay valid afterwards.
    for (const auto& record : winsub::gdi::EscapeLog(hdc))
      if (record.escape == kDriverStringsEscape) escapes.push_back(record);
    DeleteDC(hdc);
    return escapes;
  }
  // The rows point into the record's own input bytes, so the record must outlive them. Tests check
  // the input's size against kTableBytes before reading any row.
  static const DriverStringRecord* Rows(const winsub::gdi::EscapeRecord& record) {
    return reinterpret_cast<const DriverStringRecord*>(record.input.data());
  }
};

TEST_F(DocumentEventHostTest, StartOfDocumentSendsTheStringDllsTexts) {
  SetHelpFile(u"xyz.chm");
  auto escapes = PrintOnePage();
  // Exactly one record also shows that the escape is sent once per document.
  ASSERT_EQ(escapes.size(), 1u);
  ASSERT_EQ(escapes[0].input.size(), kTableBytes);
  const DriverStringRecord* rows = Rows(escapes[0]);
  EXPECT_EQ(rows[0].key, 731);
  EXPECT_EQ(rows[0].stringId, 15000);
  EXPECT_EQ(std::u16string(rows[0].text), u"Ten chars!");
  // The string is built up to the first zero, so a length of exactly kDriverStringChars means the
  // text was cut there and a terminator follows it.
  std::u16string cut(rows[1].text);
  EXPECT_EQ(cut.size(), kDriverStringChars);
  EXPECT_EQ(cut.substr(0, 3), u"abc");
  // A row without text keeps its place and its key, so the rows after it do not move up.
  EXPECT_EQ(rows[2].key, 735);
  EXPECT_EQ(std::u16string(rows[2].text), u"");
  EXPECT_EQ(rows[3].key, 0);
}

// No help file is set here, yet the escape still goes out once at full size: the keys stay filled
// in and only the texts are blank.
TEST_F(DocumentEventHostTest, WithoutAHelpFileTheTextsAreEmpty) {
  auto escapes = PrintOnePage();
  ASSERT_EQ(escapes.size(), 1u);
  ASSERT_EQ(escapes[0].input.size(), kTableBytes);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(std::u16string(Rows(escapes[0])[i].text), u"") << i;
  EXPECT_EQ(Rows(escapes[0])[1].key, 733);
}

}  // namespace
