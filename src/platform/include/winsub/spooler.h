// The spooler: drivers, printers with their default DEVMODE and printer data, forms.
// Its state is a private registry tree in machine.db, so every process of a machine sees
// one spooler and each printer-data write is atomic by itself.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "winsub/geometry.h"
#include "winsub/security.h"
#include "winsub/types.h"

// DEVMODEW is stored and returned as the bytes its dmSize and dmDriverExtra cover; the driver's
// own bytes follow the 220 public ones. The printer half of the first union and dmNup (which
// shares dmDisplayFlags) are the only readings the printer side uses, so they stand as plain
// fields.
typedef struct _devicemodeW {
  WCHAR dmDeviceName[32];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;
  WORD dmDriverExtra;
  DWORD dmFields;
  SHORT dmOrientation;
  SHORT dmPaperSize;
  SHORT dmPaperLength;
  SHORT dmPaperWidth;
  SHORT dmScale;
  SHORT dmCopies;
  SHORT dmDefaultSource;
  SHORT dmPrintQuality;
  SHORT dmColor;
  SHORT dmDuplex;
  SHORT dmYResolution;
  SHORT dmTTOption;
  SHORT dmCollate;
  WCHAR dmFormName[32];
  WORD dmLogPixels;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  DWORD dmDisplayFlags;
  DWORD dmDisplayFrequency;
  DWORD dmICMMethod;
  DWORD dmICMIntent;
  DWORD dmMediaType;
  DWORD dmDitherType;
  DWORD dmReserved1;
  DWORD dmReserved2;
  DWORD dmPanningWidth;
  DWORD dmPanningHeight;
} DEVMODEW, *LPDEVMODEW, *PDEVMODEW;
static_assert(sizeof(DEVMODEW) == 220);
static_assert(offsetof(DEVMODEW, dmSpecVersion) == 64);
static_assert(offsetof(DEVMODEW, dmSize) == 68);
static_assert(offsetof(DEVMODEW, dmFields) == 72);
static_assert(offsetof(DEVMODEW, dmOrientation) == 76);
static_assert(offsetof(DEVMODEW, dmPrintQuality) == 90);
static_assert(offsetof(DEVMODEW, dmColor) == 92);
static_assert(offsetof(DEVMODEW, dmCollate) == 100);
static_assert(offsetof(DEVMODEW, dmFormName) == 102);
static_assert(offsetof(DEVMODEW, dmLogPixels) == 166);
static_assert(offsetof(DEVMODEW, dmBitsPerPel) == 168);
static_assert(offsetof(DEVMODEW, dmDisplayFlags) == 180);
static_assert(offsetof(DEVMODEW, dmICMMethod) == 188);
static_assert(offsetof(DEVMODEW, dmReserved1) == 204);
static_assert(offsetof(DEVMODEW, dmPanningWidth) == 212);
static_assert(offsetof(DEVMODEW, dmPanningHeight) == 216);

// dmFields bits.
#define DM_ORIENTATION 0x00000001u
#define DM_PAPERSIZE 0x00000002u
#define DM_PAPERLENGTH 0x00000004u
#define DM_PAPERWIDTH 0x00000008u
#define DM_SCALE 0x00000010u
#define DM_POSITION 0x00000020u
#define DM_NUP 0x00000040u
#define DM_DISPLAYORIENTATION 0x00000080u
#define DM_COPIES 0x00000100u
#define DM_DEFAULTSOURCE 0x00000200u
#define DM_PRINTQUALITY 0x00000400u
#define DM_COLOR 0x00000800u
#define DM_DUPLEX 0x00001000u
#define DM_YRESOLUTION 0x00002000u
#define DM_TTOPTION 0x00004000u
#define DM_COLLATE 0x00008000u
#define DM_FORMNAME 0x00010000u
#define DM_LOGPIXELS 0x00020000u
#define DM_BITSPERPEL 0x00040000u
#define DM_PELSWIDTH 0x00080000u
#define DM_PELSHEIGHT 0x00100000u
#define DM_DISPLAYFLAGS 0x00200000u
#define DM_DISPLAYFREQUENCY 0x00400000u
#define DM_ICMMETHOD 0x00800000u
#define DM_ICMINTENT 0x01000000u
#define DM_MEDIATYPE 0x02000000u
#define DM_DITHERTYPE 0x04000000u
#define DM_PANNINGWIDTH 0x08000000u
#define DM_PANNINGHEIGHT 0x10000000u
#define DM_DISPLAYFIXEDOUTPUT 0x20000000u

#define PRINTER_ACCESS_ADMINISTER 0x00000004u
#define PRINTER_ACCESS_USE 0x00000008u
#define PRINTER_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | PRINTER_ACCESS_ADMINISTER | PRINTER_ACCESS_USE)
#define PRINTER_READ (STANDARD_RIGHTS_READ | PRINTER_ACCESS_USE)
#define PRINTER_WRITE (STANDARD_RIGHTS_WRITE | PRINTER_ACCESS_USE)
#define PRINTER_EXECUTE (STANDARD_RIGHTS_EXECUTE | PRINTER_ACCESS_USE)
#define SERVER_ACCESS_ADMINISTER 0x00000001u
#define SERVER_ACCESS_ENUMERATE 0x00000002u

#define PRINTER_ATTRIBUTE_QUEUED 0x00000001u
#define PRINTER_ATTRIBUTE_DEFAULT 0x00000004u
#define PRINTER_ATTRIBUTE_SHARED 0x00000008u
#define PRINTER_ATTRIBUTE_NETWORK 0x00000010u
#define PRINTER_ATTRIBUTE_LOCAL 0x00000040u
#define PRINTER_ATTRIBUTE_ENABLE_BIDI 0x00000800u

#define PRINTER_ENUM_LOCAL 0x00000002u
#define PRINTER_ENUM_CONNECTIONS 0x00000004u

#define FORM_USER 0x00000000u
#define FORM_BUILTIN 0x00000001u
#define FORM_PRINTER 0x00000002u

#define ERROR_INVALID_LEVEL 124L

typedef struct _PRINTER_DEFAULTSW {
  LPWSTR pDatatype;
  LPDEVMODEW pDevMode;
  ACCESS_MASK DesiredAccess;
} PRINTER_DEFAULTSW, *LPPRINTER_DEFAULTSW;

typedef struct _PRINTER_INFO_1W {
  DWORD Flags;
  LPWSTR pDescription;
  LPWSTR pName;
  LPWSTR pComment;
} PRINTER_INFO_1W;

typedef struct _PRINTER_INFO_2W {
  LPWSTR pServerName;
  LPWSTR pPrinterName;
  LPWSTR pShareName;
  LPWSTR pPortName;
  LPWSTR pDriverName;
  LPWSTR pComment;
  LPWSTR pLocation;
  LPDEVMODEW pDevMode;
  LPWSTR pSepFile;
  LPWSTR pPrintProcessor;
  LPWSTR pDatatype;
  LPWSTR pParameters;
  PSECURITY_DESCRIPTOR pSecurityDescriptor;
  DWORD Attributes;
  DWORD Priority;
  DWORD DefaultPriority;
  DWORD StartTime;
  DWORD UntilTime;
  DWORD Status;
  DWORD cJobs;
  DWORD AveragePPM;
} PRINTER_INFO_2W, *PPRINTER_INFO_2W;
static_assert(sizeof(PRINTER_INFO_2W) == 136);

typedef struct _PRINTER_INFO_4W {
  LPWSTR pPrinterName;
  LPWSTR pServerName;
  DWORD Attributes;
} PRINTER_INFO_4W;

typedef struct _DRIVER_INFO_2W {
  DWORD cVersion;
  LPWSTR pName;
  LPWSTR pEnvironment;
  LPWSTR pDriverPath;
  LPWSTR pDataFile;
  LPWSTR pConfigFile;
} DRIVER_INFO_2W;

typedef struct _DRIVER_INFO_3W {
  DWORD cVersion;
  LPWSTR pName;
  LPWSTR pEnvironment;
  LPWSTR pDriverPath;
  LPWSTR pDataFile;
  LPWSTR pConfigFile;
  LPWSTR pHelpFile;
  LPWSTR pDependentFiles;
  LPWSTR pMonitorName;
  LPWSTR pDefaultDataType;
} DRIVER_INFO_3W, *PDRIVER_INFO_3W;
static_assert(sizeof(DRIVER_INFO_3W) == 80);

// Sizes in thousandths of a millimetre.
typedef struct _FORM_INFO_1W {
  DWORD Flags;
  LPWSTR pName;
  SIZEL Size;
  RECTL ImageableArea;
} FORM_INFO_1W;
static_assert(sizeof(FORM_INFO_1W) == 40);

// A null name opens the print server (forms only). Unknown names give 1801; access beyond
// what the caller may have gives 5 (a standard user may use and read, an administrator all).
WINSUB_API BOOL OpenPrinterW(LPWSTR name, PHANDLE printer, LPPRINTER_DEFAULTSW defaults);
WINSUB_API BOOL ClosePrinter(HANDLE printer);
// Levels 1, 2 and 4. Two passes: no or a small buffer gives FALSE, 122 and the size needed.
WINSUB_API BOOL GetPrinterW(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed);
// Level 2: share, port, driver, comment, location, attributes and the default DEVMODE; level 7
// (below) the directory publication.
WINSUB_API BOOL SetPrinterW(HANDLE printer, DWORD level, LPBYTE info, DWORD command);
// Levels 2 and 3 for the environment "Windows x64" (a null environment), two passes.
WINSUB_API BOOL GetPrinterDriverW(HANDLE printer, LPWSTR environment, DWORD level, LPBYTE buffer, DWORD size,
                                  LPDWORD needed);

// Printer data answers error codes: 234 and the size for a small buffer, 2 for a missing
// value; writes need administer access (5 otherwise).
WINSUB_API DWORD GetPrinterDataW(HANDLE printer, LPWSTR valueName, LPDWORD type, LPBYTE data, DWORD size,
                                 LPDWORD needed);
WINSUB_API DWORD GetPrinterDataExW(HANDLE printer, LPCWSTR keyName, LPCWSTR valueName, LPDWORD type,
                                   LPBYTE data, DWORD size, LPDWORD needed);
WINSUB_API DWORD SetPrinterDataW(HANDLE printer, LPWSTR valueName, DWORD type, LPBYTE data, DWORD size);
WINSUB_API DWORD SetPrinterDataExW(HANDLE printer, LPCWSTR keyName, LPCWSTR valueName, DWORD type,
                                   LPBYTE data, DWORD size);
WINSUB_API DWORD DeletePrinterDataW(HANDLE printer, LPWSTR valueName);
WINSUB_API DWORD DeletePrinterDataExW(HANDLE printer, LPCWSTR keyName, LPCWSTR valueName);
// Values of the printer-data key in sorted order; 259 past the end. With both sizes 0 it
// answers the sizes of the longest name and data.
WINSUB_API DWORD EnumPrinterDataW(HANDLE printer, DWORD index, LPWSTR valueName, DWORD nameSize,
                                  LPDWORD nameNeeded, LPDWORD type, LPBYTE data, DWORD dataSize,
                                  LPDWORD dataNeeded);

// Level 1, the standard forms; two passes.
WINSUB_API BOOL EnumFormsW(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed,
                           LPDWORD returned);

// Jobs: StartDocPrinterW records {id, printer, document, user} in machine.db and answers
// the job id (0 with the last error on failure); EndDocPrinter marks the job printed.
#define JOB_STATUS_SPOOLING 0x00000008u
#define JOB_STATUS_PRINTED 0x00000080u

typedef struct _DOC_INFO_1W {
  LPWSTR pDocName;
  LPWSTR pOutputFile;
  LPWSTR pDatatype;
} DOC_INFO_1W;

typedef struct _JOB_INFO_1W {
  DWORD JobId;
  LPWSTR pPrinterName;
  LPWSTR pMachineName;
  LPWSTR pUserName;
  LPWSTR pDocument;
  LPWSTR pDatatype;
  LPWSTR pStatus;
  DWORD Status;
  DWORD Priority;
  DWORD Position;
  DWORD TotalPages;
  DWORD PagesPrinted;
  SYSTEMTIME Submitted;
} JOB_INFO_1W;
static_assert(sizeof(JOB_INFO_1W) == 96);

typedef struct _JOB_INFO_2W {
  DWORD JobId;
  LPWSTR pPrinterName;
  LPWSTR pMachineName;
  LPWSTR pUserName;
  LPWSTR pDocument;
  LPWSTR pNotifyName;
  LPWSTR pDatatype;
  LPWSTR pPrintProcessor;
  LPWSTR pParameters;
  LPWSTR pDriverName;
  LPDEVMODEW pDevMode;
  LPWSTR pStatus;
  PSECURITY_DESCRIPTOR pSecurityDescriptor;
  DWORD Status;
  DWORD Priority;
  DWORD Position;
  DWORD StartTime;
  DWORD UntilTime;
  DWORD TotalPages;
  DWORD Size;
  SYSTEMTIME Submitted;
  DWORD Time;
  DWORD PagesPrinted;
} JOB_INFO_2W;
static_assert(sizeof(JOB_INFO_2W) == 160);

WINSUB_API DWORD StartDocPrinterW(HANDLE printer, DWORD level, LPBYTE docInfo);
WINSUB_API BOOL EndDocPrinter(HANDLE printer);
// Levels 1 and 2, two passes (122 and the size needed); an unknown job gives 87.
WINSUB_API BOOL GetJobW(HANDLE printer, DWORD jobId, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed);

// The spooler thread drops the client's identity and takes it back.
WINSUB_API HANDLE RevertToPrinterSelf(void);
WINSUB_API BOOL ImpersonatePrinterClient(HANDLE token);

// winsub's own C++ helpers keep C++ names, so that they cannot collide with a C name.
#ifndef WINSUB_CXX_API
#define WINSUB_CXX_API __attribute__((visibility("default")))
#endif

namespace winsub::spooler {
// Calls of one spooler function made by this process (tests show caching with it).
WINSUB_CXX_API unsigned long long CallCount(const char* function);
WINSUB_CXX_API void ResetCallCounts();

// One printer-data call of this process: the function ("GetPrinterDataW", "SetPrinterDataW",
// "DeletePrinterDataW" and their Ex forms), the value name, the type (written, or read back; 0
// when none), the size (written, or the caller's buffer size for a read) and the result code.
struct PrinterDataCall {
  std::string function;
  std::u16string valueName;
  DWORD type;
  DWORD size;
  DWORD result;
};
// The printer-data calls since the last reset, oldest first. The log keeps the first
// kCallLogLimit calls after a reset and drops later ones.
inline constexpr size_t kCallLogLimit = 1 << 16;
WINSUB_CXX_API std::vector<PrinterDataCall> CallLog();
WINSUB_CXX_API void ResetCallLog();
}  // namespace winsub::spooler

// ---- Document properties -------------------------------------------------------------------
// The printer's configuration DLL answers through its DrvDocumentPropertySheets export, called
// without a property-sheet record and with this header as its argument.
#define DM_UPDATE 1u
#define DM_COPY 2u
#define DM_PROMPT 4u
#define DM_MODIFY 8u
#define DM_IN_BUFFER DM_MODIFY
#define DM_OUT_BUFFER DM_COPY
typedef struct _DOCUMENTPROPERTYHEADER {
  WORD cbSize;
  WORD Reserved;
  HANDLE hPrinter;
  LPWSTR pszPrinterName;
  DEVMODEW* pdmIn;
  DEVMODEW* pdmOut;
  DWORD cbOut;
  DWORD fMode;
} DOCUMENTPROPERTYHEADER, *PDOCUMENTPROPERTYHEADER;
typedef LONG(WINAPI* PFN_DrvDocumentPropertySheets)(void* pPSUIInfo, LPARAM lParam);

// fMode 0: the size of the printer's DEVMODE; DM_OUT_BUFFER: the DEVMODE into out (1 when
// done); with DM_PROMPT: the document sheet under the common property sheet UI,
// IDOK or IDCANCEL as the user left it (-1 when it could not be shown). -1 when the configuration DLL cannot
// be loaded or lacks the export (last error 127).
WINSUB_API LONG DocumentPropertiesW(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* out,
                                    DEVMODEW* in, DWORD mode);

// The configuration file's advanced dialog: DM_COPY | DM_PROMPT | DM_ADVANCED without a
// window here; 1 for a positive answer of DrvAdvancedDocumentProperties, else 0 (a printer
// whose configuration file lacks the export answers 0 with last error 127).
#define DM_ADVANCED 0x10u
#define DM_NOPERMISSION 0x20u
#define DM_USER_DEFAULT 0x40u
#define DM_OUT_DEFAULT DM_UPDATE
WINSUB_API LONG AdvancedDocumentPropertiesW(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* out,
                                            DEVMODEW* in);
typedef LONG(WINAPI* PFN_DrvDocumentProperties)(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* out,
                                                DEVMODEW* in, DWORD mode);
typedef LONG(WINAPI* PFN_DrvAdvancedDocumentProperties)(HWND window, HANDLE printer, LPWSTR deviceName,
                                                        DEVMODEW* out, DEVMODEW* in);

// ---- Device capabilities -------------------------------------------------------------------
#define DC_FIELDS 1
#define DC_PAPERS 2
#define DC_PAPERSIZE 3
#define DC_MINEXTENT 4
#define DC_MAXEXTENT 5
#define DC_BINS 6
#define DC_DUPLEX 7
#define DC_SIZE 8
#define DC_EXTRA 9
#define DC_VERSION 10
#define DC_DRIVER 11
#define DC_BINNAMES 12
#define DC_ENUMRESOLUTIONS 13
#define DC_FILEDEPENDENCIES 14
#define DC_TRUETYPE 15
#define DC_PAPERNAMES 16
#define DC_ORIENTATION 17
#define DC_COPIES 18
#define DC_BINADJUST 19
#define DC_EMF_COMPLIANT 20
#define DC_DATATYPE_PRODUCED 21
#define DC_COLLATE 22
#define DC_MANUFACTURER 23
#define DC_MODEL 24
#define DC_PERSONALITY 25
#define DC_PRINTRATE 26
#define DC_PRINTRATEUNIT 27
#define DC_PRINTERMEM 28
#define DC_MEDIAREADY 29
#define DC_STAPLE 30
#define DC_PRINTRATEPPM 31
#define DC_COLORDEVICE 32
#define DC_NUP 33
#define DCTT_BITMAP 0x1L
#define DCTT_DOWNLOAD 0x2L
#define DCTT_SUBDEV 0x4L
#define PRINTRATEUNIT_PPM 1
// The printer's configuration file answers through DrvDeviceCapabilities (index as 16 bits);
// -1 when the printer or the export is missing. The device name is not read.
WINSUB_API int DeviceCapabilitiesW(LPCWSTR device, LPCWSTR port, WORD capability, LPWSTR output,
                                   const DEVMODEW* devmode);
typedef DWORD(WINAPI* PFN_DrvDeviceCapabilities)(HANDLE printer, LPWSTR deviceName, WORD capability,
                                                 void* output, DEVMODEW* devmode);

// ---- DEVMODE conversion --------------------------------------------------------------------
#define CDM_CONVERT 0x01u
#define CDM_CONVERT351 0x02u
#define CDM_DRIVER_DEFAULT 0x04u
typedef BOOL(WINAPI* PFN_DrvConvertDevMode)(LPWSTR printerName, DEVMODEW* in, DEVMODEW* out, LONG* needed,
                                            DWORD mode);

// ---- Printer events ------------------------------------------------------------------------
// The event numbers this platform's spooler and the driver agree on.
#define PRINTER_EVENT_INITIALIZE 1
#define PRINTER_EVENT_DELETE 2
#define PRINTER_EVENT_ADD_CONNECTION 3
#define PRINTER_EVENT_DELETE_CONNECTION 4
#define PRINTER_EVENT_FLAG_NO_UI 0x00000001u
#define SERVER_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | SERVER_ACCESS_ADMINISTER | SERVER_ACCESS_ENUMERATE)
typedef BOOL(WINAPI* PFN_DrvPrinterEvent)(LPWSTR printerName, INT driverEvent, DWORD flags, LPARAM lParam);

typedef struct _DRIVER_UPGRADE_INFO_1 {
  LPWSTR pPrinterName;
  LPWSTR pOldDriverDirectory;
} DRIVER_UPGRADE_INFO_1, *PDRIVER_UPGRADE_INFO_1;
typedef BOOL(WINAPI* PFN_DrvUpgradePrinter)(DWORD level, LPBYTE info);

// ---- Printable check -----------------------------------------------------------------------
typedef struct _DEVQUERYPRINT_INFO {
  WORD cbSize;
  WORD Level;
  HANDLE hPrinter;
  DEVMODEW* pDevMode;
  LPWSTR pszErrorStr;
  DWORD cchErrorStr;
  DWORD cchNeeded;
} DEVQUERYPRINT_INFO, *PDEVQUERYPRINT_INFO;
typedef BOOL(WINAPI* PFN_DevQueryPrintEx)(PDEVQUERYPRINT_INFO info);
namespace winsub::spooler {
// The scheduler's question before a job: the printer's configuration file answers through its
// DevQueryPrintEx export; TRUE (printable) when the file lacks the export. A C++ name, so that
// it never stands in for the configuration file's own.
WINSUB_CXX_API BOOL DevQueryPrintEx(PDEVQUERYPRINT_INFO info);
}  // namespace winsub::spooler

// ---- Deleting printers ---------------------------------------------------------------------
// The configuration file hears PRINTER_EVENT_DELETE (a local printer) before the printer and
// its data go; the handle stays to be closed.
WINSUB_API BOOL DeletePrinter(HANDLE printer);
// A client connection: PRINTER_EVENT_DELETE_CONNECTION, then the connection goes.
WINSUB_API BOOL DeletePrinterConnectionW(LPWSTR name);

namespace winsub::spooler {
// The spooler's calls into configuration files (the driver default at installation, printer
// events, upgrades, printable checks), one line each, "<function> <printer> <argument> ->
// <answer>" ("no export" when the file lacks it), oldest first; kept in the machine, so that
// another process sees them, and bounded to the last 256.
WINSUB_CXX_API std::vector<std::string> DriverCallLog();
WINSUB_CXX_API void ResetDriverCallLog();
WINSUB_CXX_API void AppendDriverCall(const std::string& line);
}  // namespace winsub::spooler

// ---- Directory publication and the printer's own dialog ------------------------------------
// SetPrinterW level 7 asks the spooler to publish the printer in the directory again; this
// machine has no directory, so a request with a known action is accepted (administer access
// needed, as for level 2) and noted in the publication log.
#define DSPRINT_PUBLISH 0x00000001
#define DSPRINT_UPDATE 0x00000002
#define DSPRINT_UNPUBLISH 0x00000004
typedef struct _PRINTER_INFO_7W {
  LPWSTR pszObjectGUID;
  DWORD dwAction;
} PRINTER_INFO_7W, *PPRINTER_INFO_7W;
static_assert(sizeof(PRINTER_INFO_7W) == 16);

// The printer's own property sheet: the configuration file's DrvDevicePropertySheets under the
// common property sheet UI, with DPS_NOPERMISSION when the calling user may not change the
// printer. TRUE when the sheet reported a result; FALSE when it could not run. A C++ name, as
// the configuration file exports one of the same name.
typedef LONG(WINAPI* PFN_DrvDevicePropertySheets)(void* pPSUIInfo, LPARAM lParam);
namespace winsub::spooler {
WINSUB_CXX_API BOOL PrinterProperties(HWND window, HANDLE printer);
// The accepted level-7 requests of this process, "<printer> <action>", oldest first.
WINSUB_CXX_API std::vector<std::string> PublicationLog();
WINSUB_CXX_API void ResetPublicationLog();
}  // namespace winsub::spooler
