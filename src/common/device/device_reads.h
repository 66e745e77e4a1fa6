// Reads of the device's data blocks shared by the mapping steps: the two-call read of a data
// code into a zero-filled block, and the store of a block as a setting's value.
#pragma once
#include <cstdint>

#include "kolt/bidi_api.h"
#include "winsub/windows.h"

struct PrinterContext;

// A block read from the device, freed with its holder.
struct DeviceBlock {
  DeviceBlock() = default;
  DeviceBlock(const DeviceBlock&) = delete;
  DeviceBlock& operator=(const DeviceBlock&) = delete;
  ~DeviceBlock();

  // The slot's entry count, kept inside the block: a negative count reads as none, and no
  // more than bytes / 4 entries are ever read.
  DWORD Entries() const;
  // Entry i as an i32; callers stay below Entries().
  int32_t Entry(DWORD i) const;

  BYTE* data = nullptr;
  DWORD bytes = 0;
  int32_t answer = 0;  // the read's answer as the slot gave it
};

enum class BlockRead { kAbsent, kRead, kNoMemory };

// Reads data code into block: first the needed size, then into a zero-filled block of at least
// minBytes. A needed size of 0 (or a table without the slot) means the block is absent.
BlockRead ReadDeviceBlock(BidiApiTable* table, HANDLE query, DWORD code, DWORD minBytes, DeviceBlock* block);

// Bytes of the setting's field; 0 for an unknown setting.
DWORD SettingFieldBytes(PrinterContext* context, WORD settingId);
// Stores the first bytes of buffer (at least the field's size) as the setting's value: numbers
// as the device wrote them, text and raw fields copied.
void StoreBlobSetting(PrinterContext* context, WORD settingId, const BYTE* buffer);
