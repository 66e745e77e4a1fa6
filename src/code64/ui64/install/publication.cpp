#include "ui64/install/publication.h"

int DriverFileBaseName(WCHAR*, DWORD, PrinterContext*) { return 0; }
int PublishDriverGRFileName(PrinterContext*) { return 0; }
int PublishHelpFileName(PrinterContext*) { return 0; }
int PublishDriverEDFileName(PrinterContext*) { return 0; }
int PublishLogFileName(int, PrinterContext*) { return 0; }
int PreparePrintLogSettings(PrinterContext*) { return 1; }
int PublishDriverNameValue(HANDLE, const PRINTER_INFO_2W*) { return 0; }
int ReadPublishedPrinterName(HANDLE, WCHAR*, PrinterContext*) { return 0; }
int ReadPublishedPrinterNameTo(HANDLE, WCHAR*) { return 0; }
int PublishDefaultFontTable(HANDLE, PrinterContext*) { return 0; }
int SaveDeviceSettingsImageFonts(HANDLE, PrinterContext*) { return 0; }
int SaveFontListsFromImage(HANDLE, PrinterContext*) { return 0; }
int WritePrinterBidiExFlag(HANDLE, DWORD) { return 0; }
int CreateBidiIni(PrinterContext*) { return 0; }
