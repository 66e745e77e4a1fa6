// The header of a settings file's section (version, model, language and OS kind), the version
// rules of a load with the upgrade steps they start, and the check of the locked settings.
#include <cstring>

#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/library_variant.h"
#include "foundation/model_record.h"
#include "foundation/signed_text.h"
#include "foundation/wide_text.h"
#include "persistence/settings_file.h"
#include "persistence/settings_files/settings_item_io.h"
#include "persistence/settings_files/settings_walk.h"
#include "settings/devmode/devmode_versions.h"
#include "settings/item_store.h"
#include "settings/locks/locked_values.h"
#include "settings/locks/setting_locks.h"
#include "tables/setting_ids.h"

namespace {
// Sizes the buffers for a number's text; FindIniKey gets one more for the terminator. A 32-bit
// decimal with its sign needs at most 11 characters.
constexpr DWORD kNumberChars = 24;

constexpr WCHAR kKeyVersion[] = u"RstVersion";
constexpr WCHAR kKeyMachine[] = u"RstMachine";
constexpr WCHAR kKeyLanguage[] = u"RstLanguage";
constexpr WCHAR kKeyOsKind[] = u"RstOSKind";

// The save bit wins when both bits are set, and a mask with neither is no load, so the header is
// then not tested.
bool IsLoad(DWORD mask) { return !(mask & kRstSave) && (mask & kRstLoad); }

// A header key as a number: kRstVersionMissing when the key is missing; a value that is no
// number is not missing but matches nothing (-1).
DWORD ReadHeaderNumber(const WCHAR* key, const CHAR* sectionImage, DWORD* position) {
  WCHAR text[kNumberChars + 1];
  // The marker is the default FindIniKey falls back on, which is how a missing key is told from
  // one that is present but empty.
  WCHAR marker[] = u"*";
  FindIniKey(key, marker, text, kNumberChars + 1, sectionImage, position);
  if (text[0] == u'*' && !text[1]) return kRstVersionMissing;
  uint32_t value = 0;
  if (!ParseItemNumber(text, &value)) return 0xFFFFFFFFu;
  return value;
}

int AppendNumber(IniOutputBuffer* buffer, DWORD* position, const WCHAR* key, int64_t value) {
  WCHAR text[kSignedTextChars];
  FormatSigned(value, text);
  return AppendIniKey(position, key, text, buffer);
}

DWORD SettingsFileVersion(PrinterContext* context) {
  return static_cast<DWORD>(ModelRecordNumber(context, kModelSlotSettingsFileVersion));
}

// The version rule: loose checking compares hundreds, strict the whole version.
bool VersionMatches(DWORD fileVersion, DWORD modelVersion, int loose) {
  return loose ? IsSameVersionHundreds(fileVersion, modelVersion) != 0 : fileVersion == modelVersion;
}

// An older minor version of the model's runs the model's upgrade steps up to its version.
void UpgradeFromVersion(DWORD fileVersion, PrinterContext* context) {
  // This is a different model record from the one VersionMatches is given, so a file can pass the
  // version check and still count as older here.
  DWORD modelVersion = static_cast<DWORD>(ModelRecordNumber(context, kModelSlotPrivateVersion));
  // Either version below 300 rules the upgrade out: a file at 299 gets no steps, whatever the
  // model's version.
  if (fileVersion < 300 || modelVersion < 300) return;
  if (CompareVersions(fileVersion, modelVersion) != kVersionOlder) return;
  RunConvertSteps(fileVersion, modelVersion, context);
}

void WarnHeaderMismatch(const WCHAR* path, DWORD mask, int warn, PrinterContext* context) {
  // A mismatch stays silent for quality items, because LoadSettingsFile answers that status by
  // copying from a companion file instead of giving up.
  if (!warn || (mask & kRstQualityItems) || !GetLibraryVariant()->settingsForm.showsSettingsMessages) return;
  ShowVariantMessage(context, kMessage_HeaderMismatch, path, kMessageOk);
}

// ---- Locked settings -------------------------------------------------------------------------

enum class LockKind {
  kTray,
  kMedia,
  kNup,
  kPrintType,
  kDuplex,
  kColour,
  kResolution,
  // Rests on the same lock as kResolution, but is kept apart because CheckLockedSettings also
  // consults the resolution lock mode for it.
  kResolutionBoth,
  kHeaderFooter
};

// Ties a setting to the lock that guards it. Several settings may share a lock, and each needs its
// own row to be compared.
struct LockedSetting {
  WORD id;
  LockKind lock;
};

// CheckLockedSettings takes the rows in this order and stops at the first that fails. A setting
// left out of the table is not compared, even when its lock is on.
constexpr LockedSetting kLockedSettings[] = {
    {kSetting_dmDefaultSource, LockKind::kTray},
    {kSetting_rdmMediaType, LockKind::kMedia},
    {kSetting_rdmFuncSelectNup, LockKind::kNup},
    {kSetting_rdmNUPPOSTKind, LockKind::kNup},
    {kSetting_rdmPrnMethod, LockKind::kPrintType},
    {kSetting_rdmFuncSelectDuplex, LockKind::kDuplex},
    {kSetting_dmColor, LockKind::kColour},
    {kSetting_rdmDstResolutionW, LockKind::kResolution},
    {kSetting_rdmDstResolutionH, LockKind::kResolution},
    {kSetting_rdmDstResolutionBoth, LockKind::kResolutionBoth},
    {kSetting_rdmFuncSelectMargin, LockKind::kHeaderFooter},
    {kSetting_rdmHFFuncSelectDate, LockKind::kHeaderFooter},
    {kSetting_rdmHFFuncSelectPage, LockKind::kHeaderFooter},
    {kSetting_rdmHFFuncSelectString, LockKind::kHeaderFooter},
    {kSetting_rdmHFDatePosi, LockKind::kHeaderFooter},
    {kSetting_rdmHFDateForm, LockKind::kHeaderFooter},
    {kSetting_rdmHFPageForm, LockKind::kHeaderFooter},
    {kSetting_rdmHFStrPosi, LockKind::kHeaderFooter},
    {kSetting_rdmHFStrForm, LockKind::kHeaderFooter},
    {kSetting_rdmHFString, LockKind::kHeaderFooter},
    {kSetting_rdmHFFontName, LockKind::kHeaderFooter},
    {kSetting_rdmHFFontPoint, LockKind::kHeaderFooter},
    {kSetting_wdmHFFont, LockKind::kHeaderFooter},
};

bool LockApplies(PrinterContext* context, LockKind lock) {
  switch (lock) {
    case LockKind::kTray:
      return IsTrayLocked(context);
    case LockKind::kMedia:
      return IsMediaLocked(context);
    case LockKind::kNup:
      // Either form of the N-up lock brings the rows in; the "all" form also loosens the
      // comparison of rdmNUPPOSTKind in FileValueEquals.
      return IsNupKindLocked(context) || IsNupKindAllLocked(context);
    case LockKind::kPrintType:
      return IsPrintTypeLocked(context);
    case LockKind::kDuplex:
      return IsDuplexLocked(context);
    case LockKind::kColour:
      return IsColorLocked(context);
    case LockKind::kResolution:
    case LockKind::kResolutionBoth:
      return IsResolutionLocked(context);
    case LockKind::kHeaderFooter:
      return IsHeaderFooterLocked(context);
  }
  // Reached only by a value that no case names, which then counts as unlocked.
  return false;
}

bool IsTextItem(const OptionItem* item) {
  DWORD type = DescriptorType(item->descriptor);
  return type == kItemTypeAnsiText || type == kItemTypeAnsiTextAlt || type == kItemTypeWideText ||
         type == kItemTypeWideTextAlt;
}

// The file's value of a locked setting against the current one. Text items compare as text.
bool FileValueEquals(PrinterContext* context, const LockedSetting& row, const CHAR* sectionImage,
                     DWORD* position) {
  // An item that is not found, or has no setting name, counts as different, so an active lock on
  // it fails the whole check.
  OptionItem* item = FindItemById(context, row.id);
  const WCHAR* name = item && item->side ? item->side->settingName : nullptr;
  if (!name) return false;
  DWORD size = DescriptorSize(item->descriptor);
  // A text gets a character for every byte of its field, as GetItemText needs, plus two: a 64-byte
  // field gives 66. A number gets 26.
  DWORD capacity = (IsTextItem(item) ? size : kNumberChars) + 2;
  // One allocation holds two halves of equal capacity, the file's text first and the current text
  // after it, so the single FreeMem below releases both.
  auto* text = static_cast<WCHAR*>(AllocMem(sizeof(WCHAR) * 2 * capacity));
  if (!text) return false;
  WCHAR* current = text + capacity;
  WCHAR marker[] = u"*";
  FindIniKey(name, marker, text, capacity, sectionImage, position);
  bool equal = false;
  if (WideEqual(text, marker)) {
    equal = false;  // a missing key fails
  } else if (IsTextItem(item)) {
    // Emptied first, so that the comparison reads a terminated string even if GetItemText puts
    // nothing there.
    current[0] = 0;
    if (size + 1 <= capacity) GetItemText(context, item, current);
    equal = WideEqual(text, current);
  } else {
    uint32_t value = 0;
    if (ParseItemNumber(text, &value)) {
      // Both sides are compared as 32 bits, so "-1" in the file, parsed to 0xFFFFFFFF, equals a
      // current value of -1. Text that is no number leaves the result false.
      uint32_t now = static_cast<uint32_t>(ReadItemValue(context, item));
      equal = value == now;
      // Under the "all" N-up lock, any kind from 1 to 4 will do: with 1 current, a file's 3 passes
      // and a 5 fails.
      if (!equal && row.id == kSetting_rdmNUPPOSTKind && IsNupKindAllLocked(context))
        equal = value >= 1 && value <= 4;
    }
  }
  FreeMem(text);
  return equal;
}
}  // namespace

// Only the low 16 bits count, and the last two digits are dropped: 312 and 399 both give 3 and
// match, while 400 gives 4 and does not.
int IsSameVersionHundreds(DWORD a, DWORD b) { return (a & 0xFFFF) / 100 == (b & 0xFFFF) / 100 ? 1 : 0; }

// The path and section go unused: the lines are appended to the caller's buffer at *position. The
// result is 0 as soon as one append fails, and the keys after it are not tried.
int WriteSettingsHeader(const WCHAR*, IniOutputBuffer* buffer, PrinterContext* context, const WCHAR*,
                        DWORD* position, int versionOnly) {
  if (!buffer || !position || !context) return 0;
  if (!AppendNumber(buffer, position, kKeyVersion, SettingsFileVersion(context))) return 0;
  if (versionOnly) return 1;
  return AppendNumber(buffer, position, kKeyMachine,
                      static_cast<int64_t>(ModelRecordNumber(context, kModelSlotMachineId))) &&
                 AppendNumber(buffer, position, kKeyLanguage,
                              GetItemValue(context, kSetting_rdmLanguageID)) &&
                 AppendNumber(buffer, position, kKeyOsKind, GetItemValue(context, kSetting_rdmOSKind))
             ? 1
             : 0;
}

// Serves both directions: a save appends the header to outBuffer, a load tests the one in
// sectionImage, and a copy between files skips the test. Returns 1 to go on and 0 on a mismatch or
// a failed append. The groups in the mask are tried in order, so stamp or free-size bits decide
// before the others.
int CheckSettingsHeader(const WCHAR* path, const WCHAR* section, DWORD mask, int warn,
                        PrinterContext* context, const CHAR* sectionImage, IniOutputBuffer* outBuffer,
                        DWORD* position, int loose) {
  if (!context) return 0;
  bool save = (mask & kRstSave) != 0;
  DWORD modelVersion = SettingsFileVersion(context);
  DWORD at = 0;
  if (mask & (kRstStampItems | kRstFreeSizeItems)) {
    if ((mask & kRstCopyBetweenFiles) || !IsLoad(mask))
      return save ? WriteSettingsHeader(path, outBuffer, context, section, position, 1) : 1;
    DWORD version = ReadHeaderNumber(kKeyVersion, sectionImage, &at);
    // Stamp and free-size sections may lack a version and are then accepted without upgrade steps;
    // the full header check below refuses a missing one.
    if (version == kRstVersionMissing) return 1;
    if (!VersionMatches(version, modelVersion, loose)) {
      WarnHeaderMismatch(path, mask, warn, context);
      return 0;
    }
    UpgradeFromVersion(version, context);
    return 1;
  }
  // These items have no header at all: nothing is tested on a load and nothing is written on a
  // save.
  if (mask & (kRstSrcFreeSizeItems | kRstLanguageItems)) return 1;
  if ((mask & kRstCopyBetweenFiles) || !IsLoad(mask))
    return save ? WriteSettingsHeader(path, outBuffer, context, section, position, 0) : 1;
  DWORD version = ReadHeaderNumber(kKeyVersion, sectionImage, &at);
  DWORD machine = ReadHeaderNumber(kKeyMachine, sectionImage, &at);
  DWORD language = ReadHeaderNumber(kKeyLanguage, sectionImage, &at);
  // Missing keys are ruled out by name, since the missing value is an ordinary DWORD that the
  // comparisons after it would take for a number.
  bool matches = version != kRstVersionMissing && machine != kRstVersionMissing &&
                 language != kRstVersionMissing &&
                 machine == static_cast<DWORD>(ModelRecordNumber(context, kModelSlotMachineId)) &&
                 language == static_cast<DWORD>(GetItemValue(context, kSetting_rdmLanguageID)) &&
                 VersionMatches(version, modelVersion, loose);
  if (!matches) {
    WarnHeaderMismatch(path, mask, warn, context);
    return 0;
  }
  // The steps run only once the whole header has matched, so a refused file starts no conversion.
  UpgradeFromVersion(version, context);
  return 1;
}

DWORD ReadRstOSKind(const WCHAR* path, PrinterContext* context) {
  // A path that does not begin with a letter and a colon, such as a network share path, is
  // reported as missing without being opened.
  if (!context || !IsDriveLetterPath(path)) return kRstVersionMissing;
  WCHAR section[kPrinterNameChars];
  if (!ChooseSettingsSection(context, 0, section)) return kRstVersionMissing;
  CHAR* image = IniImageFromPath(path);
  if (!image) return kRstVersionMissing;
  DWORD at = 0;
  DWORD kind = ReadHeaderNumber(kKeyOsKind, SeekIniSection(section, image), &at);
  FreeIniImage(image);
  // A kind must fit 16 bits: 70000, or the 0xFFFFFFFF that stands for text that is no number, is
  // returned as missing.
  return kind > 0xFFFF ? kRstVersionMissing : kind;
}

// Returns 1 only when every setting under an active lock has an accepted value in the file. A file
// whose image cannot be had gives 0 without a message.
int CheckLockedSettings(PrinterContext* context, const WCHAR* path, const WCHAR* section, DWORD) {
  if (!context || !section) return 0;
  CHAR* image = IniImageFromPath(path);
  if (!image) return 0;
  // The section position is used with the loaded image, which is therefore freed only after the
  // last row has been compared.
  const CHAR* sectionImage = SeekIniSection(section, image);
  int resolutionMode = GetResolutionLockMode(context);
  bool passed = true;
  DWORD at = 0;
  for (const LockedSetting& row : kLockedSettings) {
    if (!LockApplies(context, row.lock)) continue;
    // With the resolution locked, mode -1 fails the check whatever the file holds, mode 1 compares
    // the value like any other row, and other modes skip this row.
    if (row.lock == LockKind::kResolutionBoth) {
      if (resolutionMode == -1) {
        passed = false;
        break;
      }
      if (resolutionMode != 1) continue;
    }
    if (!FileValueEquals(context, row, sectionImage, &at)) {
      passed = false;
      break;
    }
  }
  FreeIniImage(image);
  if (!passed && GetLibraryVariant()->settingsForm.showsSettingsMessages)
    ShowVariantMessage(context, kMessage_LockedSetting, path, kMessageOk);
  return passed ? 1 : 0;
}
