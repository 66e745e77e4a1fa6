// The layered picture of a picture control.
#include "ui64/pictures/layered_picture.h"

void DrawLayeredPicture(PrinterContext*, const PageRecord*, ControlRecord*, HDC, const RECT*) {}
