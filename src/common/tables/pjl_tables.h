// The command-base tables of the settings API: PJL commands with their value lists, the
// required settings, the carrier table and the watermark command rows.
#pragma once
#include "kolt/model_records.h"
#include "kolt/pjl_records.h"

inline constexpr WORD PjlCommandCount = 43;
const TableVector<PjlCommandRow>* GetPjlCommandTable();
// Entry count of one of the 17 command value lists, known by its address; 0 for any other.
DWORD CommandValueCount(const void* valueList);

inline constexpr DWORD RequiredCommandSettingCount = 4;
// {4, the settings a command base must set}.
const RequiredSettingList* GetRequiredCommandSettings();
inline constexpr DWORD CommandSubstituteCount = 1;
const CommandSubstituteTable* GetCommandSubstituteTable();
inline constexpr DWORD WatermarkCommandRowCount = 18;
const WatermarkCommandTable* GetWatermarkCommandRows();
// "WMKORDER" for 0, "PAPER" for 1, null otherwise.
const char* WatermarkLiteralText(DWORD index);
