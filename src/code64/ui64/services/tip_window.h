// The tip window's removal, for the layers below the controls that change values (a new value
// takes the tip of the old one away); the controls prepare and show tips.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;
struct InterfaceSession;

// Destroys the tip and clears its state: its timer is killed on the page window, and a tip
// that was showing leaves the page to be repainted (one still waiting was never seen).
void DestroyTip(InterfaceSession* session, HWND pageWindow);
// Removes the tip only when it is showing; a tip still waiting for its timer stays.
void RemoveVisibleTip(PrinterContext* context, HWND pageWindow);
