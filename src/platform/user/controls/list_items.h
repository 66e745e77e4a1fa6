// The entries of a list box or a combo box's list: text and item data, in order.
#pragma once
#include <string>
#include <vector>

#include "winsub/user.h"

namespace winsub::controls {
struct ListItem {
  std::u16string text;
  ULONG_PTR data = 0;
  bool selected = false;  // multiple-selection list boxes
};
struct ItemList {
  std::vector<ListItem> items;
  bool sorted = false;
  bool hasStrings = true;  // false: an owner-drawn list whose "strings" are item data
};

// The index a new entry lands at (at the end, or in place in a sorted list); -1 when the list
// cannot take it.
LRESULT AddItem(ItemList* list, LPARAM lParam);
LRESULT InsertItem(ItemList* list, WPARAM index, LPARAM lParam);
LRESULT DeleteItem(ItemList* list, WPARAM index);
// The first entry after start (wrapping round, -1 for the whole list) that begins with, or is,
// the text, without regard to case; -1 when none.
LRESULT FindItem(const ItemList& list, WPARAM start, LPARAM lParam, bool exact);
// Copies the entry's text with its terminator: its length, -1 for a bad index.
LRESULT ItemText(const ItemList& list, WPARAM index, LPARAM buffer);
LRESULT ItemTextLength(const ItemList& list, WPARAM index);
bool IsIndex(const ItemList& list, WPARAM index);

// The messages of the list that a list box and a combo box answer alike, by the codes of each.
struct ItemListCodes {
  UINT getText;
  UINT getTextLength;
  UINT getItemData;
  UINT setItemData;
  UINT findString;
  UINT findStringExact;
};
// Answers one of those messages from the list into *answer (-1 for a bad index); false for
// any other message.
bool AnswerItemListMessage(ItemList* list, const ItemListCodes& codes, UINT message, WPARAM wParam,
                           LPARAM lParam, LRESULT* answer);
}  // namespace winsub::controls
