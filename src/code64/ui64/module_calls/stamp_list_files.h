// The interface side of the per-user stamp list: a stamp deleted, the list rewritten, and the
// installed stamps of the driver-directory INI (or any list file) read. Selecting and saving
// one stamp is the common library's (persistence/lists).
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// The first five stamps are the installed ones and are never deleted; a list holds at most 32.
inline constexpr int kInstalledStamps = 5;
inline constexpr int kMostStamps = 32;

// How many stamps at the head of the list are kept from deletion: the installed ones, as many as
// the driver-directory INI installs, at most five. A model that installs none leaves every stamp
// to the user.
int ProtectedStampCount(PrinterContext* context);

// Deletes stamp index: the stamps after it move down one and "StampCount" is lowered last, so
// that an interrupted delete never loses a stamp (one may be listed twice). The settings are
// unchanged afterwards; 1 when deleted.
int DeleteStamp(PrinterContext* context, int index);
// Every stamp loaded and saved again, the settings unchanged afterwards; 1 when the settings
// could be kept aside.
int ResaveStamps(PrinterContext* context);
// "StampCount" of the language section of the driver-directory INI, 0 when missing.
int GetDriverIniStampCount(PrinterContext* context);
// The stamp items of stamp index (or of a section) of the driver-directory INI into the
// settings; the load's answer.
int LoadDriverIniStamp(PrinterContext* context, int index);
int LoadDriverIniStampSection(PrinterContext* context, const WCHAR* section);
// "StampCount" of section of the INI file, 0 when missing.
int ReadStampCount(const WCHAR* file, const WCHAR* section);
// The stamp items of stamp index (or of a section) of the INI file into the settings; the
// load's answer.
int LoadStampFromFile(const WCHAR* file, int index, PrinterContext* context);
int LoadStampSectionFromFile(const WCHAR* file, const WCHAR* section, PrinterContext* context);
