// The tip window's removal, for the layers below the controls that change values (a new value
// takes the tip of the old one away); the controls prepare and show tips.
#pragma once
#include <cstdint>

#include "winsub/windows.h"

struct PrinterContext;

// The tip of one printer context: its window, its timer and the page window the timer was set
// on (killed there, not on another page), the control and what in it the tip was made for.
struct TipState {
  HWND tipWindow;
  UINT_PTR tipTimer;
  HWND tipTarget;
  WORD tipControlId;
  int32_t tipKey;  // the anchor's x (y for the printer pictures), a combo's entry
  HWND tipTimerWindow;
};

// This context's tip record, made zero-filled on first use; null without a session or memory.
TipState* GetTipState(PrinterContext* context);
// The record if one was made, else null (asks without making one).
TipState* FindTipState(const PrinterContext* context);
// Frees the record (the context's release of interface objects).
void ReleaseTipState(PrinterContext* context);

// Destroys the tip and clears its state: its timer is killed on the page window, and a tip
// that was showing leaves the page to be repainted (one still waiting was never seen).
void DestroyTip(TipState* tips, HWND pageWindow);
// Removes the tip only when it is showing; a tip still waiting for its timer stays.
void RemoveVisibleTip(PrinterContext* context, HWND pageWindow);
