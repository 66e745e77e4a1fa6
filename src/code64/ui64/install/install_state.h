// What the deployment INI's import of one printer context keeps: its path and what it applied.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

struct InstallState {
  WCHAR deploymentIniPath[260];
  DWORD deploymentUserCodeSet;  // 1 when "SetUserCode" set or cleared the code
  BYTE deploymentAuthFlags;     // kAuth… bits of install/deployment.h
};

// This context's installing record, made zero-filled on first use; null without a session or memory.
InstallState* GetInstallState(PrinterContext* context);
// The record if one was made, else null (asks without making one).
InstallState* FindInstallState(const PrinterContext* context);
// Frees the record with what it holds (the context's release of interface objects).
void ReleaseInstallState(PrinterContext* context);
