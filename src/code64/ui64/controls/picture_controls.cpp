#include "ui64/controls/picture_controls.h"

int StepPictureValue(PrinterContext*, const PageRecord*, ControlRecord*, UINT, WPARAM, LPARAM) { return 0; }
INT_PTR RefreshPicture(PrinterContext*, const PageRecord*, ControlRecord*) { return 0; }
INT_PTR RefreshIconPicture(PrinterContext*, const PageRecord*, ControlRecord*) { return 0; }
