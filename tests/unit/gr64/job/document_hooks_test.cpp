// The document hooks over the stand-in spool DLL and a filter plug-in: the blocks of a job in
// their order, the calls the output path hears, the job-level lines, raw mode, a reset in
// the document and a failing output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../support/gr_machine.h"
#include "context/context_cache.h"
#include "context/printer_context.h"
#include "description/desc_queries.h"
#include "escape/escapes.h"
#include "faults.h"
#include "job/job_settings.h"
#include "job_decoder.h"
#include "pdev/hooks.h"
#include "pdev/pdev.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "test_machine.h"
#include "winsub/errors.h"
#include "winsub/faults.h"
#include "winsub/machine.h"
#include "winsub/modules.h"
#include "winsub/registry.h"
#include "winsub/spooler.h"
#include "winsub/wtext.h"

namespace {
// The sample model's job-start and page-start blocks.
constexpr const char* kJobStartBlock = "F3 292";
constexpr const char* kPageStartBlock = "F4 55";

using Lines = std::vector<std::string>;
const char16_t kSpoolFolder[] = u"C:\\Windows\\System32\\spool\\PRINTERS\\";
const char16_t kFilterName[] = u"KOLTFILT.DLL";

std::string HostFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The capture as one entry per block ("F3 292", "F5 20"); bytes that are no block header end
// the walk as "raw N".
Lines Blocks(const std::string& prn) {
  Lines out;
  size_t at = 0;
  while (at + 8 <= prn.size()) {
    uint32_t type, length;
    std::memcpy(&type, prn.data() + at, 4);
    std::memcpy(&length, prn.data() + at + 4, 4);
    if (type < 0xF0 || type > 0xF7 || at + 8 + length > prn.size()) break;
    char text[32];
    std::snprintf(text, sizeof text, "%X %u", type, length);
    out.push_back(text);
    at += 8 + length;
  }
  if (at < prn.size()) out.push_back("raw " + std::to_string(prn.size() - at));
  return out;
}

Lines SplitLines(const std::string& text) {
  Lines out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

class DocumentHooksTest : public GrMachineTest {
 protected:
  explicit DocumentHooksTest(std::string model = {}) : GrMachineTest(std::move(model)) {}
  void SetUp() override {
    GrMachineTest::SetUp();
    InstallSpoolDll(SPOOL_CAPTURE_PATH);
  }
  void InstallSpoolDll(const char* hostPath) {
    ASSERT_TRUE(test_machine::WriteDriveFile(test_machine::kDriverDir + u"QV48N894.DLL", HostFile(hostPath)));
  }
  // A filter plug-in registered under id, with its InstallPath when path is not empty.
  void RegisterFilter(const std::u16string& id, const std::u16string& path) {
    test_machine::AsAdministrator([&] {
      HKEY key = nullptr;
      std::u16string keyPath = u"Software\\MELVO\\KoltPlugins\\iKOLTFilter\\" + id;
      EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                &key, nullptr),
                ERROR_SUCCESS);
      if (!path.empty())
        RegSetValueExW(key, u"InstallPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                       static_cast<DWORD>((path.size() + 1) * 2));
      RegCloseKey(key);
      return 0;
    });
  }
  void InstallFilter() {
    ASSERT_TRUE(test_machine::WriteDriveFile(test_machine::kDriverDir + kFilterName,
                                             HostFile(FAKE_FILTER_PLUGIN_PATH)));
  }
  SURFOBJ* Surface(Pdev* pdev) {
    surfaces_.push_back(std::make_unique<SURFOBJ>());
    surfaces_.back()->dhpdev = reinterpret_cast<DHPDEV>(pdev);
    return surfaces_.back().get();
  }
  std::string Capture(DWORD job, const char16_t* extension) {
    return test_machine::ReadDriveFile(kSpoolFolder + winsub::Utf8ToUtf16(std::to_string(job)) + extension);
  }
  Lines CaptureBlocks(DWORD job) { return Blocks(Capture(job, u".prn")); }
  Lines CallLog(DWORD job) { return SplitLines(Capture(job, u".log")); }
  // A whole job of `pages` pages; true when every hook answered TRUE.
  bool PrintJob(SURFOBJ* so, const std::u16string& name, DWORD job, int pages) {
    std::u16string copy = name;
    bool ok = DrvStartDoc(so, copy.data(), job);
    for (int i = 0; i < pages; ++i) {
      ok = DrvStartPage(so) && ok;
      ok = DrvSendPage(so) && ok;
    }
    return DrvEndDoc(so, 0) && ok;
  }
  std::vector<std::unique_ptr<SURFOBJ>> surfaces_;
};

// The job-level blocks the sample printer writes on a first page, before the page-start block.
Lines JobLevelBlocks(const Pdev* pdev, uint32_t nameBlock) {
  Lines out = {kJobStartBlock, "F3 " + std::to_string(nameBlock)};
  if (pdev->jobDevmodeBlock) out.push_back("F7 1236");
  return out;
}

TEST_F(DocumentHooksTest, TwoPagesGiveTheBlocksAndSpoolCallsInOrder) {
  Pdev* pdev = Enable();
  ASSERT_NE(pdev, nullptr);
  ASSERT_TRUE(PrintJob(Surface(pdev), u"Report", 7, 2));
  Lines expected = JobLevelBlocks(pdev, 20 + 6 + 3);
  for (const char* block :
       {kPageStartBlock, "F0 0", "F5 20", "F1 0", kPageStartBlock, "F0 0", "F5 20", "F1 0"})
    expected.push_back(block);
  EXPECT_EQ(CaptureBlocks(7), expected);
  Lines calls = {"DrvSplStartDocEx 7", "DrvSplStartPage", "DrvSplWritePrinter 300"};
  for (const char* write : {"8", "20", "6", "3"}) calls.push_back(std::string("DrvSplWritePrinter ") + write);
  if (pdev->jobDevmodeBlock) calls.insert(calls.end(), {"DrvSplWritePrinter 8", "DrvSplWritePrinter 1236"});
  for (int page = 0; page < 2; ++page) {
    if (page) calls.push_back("DrvSplStartPage");
    calls.insert(calls.end(), {"DrvSplWritePrinter 63", "DrvSplWritePrinter 8", "DrvSplEndPage",
                               "DrvSplWritePrinter 8", "DrvSplWritePrinter 20", "DrvSplWritePrinter 8"});
  }
  calls.insert(calls.end(), {"DrvSplEndDoc", "DrvSplClose"});
  EXPECT_EQ(CallLog(7), calls);
  EXPECT_EQ(pdev->stream.module, nullptr);
  // The page-begin record: printable width and length, the resolution twice.
  std::string prn = Capture(7, u".prn");
  size_t data = prn.find(std::string("\xF5\0\0\0\x14\0\0\0", 8));
  ASSERT_NE(data, std::string::npos);
  const BYTE* record = reinterpret_cast<const BYTE*>(prn.data()) + data + 8;
  uint32_t width, length;
  uint16_t xdpi, ydpi;
  std::memcpy(&width, record + 4, 4);
  std::memcpy(&length, record + 8, 4);
  std::memcpy(&xdpi, record + 12, 2);
  std::memcpy(&ydpi, record + 14, 2);
  EXPECT_EQ(record[0], 0x60);
  EXPECT_EQ(width, static_cast<uint32_t>(pdev->printableWidth));
  EXPECT_EQ(length, static_cast<uint32_t>(pdev->printableLength));
  EXPECT_EQ(xdpi, pdev->resolution);
  EXPECT_EQ(ydpi, pdev->resolution);
  EXPECT_EQ(record[16], 0x61);
}

// The sample model with a forcing rule that moves the paper: paper fed by hand puts back the
// automatic tray and the default paper.
std::string ModelWithHandFeedForcingRule() {
  std::ifstream in(SourcePath("samples/KOLTFEND.RPD"), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string model = text.str();
  const std::string row = "  RPD_IDC_PRESET_CHOICE_SOURCETRAY NULL NULL TrayRules NULL NULL NULL NULL\n";
  const size_t at = model.find(row);
  if (at == std::string::npos) return {};
  model.replace(
      at, row.size(),
      "  RPD_IDC_PRESET_CHOICE_SOURCETRAY NULL NULL TrayRules NULL HandFeedTakesDefaults NULL NULL\n");
  model.insert(model.find("*Exclusive: {"),
               "*Judge 60=HandFed: (RPD_IDC_PRESET_CHOICE_SOURCETRAY == IDS_SOURCE_MANUAL)\n"
               "*Action 60=DefaultTrayAndPaper: { RPD_IDC_PRESET_CHOICE_SOURCETRAY IDS_SOURCE_AUTO "
               "RPD_IDC_PRESET_CHOICE_PAPERSIZE Default }\n"
               "*Transact 60=HandFeedTakesDefaults: { { HandFed DefaultTrayAndPaper } }\n");
  return model;
}

class PaperForcingRuleTest : public DocumentHooksTest {
 protected:
  PaperForcingRuleTest() : DocumentHooksTest(ModelWithHandFeedForcingRule()) {}
};

// A forcing rule of the model that moves the paper moves it for the whole job: the surface GDI
// is given, the job header and the page-begin record all name the paper the rule leaves.
TEST_F(PaperForcingRuleTest, APaperAForcingRuleMovesIsThePaperOfTheWholeJob) {
  constexpr long long kA3 = 8, kA4 = 9, kTrayAuto = 7, kManual = 4;
  struct Page {
    std::string paper;  // the job header's paper line
    LONG width, length;
  };
  DWORD job = 80;
  // What the job of a paper looks like when no rule moves it.
  auto print = [&](long long paper, long long source, Page* page) {
    std::vector<BYTE> devmode = Devmode({{kSetting_dmPaperSize, paper}, {kSetting_dmDefaultSource, source}});
    Pdev* pdev = Enable(&devmode);
    ASSERT_NE(pdev, nullptr);
    ASSERT_TRUE(PrintJob(Surface(pdev), u"Report", ++job, 1));
    const std::string prn = Capture(job, u".prn");
    jobstream::Job decoded = jobstream::DecodeJob(reinterpret_cast<const uint8_t*>(prn.data()), prn.size());
    ASSERT_TRUE(decoded.errors.empty());
    ASSERT_FALSE(decoded.blocks.empty());
    const std::string& header = decoded.blocks[0].text;
    const size_t at = header.find("PAPER=");
    ASSERT_NE(at, std::string::npos) << header;
    page->paper = header.substr(at, header.find('\r', at) - at);
    ASSERT_EQ(decoded.pages.size(), 1u);
    const jobstream::Record& begin = decoded.pages[0].records.at(0);
    ASSERT_EQ(begin.name, "page-begin");
    EXPECT_EQ(begin.fields[0].value.number, static_cast<LONG>(gdiinfo_.ulHorzRes));
    EXPECT_EQ(begin.fields[1].value.number, static_cast<LONG>(gdiinfo_.ulVertRes));
    page->width = static_cast<LONG>(begin.fields[0].value.number);
    page->length = static_cast<LONG>(begin.fields[1].value.number);
    Disable(pdev);
  };
  Page a3, a4, forced;
  print(kA3, kTrayAuto, &a3);
  print(kA4, kTrayAuto, &a4);
  print(kA3, kManual, &forced);
  EXPECT_EQ(a3.paper, "PAPER=A3");
  EXPECT_GT(a3.length, a4.length);
  EXPECT_EQ(forced.paper, a4.paper);
  EXPECT_EQ(forced.width, a4.width);
  EXPECT_EQ(forced.length, a4.length);
}

TEST_F(DocumentHooksTest, JobNameLines) {
  ASSERT_TRUE(winsub::machine::SetSetting("codepage", "932"));
  struct Case {
    const char* name;
    std::u16string document;
    std::string line;  // the name as the block carries it
  };
  const Case kCases[] = {
      {"300 single-byte characters keep 232", std::u16string(300, u'a'), std::string(232, 'a')},
      {"a lead byte at the cut is dropped", std::u16string(231, u'b') + u"\u3042", std::string(231, 'b')},
      {"a double-byte character inside the cut stays", std::u16string(230, u'c') + u"\u3042",
       std::string(230, 'c') + "\x82\xA0"},
      {"double quotes become single", u"say \"hi\"", "say 'hi'"},
      {"line ends and control characters are dropped", u"a\r\n@PJL SET COPIES=99\r\n\tb",
       "a@PJL SET COPIES=99b"},
      {"a name that would end its quotes", u"X\" COPIES=99 \"", "X' COPIES=99 '"},
      {"5,000 quotes keep 232 single ones", std::u16string(5000, u'"'), std::string(232, '\'')},
  };
  DWORD job = 20;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Pdev* pdev = Enable();
    ASSERT_NE(pdev, nullptr);
    ASSERT_TRUE(PrintJob(Surface(pdev), c.document, ++job, 1));
    std::string prn = Capture(job, u".prn");
    std::string block = "@PJL SET JOBNAME = \"" + c.line + "\"\r\n";
    uint32_t length = static_cast<uint32_t>(block.size());
    EXPECT_NE(
        prn.find(std::string("\xF3\0\0\0", 4) + std::string(reinterpret_cast<char*>(&length), 4) + block),
        std::string::npos);
    Disable(pdev);
  }
}

// With EMF spooling the spooler's document name wins over GDI's, unless it is empty.
TEST_F(DocumentHooksTest, SpoolerDocumentNameUnderEmfSpooling) {
  struct Case {
    const char* name;
    std::u16string spooled;
    std::string kept;
  };
  const Case kCases[] = {{"the spooler's name", u"Spooled", "Spooled"},
                         {"an empty spooler name", u"", "GDI"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Pdev* pdev = Enable({{kSetting_rdmExtOutputEMFSpool, 1}});
    ASSERT_NE(pdev, nullptr);
    ASSERT_TRUE(pdev->emfSpooling);
    std::u16string spooled = c.spooled;
    DOC_INFO_1W info = {spooled.data(), nullptr, nullptr};
    DWORD job = StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&info));
    ASSERT_NE(job, 0u);
    SURFOBJ* so = Surface(pdev);
    std::u16string gdi = u"GDI";
    ASSERT_TRUE(DrvStartDoc(so, gdi.data(), job));
    EXPECT_EQ(std::string(pdev->jobName, static_cast<size_t>(pdev->jobNameLength)), c.kept);
    EXPECT_TRUE(DrvEndDoc(so, 0));
    EndDocPrinter(printer_);
    Disable(pdev);
  }
}

// The job DEVMODE block (the sample model's condition does not ask for it, so the test does):
// the settings image as the user chose it, the region-fit adjustment undone for the block and
// made again after it.
TEST_F(DocumentHooksTest, JobDevmodeBlockCarriesTheChosenSettings) {
  Pdev* pdev = Enable();
  ASSERT_NE(pdev, nullptr);
  SURFOBJ* so = Surface(pdev);
  std::u16string name = u"Report";
  ASSERT_TRUE(DrvStartDoc(so, name.data(), 80));
  pdev->jobDevmodeBlock = 1;
  PrinterContext* context = pdev->context;
  SetItemValue(context, kSetting_rdmFrontFunc, 0x8);
  SetItemValue(context, kSetting_rdmOutPaperSize, 9);
  context->workArea->pageLayoutSlots[0] = PageLayoutSlot{1, 1025, 0, 0};
  ASSERT_TRUE(DrvStartPage(so));
  ASSERT_TRUE(DrvSendPage(so));
  ASSERT_TRUE(DrvEndDoc(so, 0));
  EXPECT_EQ(CaptureBlocks(80),
            (Lines{kJobStartBlock, "F3 29", "F7 1236", kPageStartBlock, "F0 0", "F5 20", "F1 0"}));
  std::string prn = Capture(80, u".prn");
  size_t at = prn.find(std::string("\xF7\0\0\0", 4));
  ASSERT_NE(at, std::string::npos);
  OptionItem* item = FindItemById(context, kSetting_rdmOutPaperSize);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(DecodeItemValue(reinterpret_cast<const BYTE*>(prn.data()) + at + 8, item), 1025);
  EXPECT_EQ(context->workArea->pageLayoutSlots[0].taken, 0u);
}

// The notification line of a first page. No description name of the model binds the two
// notification choices, so the test gives them a description item (the punch switch, which
// no rule disables) by their header slots; the values are set once the document started.
TEST_F(DocumentHooksTest, NotificationLineCarriesTheMask) {
  struct Case {
    const char* name;
    int supportComplete, supportErr, complete, err;
    const char* mask;
  };
  const Case kCases[] = {
      {"completion supported and chosen", 1, 0, 1, 0, "0x01"},
      {"both supported and chosen", 1, 1, 1, 1, "0x03"},
      {"errors alone supported", 0, 1, 1, 1, "0x02"},
      {"supported, nothing chosen", 1, 1, 0, 0, "0x00"},
      {"chosen, nothing supported", 0, 0, 1, 1, "0x00"},
  };
  DWORD job = 90;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Pdev* pdev = Enable();
    ASSERT_NE(pdev, nullptr);
    PrinterContext* context = pdev->context;
    // A relocated image begins with its header.
    auto* header = static_cast<DescImageHeader*>(const_cast<void*>(context->descImage));
    const DescItem* item = DescFindItemNode(kSetting_rdmFuncSelectPunch, context);
    ASSERT_NE(item, nullptr);
    for (WORD id : {WORD{kSetting_rdmFunc2SelectJobComplete}, WORD{kSetting_rdmFunc2SelectJobErr}})
      std::memcpy(DescHeaderSlot(header, id), &item, sizeof item);
    ASSERT_EQ(IsSettingEnabled(context, kSetting_rdmFunc2SelectJobComplete, 0), 1);
    SURFOBJ* so = Surface(pdev);
    std::u16string name = u"Report";
    ASSERT_TRUE(DrvStartDoc(so, name.data(), ++job));
    SetItemValue(context, kSetting_rdmSupportFunc2SelectJobComplete, c.supportComplete);
    SetItemValue(context, kSetting_rdmSupportFunc2SelectJobErr, c.supportErr);
    SetItemValue(context, kSetting_rdmFunc2SelectJobComplete, c.complete);
    SetItemValue(context, kSetting_rdmFunc2SelectJobErr, c.err);
    ASSERT_TRUE(DrvStartPage(so));
    ASSERT_TRUE(DrvSendPage(so));
    ASSERT_TRUE(DrvStartPage(so));
    ASSERT_TRUE(DrvSendPage(so));
    ASSERT_TRUE(DrvEndDoc(so, 0));
    // The line follows the job name, on the first page only.
    Lines blocks = CaptureBlocks(job);
    Lines expected = {kJobStartBlock, "F3 29", "F3 37"};
    if (pdev->jobDevmodeBlock) expected.push_back("F7 1236");
    for (int page = 0; page < 2; ++page)
      expected.insert(expected.end(), {kPageStartBlock, "F0 0", "F5 20", "F1 0"});
    EXPECT_EQ(blocks, expected);
    std::string line = std::string("@PJL COMMENT NOTIFICATION = \"") + c.mask + "\" \r\n";
    ASSERT_EQ(line.size(), 37u);
    EXPECT_NE(Capture(job, u".prn").find(std::string("\xF3\0\0\0\x25\0\0\0", 8) + line), std::string::npos);
    for (WORD id : {WORD{kSetting_rdmFunc2SelectJobComplete}, WORD{kSetting_rdmFunc2SelectJobErr}})
      std::memset(DescHeaderSlot(header, id), 0, sizeof item);
    Disable(pdev);
  }
}

TEST_F(DocumentHooksTest, SecondStartPageWritesNothing) {
  Pdev* pdev = Enable();
  SURFOBJ* so = Surface(pdev);
  std::u16string name = u"R";
  ASSERT_TRUE(DrvStartDoc(so, name.data(), 9));
  ASSERT_TRUE(DrvStartPage(so));
  size_t before = CallLog(9).size();
  EXPECT_TRUE(DrvStartPage(so));
  // The spool DLL still hears of the page; no byte follows.
  EXPECT_EQ(CallLog(9).size(), before + 1);
  EXPECT_EQ(CallLog(9).back(), "DrvSplStartPage");
  EXPECT_EQ(pdev->pageCount, 1);
  EXPECT_TRUE(DrvSendPage(so));
  EXPECT_TRUE(DrvEndDoc(so, 0));
}

TEST_F(DocumentHooksTest, RawModeFirstPageIsTheApplications) {
  Pdev* pdev = Enable({{kSetting_rdmSheafer, 1}});
  ASSERT_NE(pdev, nullptr);
  ASSERT_EQ(pdev->rawMode, 1);
  SURFOBJ* so = Surface(pdev);
  BYTE query[2] = {kEscapePassThrough, 0};
  EXPECT_EQ(DrvEscape(so, kEscapeQuerySupport, sizeof query, query, 0, nullptr), 1u);
  std::u16string name = u"Raw";
  ASSERT_TRUE(DrvStartDoc(so, name.data(), 11));
  ASSERT_TRUE(DrvStartPage(so));
  BYTE input[2 + 5] = {5, 0, 'h', 'e', 'l', 'l', 'o'};
  EXPECT_EQ(DrvEscape(so, kEscapePassThrough, sizeof input, input, 0, nullptr), 5u);
  // A count beyond the input is refused and writes nothing.
  BYTE liar[2 + 3] = {200, 0, 'a', 'b', 'c'};
  EXPECT_EQ(DrvEscape(so, kEscapePassThrough, sizeof liar, liar, 0, nullptr), kEscapeFailed);
  EXPECT_EQ(DrvEscape(so, kEscapePassThrough, 2, nullptr, 0, nullptr), 0u);
  EXPECT_EQ(DrvEscape(so, kEscapePassThrough, 1, input, 0, nullptr), 0u);
  BYTE none[2] = {0, 0};
  EXPECT_EQ(DrvEscape(so, kEscapePassThrough, sizeof none, none, 0, nullptr), 0u);
  ASSERT_TRUE(DrvSendPage(so));
  ASSERT_TRUE(DrvStartPage(so));
  ASSERT_TRUE(DrvSendPage(so));
  ASSERT_TRUE(DrvEndDoc(so, 0));
  Lines expected = JobLevelBlocks(pdev, 26);
  expected.push_back("raw " + std::to_string(5 + 8 + 8 + 28 + 8 + 55));  // with the 55-byte page-start text
  EXPECT_EQ(CaptureBlocks(11), expected);
  std::string prn = Capture(11, u".prn");
  size_t hello = prn.find("hello");
  ASSERT_NE(hello, std::string::npos);
  // The second page follows the application's bytes as blocks of its own.
  EXPECT_EQ(Blocks(prn.substr(hello + 5)), (Lines{kPageStartBlock, "F0 0", "F5 20", "F1 0"}));
}

// A failing or short spool write: the hook that met it and every later page hook answer
// FALSE with ERROR_WRITE_FAULT (never a code left from an earlier call), the page and
// document ends still reach the spool DLL.
TEST_F(DocumentHooksTest, FailedOrShortWritesStopTheOutput) {
  struct Case {
    const char* name;
    const char* setting;
    int write;
  };
  const Case kCases[] = {
      {"job-start block fails", "spool.fail_write", 1},
      {"job-name header fails", "spool.fail_write", 2},
      {"job-name prefix fails", "spool.fail_write", 3},
      {"job-name text written short", "spool.short_write", 4},
      {"job-name close fails", "spool.fail_write", 5},
  };
  DWORD job = 40;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(winsub::machine::SetSetting(c.setting, std::to_string(c.write)));
    Pdev* pdev = Enable();
    SURFOBJ* so = Surface(pdev);
    std::u16string name = u"Report";
    ASSERT_TRUE(DrvStartDoc(so, name.data(), ++job));
    auto refused = [](BOOL answer) {
      const DWORD error = GetLastError();
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return !answer && error == ERROR_WRITE_FAULT;
    };
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    EXPECT_TRUE(refused(DrvStartPage(so)));
    EXPECT_TRUE(pdev->flags & kPdevOutputFailed);
    EXPECT_TRUE(refused(DrvSendPage(so)));
    EXPECT_TRUE(refused(DrvStartPage(so)));
    EXPECT_TRUE(refused(DrvSendPage(so)));
    EXPECT_TRUE(DrvEndDoc(so, 0));
    Lines log = CallLog(job);
    ASSERT_GE(log.size(), 4u);
    // The log opens with the document and page starts, then the writes.
    EXPECT_EQ(log[static_cast<size_t>(c.write) + 1].rfind("DrvSplWritePrinter", 0), 0u);
    // Nothing is written after the failure.
    Lines tail(log.begin() + c.write + 2, log.end());
    EXPECT_EQ(tail,
              (Lines{"DrvSplEndPage", "DrvSplStartPage", "DrvSplEndPage", "DrvSplEndDoc", "DrvSplClose"}));
    ASSERT_TRUE(winsub::machine::SetSetting(c.setting, "0"));
    Disable(pdev);
  }
}

TEST_F(DocumentHooksTest, SpoolDllWithoutTheOptionalExports) {
  InstallSpoolDll(SPOOL_CAPTURE_MINIMAL_PATH);
  Pdev* pdev = Enable();
  ASSERT_TRUE(PrintJob(Surface(pdev), u"Report", 12, 1));
  Lines log = CallLog(12);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "DrvSplStartDoc 12");
  for (size_t i = 1; i < log.size(); ++i) EXPECT_EQ(log[i].rfind("DrvSplWritePrinter", 0), 0u) << log[i];
  Lines expected = JobLevelBlocks(pdev, 29);
  expected.insert(expected.end(), {kPageStartBlock, "F0 0", "F5 20", "F1 0"});
  EXPECT_EQ(CaptureBlocks(12), expected);
}

TEST_F(DocumentHooksTest, NoSpoolDllFailsTheDocument) {
  std::string host = HostPath(test_machine::kDriverDir + u"QV48N894.DLL");
  ASSERT_EQ(std::remove(host.c_str()), 0);
  Pdev* pdev = Enable();
  std::u16string name = u"Report";
  EXPECT_FALSE(DrvStartDoc(Surface(pdev), name.data(), 13));
  EXPECT_FALSE(pdev->flags & kPdevDocumentStarted);
}

// The filter chain: the plug-ins with an InstallPath, then the spool DLL; the job's bytes are
// those of the spool DLL alone.
struct FilterCase {
  const char* name;
  std::vector<std::pair<std::u16string, std::u16string>> plugins;  // id, InstallPath ("" none)
  bool started;
  bool filtered;  // the plug-in carries the job; else the spool DLL alone
};

class FilterChainTest : public DocumentHooksTest, public testing::WithParamInterface<FilterCase> {};

TEST_P(FilterChainTest, CarriesTheJobOfTheSpoolDllAlone) {
  const FilterCase& c = GetParam();
  InstallFilter();
  Pdev* plain = Enable();
  ASSERT_TRUE(PrintJob(Surface(plain), u"Report", 50, 2));
  const std::string plainJob = Capture(50, u".prn");
  Disable(plain);
  const std::u16string filterPath = test_machine::kDriverDir + kFilterName;
  for (const auto& [id, path] : c.plugins)
    RegisterFilter(id, path == u"filter" ? filterPath
                       : path.empty()    ? path
                                         : test_machine::kDriverDir + path);
  HMODULE filter = LoadLibraryW(filterPath.c_str());
  ASSERT_NE(filter, nullptr);
  auto calls = winsub::ProcAs<const Lines* (*)()>(GetProcAddress(filter, "RecordedFilterCalls"));
  winsub::ProcAs<void (*)()>(GetProcAddress(filter, "ResetRecordedFilterCalls"))();
  Pdev* pdev = Enable();
  ASSERT_NE(pdev, nullptr);
  EXPECT_EQ(PrintJob(Surface(pdev), u"Report", 51, 2), c.started);
  Lines expected;
  if (c.filtered)
    expected = {"get interface 256",
                "open " + winsub::Utf16ToUtf8(filterPath + u"|" + test_machine::kDriverDir + u"QV48N894.DLL"),
                "start document 51",
                "start page",
                "end page",
                "start page",
                "end page",
                "end document",
                "close",
                "dispose interface"};
  EXPECT_EQ(*calls(), expected);
  if (c.started) EXPECT_EQ(Capture(51, u".prn"), plainJob);
  FreeLibrary(filter);
}

INSTANTIATE_TEST_SUITE_P(
    Chains, FilterChainTest,
    testing::Values(
        FilterCase{"WithAndWithoutPath", {{u"a.nopath", u""}, {u"b.filter", u"filter"}}, true, true},
        // The chain holds the spool DLL alone, which offers no interface.
        FilterCase{"NoneWithPath", {{u"a.nopath", u""}}, false, false},
        FilterCase{"FirstLinkCannotLoad", {{u"a.missing", u"NOFILE.DLL"}}, true, false}),
    [](const testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

TEST_F(DocumentHooksTest, AFilterEndPageFailureFailsTheSend) {
  InstallFilter();
  RegisterFilter(u"b.filter", test_machine::kDriverDir + kFilterName);
  ASSERT_TRUE(winsub::machine::SetSetting("fake.filter.fail_end_page", "1"));
  Pdev* pdev = Enable();
  SURFOBJ* so = Surface(pdev);
  std::u16string name = u"Report";
  ASSERT_TRUE(DrvStartDoc(so, name.data(), 60));
  ASSERT_TRUE(DrvStartPage(so));
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  EXPECT_FALSE(DrvSendPage(so));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_WRITE_FAULT));
  EXPECT_TRUE(DrvEndDoc(so, 0));
}

// An open the filter refuses fails the document start; the table is given back and the
// plug-in unloaded.
TEST_F(DocumentHooksTest, AFilterOpenFailureFailsTheDocument) {
  InstallFilter();
  const std::u16string filterPath = test_machine::kDriverDir + kFilterName;
  RegisterFilter(u"b.filter", filterPath);
  ASSERT_TRUE(winsub::machine::SetSetting("fake.filter.fail_open", "1"));
  HMODULE filter = LoadLibraryW(filterPath.c_str());
  ASSERT_NE(filter, nullptr);
  auto calls = winsub::ProcAs<const Lines* (*)()>(GetProcAddress(filter, "RecordedFilterCalls"));
  winsub::ProcAs<void (*)()>(GetProcAddress(filter, "ResetRecordedFilterCalls"))();
  Pdev* pdev = Enable();
  ASSERT_NE(pdev, nullptr);
  std::u16string name = u"Report";
  EXPECT_FALSE(DrvStartDoc(Surface(pdev), name.data(), 61));
  EXPECT_EQ(
      *calls(),
      (Lines{"get interface 256",
             "open " + winsub::Utf16ToUtf8(filterPath + u"|" + test_machine::kDriverDir + u"QV48N894.DLL"),
             "dispose interface"}));
  EXPECT_EQ(pdev->stream.module, nullptr);
  FreeLibrary(filter);
}

// A page sent without being started still counts; the next start is then no first page.
TEST_F(DocumentHooksTest, SendPageWithoutAnOpenPageCountsIt) {
  Pdev* pdev = Enable();
  ASSERT_NE(pdev, nullptr);
  SURFOBJ* so = Surface(pdev);
  std::u16string name = u"Report";
  ASSERT_TRUE(DrvStartDoc(so, name.data(), 62));
  EXPECT_TRUE(DrvSendPage(so));
  EXPECT_EQ(pdev->pageCount, 1);
  EXPECT_TRUE(DrvStartPage(so));
  EXPECT_EQ(pdev->pageCount, 2);
  EXPECT_TRUE(DrvSendPage(so));
  EXPECT_TRUE(DrvEndDoc(so, 0));
  EXPECT_EQ(CaptureBlocks(62), (Lines{"F5 4", "F1 0", kPageStartBlock, "F0 0", "F5 20", "F1 0"}));
}

// A DEVMODE reset between pages: the new instance keeps the open output path and page count;
// its first page restates the job-start and job DEVMODE blocks, not the name.
TEST_F(DocumentHooksTest, AResetInTheDocument) {
  Pdev* first = Enable();
  Pdev* second = Enable();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  SURFOBJ* so1 = Surface(first);
  SURFOBJ* so2 = Surface(second);
  std::u16string name = u"Report";
  ASSERT_TRUE(DrvStartDoc(so1, name.data(), 70));
  ASSERT_TRUE(DrvStartPage(so1));
  ASSERT_TRUE(DrvSendPage(so1));
  ASSERT_TRUE(DrvResetPDEV(reinterpret_cast<DHPDEV>(first), reinterpret_cast<DHPDEV>(second)));
  ASSERT_TRUE(DrvStartDoc(so2, name.data(), 70));
  ASSERT_TRUE(DrvStartPage(so2));
  EXPECT_EQ(second->pageCount, 2);
  ASSERT_TRUE(DrvSendPage(so2));
  ASSERT_TRUE(DrvEndDoc(so2, 0));
  Lines expected = JobLevelBlocks(first, 29);
  expected.insert(expected.end(), {kPageStartBlock, "F0 0", "F5 20", "F1 0", kJobStartBlock});
  if (second->jobDevmodeBlock) expected.push_back("F7 1236");
  expected.insert(expected.end(), {kPageStartBlock, "F0 0", "F5 20", "F1 0"});
  EXPECT_EQ(CaptureBlocks(70), expected);
  Lines log = CallLog(70);
  EXPECT_EQ(std::count(log.begin(), log.end(), "DrvSplStartDocEx 70"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "DrvSplClose"), 1);
}

// Each allocation of a one-page job failed in turn, from enable to disable: the job fails or
// goes through, nothing is left allocated, and what reached the spool DLL is whole blocks.
TEST_F(DocumentHooksTest, EachFailedAllocationOfAOnePageJob) {
  std::vector<BYTE> devmode = Devmode();
  DWORD job = 100;
  auto print = [&] {
    ++job;
    DHPDEV dhpdev = DrvEnablePDEV(reinterpret_cast<DEVMODEW*>(devmode.data()), nullptr, 0, nullptr, 0,
                                  nullptr, 0, nullptr, nullptr, nullptr, printer_);
    if (!dhpdev) {
      FlushContextCache(1);
      return false;
    }
    SURFOBJ so{};
    so.dhpdev = dhpdev;
    std::u16string name = u"Report";
    bool ok = DrvStartDoc(&so, name.data(), job);
    if (ok) {
      ok = DrvStartPage(&so) && ok;
      ok = DrvSendPage(&so) && ok;
      ok = DrvEndDoc(&so, 0) && ok;
    }
    DrvDisablePDEV(dhpdev);
    FlushContextCache(1);
    return ok;
  };
  // A first job fills the description's image cache, which outlives instances.
  ASSERT_TRUE(print());
  const std::string whole = Capture(job, u".prn");
  FaultLoopResult result = FailEachAllocation(
      print,
      [&] {
        for (const std::string& block : Blocks(Capture(job, u".prn"))) EXPECT_NE(block.rfind("raw", 0), 0u);
      },
      FaultLoopOptions{.stride = 1, .throughEveryAllocation = true});
  EXPECT_TRUE(result.succeeded);
  EXPECT_GT(result.failures, 0u);
  EXPECT_EQ(Capture(job, u".prn"), whole);
}
}  // namespace
