// Driver functions a deployment switches per user, driver or printer through a
// user-information INI file.
#pragma once

struct PrinterContext;

// wdmSpecial1 .. wdmSpecial16: for each function built in (functions 8, 12 and 15), the
// integer under "Function<n>" of the section the user-information file names; every other
// switch 0. When the file, its section or the section's name cannot be found, the switch of
// that function and every later one are 0.
void LoadUserFunctions(PrinterContext* context);
