// ExcGetDriverDevmode: the printer's default DEVMODE on a context of its own, handed out in its
// ANSI form.
#include <cstring>

#include "context/context_cache.h"
#include "context/printer_context.h"
#include "drv/devmode_procedures.h"
#include "exc/exclusive_api.h"
#include "foundation/context_records.h"
#include "foundation/text_convert.h"
#include "tables/shared_tables.h"
#include "winsub/codepage.h"
#include "winsub/spooler.h"
#include "winsub/unaligned.h"

namespace {
// DEVMODEW offsets, and where the ANSI form puts them.
constexpr size_t kWideNameBytes = 64;
constexpr size_t kSizeAt = 68;
constexpr size_t kExtraAt = 70;
constexpr size_t kSpecVersionAt = 64;
constexpr size_t kFormNameAt = 102;
constexpr size_t kLogPixelsAt = 166;
constexpr size_t kAnsiSpecVersionAt = 32;
constexpr size_t kAnsiFormNameAt = 70;
constexpr size_t kAnsiLogPixelsAt = 102;
constexpr int kDevmodeFlagDefaults = KOLTEXC_DEVMODE_DEFAULTS;

// Copies at most bytes of name, never ending inside a double-byte character.
void CopyNameCut(BYTE* field, const char* name, size_t bytes) {
  size_t n = 0;
  while (name[n]) {
    size_t step = IsDBCSLeadByte(static_cast<BYTE>(name[n])) && name[n + 1] ? 2 : 1;
    if (n + step > bytes) break;
    n += step;
  }
  std::memcpy(field, name, n);
}
}  // namespace

void AssembleDevmodeA(const BYTE* devmodeW, const char* printerName, BYTE* out) {
  std::memset(out, 0, KOLTEXC_DEVMODEA_SIZE);
  int64_t size =
      static_cast<int64_t>(winsub::LoadU16(devmodeW + kSizeAt)) - static_cast<int64_t>(kWideNameBytes);
  if (size < 0) size = 0;
  std::memcpy(out + kAnsiSpecVersionAt, devmodeW + kSpecVersionAt, kFormNameAt - kSpecVersionAt);
  winsub::StoreU16(out + kAnsiSpecVersionAt + (kSizeAt - kSpecVersionAt), static_cast<uint16_t>(size));
  // The private part follows the public part unchanged; sizes that would run past either block
  // are held to what both hold.
  int64_t rest = size + winsub::LoadU16(devmodeW + kExtraAt) - static_cast<int64_t>(kAnsiLogPixelsAt);
  const int64_t room = KOLTEXC_DEVMODEA_SIZE - static_cast<int64_t>(kAnsiLogPixelsAt);
  if (rest > room) rest = room;
  if (rest > 0) std::memcpy(out + kAnsiLogPixelsAt, devmodeW + kLogPixelsAt, static_cast<size_t>(rest));
  WCHAR form[KOLTEXC_NAME_BYTES + 1] = {};
  std::memcpy(form, devmodeW + kFormNameAt, KOLTEXC_NAME_BYTES * sizeof(WCHAR));
  WideToAnsi(reinterpret_cast<char*>(out + kAnsiFormNameAt), form, KOLTEXC_NAME_BYTES);
  std::memset(out, 0, KOLTEXC_NAME_BYTES);
  if (printerName) CopyNameCut(out, printerName, KOLTEXC_NAME_BYTES - 1);
}

int32_t ExcApiGetDriverDevmode(const char* printerName, int32_t flags, int32_t bufferSize, void* devmodeA,
                               int32_t* needed) {
  const auto size = static_cast<int32_t>(DevmodeSize() - 2 * KOLTEXC_NAME_BYTES);
  if (needed) *needed = size;
  if (!devmodeA || bufferSize < size) return 1;
  if (flags != kDevmodeFlagDefaults) return -1;
  HANDLE printer = OpenExcPrinter(printerName);
  if (!printer) return -1;
  PrinterContext* context = AcquirePrinterContext(printer, printer, nullptr, kModeExcApi);
  int32_t answer = -1;
  if (context && resetToDefaultsProcedure(context) == 1) {
    AssembleDevmodeA(context->settingsImage, printerName, static_cast<BYTE*>(devmodeA));
    answer = 0;
  }
  if (context) ReleasePrinterContext(context);
  FlushContextCache(1);
  ClosePrinter(printer);
  return answer;
}
