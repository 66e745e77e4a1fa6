// The entries of the fuzz targets. Each fuzz target calls one entry per input, and the
// corpus replay test feeds every file of tests/corpus/<name>/ through the same entry, so
// that what the fuzzer once found stays fixed without a fuzzer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct FuzzEntry {
  const char* name;  // also the folder of its corpus under tests/corpus/
  // Runs once after a fresh machine root is attached (code page and the like).
  void (*prepare)();
  // Runs one input; a broken invariant aborts with a message, as a sanitizer would.
  void (*run)(const uint8_t* data, size_t size);
  // Releases what prepare made, after the last input of a replay; null when nothing is kept.
  void (*finish)() = nullptr;
};

extern const FuzzEntry kFuzzEntries[];
const FuzzEntry* FindFuzzEntry(const char* name);

// Aborts with the failed condition; used by the entries for the invariants they check.
[[noreturn]] void FuzzCheckFailed(const char* file, int line, const char* condition);
#define FUZZ_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : FuzzCheckFailed(__FILE__, __LINE__, #condition))

// Writes the bytes as the whole file at a machine path; false when it cannot.
bool WriteMachineFile(const char16_t* path, const uint8_t* data, size_t size);

// The entries, one per file.
void PrepareAnsi1252();
void PrepareAnsi932();
void PrepareBcs();
void PrepareCompile1252();
void PrepareCompile932();
void PrepareSettingsFile();
void RunDescReader(const uint8_t* data, size_t size);
void RunDescCompile(const uint8_t* data, size_t size);
void RunBcsLoad(const uint8_t* data, size_t size);
void RunProfile(const uint8_t* data, size_t size);
void RunCodePages(const uint8_t* data, size_t size);
void RunIniCodec(const uint8_t* data, size_t size);
void RunSettingsFile(const uint8_t* data, size_t size);
// Releases what PrepareSettingsFile made (the context and the library's locks).
void FinishSettingsFile();
void PrepareDevmode();
void RunDevmode(const uint8_t* data, size_t size);
void FinishDevmode();
void PrepareGrDevmode();
void RunGrDevmode(const uint8_t* data, size_t size);
void FinishGrDevmode();
void RunPrintScript(const uint8_t* data, size_t size);
void PrepareJobStream();
void RunJobStream(const uint8_t* data, size_t size);
void PrepareJobRender();
void RunJobRender(const uint8_t* data, size_t size);
void PrepareExcCommandBase();
void RunExcCommandBase(const uint8_t* data, size_t size);
void FinishExcCommandBase();
void PrepareStatusItems();
void RunStatusItems(const uint8_t* data, size_t size);
void FinishStatusItems();
void PrepareGlyphCodec();
void RunGlyphCodec(const uint8_t* data, size_t size);
void RunDialogTemplate(const uint8_t* data, size_t size);
void PrepareJobText();
// The job text on a double-byte machine (code page 932).
void PrepareJobText932();
void RunJobText(const uint8_t* data, size_t size);
void FinishJobText();
void PrepareDibFile();
void RunDibFile(const uint8_t* data, size_t size);

struct PrinterContext;
// What every DEVMODE merge must leave: a current header, a valid private part, the driver's
// sizes and block offsets, clean terminated texts and dmYResolution = dmPrintQuality. false
// with the reason.
bool DevmodeImageValidates(PrinterContext* context, std::string* why);
