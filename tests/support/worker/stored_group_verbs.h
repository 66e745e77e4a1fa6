// Verbs that write the stored groups a kill must leave whole: the chapter list of the work
// items, and the preset list of a rebuild.
#pragma once

struct PrinterContext;

// Chapter list a (4 entries) or b (9 entries, every entry different) into the context; false
// when the array cannot hold it.
bool PutChapterListSet(PrinterContext* context, bool setA);

// save-chapters PRINTER SET KILL LOOP: saves chapter list a or b as the work items (in a fresh
// context per save); with KILL 0 once ("saved"), else "ready", the other list (in turn with
// LOOP 1) until the KILL-th write kills the process, "survived" when it never came.
int SaveChaptersVerb(char** args);
// rebuild-presets PRINTER KILL: "ready", then the preset list's rebuild, killed before the
// KILL-th write unless KILL is 0; "rebuilt N" with the rebuild's answer when it ends.
int RebuildPresetsVerb(char** args);
