// The worker's description-image verbs (arguments after VERB ROOT).
#pragma once

// load-bcs DATAFILE: loads the BCS file beside the data file through the image cache's own
// checks and relocates it; prints "loaded", "refused" or "no file".
int LoadBcsVerb(char** args);
