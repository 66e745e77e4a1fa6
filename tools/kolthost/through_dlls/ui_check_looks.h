// What kolthost ui check finds on a window beyond its labels' words: a label whose control is
// hidden or absent, a choice with nothing chosen, placeholder and made-up texts, a number outside
// its spin's range, a dialog of buttons alone, a group title over nothing, a field whose label is
// hidden, a help topic not in words, a wide empty band between shown controls, an empty list with
// nothing saying why, a slider without a label beside it, a picture that shows nothing. Read off
// the window's controls as a person sees them.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "winsub/user.h"

enum LookClass {
  kLookOrphanLabel,
  kLookNoChoice,
  kLookPlaceholder,
  kLookOutOfRange,
  kLookButtonsOnly,
  kLookEmptyGroup,
  kLookUnlabelledField,
  kLookHelpNotWords,
  kLookHelpNotLabel,
  kLookHelpTemplate,
  kLookWideGap,
  kLookEmptyList,
  kLookUnlabelledSlider,
  kLookBlankPicture,
  kLookClassCount
};

struct LookFault {
  LookClass look;
  int control;
  std::string text;
};

// The faults of the window's visible controls (a file dialog's template part included); dialog:
// the window is a dialog of its own (not a page of a sheet), which has more than buttons to show;
// titles: the ids of the statics that title a group (a group box titles what it frames).
std::vector<LookFault> FindLookFaults(HWND window, bool dialog, const std::vector<int>& titles = {});
// What F1 on a control shows: whether it showed a topic, whether the help file holds it, and the
// topic's heading and words; whole: the topic file shown whole (a path without an anchor), every
// control's paragraph together; helpId: the help id the page table gives the control, -1 where
// the table has no row for it or its page has no help at all.
struct HelpTopic {
  bool shown = false;
  bool found = false;
  bool whole = false;
  int helpId = -1;
  std::u16string heading, words;
};
// The topic a path ("folder/FILE.htm#anchor") names in the driver's help file's text: a section
// per topic file, a paragraph per anchor reading "<b>heading</b>: words" (the file's first
// the whole section, its heading over every paragraph, for a path without an anchor).
HelpTopic TopicInHelpFile(const std::string& fileText, const std::string& path);
// The controls of the window (a file dialog's template part included) whose F1 shows a topic not
// in words: one the help file lacks, an id ("Help id ...", an "IDH_" heading), no sentence, a
// radio button's topic that does not name its choice, a list's own topic whose choices name none
// of the list's entries; or nothing at all, for a control the page table gives help id 0. topicOf
// is what F1 on a control shows. Also, apart, a topic whose heading is not the control's label
// (kLookHelpNotLabel) and one whose words are only a template's (kLookHelpTemplate).
std::vector<LookFault> FindHelpFaults(HWND window, const std::function<HelpTopic(HWND)>& topicOf);
// Whether a topic's words say nothing beyond a template: once the names (the heading's words and
// the window's title) and the named choices are left out, every word is one that any topic of its
// kind would use ("Tick it to turn X on", "Press X to open its window", "Shows help").
bool IsTemplateWords(const std::u16string& names, const std::u16string& words);

// Whether a text a person reads is a stand-in: "Unknown", "... is not string-ID", a text in
// square brackets, "Help id ...", an identifier ("PresetList0", "IDS_X"), a label with its
// colon and no value, a pointer's digits, a made-up numbered name ("Service function 12",
// "Quality preset 3"); item: an entry of a list, where one character is no name.
bool IsPlaceholderText(const std::u16string& text, bool item);

// What both halves of the check read off a control.
std::u16string TextOf(HWND hwnd);
bool IsClass(HWND hwnd, const char16_t* name);
LONG StyleOf(HWND hwnd);
// The masks are long constants; the style is a LONG, and so is its type.
LONG ButtonType(HWND hwnd);
// A control's rectangle on its parent; a drop-down combo box's only its field.
RECT RectOn(HWND hwnd, HWND parent);
// A group box, frame or rectangle: it stands over other controls by design.
bool IsFrame(HWND hwnd);
