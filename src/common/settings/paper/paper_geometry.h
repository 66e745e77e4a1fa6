// Paper geometry from the description image's paper node (the PickPage values of dmPaperSize):
// printable areas per resolution and orientation, paper sizes in 0.1 mm, the user sizes of
// the custom-size cache, and the paper that a size stands for.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

struct PaperRect {
  LONG left, top, right, bottom;
};
// Description sizes as stored (0.1 mm); user sizes converted to 0.1 mm.
struct PaperSizePair {
  LONG width, length;
};

// The printable area of a paper option at the current resolution and orientation; 1 or 0.
// Both outputs are written only on success.
int FindPageValueArea(PrinterContext* context, PaperRect* rect, PaperSizePair* size, LONG paperOptionCode);
int GetPrintableArea(PrinterContext* context, PaperRect* rect, PaperSizePair* size, LONG paperOptionCode);
// The size of the paper chosen by a setting's current option code (setting id 0: the paper
// node's own setting), exchanged in landscape; 1 or 0.
int GetPaperDimensions(PrinterContext* context, PaperSizePair* size, WORD settingId);
int GetCurrentPaperSize(PrinterContext* context, PaperSizePair* size);
// The size of rdmOutPaperSize's paper; 1 or 0.
int GetOutputPaperArea(PrinterContext* context, PaperSizePair* size);
// 1 after writing the size when rdmBodyPrint (rdmPfectBindFinSize) holds a user size, else 0.
int GetBodyPrintArea(PrinterContext* context, PaperSizePair* size);
int GetPerfectBindFinishArea(PrinterContext* context, PaperSizePair* size);
int GetCurrentUserPaperSize(PrinterContext* context, PaperSizePair* size, LONG paperCode);
int GetUserPaperSize(PrinterContext* context, PaperSizePair* size, LONG paperCode);
// The size of a user paper code: flag 1 the current paper, flag 0 a given user size; 1.
int ComputeUserPaperSize(PrinterContext* context, PaperSizePair* size, LONG paperCode, int current);
void GetUserPaperSizeMm(PrinterContext* context, PaperSizePair* size, LONG paperCode);
// Adjust or cut position 1-7 in 0.1 mm, rounded away from zero; any other position 0.
LONG AdjustPositionIn1200(PrinterContext* context, int which);
// The stored paper code of the first listed paper of that size (either way round, within a
// tolerance of 17 when tolerant) that the output paper may take; 0 when none.
LONG FindPaperBySize(PrinterContext* context, LONG width, LONG height, DWORD tolerant);
