// When the device configuration is read and how: stored results are used when they exist,
// acquisition can be switched off or skipped on a relayed connection, and a pass checks the
// device's model against the driver's list before the mapping reads anything.
#include "device/bidi_acquire.h"

#include <cstring>

#include "device/bidi_state.h"
#include "device/device_mapping.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/languages.h"
#include "foundation/library_variant.h"
#include "foundation/paths.h"
#include "foundation/printer_facts.h"
#include "foundation/wide_text.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "winsub/errors.h"

namespace {
// GetRelayConnectionState: the relay connection of a terminal-server session is in use.
constexpr int kRelayInUse = 1;
// Sections "Models1", "Models2", ... are read up to this number.
constexpr int kMaxModelSections = 9999;

// "Models" and n.
void ModelSectionName(int n, WCHAR* name) {
  const WCHAR prefix[] = u"Models";
  int at = 0;
  for (; prefix[at]; ++at) name[at] = prefix[at];
  WCHAR digits[8];
  int count = 0;
  do {
    digits[count++] = static_cast<WCHAR>(u'0' + n % 10);
    n /= 10;
  } while (n && count < 7);
  while (count) name[at++] = digits[--count];
  name[at] = 0;
}

// The model check over the driver-directory INI's "Models%d" sections: a listed model is
// accepted; without any list the device must report the driver's own model entry. With the
// check off every model is accepted, list or not.
int IsModelAccepted(PrinterContext* context, const WCHAR* deviceModel, const WCHAR* ownModel) {
  if (!IsBidiSupportedForModel(context)) return 1;
  WCHAR ini[kDriverIniPathChars] = {};
  WCHAR driver[kDriverNameChars] = {};
  WideCopyCut(ini, kDriverIniPathChars, DriverIniPath(context));
  WideCopyCut(driver, kDriverNameChars, DriverName(context));
  for (int n = 1; n <= kMaxModelSections; ++n) {
    WCHAR section[16];
    ModelSectionName(n, section);
    // One character more than a model name holds: a longer entry is no model name and must
    // not match the device's name by its first 32 characters.
    WCHAR entry[kBidiModelNameChars + 1] = {};
    IniGetString(section, driver, u"", entry, kBidiModelNameChars + 1, ini);
    if (!entry[0]) return n == 1 && WideEqual(deviceModel, ownModel) ? 1 : 0;
    if (WideLength(entry) < kBidiModelNameChars && WideEqual(deviceModel, entry)) return 1;
  }
  return 0;
}

DWORD BlobSize(PrinterContext* context, WORD settingId, OptionItem** item) {
  *item = FindItemById(context, settingId);
  return *item ? DescriptorSize((*item)->descriptor) : 0;
}

void WriteBlob(PrinterContext* context, OptionItem* item, const BYTE* blob, DWORD size) {
  BYTE* field = item ? ItemValueAddress(context, item) : nullptr;
  if (field && size) std::memcpy(field, blob, size);
}

struct AcquirePassArgs {
  HWND parent;
  DWORD flags;
};

// The acquisition proper: the device read into the settings, and its flags kept where the
// caller may.
int AcquirePass(PrinterContext* context, void* data) {
  const auto* args = static_cast<const AcquirePassArgs*>(data);
  int answer = 0;
  if (!IsBidiSupported(context)) {
    SetBiDirect(context, 0);
    answer = 1;
  } else if (IsBidiEnabledQueue(context) && ProbeBidiDevice(context, args->flags) == 1) {
    const LibraryVariant* variant = GetLibraryVariant();
    HWND window = nullptr;
    if ((args->flags & kBidiInteractive) && variant->showBidiProgress)
      window = variant->showBidiProgress(context, args->parent, kMessage_BidiProgress);
    answer = QueryBidiDevice(GetOsKind(context), args->flags, context);
    if (window && variant->closeBidiProgress) variant->closeBidiProgress(context, window);
    if (answer == 1) {
      WritePrinterDataBidiFlag(context, 1);
      WritePrinterDataBidiFunc(context, GetBidiFunc(context));
      SetBiDirect(context, 1);
      if (CanWritePrinterData(context))
        ClearUserBidiSettings(context);
      else if (GetServerClientMode(context) != 1)
        SaveUserBidiSettings(context);
    } else {
      answer = 0;
      SetBiDirect(context, 0);
    }
  } else {
    SetBiDirect(context, 0);
  }
  return answer;
}
}  // namespace

int MarkBidiState(PrinterContext* context) {
  SetBiDirect(context, IsBidiSupported(context) ? 1 : 0);
  return 1;
}

int RefreshBidiState(PrinterContext* context, int acquire) {
  if (!context) return 0;
  int stored = GetServerClientMode(context) == 1 || !HasUserBidiFlag(context)
                   ? IsPrinterDataBidiFlagSet(context)
                   : IsUserBidiFlagSet(context);
  if (stored) return MarkBidiState(context);
  if (acquire) return AcquireBidiNow(context);
  SetBiDirect(context, 0);
  return 0;
}

int AcquireBidiNow(PrinterContext* context) {
  return AcquireDeviceConfiguration(context, nullptr, kBidiAutomatic);
}

int AcquireBidiIntoDevmode(PrinterContext* context, HWND parent) {
  return AcquireDeviceConfiguration(context, parent, kBidiInteractive);
}

int RunBidiPass(PrinterContext* context, BidiPass pass, void* data) {
  OptionItem* systemItem = nullptr;
  OptionItem* emulationItem = nullptr;
  DWORD systemSize = BlobSize(context, kSetting_rdmSystemVersion, &systemItem);
  DWORD emulationSize = BlobSize(context, kSetting_rdmEmulationVersion, &emulationItem);
  auto* systemZeros = static_cast<BYTE*>(AllocMem(systemSize ? systemSize : 1));
  auto* emulationZeros = static_cast<BYTE*>(AllocMem(emulationSize ? emulationSize : 1));
  if (!systemZeros || !emulationZeros) {
    FreeMem(systemZeros);
    FreeMem(emulationZeros);
    return 0;
  }
  int answer = pass(context, data);
  if (!answer) {
    WriteBlob(context, systemItem, systemZeros, systemSize);
    WriteBlob(context, emulationItem, emulationZeros, emulationSize);
  }
  FreeMem(systemZeros);
  FreeMem(emulationZeros);
  return answer;
}

int AcquireDeviceConfiguration(PrinterContext* context, HWND parent, DWORD flags) {
  if (!context) return 0;
  if ((TestFeatureBit(kRelayFeatureDuvelo) || TestFeatureBit(kRelayFeatureZt)) &&
      GetRelayConnectionState(context) == kRelayInUse)
    return 1;
  AcquirePassArgs args = {parent, flags};
  return RunBidiPass(context, AcquirePass, &args);
}

int QueryBidiDevice(BYTE, DWORD flags, PrinterContext* context) {
  if (!context) return 0;
  auto* deviceModel = static_cast<WCHAR*>(AllocMem(kBidiModelNameChars * sizeof(WCHAR)));
  const WCHAR* entry = GetModelsEntry(context);
  if (!deviceModel || !entry) {
    FreeMem(deviceModel);
    return 0;
  }
  WCHAR ownModel[kModelsEntryChars];
  WideCopyCut(ownModel, kModelsEntryChars, entry);
  BidiBinding binding;
  if (!LoadBidiBinding(context, &binding)) {
    FreeMem(deviceModel);
    return 0;
  }
  BidiApiTable& api = binding.table;
  int result = 0;
  HANDLE device = nullptr;
  INT ok = 0;
  const WCHAR* name = PrinterNameWithServer(context);
  // The device is opened, then its model asked; either failing ends the pass.
  if (!api.open || !name || !api.open(name, &device, &ok) || !ok || !api.modelName ||
      !api.modelName(device, 0, deviceModel, kBidiModelNameChars)) {
    RecordBidiFailure(context);
  } else {
    // A name that fills the buffer has no terminator of its own.
    deviceModel[kBidiModelNameChars - 1] = 0;
    if (IsModelAccepted(context, deviceModel, ownModel)) {
      HANDLE query = nullptr;
      WORD reserved = 0;
      DWORD queryFlags = (flags & kBidiQueryOnly) ? kBidiQueryOnlyFlags : kBidiFullQueryFlags;
      if (!api.beginQuery || (!api.beginQuery(device, &query, queryFlags, &reserved) &&
                              GetBidiError() != kBidiErrorQueryPending)) {
        RecordBidiFailure(context);
      } else {
        result = (flags & kBidiQueryOnly) ? QueryOnlyPass(&api, device, query, context)
                                          : StoreBidiResults(&api, device, query, context);
      }
    }
  }
  if (device && api.close) api.close(device);
  FreeBidiBinding(&binding);
  FreeMem(deviceModel);
  return result;
}
