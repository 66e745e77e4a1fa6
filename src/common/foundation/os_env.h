// Operating-system facts the driver branches on: version, terminal services and
// administrator rights, with the per-process caches the path lookups rely on.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

BOOL GetOsVersion(OSVERSIONINFOW* info);
int IsNt5OrLater();
int IsVistaOrLater();
int IsNt52ServerOrLater();
int IsWin9x();
int IsWin98OrMe();
int IsTerminalServices(HANDLE printer);
int IsTerminalServicesEx(HANDLE printer, const DRIVER_INFO_3W* driverInfo);
// Cached answers: the helper DLL's answer is kept per driver directory, so that a
// printer of another driver is asked again, and the last printer's directory is
// remembered, so that a repeat asks no spooler; the version-based answer once per process.
int IsTerminalServicesCached(HANDLE printer);
int IsTerminalServicesCachedEx(HANDLE printer, const DRIVER_INFO_3W* driverInfo);
int IsCallerAdministrator();
int IsAdministratorForContext(PrinterContext* context);
// Forget every per-process answer (tests that change the machine between cases).
void ResetEnvironmentCaches();
