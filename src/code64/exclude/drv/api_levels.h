// The process-wide API levels: the level the settings API answers at and the level a caller
// asked for. Every handle shares them; they are read and written without a lock.
#pragma once

// Levels run from 0 to kApiLevelMax; lookups by level use min(level, kApiLevelMax).
constexpr int kApiLevelMax = 20;
constexpr int kApiLevelOnLoad = 3;
constexpr int kApiRequestedOnLoad = 20;
// Below this level id 0 reports 32 bytes of the map, from it on 64.
constexpr int kApiLevelWideMap = 6;
// At this level and below no last error is stored and KOLTDrvGetLastError answers -1.
constexpr int kApiLevelNoLastError = 8;

// Both levels back to their load values (DLL_PROCESS_ATTACH).
void ResetApiLevels();
int currentApiLevel();
int requestedApiLevel();
void setCurrentApiLevel(int level);
void setRequestedApiLevel(int level);
