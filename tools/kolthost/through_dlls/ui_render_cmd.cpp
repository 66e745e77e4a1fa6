// kolthost ui render: opens the document sheet through DocumentPropertiesW (or the device sheet
// through PrinterProperties), selects the page at the sheet's first idle wait, paints the
// sheet's windows into the screen, writes their picture and cancels the sheet.
#include "ui_render_cmd.h"

#include <cstdio>
#include <map>

#include "cli.h"
#include "in_process/devmode_report.h"
#include "in_process/model_names.h"
#include "winsub/host/controls_host.h"
#include "winsub/host/user_host.h"
#include "winsub/prsht.h"
#include "winsub/spooler.h"
#include "winsub/ui_script.h"
#include "winsub/window_picture.h"
#include "winsub/wtext.h"

namespace ui = winsub::host::ui;

namespace {
constexpr int kExitDone = 0;
constexpr int kExitNotDrawn = 1;
constexpr long long kLargestPageId = 65535;
// 131072 bytes, the least output room OpenDocumentSheet gives the driver, whatever size it
// reports.
const size_t kDevmodeRoom = size_t{65536} * 2;

struct RenderArgs {
  std::string root, printer, in, out, page, sheet = "document";
  bool pageOnly = false;
};

// What the idle wait did, for the command's answer.
struct RenderRun {
  int pageId = 0;
  std::string path;
  bool pageOnly = false;
  // Set as soon as the idle step runs, so a sheet that never opened can be told from one that
  // failed to draw.
  bool ran = false;
  std::string fault;  // why no picture was written
};

// Options with a value take the next word as it stands, even one that starts with dashes, and a
// repeated option keeps its last value. On failure the comma expressions store the message and
// then return false.
bool Parse(const std::vector<std::string>& args, RenderArgs* out, std::string* error) {
  std::map<std::string, std::string*> values = {{"--root", &out->root}, {"--printer", &out->printer},
                                                {"--in", &out->in},     {"--page", &out->page},
                                                {"-o", &out->out},      {"--sheet", &out->sheet}};
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word == "--page-only") {
      out->pageOnly = true;
    } else if (values.count(word)) {
      if (i + 1 >= args.size()) return *error = "expected a value after " + word, false;
      *values[word] = args[++i];
    } else {
      return *error = "unexpected '" + word + "' (try --help)", false;
    }
  }
  if (out->root.empty() || out->printer.empty()) return *error = "expected --root DIR --printer NAME", false;
  if (out->sheet != "document" && out->sheet != "device")
    return *error = "--sheet is document or device, not '" + out->sheet + "'", false;
  if (out->page.empty()) return *error = "expected --page ID|RPD_IDD_NAME", false;
  if (out->out.empty()) return *error = "expected -o FILE.png", false;
  return true;
}

// A page id or a page's RPD name.
bool ReadPageId(const std::string& word, int* id, std::string* error) {
  char* end = nullptr;
  long long value = std::strtoll(word.c_str(), &end, 10);
  // Only a word that is a number to its end counts as an id: "12" gives 12, "70000" is out of
  // range, and "12a" is looked up as a page name.
  if (!word.empty() && end && *end == '\0') {
    if (value < 1 || value > kLargestPageId) return *error = "page id " + word + " out of range", false;
    *id = static_cast<int>(value);
    return true;
  }
  const PageRecord* page = ModelPageNamed(word.c_str());
  if (page == nullptr) return *error = "no page named '" + word + "'", false;
  *id = page->pageId;
  return true;
}

// A window counts as a sheet when SheetPages can read its pages; the lists it fills are thrown
// away here.
bool IsSheet(HWND window) {
  std::vector<UINT_PTR> pages;
  int current = -1;
  return winsub::controls::SheetPages(window, &pages, &current);
}

// Selects the page's tab as a person clicks it.
bool SelectPage(HWND sheet, int pageId, std::string* fault) {
  // The position in this list doubles as the tab index. With pages {10, 20, 30} and page 10
  // current, asking for 20 selects tab 1, while asking for 10 returns without touching the tabs.
  std::vector<UINT_PTR> pages;
  int current = -1;
  if (!winsub::controls::SheetPages(sheet, &pages, &current)) return *fault = "the window is no sheet", false;
  HWND tabs = GetDlgItem(sheet, IDC_SHEET_TABS);
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i] == static_cast<UINT_PTR>(pageId)) {
      if (static_cast<int>(i) == current) return true;
      if (ui::SelectTab(tabs, static_cast<int>(i))) return true;
      return *fault = "page " + std::to_string(pageId) + " cannot be selected", false;
    }
  return *fault = "no page " + std::to_string(pageId) + " on the sheet", false;
}

// The sheet is left as a person leaves it: Cancel, or Escape on a dialog.
void Leave(HWND modal) {
  if (IsSheet(modal))
    ui::PressSheetButton(modal, IDCANCEL);
  else
    SendMessageW(modal, WM_COMMAND, IDCANCEL, 0);
}

// Runs inside the modal call that UiRenderCommand makes, so the picture must be written before
// Leave closes the window. Whatever goes wrong is kept in run->fault and the window is still left,
// since the modal call returns only once its dialog has ended.
void RenderAtIdle(RenderRun* run, HWND modal) {
  run->ran = true;
  if (modal == nullptr) {
    run->fault = "no window to draw";
    return;
  }
  if (IsSheet(modal) && SelectPage(modal, run->pageId, &run->fault) &&
      !WriteTopmostPicture(modal, run->path, run->pageOnly))
    run->fault = "cannot draw the sheet or write " + run->path;
  if (!IsSheet(modal)) run->fault = "the window is no sheet";
  Leave(modal);
  // A second step for a later idle wait: if a modal window still stands then, it is left as well,
  // and a null window means there is nothing more to close.
  ui::QueueStep([](HWND m) {
    if (m) Leave(m);
  });
}

LONG OpenDocumentSheet(HANDLE printer, const std::string& name, std::vector<BYTE>* input) {
  std::u16string device = winsub::Utf8ToUtf16(name);
  // Mode 0 with no buffers asks only for the size the DEVMODE needs. A result of zero or less ends
  // here before any dialog, so the queued step does not run and the command reports that the sheet
  // did not open.
  LONG size = DocumentPropertiesW(nullptr, printer, device.data(), nullptr, nullptr, 0);
  if (size <= 0) return -1;
  // The larger of the two sizes wins: a reported 5000 still gets 131072 bytes, and a reported
  // 200000 gets 200000.
  std::vector<BYTE> output(std::max(static_cast<size_t>(size), kDevmodeRoom), 0);
  // DM_PROMPT is what brings up the dialog. DM_IN_BUFFER is set only when there is input, matching
  // the null pointer passed otherwise.
  DWORD mode = DM_PROMPT | DM_OUT_BUFFER | (input->empty() ? 0 : DM_IN_BUFFER);
  DEVMODEW* in = input->empty() ? nullptr : reinterpret_cast<DEVMODEW*>(input->data());
  return DocumentPropertiesW(nullptr, printer, device.data(), reinterpret_cast<DEVMODEW*>(output.data()), in,
                             mode);
}
}  // namespace

// With pageOnly the picture is of the sheet's current page window, so the wanted page must already
// be selected. On a window that is no sheet, pageOnly has no effect and the whole window is
// written.
bool WriteTopmostPicture(HWND modalWindow, const std::string& path, bool pageOnly) {
  HWND window = modalWindow;
  if (pageOnly && IsSheet(modalWindow))
    window = reinterpret_cast<HWND>(SendMessageW(modalWindow, PSM_GETCURRENTPAGEHWND, 0, 0));
  // Covers both a null modal window and a sheet that returns no current page.
  if (window == nullptr) return false;
  // The whole sheet is painted so that the page stands on its frame as it would on a screen.
  if (window != modalWindow && !ui::RenderWindow(modalWindow)) return false;
  return ui::WriteWindowPicture(window, path, false);
}

// Arguments, page and input file are checked before the machine is attached, so a mistake there
// ends the command before any printer is opened. After that the result travels through run, which
// the queued step fills while the sheet call blocks.
int UiRenderCommand(const std::vector<std::string>& args) {
  RenderArgs a;
  std::string error;
  if (!Parse(args, &a, &error)) return Fail("ui render: " + error);
  RenderRun run;
  if (!ReadPageId(a.page, &run.pageId, &error)) return Fail("ui render: " + error);
  run.path = a.out;
  run.pageOnly = a.pageOnly;
  std::vector<BYTE> input;
  if (!a.in.empty()) {
    std::vector<BYTE> file;
    if (!ReadDevmodeFile(a.in, &file, &error)) return Fail("ui render: " + error);
    input = ClaimedDevmodeBuffer(file);
  }
  if (!AttachExisting(a.root)) return Fail("ui render: " + NoMachine(a.root));
  std::u16string name = winsub::Utf8ToUtf16(a.printer);
  HANDLE printer = nullptr;
  if (!OpenPrinterW(name.data(), &printer, nullptr))
    return Fail("ui render: no printer \"" + a.printer + "\"");
  winsub::user::ResetScript();
  // Queued before the sheet call because that call does not return until the sheet closes. The
  // step holds run by reference, so run has to outlive it.
  ui::QueueStep([&run](HWND m) { RenderAtIdle(&run, m); });
  if (a.sheet == "device")
    winsub::spooler::PrinterProperties(nullptr, printer);
  else
    OpenDocumentSheet(printer, a.printer, &input);
  ClosePrinter(printer);
  // This replaces the fault only when the step never ran, in which case no other reason was
  // recorded.
  if (!run.ran) run.fault = "the sheet did not open";
  if (!run.fault.empty()) {
    std::fprintf(stderr, "kolthost: ui render: %s\n", run.fault.c_str());
    return kExitNotDrawn;
  }
  // The path goes to standard output only after success; faults of the drawing go to standard
  // error with exit code 1.
  std::printf("%s\n", a.out.c_str());
  return kExitDone;
}
