/*
 * Builds the value and name lists that capability answers return, in two passes: a null output
 * asks for the count, and a second call fills a buffer of that size. Values come from the command
 * value check, from the enabled options or from a walk over a pick-one description list. Names are
 * matched to values by position, so the code and name enumerations given together must list the
 * same options in the same order. Each fill is checked against the earlier count, and a difference
 * gives -1. Scratch buffers are freed before each function returns.
 */
#include "drv/caps_lists.h"

#include <cstring>

#include "description/desc_image.h"
#include "foundation/alloc.h"
#include "settings/capabilities/capabilities.h"
#include "settings/rules/rule_queries.h"
#include "settings/services/decorated_strings.h"
#include "settings/values/command_values.h"
#include "tables/model_tables.h"
#include "tables/setting_ids.h"
#include "winsub/codepage.h"

namespace {

DWORD* AllocValues(LONG count) {
  return static_cast<DWORD*>(AllocMem(static_cast<DWORD>(count) * static_cast<DWORD>(sizeof(DWORD))));
}

// Walks a pick-one description list: calls visit(option code) for at most the list's length;
// -1 when the setting has no such list.
template <class Visit>
LONG WalkPickOneList(PrinterContext* context, WORD settingId, Visit visit) {
  const DescItem* node = DescItemNode(settingId, context);
  if (!node) return -1;
  DescItem item = ImgRead(node);
  if (DescBaseType(item.type) != kUiPickOne || !item.values) return -1;
  LONG count = 0;
  DescValue entry;
  // The next pointer is read from the copied entry, so the body must have copied the current node
  // before the loop steps on.
  for (auto* v = static_cast<const DescValue*>(item.values); v; v = entry.next) {
    entry = ImgRead(v);
    // A refusal by the visitor ends the whole walk with -1; entries it has already written stay in
    // the output but do not count.
    if (!visit(static_cast<WORD>(entry.optionCode), count)) return -1;
    ++count;
  }
  // An empty list is reported as -1, like a missing one, so 0 is never returned.
  return count ? count : -1;
}

}  // namespace

int32_t capsItemValueList(PrinterContext* context, WORD settingId, DWORD* output) {
  int n = 0;
  int answer = GetValidCommandValues(context, settingId, 0, nullptr, &n);
  bool trays = settingId == kSetting_rdmOutputTrayID;
  if (answer != 1 || n == 0) return answer == kCommandValuesFailed ? -1 : 0;
  // Trays get one extra place for the leading 0 written below.
  int count = trays ? n + 1 : n;
  if (!trays) {
    if (output && GetValidCommandValues(context, settingId, n, reinterpret_cast<int32_t*>(output), &n) != 0)
      return -1;
    return count;
  }
  if (output) output[0] = 0;
  auto* fetched = AllocValues(n);
  if (!fetched) return -1;
  int got = 0;
  if (GetValidCommandValues(context, settingId, n, reinterpret_cast<int32_t*>(fetched), &got) != 0) {
    FreeMem(fetched);
    return -1;
  }
  for (int i = 0; i < n; ++i)
    if (fetched[i] == 0) --count;
  // The count is now 1 plus the non-zero values. Fetched 0, 5, 7 gives 4 - 1 = 3 and the list 0,
  // 5, 7; fetched 0, 5 gives 2, and with a single real tray the answer shrinks to the leading 0
  // alone.
  if (count <= 2) {
    count = 1;
  } else if (output) {
    int at = 1;
    for (int i = 0; i < n; ++i)
      if (fetched[i] != 0) output[at++] = fetched[i];
  }
  FreeMem(fetched);
  return count;
}

namespace {

// The command values allowed now that the setting's names list names, in the command list's
// order, into values (room for all of them): their count, -1 when a list cannot be read.
int32_t NamedCommandValues(PrinterContext* context, WORD settingId, ValueCodeEnumeration codes, DWORD* values,
                           int32_t all) {
  // The list is read a second time and must have the length the caller allocated for.
  if (capsItemValueList(context, settingId, values) != all) return -1;
  int32_t c = listCodesToInts(context, nullptr, settingId, codes);
  if (c <= 0) return c == 0 ? 0 : -1;
  DWORD* stored = AllocValues(c);
  if (!stored) return -1;
  int32_t kept = -1;
  if (listCodesToInts(context, stored, settingId, codes) == c) {
    kept = 0;
    for (int32_t i = 0; i < all; ++i) {
      bool named = false;
      for (int32_t j = 0; j < c && !named; ++j) named = stored[j] == values[i];
      // Compacts in place: kept never passes i, so no value is overwritten before it has been
      // compared.
      if (named) values[kept++] = values[i];
    }
  }
  FreeMem(stored);
  return kept;
}

}  // namespace

int32_t capsNamedValueList(PrinterContext* context, WORD settingId, DWORD* output,
                           ValueCodeEnumeration codes) {
  // Even a call that wants only the count does the full filtering, because the number of named
  // values is not known before.
  int32_t all = capsItemValueList(context, settingId, nullptr);
  if (all <= 0) return all;
  DWORD* values = AllocValues(all);
  if (!values) return -1;
  int32_t kept = NamedCommandValues(context, settingId, codes, values, all);
  if (output && kept > 0) std::memcpy(output, values, static_cast<size_t>(kept) * sizeof(DWORD));
  FreeMem(values);
  return kept;
}

int32_t capsOfferedValueList(PrinterContext* context, WORD settingId, DWORD* output,
                             ValueCodeEnumeration codes) {
  const DescItem* node = DescItemNode(settingId, context);
  // Only a pick-one setting has enabled options to collect; without a node or with another type
  // the enumeration supplies the values.
  if (!node || DescBaseType(ImgRead(node).type) != kUiPickOne)
    return listCodesToInts(context, output, settingId, codes);
  LONG count = GetEnabledOptionValues(context, output, settingId);
  return count < 0 ? 0 : count;
}

int32_t capsItemValueNames(PrinterContext* context, WORD settingId, char* output, int width,
                           PairedValueList list, ValueCodeEnumeration codes, ValueNameEnumeration names) {
  // Unlike the value lists, an empty list is an error here: 0 becomes -1.
  int32_t count = list(context, settingId, nullptr, codes);
  if (count == 0) return -1;
  if (!output || count < 0) return count;
  DWORD* values = AllocValues(count);
  int32_t c = listCodesToInts(context, nullptr, settingId, codes);
  int32_t d = namesToAnsi(context, nullptr, width, settingId, names);
  DWORD* stored = c > 0 ? AllocValues(c) : nullptr;
  char* texts =
      d > 0 ? static_cast<char*>(AllocMem(static_cast<DWORD>(d) * static_cast<DWORD>(width))) : nullptr;
  int32_t result = -1;
  // The order matters: the && chain fills the three buffers from left to right and stops at the
  // first failure. Codes and names must be equal in number, as the index of a code is used to pick
  // its name.
  if (values && stored && texts && c == d && list(context, settingId, values, codes) == count &&
      listCodesToInts(context, stored, settingId, codes) == c &&
      namesToAnsi(context, texts, width, settingId, names) == d) {
    result = count;
    // Every value kept is one of the stored values the names stand for.
    for (int32_t i = 0; i < count; ++i) {
      // The search stops at the last index without comparing it, so found always stays inside the
      // texts.
      int32_t found = 0;
      while (found < c - 1 && stored[found] != values[i]) ++found;
      std::memcpy(output + static_cast<size_t>(i) * static_cast<size_t>(width),
                  texts + static_cast<size_t>(found) * static_cast<size_t>(width),
                  static_cast<size_t>(width));
    }
  }
  FreeMem(values);
  FreeMem(stored);
  FreeMem(texts);
  return result;
}

int32_t listCodesToInts(PrinterContext* context, DWORD* output, WORD settingId, ValueCodeEnumeration codes) {
  LONG n = codes(context, nullptr, settingId);
  if (!output || n == -1) return n;
  if (n <= 0) return n;
  auto* scratch = static_cast<WORD*>(AllocMem(static_cast<DWORD>(n) * static_cast<DWORD>(sizeof(WORD))));
  if (!scratch) return -1;
  LONG filled = codes(context, scratch, settingId);
  // The 16-bit codes are widened to DWORDs only when the second pass gave the same count;
  // otherwise output is left untouched.
  if (filled == n)
    for (LONG i = 0; i < n; ++i) output[i] = scratch[i];
  FreeMem(scratch);
  return filled == n ? n : -1;
}

int32_t namesToAnsi(PrinterContext* context, char* output, int width, WORD settingId,
                    ValueNameEnumeration names) {
  if (width <= 0) return -1;
  LONG n = names(context, nullptr, width, settingId);
  if (!output || n <= 0) return n;
  auto* scratch = static_cast<WCHAR*>(
      AllocMem(static_cast<DWORD>(n) * static_cast<DWORD>(width) * static_cast<DWORD>(sizeof(WCHAR))));
  if (!scratch) return -1;
  LONG result = names(context, scratch, width, settingId) == n ? n : -1;
  for (LONG i = 0; i < n && result != -1; ++i) {
    const WCHAR* name = scratch + static_cast<size_t>(i) * static_cast<size_t>(width);
    char* entry = output + static_cast<size_t>(i) * static_cast<size_t>(width);
    // The name alone is converted: a width-character slot may hold no terminator.
    int chars = 0;
    while (chars < width && name[chars]) ++chars;
    // WideCharToMultiByte adds no terminator when given a length, so the zeroed slot supplies it.
    // A name whose bytes do not fit the width fails the whole list.
    std::memset(entry, 0, static_cast<size_t>(width));
    if (chars && WideCharToMultiByte(CP_ACP, 0, name, chars, entry, width, nullptr, nullptr) <= 0)
      result = -1;
    // A name that fills all the bytes loses its last one: with width 24, at most 23 bytes of text
    // remain.
    entry[width - 1] = 0;
  }
  FreeMem(scratch);
  return result;
}

LONG enumerateValueCodes(PrinterContext* context, WORD* output, WORD settingId) {
  return WalkPickOneList(context, settingId, [&](WORD code, LONG index) {
    const ValueSymbol* symbol = FindOptionValue(settingId, code);
    // One option without a symbol, or whose symbol has another valueFlag, makes the whole
    // enumeration fail; skipping it would shift the later codes against their names.
    if (!symbol || symbol->valueFlag != 1) return false;
    if (output) output[index] = static_cast<WORD>(symbol->storedValue);
    return true;
  });
}

LONG enumerateValueNames(PrinterContext* context, WCHAR* output, int width, WORD settingId) {
  return WalkPickOneList(context, settingId, [&](WORD code, LONG index) {
    // Slots are placed by the walk index, the same one enumerateValueCodes uses, so entry i of
    // both belongs to one option.
    if (output)
      LoadResourceString(context, code, output + static_cast<size_t>(index) * static_cast<size_t>(width),
                         width, 1);
    return true;
  });
}
