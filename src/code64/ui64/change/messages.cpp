#include "ui64/change/messages.h"

int ShowMessage(PrinterContext*, const MessageRequest*, HWND) { return 0; }
int ShowWarningBox(PrinterContext*, HWND, WORD, UINT) { return 0; }
int ShowWarning(PrinterContext*, HWND, WORD) { return 0; }
int AskWarningOkCancel(PrinterContext*, HWND, WORD) { return 0; }
int ShowWarningWithText(PrinterContext*, HWND, WORD, const WCHAR*) { return 0; }
int ShowMessageStyled(PrinterContext*, HWND, WORD, UINT, UINT) { return 0; }
int ShowSystemError(PrinterContext*, DWORD, HWND) { return 1; }
HWND ShowStatusDialog(PrinterContext*, const PageRecord*, WORD) { return nullptr; }
BOOL CloseStatusDialog(PrinterContext*, HWND) { return FALSE; }
int FillMessageTemplate(WCHAR* out, size_t capacity, const WCHAR*, const WCHAR*, const LONG*, int) {
  if (out && capacity) out[0] = 0;
  return 0;
}
int ShowVariantMessageUi(PrinterContext*, DWORD, const WCHAR*, UINT) { return 1; }
