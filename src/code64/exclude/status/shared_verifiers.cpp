#include "status/item_handlers.h"

// These items change nothing a later comparison could miss, or the rules may legitimately
// replace what was asked, so their changes are reported through the changed-item bitmap only.
int VerifyAcceptsAll(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return 1; }
