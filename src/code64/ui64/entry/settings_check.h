// Steps shared by the entry points that create a context: the check of its settings image,
// the document-style environment bytes, and the merge flags they pass on.
#pragma once
#include "settings/devmode/devmode_merge.h"
#include "winsub/windows.h"

struct PrinterContext;

// Merge flags the entry points add for the merge's later steps.
constexpr DWORD kMergeCapabilityQuery = 0x1000000;
constexpr DWORD kMergeConvertedServerImage = 0x4000000;
constexpr DWORD kMergePrintableCheck = 0x8000000;
constexpr DWORD kMergeNoUiCaller = 0x20000000;

// Resets an image whose sizes are not the driver's (or of another model or version) to the
// model defaults and the stored settings; upgrades one minor version older in place.
void SettingsImageCheck(PrinterContext* context);

// What the document-style environment bytes remember across the merge of a caller's DEVMODE.
struct DocumentEnvironment {
  BYTE binderTool;
  BYTE previewTool;
  BYTE providerUserCode;
};
enum : int { kEnvironmentSheet = 0, kEnvironmentNoUi = 1 };
// The bytes from the request's fMode (call source, OS kind, permission, the sheet's property
// type or the no-window call's server/client mode), the companion tools and the provider's
// user code.
DocumentEnvironment SetDocumentEnvironment(PrinterContext* context, DWORD mode, int style);
// Writes the remembered tool and user-code bytes again after a merge.
void RestoreDocumentEnvironment(PrinterContext* context, const DocumentEnvironment& remembered);
