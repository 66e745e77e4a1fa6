/*
 * Moves device items between a printer context and settings files. WriteDeviceItemsToDefaultRst
 * puts the settings header into the context's language section of the driver directory's default
 * settings file and then adds two item ranges to that section. ReadDeviceItemsFromFile goes the
 * other way, and its flags decide which section is read.
 */
#include "ui64/install/installer_defaults.h"

#include "context/printer_context.h"
#include "foundation/context_records.h"
#include "persistence/settings_file.h"
#include "persistence/settings_files/settings_walk.h"
#include "tables/setting_ids.h"
#include "ui64/install/data_folder.h"

namespace {
constexpr WCHAR kDeviceSection[] = u"KOLTPrnSection";
// Flags of the device-item ranges: read, write, the log-code items left out.
constexpr DWORD kRangeRead = kItemRangeRead;
constexpr DWORD kRangeWriteWithoutLogCode = kItemRangeWrite | kItemRangeSkipLogCode;

// The settings header alone as the start of the section, the section's other keys kept.
int WriteHeaderInto(const WCHAR* file, const WCHAR* section, PrinterContext* context) {
  SectionOutput output = {};
  int result = WriteSettingsHeader(file, &output.buffer, context, section, &output.fill, 0);
  if (result) result = WriteSectionOutput(file, section, &output, 1);
  // Freed on both paths, so a failed header or section write keeps no buffer.
  FreeIniOutputBuffer(&output.buffer);
  return result;
}
}  // namespace

int WriteDeviceItemsToDefaultRst(PrinterContext* context) {
  if (!context || !context->workArea) return 1;
  WCHAR file[kDeploymentPathChars] = {};
  if (!ReadDriverIniDefaultRst(file, context)) return 1;
  QualifyDriverDirPath(file, kDeploymentPathChars, context);
  const WCHAR* section = GetLanguageSectionCached(context);
  if (!section || !section[0]) return 1;
  // Only a failed header gives 0. The results of the two range writes below are not looked at, and
  // both share key as their scratch buffer.
  if (!WriteHeaderInto(file, section, context)) return 0;
  WCHAR key[kDeploymentPathChars + 1] = {};
  WriteItemRange(file, kRangeWriteWithoutLogCode, context, section, key, kSetting_rdmServerLogCode,
                 kSetting_rdmLockDstResolutionBoth);
  WriteItemRange(file, kRangeWriteWithoutLogCode, context, section, key, kSetting_wdmPrintPostTray1Name,
                 kSetting_wdmMedia16NameCharSet);
  return 1;
}

int ReadDeviceItemsFromFile(const WCHAR* file, DWORD flags, PrinterContext* context) {
  if (!file || !context) return 0;
  // Flag 8 alone picks the language section; 8 together with kItemRangeWrite, or no flag, picks
  // the device section.
  bool languageSection = (flags & kItemRangeSkipLogCode) && !(flags & kItemRangeWrite);
  const WCHAR* section = languageSection ? GetLanguageSectionCached(context) : kDeviceSection;
  if (!section) return 0;
  return WriteDeviceItemSections(file, flags | kRangeRead, context, section);
}
