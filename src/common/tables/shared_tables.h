// The model's small shared read-only tables and constants: sizes, the model record, setting
// groups, device code maps and the reset commands. Every table is reached through its accessor.
#pragma once
#include "kolt/model_records.h"
#include "tables/setting_ids.h"

DWORD PublicDevmodeSize();
DWORD PrivateDevmodeSize();
DWORD DevmodeSize();
DWORD SettingsBlock2Size();
DWORD SettingsBlock3Size();
DWORD SettingsImageSize();

// Build switches of this model.
BOOL IsJobCredentialEnabled();
BOOL ModelForcedPrintQuality();
BOOL IsUserCodeDefaultsEnabled();
// Test seam: the user-code switch on (1) or off (0) for the whole process; -1 restores the
// build's constant.
void OverrideUserCodeDefaults(int state);

inline constexpr int kModelRecordSlots = 67;
const ModelSlot* GetModelRecord();
const TableVector<ModelEntry>* GetModelList();
// The 16-digit identification code of the driver for a driver type (0, or any other type).
const char* DriverIdCode(DWORD driverType);

// 18 rows and a zero row (resolution ids and their dpi).
const ResolutionRow* GetResolutionTable();
// 21 rows and an end row of number 0xFFFF; "ru" (15) stands after "kr" (18).
const LanguageRow* GetLanguageTable();

BOOL IsEmptyTextAllowed(WORD settingId);
// The credentials a printer checks (user IDs, user codes, job passwords): changed or cut, they
// would be another person's.
BOOL IsCredentialSetting(WORD settingId);
BOOL IsFinisherOptionCode(int32_t deviceOptionCode);

inline constexpr WORD SettingControlLinkCount = 11;
const SettingControlLink* GetSettingControlLinks();

inline constexpr WORD kIdGroupCount = 14;
const IdGroupRow* GetIdGroupTable(DWORD* count);
// null for index 13 or more (row 13 is the empty terminator).
const IdGroupRow* GetIdGroup(DWORD index);
BOOL IsInIdGroup(DWORD index, int32_t value);

// 0-ended; a 1027 would separate a first part from a second part.
const int32_t* GetLargePaperList();
// The large-paper rule of the output paper for a region whose fit paper is fitPaper: with an A4
// (9) or Letter (1) region the papers before the first 1027 (or the end) reduce, in any other
// region those after the first 1027. The context form takes the fit paper from the region.
BOOL IsReducibleLargePaperForFit(int32_t fitPaper, int32_t paper);
// 16 rows and a zero row.
const CustomMediaRow* GetCustomMediaTable();

extern const ResetCommandRow kResetCommandRows[kResetCommandCount + 1];
// 1991 rows and a zero row.
const ResetCommandRow* GetResetCommandTable();

extern const ModelValueRow kModelValueRows[kModelValueRowCount + 1];
// 272 rows and a zero row, searched in order.
const ModelValueRow* GetModelValueListTable();
const ModelValueRow* FindModelValueRow(WORD settingId);
// 1 when the row lists the value; 0 for a null row.
BOOL IsInModelValueRow(const ModelValueRow* row, int32_t value);
// 1 when the setting's row lists the value; 0 when it does not or the setting has no row.
BOOL IsModelValue(WORD settingId, int32_t value);

// Device code maps, each ended by a zero row.
const DeviceCodeRow* GetTrayFieldCodeTable();
const DeviceCodeRow* GetTrayOrientCodeTable();
const DeviceCodeRow* GetTrayPaperCodeTable();
const DeviceCodeRow* GetTrayMediaCodeTable();
const DeviceCodeRow* GetTrayLockCodeTable();
const DeviceCodeRow* GetTraySourceCodeTable();
const DeviceCodeRow* GetModelTrayFieldCodeTable();
const DeviceCodeRow* GetModelTrayOrientCodeTable();
const DeviceCodeRow* GetModelTrayPaperCodeTable();
const DeviceCodeRow* GetModelTrayMediaCodeTable();
const DeviceCodeRow* GetModelTrayLockCodeTable();
const DeviceCodeRow* GetModelTraySourceCodeTable();
const DeviceCodeRow* GetPaperCodeTable();
const DeviceCodeRow* GetPaperCodeTable2();
const DeviceCodeRow* GetMediaCodeTable();
// 12 rows, not ended.
inline constexpr WORD kOptionCodeCount = 12;
const OptionCodeRow* GetOptionCodeTable();
// Empty in this model: the terminator only.
const AdjustRangeRow* GetAdjustRangeTable();
const ValueRemapRow* GetValueRemapTable();
