// What one printer context keeps while its property sheets and dialogs are open, beyond the
// work area of the common library: window and GDI state that the common library never sees.
#pragma once
#include <cstdint>

#include "foundation/context_records.h"
#include "kolt/page_records.h"
#include "ui64/session/toolbar_binding.h"
#include "winsub/gdi.h"
#include "winsub/memory.h"
#include "winsub/prsht.h"
#include "winsub/spooler.h"
#include "winsub/user.h"

struct PrinterContext;
struct PageRecord;

// The sheet-wide state that every folder reads; each folder's own state lives in its record,
// which the folder defines, makes on first use and frees with the context.
struct InterfaceSession {
  // The common property sheet UI's page-adding function and handle of the running sheet.
  PFNCOMPROPSHEET sheetCallback;
  HANDLE sheetHandle;
  WORD sheetKind;          // kSheetKindDocument or kSheetKindDevice; 0 without a sheet
  DWORD mayChangePrinter;  // the device sheet was opened without DPS_NOPERMISSION
  DWORD pageInitialising;
  DWORD applyInProgress;
  DWORD limitationChanged;
  DWORD firstUse;  // the first-use set-up shows the options dialog
  // The device sheet's toolbar plug-in.
  ToolbarPluginBinding toolbar;
  // ---- Each folder's record ----
  struct TipState* tips;          // session/tip_window.h
  struct AlertState* alerts;      // change/alert_state.h
  struct PictureState* pictures;  // pictures/picture_state.h
  struct DialogState* dialogs;    // dialogs/dialog_state.h
  struct ControlState* controls;  // controls/control_state.h
  struct SheetState* sheet;       // sheet/sheet_state.h
  struct FeatureState* features;  // features/feature_state.h
  struct InstallState* install;   // install/install_state.h
};

enum : WORD { kSheetKindDocument = 1, kSheetKindDevice = 2 };

// The context's session, made zero-filled on first use; null without a work area or memory.
InterfaceSession* GetInterfaceSession(PrinterContext* context);
// The session if one was made, else null (asks without making one).
InterfaceSession* FindInterfaceSession(const PrinterContext* context);
// Frees the session; its folders' records are freed first, each by its folder (the interface
// variant's release of interface objects, run when the context goes).
void ReleaseInterfaceSession(PrinterContext* context);

// A folder's record in its slot of the session: Find answers it or null, Get makes it
// zero-filled on first use (null without a session or memory), Forget frees the block once the
// folder freed what the record holds.
template <typename Record>
Record* FindSessionRecord(const PrinterContext* context, Record* InterfaceSession::*slot) {
  InterfaceSession* session = FindInterfaceSession(context);
  return session ? session->*slot : nullptr;
}

template <typename Record>
Record* GetSessionRecord(PrinterContext* context, Record* InterfaceSession::*slot) {
  InterfaceSession* session = GetInterfaceSession(context);
  if (!session) return nullptr;
  if (!(session->*slot)) session->*slot = static_cast<Record*>(GlobalAlloc(GPTR, sizeof(Record)));
  return session->*slot;
}

template <typename Record>
void ForgetSessionRecord(const PrinterContext* context, Record* InterfaceSession::*slot) {
  InterfaceSession* session = FindInterfaceSession(context);
  if (!session || !(session->*slot)) return;
  GlobalFree(session->*slot);
  session->*slot = nullptr;
}
