// The steps of the path hooks after the instance checks, shared by the stroke-and-fill hook
// when it draws a fill and then a stroke.
#pragma once
#include "winsub/ddi.h"

struct Pdev;

// TRUE when drawn, FALSE to leave it to GDI, DDI_ERROR when the brush could not be sent.
BOOL FillPathSteps(Pdev* pdev, SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush,
                   POINTL* brushOrigin, MIX mix, FLONG options);
BOOL StrokePathSteps(Pdev* pdev, SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform,
                     BRUSHOBJ* brush, POINTL* brushOrigin, LINEATTRS* lineAttrs, MIX mix);
// The fill, and only when it was drawn the stroke: TRUE when both were.
BOOL FillThenStrokePath(Pdev* pdev, SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform,
                        BRUSHOBJ* strokeBrush, LINEATTRS* lineAttrs, BRUSHOBJ* fillBrush, POINTL* brushOrigin,
                        MIX fillMix, FLONG options);
// The instance of a path hook's surface. *proceed false: the hook answers what this returns
// (DDI_ERROR with ERROR_INVALID_PARAMETER for no valid instance, TRUE when drawing is
// dropped, FALSE after a failed output); else *pdev is the instance to draw on.
BOOL PathHookEntry(SURFOBJ* surface, Pdev** pdev, bool* proceed);
