/*
 * Gives the engine's tests an exclusive handle built by hand instead of through the exports.
 * Opening reads a sample model, installs it as the driver, adds a printer and acquires a context,
 * then points the handle at the fixture's own record arrays. LoadBase and Update hand text to the
 * engine, which leaves the base and the pending changes in the handle for BaseText and TakeChanges
 * to copy out.
 */
#include "exc_fixture.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "context/printer_context.h"

const char kExcFixtureItems[] =
    "*OpenUI *RPD_IDC_OPTION_CHOICE_TOTALRAM: PickOne\n"
    "*DefaultRPD_IDC_OPTION_CHOICE_TOTALRAM: IDS_OPTION_RAM32\n"
    "*RPD_IDC_OPTION_CHOICE_TOTALRAM IDS_OPTION_RAM32: \"32MB\"\n"
    "*RPD_IDC_OPTION_CHOICE_TOTALRAM IDS_OPTION_RAM96: \"96MB\"\n"
    "*OptionCommand: { \"@PJL SET MEMORYSIZE = \" \" <0D0A>\" }\n"
    "*CloseUI: *RPD_IDC_OPTION_CHOICE_TOTALRAM\n"
    "*OpenUI *RPD_IDC_USERCODE_INPUT_EDIT_USERCODE: String\n"
    "*StringValue: 8 Numeric\n"
    "*OptionCommand: { \"@PJL SET USERCODE = \" \" <0D0A>\" }\n"
    "*CloseUI: *RPD_IDC_USERCODE_INPUT_EDIT_USERCODE\n"
    "*OpenUI *RPD_IDC_PRESET_EDIT_SCALE_V: Numeric\n"
    "*NumericValue: 1 \"0 100 25 400 0 100 1 1\"\n"
    "*OptionCommand: { \"@PJL SET PAPERSCALEH = \" \" <0D0A>\" }\n"
    "*CloseUI: *RPD_IDC_PRESET_EDIT_SCALE_V\n"
    "*OpenUI *RPD_IDC_EDIT_EDIT_MARGIN_FACE: Numeric\n"
    "*NumericValue: 1 \"0 0 0 2000 0 0 1 10\"\n"
    "*OptionCommand: { \"@PJL SET MARGINODD = \" \" <0D0A>\" }\n"
    "*CloseUI: *RPD_IDC_EDIT_EDIT_MARGIN_FACE\n";

namespace {
// The sample's copies item writes its command without blanks around "=".
const char kSampleCopies[] =
    "*NumericValue: 1 \"0 1 1 999 0 1 1 1\"\n*OptionCommand: { \"@PJL SET COPIES=\" \"<0D0A>\" }\n";
// Differs from the sample's item only in the blanks, so that COPIES is written in the form that
// Line() gives.
const char kFixtureCopies[] =
    "*NumericValue: 1 \"0 1 1 999 0 1 1 1\"\n*OptionCommand: { \"@PJL SET COPIES = \" \" <0D0A>\" }\n";
}  // namespace

// The handle goes first, while the machine its context was acquired on still stands.
void ExcEngineTest::TearDown() {
  CloseHandle();
  ContextTest::TearDown();
}

namespace {
// Binary mode keeps the line ends as stored, which the search for kSampleCopies depends on. A file
// that cannot be opened gives an empty string, and both callers check for that.
std::string ReadSample(const char* name) {
  std::ifstream in(SourcePath(std::string("samples/") + name), std::ios::binary);
  std::stringstream read;
  read << in.rdbuf();
  return read.str();
}
}  // namespace

void ExcEngineTest::OpenHandle(const std::string& extra) {
  std::string model = ReadSample("KOLTFEND.RPD");
  size_t at = model.find(kSampleCopies);
  ASSERT_NE(at, std::string::npos);
  model.replace(at, std::strlen(kSampleCopies), kFixtureCopies);
  InstallDriver(model + extra);
  OpenPrinterHandle();
}

void ExcEngineTest::OpenFullModelHandle() {
  std::string model = ReadSample("KOLTFULL.RPD");
  ASSERT_FALSE(model.empty());
  InstallDriver(model);
  OpenPrinterHandle();
}

// Printers are named "Exc0", "Exc1" and so on within a test; tests open them by these names. The
// record arrays belong to the fixture, so resetting the handle drops the pointers but not their
// contents.
void ExcEngineTest::OpenPrinterHandle() {
  HANDLE printer = AddPrinter(u"Exc" + std::u16string(1, static_cast<char16_t>(u'0' + printers_++)));
  handle_.printer = printer;
  handle_.context = Acquire(printer, 0, kModeExcApi);
  ASSERT_NE(handle_.context, nullptr);
  handle_.recordCount = kExcRecordCount;
  handle_.recordFlags = flags_;
  handle_.recordValues = values_;
}

// The context may be null when an open failed or the handle was closed before, so TearDown can
// call this again.
void ExcEngineTest::CloseHandle() {
  clearCommandChange(&handle_);
  FreeCommandBase(&handle_);
  if (handle_.context) DestroyPrinterContext(handle_.context, kDestroyNowReason);
  handle_ = {};
}

int ExcEngineTest::LoadBase(const std::string& text) { return LoadCommandBase(&handle_, text.c_str()); }

int ExcEngineTest::Update(const std::string& line) { return ApplyCommandUpdate(&handle_, line.c_str()); }

std::string ExcEngineTest::BaseText() const {
  return handle_.baseText ? std::string(handle_.baseText) : std::string();
}

// The copy must come before the clear, which drops the text.
std::string ExcEngineTest::TakeChanges() {
  std::string text = handle_.changeText ? std::string(handle_.changeText) : std::string();
  clearCommandChange(&handle_);
  return text;
}

int32_t ExcEngineTest::Recorded(DWORD id) const { return RecordedValue(&handle_, id); }
bool ExcEngineTest::IsSet(DWORD id) const { return IsRecorded(&handle_, id); }

std::string ExcEngineTest::Line(const std::string& name, const std::string& value) {
  return "@PJL SET " + name + " = " + value + " \r\n";
}

std::vector<std::pair<std::string, std::string>> ExcEngineTest::Lines(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> lines;
  char name[kPjlTokenBytes];
  char value[kPjlTokenBytes];
  size_t offset = 0;
  // Each step moves on by the bytes the parser used. The end of the text or a line it does not
  // accept stops the loop, leaving the pairs read so far.
  for (int used; (used = ParseSetLine(text.c_str() + offset, name, value)) > 0;
       offset += static_cast<size_t>(used))
    lines.emplace_back(name, value);
  return lines;
}

std::string ExcEngineTest::BaseWith(const std::string& lines) {
  return Line("APLPAGESIZE", "A4") + Line("APLPAGELAYOUT", "PORTRAIT") + Line("PAPER", "A4") +
         Line("TRAY", "ALL") + lines;
}
