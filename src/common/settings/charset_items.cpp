// Stub until the setting services: the character-set items and the driver id are left as they
// are.
#include "settings/charset_items.h"

void SetItemToAcpCharset(PrinterContext*, WORD) {}
void SetCharsetItems(PrinterContext*, DWORD) {}
void LoadDriverId(PrinterContext*) {}
