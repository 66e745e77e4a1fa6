// The text hooks keep only the last-font state, which lives in the instance itself: there
// is nothing to free.
#include "pdev/pdev.h"
#include "text/text_output_data.h"

void FreeTextOutputData(Pdev*) {}
