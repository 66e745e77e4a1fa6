// synthetic-model SETTINGS SEED DESCRIPTION_OUT [PPD_OUT]: writes the synthetic description
// (and the equivalent PPD) of that size and seed.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "synthetic_model.h"

// Builds one model in memory from the size and seed and writes each requested file from it,
// exiting 2 for bad arguments and 1 for a failed write.
static bool WriteText(const char* path, const std::string& text) {
  FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // Closes even after a short write; buffered bytes may fail only at this flush, so its result
  // counts too.
  return std::fclose(file) == 0 && ok;
}

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: synthetic-model SETTINGS SEED DESCRIPTION_OUT [PPD_OUT]\n");
    return 2;
  }
  // Text without a leading number gives 0 and is refused below; "12x" passes as 12.
  int settings = std::atoi(argv[1]);
  if (settings <= 0) {
    std::fprintf(stderr, "synthetic-model: SETTINGS must be a positive number\n");
    return 2;
  }
  SyntheticModel model =
      MakeSyntheticModel(settings, static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)));
  // A failed description ends the test, so the PPD is then not attempted.
  if (!WriteText(argv[3], WriteDescription(model)) || (argc > 4 && !WriteText(argv[4], WritePpd(model)))) {
    std::fprintf(stderr, "synthetic-model: cannot write the output\n");
    return 1;
  }
  return 0;
}
