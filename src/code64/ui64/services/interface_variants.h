// The interface DLL's forms of common questions: the colour-device answer, the resolutions
// and whether a setting's command allows any value now.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// 0 for a monochrome machine (bit 0 of the image's machine-type byte clear), or when the
// colour lock (bit 0 of lockBits) holds and the image asks for monochrome; else 1.
int IsColorDevice(BYTE lockBits, const BYTE* image);
// The resolution pairs {x, y} the rules allow (GetResolutions in pair mode); out may be null.
LONG EnumResolutions(PrinterContext* context, LONG* out);
// 1 when at least one non-fallback value of the setting's command is allowed now; 0 for a
// setting without a command or values.
int HasAllowedValues(PrinterContext* context, WORD settingId);

struct AlertRule;

// The first rule of the list whose judge holds (the whole row, so that the alert box has its
// message and its answer rows); null when none does.
const AlertRule* FirstTrueAlertInListUi(const AlertRule* list, PrinterContext* context);
// Runs the forcing rows of the rule's answer row whose key is the answer (1047 goes to the
// change class) and gives the focus to the row's control in its page's window when that page
// is open. The page id of the stop action that ended the rows, else 0; 0 for a null rule or
// an answer without a row.
WORD RunAlertActionByKey(const AlertRule* rule, int answer, PrinterContext* context);
// RunAlertActionByKey; the node is not used.
WORD RunAlertAction(const void* node, const AlertRule* rule, int answer, PrinterContext* context);
