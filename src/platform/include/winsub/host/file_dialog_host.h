// Host inspection of winsub's common file dialogs, not part of Windows: what each dialog of
// the process showed and answered, for kolthost and tests.
#pragma once
#include <string>
#include <vector>

#include "winsub/commdlg.h"

namespace winsub::user {
struct FileDialogRecord {
  UINT_PTR templateId;  // the caller's template (a page id)
  bool chosen;          // the dialog answered a path
  std::u16string path;  // the answer (empty when none)
  int button;           // the last button the user pressed in it (0 for none)
  DWORD error;          // CommDlgExtendedError after it
};
WINSUB_CXX_API std::vector<FileDialogRecord> FileDialogLog();
WINSUB_CXX_API void ResetFileDialogLog();
}  // namespace winsub::user
