#include "settings_verbs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "context/printer_context.h"
#include "description/desc_queries.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/locks.h"
#include "persistence/device_store.h"
#include "persistence/preset_list.h"
#include "persistence/store/store_items.h"
#include "settings/item_store.h"
#include "stored_group_verbs.h"
#include "tables/setting_ids.h"
#include "winsub/faults.h"
#include "winsub/windows.h"
#include "winsub/wtext.h"
#include "worker_session.h"

int AppendPresetsVerb(char** args) {
  worker::LibrarySession session(args[0]);
  if (!session.context) {
    worker::Say("no context");
    return 1;
  }
  const int count = std::atoi(args[1]);
  const std::string tag = args[2];
  worker::Say("ready");
  if (!worker::PassGate(args[3])) {
    worker::Say("no gate");
    return 1;
  }
  int appended = 0;
  for (int i = 0; i < count; ++i) {
    std::string name = tag + "-" + std::to_string(i);
    std::u16string file = winsub::Utf8ToUtf16("C:\\presets\\" + name + ".rsr");
    std::u16string wideName = winsub::Utf8ToUtf16(name);
    std::u16string comment = winsub::Utf8ToUtf16("by " + tag);
    appended += AppendPresetEntry(session.context, file.c_str(), wideName.c_str(), comment.c_str());
  }
  worker::Say("appended " + std::to_string(appended));
  return 0;
}

namespace {
// The items the load pass never takes: the public DEVMODE fields and the private header.
bool IsHeaderPosition(WORD position) { return position < 34 || (position >= 716 && position <= 741); }

bool IsFontListItem(uint64_t id) { return id >= kSetting_rdmFontTableNum && id <= kSetting_rdmOptionFont; }

// Every stored item to the value set: numbers 1 (a) or 2 (b), bits 1 or 0, texts five of the
// set's letter, raw fields filled with 0xA1 or 0xB2.
void ApplyValueSet(PrinterContext* context, bool setA) {
  TableVector<OptionItem>* table = context->optionItems;
  for (WORD position = 0; position < table->count; ++position) {
    auto* item = const_cast<OptionItem*>(&table->rows[position]);
    bool stored =
        item->storageKind == 2 || (item->storageKind == 1 && StorageClassOf(item) == kStorageClassDevice);
    if (!stored || IsHeaderPosition(position) || IsFontListItem(item->id)) continue;
    DWORD type = DescriptorType(item->descriptor);
    if (IsBitItemType(type)) {
      WriteItemValue(context, item, setA ? 1 : 0);
    } else if (StoredNumberWidth(type)) {
      WriteItemValue(context, item, setA ? 1 : 2);
    } else if (IsStoreTextType(type)) {
      SetItemText(context, item, setA ? u"aaaaa" : u"bbbbb");
    } else if (BYTE* field = ItemValueAddress(context, item)) {
      for (DWORD i = 0; i < DescriptorSize(item->descriptor); ++i) field[i] = setA ? 0xA1 : 0xB2;
    }
  }
}

// A font list of the context replaced by the description image's, cut to count records.
void UseImageList(PrinterContext* context, WORD countId, WORD listId, void* block, int count) {
  void** slot = GetFontTableSlot(context->settingsImage, listId);
  if (!block) return;
  FreeMem(*slot);
  *slot = block;
  SetItemValue(context, countId, count);
}

// Set b's records: the image's turned by one and one shorter, so that every record at a
// position differs from set a's and the list is shorter.
template <typename Row>
void TurnByOne(Row* rows, int count) {
  if (!rows || count < 2) return;
  Row first = rows[0];
  for (int i = 0; i + 1 < count; ++i) rows[i] = rows[i + 1];
  rows[count - 1] = first;
}

// The font lists of the set: the image's whole lists (a), or each turned by one record (the
// pairs reversed) and one record shorter (b).
void ApplyFontLists(PrinterContext* context, bool setA) {
  int count = 0;
  FontListRow* device = GetDeviceFontList(context, &count);
  if (!setA) TurnByOne(device, count);
  UseImageList(context, kSetting_rdmDeviceFontNum, kSetting_rdmDeviceFont, device, setA ? count : count - 1);
  FontListRow* option = GetCartridgeFontList(context, &count);
  if (!setA) TurnByOne(option, count);
  UseImageList(context, kSetting_rdmOptionFontNum, kSetting_rdmOptionFont, option, setA ? count : count - 1);
  FontSubstitutionRow* pairs = GetFontSubstitutionTable(context, &count);
  // Neighbouring pairs may share a device font, so the pairs are reversed rather than turned:
  // the first pairs of the two sets then differ in both halves.
  if (!setA && pairs) std::reverse(pairs, pairs + count);
  UseImageList(context, kSetting_rdmFontTableNum, kSetting_rdmFontTable, pairs, setA ? count : count - 1);
}

// One save as an apply makes it, of a fresh context set to the value set.
bool SaveValueSet(HANDLE printer, bool setA) {
  PrinterContext* context =
      CreatePrinterContext(printer, printer, nullptr, 0, kModeInterface, 0, nullptr, nullptr);
  if (!context) return false;
  ApplyValueSet(context, setA);
  ApplyFontLists(context, setA);
  PutChapterListSet(context, setA);
  SaveDeviceItems(printer, context, kStorageClassDevice, 0);
  SaveWorkAndDocumentItems(printer, context);
  SaveDeviceFontList(printer, context, 0);
  SaveOptionFontList(printer, context, 0);
  SaveFontSubstitutionTable(printer, context, 0);
  DestroyPrinterContext(context, kDestroyNowReason);
  return true;
}
}  // namespace

int SaveStoredVerb(char** args) { return worker::SaveSetsUntilKilled(args, SaveValueSet, "no context"); }

int StoreCyclesVerb(char** args) {
  worker::LibrarySession session(args[0]);
  if (!session.context) {
    worker::Say("no context");
    return 1;
  }
  auto deviceId = static_cast<WORD>(std::atoi(args[1]));
  auto iniId = static_cast<WORD>(std::atoi(args[2]));
  const int cycles = std::atoi(args[3]);
  worker::Say("ready");
  if (!worker::PassGate(args[4])) {
    worker::Say("no gate");
    return 1;
  }
  int done = 0;
  for (int n = 1; n <= cycles; ++n) {
    PrinterContext* context = CreatePrinterContext(session.printer, session.printer, nullptr, 0,
                                                   kModeInterface, 0, nullptr, nullptr);
    if (!context) break;
    SetItemValue(context, deviceId, n);
    SaveDeviceItems(session.printer, context, kStorageClassDevice, 0);
    WaitGlobalMutex(context);
    LoadStoredSettings(session.printer, kLoadWorkAndDocument, context);
    OptionItem* owned = FindItemById(context, iniId);
    if (iniId == kSetting_rdmActionSecurity) {
      ItemAlias word(owned, u"rdmAction", kItemTypeU16);
      WriteItemValue(context, owned, n);
    } else if (IsStoreTextType(DescriptorType(owned->descriptor)))
      SetItemText(context, owned, winsub::Utf8ToUtf16(std::to_string(n)).c_str());
    else
      WriteItemValue(context, owned, n);
    SaveWorkAndDocumentItems(session.printer, context);
    ReleaseGlobalMutex(context);
    DestroyPrinterContext(context, kDestroyNowReason);
    ++done;
  }
  worker::Say("done " + std::to_string(done));
  return 0;
}
