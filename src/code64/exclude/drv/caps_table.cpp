/*
 * Builds the capability tables at compile time from the kind list kCapsKinds. MakeRow turns one
 * kind entry into a row with its callback and auxiliary setting, and MakeTables cuts the list into
 * basic, extended and pseudo rows by index. The order of kCapsKinds therefore decides where each
 * row lands, and static assertions stop the build when the row count or the position of a basic or
 * extended id is off.
 */
#include "drv/caps_table.h"

#include "tables/setting_ids.h"

namespace {

// The three blocks must use up the list exactly: 145 + 26 + 3 = 174 entries.
static_assert(kCapsKindRows == kCapsBasicRows + kCapsExtendedRows + 3);

// The setting the dispatcher checks before the callback of some ids.
constexpr WORD AuxSettingOf(DWORD id) {
  // An id that NeedsAuxOnSheet accepts in the dispatcher needs a case here, or its sheet check
  // would ask about setting 0. Other ids, such as 76 or 276, carry a setting that the dispatcher
  // does not test.
  switch (id) {
    case 8:
      return kSetting_dmColor;
    case 55:
      return kSetting_rdmPlaneUseCMYKCyan;
    case 61:
      return kSetting_rdmColorMode;
    case 64:
    case 262:
    case 263:
      return kSetting_rdmSaturation;
    case 65:
    case 264:
    case 265:
      return kSetting_rdmColorBalanceR;
    case 70:
      return kSetting_rdmQualityFuncColorRevision;
    case 72:
      return kSetting_rdmExtOutputEMFSpool;
    case 75:
      return kSetting_rdmFuncSelectFold;
    case 76:
      return kSetting_rdmExtOutput2SeparationSheet;
    case 77:
      return kSetting_wdmWMPrinterStamp2PlanePrint;
    case 78:
      return kSetting_wdmWMFuncSelectOrder;
    case 79:
      return kSetting_rdmHFFuncSelectOrder;
    case 80:
      return kSetting_rdmFunc2SelectJobComplete;
    case 81:
      return kSetting_rdmFunc2SelectJobErr;
    case 82:
      return kSetting_rdmPrnFuncAuthenticationMode;
    case 84:
      return kSetting_rdmFuncSelectCopyProtect;
    case 85:
      return kSetting_rdmPresetNo;
    case 101:
      return kSetting_rdmNupLayout;
    case 102:
      return kSetting_rdmBookLayout;
    case 126:
      return kSetting_rdmFunc2SelectFolding;
    case 128:
      return kSetting_rdmFunc2SelectPerfectBind;
    case 145:
      return kSetting_rdmFuncSelectPrinterStamp;
    case 266:
    case 267:
      return kSetting_rdmPrintMacro;
    case 268:
    case 269:
      return kSetting_rdmBalanceMacro;
    case 276:
      return kSetting_rdmColorMatching;
    case 277:
      return kSetting_rdmICMType;
    case 278:
    case 279:
      return kSetting_rdmICMIntent;
    case 280:
      return kSetting_rdmExtOutputprinterSide;
    case 281:
    case 282:
      return kSetting_rdmColorMatchingMode;
    default:
      return 0;
  }
}

constexpr CapsRow MakeRow(int index) {
  const CapsKindRow& kind = kCapsKinds[index];
  // A disabled id still gets a row, which keeps the later ids in position; with enabled 0 and no
  // callback, the dispatcher answers 0 for it.
  if (kind.kind == CapsKind::kDisabled) return {kind.id, 0, 1, 0, nullptr};
  CapsCallback callback = kind.kind == CapsKind::kSpecial ? kind.special : CapsByKind;
  return {kind.id, 1, 1, AuxSettingOf(kind.id), callback};
}

struct CapsTables {
  CapsRow basic[kCapsBasicRows];
  CapsRow extended[kCapsExtendedRows];
  CapsRow pseudo[3];
};

constexpr CapsTables MakeTables() {
  CapsTables tables{};
  for (int i = 0; i < kCapsBasicRows; ++i) tables.basic[i] = MakeRow(i);
  // Extended rows start where the basic ones end: indexes 0 to 144 are basic, 145 to 170 extended
  // and 171 to 173 pseudo.
  for (int i = 0; i < kCapsExtendedRows; ++i) tables.extended[i] = MakeRow(kCapsBasicRows + i);
  for (int i = 0; i < 3; ++i) tables.pseudo[i] = MakeRow(kCapsBasicRows + kCapsExtendedRows + i);
  return tables;
}
constexpr CapsTables kTables = MakeTables();

// The basic and extended rows hold ids 1 to 145 and 257 to 282 by position.
constexpr bool RowsInPlace() {
  for (int i = 0; i < kCapsBasicRows; ++i)
    if (kTables.basic[i].id != static_cast<DWORD>(i + 1)) return false;
  // Extended row 0 must hold id 257 and row 25 id 282. The pseudo rows have no position rule and
  // are not checked.
  for (int i = 0; i < kCapsExtendedRows; ++i)
    if (kTables.extended[i].id != static_cast<DWORD>(257 + i)) return false;
  return true;
}
static_assert(RowsInPlace());

}  // namespace

const CapsRow (&kCapsBasicTable)[kCapsBasicRows] = kTables.basic;
const CapsRow (&kCapsExtendedTable)[kCapsExtendedRows] = kTables.extended;
const CapsRow (&kCapsPseudoTable)[3] = kTables.pseudo;
