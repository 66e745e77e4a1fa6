// Items kept together as one stored value: the administrator lock word and the two lock
// bytes in printer data, and the job actions as one decimal word of the per-user INI. The
// group's first item stands for the group for one call, under the group's name and type.
#include "foundation/context_records.h"
#include "foundation/paths.h"
#include "persistence/device_store.h"
#include "persistence/store/store_items.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"

namespace {
struct LockGroup {
  WORD first;
  WORD last;
  const WCHAR* valueName;
  DWORD typeCode;  // the container as a number: the 32-bit word or a byte
};
constexpr LockGroup kLockGroups[] = {
    {kSetting_rdmLockInfoLockInfo, kSetting_rdmLockInfoLockInfo + 31, u"rdmLockInfo", kItemTypeU32Alt},
    {kSetting_rdmLock000InfoBitDefault, kSetting_rdmLock000InfoBitResolution, u"rdmLock000InfoBit",
     kItemTypeU8},
    {kSetting_rdmLock001InfoBitColor, kSetting_rdmLock001InfoBitColor + 7, u"rdmLock001InfoBit", kItemTypeU8},
};

const LockGroup* GroupOf(WORD settingId) {
  for (const LockGroup& group : kLockGroups)
    if (settingId >= group.first && settingId <= group.last) return &group;
  return nullptr;
}

constexpr WCHAR kJobActionsName[] = u"rdmAction";
}  // namespace

int LockGroupRole(WORD settingId) {
  const LockGroup* group = GroupOf(settingId);
  if (!group) return 0;
  return settingId == group->first ? 1 : 2;
}

const WCHAR* StoredValueName(const OptionItem* item) {
  if (!item) return nullptr;
  auto id = static_cast<WORD>(item->id);
  if (item->storageKind == 1 && DescriptorBlock(item->descriptor) == 2)
    if (const LockGroup* group = GroupOf(id)) return id == group->first ? group->valueName : nullptr;
  if (id >= kSetting_rdmActionSecurity && id <= kSetting_rdmAction15 && item->storageKind == 2)
    return id == kSetting_rdmActionSecurity ? kJobActionsName : nullptr;
  return item->valueName;
}

int SaveLockGroup(HANDLE printer, PrinterContext* context, OptionItem* head) {
  if (!context || !head) return 0;
  const LockGroup* group = GroupOf(static_cast<WORD>(head->id));
  if (!group || group->first != head->id) return 0;
  ItemAlias alias(head, group->valueName, group->typeCode);
  return WriteItemToPrinterData(printer, context, head);
}

int LoadLockGroup(HANDLE printer, PrinterContext* context, OptionItem* head, DWORD mode,
                  RelayBlock* relayBlock) {
  if (!context || !head) return 0;
  const LockGroup* group = GroupOf(static_cast<WORD>(head->id));
  if (!group || group->first != head->id) return 0;
  DWORD rc;
  {
    ItemAlias alias(head, group->valueName, group->typeCode);
    rc = ReadItemPrinterDataResult(printer, context, head, mode, relayBlock);
  }
  if (rc == ERROR_SUCCESS) return 1;
  // Only a group value that is absent is rebuilt from the old per-bit values; one that is
  // there but unreadable (damaged, refused) is left for the administrator, never overwritten.
  if (rc != ERROR_FILE_NOT_FOUND) return 0;
  for (WORD id = group->first; id <= group->last; ++id) {
    OptionItem* member = FindItemById(context, id);
    if (member && member->valueName) ReadItemFromPrinterData(printer, context, member, mode, relayBlock);
  }
  SaveLockGroup(printer, context, head);
  return 1;
}

int LoadJobActions(PrinterContext* context, const WCHAR* iniPath) {
  OptionItem* head = FindItemById(context, kSetting_rdmActionSecurity);
  if (!head) return 0;
  ItemAlias alias(head, kJobActionsName, kItemTypeU16);
  return ReadItemFromIni(context, head, iniPath, nullptr, nullptr);
}

int SaveJobActions(HANDLE printer, PrinterContext* context, const WCHAR* iniPath) {
  OptionItem* head = FindItemById(context, kSetting_rdmActionSecurity);
  if (!head) return 0;
  ItemAlias alias(head, kJobActionsName, kItemTypeU16);
  return WriteItemToIni(printer, context, head, iniPath, nullptr, nullptr);
}

int GatherJobActions(PrinterContext* context, const WCHAR* iniPath, SectionBatch* batch) {
  OptionItem* head = FindItemById(context, kSetting_rdmActionSecurity);
  if (!head) return 0;
  ItemAlias alias(head, kJobActionsName, kItemTypeU16);
  return GatherItemForIni(context, head, iniPath, batch);
}
