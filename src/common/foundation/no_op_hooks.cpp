/*
 * Both functions ignore their arguments, so even a null context is accepted.
 */
#include "foundation/no_op_hooks.h"

void NoOpHook(DWORD, PrinterContext*) {}

void NoOpHook4(WORD, DWORD, DWORD, PrinterContext*) {}
