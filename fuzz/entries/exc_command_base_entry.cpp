// Fuzz entry of the settings-check exports: an input is a base text and up to four update
// lines, separated by NUL bytes. ExcSetCommandBase, then each ExcUpdateCommand, with the change
// list and the base read back through buffers of exactly the needed size. Every answer lies in its
// export's set, a copy is exactly the needed size, and a stored base parses line by line to its
// end.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "context/context_cache.h"
#include "description/image_cache.h"
#include "exc/command_engine.h"
#include "exc/exclusive_api.h"
#include "foundation/locks.h"
#include "fuzz_entries.h"
#include "test_machine.h"

namespace {

constexpr size_t kMostUpdates = 4;
const char16_t kDriver[] = u"KOLT exc fuzz driver";
constexpr char kPrinter[] = "Fuzz exc";

HKOLTEXC g_handle = nullptr;

std::string SampleModelPath() {
  const char* base = std::getenv("KOLT_SOURCE_DIR");
  return std::string(base ? base : KOLT_SOURCE_ROOT) + "/samples/KOLTFEND.RPD";
}

// A command text read back through a buffer of exactly its needed size: the copy is whole and
// every line parses up to its end.
void CheckRead(int32_t (*read)(HKOLTEXC, int32_t, char*, int32_t*)) {
  int32_t needed = -1;
  int answer = read(g_handle, 0, nullptr, &needed);
  FUZZ_CHECK(needed >= 0);
  FUZZ_CHECK(answer == (needed > 0 ? 1 : 0));
  if (needed == 0) return;
  std::vector<char> buffer(static_cast<size_t>(needed));
  int32_t again = -1;
  FUZZ_CHECK(read(g_handle, needed, buffer.data(), &again) == 0);
  FUZZ_CHECK(again == needed);
  FUZZ_CHECK(buffer.back() == '\0' && std::strlen(buffer.data()) + 1 == buffer.size());
  char name[kPjlTokenBytes];
  char value[kPjlTokenBytes];
  size_t offset = 0;
  for (int used; (used = ParseSetLine(buffer.data() + offset, name, value)) != 0;
       offset += static_cast<size_t>(used))
    FUZZ_CHECK(used > 0);
  FUZZ_CHECK(offset + 1 == buffer.size());
}

void CheckAfter(int answer, int32_t changeLength) {
  FUZZ_CHECK(answer == 1 ? changeLength > 0 : changeLength == 0);
  CheckRead(ExcApiGetCommandChange);
  CheckRead(ExcApiGetCommandBase);
}

}  // namespace

void PrepareExcCommandBase() {
  PrepareAnsi1252();
  InitLibraryLocks();
  FUZZ_CHECK(test_machine::AsAdministrator([] {
    return test_machine::InstallDriverFromHostFile(kDriver, SampleModelPath(), u"KOLTFEND.RPD") &&
           test_machine::AddPrinter(u"Fuzz exc", kDriver);
  }));
  g_handle = ExcApiGetExclusive(kPrinter);
  FUZZ_CHECK(g_handle != nullptr);
}

void FinishExcCommandBase() {
  ExcApiFreeExclusive(g_handle);
  g_handle = nullptr;
  FreeImageCache();
  FlushContextCache(1);
  TermLibraryLocks();
}

void RunExcCommandBase(const uint8_t* data, size_t size) {
  if (!g_handle) return;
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
  int32_t changeLength = -1;
  int answer = ExcApiSetCommandBase(g_handle, parts[0].c_str(), &changeLength);
  FUZZ_CHECK(answer >= -2 && answer <= 1);
  if (answer < 0) {
    int32_t needed = -1;
    FUZZ_CHECK(ExcApiGetCommandBase(g_handle, 0, nullptr, &needed) == 0 && needed == 0);
  }
  CheckAfter(answer, changeLength);
  for (size_t i = 1; i < parts.size(); ++i) {
    changeLength = -1;
    answer = ExcApiUpdateCommand(g_handle, parts[i].c_str(), &changeLength);
    FUZZ_CHECK(answer >= -1 && answer <= 1);
    CheckAfter(answer, changeLength);
  }
}
