// Reads of the few machine-wide registry values the driver consults.
#pragma once
#include "winsub/types.h"

struct PrinterContext;

// 1 when HKEY_LOCAL_MACHINE\keyPath opens and its value is read into data (any type).
int ReadHklmValue(const WCHAR* keyPath, const WCHAR* valueName, void* data, DWORD bytes);
// A value of the driver's own key "SOFTWARE\MELVO\KoltDrv".
int ReadDriverRegistryValue(const WCHAR* valueName, void* data, DWORD bytes);
constexpr int kBinderTool = 2;
constexpr int kPreviewTool = 8;
// Kind 2: the binder tool; kind 8: the preview tool; 1 when its registry value is non-zero.
int IsCompanionToolInstalled(int kind, PrinterContext* context);
