/*
 * Keeps the items of a list control, each holding either a string or a bare data value, and
 * answers the messages that read, search and tag them. Callers add, insert and delete through the
 * functions directly, while AnswerItemListMessage matches a message against the caller's own set
 * of codes and passes it to the lookup helpers. All of them work on the caller's ItemList and
 * report failure as -1.
 */
#include "user/controls/list_items.h"

#include "winsub/wtext.h"

namespace winsub::controls {
namespace {
const LRESULT kNone = -1;

// Without strings, lParam itself is the item's data; with strings, it points to the text, and a
// null pointer leaves the text empty.
ListItem MakeItem(const ItemList& list, LPARAM lParam) {
  ListItem item;
  if (!list.hasStrings) {
    item.data = static_cast<ULONG_PTR>(lParam);
    return item;
  }
  auto* text = reinterpret_cast<LPCWSTR>(lParam);
  if (text != nullptr) item.text = text;
  return item;
}

bool LessNoCase(const std::u16string& a, const std::u16string& b) {
  return winsub::FoldCase(a) < winsub::FoldCase(b);
}

bool StartsNoCase(const std::u16string& text, const std::u16string& prefix) {
  return text.size() >= prefix.size() && winsub::EqualNoCase(text.substr(0, prefix.size()), prefix);
}
}  // namespace

// WPARAM is unsigned, so an index of -1 becomes a huge value and fails this one test.
bool IsIndex(const ItemList& list, WPARAM index) { return index < list.items.size(); }

LRESULT AddItem(ItemList* list, LPARAM lParam) {
  ListItem item = MakeItem(*list, lParam);
  size_t at = list->items.size();
  // Stops before the first item that sorts after the new one, so equals keep their order of
  // arrival: "b" added to "A", "B", "c" lands at 2.
  if (list->sorted && list->hasStrings) {
    at = 0;
    while (at < list->items.size() && !LessNoCase(item.text, list->items[at].text)) ++at;
  }
  list->items.insert(list->items.begin() + static_cast<std::ptrdiff_t>(at), item);
  return static_cast<LRESULT>(at);
}

LRESULT InsertItem(ItemList* list, WPARAM index, LPARAM lParam) {
  // A negative index appends. The sorted flag is not consulted here, so an insert can break the
  // order AddItem's scan relies on.
  size_t at = static_cast<int>(index) < 0 ? list->items.size() : index;
  if (at > list->items.size()) return kNone;
  list->items.insert(list->items.begin() + static_cast<std::ptrdiff_t>(at), MakeItem(*list, lParam));
  return static_cast<LRESULT>(at);
}

LRESULT DeleteItem(ItemList* list, WPARAM index) {
  if (!IsIndex(*list, index)) return kNone;
  list->items.erase(list->items.begin() + static_cast<std::ptrdiff_t>(index));
  // Success returns the number of items left, so 0 means the list is now empty.
  return static_cast<LRESULT>(list->items.size());
}

LRESULT FindItem(const ItemList& list, WPARAM start, LPARAM lParam, bool exact) {
  auto* text = reinterpret_cast<LPCWSTR>(lParam);
  size_t count = list.items.size();
  if (text == nullptr || count == 0) return kNone;
  std::u16string wanted = text;
  // The search begins after start and wraps, testing start itself last: with 3 items and start 1
  // the order is 2, 0, 1. A negative or out-of-range start begins at 0.
  size_t first = static_cast<int>(start) < 0 || start >= count ? 0 : start + 1;
  for (size_t step = 0; step < count; ++step) {
    size_t i = (first + step) % count;
    const std::u16string& have = list.items[i].text;
    if (exact ? winsub::EqualNoCase(have, wanted) : StartsNoCase(have, wanted))
      return static_cast<LRESULT>(i);
  }
  return kNone;
}

LRESULT ItemText(const ItemList& list, WPARAM index, LPARAM buffer) {
  if (!IsIndex(list, index)) return kNone;
  const ListItem& item = list.items[index];
  if (!list.hasStrings) {
    if (buffer != 0) *reinterpret_cast<ULONG_PTR*>(buffer) = item.data;
    return static_cast<LRESULT>(sizeof(ULONG_PTR));
  }
  auto* out = reinterpret_cast<LPWSTR>(buffer);
  // No buffer size is passed, so the caller must provide room for the text and its terminating
  // zero, which the returned length leaves out. A null buffer just gets the length.
  if (out != nullptr) {
    item.text.copy(out, item.text.size());
    out[item.text.size()] = 0;
  }
  return static_cast<LRESULT>(item.text.size());
}

LRESULT ItemTextLength(const ItemList& list, WPARAM index) {
  if (!IsIndex(list, index)) return kNone;
  return static_cast<LRESULT>(list.hasStrings ? list.items[index].text.size() : sizeof(ULONG_PTR));
}

bool AnswerItemListMessage(ItemList* list, const ItemListCodes& codes, UINT message, WPARAM wParam,
                           LPARAM lParam, LRESULT* answer) {
  if (message == codes.getText) {
    *answer = ItemText(*list, wParam, lParam);
  } else if (message == codes.getTextLength) {
    *answer = ItemTextLength(*list, wParam);
  } else if (message == codes.getItemData) {
    *answer = IsIndex(*list, wParam) ? static_cast<LRESULT>(list->items[wParam].data) : kNone;
  } else if (message == codes.setItemData) {
    bool known = IsIndex(*list, wParam);
    if (known) list->items[wParam].data = static_cast<ULONG_PTR>(lParam);
    *answer = known ? 0 : kNone;
  } else if (message == codes.findString || message == codes.findStringExact) {
    *answer = FindItem(*list, wParam, lParam, message == codes.findStringExact);
  } else {
    // The answer is left untouched here; true means only that the message was handled, even when
    // the answer is -1.
    return false;
  }
  return true;
}
}  // namespace winsub::controls
