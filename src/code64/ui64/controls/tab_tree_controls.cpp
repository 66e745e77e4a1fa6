#include "ui64/controls/tab_tree_controls.h"

INT_PTR InitTabControl(PrinterContext*, const PageRecord*, ControlRecord*) { return 0; }
void ShowTabGroup(const PageRecord*, const ControlRecord*, int) {}
INT_PTR OnTabNotify(PrinterContext*, const PageRecord*, ControlRecord*, UINT, WPARAM, LPARAM) { return 0; }
int IsHiddenByTab(const PageRecord*, WORD) { return 0; }
INT_PTR InitControlTree(PrinterContext*, const PageRecord*, ControlRecord*) { return 0; }
INT_PTR OnControlTreeMessage(PrinterContext*, const PageRecord*, ControlRecord*, UINT, WPARAM, LPARAM) {
  return 0;
}
