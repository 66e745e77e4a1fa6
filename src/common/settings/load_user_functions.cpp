// Stub until the user function switches: wdmSpecial1 .. wdmSpecial16 keep their values.
#include "settings/user_functions.h"

void LoadUserFunctions(PrinterContext*) {}
