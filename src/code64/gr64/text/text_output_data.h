// What the text hooks keep in an instance beyond the last-font state.
#pragma once

struct Pdev;

// Frees the instance's text-output data.
void FreeTextOutputData(Pdev* pdev);
