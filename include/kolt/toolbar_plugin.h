// The calling contract of the toolbar (tint-block) plug-in a device sheet may host: its two
// exports, the interface version asked for, its interface table and the record its page is
// built from. The plug-in lies outside the system.
#pragma once
#include <cstddef>
#include <cstdint>

#include "winsub/prsht.h"
#include "winsub/types.h"

// The exports and the interface version; the table's pointer-sized slots each answer 0 for
// success.
inline constexpr char kToolbarGetInterfaceExport[] = "TBUIGetInterface";
inline constexpr char kToolbarDisposeInterfaceExport[] = "TBUIDisposeInterface";
constexpr DWORD kToolbarInterfaceVersion = 256;

// What the page is built from.
struct ToolbarStartRecord {
  uint32_t size;              // 40
  const WCHAR* printerName;   // with its server
  uint32_t mayChangePrinter;  // 0 when the sheets were opened without permission
  uint32_t colour;            // 1 for a colour model
  uint32_t authenticationMode;
  uint16_t modelValues[3];  // the values after the name in the driver's model-list entry
  uint16_t kind;            // 17
  uint16_t revision;        // 1
};
static_assert(sizeof(ToolbarStartRecord) == 40);
static_assert(offsetof(ToolbarStartRecord, printerName) == 8);
static_assert(offsetof(ToolbarStartRecord, modelValues) == 28);
constexpr uint16_t kToolbarRecordKind = 17;
constexpr uint16_t kToolbarRecordRevision = 1;

struct ToolbarInterface {
  void* reserved;
  DWORD (*create)(void** object);
  DWORD (*destroy)(void* object);
  DWORD (*createPage)(const ToolbarStartRecord* record, HPROPSHEETPAGE* page, void* object);
};
static_assert(offsetof(ToolbarInterface, createPage) == 3 * sizeof(void*));
using ToolbarGetInterface = DWORD (*)(DWORD version, ToolbarInterface** result);
using ToolbarDisposeInterface = void (*)(ToolbarInterface* table);
