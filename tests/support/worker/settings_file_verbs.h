// The worker's verbs over settings files and the per-user lists (arguments after VERB ROOT):
// the process plays one that has loaded a deliverable, with a context of the named printer
// opened with what the machine's identity may have.
#pragma once

// save-settings-files PRINTER FILE FIRST COUNT KILL: prints "ready", arms the kill switch
// (KILL: 0 none, N at the N-th write from now, rN at its rename), then makes COUNT saves of
// FILE (0: until killed), save i (from FIRST) of value set i % 2 (A, B) as a full save
// (mask 0x8000) when i / 2 is even, else as a plain save (mask 2, which also writes the
// device-item list file). Prints "saved N", or "failed I" when save I answers 0.
int SaveSettingsFilesVerb(char** args);

// settings-file-cycles PRINTER INDEX CYCLES GATE: prints "ready", waits for the gate mutex
// (see append-presets), then per cycle c = 1..CYCLES: sets dmCopies and rdmShiftMarginX from
// c, full-saves them into C:\Files\cycle<INDEX>.rst, changes them, loads the file back (full
// load) and checks status 0 and both values; sets wdmWmChar to "<INDEX>-<c>" and saves stamp
// INDEX; at a third and at two thirds of the run appends preset C:\Files\w<INDEX>-<k>.rsr.
// Prints "done CYCLES", or "failed c: what" at the first failure.
int SettingsFileCyclesVerb(char** args);
