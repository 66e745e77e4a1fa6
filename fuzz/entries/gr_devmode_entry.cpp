// Fuzz entry of the graphics DLL's device instance: two DEVMODEs from one input (the first two
// bytes give the first one's length), each in a heap buffer of exactly the size it claims (at
// least 72 bytes), enable an instance each on the sample printer; the first then hands a
// running job with the take-over on to the second. Both must enable, the reset must succeed,
// and the second instance's DEVMODE copy keeps its size.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "context/context_cache.h"
#include "context/library_state.h"
#include "fuzz_entries.h"
#include "gr64/graphics_variant.h"
#include "graphics_printer.h"
#include "pdev/graphics_dll.h"
#include "pdev/hooks.h"
#include "pdev/pdev.h"
#include "settings/devmode/devmode_layout.h"
#include "test_machine.h"
#include "winsub/spooler.h"
#include "winsub/unaligned.h"

namespace {
constexpr DWORD kSmallestDevmode = 72;
const char16_t kDriver[] = u"KOLT fuzz driver";
HANDLE g_printer = nullptr;

// The bytes in a buffer of the size their DEVMODE claims, zero past the input.
std::unique_ptr<BYTE[]> Claimed(const uint8_t* data, size_t size) {
  BYTE head[kSmallestDevmode] = {};
  std::memcpy(head, data, std::min<size_t>(size, sizeof head));
  DWORD claimed = DWORD{winsub::LoadU16(head + kDevmodeSizeAt)} + winsub::LoadU16(head + kDevmodeExtraAt);
  claimed = std::max(claimed, kSmallestDevmode);
  std::unique_ptr<BYTE[]> buffer(new BYTE[claimed]);
  std::memset(buffer.get(), 0, claimed);
  if (size) std::memcpy(buffer.get(), data, std::min<size_t>(size, claimed));
  return buffer;
}

Pdev* EnableOver(BYTE* devmode) {
  GDIINFO gdiinfo;
  DEVINFO devinfo;
  return reinterpret_cast<Pdev*>(DrvEnablePDEV(reinterpret_cast<DEVMODEW*>(devmode), nullptr, 0, nullptr,
                                               sizeof gdiinfo, reinterpret_cast<ULONG*>(&gdiinfo),
                                               sizeof devinfo, &devinfo, nullptr, nullptr, g_printer));
}
}  // namespace

void PrepareGrDevmode() { g_printer = AttachGraphicsPrinter(kDriver, "KOLTFEND.RPD", u"Fuzz"); }

void FinishGrDevmode() { DetachGraphicsPrinter(&g_printer); }

void RunGrDevmode(const uint8_t* data, size_t size) {
  if (size < 2 || !g_printer) return;
  size_t first = std::min<size_t>(winsub::LoadU16(data), size - 2);
  const uint8_t* second = data + 2 + first;
  std::unique_ptr<BYTE[]> oldDevmode = Claimed(data + 2, first);
  std::unique_ptr<BYTE[]> newDevmode = Claimed(second, size - 2 - first);
  Pdev* oldPdev = EnableOver(oldDevmode.get());
  Pdev* newPdev = EnableOver(newDevmode.get());
  FUZZ_CHECK(oldPdev && newPdev);
  const DWORD newBytes = newPdev->devmodeBytes;
  oldPdev->flags |= kPdevDocumentStarted;
  oldPdev->takeOver = 1;
  FUZZ_CHECK(DrvResetPDEV(reinterpret_cast<DHPDEV>(oldPdev), reinterpret_cast<DHPDEV>(newPdev)));
  FUZZ_CHECK(ValidPdev(oldPdev) && ValidPdev(newPdev));
  FUZZ_CHECK(newPdev->devmodeBytes == newBytes);
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(newPdev));
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(oldPdev));
}
