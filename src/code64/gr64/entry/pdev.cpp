/*
 * Checks an instance pointer for null before reading its markers.
 */
#include "entry/pdev.h"

bool ValidPdev(const Pdev* pdev) { return pdev && pdev->magic == kPdevMagic && pdev->magicEnd == kPdevMagic; }
