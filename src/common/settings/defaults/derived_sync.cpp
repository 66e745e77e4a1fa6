// What follows the defaults or a change of settings: the item handlers, the derived paper and
// resolution settings, the queue's environment bytes, the model texts of the private header,
// and the public duplex and media-type fields kept in step with the settings.
#include <cstring>

#include "bus/module_bus.h"
#include "foundation/context_records.h"
#include "foundation/library_variant.h"
#include "foundation/model_record.h"
#include "foundation/printer_facts.h"
#include "settings/defaults/devmode_defaults.h"
#include "settings/defaults/item_default_table.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/devmode/public_merge.h"
#include "settings/item_store.h"
#include "settings/paper/paper_sync.h"
#include "settings/paper/resolution.h"
#include "settings/services/model_settings.h"
#include "settings/services/setting_services.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"
#include "winsub/unaligned.h"

namespace {
constexpr char kJobCredentialMark[] = "ZCOMMON";
constexpr BYTE kJobCredentialVersion = 5;
static_assert(sizeof kJobCredentialMark <= kZcomMarkBytes);

constexpr DWORD kDuplexAt = offsetof(DEVMODEW, dmDuplex);
constexpr DWORD kOrientationAt = offsetof(DEVMODEW, dmOrientation);
constexpr DWORD kMediaTypeAt = offsetof(DEVMODEW, dmMediaType);
constexpr DWORD kFieldsAt = offsetof(DEVMODEW, dmFields);
constexpr DWORD kFirstDriverMediaType = 256;
constexpr SHORT kSimplex = 1, kVerticalDuplex = 2, kHorizontalDuplex = 3;
// Id group of the duplex types that bind on the long edge in portrait.
constexpr DWORD kPortraitLongEdgeTypes = 0;

BYTE* ImageOr(BYTE* devmode, PrinterContext* context) {
  if (devmode) return devmode;
  return context ? context->settingsImage : nullptr;
}

// A model text into a 16-byte header field: zero-filled, and always terminated within it so
// that the signature check can read it.
void StampModelText(BYTE* image, DWORD at, const char* text) {
  std::memset(image + at, 0, kModelTextBytes);
  if (text) std::memcpy(image + at, text, strnlen(text, kModelTextBytes - 1));
}

LONG SettingValue(PrinterContext* context, WORD settingId) {
  return static_cast<LONG>(GetItemValue(context, settingId));
}
}  // namespace

void FinishDefaults(BYTE* devmode, PrinterContext* context) {
  RunItemDefaultHandlers(devmode, context, kDefaultsMode);
  SyncDerivedItems(devmode, context, 1);
  StampPrivateVersionStrings(context);
}

void StampPrivateVersionStrings(PrinterContext* context) {
  BYTE* image = context ? context->settingsImage : nullptr;
  if (!image) return;
  StampModelText(image, kIniFileNameAt, ModelRecordText(context, kModelSlotUserIniName));
  StampModelText(image, kCdcVersionAt, ModelRecordText(context, kModelSlotCdcVersion));
  StampModelText(image, kZpjlVersionAt, ModelRecordText(context, kModelSlotZpjlVersion));
  std::memset(image + kZcomMarkAt, 0, kZcomMarkBytes);
  image[kZcomVersionAt] = 0;
  std::memset(image + kZcomMemberAt, 0, kZcomBlockBytes);
  std::memset(image + kZcomCapsAt, 0, kZcomBlockBytes);
  // The interface DLL marks the images that may carry job-credential exchanges.
  if (GetLibraryVariant()->settingsForm.marksJobCredentialImages && IsJobCredentialEnabled()) {
    std::memcpy(image + kZcomMarkAt, kJobCredentialMark, sizeof kJobCredentialMark);
    image[kZcomVersionAt] = kJobCredentialVersion;
  }
}

void SyncDerivedItems(BYTE* devmode, PrinterContext* context, int kind) {
  if (!context || !context->settingsImage) return;
  auto* dm = reinterpret_cast<DEVMODEW*>(ImageOr(devmode, context));
  SyncResolutionFromWidth(dm, context);
  SyncSourcePaper(SettingValue(context, kSetting_dmPaperSize), kSetting_dmPaperSize, context, dm);
  SyncOutputPaper(SettingValue(context, kSetting_rdmOutPaperSize), kSetting_rdmOutPaperSize, context, dm);
  SetPresentUIMode(context, GetItemValue(context, kSetting_rdmUIModeChange) != 0 ? 1 : 0);
  SetBidiSupport(context, IsBidiEnabledQueue(context) ? 1 : 0);
  SetServerClientMode(context, IsConnectionQueue(context) ? 1 : 0);
  if (kind == 1 || kind == 3 || kind == 4) StoreDriverIdCode(context);
  SetItemValue(context, kSetting_wdmUIStart, 0);
  BroadcastModuleEvent(context, kModuleEventSyncDerivedItems, nullptr);
  SetItemValue(context, kSetting_rdmExtOutputEMFSpool, 1);
}

void SyncDevmodeFromSettings(BYTE* devmode, PrinterContext* context, int kind) {
  SyncDerivedItems(devmode, context, kind);
  // A paper chosen in the settings leaves no form name of the paper before it.
  if (BYTE* image = ImageOr(devmode, context)) NameFormOfPaper(image, context);
  SyncDevmodeDuplex(devmode, context);
  SyncDevmodeMediaType(devmode, context);
}

void SyncDevmodeDuplex(BYTE* devmode, PrinterContext* context) {
  BYTE* image = ImageOr(devmode, context);
  if (!image || !context) return;
  SHORT duplex = winsub::LoadI16(image + kDuplexAt);
  if (GetItemValue(context, kSetting_rdmFuncSelectDuplex) == 0) {
    duplex = kSimplex;
  } else if (GetCustomFuncValue(context, kSetting_wdmCustomFunc0) != 0 && duplex != kVerticalDuplex &&
             duplex != kHorizontalDuplex) {
    return;
  } else {
    LONG type = SettingValue(context, kSetting_rdmDuplexType);
    bool landscape = winsub::LoadI16(image + kOrientationAt) == kValue_dmOrientation_Landscape;
    if (type == 0)
      duplex = kSimplex;
    else if (IsInIdGroup(kPortraitLongEdgeTypes, type))
      duplex = landscape ? kVerticalDuplex : kHorizontalDuplex;
    else
      duplex = landscape ? kHorizontalDuplex : kVerticalDuplex;
  }
  winsub::StoreU16(image + kDuplexAt, static_cast<uint16_t>(duplex));
}

void SyncDevmodeMediaType(BYTE* devmode, PrinterContext* context) {
  BYTE* image = ImageOr(devmode, context);
  if (!image || !context) return;
  auto media = static_cast<DWORD>(SettingValue(context, kSetting_rdmMediaType));
  winsub::StoreU32(image + kMediaTypeAt, media);
  // A media of the driver's own is declared, so that an application and the next merge read it
  // from the field rather than the printer's plain paper.
  if (media >= kFirstDriverMediaType) {
    DWORD fields = winsub::LoadU32(image + kFieldsAt);
    winsub::StoreU32(image + kFieldsAt, fields | DM_MEDIATYPE);
  }
}
