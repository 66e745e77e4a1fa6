#include "pdev/hooks.h"

// Glyph bits are what every route starts from; the outline route asks for paths itself.
ULONG WINAPI DrvGetGlyphMode(DHPDEV, FONTOBJ*) { return FO_GLYPHBITS; }
