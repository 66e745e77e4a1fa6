// Stub until text output: the text hooks keep no data in an instance, so there is nothing to free.
#include "entry/pdev.h"
#include "text/text_output_data.h"

void FreeTextOutputData(Pdev*) {}
