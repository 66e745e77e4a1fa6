// Every page restates its drawing attributes: the page start forgets what the last page sent.
#pragma once

struct Pdev;

// Clears the drawing state and the attribute caches of the pen, brush, colours and fonts.
void ResetPageDrawingState(Pdev* pdev);
