// Which tray each tray-information static of the pages shows.
#pragma once
#include "winsub/windows.h"

struct TrayStaticRow {
  SHORT controlId;  // 0 ends the table
  WORD trayIndex;   // 0..31: the tray's orientation, paper and media settings
};
// The rows in table order, ended by a row whose control id is 0.
const TrayStaticRow* GetTrayStaticTable();
