// The faults kolthost ui check finds beyond a label's words (see ui_check_looks.h).
#include "ui_check_looks.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "ui_state.h"
#include "winsub/commctrl.h"
#include "winsub/ui_script.h"
#include "winsub/window_picture.h"
#include "winsub/wtext.h"

namespace ui = winsub::host::ui;

namespace {
constexpr size_t kTextChars = 1024;
// A run of this many digits is a pointer's or handle's value shown as text, not a number a person set.
constexpr size_t kPointerDigits = 8;

std::string Utf8(const std::u16string& text) { return winsub::Utf16ToUtf8(text); }

bool IsTextStatic(HWND hwnd) {
  if (!IsClass(hwnd, u"STATIC")) return false;
  LONG type = StyleOf(hwnd) & static_cast<LONG>(SS_TYPEMASK);
  return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_SIMPLE ||
         type == SS_LEFTNOWORDWRAP;
}

bool IsMark(HWND hwnd) {
  return IsClass(hwnd, u"STATIC") && GetDlgCtrlID(hwnd) == 0 && (StyleOf(hwnd) & SS_TYPEMASK) == SS_BITMAP;
}

bool IsDialog(HWND hwnd) { return IsClass(hwnd, u"#32770"); }

bool IsRadio(HWND hwnd) {
  LONG type = IsClass(hwnd, u"BUTTON") ? ButtonType(hwnd) : -1;
  return type == BS_AUTORADIOBUTTON || type == BS_RADIOBUTTON;
}

bool IsPushButton(HWND hwnd) {
  LONG type = IsClass(hwnd, u"BUTTON") ? ButtonType(hwnd) : -1;
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW;
}

std::u16string Trimmed(const std::u16string& text) {
  size_t a = text.find_first_not_of(u" \t\r\n");
  if (a == std::u16string::npos) return u"";
  size_t b = text.find_last_not_of(u" \t\r\n");
  return text.substr(a, b - a + 1);
}

// The windows that hold controls side by side: the window and the template parts inside it.
void CollectParents(HWND window, std::vector<HWND>* out) {
  out->push_back(window);
  for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (IsDialog(c) && IsWindowVisible(c)) CollectParents(c, out);
}

// A parent's controls in their order, without the page refresh's marks and template parts.
std::vector<HWND> Siblings(HWND parent) {
  std::vector<HWND> out;
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (!IsMark(c) && !IsDialog(c)) out.push_back(c);
  return out;
}

bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsLower(char16_t c) { return c >= u'a' && c <= u'z'; }
bool IsUpper(char16_t c) { return c >= u'A' && c <= u'Z'; }

// An identifier among the words: letters joined by an underscore ("IDS_SORT"), or a word whose
// capitals run on inside it and that ends in digits ("PresetList0").
bool IsIdentifierWord(const std::u16string& word) {
  for (size_t i = 1; i + 1 < word.size(); ++i)
    if (word[i] == u'_' && (IsLetter(word[i - 1]) || IsDigit(word[i - 1])) && IsLetter(word[i + 1]))
      return true;
  if (word.size() < 3 || !IsDigit(word.back())) return false;
  for (size_t i = 1; i < word.size(); ++i)
    if (IsLower(word[i - 1]) && IsUpper(word[i])) return true;
  return false;
}

std::vector<std::u16string> Words(const std::u16string& text) {
  std::vector<std::u16string> words;
  std::u16string word;
  for (char16_t c : text + u" ") {
    if (IsLetter(c) || IsDigit(c) || c == u'_') {
      word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  return words;
}

// Characters no text a person reads has: controls, the private use area, lone surrogate halves,
// the replacement character.
bool HasStrayCharacter(const std::u16string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c < 0x20 && c != u'\t' && c != u'\r' && c != u'\n') return true;
    if ((c >= 0xE000 && c <= 0xF8FF) || c == 0xFFFD) return true;
    bool high = c >= 0xD800 && c <= 0xDBFF, low = c >= 0xDC00 && c <= 0xDFFF;
    if (low || (high && (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF))) return true;
    if (high) ++i;
  }
  return false;
}

bool InSquareBrackets(const std::u16string& text) {
  size_t open = text.find(u'[');
  if (open == std::u16string::npos) return false;
  size_t close = text.find(u']', open);
  return close != std::u16string::npos && close > open + 1;
}

// ---- The classes ------------------------------------------------------------------------------

// A text that names a control: "Paper size:".
bool IsLabel(HWND hwnd) {
  if (!IsTextStatic(hwnd)) return false;
  std::u16string text = Trimmed(TextOf(hwnd));
  return !text.empty() && text.back() == u':';
}

// The control a label names, as a person pairs them: the nearest one on its line to its right,
// or else the nearest just below it; null when none stands there.
HWND LabelledControl(HWND label, HWND parent, const std::vector<HWND>& siblings) {
  constexpr LONG kRightReach = 240, kBelowReach = 24;
  RECT l = RectOn(label, parent);
  HWND best = nullptr;
  LONG bestGap = 0;
  for (int below = 0; below < 2 && !best; ++below)
    for (HWND c : siblings) {
      if (c == label || !IsWindowVisible(c) || IsFrame(c) || IsPushButton(c) || IsLabel(c)) continue;
      RECT r = RectOn(c, parent);
      if (r.right - r.left <= 1 || r.bottom - r.top <= 1) continue;
      bool beside = !below && r.top < l.bottom && r.bottom > l.top &&
                    r.left >= l.left + (l.right - l.left) / 2 && r.left - l.right < kRightReach;
      bool under = below && r.top >= l.top + (l.bottom - l.top) / 2 && r.top - l.bottom < kBelowReach &&
                   r.left < l.right && r.right > l.left;
      if (!beside && !under) continue;
      LONG gap = below ? r.top - l.bottom : r.left - l.right;
      if (!best || gap < bestGap) best = c, bestGap = gap;
    }
  return best;
}

// A label ("Paper size:") beside nothing: its control hidden or absent, or a value left empty.
void FindOrphanLabels(HWND parent, const std::vector<HWND>& siblings, std::vector<LookFault>* out) {
  for (HWND label : siblings) {
    if (!IsWindowVisible(label) || !IsLabel(label)) continue;
    std::u16string text = Trimmed(TextOf(label));
    HWND control = LabelledControl(label, parent, siblings);
    if (!control || (IsTextStatic(control) && Trimmed(TextOf(control)).empty()))
      out->push_back({kLookOrphanLabel, GetDlgCtrlID(label), Utf8(text)});
  }
}

// Radio buttons of one setting none of which is on, a drop-down list or a single-choice list
// with entries and none chosen.
// A drop-down list's chosen entry of blanks alone: its field shows a highlight bar and no text.
// An owner-drawn list that keeps no strings paints its own entries and is not judged.
bool ChosenEntryIsBlank(HWND combo, LRESULT chosen) {
  LONG style = StyleOf(combo);
  if ((style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) && !(style & CBS_HASSTRINGS)) return false;
  LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(chosen), 0);
  if (length < 0) return false;
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(chosen), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return Trimmed(text).empty();
}

void FindNoChoice(const std::vector<HWND>& siblings, std::vector<LookFault>* out) {
  for (size_t i = 0; i < siblings.size();) {
    if (!IsRadio(siblings[i])) {
      ++i;
      continue;
    }
    HWND first = nullptr;
    bool checked = false;
    size_t j = i;
    for (; j < siblings.size() && IsRadio(siblings[j]) && (j == i || !(StyleOf(siblings[j]) & WS_GROUP));
         ++j) {
      if (!IsWindowVisible(siblings[j]) || !IsWindowEnabled(siblings[j])) continue;
      if (!first) first = siblings[j];
      if (SendMessageW(siblings[j], BM_GETCHECK, 0, 0) == BST_CHECKED) checked = true;
    }
    if (first && !checked) out->push_back({kLookNoChoice, GetDlgCtrlID(first), Utf8(TextOf(first))});
    i = j;
  }
  for (HWND c : siblings) {
    if (!IsWindowVisible(c) || !IsWindowEnabled(c)) continue;
    bool combo = IsClass(c, u"COMBOBOX") && (StyleOf(c) & 3) == CBS_DROPDOWNLIST;
    bool list = IsClass(c, u"LISTBOX") && !(StyleOf(c) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL | LBS_NOSEL));
    if (!combo && !list) continue;
    if (SendMessageW(c, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0) <= 0) continue;
    LRESULT chosen = SendMessageW(c, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
    if (chosen < 0 || (combo && ChosenEntryIsBlank(c, chosen)))
      out->push_back({kLookNoChoice, GetDlgCtrlID(c), ""});
  }
}

std::vector<std::u16string> Lines(const std::u16string& text) {
  std::vector<std::u16string> lines;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || text[i] == u'\n') {
      std::u16string line = text.substr(start, i - start);
      if (!line.empty() && line.back() == u'\r') line.pop_back();
      lines.push_back(line);
      start = i + 1;
    }
  return lines;
}

// The rows of a report list, each cell's text.
std::vector<std::u16string> ListViewTexts(HWND list) {
  std::vector<std::u16string> texts;
  LRESULT count = SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    WCHAR text[kTextChars] = {};
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = static_cast<int>(i);
    item.pszText = text;
    item.cchTextMax = static_cast<int>(kTextChars);
    if (SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) texts.push_back(text);
  }
  return texts;
}

void FindPlaceholders(const std::vector<HWND>& siblings, std::vector<LookFault>* out) {
  for (HWND c : siblings) {
    if (!IsWindowVisible(c)) continue;
    int id = GetDlgCtrlID(c);
    std::vector<std::u16string> items;
    if (IsClass(c, u"COMBOBOX") || IsClass(c, u"LISTBOX")) {
      ui::WindowState state = ui::Read(c);
      if (state.itemsHaveText) items = state.items;
    } else if (IsClass(c, u"SysListView32")) {
      items = ListViewTexts(c);
    } else if (IsClass(c, u"EDIT") && (StyleOf(c) & ES_MULTILINE)) {
      items = Lines(TextOf(c));
      items.erase(std::remove_if(items.begin(), items.end(),
                                 [](const std::u16string& line) { return Trimmed(line).empty(); }),
                  items.end());
    } else if (IsTextStatic(c) || IsClass(c, u"BUTTON")) {
      std::u16string text = TextOf(c);
      if (IsPlaceholderText(text, false)) out->push_back({kLookPlaceholder, id, Utf8(text)});
      continue;
    }
    for (const std::u16string& item : items)
      if (IsPlaceholderText(item, true)) {
        out->push_back({kLookPlaceholder, id, Utf8(item)});
        break;
      }
  }
}

// A spin's edit showing a number its spin cannot reach.
void FindOutOfRange(const std::vector<HWND>& siblings, std::vector<LookFault>* out) {
  for (size_t i = 0; i < siblings.size(); ++i) {
    HWND edit = siblings[i];
    if (!IsWindowVisible(edit) || !IsClass(edit, u"EDIT")) continue;
    HWND spin = nullptr;
    for (size_t j : {i + 1, i - 1})
      if (j < siblings.size() && IsClass(siblings[j], u"SCROLLBAR") && (StyleOf(siblings[j]) & SBS_VERT)) {
        spin = siblings[j];
        break;
      }
    std::string text = Utf8(Trimmed(TextOf(edit)));
    if (!spin || text.empty()) continue;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0') continue;
    INT low = 0, high = 0;
    SendMessageW(spin, SBM_GETRANGE, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
    if (low < high && (value < low || value > high))
      out->push_back({kLookOutOfRange, GetDlgCtrlID(edit),
                      text + " (" + std::to_string(low) + " to " + std::to_string(high) + ")"});
  }
}

// A picture control (a static without text that its page draws) that came out of the paint as
// one colour inside its edge: a picture whose model names no layer, or whose bitmap the resource
// modules lack, shows a person nothing, or an empty frame.
bool IsBlankPicture(HWND hwnd) {
  constexpr uint32_t kEdge = 2;
  if (!IsTextStatic(hwnd) || !Trimmed(TextOf(hwnd)).empty()) return false;
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;
  if (!ui::ReadWindowPixels(hwnd, false, &width, &height, &rgb) || rgb.size() < size_t{3} * width * height)
    return true;
  uint32_t edge = width > 4 * kEdge && height > 4 * kEdge ? kEdge : 0;
  const uint8_t* first = &rgb[(size_t{edge} * width + edge) * 3];
  for (uint32_t y = edge; y < height - edge; ++y)
    for (uint32_t x = edge; x < width - edge; ++x) {
      const uint8_t* pixel = &rgb[(size_t{y} * width + x) * 3];
      if (pixel[0] != first[0] || pixel[1] != first[1] || pixel[2] != first[2]) return false;
    }
  return true;
}

// The picture controls a person sees that show nothing: a shown static of the page's picture
// style (notifying, without text) whose paint is blank.
void FindBlankPictures(HWND window, const std::vector<HWND>& parents, std::vector<LookFault>* out) {
  bool painted = false;
  for (HWND parent : parents)
    for (HWND c : Siblings(parent)) {
      if (!IsWindowVisible(c) || GetDlgCtrlID(c) == 0 || !(StyleOf(c) & SS_NOTIFY)) continue;
      if (!IsTextStatic(c) || !Trimmed(TextOf(c)).empty()) continue;
      if (!painted) painted = ui::RenderWindow(window);
      if (IsBlankPicture(c)) out->push_back({kLookBlankPicture, GetDlgCtrlID(c), ""});
    }
}

// A dialog that shows nothing but its buttons (and pictures that draw nothing).
void FindButtonsOnly(HWND window, const std::vector<HWND>& parents, std::vector<LookFault>* out) {
  int buttons = 0;
  bool painted = false;
  for (HWND parent : parents)
    for (HWND c : Siblings(parent)) {
      if (!IsWindowVisible(c)) continue;
      if (IsPushButton(c)) {
        ++buttons;
        continue;
      }
      if (!IsTextStatic(c) || !Trimmed(TextOf(c)).empty()) return;
      if (!painted) painted = ui::RenderWindow(window);
      if (!IsBlankPicture(c)) return;
    }
  if (buttons) out->push_back({kLookButtonsOnly, 0, Utf8(TextOf(window))});
}
// ---- Groups and the labels of fields, placed as a person reads them ------------------------

// Room a title or a label may stand left of what it names, in pixels.
constexpr LONG kIndentSlack = 8;

bool IsGroupBox(HWND hwnd) { return IsClass(hwnd, u"BUTTON") && ButtonType(hwnd) == BS_GROUPBOX; }

bool IsTitle(HWND hwnd, const std::vector<int>& titles) {
  if (IsGroupBox(hwnd)) return true;
  return IsTextStatic(hwnd) && std::find(titles.begin(), titles.end(), GetDlgCtrlID(hwnd)) != titles.end();
}

// What a group offers a person: not a push button (a Unit button beside no value offers
// nothing), nor a label ("Front:"), which only names what stands beside it.
bool OffersSomething(HWND hwnd) {
  if (IsPushButton(hwnd) || IsFrame(hwnd)) return false;
  return !IsLabel(hwnd);
}

// The region a static title heads: from under its line down to the next title of its column,
// and right up to the next column's title standing in that band.
RECT TitledRegion(HWND title, HWND parent, const std::vector<HWND>& titles) {
  RECT t = RectOn(title, parent);
  RECT region = {t.left - kIndentSlack, t.top + (t.bottom - t.top) / 2, std::numeric_limits<LONG>::max(),
                 std::numeric_limits<LONG>::max()};
  for (HWND other : titles) {
    RECT u = RectOn(other, parent);
    if (other != title && u.top > region.top && u.left >= region.left && u.left < t.right)
      region.bottom = std::min(region.bottom, u.top);
  }
  for (HWND other : titles) {
    RECT u = RectOn(other, parent);
    if (other != title && u.left > t.left + kIndentSlack && u.top < region.bottom && u.bottom > t.top)
      region.right = std::min(region.right, u.left);
  }
  return region;
}

// What a group title heads: whether a control there is shown that offers something (shown), and
// whether any control stands there at all (placed); a title straight over another heads its group.
struct Heading {
  bool shown = false, placed = false;
  HWND subtitle = nullptr;
};

Heading HeadingOf(HWND title, HWND parent, const std::vector<HWND>& siblings,
                  const std::vector<HWND>& titles) {
  RECT region = IsGroupBox(title) ? RectOn(title, parent) : TitledRegion(title, parent, titles);
  Heading h;
  for (HWND c : siblings) {
    RECT r = RectOn(c, parent);
    if (c == title || r.left < region.left || r.left >= region.right || r.top < region.top ||
        r.top >= region.bottom)
      continue;
    if (std::count(titles.begin(), titles.end(), c)) {
      if (!h.subtitle || r.top < RectOn(h.subtitle, parent).top) h.subtitle = c;
      continue;
    }
    h.placed = true;
    h.shown = h.shown || (IsWindowVisible(c) && OffersSomething(c));
  }
  if (!IsGroupBox(title)) {
    // The title right under this one ends the region, and stands outside it.
    for (HWND other : titles) {
      RECT u = RectOn(other, parent);
      if (other != title && u.top == region.bottom && u.left >= region.left && u.left < region.right)
        h.subtitle = other;
    }
  }
  return h;
}

// A group title shown over nothing it offers: the controls a group box frames, or those a
// static title stands over, all hidden (or none there).
void FindEmptyGroups(HWND parent, const std::vector<HWND>& siblings, const std::vector<int>& titleIds,
                     std::vector<LookFault>* out) {
  std::vector<HWND> titles;
  for (HWND c : siblings)
    if (IsTitle(c, titleIds)) titles.push_back(c);
  for (HWND title : titles) {
    if (!IsWindowVisible(title)) continue;
    Heading h = HeadingOf(title, parent, siblings, titles);
    // A heading over a shown subtitle and nothing else ("Trim position" over "Trimming") offers
    // what the subtitle's group does.
    for (size_t depth = 0; !h.placed && h.subtitle && IsWindowVisible(h.subtitle) && depth < titles.size();
         ++depth)
      h = HeadingOf(h.subtitle, parent, siblings, titles);
    if (!h.shown) out->push_back({kLookEmptyGroup, GetDlgCtrlID(title), Utf8(Trimmed(TextOf(title)))});
  }
}

bool IsField(HWND hwnd) {
  return IsClass(hwnd, u"EDIT") || IsClass(hwnd, u"COMBOBOX") || IsClass(hwnd, u"LISTBOX") ||
         IsClass(hwnd, u"SysListView32");
}

// The field a static names, found as the page places its labels: the nearest control to its
// right on its line when that is a field, else a field starting right under it where it starts
// (or a list whose column it heads).
HWND NamedField(HWND label, HWND parent, const std::vector<HWND>& siblings, const std::vector<int>& titles) {
  RECT at = RectOn(label, parent);
  LONG middle = (at.top + at.bottom) / 2, line = at.bottom - at.top;
  HWND right = nullptr, under = nullptr;
  LONG rightLeft = 0, underTop = 0;
  for (HWND c : siblings) {
    if (c == label || IsTitle(c, titles)) continue;
    RECT r = RectOn(c, parent);
    if (r.left >= at.right && r.top <= middle && r.bottom >= middle && (!right || r.left < rightLeft))
      right = c, rightLeft = r.left;
    bool overColumn = IsClass(c, u"LISTBOX") && at.left >= r.left - line / 2 && at.left < r.right;
    if (r.top >= at.bottom && r.top - at.bottom <= line / 2 &&
        (std::labs(r.left - at.left) <= line / 2 || overColumn) && (!under || r.top < underTop))
      under = c, underTop = r.top;
  }
  if (right && IsField(right)) return right;
  return under && IsField(under) ? under : nullptr;
}

// A shown field that a hidden label names and no shown one does: "Width:" hidden beside its edit.
void FindUnlabelledFields(HWND parent, const std::vector<HWND>& siblings, const std::vector<int>& titles,
                          std::vector<LookFault>* out) {
  std::vector<std::pair<HWND, HWND>> hiddenNames;  // field, the hidden label naming it
  std::vector<HWND> shownNamed;
  for (HWND label : siblings) {
    if (!IsTextStatic(label) || IsTitle(label, titles) || Trimmed(TextOf(label)).empty()) continue;
    HWND field = NamedField(label, parent, siblings, titles);
    if (!field) continue;
    if (IsWindowVisible(label))
      shownNamed.push_back(field);
    else
      hiddenNames.push_back({field, label});
  }
  std::vector<HWND> counted;
  for (const auto& [field, label] : hiddenNames) {
    if (!IsWindowVisible(field) || std::count(shownNamed.begin(), shownNamed.end(), field) ||
        std::count(counted.begin(), counted.end(), field))
      continue;
    counted.push_back(field);
    out->push_back({kLookUnlabelledField, GetDlgCtrlID(field), Utf8(Trimmed(TextOf(label)))});
  }
}
// ---- Help ----------------------------------------------------------------------------------------

// The text between an opening's end and its closing, from where; npos when either is missing.
std::string Between(const std::string& text, const std::string& opening, const std::string& closing,
                    size_t from, size_t* end) {
  size_t start = text.find(opening, from);
  if (start == std::string::npos) return *end = std::string::npos, "";
  start += opening.size();
  size_t stop = text.find(closing, start);
  if (stop == std::string::npos) return *end = std::string::npos, "";
  *end = stop;
  return text.substr(start, stop - start);
}

// The text of a piece of the help file, its tags left out.
std::string WithoutTags(const std::string& text) {
  std::string out;
  bool inTag = false;
  for (char c : text) {
    if (c == '\n' || c == '\r') c = ' ';
    if (c == '<' || c == '>') {
      inTag = c == '<';
      out += inTag ? " " : "";
      continue;
    }
    if (!inTag) out += c;
  }
  return out;
}

// The help file's escapes, back to the characters a person reads.
std::string Unescaped(std::string text) {
  static const std::pair<const char*, const char*> kEscapes[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#x27;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}};
  for (const auto& [escape, character] : kEscapes)
    for (size_t at = text.find(escape); at != std::string::npos; at = text.find(escape, at + 1))
      text.replace(at, std::string(escape).size(), character);
  return text;
}

std::u16string Lowered(std::u16string text) {
  for (char16_t& c : text)
    if (IsUpper(c)) c = static_cast<char16_t>(c - u'A' + u'a');
  return text;
}

// A caption as a topic names it: without its access key, its dots and its colon.
std::u16string Plain(const std::u16string& caption) {
  std::u16string text;
  for (char16_t c : caption)
    if (c != u'&') text += c;
  while (!text.empty() && (text.back() == u'.' || text.back() == u':' || text.back() == u' '))
    text.pop_back();
  return Trimmed(text);
}

// The choice a radio button makes, by name: its own text. A list's entries are not asked of its
// topic: fonts, presets and quality sets come from the machine or the person, not the help file.
std::vector<std::u16string> ChoicesOf(HWND control) {
  std::u16string name = IsRadio(control) ? Plain(TextOf(control)) : u"";
  return name.empty() ? std::vector<std::u16string>{} : std::vector<std::u16string>{name};
}

// A sentence: two words of letters at least, the second in lower case.
bool HasSentence(const std::u16string& words) {
  std::vector<std::u16string> all = Words(words);
  for (size_t i = 0; i + 1 < all.size(); ++i)
    if (IsLetter(all[i][0]) && IsLower(all[i + 1][0])) return true;
  return false;
}

// Why the topic is not in words, or empty when it is.
std::string HelpFault(const HelpTopic& topic, const std::vector<std::u16string>& choices) {
  if (!topic.found) return "no such topic";
  for (const std::u16string* text : {&topic.heading, &topic.words}) {
    if (text->find(u"Help id") != std::u16string::npos || text->find(u"IDH_") != std::u16string::npos)
      return Utf8(*text);
  }
  if (Trimmed(topic.heading).empty() || !HasSentence(topic.words))
    return Utf8(topic.heading + u": " + topic.words);
  if (choices.empty()) return "";
  std::u16string words = Lowered(topic.words);
  for (const std::u16string& choice : choices)
    if (words.find(Lowered(choice)) != std::u16string::npos) return "";
  return "names not \"" + Utf8(choices[0]) + "\": " + Utf8(topic.heading + u": " + topic.words);
}

// The entries a list shows by name (an owner-drawn list without strings shows none).
std::vector<std::u16string> EntriesOf(HWND control) {
  if (!IsClass(control, u"COMBOBOX") && !IsClass(control, u"LISTBOX")) return {};
  ui::WindowState state = ui::Read(control);
  return state.itemsHaveText ? state.items : std::vector<std::u16string>{};
}

// Why a list's own topic names other choices than the list's, or empty: the topic's choices name
// none of its entries. A topic file shown whole holds every control's choices, so only a topic of
// the list's own is judged; options the printer hides leave the rest of the list named.
std::string ListChoicesFault(const HelpTopic& topic, const std::vector<std::u16string>& entries) {
  static const std::u16string kChoices = u"The choices are: ";
  size_t at = topic.words.find(kChoices);
  if (topic.whole || at == std::u16string::npos) return "";
  std::u16string named = Lowered(topic.words.substr(at + kChoices.size()));
  bool anyEntry = false;
  for (const std::u16string& entry : entries) {
    std::u16string name = Lowered(Plain(entry));
    if (name.empty()) continue;
    anyEntry = true;
    if (named.find(name) != std::u16string::npos) return "";
  }
  if (!anyEntry) return "";
  return "names not the list's \"" + Utf8(Plain(entries[0])) +
         "\": " + Utf8(topic.heading + u": " + topic.words);
}

// A control a person gives the focus and asks help on: a button (no group box), a field or a list.
bool TakesHelp(HWND control) {
  if (!IsWindowVisible(control) || !IsWindowEnabled(control)) return false;
  if (IsClass(control, u"BUTTON")) return ButtonType(control) != BS_GROUPBOX;
  return IsClass(control, u"EDIT") || IsClass(control, u"COMBOBOX") || IsClass(control, u"LISTBOX");
}

// ---- Help: the topic's heading and its words ------------------------------------------------

bool IsCheckBox(HWND hwnd) {
  LONG type = IsClass(hwnd, u"BUTTON") ? ButtonType(hwnd) : -1;
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}

// A radio group's title: the group box that frames the button, else the nearest text over the
// button's column (a static "Orientation" over Portrait and Landscape) or on its line to its left.
void AddRadioTitles(HWND radio, HWND parent, const std::vector<HWND>& siblings,
                    std::vector<std::u16string>* out) {
  RECT at = RectOn(radio, parent);
  HWND above = nullptr;
  LONG aboveBottom = 0;
  for (HWND c : siblings) {
    if (c == radio || !IsWindowVisible(c) || (!IsTextStatic(c) && !IsGroupBox(c))) continue;
    if (Trimmed(TextOf(c)).empty()) continue;
    RECT r = RectOn(c, parent);
    bool frames =
        IsGroupBox(c) && r.left <= at.left && r.right >= at.right && r.top <= at.top && r.bottom >= at.bottom;
    bool left = r.right <= at.left && r.top < at.bottom && r.bottom > at.top;
    if (frames || left) out->push_back(Plain(TextOf(c)));
    if (!IsGroupBox(c) && r.bottom <= at.top + 2 && r.left < at.right && r.right > at.left &&
        (!above || r.bottom > aboveBottom))
      above = c, aboveBottom = r.bottom;
  }
  // Buttons of one group stand under one title, the buttons before it in its column between.
  if (above) out->push_back(Plain(TextOf(above)));
}

// A list under a row of column headings ("No.", "Page", "Kind") is named by the text over that
// row ("Entries"), as a person reads it; each heading names one column only.
void AddHeaderRowTitle(const RECT& list, const std::vector<RECT>& headers, HWND parent,
                       const std::vector<HWND>& siblings, std::vector<std::u16string>* out) {
  LONG rowTop = headers[0].top, line = headers[0].bottom - headers[0].top;
  for (const RECT& h : headers) rowTop = std::min(rowTop, h.top);
  HWND title = nullptr;
  LONG titleBottom = 0;
  for (HWND c : siblings) {
    if (!IsWindowVisible(c) || !IsTextStatic(c) || Trimmed(TextOf(c)).empty()) continue;
    RECT r = RectOn(c, parent);
    if (r.bottom > rowTop || rowTop - r.bottom > line || std::labs(r.left - list.left) > line) continue;
    if (!title || r.bottom > titleBottom) title = c, titleBottom = r.bottom;
  }
  if (title) out->insert(out->begin(), Plain(TextOf(title)));
}

// The names a person reads for the control, any of which its topic's heading may be: a button's
// or check box's own text, a radio group's title (or the button's text; the window's title for
// buttons under no title), a field's label (a static naming it, or the switch just left of it;
// for a list under column headings also the title over them); none where nothing names the control.
std::vector<std::u16string> LabelsOf(HWND control, HWND window, HWND parent,
                                     const std::vector<HWND>& siblings) {
  std::vector<std::u16string> out;
  std::u16string own = Plain(TextOf(control));
  if (IsPushButton(control) || IsCheckBox(control) || IsRadio(control)) {
    if (!own.empty()) out.push_back(own);
    if (IsRadio(control)) {
      AddRadioTitles(control, parent, siblings, &out);
      // Buttons under no title are the one setting of their window, which its title names.
      if (out.size() <= 1) out.push_back(Plain(TextOf(window)));
    }
    if (!out.empty() || !IsCheckBox(control)) return out;
  }
  RECT at = RectOn(control, parent);
  std::vector<RECT> headers;
  for (HWND c : siblings) {
    if (c == control || !IsWindowVisible(c) || Trimmed(TextOf(c)).empty()) continue;
    RECT r = RectOn(c, parent);
    if (IsTextStatic(c) && NamedField(c, parent, siblings, {}) == control) {
      out.push_back(Plain(TextOf(c)));
      headers.push_back(r);
    }
    if (IsCheckBox(c) && r.right <= at.left && at.left - r.right <= at.bottom - at.top && r.top < at.bottom &&
        r.bottom > at.top)
      out.push_back(Plain(TextOf(c)));
  }
  if (IsClass(control, u"LISTBOX") && headers.size() >= 2)
    AddHeaderRowTitle(at, headers, parent, siblings, &out);
  return out;
}

// Why the topic's heading is not what names the control, or empty when it is (or nothing names it).
// A label without the unit it ends with in brackets ("Front margin (in.)"): the unit follows the
// sheet's choice of unit, the topic names the setting.
std::u16string WithoutUnit(const std::u16string& label) {
  size_t open = label.rfind(u" (");
  return !label.empty() && label.back() == u')' && open != std::u16string::npos ? label.substr(0, open)
                                                                                : label;
}

std::string HeadingFault(const HelpTopic& topic, const std::vector<std::u16string>& labels) {
  if (labels.empty()) return "";
  std::u16string heading = Lowered(Plain(topic.heading));
  for (const std::u16string& label : labels)
    if (Lowered(label) == heading || Lowered(WithoutUnit(label)) == heading) return "";
  return "heading \"" + Utf8(topic.heading) + "\" on \"" + Utf8(labels[0]) + "\"";
}

// The words every topic of a kind uses, whatever its control: what the help builder's templates
// say of a control ("Tick it to turn X on; clear it to turn it off") and of a window.
const char16_t* const kTemplateWords[] = {
    u"a",    u"an",       u"the",     u"this",   u"it",     u"its",     u"to",     u"of",
    u"or",   u"and",      u"on",      u"off",    u"from",   u"with",    u"as",     u"in",
    u"one",  u"setting",  u"sets",    u"set",    u"part",   u"window",  u"press",  u"open",
    u"do",   u"what",     u"names",   u"tick",   u"turn",   u"clear",   u"choose", u"list",
    u"type", u"number",   u"step",    u"arrows", u"beside", u"move",    u"slider", u"shows",
    u"show", u"holds",    u"buttons", u"button", u"help",   u"picture", u"group",  u"text",
    u"how",  u"settings", u"are",     u"now",    u"is",     u"tree",    u"then"};

bool IsTemplateWord(const std::u16string& word) {
  return std::any_of(std::begin(kTemplateWords), std::end(kTemplateWords),
                     [&](const char16_t* t) { return word == t; });
}

// A band across the window deeper than this many rows (a row: a push button's 14 dialog units)
// with nothing shown in it, between shown controls: what the model hides left a hole.
constexpr LONG kWideGapRows = 3;
constexpr LONG kRowUnits = 14;

LONG DialogUnitsDown(HWND parent, LONG units) {
  RECT r{0, 0, 0, units};
  MapDialogRect(parent, &r);
  return r.bottom;
}

// The top of a dialog's foot: the row of its own OK, Cancel or Close, which stands at the bottom
// whatever the rows above show.
LONG FootTop(HWND parent, const std::vector<HWND>& siblings) {
  LONG top = std::numeric_limits<LONG>::max();
  for (HWND c : siblings) {
    int id = GetDlgCtrlID(c);
    if (IsWindowVisible(c) && IsPushButton(c) && (id == IDOK || id == IDCANCEL || id == IDCLOSE))
      top = std::min(top, RectOn(c, parent).top);
  }
  return top;
}

// A visible template part inside the dialog (a file dialog's): what it shows fills its band.
void AddParts(HWND parent, std::vector<std::pair<RECT, HWND>>* shown) {
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (IsDialog(c) && IsWindowVisible(c)) shown->push_back({RectOn(c, parent), c});
}

// A dialog's edges: the band from its top down to its first shown control, and from its last
// shown row down to its own buttons' row, deeper than this many rows (its margin and the gap above
// the buttons are well under one).
constexpr LONG kEdgeGapRows = 2;

void FindEdgeGaps(const std::vector<std::pair<RECT, HWND>>& shown, LONG reach, LONG foot, LONG row,
                  std::vector<LookFault>* out) {
  if (shown.empty() || foot == std::numeric_limits<LONG>::max()) return;
  LONG first = shown[0].first.top;
  if (first > kEdgeGapRows * row)
    out->push_back({kLookWideGap, GetDlgCtrlID(shown[0].second),
                    std::to_string(first * kRowUnits / row) + " dialog units empty at the top"});
  if (foot - reach <= kEdgeGapRows * row) return;
  auto last = std::max_element(shown.begin(), shown.end(),
                               [](const auto& a, const auto& b) { return a.first.bottom < b.first.bottom; });
  out->push_back(
      {kLookWideGap, GetDlgCtrlID(last->second),
       std::to_string((foot - reach) * kRowUnits / row) + " dialog units empty above the buttons"});
}

// Each band between shown rows that no shown control crosses (a frame only by its title line and
// its lower edge); the dialog's foot row is no row of its content. On a dialog, also the bands at
// its top and above its foot row.
void FindWideGaps(HWND parent, const std::vector<HWND>& siblings, bool dialog, std::vector<LookFault>* out) {
  LONG row = DialogUnitsDown(parent, kRowUnits);
  LONG foot = FootTop(parent, siblings);
  std::vector<std::pair<RECT, HWND>> shown;
  for (HWND c : siblings) {
    if (!IsWindowVisible(c)) continue;
    RECT r = RectOn(c, parent);
    if (r.bottom > foot) continue;
    if (IsFrame(c)) {
      shown.push_back({{r.left, r.top, r.right, std::min(r.bottom, r.top + row)}, c});
      r.top = r.bottom - 1;
    }
    shown.push_back({r, c});
  }
  AddParts(parent, &shown);
  std::sort(shown.begin(), shown.end(),
            [](const auto& a, const auto& b) { return a.first.top < b.first.top; });
  LONG reach = shown.empty() ? 0 : shown[0].first.bottom;
  for (size_t i = 1; i < shown.size(); ++i) {
    const RECT& r = shown[i].first;
    if (r.top - reach > kWideGapRows * row)
      out->push_back({kLookWideGap, GetDlgCtrlID(shown[i].second),
                      std::to_string((r.top - reach) * kRowUnits / row) + " dialog units empty above"});
    reach = std::max(reach, r.bottom);
  }
  if (dialog) FindEdgeGaps(shown, reach, foot, row, out);
}

// ---- Lists and sliders ---------------------------------------------------------------------------

bool IsList(HWND hwnd) { return IsClass(hwnd, u"LISTBOX") || IsClass(hwnd, u"SysListView32"); }

LRESULT EntryCount(HWND list) {
  return SendMessageW(list, IsClass(list, u"LISTBOX") ? LB_GETCOUNT : LVM_GETITEMCOUNT, 0, 0);
}

// A shown text with words standing over the box: what says why it holds nothing.
bool SaysWhyEmpty(HWND list, HWND parent, const std::vector<HWND>& siblings) {
  RECT box = RectOn(list, parent);
  for (HWND c : siblings) {
    if (c == list || !IsWindowVisible(c) || !IsTextStatic(c) || Trimmed(TextOf(c)).empty()) continue;
    RECT r = RectOn(c, parent), both{};
    if (IntersectRect(&both, &r, &box)) return true;
  }
  return false;
}

// A shown list or report list with no entry and no text over it saying why: a box a person
// meets empty, not knowing whether something failed.
void FindEmptyLists(HWND parent, const std::vector<HWND>& siblings, std::vector<LookFault>* out) {
  for (HWND c : siblings)
    if (IsWindowVisible(c) && IsList(c) && EntryCount(c) == 0 && !SaysWhyEmpty(c, parent, siblings))
      out->push_back({kLookEmptyList, GetDlgCtrlID(c), ""});
}

bool IsSlider(HWND hwnd) {
  if (IsClass(hwnd, u"msctls_trackbar32")) return true;
  return IsClass(hwnd, u"SCROLLBAR") && !(StyleOf(hwnd) & SBS_VERT);
}

// A shown slider with no text on its line to its left: a bar a person cannot tell from its
// neighbours ("Red", "Green", "Blue" each need their own).
void FindUnlabelledSliders(HWND parent, const std::vector<HWND>& siblings, std::vector<LookFault>* out) {
  constexpr LONG kLeftReach = 240;
  for (HWND slider : siblings) {
    if (!IsWindowVisible(slider) || !IsSlider(slider)) continue;
    RECT s = RectOn(slider, parent);
    bool labelled = std::any_of(siblings.begin(), siblings.end(), [&](HWND c) {
      if (!IsWindowVisible(c) || !IsTextStatic(c) || Trimmed(TextOf(c)).empty()) return false;
      RECT r = RectOn(c, parent);
      return r.top < s.bottom && r.bottom > s.top && r.left < s.left && s.left - r.right < kLeftReach;
    });
    if (!labelled) out->push_back({kLookUnlabelledSlider, GetDlgCtrlID(slider), ""});
  }
}

// Words a made-up name puts before its number: "Service function 12", "Quality preset 3",
// "Pattern 2", "Personality 3". A
// number after a thing's own name ("Tray 2") is a name.
bool IsNumberedStandIn(const std::u16string& text) {
  static const char16_t* const kGenericWords[] = {u"function", u"preset",     u"item",   u"entry",
                                                  u"option",   u"setting",    u"switch", u"value",
                                                  u"pattern",  u"personality"};
  std::vector<std::u16string> words = Words(text);
  if (words.size() < 2 || words.size() > 4 || !IsDigit(text.back())) return false;
  const std::u16string& number = words.back();
  if (!std::all_of(number.begin(), number.end(), IsDigit)) return false;
  std::u16string noun = Lowered(words[words.size() - 2]);
  return std::any_of(std::begin(kGenericWords), std::end(kGenericWords),
                     [&](const char16_t* generic) { return noun == generic; });
}
}  // namespace

HelpTopic TopicInHelpFile(const std::string& fileText, const std::string& path) {
  HelpTopic topic;
  topic.shown = true;
  size_t hash = path.find('#');
  std::string file = path.substr(0, hash), anchor = hash == std::string::npos ? "" : path.substr(hash + 1);
  size_t end = 0;
  std::string section = Between(fileText, "<section id=\"" + file + "\">", "</section>", 0, &end);
  if (end == std::string::npos) return topic;
  // A topic file shown whole: its heading over every paragraph.
  std::string heading, words;
  if (anchor.empty()) {
    heading = Between(section, "<h1>", "</h1>", 0, &end);
    words = WithoutTags(section.substr(end == std::string::npos ? 0 : end));
  } else {
    std::string paragraph = Between(section, "<p id=\"" + anchor + "\">", "</p>", 0, &end);
    if (end == std::string::npos) return topic;
    heading = Between(paragraph, "<b>", "</b>", 0, &end);
    words = end == std::string::npos ? paragraph : paragraph.substr(end + 4);
    if (words.rfind(": ", 0) == 0) words = words.substr(2);
  }
  topic.found = true;
  topic.whole = anchor.empty();
  topic.heading = winsub::Utf8ToUtf16(Unescaped(heading));
  topic.words = winsub::Utf8ToUtf16(Unescaped(WithoutTags(words)));
  return topic;
}

std::vector<LookFault> FindHelpFaults(HWND window, const std::function<HelpTopic(HWND)>& topicOf) {
  std::vector<LookFault> out;
  std::vector<HWND> parents;
  CollectParents(window, &parents);
  for (HWND parent : parents)
    for (HWND control : Siblings(parent)) {
      if (!TakesHelp(control)) continue;
      HelpTopic topic = topicOf(control);
      if (!topic.shown) {
        // The sheets show no help for a help id of 0, so the control has none to show.
        if (topic.helpId == 0)
          out.push_back({kLookHelpNotWords, GetDlgCtrlID(control), "F1 shows nothing: help id 0"});
        continue;
      }
      std::string fault = HelpFault(topic, ChoicesOf(control));
      if (fault.empty()) fault = ListChoicesFault(topic, EntriesOf(control));
      if (!fault.empty()) out.push_back({kLookHelpNotWords, GetDlgCtrlID(control), fault});
      if (!topic.found) continue;
      // A topic of a window shown whole stands under the window's title, whatever control asked.
      std::string heading = HeadingFault(topic, LabelsOf(control, window, parent, Siblings(parent)));
      if (topic.whole && !heading.empty()) heading = "the window's whole topic: " + heading;
      if (!heading.empty()) out.push_back({kLookHelpNotLabel, GetDlgCtrlID(control), heading});
      if (!topic.whole && IsTemplateWords(topic.heading + u" " + TextOf(window), topic.words))
        out.push_back({kLookHelpTemplate, GetDlgCtrlID(control), Utf8(topic.heading + u": " + topic.words)});
    }
  return out;
}

bool IsTemplateWords(const std::u16string& names, const std::u16string& words) {
  static const std::u16string kChoices = u"The choices are: ";
  std::u16string own = words.substr(0, words.find(kChoices));
  std::vector<std::u16string> named = Words(Lowered(names));
  for (const std::u16string& word : Words(Lowered(own)))
    if (!IsTemplateWord(word) && std::find(named.begin(), named.end(), word) == named.end()) return false;
  return true;
}

bool IsPlaceholderText(const std::u16string& text, bool item) {
  std::u16string t = Trimmed(text);
  if (t.empty()) return false;
  if (HasStrayCharacter(t)) return true;
  for (const char16_t* stand : {u"Unknown", u"is not string-ID", u"Help id", u"Not used by this printer"})
    if (t.find(stand) != std::u16string::npos) return true;
  // A value the driver never learnt, shown where a person reads one.
  constexpr std::u16string_view kNotSet = u"Not set";
  if (t.size() >= kNotSet.size() && t.compare(t.size() - kNotSet.size(), kNotSet.size(), kNotSet) == 0 &&
      (t.size() == kNotSet.size() || t[t.size() - kNotSet.size() - 1] == u' '))
    return true;
  if (InSquareBrackets(t) || IsNumberedStandIn(t)) return true;
  if (item && t.size() == 1 && !IsDigit(t[0])) return true;
  if (item && t.back() == u':') return true;
  for (const std::u16string& word : Words(t)) {
    if (IsIdentifierWord(word)) return true;
    if (word.size() >= kPointerDigits && std::all_of(word.begin(), word.end(), IsDigit)) return true;
  }
  return false;
}

std::vector<LookFault> FindLookFaults(HWND window, bool dialog, const std::vector<int>& titles) {
  std::vector<LookFault> out;
  std::vector<HWND> parents;
  CollectParents(window, &parents);
  for (HWND parent : parents) {
    std::vector<HWND> siblings = Siblings(parent);
    FindOrphanLabels(parent, siblings, &out);
    FindNoChoice(siblings, &out);
    FindPlaceholders(siblings, &out);
    FindOutOfRange(siblings, &out);
    FindEmptyGroups(parent, siblings, titles, &out);
    FindUnlabelledFields(parent, siblings, titles, &out);
    FindWideGaps(parent, siblings, dialog, &out);
    FindEmptyLists(parent, siblings, &out);
    FindUnlabelledSliders(parent, siblings, &out);
  }
  std::u16string title = TextOf(window);
  if (IsPlaceholderText(title, false)) out.push_back({kLookPlaceholder, 0, Utf8(title)});
  if (dialog) FindButtonsOnly(window, parents, &out);
  FindBlankPictures(window, parents, &out);
  return out;
}

std::u16string TextOf(HWND hwnd) {
  WCHAR text[kTextChars] = {};
  GetWindowTextW(hwnd, text, static_cast<int>(kTextChars));
  return text;
}

bool IsClass(HWND hwnd, const char16_t* name) {
  WCHAR text[64] = {};
  GetClassNameW(hwnd, text, 64);
  return lstrcmpiW(text, name) == 0;
}

LONG StyleOf(HWND hwnd) { return static_cast<LONG>(GetWindowLongW(hwnd, GWL_STYLE)); }
LONG ButtonType(HWND hwnd) { return StyleOf(hwnd) & static_cast<LONG>(BS_TYPEMASK); }

// A control's rectangle on its parent; a drop-down combo box's only its field, which its list
// drops below.
RECT RectOn(HWND hwnd, HWND parent) {
  constexpr LONG kComboFrame = 6;
  RECT r{};
  GetWindowRect(hwnd, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  if (IsClass(hwnd, u"COMBOBOX") && (StyleOf(hwnd) & 3) != CBS_SIMPLE) {
    LRESULT field = SendMessageW(hwnd, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
    if (field > 0) r.bottom = std::min<LONG>(r.bottom, r.top + static_cast<LONG>(field) + kComboFrame);
  }
  return r;
}

bool IsFrame(HWND hwnd) {
  if (IsClass(hwnd, u"BUTTON")) return ButtonType(hwnd) == BS_GROUPBOX;
  if (!IsClass(hwnd, u"STATIC")) return false;
  LONG type = StyleOf(hwnd) & static_cast<LONG>(SS_TYPEMASK);
  return (type >= SS_BLACKRECT && type <= SS_WHITEFRAME) || type >= SS_ETCHEDHORZ;
}
