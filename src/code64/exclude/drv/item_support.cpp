// Settings-image copies for a rollback, the margin tests of the layout items, the job-credential
// exchange, the model INI's API switches and the stamp-file checks.
#include <cstring>

#include "drv/api_frame.h"
#include "drv/api_support.h"
#include "drv/devmode_procedures.h"
#include "foundation/alloc.h"
#include "foundation/bitmap_file.h"
#include "foundation/context_image.h"
#include "foundation/context_records.h"
#include "foundation/files.h"
#include "foundation/ini_access.h"
#include "foundation/path_text.h"
#include "foundation/paths.h"
#include "foundation/wide_text.h"
#include "persistence/lists/user_lists.h"
#include "plugins/job_credential_binding.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "winsub/codepage.h"
#include "winsub/files.h"
#include "winsub/spooler.h"

namespace {

constexpr DWORD kLayoutShiftItem = 14;
constexpr DWORD kLayoutMarginItem = 15;
constexpr int kStampPathChars = 260;

// The result belongs to the caller, who gives it up through the matching restore function. Null
// stands for a missing source as well as a failed allocation.
BYTE* CopyOf(const BYTE* source, DWORD bytes) {
  if (!source) return nullptr;
  auto* copy = static_cast<BYTE*>(AllocMem(bytes));
  if (copy) std::memcpy(copy, source, bytes);
  return copy;
}

// Frees the copy whether or not it is written back, so one copy can be handed in only once. Only
// the low 16 bits of restore count: 1 restores, while 0x10000 just frees.
void RestoreFrom(BYTE* target, BYTE* copy, DWORD bytes, DWORD restore) {
  if (!copy) return;
  if (target && (restore & 0xFFFF)) std::memcpy(target, copy, bytes);
  FreeMem(copy);
}

// KOLTAPIFunc1 of the printer's model INI. The printer is opened for the question and the
// context's printer slots are put back, so that a call in progress keeps its own handle.
int ReadApiFunc1Of(PrinterContext* context) {
  if (!context || !context->workArea) return 0;
  HANDLE first = context->printerHandle;
  HANDLE second = context->secondPrinterHandle;
  HANDLE printer = nullptr;
  int value = 0;
  // If the printer cannot be opened the value stays 0, and every switch taken from it reads as
  // off.
  if (openHandlePrinter(context, &printer)) {
    value = readApiFunc1(printer, u"KOLTAPI", u"KOLTAPIFunc1");
    ClosePrinter(printer);
  }
  context->printerHandle = first;
  context->secondPrinterHandle = second;
  return value;
}

bool WidePath(const CHAR* path, WCHAR* wide) {
  if (!path) return false;
  // The length of -1 converts the terminator too, so at most 259 characters fit. A longer path
  // gives 0 and is refused, not cut short.
  int written = MultiByteToWideChar(CP_ACP, 0, path, -1, wide, kStampPathChars);
  return written > 0;
}

}  // namespace

BYTE* CopyDevmodeImage(PrinterContext* context) {
  return CopyOf(context ? context->settingsImage : nullptr, kDevmodeBytes);
}

void RestoreDevmodeImage(PrinterContext* context, BYTE* copy, DWORD restore) {
  RestoreFrom(context ? context->settingsImage : nullptr, copy, kDevmodeBytes, restore);
}

// The block is looked up again at restore time, so the copy does not depend on the block staying
// at the same address.
BYTE* CopySettingsBlock3(PrinterContext* context) {
  return CopyOf(context ? GetSettingsBlock3(context) : nullptr, kSettingsBlock3Bytes);
}

void RestoreSettingsBlock3(PrinterContext* context, BYTE* copy, DWORD restore) {
  RestoreFrom(context ? GetSettingsBlock3(context) : nullptr, copy, kSettingsBlock3Bytes, restore);
}

// Any id other than 14 and 15 answers 0, even while the margin function is on.
int IsMarginOnForLayoutItem(PrinterContext* context, DWORD id, const BYTE*) {
  if (id != kLayoutShiftItem && id != kLayoutMarginItem) return 0;
  return GetItemValue(context, kSetting_rdmFuncSelectMargin) != 0 ? 1 : 0;
}

// Does nothing while the margin function is on. Once it is off, the settings that depend on it are
// cleared as well.
void ResetShiftIfMarginOff(PrinterContext* context) {
  if (context && GetItemValue(context, kSetting_rdmFuncSelectMargin) == 0) clearMarginFunctions(context);
}

DWORD readJobCredentialItems(PrinterContext* context, DWORD mask) {
  return context ? ReadJobCredentialsIfEnabled(context, mask) : 0;
}

DWORD writeJobCredentialItems(PrinterContext* context, DWORD mask) {
  return context ? WriteJobCredentialsIfEnabled(context, mask) : 0;
}

// A missing section, key or INI path gives 0, the same answer as a key that is not in the file.
int readApiFunc1(HANDLE printer, const WCHAR* section, const WCHAR* key) {
  WCHAR path[kDriverDirectoryChars];
  if (!section || !key || !getModelIniPath(printer, path, kDriverDirectoryChars)) return 0;
  return static_cast<int>(IniGetInt(section, key, 0, path));
}

// Each of these questions opens the printer and reads the INI afresh. A stored value of 5 answers
// 1, 0 and 1 for bits 0, 1 and 2.
int apiFunc1Bit0(PrinterContext* context) { return ReadApiFunc1Of(context) & 0x1 ? 1 : 0; }
int apiFunc1Bit1(PrinterContext* context) { return ReadApiFunc1Of(context) & 0x2 ? 1 : 0; }
int apiFunc1Bit2(PrinterContext* context) { return ReadApiFunc1Of(context) & 0x4 ? 1 : 0; }
// One common bit is enough: value 4 with mask 6 gives 1.
int apiFunc1Any(PrinterContext* context, DWORD mask) {
  return static_cast<DWORD>(ReadApiFunc1Of(context)) & mask ? 1 : 0;
}

int isUsableStampFile(PrinterContext*, int kind, const CHAR* path) {
  WCHAR wide[kStampPathChars];
  if ((kind != kStampImage && kind != kStampOverlay) || !WidePath(path, wide) || !IsAbsolutePath(wide))
    return 0;
  if (kind == kStampImage) {
    // Opening the file is the whole test for an image, so the handle is closed at once.
    HFILE file = HFILE_ERROR;
    if (!OpenBmpFile(wide, &file)) return 0;
    _lclose(file);
    return 1;
  }
  int length = 0;
  const WCHAR* extension = FileExtensionPart(wide, &length);
  // The comparison looks at three characters only, and it is the length test that keeps out an
  // extension such as rpox. Case does not matter.
  return FileExists(wide) && extension && length == 3 && _wcsnicmp(extension, u"rpo", 3) == 0 ? 1 : 0;
}
