// What the controls of one printer context keep while its sheets are open: the hand cursors,
// the parameter blocks the picture controls read, a picture button's caption, the page
// refresh's guard.
#pragma once
#include "kolt/page_records.h"
#include "winsub/user.h"

struct PrinterContext;

struct ControlState {
  HCURSOR savedCursor;
  HCURSOR handCursor;         // cursor 8000 of the UI resource module
  HCURSOR pressedHandCursor;  // cursor 8001
  DWORD refreshGuard;
  // This context's copies of the two parameter blocks that the quality sample 2249 and the
  // preview pictures read, rebuilt by each SetUiAttributeFlags; the controls' extra blocks
  // point here while the context lives.
  PictureAdjustBlock qualitySampleBlock;
  WatermarkPreviewBlock previewBlock;
  // The caption a picture button's face shows, left by the button for the face painter for
  // the length of one handler call: a string id, 0xFFFF for no text, 0 for "...".
  WORD buttonCaptionId;
  // A custom-size dialog's edit was brought back within range as it was left for the dialog's
  // OK: that OK keeps the dialog open, so that the person sees the size that will be kept.
  BYTE freeSizeBroughtBackForOk;
  // The numeric edit being typed in and its value before the first keystroke: a number that
  // edit refuses when it is left brings that value back, not what a part of it stored.
  const ControlRecord* typedEdit;
  LONG valueBeforeTyping;
};

// This context's controls' record, made zero-filled on first use; null without a session or memory.
ControlState* GetControlState(PrinterContext* context);
// The record if one was made, else null (asks without making one).
ControlState* FindControlState(const PrinterContext* context);
// Frees the record with what it holds (the context's release of interface objects).
void ReleaseControlState(PrinterContext* context);
