// Points, sizes and rectangles in 32-bit device units, shared by the spooler's forms and
// the graphics engine.
#pragma once
#include "winsub/types.h"

typedef struct _POINTL {
  LONG x;
  LONG y;
} POINTL, *PPOINTL;

typedef struct _SIZEL {
  LONG cx;
  LONG cy;
} SIZEL, *PSIZEL;
typedef SIZEL SIZE;

typedef struct _RECTL {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
} RECTL, *PRECTL;
typedef RECTL RECT;
typedef POINTL POINT;

static_assert(sizeof(POINTL) == 8 && sizeof(SIZEL) == 8 && sizeof(RECTL) == 16);
