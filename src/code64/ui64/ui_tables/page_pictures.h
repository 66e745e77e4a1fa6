// The picture ids that show the sheet itself in a page illustration, by the sheet's
// orientation, with the size the sheet is drawn at; and the hundredfold sine and cosine of
// whole degrees that the overlays turn their texts with.
#pragma once
#include "winsub/windows.h"

inline constexpr INT_PTR kPortraitPaperWidth = 50;
inline constexpr INT_PTR kPortraitPaperHeight = 69;
inline constexpr INT_PTR kLandscapePaperWidth = 68;
inline constexpr INT_PTR kLandscapePaperHeight = 50;

// Each list ends with a 0.
const WORD* GetPortraitPagePictures();
const WORD* GetLandscapePagePictures();
bool IsPortraitPagePicture(WORD pictureId);
bool IsLandscapePagePicture(WORD pictureId);

inline constexpr int kRotationSteps = 360;
// 100 sin d and 100 cos d rounded to the nearest integer, d = 0..359.
const SHORT* GetRotationSines();
const SHORT* GetRotationCosines();
