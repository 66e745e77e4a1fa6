// What the settings-file walks share: the section a mask names, and a section built in memory
// that one call writes.
#pragma once
#include "persistence/settings_files/ini_codec.h"
#include "winsub/windows.h"

struct PrinterContext;

// The section of a walk (the context's printer name, the language code or "KOLTRsdSection"),
// brackets turned into commas, into out (kPrinterNameChars). False when there is none.
bool ChooseSettingsSection(PrinterContext* context, DWORD mask, WCHAR* out);

// The lines of a section being saved. The item walk and the device walk of one save append to
// the same output, which is written once.
struct SectionOutput {
  IniOutputBuffer buffer;
  DWORD fill;
};

// The item walk; with an output a save appends its lines there and writes nothing, the header
// first. *sectionOut (may be null) receives the section's name.
int WalkSettingsItems(HANDLE printer, const WCHAR* path, DWORD mask, PrinterContext* context,
                      SectionOutput* output);
// The device-item walk; with an output a save appends its lines there.
int WalkDeviceItems(const WCHAR* path, DWORD mask, PrinterContext* context, DWORD first, DWORD last,
                    SectionOutput* output);
// Writes the output as the whole section (one WritePrivateProfileSectionW); with keepOthers
// the section's present keys that the output does not hold are kept after its lines. 1 when
// written.
int WriteSectionOutput(const WCHAR* path, const WCHAR* section, const SectionOutput* output, int keepOthers);
// Broadcasts the module event that follows a settings-file section.
void AnnounceSettingsSection(PrinterContext* context, DWORD mask, const WCHAR* path);
