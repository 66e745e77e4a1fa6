// The worker's verbs over the common library (arguments after VERB ROOT): the process plays
// one that has loaded a deliverable, with a context of the named printer.
#pragma once

// append-presets PRINTER COUNT TAG GATE: prints "ready", waits for the named mutex GATE (the
// test holds it until every worker is ready, so that they start together) and lets it go,
// then appends COUNT presets named TAG-0, TAG-1, ... (file C:\presets\TAG-n.rsr, comment
// "by TAG") and prints "appended N", N the appends that answered 1.
int AppendPresetsVerb(char** args);
