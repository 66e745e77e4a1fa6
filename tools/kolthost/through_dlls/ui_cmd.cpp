// kolthost ui: opens a document sheet through DocumentPropertiesW or the device sheet through
// PrinterProperties and plays the script's steps in the sheet's modal loop, one step at each
// idle wait, on the topmost window: an open sub-dialog, else the sheet's current page.
#include "ui_cmd.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>

#include "cli.h"
#include "in_process/devmode_report.h"
#include "in_process/settings_session.h"
#include "ui_help.h"
#include "ui_render_cmd.h"
#include "ui_state.h"
#include "winsub/commctrl.h"
#include "winsub/commdlg.h"
#include "winsub/errors.h"
#include "winsub/host.h"
#include "winsub/host/controls_host.h"
#include "winsub/host/file_dialog_host.h"
#include "winsub/host/user_host.h"
#include "winsub/prsht.h"
#include "winsub/spooler.h"
#include "winsub/ui_script.h"
#include "winsub/wtext.h"

namespace ui = winsub::host::ui;

namespace {
struct UiArgs {
  std::string root, printer, in, out, script;
  bool json = false;
  bool fullAccess = false;  // the document sheet's printer opened with full access too
  // The spooler's "Printing Defaults": the document sheet of a printer opened with full access,
  // started from the printer's default DEVMODE, whose OK stores the result as that default.
  bool printingDefaults = false;
};

// Where the script's steps stand while the sheet runs.
struct UiRun {
  std::vector<UiStep> steps;
  size_t next = 0;  // the next step to run
  bool device = false;
  std::vector<std::string> entries;  // each run step's JSON object
  std::vector<UINT_PTR> pages;       // the sheet's pages in tab order, once seen
  bool pagesSeen = false;
  std::string fault;  // a step's control the window lacks: the sheet is abandoned
  int faultLine = 0;
  // A held left button: the control and the machine time when it is let go.
  HWND held = nullptr;
  unsigned long long holdUntil = 0;
};

// The window a step acts on and the page it shows (0: unknown).
struct Topmost {
  HWND sheet = nullptr;   // the sheet frame when the topmost window is a sheet's page
  HWND window = nullptr;  // the page or the sub-dialog
  int pageId = 0;
};

const size_t kDevmodeRoom = size_t{65536} * 2;
// While a button is held the machine time moves in steps this long, so that timers on the way
// fire in order.
const unsigned kHoldStepMs = 10;
// Where release-outside lets the button go: far off the window, over nothing of the sheet.
const POINT kFarOutside{-4000, -4000};
const int kMostClicks = 3;  // a three-state box comes round in three clicks

bool Parse(const std::vector<std::string>& args, UiArgs* out, std::string* error) {
  std::map<std::string, std::string*> values = {{"--root", &out->root},
                                                {"--printer", &out->printer},
                                                {"--in", &out->in},
                                                {"--out", &out->out},
                                                {"--script", &out->script}};
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word == "--json") {
      out->json = true;
    } else if (word == "--full-access") {
      out->fullAccess = true;
    } else if (word == "--printing-defaults") {
      out->printingDefaults = out->fullAccess = true;
    } else if (values.count(word)) {
      if (i + 1 >= args.size()) return *error = "expected a value after " + word, false;
      *values[word] = args[++i];
    } else {
      return *error = "unexpected '" + word + "' (try --help)", false;
    }
  }
  if (out->root.empty() || out->printer.empty()) return *error = "expected --root DIR --printer NAME", false;
  if (out->script.empty()) return *error = "expected --script FILE|-", false;
  return true;
}

bool ReadScriptText(const std::string& path, std::string* text) {
  std::stringstream buffer;
  if (path == "-") {
    buffer << std::cin.rdbuf();
  } else {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    buffer << in.rdbuf();
  }
  *text = buffer.str();
  return true;
}

Topmost FindTopmost(HWND modal) {
  Topmost top;
  std::vector<UINT_PTR> pages;
  int current = -1;
  if (winsub::controls::SheetPages(modal, &pages, &current)) {
    top.sheet = modal;
    top.window = reinterpret_cast<HWND>(SendMessageW(modal, PSM_GETCURRENTPAGEHWND, 0, 0));
  } else {
    top.window = modal;
  }
  top.pageId = static_cast<int>(winsub::user::DialogTemplateId(top.window));
  return top;
}

// A direct child of the window with the control id (a page's own controls, not a combo's parts).
HWND Child(HWND window, int id) {
  for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (GetDlgCtrlID(c) == id) return c;
  return nullptr;
}

bool IsClass(HWND hwnd, const char16_t* name) {
  WCHAR text[64] = {};
  GetClassNameW(hwnd, text, 64);
  return lstrcmpiW(text, name) == 0;
}

LONG ButtonType(HWND hwnd) { return static_cast<LONG>(GetWindowLongW(hwnd, GWL_STYLE) & BS_TYPEMASK); }

// An entry of a combo or list box by its text, chosen as a person clicks it.
bool ChooseByText(HWND hwnd, const std::string& text) {
  std::u16string wanted = winsub::Utf8ToUtf16(text);
  ui::WindowState state = ui::Read(hwnd);
  for (size_t i = 0; i < state.items.size(); ++i)
    if (state.items[i] == wanted) return ui::ChooseItem(hwnd, static_cast<int>(i));
  return false;
}

// The whole text replaced by typing, then the focus moves on, as a person leaves the field.
bool TypeIntoEdit(HWND window, HWND edit, const std::u16string& text) {
  if (!ui::Focus(edit)) return false;
  SendMessageW(edit, EM_SETSEL, 0, -1);
  bool typed = text.empty() ? ui::Key(edit, VK_DELETE) : ui::Type(edit, text);
  HWND next = GetNextDlgTabItem(window, edit, FALSE);
  if (next != nullptr && next != edit) ui::Focus(next);
  return typed;
}

// The three-state cycle clicked round until the box shows the state.
bool ClickToState(HWND button, long long state) {
  for (int i = 0; i <= kMostClicks; ++i) {
    if (SendMessageW(button, BM_GETCHECK, 0, 0) == state) return true;
    if (i == kMostClicks || !ui::Click(button)) return false;
  }
  return false;
}

// set's gesture by the window's class; false when the window refused it. A radio button's
// VALUE names another control: a lacking one is the step's fault.
bool SetValue(const Topmost& top, HWND hwnd, const UiStep& step, std::string* fault) {
  if (IsClass(hwnd, u"COMBOBOX") || IsClass(hwnd, u"LISTBOX"))
    return step.quoted ? ChooseByText(hwnd, step.text)
                       : ui::ChooseItemData(hwnd, static_cast<ULONG_PTR>(step.number));
  if (IsClass(hwnd, u"EDIT")) {
    std::string text = step.quoted ? step.text : std::to_string(step.number);
    return TypeIntoEdit(top.window, hwnd, winsub::Utf8ToUtf16(text));
  }
  if (IsClass(hwnd, u"SCROLLBAR") || IsClass(hwnd, u"msctls_trackbar32"))
    return !step.quoted && ui::Scroll(hwnd, SB_THUMBPOSITION, static_cast<int>(step.number));
  if (!IsClass(hwnd, u"BUTTON") || step.quoted) return false;
  LONG type = ButtonType(hwnd);
  if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
    HWND radio = Child(top.window, static_cast<int>(step.number));
    if (radio == nullptr)
      return *fault = "no control " + std::to_string(step.number) + " on the window", false;
    return ui::Click(radio);
  }
  if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE)
    return ClickToState(hwnd, step.number);
  return false;
}

// ok, cancel, apply and help: the sheet's buttons, or the sub-dialog's own.
bool PressButton(const Topmost& top, int id, std::string* fault) {
  if (top.sheet != nullptr) return ui::PressSheetButton(top.sheet, id);
  HWND button = Child(top.window, id);
  if (button == nullptr) return *fault = "no button " + std::to_string(id) + " on the window", false;
  return ui::Click(button);
}

// A dialog offers one set of buttons: `ok` presses its OK, else its Yes, else its Close; `cancel`
// its Cancel, else its No, else its Close.
bool PressAnswer(const Topmost& top, bool affirmative, std::string* fault) {
  const int ids[] = {affirmative ? IDOK : IDCANCEL, affirmative ? IDYES : IDNO, IDCLOSE};
  if (top.sheet == nullptr)
    for (int id : ids)
      if (Child(top.window, id) != nullptr) return PressButton(top, id, fault);
  return PressButton(top, ids[0], fault);
}

bool ShowPage(const Topmost& top, int pageId, std::string* fault) {
  std::vector<UINT_PTR> pages;
  int current = -1;
  if (top.sheet == nullptr || !winsub::controls::SheetPages(top.sheet, &pages, &current))
    return *fault = "the window is no sheet", false;
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i] == static_cast<UINT_PTR>(pageId))
      return ui::SelectTab(Child(top.sheet, IDC_SHEET_TABS), static_cast<int>(i));
  return *fault = "no page " + std::to_string(pageId) + " on the sheet", false;
}

POINT Centre(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  return POINT{r.right / 2, r.bottom / 2};
}

bool Hover(HWND control, const UiStep& step) {
  return ui::MoveTo(control, step.hasPoint ? POINT{step.x, step.y} : Centre(control));
}

// The left button goes up far outside the sheet; the window holding the mouse hears it.
bool ReleaseOutside(const Topmost& top) {
  HWND anchor = top.window;
  if (GetCapture()) anchor = GetCapture();
  return anchor && ui::Release(anchor, kFarOutside);
}

bool Scroll(HWND control, const UiStep& step) {
  return ui::Scroll(control, static_cast<int>(step.number), static_cast<int>(step.position));
}

// The file dialogs' steps on their standard items and the templates' buttons. An item past a
// list's count is no fault: the choice is ignored, as a click beside the entries would be.
bool RunFileDialogStep(const Topmost& top, const UiStep& step, std::string* members, std::string* fault) {
  int id = step.kind == kUiFile       ? kFileNameEdit
           : step.kind == kUiFileType ? kFileTypeList
           : step.kind == kUiFolder   ? kFileFolderList
                                      : static_cast<int>(step.number);
  HWND control = Child(top.window, id);
  if (control == nullptr) return *fault = "no control " + std::to_string(id) + " on the window", false;
  *members += ", \"control\": " + std::to_string(id);
  switch (step.kind) {
    case kUiFile:
      return TypeIntoEdit(top.window, control, winsub::Utf8ToUtf16(step.text));
    case kUiFileType:
    case kUiFolder:
      return ui::ChooseItem(control, static_cast<int>(step.number));
    default:
      return ui::Click(control);
  }
}

// Runs one step; its entry's members after "line" and "step". A fault leaves the sheet to be
// abandoned.
bool RunStep(const Topmost& top, const UiStep& step, std::string* members, std::string* fault) {
  HWND control = nullptr;
  if (step.control != 0) {
    *members += ", \"control\": " + std::to_string(step.control);
    control = Child(top.window, step.control);
    // Buttons a page adds to its sheet's frame (the preset sheet's "save as new") stand beside OK.
    if (control == nullptr && top.sheet != nullptr) control = Child(top.sheet, step.control);
    if (control == nullptr)
      return *fault = "no control " + std::to_string(step.control) + " on the window", false;
  }
  switch (step.kind) {
    case kUiPage:
      return ShowPage(top, step.page, fault);
    case kUiSet:
      return SetValue(top, control, step, fault);
    case kUiClick:
      return ui::Click(control);
    case kUiType:
      return ui::Focus(control) && ui::Type(control, winsub::Utf8ToUtf16(step.text));
    case kUiKey:
      return ui::Focus(control) && ui::Key(control, static_cast<UINT>(step.number));
    case kUiFocus:
      return ui::Focus(control);
    case kUiState:
      *members += ", \"window\": " + WindowStateJson(top.window, top.pageId);
      return true;
    case kUiOk:
      return PressAnswer(top, true, fault);
    case kUiCancel:
      return PressAnswer(top, false, fault);
    case kUiApply:
      if (top.sheet == nullptr) return *fault = "no Apply button on the window", false;
      return PressButton(top, ID_APPLY_NOW, fault);
    case kUiHelp:
      return PressButton(top, IDHELP, fault);
    case kUiF1:
    case kUiContext:
      return RunHelpStep(top.window, control, step);
    case kUiHover:
      return Hover(control, step);
    case kUiMark: {
      // A control without a mark has nothing to click: the gesture is refused, not a fault.
      HWND mark = MarkBeside(control);
      return mark != nullptr && ui::Click(mark);
    }
    case kUiHold:
      return ui::Press(control, Centre(control));
    case kUiReleaseOutside:
      return ReleaseOutside(top);
    case kUiScroll:
      return Scroll(control, step);
    case kUiTab:
      return ui::SelectTab(control, static_cast<int>(step.number));
    case kUiFile:
    case kUiFileType:
    case kUiFolder:
    case kUiFileButton:
      return RunFileDialogStep(top, step, members, fault);
    case kUiPaste:
      return ui::Paste(control);
    case kUiSetText: {
      std::u16string text = winsub::Utf8ToUtf16(step.text);
      return SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())) != 0;
    }
    case kUiRender:
      *members += ", \"file\": " + JsonString(step.text);
      return WriteTopmostPicture(top.sheet ? top.sheet : top.window, step.text, false);
    default:
      return true;
  }
}

// Steps that need no window run wherever they stand.
bool RunWindowlessStep(const UiStep& step) {
  if (step.kind == kUiAnswer) ui::QueueBoxAnswer(static_cast<int>(step.number));
  if (step.kind == kUiChoose) ui::QueueMenuChoice(static_cast<UINT_PTR>(step.number));
  if (step.kind == kUiWait) ui::Wait(static_cast<unsigned>(step.number));
  if (step.kind == kUiClip) return ui::PutClipboardText(winsub::Utf8ToUtf16(step.text));
  return true;
}

std::string Entry(const UiStep& step, const std::string& members, bool done) {
  return "{\"line\": " + std::to_string(step.line) + ", \"step\": " + JsonString(step.word) + members +
         ", \"done\": " + (done ? "true" : "false") + "}";
}

// A fault abandons the sheet as a person would: Escape on each sub-dialog, Cancel on the sheet.
void Abandon(HWND modal) {
  if (modal == nullptr) return;
  std::vector<UINT_PTR> pages;
  int current = -1;
  if (winsub::controls::SheetPages(modal, &pages, &current))
    ui::PressSheetButton(modal, IDCANCEL);
  else
    SendMessageW(modal, WM_COMMAND, IDCANCEL, 0);
  ui::QueueStep(Abandon);
}

void RunNext(UiRun* run, HWND modal);

// The held button's time passes one step per idle wait (the repeat loop waits too); then it is
// released over the control, unless release-outside comes next to let it go elsewhere.
void KeepHolding(UiRun* run, HWND modal) {
  unsigned long long now = GetTickCount64();
  if (now < run->holdUntil && IsWindow(run->held)) {
    unsigned step = static_cast<unsigned>(std::min<unsigned long long>(kHoldStepMs, run->holdUntil - now));
    if (!winsub::host::AdvanceClock(step)) Sleep(step);
    ui::QueueStep([run](HWND m) { KeepHolding(run, m); });
    return;
  }
  bool releaseLater = run->next < run->steps.size() && run->steps[run->next].kind == kUiReleaseOutside;
  if (!releaseLater && IsWindow(run->held)) ui::Release(run->held, Centre(run->held));
  run->held = nullptr;
  if (run->next < run->steps.size()) RunNext(run, modal);
}

// One idle wait of a modal loop: the next step on the topmost window, then the next wait.
void RunNext(UiRun* run, HWND modal) {
  if (modal == nullptr || run->next >= run->steps.size()) return;
  Topmost top = FindTopmost(modal);
  if (!run->pagesSeen && top.sheet != nullptr) {
    int current = -1;
    run->pagesSeen = winsub::controls::SheetPages(top.sheet, &run->pages, &current);
  }
  const UiStep& step = run->steps[run->next++];
  // The next step waits in the queue before this one runs: a step that opens a dialog (a
  // button whose action opens one) runs the dialog's modal loop inside itself, and that loop's
  // idle wait takes the next step. The entry keeps its place among the steps the dialog took.
  // A held button instead lets its time pass first (KeepHolding runs the next step).
  size_t slot = run->entries.size();
  run->entries.emplace_back();
  const bool holding = step.kind == kUiHold;
  if (!holding && run->next < run->steps.size()) ui::QueueStep([run](HWND m) { RunNext(run, m); });
  std::string members, fault;
  bool done = UiStepNeedsWindow(step.kind) ? RunStep(top, step, &members, &fault) : RunWindowlessStep(step);
  if (!fault.empty()) {
    if (run->fault.empty()) {
      run->fault = fault;
      run->faultLine = step.line;
    }
    run->next = run->steps.size();
    Abandon(modal);
    return;
  }
  run->entries[slot] = Entry(step, members, done);
  if (!holding) return;
  if (done) {
    run->held = Child(top.window, step.control);
    run->holdUntil = GetTickCount64() + static_cast<unsigned long long>(step.number);
    ui::QueueStep([run](HWND m) { KeepHolding(run, m); });
  } else if (run->next < run->steps.size()) {
    ui::QueueStep([run](HWND m) { RunNext(run, m); });
  }
}

// The DEVMODE's own size, at most its buffer.
std::vector<BYTE> Trimmed(std::vector<BYTE> bytes) {
  if (bytes.size() < sizeof(DEVMODEW)) return bytes;
  const auto* devmode = reinterpret_cast<const DEVMODEW*>(bytes.data());
  size_t size = static_cast<size_t>(devmode->dmSize) + devmode->dmDriverExtra;
  if (size && size < bytes.size()) bytes.resize(size);
  return bytes;
}

// DocumentPropertiesW as an application prompts the user: the answer, the DEVMODE written.
LONG RunDocumentSheet(HANDLE printer, const std::string& name, std::vector<BYTE>* input,
                      std::vector<BYTE>* output) {
  std::u16string device = winsub::Utf8ToUtf16(name);
  LONG size = DocumentPropertiesW(nullptr, printer, device.data(), nullptr, nullptr, 0);
  if (size <= 0) return -1;
  output->assign(std::max(static_cast<size_t>(size), kDevmodeRoom), 0);
  DWORD mode = DM_PROMPT | DM_OUT_BUFFER | (input->empty() ? 0 : DM_IN_BUFFER);
  DEVMODEW* in = input->empty() ? nullptr : reinterpret_cast<DEVMODEW*>(input->data());
  return DocumentPropertiesW(nullptr, printer, device.data(), reinterpret_cast<DEVMODEW*>(output->data()), in,
                             mode);
}

bool OpensDeviceSheet(const std::vector<UiStep>& steps) {
  for (const UiStep& step : steps)
    if (step.kind == kUiOpen) return step.device;
  return false;
}

// The printers folder asks for full access to show the device sheet and settles for what the
// user has, so an administrator's OK can republish the printer; an application asks for it
// only when told to (--full-access), so that its sheet may write printer data.
HANDLE OpenForSheet(const std::string& printerName, bool fullAccess) {
  std::u16string name = winsub::Utf8ToUtf16(printerName);
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (fullAccess && OpenPrinterW(name.data(), &printer, &all)) return printer;
  return OpenPrinterW(name.data(), &printer, nullptr) ? printer : nullptr;
}

// The printer's PRINTER_INFO_2 block; empty when it cannot be read.
std::vector<BYTE> PrinterInfo2(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> block(needed);
  if (!needed || !GetPrinterW(printer, 2, block.data(), needed, &needed)) block.clear();
  return block;
}

// The printer's default DEVMODE, which the printing defaults start from.
std::vector<BYTE> PrinterDefaultDevmode(HANDLE printer) {
  std::vector<BYTE> block = PrinterInfo2(printer);
  const auto* info = block.empty() ? nullptr : reinterpret_cast<const PRINTER_INFO_2W*>(block.data());
  if (!info || !info->pDevMode) return {};
  const auto* bytes = reinterpret_cast<const BYTE*>(info->pDevMode);
  return std::vector<BYTE>(bytes, bytes + info->pDevMode->dmSize + info->pDevMode->dmDriverExtra);
}

// Stores the sheet's result as the printer's default DEVMODE, as the spooler does after the
// printing defaults' OK; false with the last error set.
bool StorePrinterDefault(HANDLE printer, std::vector<BYTE>* devmode) {
  std::vector<BYTE> block = PrinterInfo2(printer);
  if (block.empty()) return false;
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(block.data());
  info->pDevMode = reinterpret_cast<DEVMODEW*>(devmode->data());
  return SetPrinterW(printer, 2, block.data(), 0) != FALSE;
}

// The device sheet as the spooler's own dialog opens it, as the calling user.
long long RunDeviceSheet(HANDLE printer) { return winsub::spooler::PrinterProperties(nullptr, printer); }

std::string BoxesJson() {
  std::string out = "[";
  bool first = true;
  for (const winsub::user::BoxRecord& box : winsub::user::BoxLog()) {
    out += (first ? "" : ", ") + std::string("{\"caption\": ") +
           JsonString(winsub::Utf16ToUtf8(box.caption)) +
           ", \"text\": " + JsonString(winsub::Utf16ToUtf8(box.text)) +
           ", \"style\": " + std::to_string(box.style) + ", \"answer\": " + std::to_string(box.answer) +
           ", \"scripted\": " + (box.scripted ? "true" : "false") + "}";
    first = false;
  }
  return out + "]";
}

// Each file dialog the run opened: its page, the path it answered, the last button pressed.
std::string FilesJson() {
  std::string out = "[";
  bool first = true;
  for (const winsub::user::FileDialogRecord& file : winsub::user::FileDialogLog()) {
    out += (first ? "" : ", ") + std::string("{\"page\": ") + std::to_string(file.templateId) +
           ", \"path\": " + (file.chosen ? JsonString(winsub::Utf16ToUtf8(file.path)) : std::string("null")) +
           ", \"button\": " + std::to_string(file.button) + "}";
    first = false;
  }
  return out + "]";
}

// The spooler's republications the run asked for ("printer action") and the calls the sheet
// made to the common property sheet UI's callback, in order.
std::string PublicationsJson() {
  std::string out = "[";
  bool first = true;
  for (const std::string& publication : winsub::spooler::PublicationLog()) {
    out += (first ? "" : ", ") + JsonString(publication);
    first = false;
  }
  return out + "]";
}

std::string SheetFunctionsJson() {
  std::string out = "[";
  bool first = true;
  for (const winsub::controls::ComPropSheetCall& call : winsub::controls::ComPropSheetLog()) {
    out += (first ? "" : ", ") + std::string("{\"function\": ") + std::to_string(call.function) +
           ", \"lParam1\": " + std::to_string(call.lParam1) +
           ", \"lParam2\": " + std::to_string(call.lParam2) + "}";
    first = false;
  }
  return out + "]";
}

std::string PagesJson(const UiRun& run) {
  std::string out = "[";
  for (size_t i = 0; i < run.pages.size(); ++i) out += (i ? ", " : "") + std::to_string(run.pages[i]);
  return out + "]";
}

void PrintText(const UiArgs& a, const UiRun& run, long long result) {
  std::printf("printer %s\nsheet %s\npages", a.printer.c_str(), run.device ? "device" : "document");
  for (UINT_PTR page : run.pages) std::printf(" %llu", static_cast<unsigned long long>(page));
  std::printf("\n");
  for (const UiStep& step : run.steps) std::printf("line %d %s\n", step.line, step.word);
  for (const winsub::user::BoxRecord& box : winsub::user::BoxLog())
    std::printf("box \"%s\": %s -> %d\n", winsub::Utf16ToUtf8(box.caption).c_str(),
                winsub::Utf16ToUtf8(box.text).c_str(), box.answer);
  for (const winsub::user::FileDialogRecord& file : winsub::user::FileDialogLog())
    std::printf("file dialog %llu: %s (button %d)\n", static_cast<unsigned long long>(file.templateId),
                file.chosen ? winsub::Utf16ToUtf8(file.path).c_str() : "nothing chosen", file.button);
  std::printf("result %lld\n", result);
}

// The steps that stand after the sheet closed: those needing a window have none.
bool RunLeftSteps(UiRun* run) {
  bool windowless = true;
  for (; run->next < run->steps.size(); ++run->next) {
    const UiStep& step = run->steps[run->next];
    bool needs = UiStepNeedsWindow(step.kind);
    if (needs) windowless = false;
    bool done = needs ? false : RunWindowlessStep(step);
    run->entries.push_back(Entry(step, needs ? ", \"window\": null" : "", done));
  }
  return windowless;
}
}  // namespace

bool UiStepNeedsWindow(UiStepKind kind) {
  return kind != kUiAnswer && kind != kUiChoose && kind != kUiWait && kind != kUiOpen && kind != kUiClip;
}

bool CheckUiScriptOrder(const std::vector<UiStep>& steps, int* errorLine, std::string* error) {
  const UiStep* open = nullptr;
  for (const UiStep& step : steps) {
    if (step.kind == kUiOpen && open != nullptr)
      return *errorLine = step.line,
             *error = "a second open (the sheet of line " + std::to_string(open->line) + ")", false;
    if (step.kind == kUiOpen) open = &step;
    if (open == nullptr && UiStepNeedsWindow(step.kind))
      return *errorLine = step.line, *error = std::string(step.word) + ": no window before open", false;
  }
  if (open == nullptr) return *errorLine = 0, *error = "no open step", false;
  return true;
}

int UiCommand(const std::vector<std::string>& args) {
  UiArgs a;
  std::string error, text;
  if (!Parse(args, &a, &error)) return Fail("ui: " + error);
  if (!ReadScriptText(a.script, &text)) return Fail("ui: cannot read " + a.script);
  UiRun run;
  int line = 0;
  if (!ReadUiScript(text, &run.steps, &line, &error) || !CheckUiScriptOrder(run.steps, &line, &error))
    return Fail("ui: " + a.script + (line ? ":" + std::to_string(line) : "") + ": " + error);
  std::vector<BYTE> input, output;
  if (!a.in.empty()) {
    std::vector<BYTE> file;
    if (!ReadDevmodeFile(a.in, &file, &error)) return Fail("ui: " + error);
    input = ClaimedDevmodeBuffer(file);
  }
  if (a.printingDefaults && OpensDeviceSheet(run.steps))
    return Fail("ui: --printing-defaults opens the document sheet, not the device sheet");
  if (!AttachExisting(a.root)) return Fail("ui: " + NoMachine(a.root));
  HANDLE printer = nullptr;
  if (a.printingDefaults) {
    // Only a user who may change the printer has its printing defaults.
    std::u16string name = winsub::Utf8ToUtf16(a.printer);
    PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(name.data(), &printer, &all))
      return Fail("ui: --printing-defaults: \"" + a.printer + "\" cannot be opened with full access (" +
                  LastErrorText(GetLastError()) + ")");
    if (input.empty()) input = PrinterDefaultDevmode(printer);
  } else {
    printer = OpenForSheet(a.printer, a.fullAccess || OpensDeviceSheet(run.steps));
  }
  if (!printer) return Fail("ui: no printer \"" + a.printer + "\"");
  winsub::user::ResetScript();
  ResetHelpRun();
  winsub::user::ResetFileDialogLog();
  winsub::spooler::ResetPublicationLog();
  winsub::controls::ResetComPropSheetLog();
  // Steps before open serve what the opening shows (boxes, menus).
  while (run.steps[run.next].kind != kUiOpen) {
    RunWindowlessStep(run.steps[run.next]);
    run.entries.push_back(Entry(run.steps[run.next], "", true));
    ++run.next;
  }
  const UiStep& open = run.steps[run.next++];
  run.device = open.device;
  run.entries.push_back(Entry(open, "", true));
  if (run.next < run.steps.size()) ui::QueueStep([&run](HWND m) { RunNext(&run, m); });
  // The pages are read at the sheet's first idle wait, also when no step follows.
  else
    ui::QueueStep([&run](HWND m) {
      Topmost top = FindTopmost(m);
      int current = -1;
      if (top.sheet) run.pagesSeen = winsub::controls::SheetPages(top.sheet, &run.pages, &current);
    });
  long long result =
      run.device ? RunDeviceSheet(printer) : RunDocumentSheet(printer, a.printer, &input, &output);
  std::string stored = "null";
  if (a.printingDefaults && result == IDOK) {
    output = Trimmed(output);
    if (!StorePrinterDefault(printer, &output)) {
      DWORD why = GetLastError();
      ClosePrinter(printer);
      std::fprintf(stderr, "kolthost: ui: the printing defaults were not stored (%s)\n",
                   LastErrorText(why).c_str());
      return 1;
    }
    stored = "true";
  } else if (a.printingDefaults) {
    stored = "false";
  }
  ClosePrinter(printer);
  if (!run.fault.empty())
    return Fail("ui: " + a.script + ":" + std::to_string(run.faultLine) + ": " + run.fault);
  bool windowless = RunLeftSteps(&run);
  // A sheet that never showed a page leaves every step unrun: say why rather than only exit 1.
  if (run.pages.empty() && result <= 0)
    std::fprintf(stderr,
                 "kolthost: ui: the %s sheet of \"%s\" showed no page (answer %lld): its pages come from the "
                 "driver's UI resource module, which is missing or holds none of them\n",
                 run.device ? "device" : "document", a.printer.c_str(), result);
  std::string devmode = "null";
  if (!run.device && result == IDOK && !a.out.empty()) {
    if (!a.printingDefaults) output = Trimmed(output);
    if (!WriteDevmodeFile(a.out, output, false, &error)) return Fail("ui: " + error);
    devmode = PrinterDevmodeReport("ui", a.root, a.printer, output);
  }
  if (!a.json) {
    PrintText(a, run, result);
  } else {
    std::string steps;
    for (size_t i = 0; i < run.entries.size(); ++i) steps += (i ? ", " : "") + run.entries[i];
    std::printf(
        "{\"printer\": %s, \"sheet\": \"%s\", \"pages\": %s, \"steps\": [%s], \"boxes\": %s, \"help\": %s, "
        "\"result\": %lld, \"devmode\": %s, \"files\": %s, \"publications\": %s, \"sheetFunctions\": %s, "
        "\"printingDefaultsStored\": %s}\n",
        JsonString(a.printer).c_str(), run.device ? "device" : "document", PagesJson(run).c_str(),
        steps.c_str(), BoxesJson().c_str(), HelpJson().c_str(), result, devmode.c_str(), FilesJson().c_str(),
        PublicationsJson().c_str(), SheetFunctionsJson().c_str(), stored.c_str());
  }
  return windowless ? 0 : 1;
}
