// The store under processes that die or race: a save killed at any write leaves every
// printer-data value and INI key wholly one of the two value sets, the INI readable, and each
// group stored as one unit (the chapter list, each font list, the substitution table) as a new
// context reads it wholly one set's; eight processes saving their own items at once each
// keep their last value, and a reader sees only values someone wrote.
//
// The long forms run under `ctest -L soak` (KOLT_SOAK set): a kill at every write of one
// save, and 1,000 cycles per process instead of 100.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "../store_fixture.h"
#include "description/desc_queries.h"
#include "foundation/paths.h"
#include "kolt/chapter_entry.h"
#include "loop_counts.h"
#include "modules/chapter_module.h"
#include "persistence/device_store.h"
#include "persistence/store/store_items.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "winsub/host.h"
#include "worker_client.h"

namespace store_reliability_test {

namespace {
bool Soak() { return std::getenv("KOLT_SOAK") != nullptr; }

using Values = std::map<std::u16string, std::string>;

// A worker killed by SIGKILL ends with 128 + 9.
constexpr int kKilled = 128 + SIGKILL;

class StoreReliabilityTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    PrinterContext* context = Fresh();
    ASSERT_NE(context, nullptr);
    iniPath_ = UserIniPath(context);
    section_ = PrinterNameWithServer(context);
    Destroy(context);
  }

  // Every printer-data value of the printer, by key and name.
  Values PrinterData() {
    Values values;
    for (const auto& entry : winsub::host::ListPrinterData(kPrinter))
      values[entry.key + u"\\" + entry.name] = entry.data;
    return values;
  }

  // Every key of the per-user INI by section and key; a line that is neither a section, a
  // key nor empty fails the test.
  std::map<std::string, std::string> IniKeys() {
    std::map<std::string, std::string> keys;
    std::string text = ReadFileBytes(iniPath_);
    std::string section;
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find('\n', at);
      std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
      at = end == std::string::npos ? text.size() : end + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty()) continue;
      if (line.front() == '[' && line.back() == ']') {
        section = line.substr(1, line.size() - 2);
        continue;
      }
      size_t equals = line.find('=');
      EXPECT_NE(equals, std::string::npos) << "unreadable INI line: " << line;
      if (equals != std::string::npos) keys[section + "/" + line.substr(0, equals)] = line.substr(equals + 1);
    }
    return keys;
  }

  template <typename Map>
  static void ExpectWhole(const Map& now, const Map& a, const Map& b, const char* store) {
    for (const auto& [name, value] : now) {
      auto inA = a.find(name);
      auto inB = b.find(name);
      bool whole = (inA != a.end() && inA->second == value) || (inB != b.end() && inB->second == value);
      EXPECT_TRUE(whole) << store << " value " << std::string(name.begin(), name.end())
                         << " is neither A nor B";
    }
    for (const auto& [name, value] : a) {
      if (b.count(name)) {
        EXPECT_TRUE(now.count(name)) << store << " lost " << std::string(name.begin(), name.end());
      }
    }
  }

  // A value by its name under any key of the printer's data; null when absent.
  static const std::string* Find(const Values& data, const std::u16string& name) {
    for (const auto& [key, value] : data)
      if (key.size() > name.size() &&
          key.compare(key.size() - name.size() - 1, std::u16string::npos, u"\\" + name) == 0)
        return &value;
    return nullptr;
  }
  // A 2-byte count (0 when absent; 0xFFFF for a value of another size).
  static WORD Count(const Values& data, const std::u16string& name) {
    const std::string* value = Find(data, name);
    if (!value) return 0;
    if (value->size() != 2) return 0xFFFF;
    return static_cast<WORD>(BYTE((*value)[0]) | BYTE((*value)[1]) << 8);
  }
  static size_t Size(const Values& data, const std::u16string& name) {
    const std::string* value = Find(data, name);
    return value ? value->size() : 0;
  }

  // What a new context reads of each group stored as one unit: the chapter list of the work
  // items (count and entries), the two font lists and the substitution table, by content.
  struct Groups {
    std::string chapters, deviceFonts, optionFonts, fontTable;
  };
  static std::string Block(PrinterContext* context, WORD countId, WORD listId, size_t rowBytes) {
    auto count = static_cast<size_t>(GetItemValue(context, countId));
    const void* rows = *GetFontTableSlot(context->settingsImage, listId);
    std::string bytes = std::to_string(count) + ":";
    if (rows) bytes.append(static_cast<const char*>(rows), count * rowBytes);
    return bytes;
  }
  Groups ReadGroups() {
    Groups groups;
    PrinterContext* context = Fresh();
    EXPECT_NE(context, nullptr);
    if (!context) return groups;
    groups.deviceFonts =
        Block(context, kSetting_rdmDeviceFontNum, kSetting_rdmDeviceFont, sizeof(FontListRow));
    groups.optionFonts =
        Block(context, kSetting_rdmOptionFontNum, kSetting_rdmOptionFont, sizeof(FontListRow));
    groups.fontTable =
        Block(context, kSetting_rdmFontTableNum, kSetting_rdmFontTable, sizeof(FontSubstitutionRow));
    SetItemValue(context, kSetting_wdmChapterMax, 20);
    LoadDeviceItems(printer_, context, kStorageClassWork, 2, nullptr);
    auto count = static_cast<int>(GetItemValue(context, kSetting_wdmChapterNum));
    groups.chapters = std::to_string(count) + ":";
    for (int i = 0; i < count; ++i) {
      const ChapterEntry* entry = GetChapterEntry(context, i);
      if (!entry) break;
      groups.chapters += std::to_string(entry->page) + "/" + std::to_string(entry->tray) + "/" +
                         std::to_string(entry->kind) + "/" + std::to_string(entry->print) + " ";
    }
    Destroy(context);
    return groups;
  }

  // Each group is set A's whole or set B's whole.
  void ExpectGroupsWhole() {
    Groups now = ReadGroups();
    const std::pair<const char*, std::string Groups::*> parts[] = {{"chapter list", &Groups::chapters},
                                                                   {"device fonts", &Groups::deviceFonts},
                                                                   {"option fonts", &Groups::optionFonts},
                                                                   {"font table", &Groups::fontTable}};
    for (const auto& [name, part] : parts)
      EXPECT_TRUE(now.*part == groupsA_.*part || now.*part == groupsB_.*part) << name << " is torn";
  }

  static std::u16string Number(int n) {
    std::string text = std::to_string(n);
    return std::u16string(text.begin(), text.end());
  }

  // Saves value sets A and B in turn and keeps what each leaves in the two stores.
  void TakeBothSets() {
    ASSERT_EQ(RunWorker("save-stored", root_, {"Sample", "a", "0", "0"}), "saved");
    dataA_ = PrinterData();
    iniA_ = IniKeys();
    groupsA_ = ReadGroups();
    ASSERT_EQ(RunWorker("save-stored", root_, {"Sample", "b", "0", "0"}), "saved");
    dataB_ = PrinterData();
    iniB_ = IniKeys();
    groupsB_ = ReadGroups();
    // The sets differ in every value, every font record and pair and the chapter list's
    // length, so that a torn value or group would show.
    ASSERT_NE(dataA_, dataB_);
    ASSERT_NE(iniA_, iniB_);
    ASSERT_NE(Count(dataA_, u"DeviceFontNum"), Count(dataB_, u"DeviceFontNum"));
    for (const char16_t* pair : {u"TTFontTable1", u"TTFontTable2", u"DevFontTable1"})
      ASSERT_NE(*Find(dataA_, pair), *Find(dataB_, pair)) << std::string(pair, pair + 12);
    ASSERT_NE(groupsA_.chapters, groupsB_.chapters);
    ASSERT_NE(groupsA_.chapters.substr(0, 2), groupsB_.chapters.substr(0, 2));
    ASSERT_NE(groupsA_.deviceFonts, groupsB_.deviceFonts);
    ASSERT_NE(groupsA_.optionFonts, groupsB_.optionFonts);
    ASSERT_NE(groupsA_.fontTable, groupsB_.fontTable);
  }

  void ExpectWholeState() {
    ExpectWhole(PrinterData(), dataA_, dataB_, "printer-data");
    ExpectWhole(IniKeys(), iniA_, iniB_, "INI");
    ExpectGroupsWhole();
  }

  std::u16string iniPath_, section_;
  Values dataA_, dataB_;
  std::map<std::string, std::string> iniA_, iniB_;
  Groups groupsA_, groupsB_;
};

TEST_F(StoreReliabilityTest, ASaveKilledAtAnyWriteLeavesEveryValueWhole) {
  TakeBothSets();
  std::vector<unsigned long long> kills;
  if (Soak()) {
    // Every write of one save: the worker saves the other set once after the kill is armed,
    // and survives once the kill lies beyond its last write.
    for (unsigned long long n = 1;; ++n) {
      SCOPED_TRACE(n);
      WorkerProcess worker = StartWorker("save-stored", root_, {"Sample", "a", std::to_string(n), "0"});
      ASSERT_EQ(ReadWorkerLine(worker), "ready");
      std::string last = ReadWorkerLine(worker, 60000);
      int status = WaitWorker(worker);
      ExpectWholeState();
      if (last == "survived") break;
      ASSERT_EQ(status, kKilled);
      ASSERT_LT(n, 10000u);
    }
  }
  std::mt19937 random(20261212);
  for (int i = 0, count = LoopCount(50, 12); i < count; ++i)
    kills.push_back(std::uniform_int_distribution<unsigned long long>(1, 400)(random));
  for (unsigned long long n : kills) {
    SCOPED_TRACE(n);
    // Saving the two sets in turn until the n-th write from the start.
    WorkerProcess worker = StartWorker("save-stored", root_, {"Sample", "a", std::to_string(n), "1"});
    ASSERT_EQ(ReadWorkerLine(worker), "ready");
    EXPECT_EQ(WaitWorker(worker), kKilled);
    ExpectWholeState();
  }
}

TEST_F(StoreReliabilityTest, ASaveKilledAtARandomTimeLeavesEveryValueWhole) {
  TakeBothSets();
  std::mt19937 random(1212);
  const int runs = Soak() ? 100 : 10;
  for (int i = 0; i < runs; ++i) {
    int ms = std::uniform_int_distribution<int>(1, 150)(random);
    SCOPED_TRACE(ms);
    // A kill that never comes by the write count: the worker saves until it is killed.
    WorkerProcess worker = StartWorker("save-stored", root_, {"Sample", "a", "1000000000000", "1"});
    ASSERT_EQ(ReadWorkerLine(worker), "ready");
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    ::kill(worker.pid, SIGKILL);
    EXPECT_EQ(WaitWorker(worker), kKilled);
    ExpectWholeState();
  }
}

// An owned per-user item's counter: its number, for a text item its decimal text, for the
// job actions their one stored word (there are not eight number items in the per-user INI
// that hold 1,000).
INT_PTR Owned(PrinterContext* context, WORD id) {
  OptionItem* item = FindItemById(context, id);
  if (id == kSetting_rdmActionSecurity) {
    ItemAlias word(item, u"rdmAction", kItemTypeU16);
    return ReadItemValue(context, item);
  }
  if (!IsStoreTextType(DescriptorType(item->descriptor))) return GetItemValue(context, id);
  WCHAR text[64] = {};
  GetItemTextById(context, id, text, 64);
  std::u16string digits(text);
  if (digits.empty() || digits.find_first_not_of(u"0123456789") != std::u16string::npos) return -1;
  return std::stol(std::string(digits.begin(), digits.end()));
}

void SetOwned(PrinterContext* context, WORD id, int value) {
  OptionItem* item = FindItemById(context, id);
  if (id == kSetting_rdmActionSecurity) {
    ItemAlias word(item, u"rdmAction", kItemTypeU16);
    WriteItemValue(context, item, value);
    return;
  }
  if (!IsStoreTextType(DescriptorType(item->descriptor))) {
    WriteItemValue(context, item, value);
    return;
  }
  std::string digits = std::to_string(value);
  SetItemText(context, item, std::u16string(digits.begin(), digits.end()).c_str());
}

// Eight processes, each owning a printer-data item and a per-user INI item.
TEST_F(StoreReliabilityTest, EightProcessesKeepTheirOwnLastValuesAndAReaderSeesOnlyWrittenOnes) {
  constexpr int kProcesses = 8;
  const int cycles = Soak() ? 1000 : LoopCount(100, 20);
  PrinterContext* context = Fresh();
  ASSERT_NE(context, nullptr);
  std::vector<WORD> deviceItems, iniItems;
  TableVector<OptionItem>* table = context->optionItems;
  // The trays' paper settings: 2-byte printer-data values.
  for (WORD i = 0; i < table->count && deviceItems.size() < kProcesses; ++i) {
    const OptionItem& item = table->rows[i];
    std::u16string name = item.valueName ? item.valueName : u"";
    if (item.storageKind == 1 && StorageClassOf(&item) == kStorageClassDevice &&
        StoredNumberWidth(DescriptorType(item.descriptor)) == 2 && name.size() > 5 &&
        name.compare(name.size() - 5, 5, u"Paper") == 0)
      deviceItems.push_back(static_cast<WORD>(item.id));
  }
  ASSERT_EQ(deviceItems.size(), static_cast<size_t>(kProcesses));
  for (WORD i = 0; i < table->count && iniItems.size() < kProcesses; ++i) {
    const OptionItem& item = table->rows[i];
    DWORD type = DescriptorType(item.descriptor);
    int itemClass = StorageClassOf(&item);
    bool perUser = itemClass == kStorageClassWork || itemClass == kStorageClassDocument;
    DWORD chars =
        IsStoreWideType(type) ? DescriptorSize(item.descriptor) / 2 : DescriptorSize(item.descriptor);
    bool holdsCounter = StoredNumberWidth(type) >= 2 || (IsStoreTextType(type) && chars >= 5);
    bool jobActions = item.id == kSetting_rdmActionSecurity;
    if (item.storageKind == 2 && perUser && (holdsCounter || jobActions) && item.valueName &&
        (StoredValueName(&item) == item.valueName || jobActions))
      iniItems.push_back(static_cast<WORD>(item.id));
  }
  ASSERT_EQ(iniItems.size(), static_cast<size_t>(kProcesses));
  for (int i = 0; i < kProcesses; ++i) {
    SetItemValue(context, deviceItems[i], 0);
    SetOwned(context, iniItems[i], 0);
  }
  SaveDeviceItems(printer_, context, kStorageClassDevice, kSaveAllItems);
  SaveWorkAndDocumentItems(printer_, context);
  Destroy(context);

  HANDLE gate = CreateMutexW(nullptr, TRUE, u"StoreCyclesGate");
  ASSERT_NE(gate, nullptr);
  // The soak's cycles take longer than ten minutes under a sanitizer: its workers live as long
  // as ctest gives the soak.
  const unsigned watchdog = Soak() ? 3600 : 600;
  std::vector<WorkerProcess> workers;
  for (int i = 0; i < kProcesses; ++i)
    workers.push_back(StartWorker("store-cycles", root_,
                                  {"Sample", std::to_string(deviceItems[i]), std::to_string(iniItems[i]),
                                   std::to_string(cycles), "StoreCyclesGate"},
                                  watchdog));
  for (WorkerProcess& worker : workers) ASSERT_EQ(ReadWorkerLine(worker), "ready");
  auto started = std::chrono::steady_clock::now();
  ReleaseMutex(gate);

  // This process reads while they run: every value is one an owner wrote, and never older
  // than one read before.
  std::vector<INT_PTR> lastDevice(kProcesses, 0), lastIni(kProcesses, 0);
  std::vector<std::string> done(kProcesses);
  int reads = 0;
  for (bool running = true; running; ++reads) {
    PrinterContext* reader = Fresh();
    ASSERT_NE(reader, nullptr);
    for (int i = 0; i < kProcesses; ++i) {
      INT_PTR device = GetItemValue(reader, deviceItems[i]);
      INT_PTR ini = Owned(reader, iniItems[i]);
      EXPECT_TRUE(device >= lastDevice[i] && device <= cycles) << i << ": " << device;
      EXPECT_TRUE(ini >= lastIni[i] && ini <= cycles) << i << ": " << ini;
      lastDevice[i] = device;
      lastIni[i] = ini;
    }
    Destroy(reader);
    running = false;
    for (int i = 0; i < kProcesses; ++i) {
      if (!done[i].empty()) continue;
      done[i] = ReadWorkerLine(workers[i], 0);
      // A worker that ended without its last line ends the reading too; the checks below say which.
      running = running || (done[i].empty() && !workers[i].ended);
    }
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  for (int i = 0; i < kProcesses; ++i) {
    EXPECT_EQ(done[i], "done " + std::to_string(cycles));
    EXPECT_EQ(WaitWorker(workers[i]), 0);
  }
  CloseHandle(gate);
  std::printf("%d processes x %d cycles: %.1f s, %d reads\n", kProcesses, cycles, seconds, reads);

  PrinterContext* last = Fresh();
  ASSERT_NE(last, nullptr);
  for (int i = 0; i < kProcesses; ++i) {
    EXPECT_EQ(GetItemValue(last, deviceItems[i]), cycles) << i;
    EXPECT_EQ(Owned(last, iniItems[i]), cycles) << i;
  }
}

}  // namespace

}  // namespace store_reliability_test
