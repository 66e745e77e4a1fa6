/*
 * Strips leftover values from settings files, INIs and stored machine and user values after a
 * printer event, and separately carries a batch installation's preset and quality lists into the
 * per-user settings INI. For a clean-up, the event type selects a bit mask from a table, and the
 * mask decides which steps run. The carrying works on one ListCopy, which holds both INI paths,
 * the printer's section and a single text buffer reused for each section copied. It runs under the
 * global mutex, and the batch file is imported before the lists are copied.
 */
#include "ui64/install/event_cleanup.h"

#include "context/printer_context.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/locks.h"
#include "foundation/path_text.h"
#include "foundation/printer_facts.h"
#include "foundation/wide_text.h"
#include "persistence/device_store.h"
#include "ui64/install/csr_cleanup.h"
#include "ui64/install/default_settings_files.h"
#include "ui64/printer/job_credentials.h"
#include "ui64/session/context_services.h"
#include "winsub/format.h"
#include "winsub/profile.h"

namespace {
// Steps of a clean-up, run in this order.
enum : DWORD {
  kStepSharedIni = 0x01,
  kStepUserIni = 0x02,
  kStepInstallerIni = 0x04,
  kStepDeploymentIni = 0x08,
  kStepMachineValues = 0x10,
  kStepUserValues = 0x20,
  // Kept out of kFullCleanup, so the full clean-ups leave the values named after the queue alone.
  kStepQueueValues = 0x40,  // the values named exactly after the queue, machine then user
};

// One table row: an event type and the mask of steps it runs.
struct CleanupSteps {
  int eventType;
  DWORD steps;
};

constexpr DWORD kFullCleanup = kStepSharedIni | kStepUserIni | kStepInstallerIni | kStepDeploymentIni |
                               kStepMachineValues | kStepUserValues;

// The rows differ in whose data they touch. kCleanupAddConnection gives 0x01 + 0x04 + 0x08 + 0x10
// = 0x1D, which leaves the per-user file and user values alone; kCleanupInitialize gives 0x33,
// which leaves the two installer-side INIs alone.
const CleanupSteps kCleanupSteps[] = {
    {kCleanupAddConnection, kStepSharedIni | kStepInstallerIni | kStepDeploymentIni | kStepMachineValues},
    {kCleanupInitialize, kStepSharedIni | kStepUserIni | kStepMachineValues | kStepUserValues},
    {kCleanupUpgrade, kFullCleanup},
    {kCleanupConvert, kFullCleanup},
    {kCleanupEntryEnd, kFullCleanup},
    {kCleanupCsrQueue, kStepQueueValues},
};

DWORD StepsOfEvent(int eventType) {
  for (const CleanupSteps& row : kCleanupSteps)
    if (row.eventType == eventType) return row.steps;
  // An event type without a row runs no step, and CleanupForPrinterEvent still answers 0 for it.
  return 0;
}

// The caller must have checked info and its pPrinterName, because the queue step uses the name
// directly. No step's outcome is looked at, so a later step runs whatever an earlier one did. The
// mark reaches only the two settings-file steps.
void RunCleanupSteps(HANDLE printer, const PRINTER_INFO_2W* info, int mark, DWORD steps) {
  if (steps & kStepSharedIni) StripCsrFromSettingsFiles(printer, info, kCsrIniShared, mark);
  if (steps & kStepUserIni) StripCsrFromSettingsFiles(printer, info, kCsrIniUser, mark);
  if (steps & kStepInstallerIni) StripCsrFromInstallerIni(printer, info, kCsrInstallerIni);
  if (steps & kStepDeploymentIni) StripCsrFromInstallerIni(printer, info, kCsrDeploymentIni);
  if (steps & kStepMachineValues) DeleteCsrMachineValues();
  if (steps & kStepUserValues) DeleteCsrUserValues();
  if (steps & kStepQueueValues) {
    DeletePrinterMachineValues(info->pPrinterName);
    DeletePrinterUserValues(info->pPrinterName);
  }
}

// ---- The batch installation's lists carried into the per-user settings INI ----

// Section texts are copied whole up to this many characters.
constexpr DWORD kSectionCopyChars = 61440;
// Ample for the longest key built here: "PresetList" (10), an index of up to 10 digits and
// "Comment" (7) make 27 characters plus the terminator.
constexpr DWORD kKeyChars = 64;
constexpr WCHAR kEmpty[] = u"";

// The pointers are borrowed from CopyPresetListsToConnection's locals and its buffer, so a
// ListCopy must not outlive that call.
struct ListCopy {
  const WCHAR* source;   // shared settings INI
  const WCHAR* target;   // per-user settings INI
  const WCHAR* section;  // the printer's section
  HANDLE printer;
  WCHAR* sectionText;  // kSectionCopyChars
};

// With an empty default, a missing key and a key with an empty value both count as absent. When
// present, the value is left in text for the caller.
bool HasKey(const WCHAR* section, const WCHAR* key, const WCHAR* ini, WCHAR* text, DWORD capacity) {
  return IniGetString(section, key, kEmpty, text, capacity, ini) > 0;
}

// Copies the key's text from the source to the target when the source has it.
bool CopyKey(const ListCopy& copy, const WCHAR* key) {
  WCHAR text[MAX_PATH];
  if (!HasKey(copy.section, key, copy.source, text, MAX_PATH)) return false;
  IniPutString(copy.section, key, text, copy.target);
  return true;
}

// One section of a settings file written as a whole into the other file.
void CopySection(const WCHAR* sectionName, const WCHAR* from, const WCHAR* to, WCHAR* text) {
  WCHAR section[kIniSectionChars + 1];
  // A name too long for the buffer skips the section. Sanitizing works on this local copy, so the
  // caller's name stays as it was.
  if (!WideCopy(section, kIniSectionChars + 1, sectionName)) return;
  SanitizeIniSectionName(section);
  // Two terminators form an empty section text, so nothing stale from the previous copy in the
  // shared buffer can be taken for this section's content.
  text[0] = text[1] = 0;
  // The write replaces the target's whole section, so an empty or missing source section is
  // skipped and leaves the target's own entries in place.
  if (GetPrivateProfileSectionW(section, text, kSectionCopyChars, from) && text[0])
    WritePrivateProfileSectionW(section, text, to);
}

// Each entry of one list: its file re-pointed into the per-user data folder with the named
// sections copied over, and the entry's keys with the suffixes.
struct ListKind {
  const WCHAR* countKey;
  const WCHAR* entryFormat;
  const WCHAR* const* suffixes;
  int suffixCount;
  bool withFileSections;  // "condition" and "disable" follow the printer's section
};
const WCHAR* const kPresetSuffixes[] = {u"Name", u"Comment"};
const WCHAR* const kQualitySuffixes[] = {u"Name"};
const ListKind kPresetListKind = {u"Count", u"PresetList%d", kPresetSuffixes, 2, true};
const ListKind kQualityListKind = {u"QualityCount", u"QualityList%d", kQualitySuffixes, 1, false};

// For index 0 of the presets, the key "PresetList0" gives the old path. The file name alone is
// kept and placed in the user's data folder, the new path is stored under the same key, and then
// "PresetList0Name" and "PresetList0Comment" follow. An entry without a path is skipped along with
// its name keys.
void CopyEntry(const ListCopy& copy, const ListKind& kind, int index) {
  WCHAR key[kKeyChars];
  wsprintfW(key, kind.entryFormat, index);
  WCHAR oldPath[MAX_PATH];
  WCHAR newPath[MAX_PATH];
  if (!HasKey(copy.section, key, copy.source, oldPath, MAX_PATH)) return;
  PathInUserDataDirByHandle(newPath, MAX_PATH, FileNamePart(oldPath), copy.printer);
  if (newPath[0]) {
    IniPutString(copy.section, key, newPath, copy.target);
    // The printer's section is read from the listed file itself, not from the shared INI, and
    // written to the file at the new path.
    CopySection(copy.section, oldPath, newPath, copy.sectionText);
    if (kind.withFileSections) {
      CopySection(u"condition", oldPath, newPath, copy.sectionText);
      CopySection(u"disable", oldPath, newPath, copy.sectionText);
    }
  }
  for (int i = 0; i < kind.suffixCount; ++i) {
    WCHAR named[kKeyChars];
    if (WideCopy(named, kKeyChars, key) && WideAppend(named, kKeyChars, kind.suffixes[i]))
      CopyKey(copy, named);
  }
}

void CopyList(const ListCopy& copy, const ListKind& kind) {
  CopyKey(copy, kind.countKey);
  // The count comes from the source, and entries are numbered from 0: a count of 2 visits indexes
  // 0 and 1, a missing count none.
  int count = static_cast<int>(IniGetInt(copy.section, kind.countKey, 0, copy.source));
  for (int i = 0; i < count; ++i) CopyEntry(copy, kind, i);
}

// The batch file's settings, custom sizes and stamps through a short-lived context; 0 when
// the context could not be made.
int ImportBatchFile(const ListCopy& copy, const WCHAR* batchFile, const PRINTER_INFO_2W* printerInfo,
                    const DRIVER_INFO_3W* driverInfo) {
  constexpr WORD kBatchContextKind = 0x301;
  constexpr DWORD kBatchContextMode = 0x80000000u;
  PrinterContext* context = CreateContextForKind(copy.printer, copy.printer, nullptr, kBatchContextKind,
                                                 kBatchContextMode, printerInfo, driverInfo);
  if (!context) return 0;
  const WCHAR* language = GetLanguageSectionCached(context);
  LoadDefaultRstFile(batchFile, language, context);
  ImportFreeSizesFromFile(batchFile, language, context);
  ImportStampsFromFile(batchFile, language, context);
  // The imports only fill the context, so they must be saved to the printer before the context is
  // disposed of.
  SaveDeviceItems(copy.printer, context, kStorageClassWork, 0);
  DisposePrinterContext(context, kDestroyNowReason);
  return 1;
}

int CopyListsLocked(const ListCopy& copy, const PRINTER_INFO_2W* printerInfo,
                    const DRIVER_INFO_3W* driverInfo) {
  // Carried even when no batch file is named.
  CopyKey(copy, u"DefaultRst");
  WCHAR batchFile[MAX_PATH];
  // Without a batch file there is nothing more to carry, which counts as success.
  if (!HasKey(copy.section, u"BatchInstRst", copy.source, batchFile, MAX_PATH)) return 0;
  IniPutString(copy.section, u"BatchInstRst", batchFile, copy.target);
  // On failure the lists stay uncopied, but "DefaultRst" and "BatchInstRst" are already in the
  // per-user INI.
  if (!ImportBatchFile(copy, batchFile, printerInfo, driverInfo)) return 1;
  CopyList(copy, kPresetListKind);
  CopyList(copy, kQualityListKind);
  return 0;
}
}  // namespace

int CleanupForPrinterEvent(HANDLE printer, const PRINTER_INFO_2W* printerInfo, int mark, int eventType) {
  if (!printer) return 1;
  PRINTER_INFO_2W* queried = nullptr;
  // Only information queried here is remembered in queried, so the caller's own block is never
  // freed below.
  if (!printerInfo) printerInfo = queried = static_cast<PRINTER_INFO_2W*>(QueryPrinterAlloc(printer, 2));
  int result = 1;
  if (printerInfo && printerInfo->pPrinterName) {
    RunCleanupSteps(printer, printerInfo, mark, StepsOfEvent(eventType));
    result = 0;
  }
  FreeMem(queried);
  return result;
}

// CleanupForPrinterEvent takes no lock itself; this wrapper holds the global mutex across the
// query and all the steps.
int RunCsrCleanupLocked(HANDLE printer, const PRINTER_INFO_2W* printerInfo) {
  WaitGlobalMutex(nullptr);
  int result = CleanupForPrinterEvent(printer, printerInfo, 0, kCleanupEntryEnd);
  ReleaseGlobalMutex(nullptr);
  return result;
}

int RunCsrQueueCleanup(HANDLE printer, const PRINTER_INFO_2W* printerInfo) {
  return CleanupForPrinterEvent(printer, printerInfo, 0, kCleanupCsrQueue);
}

int CopyPresetListsToConnection(HANDLE printer, const PRINTER_INFO_2W* printerInfo,
                                const DRIVER_INFO_3W* driverInfo) {
  if (!printerInfo) return 0;
  WCHAR section[MAX_PATH];
  WCHAR source[MAX_PATH];
  WCHAR target[MAX_PATH];
  // Emptied first because the lookup's result is not checked; a name still empty afterwards means
  // failure.
  section[0] = 0;
  PrinterNameFromInfo(printer, section, MAX_PATH, printerInfo);
  if (!section[0] || !ExcIniFilePathEx(source, MAX_PATH, kCsrIniShared, printer, printerInfo) ||
      !ExcIniFilePathEx(target, MAX_PATH, kCsrIniUser, printer, printerInfo))
    return 1;
  // Allocated before the mutex is taken, so running out of memory can return at once with nothing
  // to release.
  auto* sectionText = static_cast<WCHAR*>(AllocMem(kSectionCopyChars * sizeof(WCHAR)));
  if (!sectionText) return 1;
  ListCopy copy = {source, target, section, printer, sectionText};
  WaitGlobalMutex(nullptr);
  int result = CopyListsLocked(copy, printerInfo, driverInfo);
  ReleaseGlobalMutex(nullptr);
  FreeMem(sectionText);
  return result;
}
