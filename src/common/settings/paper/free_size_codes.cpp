/*
 * Translates between custom-size slots and paper codes by searching one small table in both
 * directions; the range test for the ten slots uses the code bounds instead.
 */
#include "settings/paper/free_size_codes.h"

namespace {
struct FreeSizeCodeRow {
  WORD slot;
  WORD paperCode;
};

constexpr WORD kFirstSlotPaperCode = 384;
constexpr WORD kLastSlotPaperCode = 393;

const FreeSizeCodeRow kFreeSizeCodes[] = {
    {0, 384}, {1, 385}, {2, 386}, {3, 387}, {4, 388},  {5, 389},
    {6, 390}, {7, 391}, {8, 392}, {9, 393}, {10, 256}, {11, 448},
};
constexpr int kFreeSizeCodeCount = sizeof(kFreeSizeCodes) / sizeof(kFreeSizeCodes[0]);
}  // namespace

int GetFreeSizeSlotCount(PrinterContext*) { return kFreeSizeSlots; }
int FreeSizeSlotCount(PrinterContext*) { return kFreeSizeSlots; }
int GetFreeSizeCodeCount(PrinterContext*) { return kFreeSizeCodeCount; }

int IsFreeSizePaperCode(LONG paperCode) {
  return paperCode >= kFirstSlotPaperCode && paperCode <= kLastSlotPaperCode ? 1 : 0;
}

WORD FreeSizeSlotToPaperCode(int slot, int rows, PrinterContext*) {
  // A slot equal to rows passes this test but is not found: with rows 10, slot 10 ends the loop
  // after row 9 and gives 0.
  if (slot < 0 || slot > rows) return 0;
  for (int i = 0; i < rows && i < kFreeSizeCodeCount; ++i)
    if (kFreeSizeCodes[i].slot == slot) return kFreeSizeCodes[i].paperCode;
  return 0;
}

int PaperCodeToFreeSizeSlot(LONG paperCode, PrinterContext*) {
  for (const FreeSizeCodeRow& row : kFreeSizeCodes)
    if (row.paperCode == paperCode) return row.slot;
  // Slot 0 is also the answer for code 384, so a caller that must tell them apart has to check the
  // code first.
  return 0;
}
