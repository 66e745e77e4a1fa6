#include "ui64/change/control_values.h"

int ShowAlertMessage(PrinterContext*, const AlertRule*, HWND) { return 0; }
int ApplyControlValue(PrinterContext*, PageRecord*, ControlRecord*, INT_PTR, int) { return 0; }
int StoreControlValue(PrinterContext*, PageRecord*, ControlRecord*, INT_PTR) { return 0; }
int ClearPendingAlert(PrinterContext*, UINT, WPARAM, LPARAM, int) { return 0; }
LRESULT CALLBACK InfoButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}
void SetMarkClassProc(WNDPROC) {}
WNDPROC GetMarkClassProc() { return nullptr; }
