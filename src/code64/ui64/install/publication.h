// What an installation publishes for outside tools and the driver's own DLLs: the driver's file
// names, the printer and driver names and the print-log defaults; the font lists and the
// default font substitution table saved from the description image; the tray-default marker
// in printer data and the bidi INI with its open access list.
#pragma once
#include "winsub/spooler.h"
#include "winsub/windows.h"

struct PrinterContext;

// ---- Driver files -------------------------------------------------------------------------
// The printer's "SPLUserModePrinterDriver" and "DriverIniFileName" (the model record's two file
// names, written without their terminator: readers never count on one), then
// "DriverGRFileName" and "DriverEDFileName". 1 when every one of the first two that was
// attempted succeeded; the last two never change the answer. PublishDriverFiles itself is
// declared with the other installation steps (install_data.h).
// The file-name part of the driver's pDriverPath; 0 without driver information, a path or a
// backslash (dst is then left as it was).
int DriverFileBaseName(WCHAR* dst, DWORD capacity, PrinterContext* context);
// "DriverGRFileName" and "HelpFileName": the file-name parts of pDriverPath and pHelpFile,
// built in the work area's scratch text. 0 and nothing written when there is no such part.
int PublishDriverGRFileName(PrinterContext* context);
int PublishHelpFileName(PrinterContext* context);
// "DriverEDFileName": key DriverEDFileName of section DriversFileName in the driver-directory
// INI, at most 25 characters, empty when absent.
int PublishDriverEDFileName(PrinterContext* context);

// ---- Print log ------------------------------------------------------------------------------
// The print-log registry defaults when missing, then with a non-zero flag "LogFileName": the
// driver file's name with the text after its last dot replaced by "log" ("log" alone without a
// dot). 0 only when the flag asks for a name the driver path cannot give.
int PublishLogFileName(int flag, PrinterContext* context);
// LogFileDirectory (Windows directory + "\temp\PrintLog") and MaxLogFileSize (64) of the print
// log's machine key, each only when missing (or, for the directory, empty). Registry failures
// are silent: 1.
int PreparePrintLogSettings(PrinterContext* context);

// ---- Names ----------------------------------------------------------------------------------
// "KOLTPrinterName" and "DriverName" from the given information, or from the printer's own
// level-2 information when none is given. PublishPrinterName is in install_data.h.
int PublishDriverNameValue(HANDLE printer, const PRINTER_INFO_2W* printerInfo);
// "KOLTPrinterName" (at most 522 bytes) into dst, or into the work area's printer name when
// dst is null. 1 when read.
int ReadPublishedPrinterName(HANDLE printer, WCHAR* dst, PrinterContext* context);
// The same into a caller's buffer of 261 characters; 0 for a null dst.
int ReadPublishedPrinterNameTo(HANDLE printer, WCHAR* dst);
// The same read answering the spooler's status: ERROR_FILE_NOT_FOUND when no name was published.
DWORD ReadPublishedPrinterNameStatus(HANDLE printer, WCHAR* dst);

// ---- Font lists at installation -------------------------------------------------------------
// "DefFontTableNum" and the default pairs from the description image's substitution table,
// only when the count cannot be read yet: an existing default table is never overwritten.
// 1 when it already exists, else the save's answer.
int PublishDefaultFontTable(HANDLE printer, PrinterContext* context);
// The device items (storage class 2), then the three font lists of the description image.
// 1 when the item save succeeded.
int SaveDeviceSettingsImageFonts(HANDLE printer, PrinterContext* context);
// The three font lists of the description image alone (a relayed connection); 1 when every
// list was written.
int SaveFontListsFromImage(HANDLE printer, PrinterContext* context);

// ---- Bidi stores ----------------------------------------------------------------------------
// Printer data "BidiExFlag" as 4 bytes of REG_BINARY; 1 on success.
int WritePrinterBidiExFlag(HANDLE printer, DWORD value);
// The bidi INI in the data folder: an existing one keeps its content and gets an access list
// that gives Everyone full access; a missing one is created with it, holding "\r\n". 1 when the
// file has its list; a file that cannot be made is left alone (0).
int CreateBidiIni(PrinterContext* context);
// A second handle of the printer with full access, for a write its own handle was refused (an
// application's sheet may only use the queue); null when the user may not have one.
HANDLE OpenPrinterFullAccess(HANDLE printer);
