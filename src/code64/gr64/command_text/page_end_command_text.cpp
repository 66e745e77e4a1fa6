// Stub until the job and page command text: the page-end text is empty, so its block has no payload.
#include "command_text/command_text.h"

int PageEndCommandText(PrinterContext*, uint32_t, char*, uint32_t* length) {
  *length = 0;
  return 0;
}
