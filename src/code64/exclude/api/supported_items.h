// The maps of supported capability and status ids that a level's init builds: every id the
// requested level has a row for, its row enabled and the build's mask allowing it.
#pragma once

// Rebuilds both maps for the requested level.
void BuildSupportedItemMaps();
