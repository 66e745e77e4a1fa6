/*
 * Carries the public DEVMODE fields that came in with a merge over into the driver's own settings,
 * then brings the dependent settings into line. ApplyMergedPublicFields drives it, and a duplex,
 * media or paper field counts as incoming when its dmFields bit is set in both DEVMODEs. Values
 * are read from the merged image; the incoming one supplies just its dmFields. Duplex and media go
 * first, ahead of the stamp and macro reloads and the module notices; resolution, source paper and
 * output paper follow in that order.
 */
#include "settings/devmode/after_merge.h"

#include <cstddef>

#include "bus/module_bus.h"
#include "foundation/context_records.h"
#include "foundation/printer_facts.h"
#include "persistence/device_store.h"
#include "settings/defaults/devmode_defaults.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "settings/paper/paper_sync.h"
#include "settings/paper/resolution.h"
#include "settings/services/model_settings.h"
#include "settings/services/setting_services.h"
#include "settings/values/value_checks.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"
#include "winsub/spooler.h"
#include "winsub/unaligned.h"

namespace {

constexpr WORD kModuleCommandAfterMerge = 124;
constexpr int kItemHandlersAfterMerge = 2;
constexpr DWORD kPaperSides = DM_PAPERLENGTH | DM_PAPERWIDTH;
constexpr size_t kFieldsAt = offsetof(DEVMODEW, dmFields);

// Id groups of the duplex types: the long-edge group and its landscape and portrait sources.
enum : DWORD {
  kEdgeATypes = 0,
  kEdgeBTypes = 1,
  kEdgeAFrom17 = 9,
  kEdgeAFrom20 = 10,
  kEdgeBFrom19 = 11,
  kEdgeBFrom22 = 12,
};

LONG Short(const BYTE* devmode, size_t at) { return winsub::LoadI16(devmode + at); }
DWORD Fields(const BYTE* devmode) { return winsub::LoadU32(devmode + kFieldsAt); }

bool InGroup(DWORD group, INT_PTR value) { return IsInIdGroup(group, static_cast<int32_t>(value)) != 0; }

// The duplex type that the incoming duplex edge asks for, keeping a type of that edge.
INT_PTR DuplexTypeForEdge(INT_PTR type, bool edgeA) {
  // The wanted edge's own group is asked first, so a type already on that edge keeps its variant.
  // A type from a source group moves to its counterpart, 17 or 20, and one in no group falls back
  // to 1.
  if (edgeA) {
    if (InGroup(kEdgeATypes, type)) return type;
    if (InGroup(kEdgeAFrom17, type)) return 17;
    if (InGroup(kEdgeAFrom20, type)) return 20;
    return 1;
  }
  // The same steps for the other edge, with 19 and 22 as counterparts and 3 as the fallback.
  if (InGroup(kEdgeBTypes, type)) return type;
  if (InGroup(kEdgeBFrom19, type)) return 19;
  if (InGroup(kEdgeBFrom22, type)) return 22;
  return 3;
}

void MergeDuplex(const BYTE* merged, PrinterContext* context) {
  LONG duplex = Short(merged, offsetof(DEVMODEW, dmDuplex));
  bool landscape = Short(merged, offsetof(DEVMODEW, dmOrientation)) == 2;
  // A value other than 2 or 3 turns duplex off, unless the custom function is set; rdmDuplexType
  // keeps its value either way.
  if (duplex != 2 && duplex != 3) {
    if (!GetCustomFuncValue(context, kSetting_wdmCustomFunc0))
      SetItemValue(context, kSetting_rdmFuncSelectDuplex, 0);
    return;
  }
  // The edge depends on the orientation as well: duplex 2 in portrait gives false and so type 3,
  // in landscape true and type 1. Duplex 3 gives the reverse.
  bool edgeA = (duplex == 2) == landscape;
  // Duplex was off, so the stored type is not consulted and the basic type of the edge is taken.
  if (!GetItemValue(context, kSetting_rdmFuncSelectDuplex)) {
    SetItemValue(context, kSetting_rdmFuncSelectDuplex, 1);
    SetItemValue(context, kSetting_rdmDuplexType, edgeA ? 1 : 3);
    return;
  }
  SetItemValue(context, kSetting_rdmDuplexType,
               DuplexTypeForEdge(GetItemValue(context, kSetting_rdmDuplexType), edgeA));
}

// DM_PAPERSIZE outranks the two sides, and a side of 0 or less rules them out.
bool HasCustomSides(DWORD fields, const BYTE* merged) {
  return (fields & kPaperSides) == kPaperSides && !(fields & DM_PAPERSIZE) &&
         Short(merged, offsetof(DEVMODEW, dmPaperWidth)) > 0 &&
         Short(merged, offsetof(DEVMODEW, dmPaperLength)) > 0;
}

// The source paper from whichever paper fields came along.
void SyncMergedSourcePaper(BYTE* merged, DWORD both, PrinterContext* context) {
  auto* devmode = reinterpret_cast<DEVMODEW*>(merged);
  DWORD fields = both;
  if (!HasCustomSides(fields, merged) && !(fields & DM_PAPERSIZE)) {
    // Orientation alone still calls for a sync, with the paper taken from the merged image's own
    // dmFields. With only DM_ORIENTATION in both and DM_PAPERSIZE in merged, the merged
    // dmPaperSize is synced again.
    if (!(both & DM_ORIENTATION)) return;
    fields = Fields(merged);
  }
  if (HasCustomSides(fields, merged))
    SyncSourcePaperFromDevmode(devmode, context);
  else if (fields & DM_PAPERSIZE)
    SyncSourcePaper(Short(merged, offsetof(DEVMODEW, dmPaperSize)), kSetting_dmPaperSize, context, devmode);
}

bool DriverIdMissing(PrinterContext* context) {
  // Two characters are enough, since only whether the first one is 0 matters.
  WCHAR text[2] = {};
  WCHAR* got = GetItemTextById(context, kSetting_rdmOther, text, 2);
  return !got || text[0] == 0;
}

}  // namespace

void SyncQueueEnvironment(PrinterContext* context) {
  SetEnvironmentByte(context, kSetting_rdmPresentUIMode,
                     GetItemValue(context, kSetting_rdmUIModeChange) ? 1 : 0);
  SetEnvironmentByte(context, kSetting_rdmBidiSupport, IsBidiEnabledQueue(context) ? 1 : 0);
  SetEnvironmentByte(context, kSetting_rdmServerClientMode, IsConnectionQueue(context) ? 1 : 0);
}

void ApplyMergedPublicFields(BYTE* merged, const BYTE* incoming, PrinterContext* context) {
  if (!merged || !incoming || !context) return;
  DWORD both = Fields(merged) & Fields(incoming);
  if (both & DM_DUPLEX) MergeDuplex(merged, context);
  if (both & DM_MEDIATYPE) {
    // The low 16 bits are taken as a signed number, so 0x00010005 becomes 5 and 0xFFFF becomes -1.
    auto media = static_cast<SHORT>(winsub::LoadU32(merged + offsetof(DEVMODEW, dmMediaType)) & 0xFFFF);
    SetItemValue(context, kSetting_rdmMediaType, media);
  }
  ReloadCurrentStamp(context);
  LoadUserMacroPreset(context);
  BroadcastModuleEvent(context, kModuleEventListChanged, nullptr);
  RefreshModulesAfterMerge(context);
  SendModuleCommand(context, kModuleCommandAfterMerge);
  auto* devmode = reinterpret_cast<DEVMODEW*>(merged);
  // Without a work area no merge flag is set, so the resolution sync runs.
  DWORD mergeFlags = context->workArea ? context->workArea->mergeState : 0;
  if (!(mergeFlags & kMergeNoResolutionDrop)) SyncResolutionFromPrintQuality(devmode, context);
  SyncMergedSourcePaper(merged, both, context);
  // Read here rather than earlier, so that it is the value left after the source paper sync.
  SyncOutputPaper(static_cast<LONG>(GetItemValue(context, kSetting_rdmOutPaperSize)),
                  kSetting_rdmOutPaperSize, context, devmode);
  SyncQueueEnvironment(context);
  if (DriverIdMissing(context)) StoreDriverIdCode(context);
  SetItemValue(context, kSetting_wdmUIStart, 0);
  RunItemDefaultHandlers(merged, context, kItemHandlersAfterMerge);
}
