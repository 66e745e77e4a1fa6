// Fuzz entry of the status items: a printer of the fuller sample model with one enabled handle.
// Each input picks the level, get or set, the id, the version, the mode and whether a changed
// bitmap is passed, and fills a heap block of exactly the size a get with out null reports for
// that version (at least 32 bytes; the largest structure when the get refuses) with its
// remaining bytes, texts left unterminated. A set answers -1, 0 or the item's version, and one
// that fails leaves the DEVMODE and settings block 3 as they were; a get answers -1 or the size
// it reported; the private header stays current.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "api/api_exports.h"
#include "context/library_state.h"
#include "drv/api_frame.h"
#include "foundation/context_image.h"
#include "foundation/context_records.h"
#include "foundation/library_variant.h"
#include "fuzz_entries.h"
#include "settings/devmode/devmode_layout.h"
#include "status/status_table.h"
#include "tables/shared_tables.h"
#include "test_machine.h"
#include "winsub/machine.h"
#include "winsub/memory.h"
#include "winsub/unaligned.h"

// Its own check: FuzzCheckFailed lives with the shared table.
#undef FUZZ_CHECK
#define FUZZ_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : StatusFuzzCheckFailed(__FILE__, __LINE__, #condition))

namespace {

[[noreturn]] void StatusFuzzCheckFailed(const char* file, int line, const char* condition) {
  std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", file, line, condition);
  std::abort();
}

const char16_t kDriver[] = u"KOLT status fuzz driver";
constexpr char kPrinter[] = "Fuzz status";
constexpr size_t kHeader = 6;  // level, kind, id (2), version, mode
constexpr DWORD kDriverInfoItem = 50;
constexpr DWORD kPunchNames = 248;
constexpr size_t kLowBufferBytes = 4096;
constexpr size_t kLargestItemBytes = 824;

uint32_t g_handle = 0;
void* g_low = nullptr;  // the buffer of sub-command 248 mode 1, below 2 GB

std::string SourceFile(const char* relative) {
  const char* base = std::getenv("KOLT_SOURCE_DIR");
  return std::string(base ? base : KOLT_SOURCE_ROOT) + "/" + relative;
}

std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Ids 1 to 300 and a few far outside the map.
DWORD PickId(uint16_t choice) {
  static const DWORD kFar[] = {0, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 65536, 1000};
  if (choice >= 0xFF00) return kFar[choice % (sizeof kFar / sizeof kFar[0])];
  return choice % 300u + 1;
}

// Versions 0 to 4 mostly, sometimes far above.
DWORD PickVersion(uint8_t choice) { return choice < 0xF0 ? choice % 5u : 0xFFFFFF00u + choice; }

std::vector<BYTE> Snapshot(const BYTE* bytes, DWORD size) {
  return bytes ? std::vector<BYTE>(bytes, bytes + size) : std::vector<BYTE>();
}

}  // namespace

void PrepareStatusItems() {
  winsub::machine::SetSetting("codepage", "1252");
  // What the library's attach does: the settings API's variant, the locks, the API state.
  static const LibraryVariant kVariant = {};
  LibraryProcessAttach(nullptr, &kVariant);
  InitApiState();
  std::string model = ReadHostFile(SourceFile("samples/KOLTFULL.RPD"));
  std::string ini = ReadHostFile(SourceFile("samples/QV48L855.ini"));
  FUZZ_CHECK(!model.empty() && !ini.empty());
  FUZZ_CHECK(test_machine::AsAdministrator([&] {
    return test_machine::InstallDriver(kDriver, model, u"KOLTFULL.RPD") &&
           test_machine::WriteDriveFile(test_machine::kDriverDir + u"QV48L855.ini", ini) &&
           test_machine::AddPrinter(u"Fuzz status", kDriver);
  }));
  g_handle = ApiEnable(kPrinter);
  FUZZ_CHECK(g_handle != 0);
  MEM_ADDRESS_REQUIREMENTS need = {nullptr, reinterpret_cast<PVOID>(0x7FFFFFFFull), 0};
  MEM_EXTENDED_PARAMETER parameter = {};
  parameter.Type = MemExtendedParameterAddressRequirements;
  parameter.Pointer = &need;
  g_low = VirtualAlloc2(nullptr, nullptr, kLowBufferBytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE,
                        &parameter, 1);
  FUZZ_CHECK(g_low != nullptr);
}

void FinishStatusItems() {
  if (g_handle) ApiDisable(g_handle);
  g_handle = 0;
  if (g_low) VirtualFree(g_low, 0, MEM_RELEASE);
  g_low = nullptr;
  TermApiState();
  LibraryProcessDetach();
}

void RunStatusItems(const uint8_t* data, size_t size) {
  if (!g_handle || size < kHeader) return;
  DrvInitRecord record = {0, data[0] % 21};
  FUZZ_CHECK(ApiInit(g_handle, &record) == 1);
  const bool isSet = data[1] & 1;
  const bool withBitmap = data[1] & 2;
  const DWORD id = PickId(static_cast<uint16_t>(data[2] | data[3] << 8));
  const DWORD version = PickVersion(data[4]);
  const auto mode = static_cast<int32_t>(static_cast<int8_t>(data[5]));
  const uint8_t* fill = data + kHeader;
  const size_t fillBytes = size - kHeader;

  int32_t reported = ApiGetStatus(g_handle, id, nullptr, version);
  FUZZ_CHECK(reported >= -1);
  // A get that refuses cannot tell the size, yet a set reads its whole structure: such an item
  // gets room for the largest structure of all.
  size_t bytes = reported < 0 ? kLargestItemBytes : std::max<size_t>(static_cast<size_t>(reported), 32);
  // Exactly the size, on the heap, so that a read or write past it is caught.
  auto* block = static_cast<BYTE*>(std::malloc(bytes));
  FUZZ_CHECK(block != nullptr);
  for (size_t i = 0; i < bytes; ++i) block[i] = fillBytes ? fill[i % fillBytes] : 'A';
  winsub::StoreU32(block, version);
  if (id == kDriverInfoItem && winsub::LoadU32(block + 4) == kPunchNames && winsub::LoadU32(block + 24) == 1)
    winsub::StoreU32(block + 28, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(g_low)));

  PrinterContext* context = ContextOfHandle(g_handle);
  FUZZ_CHECK(context != nullptr);
  if (isSet) {
    std::vector<BYTE> devmode = Snapshot(GetContextDevmode(context), DevmodeSize());
    std::vector<BYTE> block3 = Snapshot(GetSettingsBlock3(context), SettingsBlock3Size());
    const StatusItem* row = findStatusEntry(id);
    BYTE changed[64];
    int32_t result = ApiSetStatus(g_handle, id, block, withBitmap ? changed : nullptr, mode);
    FUZZ_CHECK(result == -1 || result == 0 || (row && result == static_cast<int32_t>(row->structVersion)));
    if (result == -1) {
      FUZZ_CHECK(devmode == Snapshot(GetContextDevmode(context), DevmodeSize()));
      FUZZ_CHECK(block3 == Snapshot(GetSettingsBlock3(context), SettingsBlock3Size()));
    }
  } else {
    int32_t result = ApiGetStatus(g_handle, id, block, version);
    FUZZ_CHECK(result == -1 || result == reported);
  }
  FUZZ_CHECK(IsDevmodeHeaderCurrent(context->settingsImage));
  std::free(block);
}
