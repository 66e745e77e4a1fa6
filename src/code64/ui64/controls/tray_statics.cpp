// The tray-information statics.
#include "ui64/controls/tray_statics.h"

INT_PTR PaintTrayInfo(PrinterContext*, const PageRecord*, ControlRecord*, UINT, int, int) { return 0; }
INT_PTR PaintTrayWithMedia(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                           UINT message, int trayIndex) {
  return PaintTrayInfo(context, page, control, message, trayIndex, kTrayInfoWithMedia);
}
INT_PTR PaintTrayWithPaper(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                           UINT message, int trayIndex) {
  return PaintTrayInfo(context, page, control, message, trayIndex, kTrayInfoWithPaper);
}
INT_PTR PaintTrayName(PrinterContext* context, const PageRecord* page, ControlRecord* control, UINT message,
                      int trayIndex) {
  return PaintTrayInfo(context, page, control, message, trayIndex, kTrayInfoName);
}
INT_PTR PaintTrayStatic(PrinterContext*, const PageRecord*, ControlRecord*, UINT) { return 0; }
