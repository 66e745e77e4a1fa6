// Fuzz entry of the job start's command text under hostile DEVMODE texts: the fuller sample
// printer's DEVMODE with a text stamp, a locked print and the user code switched on has its text
// fields overwritten by the input, in turn (each field takes the next bytes, as many as it
// holds, and the texts are put back after the merge, which keeps some of them elsewhere); a
// device instance enabled over it builds the job-start text. The text is refused whole, or every
// line of it ends in CR LF, no CR or LF stands elsewhere, no NUL is in it and no line holds
// more quotes than its one value's two.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "command_text/command_text.h"
#include "context/library_state.h"
#include "context/printer_context.h"
#include "fuzz_entries.h"
#include "gr64/graphics_variant.h"
#include "graphics_printer.h"
#include "pdev/graphics_dll.h"
#include "pdev/hooks.h"
#include "pdev/pdev.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "test_machine.h"
#include "winsub/spooler.h"

namespace {
const char16_t kDriver[] = u"KOLT job text driver";
HANDLE g_printer = nullptr;
constexpr INT_PTR kLockedPrint = 3;

// The text settings a job names, in the order the input fills them.
constexpr WORD kTextSettings[] = {
    kSetting_wdmWmChar,       kSetting_rdmUserID,     kSetting_rdmJOBPassword, kSetting_wdmJOBPassword,
    kSetting_rdmLogCode,      kSetting_wdmWmFontName, kSetting_wdmWmImage,     kSetting_rdmOwnerName,
    kSetting_rdmDocumentName, kSetting_rdmHFString,   kSetting_rdmHFFontName,  kSetting_rdmStoredPassword};

struct Field {
  size_t at;
  size_t bytes;
};
std::vector<BYTE> g_base;
std::vector<Field> g_fields;

Pdev* EnableOver(BYTE* devmode) {
  GDIINFO gdiinfo;
  DEVINFO devinfo;
  return reinterpret_cast<Pdev*>(DrvEnablePDEV(reinterpret_cast<DEVMODEW*>(devmode), nullptr, 0, nullptr,
                                               sizeof gdiinfo, reinterpret_cast<ULONG*>(&gdiinfo),
                                               sizeof devinfo, &devinfo, nullptr, nullptr, g_printer));
}

void SwitchOn(PrinterContext* context) {
  SetItemValue(context, kSetting_rdmFuncSelectWaterMark, 1);
  SetItemValue(context, kSetting_rdmWmKind, 1);
  SetItemValue(context, kSetting_rdmPrnMethod, kLockedPrint);
  SetItemValue(context, kSetting_rdmLogCodeUse, 1);
}

// The input over the text fields of an image of the DEVMODE's layout; a field the input does
// not reach is empty.
void FillFields(BYTE* image, const uint8_t* data, size_t size) {
  size_t used = 0;
  for (const Field& field : g_fields) {
    size_t n = std::min(field.bytes, size - used);
    std::memset(image + field.at, 0, field.bytes);
    if (n) std::memcpy(image + field.at, data + used, n);
    used += n;
  }
}

// The base DEVMODE: every job feature that writes a text switched on, and where each text's
// field lies in it.
void MakeBase(Pdev* pdev) {
  PrinterContext* context = pdev->context;
  SwitchOn(context);
  BYTE* image = context->settingsImage;
  g_base.assign(image, image + kSettingsImageBytes);
  for (WORD id : kTextSettings) {
    OptionItem* item = nullptr;
    auto* field = reinterpret_cast<BYTE*>(GetItemValue(context, id, &item));
    if (!item || field < image || field >= image + kSettingsImageBytes) continue;
    size_t at = static_cast<size_t>(field - image);
    size_t bytes = std::min<size_t>(DescriptorSize(item->descriptor), kSettingsImageBytes - at);
    if (bytes) g_fields.push_back({at, bytes});
  }
}

void CheckJobText(const std::string& text) {
  FUZZ_CHECK(text.find('\0') == std::string::npos);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    FUZZ_CHECK(end != std::string::npos);
    std::string line = text.substr(start, end - start);
    FUZZ_CHECK(line.find('\r') == std::string::npos && line.find('\n') == std::string::npos);
    // The model's lines hold one quoted value at most: two quotes or none.
    auto quotes = std::count(line.begin(), line.end(), '"');
    FUZZ_CHECK(quotes == 0 || quotes == 2);
    start = end + 2;
  }
}
}  // namespace

void PrepareJobText() {
  g_printer = AttachGraphicsPrinter(kDriver, "KOLTFULL.RPD", u"JobText");
  Pdev* pdev = EnableOver(nullptr);
  FUZZ_CHECK(pdev != nullptr);
  MakeBase(pdev);
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
  FUZZ_CHECK(!g_fields.empty());
}

void PrepareJobText932() {
  PrepareAnsi932();
  PrepareJobText();
}

void FinishJobText() {
  g_base.clear();
  g_fields.clear();
  DetachGraphicsPrinter(&g_printer);
}

void RunJobText(const uint8_t* data, size_t size) {
  if (!g_printer) return;
  std::vector<BYTE> devmode = g_base;
  FillFields(devmode.data(), data, size);
  Pdev* pdev = EnableOver(devmode.data());
  FUZZ_CHECK(pdev != nullptr);
  // The merge may clean or reload a text: the texts are then put back as the DEVMODE carried
  // them, so that every writer sees them whatever the source.
  FillFields(pdev->context->settingsImage, data, size);
  SwitchOn(pdev->context);
  uint32_t length = 0;
  if (JobStartCommandText(pdev->context, 0, nullptr, &length) >= 0 && length > 0) {
    std::string text(length, '\0');
    uint32_t filled = 0;
    FUZZ_CHECK(JobStartCommandText(pdev->context, length, text.data(), &filled) >= 0 && filled == length);
    CheckJobText(text);
  }
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
}
