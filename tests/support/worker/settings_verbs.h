// The worker's verbs over the common library (arguments after VERB ROOT): the process plays
// one that has loaded a deliverable, with a context of the named printer.
#pragma once

// append-presets PRINTER COUNT TAG GATE: prints "ready", waits for the named mutex GATE (the
// test holds it until every worker is ready, so that they start together) and lets it go,
// then appends COUNT presets named TAG-0, TAG-1, ... (file C:\presets\TAG-n.rsr, comment
// "by TAG") and prints "appended N", N the appends that answered 1.
int AppendPresetsVerb(char** args);

// save-stored PRINTER SET KILL LOOP: a context's every stored item set to value set SET (a or
// b: numbers 1 or 2, bits 1 or 0, texts and raw fields filled with the set's letter), the font
// lists cut to the set's lengths, then saved as an apply saves (device items, work and
// document items, the three font lists). With KILL 0 it saves SET once and prints "saved".
// Otherwise it first saves SET unarmed, prints "ready", then dies by KillBeforeWrite(KILL)
// while it saves the other set and SET in turn: LOOP 1 saves for ever (until the kill or the
// watchdog), LOOP 0 saves the other set once and prints "survived" when it was not killed.
int SaveStoredVerb(char** args);
// store-cycles PRINTER DEVICEID INIID CYCLES GATE: prints "ready", passes the gate, then runs
// CYCLES cycles, n = 1..CYCLES: a fresh context, the printer-data item DEVICEID := n and a
// device save (no outer lock: the unchanged filter writes only that value); then under the
// global mutex the work and document items reloaded, the per-user INI item INIID := n (a text item: its
// decimal text; the first job action: the job actions' stored word) and
// their save (it rewrites every such item, so the load and save must not interleave with
// another process's).
// Prints "done N".
int StoreCyclesVerb(char** args);
