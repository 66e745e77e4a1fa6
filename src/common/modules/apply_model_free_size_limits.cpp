// The custom-size limits of the model variant. The model's paper-limit table does not
// exist yet, so no row matches and the model record copy keeps the static limits.
#include "foundation/pending.h"

int ApplyModelFreeSizeLimits(PrinterContext*) { return 0; }
