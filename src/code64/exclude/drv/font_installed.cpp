// Stub until the font-family enumeration lands in winsub: isFontInstalled finds no font.
#include "drv/api_support.h"

int isFontInstalled(PrinterContext*, const CHAR*) { return 0; }
