#include "ui64/printer/resource_paths.h"

#include "description/image_cache.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/paths.h"
#include "foundation/printer_facts.h"
#include "foundation/wide_text.h"

namespace {
// Where the second DLL's letters go, counted back from the end of the path: the fifth
// character of an eight-character base name and the two language letters before ".DLL".
constexpr size_t kSecondLetterFromEnd = 8;
constexpr size_t kFirstLanguageFromEnd = 6;
constexpr size_t kSecondLanguageFromEnd = 5;
constexpr DWORD kDriverInfoLevel = 3;
}  // namespace

WCHAR* SecondResourceDllPath(PrinterContext* context) {
  if (!context) return nullptr;
  const WCHAR* name = GetImageUiResDllName(context);
  // The name itself must carry the letters.
  if (!name || WideLength(name) < kSecondLetterFromEnd) return nullptr;
  WCHAR* path = DriverDirFile(context, name);
  if (!path || !path[0]) return nullptr;
  size_t length = WideLength(path);
  path[length - kSecondLetterFromEnd] = u'C';
  path[length - kFirstLanguageFromEnd] = u'X';
  path[length - kSecondLanguageFromEnd] = u'X';
  return path;
}

int HelpFileBaseName(WCHAR* dst, DWORD capacity, PrinterContext* context) {
  if (!dst || capacity == 0) return 0;
  dst[0] = 0;
  if (!context) return 0;
  auto* info = static_cast<DRIVER_INFO_3W*>(QueryDriverAlloc(context->printerHandle, kDriverInfoLevel));
  if (!info) return 0;
  const WCHAR* path = info->pHelpFile;
  const WCHAR* name = path;
  for (const WCHAR* p = path; p && *p; ++p)
    if (*p == u'\\') name = p + 1;
  int written = name && name[0] && WideCopy(dst, capacity, name) ? 1 : 0;
  FreeMem(info);
  return written;
}
