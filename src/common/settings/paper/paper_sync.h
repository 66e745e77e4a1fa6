// The paper dot settings re-derived from a paper code and the current resolution: the source
// paper (rdmSrcPaper*Dot, rdmSrcX/YOffset), the output paper (rdmDstPaper*Dot, rdmDstX/YOffset,
// rdmDstPaper*MM), the finishing areas, and the scale that fits one to the other. The DEVMODE
// given receives the public paper fields.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// The largest custom side, in 1/1200 inch, that the DEVMODE's 0.1-mm fields take (32760).
constexpr LONG kLargestDevmodeSide = 154771;

// swap: exchange length and width when the DEVMODE's dmOrientation is landscape.
void SyncPaperFromCode(LONG paperCode, WORD settingId, PrinterContext* context, DEVMODEW* devmode, int swap);
void SyncOutputPaperFromCode(LONG paperCode, WORD settingId, PrinterContext* context, DEVMODEW* devmode,
                             int swap);
void SyncSourcePaper(LONG paperCode, WORD settingId, PrinterContext* context, DEVMODEW* devmode);
void SyncSourcePaperOriented(LONG paperCode, WORD settingId, PrinterContext* context, DEVMODEW* devmode);
// The output paper, then the finishing areas.
void SyncOutputPaper(LONG paperCode, WORD settingId, PrinterContext* context, DEVMODEW* devmode);
void SyncOutputPaperOriented(LONG paperCode, WORD settingId, PrinterContext* context, DEVMODEW* devmode);
// The source paper from the DEVMODE's own dmPaperLength and dmPaperWidth, at its dmPrintQuality.
void SyncSourcePaperFromDevmode(DEVMODEW* devmode, PrinterContext* context);
// The body-print and perfect-bind finish areas and the adjust and cut positions.
void SyncFinishingAreasMm(PrinterContext* context);
// Kind 1: source and output paper of the context's own DEVMODE and the fit scale; kind 3
// (4): the custom size of dmPaperSize (rdmOutPaperSize) loaded; other kinds nothing.
void SyncPaperAndScale(PrinterContext* context, int kind);
