// The run-time form of a catalogue row, shared by the template's view of the catalogue and
// by each context's own copy.
#pragma once
#include "kolt/option_item.h"

// to takes the row's first seven fields, its special code and the low flag bits of its
// attributes, with side (filled with the value list and name) as its side block and a change
// mask of 0. A null side leaves the item without one.
void FillOptionItem(const OptionItemRow& from, OptionItem* to, OptionItemSide* side);
