// Fuzz entry of the DEVMODE merge and copies: the first byte picks the operation and its flags,
// the rest is an incoming DEVMODE, in a heap buffer of exactly the size it claims (at least 72
// bytes). A merge must leave the context's image valid; a copy answers -1 or its byte count.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "context/context_cache.h"
#include "context/printer_context.h"
#include "description/image_cache.h"
#include "foundation/context_records.h"
#include "foundation/locks.h"
#include "fuzz_entries.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/devmode/devmode_merge.h"
#include "settings/devmode/devmode_versions.h"
#include "settings/devmode/text_settings.h"
#include "settings/item_store.h"
#include "settings/values/credential_text.h"
#include "test_machine.h"
#include "winsub/spooler.h"
#include "winsub/unaligned.h"

namespace {

constexpr DWORD kSmallestDevmode = 72;
constexpr DWORD kFlagSets[] = {0x10008,   0x20008,   0x400000A, 0x8000008, 0x1000008,
                               0x4000008, 0xC220004, 0x8,       0x2000000};
constexpr WORD kPublicSizes[] = {188, 212, 220};
const char16_t kDriver[] = u"KOLT fuzz driver";

PrinterContext* g_context = nullptr;
HANDLE g_printer = nullptr;
std::vector<BYTE> g_image;

std::string SampleModelPath() {
  const char* base = std::getenv("KOLT_SOURCE_DIR");
  return std::string(base ? base : KOLT_SOURCE_ROOT) + "/samples/KOLTFEND.RPD";
}

}  // namespace

bool DevmodeImageValidates(PrinterContext* context, std::string* why) {
  const BYTE* image = context->settingsImage;
  auto fail = [&](const std::string& text) {
    if (why) *why = text;
    return false;
  };
  if (!IsDevmodeHeaderCurrent(image)) return fail("header not current");
  if (!ValidatePrivateDevmode(image, context)) return fail("private part not valid");
  if (winsub::LoadU16(image + kDevmodeSizeAt) != kPublicDevmodeBytes ||
      winsub::LoadU16(image + kDevmodeExtraAt) != kPrivateDevmodeBytes)
    return fail("sizes");
  for (int i = 0; i < 3; ++i)
    if (winsub::LoadU16(image + kImageBlockOffsetAt[i]) != (i == 0 ? 0 : kSettingsBlockStart[i]))
      return fail("block offset " + std::to_string(i));
  for (const TextSettingSize* row = TextSettingSizeTable(); row->settingId; ++row) {
    OptionItem* item = FindItemById(context, static_cast<WORD>(row->settingId));
    if (!item) continue;
    // A credential is kept as it came, never cut or cleaned into another person's: the job
    // refuses a bad one whole, naming the field, so its bytes are not the merge's to judge.
    if (FindCredentialRule(static_cast<WORD>(row->settingId))) continue;
    const auto* field = reinterpret_cast<const char*>(image + item->offset);
    auto bytes = static_cast<size_t>(row->bytes);
    std::vector<char> clean(bytes, 0);
    CopyPrintableText(clean.data(), field, static_cast<DWORD>(bytes));
    if (!std::memchr(field, 0, bytes) || std::strcmp(clean.data(), field) != 0)
      return fail("text setting " + std::to_string(row->settingId));
  }
  if (winsub::LoadI16(image + offsetof(DEVMODEW, dmYResolution)) !=
      winsub::LoadI16(image + offsetof(DEVMODEW, dmPrintQuality)))
    return fail("dmYResolution differs from dmPrintQuality");
  return true;
}

void PrepareDevmode() {
  PrepareAnsi1252();
  InitLibraryLocks();
  FUZZ_CHECK(test_machine::AsAdministrator([] {
    return test_machine::InstallDriverFromHostFile(kDriver, SampleModelPath(), u"KOLTFEND.RPD") &&
           test_machine::AddPrinter(u"Fuzz", kDriver);
  }));
  g_printer = test_machine::OpenPrinterHandle(u"Fuzz", true);
  FUZZ_CHECK(g_printer != nullptr);
  // One context for the process: each input starts from its kept image.
  g_context = CreatePrinterContext(g_printer, g_printer, nullptr, 0, 0x80000000, 0, nullptr, nullptr);
  FUZZ_CHECK(g_context && g_context->settingsImage);
  g_image.assign(g_context->settingsImage, g_context->settingsImage + kSettingsImageBytes);
  FUZZ_CHECK(DevmodeImageValidates(g_context, nullptr));
}

void FinishDevmode() {
  if (g_context) DestroyPrinterContext(g_context, kDestroyNowReason);
  g_context = nullptr;
  FreeImageCache();
  FlushContextCache(1);
  TermLibraryLocks();
  if (g_printer) ClosePrinter(g_printer);
  g_printer = nullptr;
  g_image.clear();
  g_image.shrink_to_fit();
}

void RunDevmode(const uint8_t* data, size_t size) {
  if (size == 0 || !g_context) return;
  const uint8_t choice = data[0];
  ++data;
  --size;
  // The claim as the driver reads it: from the first 72 bytes, zero past the input.
  BYTE head[kSmallestDevmode] = {};
  std::memcpy(head, data, std::min<size_t>(size, sizeof(head)));
  DWORD claimed = DWORD{winsub::LoadU16(head + kDevmodeSizeAt)} + winsub::LoadU16(head + kDevmodeExtraAt);
  claimed = std::max(claimed, kSmallestDevmode);
  std::unique_ptr<BYTE[]> incoming(new BYTE[claimed]);
  std::memset(incoming.get(), 0, claimed);
  std::memcpy(incoming.get(), data, std::min<size_t>(size, claimed));
  const unsigned operation = choice & 3;
  const unsigned pick = choice >> 2;
  if (operation < 2) {
    std::memcpy(g_context->settingsImage, g_image.data(), g_image.size());
    FUZZ_CHECK(MergeDevmode(g_context, incoming.get(), kFlagSets[pick % std::size(kFlagSets)]) == 1);
    std::string why;
    if (!DevmodeImageValidates(g_context, &why)) FuzzCheckFailed(__FILE__, __LINE__, why.c_str());
    return;
  }
  WORD publicSize = operation == 2 ? WORD{kPublicDevmodeBytes} : kPublicSizes[pick % std::size(kPublicSizes)];
  const DWORD bytes = DWORD{publicSize} + kPrivateDevmodeBytes;
  std::unique_ptr<BYTE[]> destination(new BYTE[bytes]);
  std::memcpy(destination.get(), g_image.data(), kDevmodeSizeAt);
  std::memset(destination.get() + kDevmodeSizeAt, 0, bytes - kDevmodeSizeAt);
  winsub::StoreU16(destination.get() + kDevmodeSizeAt, publicSize);
  winsub::StoreU16(destination.get() + kDevmodeExtraAt, static_cast<WORD>(kPrivateDevmodeBytes));
  int copied = operation == 2 ? CopyDevmodeToSize(incoming.get(), destination.get())
                              : CopyDevmodeAcrossVersions(incoming.get(), destination.get());
  FUZZ_CHECK(copied >= -1 && copied <= static_cast<int>(bytes));
}
