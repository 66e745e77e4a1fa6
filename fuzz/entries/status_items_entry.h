// The status items' fuzz entry, outside the shared table (see status_items_entry.cpp).
#pragma once
#include <cstddef>
#include <cstdint>

struct FuzzEntry;

void PrepareStatusItems();
void RunStatusItems(const uint8_t* data, size_t size);
void FinishStatusItems();
// The entry of that name among those kept outside the shared table, or null.
const FuzzEntry* FindExtraFuzzEntry(const char* name);
