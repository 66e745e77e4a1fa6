// What the option change of one printer context keeps between controls' changes: the alert
// guard, the last answered alert, and whether a preset preview is loading (no box then).
#pragma once
#include "winsub/windows.h"

struct PrinterContext;
struct AlertRule;
struct DescItem;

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

struct AlertState {
  AlertGuard alertGuard;
  AnsweredAlert answeredAlert;
  // 1 while a preset preview loads its preset to draw it: what runs then must open no dialog
  // and show no message, since painting cannot wait for the user.
  DWORD previewLoading;
};

// This context's alert record, made zero-filled on first use; null without a session or memory.
AlertState* GetAlertState(PrinterContext* context);
// The record if one was made, else null (asks without making one).
AlertState* FindAlertState(const PrinterContext* context);
// Frees the record with what it holds (the context's release of interface objects).
void ReleaseAlertState(PrinterContext* context);
