// The printable check and the matching of a job's paper with the spooler's forms.
#include "ui64/entry/query_print.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "settings/devmode/devmode_layout.h"
#include "ui64/entry/document_properties.h"
#include "ui_fixture.h"

namespace {

constexpr SHORT kA4Position = 9;  // A4's place in the standard forms, counted from 1

// Tests take either a full DEVMODE from the document properties worker or a bare one whose fields
// are all chosen by hand.
class QueryPrintTest : public UiTest {
 protected:
  // With no input DEVMODE and only DM_OUT_BUFFER set, the worker fills the buffer for the
  // fixture's printer. The vector owns the bytes, so it must outlive the pointer a test takes into
  // it.
  std::vector<BYTE> Stored() {
    std::vector<BYTE> out = DevmodeBuffer();
    EXPECT_EQ(DocumentPropertiesWorker(nullptr, printer_, nullptr, AsDevmode(out), nullptr, DM_OUT_BUFFER),
              1);
    return out;
  }
  static DEVMODEW Job(DWORD fields, SHORT paperSize, SHORT width, SHORT length, const char16_t* formName) {
    DEVMODEW job = {};
    job.dmSize = sizeof job;
    job.dmFields = fields;
    job.dmPaperSize = paperSize;
    job.dmPaperWidth = width;
    job.dmPaperLength = length;
    // Copies no terminator: the zeroed struct supplies it, so a name must stay shorter than
    // dmFormName. Null leaves the name empty.
    if (formName) std::memcpy(job.dmFormName, formName, std::char_traits<char16_t>::length(formName) * 2);
    return job;
  }
};

TEST_F(QueryPrintTest, FormMatching) {
  constexpr DWORD kSize = DM_PAPERLENGTH | DM_PAPERWIDTH;
  struct Case {
    const char* what;
    DEVMODEW job;
    int answer;
    SHORT paperSize, width, length;
    std::u16string formName;
  };
  // Lengths are in tenths of a millimetre: 2975 is 5 from A4's 2970 and snaps to it, while 2981 is
  // 11 away and stays, even though paper size and name both say A4. Nonzero sizes thus decide
  // before the paper size, and a set paper size before the name: size 0 gives kFormNone despite a
  // valid "A4".
  const Case cases[] = {
      {"within 1 mm of A4", Job(kSize, 0, 2100, 2975, nullptr), kFormMatched, kA4Position, 2100, 2970, u"A4"},
      {"1.1 mm off every form", Job(kSize | DM_PAPERSIZE, kA4Position, 2100, 2981, u"A4"),
       kFormCustomUnmatched, kA4Position, 2100, 2981, u"A4"},
      {"set but zero sizes fall through", Job(kSize | DM_PAPERSIZE, kA4Position, 0, 0, nullptr), kFormMatched,
       kA4Position, 2100, 2970, u"A4"},
      {"paper size 0", Job(DM_PAPERSIZE | DM_FORMNAME, 0, 0, 0, u"A4"), kFormNone, 0, 0, 0, u"A4"},
      {"paper size past the forms", Job(DM_PAPERSIZE, 999, 0, 0, nullptr), kFormNone, 999, 0, 0, u""},
      {"form name", Job(DM_FORMNAME, 0, 0, 0, u"A4"), kFormMatched, kA4Position, 2100, 2970, u"A4"},
      {"form name in another case", Job(DM_FORMNAME, 0, 0, 0, u"a4"), kFormNone, 0, 0, 0, u"a4"},
  };
  for (const Case& c : cases) {
    // The match writes into the job, so each case works on a copy.
    DEVMODEW job = c.job;
    EXPECT_EQ(MatchDevmodeForm(printer_, &job), c.answer) << c.what;
    EXPECT_EQ(job.dmPaperSize, c.paperSize) << c.what;
    EXPECT_EQ(job.dmPaperWidth, c.width) << c.what;
    EXPECT_EQ(job.dmPaperLength, c.length) << c.what;
    EXPECT_EQ(std::u16string(job.dmFormName), c.formName) << c.what;
    if (c.answer == kFormMatched) {
      EXPECT_TRUE(job.dmFields & DM_FORMNAME) << c.what;
    }
  }
}

TEST_F(QueryPrintTest, AShortDevmodeIsNotWrittenPastItsSize) {
  // A job DEVMODE that ends before dmFormName: the name rule and the write-back are skipped.
  constexpr WORD kShort = offsetof(DEVMODEW, dmFormName);
  // The buffer keeps the full struct's length, so a write past the short size lands in the 0xEE
  // filler and shows up below.
  std::vector<BYTE> bytes(sizeof(DEVMODEW), 0xEE);
  DEVMODEW job = Job(DM_PAPERSIZE, kA4Position, 0, 0, nullptr);
  std::memcpy(bytes.data(), &job, kShort);
  auto* shortJob = reinterpret_cast<DEVMODEW*>(bytes.data());
  // Job() set the full size, so it is cut down after the copy.
  shortJob->dmSize = kShort;
  EXPECT_EQ(MatchDevmodeForm(printer_, shortJob), kFormNone);
  for (size_t i = kShort; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], 0xEE) << i;
  // Not even the width, which lies inside the short size, is filled in from A4.
  EXPECT_EQ(shortJob->dmPaperWidth, 0);
}

TEST_F(QueryPrintTest, PrintableCheck) {
  EXPECT_FALSE(QueryPrintableWorker(nullptr));
  DEVQUERYPRINT_INFO info = {};
  info.cbSize = sizeof info;
  info.hPrinter = printer_;
  // A marker value: neither successful call below may change it.
  info.cchNeeded = 77;
  EXPECT_TRUE(QueryPrintableWorker(&info));
  std::vector<BYTE> devmode = Stored();
  DEVMODEW* job = AsDevmode(devmode);
  // Without paper size and form name, only the measurements can lead to A4.
  job->dmFields =
      (job->dmFields & ~static_cast<DWORD>(DM_PAPERSIZE | DM_FORMNAME)) | DM_PAPERLENGTH | DM_PAPERWIDTH;
  job->dmPaperWidth = 2100;
  job->dmPaperLength = 2975;
  info.pDevMode = job;
  EXPECT_TRUE(QueryPrintableWorker(&info));
  // The result is written back into the caller's own DEVMODE, 2975 becoming 2970.
  EXPECT_EQ(job->dmPaperLength, 2970);
  EXPECT_EQ(std::u16string(job->dmFormName), u"A4");
  EXPECT_EQ(info.cchNeeded, 77u);
  EXPECT_EQ(info.pszErrorStr, nullptr);
}

}  // namespace
