// Stub until the setting services: the character-set items and the driver id are left as they
// are.
#include "settings/charset_items.h"

DWORD SetItemToAcpCharset(PrinterContext*, WORD) { return 0; }
void SetCharsetItems(PrinterContext*, DWORD) {}
int LoadDriverId(PrinterContext*) { return 0; }
