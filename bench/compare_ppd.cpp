// Side by side: libcups opening an equivalent PPD (ppdOpenFile, ppdMarkDefaults,
// ppdConflicts) against our compile of the synthetic description made from the same seed,
// for 100, 1,000 and 5,000 settings. Run by bench/compare-ppd; not part of CI.
#include <cups/ppd.h>
#include <time.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "description/desc_image.h"
#include "foundation/alloc.h"
#include "synthetic_model.h"
#include "winsub/host.h"
#include "winsub/machine.h"

namespace {

constexpr uint32_t kSeed = 20261212;

bool WriteText(const std::string& path, const std::string& text) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && ok;
}

// Process CPU time in ms: the machine is shared, and wall time would count the waits for
// other processes.
double CpuMs() {
  struct timespec now {};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Runs the operation until half a second of CPU time has passed (at least three times); the
// mean in ms.
template <class Operation>
double MeanMs(Operation operation) {
  int runs = 0;
  double start = CpuMs();
  double elapsed = 0;
  do {
    if (!operation()) return -1;
    ++runs;
    elapsed = CpuMs() - start;
  } while (runs < 3 || elapsed < 500);
  return elapsed / runs;
}

}  // namespace

int main() {
  std::string root = (std::filesystem::temp_directory_path() / "kolt-compare-ppd").string();
  std::filesystem::remove_all(root);
  if (!winsub::host::InitMachine(root)) {
    std::fprintf(stderr, "compare-ppd: cannot make a machine root\n");
    return 1;
  }
  std::string drivers;
  winsub::machine::ToHostPath(u"C:\\drivers", drivers);
  std::filesystem::create_directories(drivers);
  std::printf("%-9s %10s %10s %12s %12s %8s\n", "settings", "desc_KB", "ppd_KB", "ours_ms", "libcups_ms",
              "ratio");
  std::string goals;
  for (int settings : {100, 1000, 5000}) {
    SyntheticModel model = MakeSyntheticModel(settings, kSeed);
    std::string description = WriteDescription(model);
    std::string ppd = WritePpd(model);
    std::u16string descPath = u"C:\\drivers\\SYNTH.RPD";
    std::string descHost = drivers + "/SYNTH.RPD";
    std::string ppdHost = root + "/synth.ppd";
    if (!WriteText(descHost, description) || !WriteText(ppdHost, ppd)) return 1;

    double ours = MeanMs([&] {
      DescImage* image = CompileDescriptionFile(nullptr, descPath.c_str(), 0);
      FreeMem(image);
      return image != nullptr;
    });
    int conflicts = 0;
    double cups = MeanMs([&] {
      ppd_file_t* file = ppdOpenFile(ppdHost.c_str());
      if (!file) return false;
      ppdMarkDefaults(file);
      conflicts = ppdConflicts(file);
      ppdClose(file);
      return true;
    });
    if (ours < 0 || cups < 0) {
      std::fprintf(stderr, "compare-ppd: a file of %d settings did not open (%s)\n", settings,
                   ours < 0 ? "description" : ppdErrorString(ppdLastError(nullptr)));
      return 1;
    }
    std::printf("%-9d %10.1f %10.1f %12.3f %12.3f %7.2fx   (%d conflicts at the defaults)\n", settings,
                description.size() / 1024.0, ppd.size() / 1024.0, ours, cups, cups / ours, conflicts);
    double ratio = cups / ours, megabytesPerSecond = description.size() / 1e6 / (ours / 1000);
    char line[160];
    std::snprintf(
        line, sizeof(line),
        "whole compile vs libcups, %d settings: %.2fx, %.0f MB/s (goal >= 2x and >= 250 MB/s: %s)\n",
        settings, ratio, megabytesPerSecond, ratio >= 2 && megabytesPerSecond >= 250 ? "met" : "missed");
    goals += line;
  }
  std::printf("\n%s", goals.c_str());
  winsub::machine::Detach();
  std::filesystem::remove_all(root);
  return 0;
}
