// The script of kolthost ui: one step of a person in front of a property sheet per line, read
// and checked whole before any window opens, so that a typing error costs nothing.
//
//   open document|device      page ID|RPD_IDD_NAME        set CONTROL VALUE
//   click CONTROL             type CONTROL TEXT           key CONTROL VK_NAME|N
//   focus CONTROL             answer IDOK|IDCANCEL|IDYES|IDNO|...|N
//   choose N                  wait MS                     state   ok   cancel   apply   help
//   f1 CONTROL                context CONTROL [X Y]
//
// f1 presses F1 on the control; context right-clicks it, or with X Y (the control's client
// coordinates) the page under that point, as on a control that takes no clicks. A help menu
// that opens takes the command id of choose N.
//   hover CONTROL [X Y]       hold CONTROL MS             release-outside
//   scroll CONTROL SB_CODE [POS]                          tab CONTROL INDEX
//
// hover moves the pointer over the control (X Y in its client coordinates, else its centre);
// hold presses the left button on the control, keeps it down MS milliseconds of machine time
// and releases it there, or, when release-outside follows, leaves the release to that step,
// which lets the button go far outside the control.
// Inside a file dialog: file TEXT (typed into the name edit), filetype N (the Nth file type),
// folder N (item N of the folder list), filebutton 5001|5002|5003|2887|2897; then ok or cancel.
//   render FILE.png
//   clip TEXT                 paste CONTROL
//
// render writes a picture of the topmost window as it stands: the sheet frame with its page,
// or the dialog or message box over it. clip puts TEXT on the clipboard as another program
// would ("" leaves no text there); paste pastes into the control, which may refuse it.
//
// CONTROL is a control id or a control's RPD name. VALUE is an integer (item data, a check
// state, a scroll position), a control's RPD name (the radio button to press) or "quoted text"
// (an entry's text, an edit's new text). TEXT is quoted text or the rest of the line. Blank
// lines and lines starting with '#' are no steps; lines are numbered from 1.
#pragma once
#include <string>
#include <vector>

enum UiStepKind {
  kUiOpen,
  kUiPage,
  kUiSet,
  kUiClick,
  kUiType,
  kUiKey,
  kUiFocus,
  kUiAnswer,
  kUiChoose,
  kUiWait,
  kUiState,
  kUiOk,
  kUiCancel,
  kUiApply,
  kUiHelp,
  kUiF1,
  kUiContext,
  kUiHover,
  kUiMark,
  kUiHold,
  kUiReleaseOutside,
  kUiScroll,
  kUiTab,
  // file dialogs
  kUiFile,
  kUiFileType,
  kUiFolder,
  kUiFileButton,
  kUiRender,
  // the clipboard
  kUiClip,
  kUiPaste,
  // a text put in whole, as a program puts it (WM_SETTEXT)
  kUiSetText,
};

struct UiStep {
  int line = 0;
  UiStepKind kind = kUiState;
  const char* word = "";   // the step's name as the report shows it
  int control = 0;         // the control of set, click, type, key and focus
  int page = 0;            // the page of page
  bool device = false;     // open device (else document)
  long long number = 0;    // answer, choose, wait, the key's code, an integer VALUE
  bool quoted = false;     // set: VALUE was quoted text (in text), else the integer in number
  std::string text;        // set's quoted VALUE, type's TEXT (UTF-8)
  bool hasPoint = false;   // hover was given X Y; scroll was given POS
  int x = 0, y = 0;        // hover's point
  long long position = 0;  // scroll's POS
};

// Reads the script's text into steps; false with the failing line's number and a message.
bool ReadUiScript(const std::string& script, std::vector<UiStep>* steps, int* errorLine, std::string* error);
