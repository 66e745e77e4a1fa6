// The table of fuzz entries and what they share.
#include "fuzz_entries.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "winsub/machine.h"

const FuzzEntry kFuzzEntries[] = {
    {"desc_reader", PrepareAnsi1252, RunDescReader},
    {"desc_compile", PrepareCompile1252, RunDescCompile},
    // The same compile on a double-byte machine: lead bytes change how values are read.
    {"desc_compile_932", PrepareCompile932, RunDescCompile},
    {"bcs", PrepareBcs, RunBcsLoad},
    {"profile", PrepareAnsi1252, RunProfile},
    {"codepage", PrepareAnsi932, RunCodePages},
    {"ini_codec", PrepareAnsi932, RunIniCodec},
    {"devmode", PrepareDevmode, RunDevmode, FinishDevmode},
    {"settings_file", PrepareSettingsFile, RunSettingsFile, FinishSettingsFile},
    {"gr_devmode", PrepareGrDevmode, RunGrDevmode, FinishGrDevmode},
    {"print_script", PrepareAnsi1252, RunPrintScript},
    {"job_stream", PrepareJobStream, RunJobStream},
    {"job_render", PrepareJobRender, RunJobRender},
    {"exc_command_base", PrepareExcCommandBase, RunExcCommandBase, FinishExcCommandBase},
    {"status_items", PrepareStatusItems, RunStatusItems, FinishStatusItems},
    {"glyph_codec", PrepareGlyphCodec, RunGlyphCodec},
    {"dialog_template", PrepareAnsi1252, RunDialogTemplate},
    {"dib_file", PrepareDibFile, RunDibFile},
    {"job_text", PrepareJobText, RunJobText, FinishJobText},
    // The same texts on a double-byte machine: a lead byte must not carry a quote or a line end.
    {"job_text_932", PrepareJobText932, RunJobText, FinishJobText},
    {nullptr, nullptr, nullptr},
};

const FuzzEntry* FindFuzzEntry(const char* name) {
  for (const FuzzEntry* entry = kFuzzEntries; entry->name; ++entry) {
    if (std::strcmp(entry->name, name) == 0) return entry;
  }
  return nullptr;
}

void FuzzCheckFailed(const char* file, int line, const char* condition) {
  std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", file, line, condition);
  std::abort();
}

bool WriteMachineFile(const char16_t* path, const uint8_t* data, size_t size) {
  std::string host;
  if (!winsub::machine::ToHostPath(path, host)) return false;
  FILE* file = std::fopen(host.c_str(), "wb");
  if (!file) return false;
  // An empty input is a null pointer from the corpus replay; fwrite must not see it.
  bool ok = size == 0 || std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && ok;
}

void PrepareAnsi1252() { winsub::machine::SetSetting("codepage", "1252"); }
void PrepareAnsi932() { winsub::machine::SetSetting("codepage", "932"); }
