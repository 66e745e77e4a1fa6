// Fuzz entry of the dialog-template reader: any bytes either fail or read as a template that
// writes back as the very bytes read, and then every shorter cut of them fails.
#include <cstring>
#include <string>

#include "fuzz_entries.h"
#include "winsub/host/user_host.h"

namespace {
constexpr size_t kMaxCutChecks = 4096;
}  // namespace

void RunDialogTemplate(const uint8_t* data, size_t size) {
  winsub::user::DialogTemplate dialog;
  if (!winsub::user::ReadDialogTemplate(data, size, &dialog)) return;
  std::string written = winsub::user::WriteDialogTemplate(dialog);
  FUZZ_CHECK(written.size() <= size);
  FUZZ_CHECK(std::memcmp(written.data(), data, written.size()) == 0);
  if (written.size() > kMaxCutChecks) return;
  for (size_t cut = 0; cut < written.size(); ++cut) {
    winsub::user::DialogTemplate shorter;
    FUZZ_CHECK(!winsub::user::ReadDialogTemplate(written.data(), cut, &shorter));
  }
}
