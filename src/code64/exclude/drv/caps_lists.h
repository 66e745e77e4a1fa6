// The two-pass list fetchers and value enumerations the capability callbacks share.
#pragma once
#include <cstdint>

#include "winsub/types.h"

struct PrinterContext;

// Characters of the work string the capability callbacks format into.
constexpr int kWorkStringChars = 1025;

// A two-pass enumeration: null output asks for the count; -1 when it cannot be answered.
using ValueCodeEnumeration = LONG (*)(PrinterContext* context, WORD* codes, WORD settingId);
using ValueNameEnumeration = LONG (*)(PrinterContext* context, WCHAR* names, int width, WORD settingId);

// The command values of a setting allowed now (rdmOutputTrayID with its leading 0); -1 when
// the command or its values are missing, 0 when none is allowed.
int32_t capsItemValueList(PrinterContext* context, WORD settingId, DWORD* output);
// The values of capsItemValueList that the setting's names list names (codes gives their stored
// values), in its order: a value no list names is left out, as no sheet offers it.
int32_t capsNamedValueList(PrinterContext* context, WORD settingId, DWORD* output,
                           ValueCodeEnumeration codes);
// The stored values of the choices the sheets offer now, in the description's order: a pick-one
// list's values the rules leave enabled, any other list's as codes gives them (the bins' own
// enumeration leaves out the trays the rules disable). These are the values a DEVMODE and the
// status items store, which the command values of the trays and media are not.
int32_t capsOfferedValueList(PrinterContext* context, WORD settingId, DWORD* output,
                             ValueCodeEnumeration codes);
// A value list that names pair with: capsNamedValueList or capsOfferedValueList.
using PairedValueList = int32_t (*)(PrinterContext* context, WORD settingId, DWORD* output,
                                    ValueCodeEnumeration codes);
// The ANSI names (width bytes each) of the values list gives, in its order; -1 when none is
// named.
int32_t capsItemValueNames(PrinterContext* context, WORD settingId, char* output, int width,
                           PairedValueList list, ValueCodeEnumeration codes, ValueNameEnumeration names);
int32_t listCodesToInts(PrinterContext* context, DWORD* output, WORD settingId, ValueCodeEnumeration codes);
int32_t namesToAnsi(PrinterContext* context, char* output, int width, WORD settingId,
                    ValueNameEnumeration names);
// The stored values and option names of a pick-one description list; -1 for anything else.
LONG enumerateValueCodes(PrinterContext* context, WORD* output, WORD settingId);
LONG enumerateValueNames(PrinterContext* context, WCHAR* output, int width, WORD settingId);
