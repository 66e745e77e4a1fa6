// What one printer context keeps while its property sheets and dialogs are open, beyond the
// work area of the common library: window and GDI state that the common library never sees.
#pragma once
#include <cstdint>

#include "foundation/context_records.h"
#include "kolt/page_records.h"
#include "ui64/services/toolbar_binding.h"
#include "winsub/gdi.h"
#include "winsub/prsht.h"
#include "winsub/spooler.h"
#include "winsub/user.h"

struct PrinterContext;
struct PageRecord;
struct AlertRule;
struct DescItem;

enum : int { kPictureAdjustments = 6, kPictureAdjustmentStart = 50 };

struct AlertGuard {
  DWORD pending;
  const DescItem* node;  // the node whose follow-up dialog is open
};

// The last alert a person answered, the control's node that asked it and the value it asked
// about: asked again for that value before anything else changed, it takes the same answer
// without a box.
struct AnsweredAlert {
  const AlertRule* rule;
  const DescItem* node;
  INT_PTR value;
  int answer;
};

struct InterfaceSession {
  // The common property sheet UI's page-adding function and handle of the running sheet.
  PFNCOMPROPSHEET sheetCallback;
  HANDLE sheetHandle;
  WORD commitPageId;  // the first page that received WM_INITDIALOG
  WORD lastCommandId;
  DWORD refreshGuard;
  DWORD pageInitialising;
  DWORD applyInProgress;
  DWORD limitationChanged;
  DWORD firstUse;  // the first-use set-up shows the options dialog
  DWORD comInitialised;
  AlertGuard alertGuard;
  AnsweredAlert answeredAlert;
  HMENU helpMenu;
  HWND helpMenuTarget;
  HWND tipWindow;
  UINT_PTR tipTimer;
  HWND tipTarget;
  WORD tipControlId;
  HDC paintDc;  // the DC of the WM_PAINT the control procedure is serving
  HCURSOR savedCursor;
  HCURSOR handCursor;         // cursor 8000 of the UI resource module
  HCURSOR pressedHandCursor;  // cursor 8001
  COLORREF buttonFaceColour;
  HBRUSH buttonFaceBrush;
  HBRUSH whiteBrush;
  LONG pictureAdjustments[kPictureAdjustments];
  // ---- The sheet entry points and sub-dialogs ----
  DEVMODEW* callerInput;      // the document request's pdmIn
  DEVMODEW* callerOutput;     // the document request's pdmOut
  DWORD mayChangePrinter;     // the device sheet was opened without DPS_NOPERMISSION
  DWORD appliedFlag;          // an Apply committed the settings during this sheet
  WORD sheetKind;             // kSheetKindDocument or kSheetKindDevice; 0 without a sheet
  DWORD fileButtonCode;       // the file dialog's button: 0, 5001 save, 5002 load, 5003 delete
  BYTE* acquisitionSnapshot;  // the settings after the acquired tray defaults, or null
  // Controls: this context's copies of the two parameter blocks that the quality sample 2249
  // and the preview pictures read, rebuilt by each SetUiAttributeFlags; the controls' extra
  // blocks point here while the context lives.
  PictureAdjustBlock qualitySampleBlock;
  WatermarkPreviewBlock previewBlock;
  // 1 while a preset preview loads its preset to draw it: what runs then must open no dialog
  // and show no message, since painting cannot wait for the user.
  DWORD previewLoading;
  // ---- Hover, click and tips ----
  int32_t tipKey;  // what in the control the tip was made for: the anchor's x (y for the printer
                   // pictures), a combo's entry
  // ---- File dialogs ----
  // The full path of the last file dialog's choice and its file-name offset, for the modules.
  WCHAR lastDialogPath[kScratchTextChars];
  WORD lastFileNameOffset;
  // ---- Buttons, pictures, statics, tabs and trees ----
  // The caption a picture button's face shows, left by the button for the face painter for
  // the length of one handler call: a string id, 0xFFFF for no text, 0 for "...".
  WORD buttonCaptionId;
  // ---- Pictures: the picture engine's cache, overlay slot and layer flag ----
  DWORD pictureCacheActive;  // layers are composed into the cache DC
  DWORD pictureBaseValid;    // a base layer set the size the flush stretches from
  HDC pictureCacheDc;        // made by the first layer drawn while the cache is active
  HGDIOBJ pictureDisplaced;  // the bitmap the cache bitmap displaced from the cache DC
  HBITMAP overlayBitmap;     // the illustration overlays' bitmap while they draw
  LONG pictureBaseWidth;
  LONG pictureBaseHeight;
  DWORD adjustedLayer;  // the next composed layer goes through the adjusted-layer drawing
  // The watermark preview's image file, loaded once per path rather than on every repaint;
  // null while none is loaded (or the file gave no picture: watermarkImageTried is then 1).
  HBITMAP watermarkImage;
  LONG watermarkImageWidth;
  LONG watermarkImageHeight;
  DWORD watermarkImageTried;
  WCHAR watermarkImagePath[kScratchTextChars];
  // ---- The sheet commit ----
  // 1 once a sheet started: a device commit then runs the first-use preset refresh; where no
  // sheet runs the commit does without.
  DWORD refreshPresetsAtCommit;
  // Whether a job-credential plug-in keeps the network key: 0 not asked yet, 1 one does, 2 none.
  DWORD networkKeyKeeper;
  // ---- Plug-in bridges: the device sheet's toolbar plug-in ----
  ToolbarPluginBinding toolbar;
  // ---- Preset maintenance ----
  // The device values the maintenance dialog's refresh read, for the preset page to write
  // back once the dialog has closed; null when there are none.
  struct RememberedDeviceValue* rememberedDeviceValues;
  // ---- Chapters and the quality sample ----
  // The quality sample's parameter block bound to each of the four adjustment targets.
  PictureAdjustBlock qualityTargetSamples[4];
  // ---- Custom sizes ----
  // The slot the custom-size list dialog edits, kept between its openings (0 at first).
  int32_t freeSizeCurrentSlot;
  // A custom-size dialog's edit was brought back within range as it was left for the dialog's
  // OK: that OK keeps the dialog open, so that the person sees the size that will be kept.
  BYTE freeSizeBroughtBackForOk;
  // ---- Deployment: the deployment INI's path and what its import applied ----
  WCHAR deploymentIniPath[260];
  DWORD deploymentUserCodeSet;  // 1 when "SetUserCode" set or cleared the code
  BYTE deploymentAuthFlags;     // kAuth… bits of install/deployment.h
  // ---- Print type and the device pages ----
  // The real driver version (8 ANSI characters and a zero) while a version dialog shows the
  // dummy one; driverVersionKept is 1 while it holds one.
  BYTE keptDriverVersion[9];
  BYTE driverVersionKept;
  // The job password typed again in its confirmation dialog, whose edit has no setting.
  WCHAR jobPasswordConfirm[9];
  // ---- Sheet state kept across sub-dialogs ----
  HWND tipTimerWindow;  // the page window the tip timer was set on: killed there, not on another page
  DWORD pagesStarted;   // the running sheet's start-up has bound its pages
};

enum : WORD { kSheetKindDocument = 1, kSheetKindDevice = 2 };

// The context's session, made zero-filled on first use; null without a work area or memory.
InterfaceSession* GetInterfaceSession(PrinterContext* context);
// The session if one was made, else null (asks without making one).
InterfaceSession* FindInterfaceSession(const PrinterContext* context);
// Frees the session with the GDI objects and menu it holds (the interface variant's release
// of interface objects, run when the context goes).
void ReleaseInterfaceSession(PrinterContext* context);
// The DC a painter draws into: the DC of the WM_PAINT the control procedure is serving (never
// released), else the window's DC clipped to its client area, which ReleasePaintDc releases.
// Null without either.
HDC AcquirePaintDc(PrinterContext* context, HWND window);
void ReleasePaintDc(PrinterContext* context, HWND window, HDC dc);
