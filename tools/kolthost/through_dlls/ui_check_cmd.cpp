// kolthost ui check: opens the document sheet and the device sheet of a printer, selects every
// page, presses every enabled push button and looks at every window a press opens (dialogs,
// file dialogs, nested sheets), and counts on each what a person would find wrong: numbers or
// identifier names where words belong, check boxes without text, painted "...", controls over
// one another, text its control cuts, empty lists one may open, buttons that do nothing, and
// check boxes standing for a setting of more than two values. Everything is read off the windows
// as a screen reader would; only the derived names come from the page table, to tell a written
// label from one made of its identifier, and the settings' values from the installed model.
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "cli.h"
#include "in_process/model_facts.h"
#include "in_process/model_names.h"
#include "ui_check_cut.h"
#include "ui_check_drawn.h"
#include "ui_check_files.h"
#include "ui_check_isolation.h"
#include "ui_check_looks.h"
#include "ui_check_nodes.h"
#include "ui_check_reach.h"
#include "ui_state.h"
#include "winsub/commctrl.h"
#include "winsub/commdlg.h"
#include "winsub/gdi.h"
#include "winsub/host/controls_host.h"
#include "winsub/host/gdi_host.h"
#include "winsub/host/help_host.h"
#include "winsub/host/user_host.h"
#include "winsub/machine.h"
#include "winsub/prsht.h"
#include "winsub/spooler.h"
#include "winsub/ui_script.h"
#include "winsub/window_picture.h"
#include "winsub/wtext.h"

namespace ui = winsub::host::ui;

namespace {
constexpr int kExitChecked = 0;
constexpr int kExitNoSheet = 1;
const size_t kDevmodeRoom = size_t{65536} * 2;
// A press may open a dialog whose buttons open more: three levels below the sheet are looked
// at, the deepest without pressing its buttons.
constexpr int kDeepestPress = 2;
// The report index of a window tried again without a report of its own.
constexpr size_t kNoReport = static_cast<size_t>(-1);
// A label of this many digits or more is a string id shown as its number; shorter numbers are
// values (a count, a percentage).
constexpr size_t kIdDigits = 4;

enum Category {
  kNumberLabel,
  kDerivedLabel,
  kEmptyCheckText,
  kPaintedDots,
  kOverlap,
  kClipped,
  kEmptyCombo,
  kDeadButton,
  // The classes of ui_check_looks.h, in their order.
  kOrphanLabel,
  kNoChoice,
  kPlaceholder,
  kOutOfRange,
  kButtonsOnly,
  kEmptyGroup,
  kUnlabelledField,
  kHelpNotWords,
  kHelpNotLabel,
  kHelpTemplate,
  kWideGap,
  kEmptyList,
  kUnlabelledSlider,
  kBlankPicture,
  kCheckManyValues,
  // Controls that change nothing.
  kNoNode,
  kGreyedDialog,
  kNoReason,
  kMarkOverlap,
  kGreyedPage,
  kDeadSwitch,
  // The classes of ui_check_drawn.h, in their order.
  kNoArrow,
  kNoTick,
  kZeroNumber,
  kNoGlyph,
  kTextOnEdge,
  kThumbOff,
  // A file dialog's file of its type that its list does not show.
  kHiddenFile,
  kCategoryCount
};
const std::array<const char*, kCategoryCount> kCategoryNames = {
    "numberLabel", "derivedLabel", "emptyCheckText", "paintedDots", "overlap", "clipped", "emptyCombo",
    "deadButton", "orphanLabel", "noChoice", "placeholder", "outOfRange", "buttonsOnly", "emptyGroup",
    "unlabelledField", "helpNotWords", "helpNotLabel", "helpTemplate", "wideGap", "emptyList",
    "unlabelledSlider", "blankPicture", "checkManyValues",
    // Controls that change nothing.
    "noNode", "greyedDialog", "noReason", "markOverlap", "greyedPage", "deadSwitch",
    // how the controls are drawn
    "noArrow", "noTick", "zeroNumber", "noGlyph", "textOnEdge", "thumbOff",
    // A file dialog's column.
    "hiddenFile"};
const std::array<const char*, kCategoryCount> kCategoryHeads = {
    "number", "derived", "nocheck", "dots", "overlap", "clipped", "nocombo", "dead", "orphan", "nochoice",
    "holder", "range", "buttons", "nogroup", "nolabel", "help", "heading", "template", "gap", "nolist",
    "slider", "picture", "manyval",
    // Controls that change nothing.
    "nonode", "greyed", "noreason", "markov", "grpage", "deadsw",
    // how the controls are drawn
    "arrow", "tick", "zero", "glyph", "edge", "thumb",
    // A file dialog's column.
    "nofile"};

struct Finding {
  Category category;
  int control;
  std::string text;
};

struct WindowReport {
  std::string sheet;  // document or device
  std::string kind;   // page, dialog, sheet page (a page of a sheet a button opened)
  int id = 0;         // the template id (a file dialog: its template part's)
  std::string title;
  int variant = 0;  // windows of this template looked at before, under other titles
  std::array<int, kCategoryCount> counts{};
  std::vector<Finding> findings;
};

struct CheckArgs {
  std::string root, printer, sheet = "both", pictures;
  std::string unreachedTable;  // the reasons of the windows not reached; empty: the built-in table
  bool json = false, findings = false;
};

std::string Utf8(const std::u16string& text) { return winsub::Utf16ToUtf8(text); }

bool IsPushButton(HWND hwnd) {
  LONG type = ButtonType(hwnd);
  return IsClass(hwnd, u"BUTTON") &&
         (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW);
}

// A mark the page refresh placed beside a control (a bitmap static without id).
bool IsMark(HWND hwnd) {
  return IsClass(hwnd, u"STATIC") && GetDlgCtrlID(hwnd) == 0 && (StyleOf(hwnd) & SS_TYPEMASK) == SS_BITMAP;
}

bool IsDialog(HWND hwnd) { return IsClass(hwnd, u"#32770"); }

// The controls of a window: its children, and those of the dialogs inside it (a file dialog's
// template part), not the parts of a control (a combo box's list).
void CollectControls(HWND window, std::vector<HWND>* out) {
  for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (IsMark(c)) continue;
    if (IsDialog(c)) {
      CollectControls(c, out);
      continue;
    }
    out->push_back(c);
  }
}

bool IsSheet(HWND window) {
  std::vector<UINT_PTR> pages;
  int current = -1;
  return window && winsub::controls::SheetPages(window, &pages, &current);
}

// The template id of a dialog, or of the first template part inside it.
int TemplateOf(HWND window) {
  UINT_PTR id = winsub::user::DialogTemplateId(window);
  if (id) return static_cast<int>(id);
  for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (IsDialog(c) && winsub::user::DialogTemplateId(c))
      return static_cast<int>(winsub::user::DialogTemplateId(c));
  return 0;
}

// ---- The labels ------------------------------------------------------------------------------

std::vector<std::string> Split(const std::string& name) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t i = 0; i <= name.size(); ++i)
    if (i == name.size() || name[i] == '_') {
      parts.push_back(name.substr(start, i - start));
      start = i + 1;
    }
  return parts;
}

bool AllDigits(const std::string& word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A box's first line, which names it in a finding.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find_first_of("\r\n")); }

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The caption a control gets when it is made from its identifier: RPD_IDC_PRESET_STATIC_SOURCE_TRAY
// on the preset page gives "Source tray".
std::string DerivedLabel(const std::string& controlName, const std::string& pageWord) {
  static const std::set<std::string> kKindWords = {"STATIC",    "CHOICE", "BUTTON", "EDIT",  "SPIN", "BMP",
                                                   "SCROLLBAR", "GROUP",  "RADIO",  "CHECK", "LIST", "COMBO"};
  std::vector<std::string> all = Split(controlName);
  if (all.size() < 3) return "";
  std::vector<std::string> parts(all.begin() + 2, all.end());
  if (!parts.empty() && parts[0] == pageWord) parts.erase(parts.begin());
  std::vector<std::string> kept;
  for (const std::string& p : parts)
    if (!kKindWords.count(p) && !AllDigits(p)) kept.push_back(p);
  if (kept.empty() && !parts.empty()) kept.push_back(parts.back());
  std::string text;
  for (const std::string& p : kept) text += (text.empty() ? "" : " ") + Lower(p);
  return text;
}

// A page's title made from its identifier: RPD_IDD_SAVE_PRESET gives "Save Preset".
std::string DerivedTitle(const std::string& pageName) {
  std::vector<std::string> all = Split(pageName);
  size_t first = pageName.rfind("RPD_IDD", 0) == 0 ? 2 : 1;
  std::string text;
  for (size_t i = first; i < all.size(); ++i) {
    if (all[i] == "DIALOG" || all[i].empty()) continue;
    text += (text.empty() ? "" : " ") + Lower(all[i]);
  }
  return text;
}

std::string Trimmed(const std::string& text) {
  size_t a = text.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  size_t b = text.find_last_not_of(" \t\r\n");
  return text.substr(a, b - a + 1);
}

bool IsPlainWord(const std::string& derived);

// A name made of plain English words reads as a label even when it is the identifier's words
// ("Copies", "Print type"); every other derived name is an identifier shown as text.
bool IsPlainWords(const std::string& derived) {
  size_t start = 0;
  for (size_t space = derived.find(' ');; space = derived.find(' ', start)) {
    if (!IsPlainWord(derived.substr(start, space - start))) return false;
    if (space == std::string::npos) return true;
    start = space + 1;
  }
}

bool IsPlainWord(const std::string& derived) {
  static const std::set<std::string> kWords = {
      "add",     "address",   "advanced",       "back",    "basic",    "booklet",     "border",
      "chapter", "color",     "copies",         "cover",   "creep",    "delete",      "density",
      "device",  "direction", "duplex",         "edit",    "entry",    "extensions",  "face",
      "folding", "front",     "head",           "help",    "hold",     "kind",        "landscape",
      "layout",  "length",    "line",           "margin",  "mark",     "merge",       "message",
      "name",    "network",   "notification",   "number",  "option",   "orientation", "overlay",
      "page",    "password",  "photo",          "point",   "portrait", "position",    "preview",
      "print",   "proof",     "punch",          "refresh", "remote",   "resolution",  "rotation",
      "save",    "scale",     "security",       "sort",    "speed",    "stamp",       "status",
      "tail",    "text",      "tray",           "unit",    "user",     "utility",     "version",
      "width",   "write",     "authentication", "command", "action",   "limitation",  "maintenance",
      "others",  "stored",    "crops",          "type"};
  return derived.find(' ') == std::string::npos && kWords.count(derived) != 0;
}

// The standard dialog buttons (OK, Cancel, Abort, Retry, Ignore, Yes, No, Close, Help) carry
// their standard words.
bool IsStandardButtonId(int id) { return id >= IDOK && id <= 9; }

// The buttons that end a dialog: its OK, Cancel, Yes, No and Close.
bool EndsTheDialog(int id) {
  return id == IDOK || id == IDCANCEL || id == IDYES || id == IDNO || id == IDCLOSE;
}

// "#3606", or a string id's digits standing alone (a label's colon after them included: "10904:").
bool IsNumberLabel(const std::string& text) {
  std::string t = Trimmed(text);
  if (!t.empty() && t.back() == ':') t.pop_back();
  if (t.size() > 1 && t[0] == '#' && AllDigits(t.substr(1))) return true;
  return AllDigits(t) && t.size() >= kIdDigits;
}

// ---- Measuring -------------------------------------------------------------------------------

// Controls that stand over others by design: frames and the tab control.
bool IsBackdrop(HWND hwnd) { return IsFrame(hwnd) || IsClass(hwnd, u"SysTabControl32"); }

// ---- A window's state, to see whether a press changed anything -------------------------------

struct Snapshot {
  std::vector<std::string> rows;
  bool operator==(const Snapshot& other) const { return rows == other.rows; }
};

void TakeSnapshot(HWND window, Snapshot* out) {
  for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    ui::WindowState s = ui::Read(c);
    std::string row = std::to_string(s.id) + "|" + Utf8(s.text) + "|" + std::to_string(s.value) + "|" +
                      std::to_string(s.check) + "|" + std::to_string(s.selection) + "|" +
                      std::to_string(s.items.size()) + "|" + (s.enabled ? "e" : "-") +
                      (s.visible ? "v" : "-");
    out->rows.push_back(row);
    TakeSnapshot(c, out);
  }
}

// ---- The run -----------------------------------------------------------------------------------

struct Checker {
  std::string sheetName;
  std::string pictures;  // the folder each window's picture is written to, or empty
  std::vector<WindowReport> reports;
  std::map<std::string, std::string> helpFiles;  // the help files F1 named, by machine path, read once
  std::set<std::string> seen;                    // windows already looked at: kind, template id and title
  std::vector<HWND> handling;                    // the modal windows being looked at, outermost first
  bool probeQueued = false;                      // a probe waits in the scripted user's queue
  bool* opened = nullptr;                        // the press in progress: set when a window opened
  bool* openedGreyed =
      nullptr;  // the press in progress: set when the window it opened has every input greyed
  bool* openedNodeless = nullptr;         // the press in progress: set when the window it opened holds
                                          // only settings the model declares nothing for
  bool keepOks = false;                   // an OK pressed is kept, not turned into a Cancel by the leaving
  bool retry = false;                     // windows seen before are tried again
  bool particular = false;                // the walk under the settings only some printers have (see below)
  std::map<WORD, long long> valueCounts;  // the values each setting of the installed model offers
  int depth = 0;
  bool ran = false;
};

void Probe(Checker* c, HWND modal);

// The next idle wait of a modal loop tells whether a press opened a window.
void EnsureProbe(Checker* c) {
  if (c->probeQueued) return;
  c->probeQueued = true;
  ui::QueueStep([c](HWND m) { Probe(c, m); });
}

void Add(WindowReport* r, Category category, int control, const std::string& text) {
  ++r->counts[category];
  r->findings.push_back({category, control, text});
}

bool HasId(const WindowReport& r, Category category, int id) {
  return std::any_of(r.findings.begin(), r.findings.end(),
                     [&](const Finding& f) { return f.category == category && f.control == id; });
}

void CheckLabels(WindowReport* r, const PageRecord* page, const std::vector<HWND>& controls) {
  std::string pageWord;
  if (page && page->name) pageWord = Split(page->name).back();
  for (HWND hwnd : controls) {
    if (!IsWindowVisible(hwnd)) continue;
    int id = GetDlgCtrlID(hwnd);
    std::u16string wide = TextOf(hwnd);
    std::string text = Utf8(wide);
    bool label = IsTextStatic(hwnd) || IsClass(hwnd, u"BUTTON");
    if (label && IsNumberLabel(text)) Add(r, kNumberLabel, id, text);
    if (IsClass(hwnd, u"COMBOBOX")) {
      ui::WindowState state = ui::Read(hwnd);
      for (const std::u16string& item : state.items) {
        std::string t = Trimmed(Utf8(item));
        if (t.size() > 1 && t[0] == '#' && AllDigits(t.substr(1))) Add(r, kNumberLabel, id, t);
      }
      if (IsWindowEnabled(hwnd) && state.items.empty()) Add(r, kEmptyCombo, id, "");
      if (state.selection >= 0 && state.selection < static_cast<LRESULT>(state.items.size()) &&
          IsClipped(hwnd, state.items[static_cast<size_t>(state.selection)]))
        Add(r, kClipped, id, Utf8(state.items[static_cast<size_t>(state.selection)]));
    }
    if (label && !text.empty() && page) {
      const char* name = ControlName(PageControlWithId(page, static_cast<WORD>(id)));
      if (name) {
        std::string derived = DerivedLabel(name, pageWord);
        if (!derived.empty() && !IsPlainWords(derived) && !IsStandardButtonId(id) &&
            Lower(Trimmed(text)) == derived)
          Add(r, kDerivedLabel, id, text);
      }
    }
    if (IsClass(hwnd, u"BUTTON") && IsCheckButton(hwnd) && Trimmed(text).empty())
      Add(r, kEmptyCheckText, id, "");
    bool lines = (IsClass(hwnd, u"EDIT") && (StyleOf(hwnd) & ES_MULTILINE)) || IsClass(hwnd, u"LISTBOX");
    if ((label || lines) && IsClipped(hwnd, wide))
      Add(r, kClipped, id, lines ? FirstLine(text) + " ..." : text);
  }
}

// A check box a person can only tick, standing for a setting whose model item offers more than
// two values: the tick stores one of them and the rest cannot be chosen.
void CheckManyValueSwitches(const Checker& c, WindowReport* r, const PageRecord* page,
                            const std::vector<HWND>& controls) {
  for (HWND hwnd : controls) {
    LONG type = ButtonType(hwnd);
    bool box = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
    // A radio button stores its own value of the setting: only a box stands for all of them.
    if (!IsWindowVisible(hwnd) || !IsClass(hwnd, u"BUTTON") || !box) continue;
    // A box collapsed to a pixel shows nothing to tick: the margin dialog folds its corner so.
    RECT rc = RectOn(hwnd, GetParent(hwnd));
    if (rc.right - rc.left <= 1 || rc.bottom - rc.top <= 1) continue;
    int id = GetDlgCtrlID(hwnd);
    const ControlRecord* control = PageControlWithId(page, static_cast<WORD>(id));
    auto count = c.valueCounts.find(ControlSetting(control));
    if (count != c.valueCounts.end() && count->second > 2)
      Add(r, kCheckManyValues, id, Utf8(TextOf(hwnd)) + " (" + std::to_string(count->second) + " values)");
  }
}

// An input (a switch, list, edit or slider) whose setting the installed model declares nothing
// for: using it changes nothing that prints. The print-type dialog's fields are not judged: the
// driver keeps them whatever the model declares, as the chosen print type asks for them, and
// they reach the printer with the job's print type and the job-credential path, not through a
// command of the model.
void CheckNodelessSwitches(const Checker& c, WindowReport* r, const PageRecord* page,
                           const std::vector<HWND>& controls) {
  constexpr WORD kPrintTypeDialog = 1019;
  if (page && page->pageId == kPrintTypeDialog) return;
  auto settingOf = [page](HWND hwnd) {
    return ControlSetting(PageControlWithId(page, static_cast<WORD>(GetDlgCtrlID(hwnd))));
  };
  for (const NodelessSwitch& f : FindNodelessInputs(controls, settingOf, c.valueCounts))
    Add(r, kNoNode, f.control, f.text);
}

void CheckOverlaps(WindowReport* r, HWND window) {
  // Siblings only: a control inside a template part is compared with its own neighbours.
  std::vector<HWND> parents = {window};
  for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (IsDialog(c) && IsWindowVisible(c)) parents.push_back(c);
  for (HWND parent : parents) {
    std::vector<std::pair<HWND, RECT>> boxes;
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      if (!IsWindowVisible(c) || IsMark(c) || IsDialog(c) || IsBackdrop(c)) continue;
      RECT rc = RectOn(c, parent);
      // A control collapsed to a pixel shows nothing: the margin dialog folds its marks so.
      if (rc.right - rc.left <= 1 || rc.bottom - rc.top <= 1) continue;
      boxes.push_back({c, rc});
    }
    for (size_t i = 0; i < boxes.size(); ++i)
      for (size_t j = i + 1; j < boxes.size(); ++j) {
        RECT both{};
        if (!IntersectRect(&both, &boxes[i].second, &boxes[j].second)) continue;
        int a = GetDlgCtrlID(boxes[i].first), b = GetDlgCtrlID(boxes[j].first);
        Add(r, kOverlap, a, std::to_string(a) + " and " + std::to_string(b));
      }
  }
}

// What the window's paint draws as text: "..." where a picture button has no caption, and a text
// a control's paint cuts at its clip (a label's one line, a combo box's or list's entry).
void CheckPaint(WindowReport* r, HWND window, HWND frame) {
  winsub::gdi::SetDrawingLog(true);
  ui::RenderWindow(frame);
  winsub::gdi::SetDrawingLog(false);
  std::set<HWND> counted, cut;
  for (const winsub::gdi::DrawRecord& d : winsub::gdi::DrawingLog()) {
    if (d.window && IsChild(window, d.window) && !cut.count(d.window) && IsDrawnPastItsClip(d)) {
      cut.insert(d.window);
      int id = GetDlgCtrlID(d.window);
      if (!HasId(*r, kClipped, id)) Add(r, kClipped, id, Utf8(d.text));
    }
    // A text an owner-drawn control paints is read as the one a control holds.
    if (d.window && IsChild(window, d.window) && IsPlaceholderText(d.text, false) &&
        !HasId(*r, kPlaceholder, GetDlgCtrlID(d.window)))
      Add(r, kPlaceholder, GetDlgCtrlID(d.window), Utf8(d.text));
    if (d.text != u"..." || d.window == nullptr || counted.count(d.window)) continue;
    if (d.window != window && !IsChild(window, d.window)) continue;
    counted.insert(d.window);
    Add(r, kPaintedDots, GetDlgCtrlID(d.window), Utf8(TextOf(d.window)));
  }
}

// The settings of the window's template, its controls' shown or hidden.
std::vector<WORD> TemplateSettings(HWND window) {
  std::vector<WORD> settings;
  const PageRecord* page = ModelPage(static_cast<WORD>(TemplateOf(window)));
  for (int i = 0; page && i < page->controlCount; ++i) settings.push_back(ControlSetting(&page->controls[i]));
  return settings;
}

// A window looked at once per sheet and title (a stamp's dialog opened to edit one is titled
// apart from the one that makes a new stamp); the report it fills, or null when it was seen.
WindowReport* NewReport(Checker* c, const std::string& kind, HWND window) {
  int id = TemplateOf(window);
  std::string key = kind + ":" + std::to_string(id) + ":" + Utf8(TextOf(window));
  if (!c->seen.insert(key).second) return nullptr;
  WindowReport r;
  r.sheet = c->sheetName;
  r.kind = kind;
  r.id = id;
  r.title = Utf8(TextOf(window));
  for (const WindowReport& other : c->reports) r.variant += other.kind == kind && other.id == id ? 1 : 0;
  c->reports.push_back(r);
  return &c->reports.back();
}

// The window as CheckPaint drew it, for a person to look at: DIR/SHEET-KIND-ID.png, and
// SHEET-KIND-ID-N.png for the N-th other title of the same template.
void WritePicture(const Checker& c, const WindowReport& r, HWND frame) {
  if (c.pictures.empty()) return;
  std::string kind = r.kind == "sheet page" ? "sheetpage" : r.kind;
  std::string variant = r.variant ? "-" + std::to_string(r.variant + 1) : "";
  ui::WriteWindowPicture(
      frame, c.pictures + "/" + r.sheet + "-" + kind + "-" + std::to_string(r.id) + variant + ".png", false);
}

// The ids of the page's group titles: statics, which a person tells from labels by their place.
std::vector<int> GroupTitles(const PageRecord* page) {
  std::vector<int> titles;
  for (int i = 0; const ControlRecord* c = PageControlAt(page, i); ++i)
    if (IsGroupFrame(c)) titles.push_back(c->controlId);
  return titles;
}

// The help id the page table gives the control, or -1 where it has no row on the page or the
// page has no help at all (a file dialog's part, the disk limit): a window of the design without
// help is alike in all its controls, while a control without help on a page with help is a gap.
int TableHelpId(const PageRecord* page, HWND control) {
  if (!page || page->helpId == 0) return -1;
  for (int i = 0; PageControlAt(page, i); ++i)
    if (PageControlAt(page, i)->controlId == GetDlgCtrlID(control)) return PageControlAt(page, i)->helpId;
  return -1;
}

// What F1 on the control shows (the help key sent as a person presses it, without moving the
// focus, which a field's leaving would judge): the topic in the help file it names.
HelpTopic ShownHelp(Checker* c, const PageRecord* page, HWND control) {
  HelpTopic nothing;
  nothing.helpId = TableHelpId(page, control);
  size_t before = winsub::help::HelpLog().size();
  HELPINFO info{};
  info.cbSize = sizeof info;
  info.iContextType = HELPINFO_WINDOW;
  info.iCtrlId = GetDlgCtrlID(control);
  info.hItemHandle = control;
  SendMessageW(control, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
  std::vector<winsub::help::HelpRecord> log = winsub::help::HelpLog();
  if (log.size() <= before) return nothing;
  const winsub::help::HelpRecord& record = log.back();
  if (record.kind != winsub::help::HelpKind::kHtmlHelp || !record.hasTopic) return nothing;
  std::string file = Utf8(record.file);
  if (!c->helpFiles.count(file)) {
    std::string host;
    std::ifstream in;
    if (winsub::machine::ToHostPath(record.file, host)) in.open(host, std::ios::binary);
    c->helpFiles[file] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  HelpTopic topic = TopicInHelpFile(c->helpFiles[file], Utf8(record.topic));
  topic.helpId = nothing.helpId;
  return topic;
}

void Inspect(Checker* c, WindowReport* r, HWND window, HWND frame) {
  const PageRecord* page = r->id ? ModelPage(static_cast<WORD>(r->id)) : nullptr;
  if (page && page->name) {
    std::string derived = DerivedTitle(page->name);
    if (!r->title.empty() && !IsPlainWords(derived) && Lower(Trimmed(r->title)) == derived)
      Add(r, kDerivedLabel, 0, r->title);
  }
  if (IsNumberLabel(r->title)) Add(r, kNumberLabel, 0, r->title);
  std::vector<HWND> controls;
  CollectControls(window, &controls);
  CheckLabels(r, page, controls);
  CheckManyValueSwitches(*c, r, page, controls);
  CheckNodelessSwitches(*c, r, page, controls);
  for (const NodelessSwitch& f : FindGreyedWithoutReason(window)) Add(r, kNoReason, f.control, f.text);
  for (const NodelessSwitch& f : FindMarksOnControls(window)) Add(r, kMarkOverlap, f.control, f.text);
  const bool mayChangePrinter = winsub::machine::GetSetting("user.admin", "0") == "1";
  if (r->kind != "dialog" && PageLeavesNothingToDo(window, r->sheet == "device", mayChangePrinter))
    Add(r, kGreyedPage, 0, r->title);
  CheckOverlaps(r, window);
  CheckPaint(r, window, frame);
  for (const std::u16string& name : FilesTheListHides(window)) Add(r, kHiddenFile, kFileList, Utf8(name));
  // A file dialog's list of files is a picker: nothing is chosen in it until the person picks.
  bool fileDialog = IsFileDialog(window);
  for (const LookFault& f : FindLookFaults(window, r->kind == "dialog", GroupTitles(page)))
    if ((f.look != kLookPlaceholder || !HasId(*r, kPlaceholder, f.control)) &&
        !(fileDialog && f.look == kLookNoChoice && f.control == kFileList))
      Add(r, static_cast<Category>(kOrphanLabel + static_cast<int>(f.look)), f.control, f.text);
  for (const LookFault& f :
       FindHelpFaults(window, [c, page](HWND control) { return ShownHelp(c, page, control); }))
    Add(r, static_cast<Category>(kOrphanLabel + static_cast<int>(f.look)), f.control, f.text);
  for (const DrawnFault& f : FindDrawnFaults(window))
    Add(r, static_cast<Category>(kNoArrow + static_cast<int>(f.drawn)), f.control, f.text);
}

// The sheet's own buttons (OK, Cancel, Apply, a nested sheet's Save as a preset...), looked at
// with the first of its pages.
void CheckSheetButtons(WindowReport* r, HWND sheet) {
  for (HWND c = GetWindow(sheet, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (!IsPushButton(c) || !IsWindowVisible(c)) continue;
    std::u16string text = TextOf(c);
    if (IsClipped(c, text)) Add(r, kClipped, GetDlgCtrlID(c), Utf8(text));
    if (IsPlaceholderText(text, false)) Add(r, kPlaceholder, GetDlgCtrlID(c), Utf8(text));
  }
}

// One press of the button: whether a window opened, a box, menu or help showed, or anything on the
// modal window changed; greyed, when given, is set when the window it opened has every input greyed,
// and nodeless when it holds only settings the model declares nothing for.
bool PressActs(Checker* c, HWND button, HWND modal, bool* greyed = nullptr, bool* nodeless = nullptr) {
  Snapshot before, after;
  TakeSnapshot(modal, &before);
  size_t boxes = winsub::user::BoxLog().size(), menus = winsub::user::MenuLog().size();
  size_t help = winsub::help::HelpLog().size();
  bool opened = false;
  bool* outer = c->opened;
  bool* outerGreyed = c->openedGreyed;
  bool* outerNodeless = c->openedNodeless;
  c->opened = &opened;
  c->openedGreyed = greyed;
  c->openedNodeless = nodeless;
  EnsureProbe(c);
  ui::Click(button);
  c->opened = outer;
  c->openedGreyed = outerGreyed;
  c->openedNodeless = outerNodeless;
  if (!IsWindow(modal) || !IsWindow(button)) return true;
  TakeSnapshot(modal, &after);
  return opened || winsub::user::BoxLog().size() != boxes || winsub::user::MenuLog().size() != menus ||
         winsub::help::HelpLog().size() != help || !(before == after);
}

// A person's change of one setting of the window: another entry of a drop-down list, a click on a
// check box or on a radio button that is not chosen, or a letter typed into an empty edit that is
// not a password's, the way-th of those the window has (drop-down lists first, edits last). False
// when it has fewer.
constexpr int kSettingChanges = 6;

bool ChangeOneSetting(Checker* c, HWND window, int way) {
  std::vector<HWND> controls, rows, lists, boxes, radios, edits;
  CollectControls(window, &controls);
  for (HWND control : controls) {
    if (!IsWindowVisible(control) || !IsWindowEnabled(control)) continue;
    // A single-choice list's row: a font table picks the font whose substitute the list beside
    // it then changes, so another row comes first.
    if (IsClass(control, u"LISTBOX") &&
        !(StyleOf(control) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL | LBS_NOSEL)) &&
        SendMessageW(control, LB_GETCOUNT, 0, 0) >= 2)
      rows.push_back(control);
    if (IsClass(control, u"COMBOBOX") && (StyleOf(control) & 3) == CBS_DROPDOWNLIST &&
        SendMessageW(control, CB_GETCOUNT, 0, 0) >= 2)
      lists.push_back(control);
    LONG type = IsClass(control, u"BUTTON") ? ButtonType(control) : -1;
    if (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX) boxes.push_back(control);
    if ((type == BS_AUTORADIOBUTTON || type == BS_RADIOBUTTON) &&
        SendMessageW(control, BM_GETCHECK, 0, 0) != BST_CHECKED)
      radios.push_back(control);
    if (IsClass(control, u"EDIT") && !(StyleOf(control) & (ES_PASSWORD | ES_READONLY)) &&
        GetWindowTextLengthW(control) == 0)
      edits.push_back(control);
  }
  boxes.insert(boxes.end(), radios.begin(), radios.end());
  size_t index = static_cast<size_t>(way);
  EnsureProbe(c);
  if (index < rows.size()) {
    LRESULT now = SendMessageW(rows[index], LB_GETCURSEL, 0, 0);
    return ui::ChooseItem(rows[index], now == 0 ? 1 : 0);
  }
  index -= rows.size();
  if (index < lists.size()) {
    LRESULT now = SendMessageW(lists[index], CB_GETCURSEL, 0, 0);
    return ui::ChooseItem(lists[index], now == 0 ? 1 : 0);
  }
  index -= lists.size();
  if (index < boxes.size()) return ui::Click(boxes[index]);
  index -= boxes.size();
  return index < edits.size() && ui::Type(edits[index], u"a");
}

void PressOneButton(Checker* c, size_t reportIndex, HWND window, HWND modal, HWND button) {
  int id = GetDlgCtrlID(button);
  std::string text = Utf8(TextOf(button));
  bool greyed = false, nodeless = false;
  bool acted = PressActs(c, button, modal, &greyed, &nodeless);
  if (IsWindow(modal) && greyed && reportIndex != kNoReport)
    Add(&c->reports[reportIndex], kGreyedDialog, id, text);
  // The button stands for the settings of the dialog it opens: none of them reaches the job.
  if (IsWindow(modal) && nodeless && reportIndex != kNoReport)
    Add(&c->reports[reportIndex], kNoNode, id, text);
  for (int way = 0; way < kSettingChanges && !acted; ++way) {
    if (!IsWindow(modal) || !IsWindow(button) || !ChangeOneSetting(c, window, way)) continue;
    if (IsWindow(modal) && IsWindow(button) && IsWindowVisible(button) && IsWindowEnabled(button))
      acted = PressActs(c, button, modal);
  }
  if (IsWindow(modal) && !acted && reportIndex != kNoReport)
    Add(&c->reports[reportIndex], kDeadButton, id, text);
}

// Presses each visible, enabled push button of the window; a press after which no window opens,
// no box or menu shows, no help is asked and nothing on the modal window changes is dead. A button
// that brings settings back (Restore Defaults, Reset) changes nothing on a window that is as it
// opened, so a press that did nothing is tried again after a person changed one setting (each of
// the first few ways of ChangeOneSetting in turn: another row of a list, another entry of a
// drop-down list, a check box or radio button, a letter in an empty edit).
// A button another press enabled or showed (a stamp's Edit once a new stamp is in the list) is
// pressed in a second round.
void PressButtons(Checker* c, size_t reportIndex, HWND window, HWND modal, bool dialog) {
  std::set<HWND> pressed;
  for (int round = 0; round < 2; ++round) {
    std::vector<HWND> controls;
    CollectControls(window, &controls);
    for (HWND button : controls) {
      if (!IsWindow(modal) || !IsWindow(window)) return;
      if (pressed.count(button) || !IsWindow(button)) continue;
      if (!IsPushButton(button) || !IsWindowVisible(button) || !IsWindowEnabled(button)) continue;
      // A dialog's own OK, Cancel, Yes, No and Close end it.
      if (dialog && EndsTheDialog(GetDlgCtrlID(button))) continue;
      pressed.insert(button);
      PressOneButton(c, reportIndex, window, modal, button);
    }
  }
}

// Chooses each other entry of a list or drop-down list in turn, then its own entry back.
void ChooseEachEntryAndBack(Checker* c, HWND list, UINT getSelection, UINT getCount) {
  LRESULT now = SendMessageW(list, getSelection, 0, 0);
  LRESULT count = SendMessageW(list, getCount, 0, 0);
  for (LRESULT i = 0; i < count && IsWindow(list) && IsWindowEnabled(list); ++i) {
    if (i == now) continue;
    EnsureProbe(c);
    ui::ChooseItem(list, static_cast<int>(i));
  }
  if (now >= 0 && IsWindow(list) && IsWindowEnabled(list)) {
    EnsureProbe(c);
    ui::ChooseItem(list, static_cast<int>(now));
  }
}

// A model's rule may open a window when a radio button or a list's row is chosen: each radio
// button that is not chosen is clicked, then the one that was; each row of a list is chosen, then
// the row that was.
void ChooseAgain(Checker* c, HWND* radio) {
  if (*radio && IsWindow(*radio) && IsWindowEnabled(*radio)) {
    EnsureProbe(c);
    ui::Click(*radio);
  }
  *radio = nullptr;
}

// One click on a check box or radio button, as a person gives it; a switch the driver bound to no
// setting, whose click opened no window and showed no box, stores nothing at OK and is counted
// on the window's report.
void ClickSwitch(Checker* c, size_t reportIndex, HWND control) {
  size_t boxes = winsub::user::BoxLog().size();
  bool opened = false;
  bool* outer = c->opened;
  c->opened = &opened;
  EnsureProbe(c);
  ui::Click(control);
  c->opened = outer;
  if (opened || winsub::user::BoxLog().size() != boxes || reportIndex == kNoReport || !IsWindow(control))
    return;
  if (SwitchKeepsNoSetting(control))
    Add(&c->reports[reportIndex], kDeadSwitch, GetDlgCtrlID(control), Utf8(TextOf(control)));
}

void ChooseRadiosAndRows(Checker* c, size_t reportIndex, const std::vector<HWND>& controls, HWND modal) {
  HWND chosen = nullptr;
  for (HWND radio : controls) {
    if (!IsWindow(modal)) return;
    LONG type = IsClass(radio, u"BUTTON") ? ButtonType(radio) : -1;
    if (type != BS_AUTORADIOBUTTON && type != BS_RADIOBUTTON) continue;
    if (StyleOf(radio) & WS_GROUP) ChooseAgain(c, &chosen);
    if (!IsWindowVisible(radio) || !IsWindowEnabled(radio)) continue;
    if (SendMessageW(radio, BM_GETCHECK, 0, 0) == BST_CHECKED) {
      chosen = radio;
      continue;
    }
    ClickSwitch(c, reportIndex, radio);
  }
  ChooseAgain(c, &chosen);
  for (HWND list : controls) {
    if (!IsWindow(modal)) return;
    if (!IsClass(list, u"LISTBOX") || !IsWindowVisible(list) || !IsWindowEnabled(list)) continue;
    if (StyleOf(list) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) continue;
    ChooseEachEntryAndBack(c, list, LB_GETCURSEL, LB_GETCOUNT);
  }
}

// Chooses each entry of the window's drop-down lists in turn, for the windows an entry opens (the
// paper size's custom size opens its input), and chooses the list's own entry back; then clicks
// each check box twice.
void ChooseEntries(Checker* c, size_t reportIndex, HWND window, HWND modal) {
  std::vector<HWND> controls;
  CollectControls(window, &controls);
  for (HWND list : controls) {
    if (!IsWindow(modal) || !IsWindow(list)) return;
    if (!IsClass(list, u"COMBOBOX") || (StyleOf(list) & 3) != CBS_DROPDOWNLIST || !IsWindowVisible(list) ||
        !IsWindowEnabled(list))
      continue;
    ChooseEachEntryAndBack(c, list, CB_GETCURSEL, CB_GETCOUNT);
  }
  // A check box may open a window too (a password for a locked setting): clicked, then back.
  // A button the tick offers (Copy guard... once Copy guard is ticked) is pressed while it is on.
  for (HWND box : controls) {
    if (!IsWindow(modal)) return;
    LONG type = IsClass(box, u"BUTTON") ? ButtonType(box) : -1;
    if ((type != BS_AUTOCHECKBOX && type != BS_CHECKBOX) || !IsWindowVisible(box) || !IsWindowEnabled(box))
      continue;
    std::vector<HWND> resting;
    for (HWND button : controls)
      if (IsPushButton(button) && IsWindowVisible(button) && !IsWindowEnabled(button))
        resting.push_back(button);
    ClickSwitch(c, reportIndex, box);
    for (HWND button : resting)
      if (IsWindow(modal) && IsWindow(window) && IsWindow(button) && IsWindowEnabled(button))
        PressOneButton(c, reportIndex, window, modal, button);
    if (!IsWindow(box) || !IsWindowEnabled(box)) continue;
    EnsureProbe(c);
    ui::Click(box);
  }
  ChooseRadiosAndRows(c, reportIndex, controls, modal);
}

// What a person types into the empty edit: a name where it names something (a preset, a stamp),
// else a "1", which fits a number, a code and a password alike.
const char16_t* FillerOf(HWND edit) {
  const PageRecord* page = ModelPage(static_cast<WORD>(TemplateOf(GetParent(edit))));
  const char16_t* words =
      WordsPersonGives(ControlSetting(PageControlWithId(page, static_cast<WORD>(GetDlgCtrlID(edit)))));
  return words ? words : u"1";
}

// A person fills in a dialog's empty fields before OK (a new stamp's name, a password), so that
// OK goes on to what it opens next.
void FillEmptyEdits(HWND dialog) {
  std::vector<HWND> controls;
  CollectControls(dialog, &controls);
  for (HWND edit : controls) {
    if (!IsWindow(edit) || !IsClass(edit, u"EDIT") || !IsWindowVisible(edit) || !IsWindowEnabled(edit))
      continue;
    if ((StyleOf(edit) & (ES_READONLY | ES_MULTILINE)) || !TextOf(edit).empty()) continue;
    ui::Focus(edit);
    ui::Type(edit, FillerOf(edit));
  }
}

// A list of switches (the service functions) turns a row on with the space bar on it: in the walk
// under particular settings each row is turned on before OK, for the windows an OK opens for a
// switch that is on (the disk limit). A list of plain rows takes no space bar.
void TickEveryRow(HWND dialog) {
  std::vector<HWND> controls;
  CollectControls(dialog, &controls);
  for (HWND list : controls) {
    if (!IsClass(list, u"LISTBOX") || !IsWindowVisible(list) || !IsWindowEnabled(list)) continue;
    if (StyleOf(list) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) continue;
    LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count && IsWindow(list); ++i) {
      if (!ui::ChooseItem(list, static_cast<int>(i)) || !ui::Focus(list)) break;
      ui::Type(list, u" ");
    }
  }
}

// A dialog's or nested sheet's OK, last: the window an OK opens (a name for a new setting).
void PressOk(Checker* c, HWND modal) {
  if (!IsWindow(modal)) return;
  EnsureProbe(c);
  if (IsSheet(modal)) {
    ui::PressSheetButton(modal, IDOK);
    return;
  }
  FillEmptyEdits(modal);
  if (c->particular) TickEveryRow(modal);
  // What the typing queued (a number's check) runs first, as it does while a person moves to OK.
  ui::Wait(0);
  if (!IsWindow(modal)) return;
  EnsureProbe(c);
  // A question answered by Yes or No has no OK: its Yes goes on.
  HWND ok = GetDlgItem(modal, IDOK);
  if (ok == nullptr) ok = GetDlgItem(modal, IDYES);
  if (ok && IsWindowVisible(ok) && IsWindowEnabled(ok)) ui::Click(ok);
}

// The report of a window met for the first time, looked at and drawn; null for one already
// seen.
WindowReport* LookAt(Checker* c, const std::string& kind, HWND window, HWND frame, bool sheetButtons) {
  WindowReport* r = NewReport(c, kind, window);
  if (r == nullptr) return nullptr;
  Inspect(c, r, window, frame);
  if (sheetButtons) CheckSheetButtons(r, frame);
  WritePicture(*c, *r, frame);
  return r;
}

// A settings button greyed until its drop-down list, just before it, holds another entry (the
// print type's Settings for a type other than normal): each entry that enables it is chosen and
// the button pressed, then the list's own entry comes back.
void PressButtonsAnEntryEnables(Checker* c, HWND window, HWND modal) {
  std::vector<HWND> controls;
  CollectControls(window, &controls);
  for (size_t at = 1; at < controls.size(); ++at) {
    HWND button = controls[at], list = controls[at - 1];
    if (!IsWindow(modal) || !IsWindow(button) || !IsWindow(list)) return;
    if (!IsPushButton(button) || !IsWindowVisible(button) || IsWindowEnabled(button)) continue;
    if (!IsClass(list, u"COMBOBOX") || (StyleOf(list) & 3) != CBS_DROPDOWNLIST || !IsWindowVisible(list) ||
        !IsWindowEnabled(list))
      continue;
    LRESULT now = SendMessageW(list, CB_GETCURSEL, 0, 0);
    LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count && IsWindow(modal) && IsWindow(list) && IsWindow(button); ++i) {
      if (i == now) continue;
      EnsureProbe(c);
      ui::ChooseItem(list, static_cast<int>(i));
      if (IsWindow(button) && IsWindowVisible(button) && IsWindowEnabled(button)) PressActs(c, button, modal);
    }
    if (now >= 0 && IsWindow(modal) && IsWindow(list) && IsWindowEnabled(list)) {
      EnsureProbe(c);
      ui::ChooseItem(list, static_cast<int>(now));
    }
  }
}

// The window's buttons, lists and choices, as a person tries them; a window seen before is tried
// again only in the walk that keeps OKs, where what an OK kept may open more.
void TryWindow(Checker* c, const WindowReport* r, HWND window, HWND modal, bool dialog) {
  if (r == nullptr && !c->retry) return;
  size_t index = r ? static_cast<size_t>(r - c->reports.data()) : kNoReport;
  PressButtons(c, index, window, modal, dialog);
  PressButtonsAnEntryEnables(c, window, modal);
  ChooseEntries(c, index, window, modal);
}

// Clicks the sheet's tab i and answers its page once the refresh its activation posts has run
// (the page shows its controls then), or null.
HWND ShowSheetPage(HWND sheet, size_t i) {
  ui::SelectTab(GetDlgItem(sheet, IDC_SHEET_TABS), static_cast<int>(i));
  ui::Wait(0);
  return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

// The sheet's pages one by one, or the dialog; then each of their buttons.
void Handle(Checker* c, HWND modal) {
  c->handling.push_back(modal);
  ++c->depth;
  bool press = c->depth <= kDeepestPress + 1;
  if (IsSheet(modal)) {
    std::vector<UINT_PTR> pages;
    int current = -1;
    winsub::controls::SheetPages(modal, &pages, &current);
    // A sheet a button opened is looked at whole as it opened, before a gesture on one of its
    // pages changes what the next shows (a stamp switched on by the Edit page's walk would stand
    // in the Finishing page's preview); its pages are tried after. The main sheet's pages are
    // looked at and tried one by one.
    const bool lookFirst = c->depth > 1;
    const std::string kind = lookFirst ? "sheet page" : "page";
    std::vector<size_t> looked(pages.size(), kNoReport);
    auto look = [&](size_t i, HWND page) {
      WindowReport* r = LookAt(c, kind, page, modal, i == 0);
      looked[i] = r ? static_cast<size_t>(r - c->reports.data()) : kNoReport;
    };
    if (lookFirst)
      for (size_t i = 0; i < pages.size() && IsWindow(modal); ++i)
        if (HWND page = ShowSheetPage(modal, i)) look(i, page);
    for (size_t i = 0; i < pages.size() && IsWindow(modal); ++i) {
      HWND page = ShowSheetPage(modal, i);
      if (page == nullptr) continue;
      if (!lookFirst) look(i, page);
      if (press) TryWindow(c, looked[i] == kNoReport ? nullptr : &c->reports[looked[i]], page, modal, false);
      if (c->particular && !lookFirst && IsWindow(page)) FillEmptyEdits(page);
    }
    if (press && c->depth > 1) PressOk(c, modal);
    // A key typed on a page is asked again at the sheet's OK (the network key): the dialog it
    // opens is left with Cancel, which refuses the OK and keeps the sheet open to be cancelled.
    if (c->particular && c->depth == 1 && IsWindow(modal)) {
      ui::Wait(0);
      EnsureProbe(c);
      ui::PressSheetButton(modal, IDOK);
    }
  } else {
    WindowReport* r = LookAt(c, "dialog", modal, modal, false);
    if (press) TryWindow(c, r, modal, modal, true);
    if (press && (r != nullptr || c->retry)) PressOk(c, modal);
  }
  --c->depth;
  c->handling.pop_back();
}

// Leaves the window as a person does: Cancel on a sheet, Escape's command on a dialog. In the
// walk that keeps OKs, a window its OK already ended (hidden until its loop returns) keeps the
// OK's answer.
void Leave(const Checker& c, HWND modal) {
  if (!IsWindow(modal) || (c.keepOks && !IsWindowVisible(modal))) return;
  if (IsSheet(modal))
    ui::PressSheetButton(modal, IDCANCEL);
  else
    SendMessageW(modal, WM_COMMAND, IDCANCEL, 0);
}

void Probe(Checker* c, HWND modal) {
  c->probeQueued = false;
  if (modal == nullptr) return;
  // A probe left from a press that opened nothing, running on a window already being looked at.
  if (std::find(c->handling.begin(), c->handling.end(), modal) != c->handling.end()) return;
  if (c->opened) *c->opened = true;
  if (c->openedGreyed && !IsSheet(modal) && EveryInputGreyed(modal)) *c->openedGreyed = true;
  if (c->openedNodeless && !IsSheet(modal) &&
      HoldsOnlyUndescribedSettings(modal, TemplateSettings(modal), c->valueCounts))
    *c->openedNodeless = true;
  c->ran = true;
  bool* outer = c->opened;
  bool* outerGreyed = c->openedGreyed;
  bool* outerNodeless = c->openedNodeless;
  c->opened = nullptr;
  c->openedGreyed = nullptr;
  c->openedNodeless = nullptr;
  Handle(c, modal);
  c->opened = outer;
  c->openedGreyed = outerGreyed;
  c->openedNodeless = outerNodeless;
  Leave(*c, modal);
}

LONG OpenDocumentSheet(HANDLE printer, const std::string& name) {
  std::u16string device = winsub::Utf8ToUtf16(name);
  LONG size = DocumentPropertiesW(nullptr, printer, device.data(), nullptr, nullptr, 0);
  if (size <= 0) return -1;
  std::vector<BYTE> output(std::max(static_cast<size_t>(size), kDevmodeRoom), 0);
  return DocumentPropertiesW(nullptr, printer, device.data(), reinterpret_cast<DEVMODEW*>(output.data()),
                             nullptr, DM_PROMPT | DM_OUT_BUFFER);
}

bool Parse(const std::vector<std::string>& args, CheckArgs* out, std::string* error) {
  std::map<std::string, std::string*> values = {{"--root", &out->root},
                                                {"--printer", &out->printer},
                                                {"--sheet", &out->sheet},
                                                {"--pictures", &out->pictures},
                                                {"--unreached-table", &out->unreachedTable}};
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word == "--json") {
      out->json = true;
    } else if (word == "--findings") {
      out->findings = true;
    } else if (values.count(word)) {
      if (i + 1 >= args.size()) return *error = "expected a value after " + word, false;
      *values[word] = args[++i];
    } else {
      return *error = "unexpected '" + word + "' (try --help)", false;
    }
  }
  if (out->root.empty() || out->printer.empty()) return *error = "expected --root DIR --printer NAME", false;
  if (out->sheet != "document" && out->sheet != "device" && out->sheet != "both")
    return *error = "--sheet is document, device or both, not '" + out->sheet + "'", false;
  return true;
}

// One walk of the sheet; false when it did not open.
bool WalkSheet(Checker* c, const std::string& printerName, bool device) {
  std::u16string name = winsub::Utf8ToUtf16(printerName);
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!(device && OpenPrinterW(name.data(), &printer, &all)) && !OpenPrinterW(name.data(), &printer, nullptr))
    return false;
  c->ran = false;
  c->probeQueued = false;
  winsub::user::ResetScript();
  winsub::help::ResetHelpLog();
  EnsureProbe(c);
  if (device)
    winsub::spooler::PrinterProperties(nullptr, printer);
  else
    OpenDocumentSheet(printer, printerName);
  ClosePrinter(printer);
  return c->ran;
}

// The printer data an administrator's deployment writes to turn authentication on (with its
// secure mode): the sheets then ask a password or key again at OK.
const std::array<const char16_t*, 2> kAuthenticationData = {u"AuthenticationMode",
                                                            u"AuthenticationSecureMode"};

struct KeptData {
  std::u16string name;
  bool present = false;
  DWORD type = 0;
  std::vector<BYTE> bytes;
};

// Sets each value to the DWORD 1, keeping what it held to be put back.
std::vector<KeptData> TurnDataOn(HANDLE printer) {
  std::vector<KeptData> kept;
  for (const char16_t* name : kAuthenticationData) {
    KeptData k;
    k.name = name;
    DWORD needed = 0;
    GetPrinterDataW(printer, k.name.data(), &k.type, nullptr, 0, &needed);
    k.bytes.resize(needed);
    k.present = needed > 0 && GetPrinterDataW(printer, k.name.data(), &k.type, k.bytes.data(), needed,
                                              &needed) == ERROR_SUCCESS;
    DWORD on = 1;
    SetPrinterDataW(printer, k.name.data(), REG_DWORD, reinterpret_cast<BYTE*>(&on), sizeof on);
    kept.push_back(std::move(k));
  }
  return kept;
}

void PutDataBack(HANDLE printer, std::vector<KeptData>* kept) {
  for (KeptData& k : *kept) {
    if (k.present)
      SetPrinterDataW(printer, k.name.data(), k.type, k.bytes.data(), static_cast<DWORD>(k.bytes.size()));
    else
      DeletePrinterDataW(printer, k.name.data());
  }
}

// The last walk, under the settings only some printers have: authentication on (its dialogs ask
// the password or key again at OK), each row of a list of switches turned on before a dialog's OK,
// each page's empty fields filled and the sheet's OK pressed. Every window is tried again and left
// with Cancel; the printer data are put back after.
void WalkParticular(Checker* c, const std::string& printerName, bool device) {
  // Printer data take an administrator's handle, as the deployment's writer has.
  HANDLE printer = OpenAsAdministrator(printerName);
  if (!printer) return;
  std::vector<KeptData> kept = TurnDataOn(printer);
  c->keepOks = false;
  c->retry = true;
  c->particular = true;
  WalkSheet(c, printerName, device);
  c->particular = false;
  PutDataBack(printer, &kept);
  ClosePrinter(printer);
}

// One sheet checked whole, walked three times: first every dialog is left with Cancel after its OK
// was looked at, so each window is met with the settings the sheet opened with; then each OK is
// kept, as a person goes on after it, for the windows an OK makes reachable (a stamp's Edit once a
// new stamp is in the list); last under particular settings (WalkParticular). False when the sheet
// did not open.
// The host path of the printer's installed model file; empty when it has none.
std::string ModelFileOf(const std::string& printerName) {
  std::u16string name = winsub::Utf8ToUtf16(printerName);
  HANDLE printer = nullptr;
  if (!OpenPrinterW(name.data(), &printer, nullptr)) return std::string();
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed + 8);
  bool got = needed && GetPrinterDriverW(printer, nullptr, 2, info.data(), needed, &needed);
  ClosePrinter(printer);
  const WCHAR* dataFile = got ? reinterpret_cast<DRIVER_INFO_2W*>(info.data())->pDataFile : nullptr;
  std::string host;
  if (!dataFile || !winsub::machine::ToHostPath(dataFile, host)) return std::string();
  return host;
}

bool CheckSheet(const std::string& printerName, bool device, const std::string& pictures,
                std::vector<WindowReport>* reports) {
  Checker c;
  c.sheetName = device ? "device" : "document";
  c.pictures = pictures;
  c.valueCounts = ValueCountsOfModel(ModelFileOf(printerName));
  c.reports.reserve(4096);  // reports are filled through pointers while more are added
  // The OKs the walks keep save presets, settings files and printer data: each sheet's check
  // starts from the printer as the person left it, and leaves it so.
  KeptPrinterState kept = KeepPrinterState(printerName);
  if (!kept.read)
    std::fprintf(stderr, "kolthost: ui check: the printer's files could not be read to be put back\n");
  bool ran = WalkSheet(&c, printerName, device);
  c.keepOks = true;
  c.retry = true;
  if (ran) WalkSheet(&c, printerName, device);
  if (ran) WalkParticular(&c, printerName, device);
  PutPrinterStateBack(printerName, kept);
  for (WindowReport& r : c.reports) reports->push_back(std::move(r));
  return ran;
}

std::string CountsJson(const std::array<int, kCategoryCount>& counts) {
  std::string out = "{";
  for (size_t i = 0; i < kCategoryCount; ++i)
    out += (i ? ", \"" : "\"") + std::string(kCategoryNames[i]) + "\": " + std::to_string(counts[i]);
  return out + "}";
}

void PrintJson(const CheckArgs& a, const std::vector<WindowReport>& reports,
               const std::array<int, kCategoryCount>& totals, const ReachVerdict& reach) {
  std::string out = "{\"printer\": " + JsonString(a.printer) + ", \"windows\": [";
  for (size_t i = 0; i < reports.size(); ++i) {
    const WindowReport& r = reports[i];
    out += (i ? ", " : "") + std::string("{\"sheet\": \"") + r.sheet + "\", \"kind\": \"" + r.kind +
           "\", \"id\": " + std::to_string(r.id) + ", \"title\": " + JsonString(r.title) +
           ", \"counts\": " + CountsJson(r.counts) + ", \"findings\": [";
    for (size_t j = 0; j < r.findings.size(); ++j)
      out += (j ? ", " : "") + std::string("{\"category\": \"") + kCategoryNames[r.findings[j].category] +
             "\", \"control\": " + std::to_string(r.findings[j].control) +
             ", \"text\": " + JsonString(r.findings[j].text) + "}";
    out += "]}";
  }
  out += "], \"totals\": " + CountsJson(totals) + ReachJson(reach) + "}";
  std::printf("%s\n", out.c_str());
}

void PrintTable(const CheckArgs& a, const std::vector<WindowReport>& reports,
                const std::array<int, kCategoryCount>& totals, const ReachVerdict& reach) {
  std::printf("%-8s %-10s %5s  %-28s", "sheet", "window", "id", "title");
  for (const char* head : kCategoryHeads) std::printf(" %7s", head);
  std::printf("\n");
  for (const WindowReport& r : reports) {
    std::printf("%-8s %-10s %5d  %-28.28s", r.sheet.c_str(), r.kind.c_str(), r.id, r.title.c_str());
    for (int n : r.counts) std::printf(" %7d", n);
    std::printf("\n");
    if (!a.findings) continue;
    for (const Finding& f : r.findings)
      std::printf("    %-14s %5d  %s\n", kCategoryNames[f.category], f.control, f.text.c_str());
  }
  std::printf("%-8s %-10s %5s  %-28s", "total", "", "", "");
  for (int n : totals) std::printf(" %7d", n);
  std::printf("\n%s", ReachTable(reach).c_str());
}
}  // namespace

int UiCheckCommand(const std::vector<std::string>& args) {
  CheckArgs a;
  std::string error;
  if (!Parse(args, &a, &error)) return Fail("ui check: " + error);
  // Refused before any sheet opens: a walk that wrote its pictures nowhere would look like one
  // that found nothing to draw.
  std::error_code ec;
  if (!a.pictures.empty() && !std::filesystem::is_directory(a.pictures, ec))
    return Fail("ui check: --pictures " + a.pictures + " is not a folder");
  std::map<int, std::string> reasons;
  if (!LoadUnreachedReasons(a.unreachedTable, &reasons, &error))
    return Fail("ui check: the reasons of the windows not reached: " + error);
  if (!AttachExisting(a.root)) return Fail("ui check: no machine at " + a.root);
  {
    std::u16string name = winsub::Utf8ToUtf16(a.printer);
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name.data(), &printer, nullptr))
      return Fail("ui check: no printer \"" + a.printer + "\"");
    ClosePrinter(printer);
  }
  std::vector<WindowReport> reports;
  bool opened = true;
  if (a.sheet != "device") opened = CheckSheet(a.printer, false, a.pictures, &reports) && opened;
  if (a.sheet != "document") opened = CheckSheet(a.printer, true, a.pictures, &reports) && opened;
  std::array<int, kCategoryCount> totals{};
  for (const WindowReport& r : reports)
    for (size_t i = 0; i < kCategoryCount; ++i) totals[i] += r.counts[i];
  // The windows neither sheet's walk reached, judged only when both sheets were walked.
  ReachVerdict reach;
  if (a.sheet == "both") {
    std::set<int> reached;
    for (const WindowReport& r : reports) reached.insert(r.id);
    reach = JudgeReach(reached, reasons);
  }
  if (a.json)
    PrintJson(a, reports, totals, reach);
  else
    PrintTable(a, reports, totals, reach);
  if (!opened) {
    std::fprintf(stderr, "kolthost: ui check: a sheet did not open\n");
    return kExitNoSheet;
  }
  return kExitChecked;
}
