// The custom-size code table: the paper codes of the ten custom-size slots, the paper
// size's user size (slot 10) and the user output size (slot 11).
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

constexpr int kFreeSizeSlots = 10;
int GetFreeSizeSlotCount(PrinterContext* context);
int FreeSizeSlotCount(PrinterContext* context);
int GetFreeSizeCodeCount(PrinterContext* context);
// 1 for the paper codes of the ten slots (384 to 393).
int IsFreeSizePaperCode(LONG paperCode);
// The paper code of a slot among the first rows of the table; 0 when absent.
WORD FreeSizeSlotToPaperCode(int slot, int rows, PrinterContext* context);
// The slot of a paper code among all rows; 0 when absent.
int PaperCodeToFreeSizeSlot(LONG paperCode, PrinterContext* context);
