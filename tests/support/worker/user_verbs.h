// The worker's verbs run as one user of the machine (arguments after VERB ROOT): the process
// takes the user's identity for itself alone, as kolthost --user does.
#pragma once

// save-user-presets PRINTER USER COUNT TAG GATE: as USER, makes the folder of the user's
// per-user INI when it is missing, prints "ready", passes the gate, then
// saves COUNT times: save n writes the settings file user%04d.rst (n modulo 8) in the folder
// of the user's per-user INI, and the first save of each file appends it as preset TAG-k
// (comment "by TAG"). Prints "saved N", N the file saves that answered 1.
int SaveUserPresetsVerb(char** args);
