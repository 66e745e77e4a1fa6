// The per-user lists' loads as tests see them: every settings-file load is recorded with the
// section the context's printer name held during it, and the loads of stamp and custom-size
// sections take their items' keys from that section of the file, as the settings-file walk
// does, so that the lists' tests run on what the per-user INI holds.
#pragma once
#include <string>
#include <vector>

#include "winsub/windows.h"

struct PrinterContext;

struct ListLoad {
  std::u16string path;
  DWORD mask;
  std::u16string section;  // the context's printer name during the load
  DWORD status;            // the settings-file status the load starts from
};

// Installs the recording observer (and empties the record); Stop removes it.
void StartListLoads();
void StopListLoads();
const std::vector<ListLoad>& ListLoads();
void ClearListLoads();
