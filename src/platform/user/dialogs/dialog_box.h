// winsub-internal: the modal dialog box of DialogBoxParamW over a template already read, for
// the dialogs winsub shows from a caller's template it adapts (the file dialogs).
#pragma once
#include "winsub/host/user_host.h"
#include "winsub/user.h"

namespace winsub::user {
// The template templateName of instance; false with the last error set when it is missing or
// damaged.
bool LoadDialogTemplate(HINSTANCE instance, LPCWSTR templateName, DialogTemplate* dialog);
// The size of the window a dialog made from the template has, frame included.
SIZE DialogWindowSize(const DialogTemplate& dialog);
// CreateDialogParamW over dialog; templateName is kept as the dialog's template id.
HWND MakeDialog(HINSTANCE instance, const DialogTemplate& dialog, LPCWSTR templateName, HWND parent,
                DLGPROC proc, LPARAM initParam);
// DialogBoxParamW over dialog; templateName is kept as the dialog's template id.
INT_PTR RunDialogBox(HINSTANCE instance, DialogTemplate dialog, LPCWSTR templateName, HWND parent,
                     DLGPROC proc, LPARAM initParam);
}  // namespace winsub::user
