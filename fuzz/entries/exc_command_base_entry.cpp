// Fuzz entry of the command-base engine: an input is a base text and up to four update lines,
// separated by NUL bytes. The base is loaded on a fresh handle, then each update is applied.
// Every answer lies in its set, and every stored base and change list parses line by line to
// its end with its length counting the terminator.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "context/context_cache.h"
#include "context/printer_context.h"
#include "description/image_cache.h"
#include "exc/command_engine.h"
#include "foundation/context_records.h"
#include "foundation/locks.h"
#include "fuzz_entries.h"
#include "tables/shared_tables.h"
#include "test_machine.h"
#include "winsub/spooler.h"

namespace {

constexpr size_t kMostUpdates = 4;
const char16_t kDriver[] = u"KOLT exc fuzz driver";

PrinterContext* g_context = nullptr;
HANDLE g_printer = nullptr;
std::vector<BYTE> g_image;

std::string SampleModelPath() {
  const char* base = std::getenv("KOLT_SOURCE_DIR");
  return std::string(base ? base : KOLT_SOURCE_ROOT) + "/samples/KOLTFEND.RPD";
}

// A stored text: its length counts the terminator and every line parses up to the end.
void CheckStoredText(const char* text, int32_t length) {
  if (length == 0) {
    FUZZ_CHECK(text == nullptr);
    return;
  }
  FUZZ_CHECK(text != nullptr);
  FUZZ_CHECK(static_cast<size_t>(length) == std::strlen(text) + 1);
  char name[kPjlTokenBytes];
  char value[kPjlTokenBytes];
  int32_t offset = 0;
  for (int used; (used = ParseSetLine(text + offset, name, value)) != 0; offset += used) FUZZ_CHECK(used > 0);
  FUZZ_CHECK(offset == length - 1);
}

}  // namespace

void PrepareExcCommandBase() {
  PrepareAnsi1252();
  InitLibraryLocks();
  FUZZ_CHECK(test_machine::AsAdministrator([] {
    return test_machine::InstallDriverFromHostFile(kDriver, SampleModelPath(), u"KOLTFEND.RPD") &&
           test_machine::AddPrinter(u"Fuzz exc", kDriver);
  }));
  g_printer = test_machine::OpenPrinterHandle(u"Fuzz exc", true);
  FUZZ_CHECK(g_printer != nullptr);
  // One context for the process: each input starts from its kept image, as a base starts from
  // a fresh context.
  g_context = CreatePrinterContext(g_printer, g_printer, nullptr, 0, kModeExcApi, 0, nullptr, nullptr);
  FUZZ_CHECK(g_context && g_context->settingsImage);
  g_image.assign(g_context->settingsImage, g_context->settingsImage + SettingsImageSize());
}

void FinishExcCommandBase() {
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

void RunExcCommandBase(const uint8_t* data, size_t size) {
  if (!g_context) return;
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] != 0) {
      parts.back() += static_cast<char>(data[i]);
    } else if (parts.size() <= kMostUpdates) {
      parts.emplace_back();
    } else {
      break;
    }
  }
  std::memcpy(g_context->settingsImage, g_image.data(), g_image.size());
  BYTE flags[kExcRecordCount] = {};
  int32_t values[kExcRecordCount] = {};
  ExclusiveHandle handle = {g_context, g_printer, kExcRecordCount, flags, values, 0, nullptr, 0, nullptr};
  int answer = LoadCommandBase(&handle, parts[0].c_str());
  FUZZ_CHECK(answer >= -2 && answer <= 1);
  FUZZ_CHECK(answer == 1 ? handle.changeLength > 0 : handle.changeLength == 0);
  if (answer < 0) FUZZ_CHECK(handle.baseLength == 0);
  CheckStoredText(handle.baseText, handle.baseLength);
  CheckStoredText(handle.changeText, handle.changeLength);
  for (size_t i = 1; i < parts.size(); ++i) {
    answer = ApplyCommandUpdate(&handle, parts[i].c_str());
    FUZZ_CHECK(answer >= -1 && answer <= 1);
    FUZZ_CHECK(answer == 1 ? handle.changeLength > 0 : handle.changeLength == 0);
    CheckStoredText(handle.baseText, handle.baseLength);
    CheckStoredText(handle.changeText, handle.changeLength);
  }
  clearCommandChange(&handle);
  FreeCommandBase(&handle);
}
