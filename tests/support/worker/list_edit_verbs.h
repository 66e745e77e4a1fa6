// Verbs over the interface DLL's list operations: the per-user lists edited by a process that a
// test kills.
#pragma once

// list-edits PRINTER FIRST KILL VALUEA VALUEB: "ready", then edits FIRST, FIRST + 1, ... of
// list_edit_plan.h, each announced by "edit K" before it starts, until the KILL-th write kills
// the process (KILL 0: the test kills it); the preset values are VALUEA and VALUEB.
int ListEditsVerb(char** args);
