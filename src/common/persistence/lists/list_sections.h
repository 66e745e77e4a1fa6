// Where the per-user lists live: the per-user INI, its language section, and the sections of
// stamps and custom sizes, which the settings-file operations read and write as if they were
// the printer's own section.
#pragma once
#include "foundation/context_records.h"
#include "winsub/windows.h"

struct PrinterContext;

// Settings-file masks the lists use.
enum : DWORD {
  kListMaskPresetLoad = 0x8004,        // preset items, as part of a full load
  kListMaskQuality = 0x10,             // quality items
  kListMaskStamp = 0x20,               // stamp items
  kListMaskFreeSize = 0x80,            // wdmFreeSizeName .. Orient
  kListMaskSrcFreeSize = 0x200,        // wdmSrcFreeSizeName .. Orient
  kListMaskQualityCompanion = 0x2010,  // quality items from the file's language section
};

// The per-user INI's path copied into path (kUserIniPathChars characters): with the context's
// cached printer and driver information when cached is set. False when there is none.
bool CopyUserIniPath(PrinterContext* context, WCHAR* path, bool cached);
// The two-letter code of rdmLanguageID: the section of "StampCount", and the suffix of the
// stamp and custom-size sections.
void ListLanguageCode(PrinterContext* context, WCHAR* code, DWORD capacity);

// For its scope the context's printer name is the given section, so that the settings-file
// walk reads or writes that section; the real name waits in the work area's section buffer.
// Scopes nest: each puts back what the section buffer held before it.
class ListSectionScope {
 public:
  ListSectionScope(PrinterContext* context, const WCHAR* section);
  ~ListSectionScope();
  ListSectionScope(const ListSectionScope&) = delete;
  ListSectionScope& operator=(const ListSectionScope&) = delete;
  // False when the context has no work area or the section name does not fit.
  bool Entered() const { return area_ != nullptr; }

 private:
  ContextWorkArea* area_ = nullptr;
  WCHAR outer_[kSectionBufferChars] = {};
};

// The items of mask from or into a section of the per-user INI; the settings file's answer,
// 0 when the section cannot be entered or the INI has no path.
int LoadListSection(PrinterContext* context, const WCHAR* section, DWORD mask);
int SaveListSection(PrinterContext* context, const WCHAR* section, DWORD mask);

// Characters of a settings-file path kept in the lists.
constexpr DWORD kListPathChars = 260;
// The text stored under key in the user-list section of the per-user INI into text (empty
// when missing); false when the INI or the section has no name.
bool ReadUserListText(PrinterContext* context, const WCHAR* key, WCHAR* text, DWORD capacity);
