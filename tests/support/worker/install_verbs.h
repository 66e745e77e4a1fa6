// The worker's verbs over the interface DLL's installation: a printer event run as the spooler
// runs it, for the kill loops of an interrupted installation.
#pragma once

// printer-event PRINTER EVENT KILL: the interface DLL's printer event EVENT (initialize,
// add-connection) for PRINTER with the spooler's rights; with KILL > 0 the process dies before
// its KILL-th write. Prints "answer N" when it lives to the end.
int PrinterEventVerb(char** args);

// first-use PRINTER USER KILL: the first-use gate of an interface entry point for PRINTER, run as
// USER; with KILL > 0 the process dies before its KILL-th write. Prints "answer N" at the end.
int FirstUseVerb(char** args);
