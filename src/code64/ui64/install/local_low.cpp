/*
 * Carries a user's printer settings over from the "_kolt" folder under LocalLow into the per-user
 * INI that ExcIniFilePathEx names. MigrateLocalLowIni fills one Migration record and decides
 * separately whether the printer's section and the language's section are still due. Migrate
 * copies the due sections, then MovePrinterEntries and MoveLanguageSections follow what those
 * sections refer to: list files, numbered sections and system list files. A done mark in each
 * target section keeps that part from running again. The helpers share the record and its one text
 * buffer.
 */
#include "ui64/install/local_low.h"

#include "foundation/alloc.h"
#include "foundation/files.h"
#include "foundation/ini_access.h"
#include "foundation/path_text.h"
#include "foundation/text_convert.h"
#include "foundation/wide_text.h"
#include "ui64/install/csr_cleanup.h"
#include "ui64/install/data_folder.h"
#include "ui64/printer/job_credentials.h"
#include "ui64/session/context_services.h"
#include "ui64/texts/language_lookups.h"
#include "winsub/format.h"
#include "winsub/profile.h"

namespace {
constexpr WCHAR kDoneKey[] = u"LocalLowCorrectDone";
constexpr WCHAR kFormerFolder[] = u"\\_kolt";
// Section texts are copied whole up to this many characters.
constexpr DWORD kSectionCopyChars = 61440;
// Must hold the longest name formatted into it, as wsprintfW is given no size: "ColorMatching",
// ten digits and a seven-character language make 30 characters and the terminator.
constexpr DWORD kKeyChars = 64;
constexpr DWORD kLanguageChars = 8;

// What one migration works with; every path is MAX_PATH characters.
struct Migration {
  WCHAR targetIni[MAX_PATH];
  WCHAR targetFolder[MAX_PATH];
  WCHAR sourceIni[MAX_PATH];
  WCHAR sourceFolder[MAX_PATH];
  WCHAR section[MAX_PATH];
  WCHAR language[kLanguageChars];
  // Scratch for one section copy at a time; each CopySection call overwrites it. Allocated and
  // freed by MigrateLocalLowIni, apart from the record.
  WCHAR* text;  // kSectionCopyChars
};

// The section of one INI written as a whole into another; false when the source has none.
bool CopySection(const WCHAR* sectionName, const WCHAR* from, const WCHAR* to, WCHAR* text) {
  WCHAR section[kIniSectionChars + 1];
  if (!WideCopy(section, kIniSectionChars + 1, sectionName)) return false;
  SanitizeIniSectionName(section);
  // The buffer still holds the previous section, so it is emptied first; the test of text[0] must
  // not see old text.
  text[0] = text[1] = 0;
  if (!GetPrivateProfileSectionW(section, text, kSectionCopyChars, from) || !text[0]) return false;
  // Replaces the target's whole section: keys that stood there before are gone, which is why done
  // marks are written after the copies.
  WritePrivateProfileSectionW(section, text, to);
  return true;
}

// Whether the path's folder is the former per-user folder.
bool IsInFolder(const WCHAR* path, const WCHAR* folder) {
  const WCHAR* name = FileNamePart(path);
  size_t folderChars = WideLength(folder);
  // The file must lie directly in the folder. With a folder of 10 characters the file name has to
  // start at offset 11; a file in a subfolder starts later and is refused.
  if (name == path || static_cast<size_t>(name - path) != folderChars + 1) return false;
  return _wcsnicmp(path, folder, folderChars) == 0;
}

// An entry of the printer section that points into the former folder re-pointed into today's;
// answers the old and the new file, false when the entry stays.
bool MoveEntry(const Migration& m, const WCHAR* key, WCHAR* oldPath, WCHAR* newPath) {
  IniGetString(m.section, key, u"", oldPath, MAX_PATH, m.targetIni);
  if (!oldPath[0] || !IsInFolder(oldPath, m.sourceFolder)) return false;
  // The new path is today's folder plus the old file name. If it cannot be built, the entry keeps
  // its old path.
  if (!WideCopy(newPath, MAX_PATH, m.targetFolder) || !WideAppend(newPath, MAX_PATH, u"\\") ||
      !WideAppend(newPath, MAX_PATH, FileNamePart(oldPath)))
    return false;
  IniPutString(m.section, key, newPath, m.targetIni);
  return true;
}

struct MovedList {
  const WCHAR* countKey;
  const WCHAR* entryFormat;
  bool withConditions;  // preset files also carry "condition"
};
const MovedList kMovedLists[] = {
    {u"Count", u"PresetList%d", true},
    {u"QualityCount", u"QualityList%d", false},
};
const WCHAR* const kMovedPaths[] = {u"DrvDefJobMergePath", u"DrvDefPreviewPath"};

void MoveList(const Migration& m, const MovedList& list) {
  // Entries are numbered from 0, and a count that is negative as an int moves nothing. The count
  // comes from the target INI, so the printer section must have been copied there already.
  int count = static_cast<int>(IniGetInt(m.section, list.countKey, 0, m.targetIni));
  for (int i = 0; i < count; ++i) {
    WCHAR key[kKeyChars];
    WCHAR oldPath[MAX_PATH];
    WCHAR newPath[MAX_PATH];
    wsprintfW(key, list.entryFormat, i);
    if (!MoveEntry(m, key, oldPath, newPath)) continue;
    // The list file keeps its settings in a section named after the printer. A section the old
    // file lacks is skipped without stopping the others.
    CopySection(m.section, oldPath, newPath, m.text);
    CopySection(u"disable", oldPath, newPath, m.text);
    if (list.withConditions) CopySection(u"condition", oldPath, newPath, m.text);
  }
}

void MovePrinterEntries(const Migration& m) {
  for (const MovedList& list : kMovedLists) MoveList(m, list);
  for (const WCHAR* key : kMovedPaths) {
    WCHAR oldPath[MAX_PATH];
    WCHAR newPath[MAX_PATH];
    // Only the path in the INI changes here; the file it names is not copied.
    MoveEntry(m, key, oldPath, newPath);
  }
}

// The numbered per-language sections below the count of the source's language section.
struct NumberedSections {
  const WCHAR* countKey;
  const WCHAR* nameFormat;
};
const NumberedSections kLanguageSections[] = {
    {u"StampCount", u"Stamp%d%s"},
    {u"FreeSizeCount", u"FreeSize%d%s"},
    {u"CmmCount", u"ColorMatching%d%s"},
};

// The list files of the default settings file that live in the system directory
// ("%sysdir%…") follow from the former folder.
struct SystemListFiles {
  const WCHAR* countKey;
  const WCHAR* fileFormat;
};
const SystemListFiles kSystemListFiles[] = {
    {u"NumDeficonfiles", u"Deficonfiles%u"},
    {u"NumDefqualityfiles", u"Defqualityfiles%u"},
};

bool NamesSystemDirectory(const WCHAR* value) {
  constexpr WCHAR kSysdir[] = u"%sysdir%";
  constexpr size_t kSysdirChars = sizeof kSysdir / sizeof(WCHAR) - 1;
  for (const WCHAR* p = value; *p; ++p) {
    // Compares case-sensitively at each position, so the marker may stand anywhere in the value.
    // The value's terminator ends the comparison, so nothing past it is read.
    size_t same = 0;
    while (same < kSysdirChars && p[same] == kSysdir[same]) ++same;
    if (same == kSysdirChars) return true;
  }
  return false;
}

void CopySystemListFile(const Migration& m, const WCHAR* value) {
  if (!NamesSystemDirectory(value)) return;
  const WCHAR* tail = value;
  // Starts after the last percent sign, so that "%sysdir%x.ini", which has no separator, still
  // gives "x.ini".
  for (const WCHAR* p = value; *p; ++p)
    if (*p == u'%') tail = p + 1;
  // Only the file-name part: a value with "..\" must not reach outside the two folders.
  const WCHAR* name = FileNamePart(tail);
  // Without a name both paths would denote the folders themselves.
  if (!name[0]) return;
  WCHAR from[MAX_PATH];
  WCHAR to[MAX_PATH];
  if (!WideCopy(from, MAX_PATH, m.sourceFolder) || !WideAppend(from, MAX_PATH, u"\\") ||
      !WideAppend(from, MAX_PATH, name) || !WideCopy(to, MAX_PATH, m.targetFolder) ||
      !WideAppend(to, MAX_PATH, u"\\") || !WideAppend(to, MAX_PATH, name))
    return;
  CopyFileNormal(from, to, FALSE);
}

void CopySystemListFiles(const Migration& m) {
  WCHAR defaults[MAX_PATH];
  // DefaultRst is read from the printer's section of the target INI, so this also works when just
  // the language part is due. Without the entry there are no list files to follow.
  IniGetString(m.section, u"DefaultRst", u"", defaults, MAX_PATH, m.targetIni);
  if (!defaults[0]) return;
  for (const SystemListFiles& list : kSystemListFiles) {
    UINT count = IniGetInt(m.language, list.countKey, 0, defaults);
    // These keys count from 1, unlike the preset and quality lists, and a count above 65534 is cut
    // there.
    for (UINT u = 1; u <= count && u <= 0xFFFE; ++u) {
      WCHAR key[kKeyChars];
      WCHAR value[MAX_PATH];
      wsprintfW(key, list.fileFormat, u);
      IniGetString(m.language, key, u"", value, MAX_PATH, defaults);
      CopySystemListFile(m, value);
    }
  }
}

void MoveLanguageSections(const Migration& m) {
  CopySection(u"PrinterInformation", m.sourceIni, m.targetIni, m.text);
  for (const NumberedSections& sections : kLanguageSections) {
    int count = static_cast<int>(IniGetInt(m.language, sections.countKey, 0, m.sourceIni));
    for (int i = 0; i < count; ++i) {
      WCHAR name[kKeyChars];
      // Index 0 and language "EN" give "Stamp0EN".
      wsprintfW(name, sections.nameFormat, i, m.language);
      CopySection(name, m.sourceIni, m.targetIni, m.text);
    }
  }
  CopySystemListFiles(m);
}

bool IsPartDue(const Migration& m, const WCHAR* section) {
  // A missing mark reads as 0, so a section that was never handled is due.
  return IniGetInt(section, kDoneKey, 0, m.targetIni) == 0;
}

// The former folder and its settings INI; false when LocalLow is unknown.
bool FindFormerFolder(Migration* m) {
  WCHAR low[MAX_PATH];
  if (!GetLocalAppDataLowDir(low, MAX_PATH)) return false;
  // The former INI has the same file name as today's, so targetIni must be filled in before this
  // call.
  return WideCopy(m->sourceFolder, MAX_PATH, low) && WideAppend(m->sourceFolder, MAX_PATH, kFormerFolder) &&
         WideCopy(m->sourceIni, MAX_PATH, m->sourceFolder) && WideAppend(m->sourceIni, MAX_PATH, u"\\") &&
         WideAppend(m->sourceIni, MAX_PATH, FileNamePart(m->targetIni));
}

void Migrate(Migration* m, bool printerDue, bool languageDue) {
  const WCHAR* name = FileNamePart(m->targetIni);
  // Length without the separator: in "C:\d\x.ini" the name starts at 5, so 4 characters remain and
  // lstrcpynW, whose count includes the terminator, yields "C:\d".
  size_t folderChars = name > m->targetIni ? static_cast<size_t>(name - m->targetIni) - 1 : 0;
  lstrcpynW(m->targetFolder, m->targetIni, static_cast<int>(folderChars + 1));
  // The profile functions do not create folders, so the folder must exist before a section or a
  // done mark can be written.
  CreateDirectoryIfMissing(m->targetFolder);
  if (!FindFormerFolder(m)) return;
  bool printerCopied = printerDue && CopySection(m->section, m->sourceIni, m->targetIni, m->text);
  bool languageCopied = languageDue && CopySection(m->language, m->sourceIni, m->targetIni, m->text);
  // The printer's entries go first: they are re-pointed in the section just copied, and the
  // language step then reads DefaultRst from it.
  if (printerCopied) MovePrinterEntries(*m);
  if (languageCopied) MoveLanguageSections(*m);
}
}  // namespace

// Answers 0 only when memory runs out; having nothing to migrate, or no printer information, still
// counts as 1.
int MigrateLocalLowIni(HANDLE printer, const PRINTER_INFO_2W* printerInfo) {
  if (!printerInfo) return 1;
  auto* m = static_cast<Migration*>(AllocMem(sizeof(Migration)));
  // 61440 characters take 122880 bytes, too much to put on the stack for each copy.
  auto* text = static_cast<WCHAR*>(AllocMem(kSectionCopyChars * sizeof(WCHAR)));
  if (!m || !text) {
    FreeMem(m);
    FreeMem(text);
    return 0;
  }
  m->text = text;
  PrinterNameFromInfo(printer, m->section, MAX_PATH, printerInfo);
  AnsiToWide(m->language, GetHelpLanguageOfPrinter(printer), static_cast<int>(kLanguageChars));
  // Without a target path or printer name no mark is written, so a later call tries again.
  if (ExcIniFilePathEx(m->targetIni, MAX_PATH, kCsrIniUser, printer, printerInfo) && m->targetIni[0] &&
      m->section[0]) {
    // Both marks are read before Migrate, because the copies replace the sections that hold them.
    bool printerDue = IsPartDue(*m, m->section);
    bool languageDue = IsPartDue(*m, m->language);
    if (printerDue || languageDue) Migrate(m, printerDue, languageDue);
    // Set even when the former folder or section was not found, so each part is tried once per
    // printer or language. A second printer with the same language migrates just its own section.
    if (printerDue) IniPutString(m->section, kDoneKey, u"1", m->targetIni);
    if (languageDue) IniPutString(m->language, kDoneKey, u"1", m->targetIni);
  }
  FreeMem(text);
  FreeMem(m);
  return 1;
}
