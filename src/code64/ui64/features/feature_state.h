// What the feature pages of one printer context keep between their dialogs.
#pragma once
#include <cstdint>

#include "winsub/windows.h"

struct PrinterContext;
struct RememberedDeviceValue;

struct FeatureState {
  // Whether a job-credential plug-in keeps the network key: 0 not asked yet, 1 one does, 2 none.
  DWORD networkKeyKeeper;
  // The device values the maintenance dialog's refresh read, for the preset page to write
  // back once the dialog has closed; null when there are none.
  RememberedDeviceValue* rememberedDeviceValues;
  // The slot the custom-size list dialog edits, kept between its openings (0 at first).
  int32_t freeSizeCurrentSlot;
  // The real driver version (8 ANSI characters and a zero) while a version dialog shows the
  // dummy one; driverVersionKept is 1 while it holds one.
  BYTE keptDriverVersion[9];
  BYTE driverVersionKept;
  // The job password typed again in its confirmation dialog, whose edit has no setting.
  WCHAR jobPasswordConfirm[9];
  // The colour profile the add dialog changes, as its entry + 1; 0 while the dialog adds one.
  int32_t changedProfileEntry;
  // The user code as the User Code page opened with it or its Change... last confirmed it: what
  // a No to the change question puts back; and that question's answer (IDYES, IDNO, 0: none).
  WCHAR confirmedUserCode[9];
  WORD userCodeAnswer;
};

// This context's feature pages' record, made zero-filled on first use; null without a session or memory.
FeatureState* GetFeatureState(PrinterContext* context);
// The record if one was made, else null (asks without making one).
FeatureState* FindFeatureState(const PrinterContext* context);
// Frees the record with what it holds (the context's release of interface objects).
void ReleaseFeatureState(PrinterContext* context);
