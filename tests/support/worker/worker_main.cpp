// A second process for tests: `worker [--watchdog SECONDS] VERB ROOT ARGS...` attaches to
// the machine at ROOT and runs one verb, printing one line per step so that the test can
// follow it. A watchdog (60 s unless given; 0 switches it off) ends it if a test forgets it.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "image_verbs.h"
#include "install_verbs.h"
#include "list_edit_verbs.h"
#include "printer_data_verbs.h"
#include "settings_file_verbs.h"
#include "settings_verbs.h"
#include "stored_group_verbs.h"
#include "user_verbs.h"
#include "winsub/host.h"
#include "winsub/windows.h"

namespace {
std::u16string W(const char* text) { return winsub::Utf8ToUtf16(text); }

void Say(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}

HANDLE TakeMutex(const char* name, DWORD& result) {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, W(name).c_str());
  result = mutex != nullptr ? WaitForSingleObject(mutex, INFINITE) : WAIT_FAILED;
  return mutex;
}

// hold-mutex NAME MS: take the mutex, hold it MS milliseconds, release it.
int HoldMutex(char** args) {
  DWORD result = 0;
  HANDLE mutex = TakeMutex(args[0], result);
  Say(result == WAIT_ABANDONED ? "acquired abandoned" : result == WAIT_OBJECT_0 ? "acquired" : "failed");
  Sleep(static_cast<DWORD>(std::atoi(args[1])));
  Say(ReleaseMutex(mutex) ? "released" : "not released");
  CloseHandle(mutex);
  return 0;
}

// try-mutex NAME MS: wait at most MS milliseconds; prints the wait's result.
int TryMutex(char** args) {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, W(args[0]).c_str());
  DWORD result = WaitForSingleObject(mutex, static_cast<DWORD>(std::atoi(args[1])));
  std::printf("%u\n", result);
  std::fflush(stdout);
  if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED) ReleaseMutex(mutex);
  CloseHandle(mutex);
  return 0;
}

// die-holding-mutex NAME: take the mutex and die by SIGKILL without releasing it.
int DieHoldingMutex(char** args) {
  DWORD result = 0;
  TakeMutex(args[0], result);
  Say("acquired");
  raise(SIGKILL);
  return 1;
}

// write-ini FILE SECTION KEY VALUE
int WriteIni(char** args) {
  BOOL ok = WritePrivateProfileStringW(W(args[1]).c_str(), W(args[2]).c_str(), W(args[3]).c_str(),
                                       W(args[0]).c_str());
  Say(ok ? "ok" : "failed");
  return ok ? 0 : 1;
}

// read-ini FILE SECTION KEY: prints the value (or <missing>).
int ReadIni(char** args) {
  WCHAR value[1024];
  GetPrivateProfileStringW(W(args[1]).c_str(), W(args[2]).c_str(), u"<missing>", value, 1024,
                           W(args[0]).c_str());
  Say(winsub::Utf16ToUtf8(value).c_str());
  return 0;
}

// tick: prints the machine's tick count as this process sees it.
int Tick(char**) {
  std::printf("%u\n", GetTickCount());
  std::fflush(stdout);
  return 0;
}

struct Verb {
  const char* name;
  int argumentCount;
  int (*run)(char** args);
};
const Verb kVerbs[] = {
    {"hold-mutex", 2, HoldMutex},
    {"try-mutex", 2, TryMutex},
    {"die-holding-mutex", 1, DieHoldingMutex},
    {"write-ini", 4, WriteIni},
    {"read-ini", 3, ReadIni},
    {"tick", 0, Tick},
    {"write-printer-data", 4, WritePrinterDataVerb},
    {"churn-printer-data", 3, ChurnPrinterDataVerb},
    {"read-printer-data", 2, ReadPrinterDataVerb},
    {"load-bcs", 1, LoadBcsVerb},
    {"append-presets", 4, AppendPresetsVerb},
    {"save-stored", 4, SaveStoredVerb},
    {"store-cycles", 5, StoreCyclesVerb},
    {"save-settings-files", 5, SaveSettingsFilesVerb},
    {"settings-file-cycles", 4, SettingsFileCyclesVerb},
    {"save-chapters", 4, SaveChaptersVerb},
    {"rebuild-presets", 2, RebuildPresetsVerb},
    {"save-user-presets", 5, SaveUserPresetsVerb},
    {"list-edits", 5, ListEditsVerb},
    {"printer-event", 3, PrinterEventVerb},
    {"first-use", 3, FirstUseVerb},
};

constexpr unsigned kDefaultWatchdogSeconds = 60;
}  // namespace

int main(int argc, char** argv) {
  unsigned watchdog = kDefaultWatchdogSeconds;
  if (argc >= 3 && std::strcmp(argv[1], "--watchdog") == 0) {
    char* end = nullptr;
    unsigned long seconds = std::strtoul(argv[2], &end, 10);
    if (!*argv[2] || *end || seconds > 86400) {
      std::fprintf(stderr, "worker: --watchdog takes seconds (0 to 86400), not %s\n", argv[2]);
      return 2;
    }
    watchdog = static_cast<unsigned>(seconds);
    argv += 2;
    argc -= 2;
  }
  alarm(watchdog);  // never outlive the test that started us
  if (argc < 3) {
    std::fprintf(stderr, "usage: worker [--watchdog SECONDS] VERB ROOT ARGS...\n");
    return 2;
  }
  for (const Verb& verb : kVerbs) {
    if (std::strcmp(verb.name, argv[1]) != 0) continue;
    if (argc - 3 != verb.argumentCount) {
      std::fprintf(stderr, "worker %s: expected %d arguments\n", verb.name, verb.argumentCount);
      return 2;
    }
    if (!winsub::host::Attach(argv[2])) {
      std::fprintf(stderr, "worker: no machine at %s\n", argv[2]);
      return 2;
    }
    return verb.run(argv + 3);
  }
  std::fprintf(stderr, "worker: unknown verb %s\n", argv[1]);
  return 2;
}
