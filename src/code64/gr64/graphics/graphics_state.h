// The drawing state of an instance: the last pen, ROP, background mode, pattern, colours
// and clip sent in the page, through which every drawing hook goes.
#pragma once

struct Pdev;

// Creates the instance's drawing state in its private heap; 0 when it cannot be allocated.
int CreateGraphicsState(Pdev* pdev);
// Frees it; an instance without one is left as it is.
void FreeGraphicsState(Pdev* pdev);
