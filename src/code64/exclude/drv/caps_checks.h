// The setting, control and switch tests the capability callbacks and their dispatcher ask.
// They answer over the context of one call and keep nothing between calls.
#pragma once
#include <cstdint>

#include "kolt/description.h"
#include "winsub/types.h"

struct PrinterContext;

namespace capscheck {

// The node that governs a setting: the node of its linked control while that control's page
// is shown and enabled, else the setting's own item node; null when there is none.
const DescItem* FindSettingNode(WORD settingId, PrinterContext* context);
// 1 when the setting is available and has a node and, by tests, the option is not disabled
// (1) and not hidden (2); option code 0 tests the node itself.
int IsSettingSelectable(PrinterContext* context, WORD settingId, DWORD optionCode, int tests);
// 1 when the setting's item node is carried by a control of some page (or of pageId) and is
// not disabled.
int isSettingOnSheet(PrinterContext* context, WORD settingId);
int isSettingOnPage(PrinterContext* context, WORD settingId, WORD pageId);
// 1 when the control exists on the page with an RPD key and, by tests, its constraint row is
// not disabled (1) and not hidden (2); a key without a row fails either test.
int isControlAvailable(PrinterContext* context, WORD pageId, WORD controlId, int tests);
// KOLTAPIFunc1 of the model INI (0 without one) tested against mask.
int apiFunc1Any(PrinterContext* context, int mask);
// The environment byte of terminal services.
int isUnderTerminalServices(PrinterContext* context);
// The first 1236 bytes of the settings image, or null; restoring frees the copy and copies it
// back only when restore is non-zero.
BYTE* CopyDevmodeImage(PrinterContext* context);
void RestoreDevmodeImage(PrinterContext* context, BYTE* copy, int restore);
// Colour-profile entries of the user: their count and the name of one (64 characters).
int getCmmCountApi(PrinterContext* context);
int getCmmNameApi(PrinterContext* context, int index, WCHAR* name);
// The load-share choices the model offers now, by group.
int LoadShareGroups(PrinterContext* context, DWORD* groups);

}  // namespace capscheck
