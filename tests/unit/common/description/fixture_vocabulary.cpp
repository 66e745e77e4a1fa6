// A small vocabulary behind the real lookup names, for the compiler's tests until the
// model's tables are in the build. Names are real vocabulary names; the rows the model
// data fixes (keys, codes) have their fixed values, and tests look every other number up.
#include <cstring>

#include "kolt/vocabulary.h"

// Both lookups search from the top, so a row placed above another with the same name or key hides
// it.
static const RpdNameRow kRpdNames[] = {
    {724, 10, 0, "RPD_rdmSheafer"},
    {0, 30, 0, "RPD_ConditionOption"},
    {10175, 49, 0, "RPD_Tray1PaperSize"},
    {10207, 53, 0, "RPD_Tray1MediaType"},
    {14, 62, 0, "RPD_PrintQuality"},
    {1047, 130, 0, "RPD_BuiltInFunc"},
    {0, 465, 0, "RPD_IDD_BASIC"},
    {37, 585, 0, "RPD_IDC_BASIC_CHOICE_PRESETNAME"},
    {0, 410, 0, "RPD_ScaleIllegalMessage"},
    {0, 414, 0, "RPD_CopiesIllegalMessage"},
    {0, 1, 0, "IDOKBUTTON"},
    {726, 16, 0, "RPD_rdmBiDirect"},
    {1201, 90, 0, "RPD_DeviceName"},
    {1202, 95, 0, "RPD_HFFontName"},
    {1203, 101, 0, "RPD_CoverDefaultTray"},
    {1204, 73, 0, "RPD_WmStartPage"},
};

static const ValueSymbol kSymbolsPart1[] = {
    {724, 10, 0, 0, 1, "RDMSHEAFER_OFF", 0},
    {724, 10, 1, 0, 1, "RDMSHEAFER_PASSTHROUGH", 1},
    {724, 10, 2, 0, 1, "RDMSHEAFER_SHEAFER", 2},
    {0, 30, 1, 0, 0, "Opt_Step1", 0},
    {10175, 49, 40, 0, 1, "IDS_PAPERSIZE_A3", 8},
    {10175, 49, 41, 0, 1, "IDS_PAPERSIZE_A4", 9},
    {10175, 49, 42, 0, 1, "IDS_PAPERSIZE_A5", 11},
    {10207, 53, 1, 0, 1, "IDS_MEDIATYPE_NORMAL", 256},
    {10207, 53, 14, 0, 1, "IDS_MEDIATYPE_TRACINGPAPER", 263},
    {14, 62, 150, 0, 1, "DMRESO_150DPI", 150},
    {14, 62, 600, 0, 1, "DMRESO_600DPI", 600},
    {14, 62, 65532, 0, 1, "DMRES_HIGH", 65532},
    {1047, 130, 10000, 0, 1, "BF_rdmMachineID", 10000},
};
static const ValueSymbol kSymbolsPart2[] = {
    {1203, 101, 1, 0, 1, "IDS_SOURCE_TRAY1", 1},
    {1203, 101, 2, 0, 1, "IDS_SOURCE_TRAY2", 2},
    {0, 300, 1, 0, 1, "DMORIENT_PORTRAIT", 1},
    {0, 300, 2, 0, 1, "DMORIENT_LANDSCAPE", 2},
    {1202, 95, 1, 0, 1, "IDS_STAMP_FONTSTYLE_NORMAL", 1},
    {1202, 95, 2, 0, 1, "IDS_STAMP_FONTSTYLE_BOLD", 2},
    {0, 546, 6183, 0, 0, "IDB_CHANGE", 0},
    {10175, 49, 99, 0, 1, "IDS_PAPERSIZE_A4", 99},  // a later duplicate name never wins
};

// The numbers 410 and 414 also stand beside these two names in kRpdNames, so a change to one table
// has to be made in the other too.
static const MessageRow kMessages[] = {
    {410, 12029, 0, "RPD_ScaleIllegalMessage", 0},
    {414, 239, 0, "RPD_CopiesIllegalMessage", 0},
};

// N is deduced from the array argument, so a new row needs no count to be updated. The result
// points into a static table: it stays valid until the program ends and must not be freed.
template <typename Row, size_t N, typename Match>
static const Row* FindRow(const Row (&rows)[N], Match match) {
  for (const Row& row : rows) {
    if (match(row)) return &row;
  }
  return nullptr;
}

// The comparison is exact, including case, and name must not be null because strcmp reads it.
const RpdNameRow* FindRpdName(const char* name) {
  return FindRow(kRpdNames, [&](const RpdNameRow& r) { return std::strcmp(r.name, name) == 0; });
}

const RpdNameRow* FindRpdNameByKey(WORD key) {
  return FindRow(kRpdNames, [&](const RpdNameRow& r) { return r.key == key; });
}

// The numbers 1 and 2 recur under several settings (trays, orientation, font style), so the option
// code alone would not pick a row and both fields must match.
const ValueSymbol* FindOptionValue(WORD settingId, WORD optionCode) {
  auto match = [&](const ValueSymbol& r) { return r.settingId == settingId && r.optionCode == optionCode; };
  const ValueSymbol* row = FindRow(kSymbolsPart1, match);
  return row ? row : FindRow(kSymbolsPart2, match);
}

// The second table is searched only when the first has no match. "IDS_PAPERSIZE_A4" stands in
// both: the row with 41 and 9 in kSymbolsPart1 is returned, and the one with 99 in kSymbolsPart2
// is never reached by name.
const ValueSymbol* FindOptionValueByName(const char* name) {
  auto match = [&](const ValueSymbol& r) { return std::strcmp(r.name, name) == 0; };
  const ValueSymbol* row = FindRow(kSymbolsPart1, match);
  return row ? row : FindRow(kSymbolsPart2, match);
}

const MessageRow* FindMessage(WORD messageId) {
  return FindRow(kMessages, [&](const MessageRow& r) { return r.messageId == messageId; });
}

const MessageRow* FindMessageByName(const char* name) {
  return FindRow(kMessages, [&](const MessageRow& r) { return std::strcmp(r.name, name) == 0; });
}
