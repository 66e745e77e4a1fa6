// kolthost context: acquires a printer context of kind 0 for an installed printer, as an
// entry point of the driver would, and summarises its description image.
#include <cstdio>
#include <string>
#include <vector>

#include "cli.h"
#include "context/library_state.h"
#include "context/printer_context.h"
#include "deliverable_forms.h"
#include "description/desc_image.h"
#include "description/image_cache.h"
#include "foundation/context_records.h"
#include "winsub/spooler.h"
#include "winsub/wtext.h"

using winsub::Utf16ToUtf8;
using winsub::Utf8ToUtf16;

namespace {
const char* SourceName(DescImageSource source) {
  switch (source) {
    case kImageSourceProcessCache:
      return "process cache";
    case kImageSourceBcsFile:
      return "BCS file";
    case kImageSourceCompiler:
      return "compiler";
    default:
      return "none";
  }
}

struct ModelSummary {
  int settings = 0, papers = 0, trays = 0, rules = 0;
  std::string fileVersion, resourceDll;
};

int ValueCount(const DescItem& item) {
  int count = 0;
  if (ImgIsListType(item.type))
    for (auto* value = static_cast<const DescValue*>(item.values); value; value = ImgRead(value).next)
      ++count;
  return count;
}

// Papers and trays are the values of the first page-list and slot-list settings.
ModelSummary Summarise(const DescImage* image) {
  ModelSummary summary;
  for (const DescItem* at = ImgFirstItem(image); at;) {
    DescItem item = ImgRead(at);
    ++summary.settings;
    uint16_t base = DescBaseType(item.type);
    if (base == kUiPickPage && !summary.papers) summary.papers = ValueCount(item);
    if (base == kUiPickSlot && !summary.trays) summary.trays = ValueCount(item);
    at = item.next;
  }
  for (const ConstraintRow* row = ImgFirstRow(image); row; row = ImgRead(row).next) ++summary.rules;
  summary.fileVersion = Utf16ToUtf8(ImgFileVersion(image));
  if (ImgUiResDllName(image)) summary.resourceDll = Utf16ToUtf8(ImgUiResDllName(image));
  return summary;
}

std::string BcsPathOf(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed + 8);
  if (!needed || !GetPrinterDriverW(printer, nullptr, 2, info.data(), needed, &needed)) return std::string();
  WCHAR bcs[MAX_PATH];
  if (!MakeBcsPath(bcs, reinterpret_cast<DRIVER_INFO_2W*>(info.data())->pDataFile)) return std::string();
  return Utf16ToUtf8(bcs);
}
}  // namespace

int ContextCommand(const std::vector<std::string>& args) {
  std::string root = Option(args, "--root"), printerName = Option(args, "--printer");
  if (root.empty() || printerName.empty()) return Fail("context: expected --root DIR --printer NAME");
  if (!AttachExisting(root)) return Fail("context: " + NoMachine(root));
  std::u16string name = Utf8ToUtf16(printerName);
  HANDLE printer = nullptr;
  // The driver's process has what the identity may have: an administrator's context carries
  // device results kept per user over into printer data.
  PRINTER_DEFAULTSW maximum{nullptr, nullptr, MAXIMUM_ALLOWED};
  if (!OpenPrinterW(name.data(), &printer, &maximum))
    return Fail("context: no printer \"" + printerName + "\"");

  // The host plays the spooler's process that has loaded the interface DLL, as a printer event
  // acquires its context there: attach, work, detach.
  const DeliverableForm& form = InterfaceForm();
  AttachAsDeliverable(form);
  PrinterContext* context = AcquirePrinterContext(printer, printer, nullptr, form.mode);
  if (!context) {
    LibraryProcessDetach();
    ClosePrinter(printer);
    return Fail("context: no context for \"" + printerName + "\" (no description image)");
  }
  DescImageSource source = LastDescImageSource();
  ModelSummary model = Summarise(static_cast<const DescImage*>(context->descImage));
  std::string driver = Utf16ToUtf8(context->workArea->driverName);
  std::string language = Utf16ToUtf8(context->workArea->languageCode);
  std::string bcs = BcsPathOf(printer);
  std::u16string bcsWide = Utf8ToUtf16(bcs);
  bool bcsPresent = !bcs.empty() && GetFileAttributesW(bcsWide.c_str()) != INVALID_FILE_ATTRIBUTES;
  ReleasePrinterContext(context);
  LibraryProcessDetach();
  ClosePrinter(printer);

  if (HasFlag(args, "--json")) {
    std::printf(
        "{\"printer\": %s, \"driver\": %s, \"kind\": 0, \"language\": %s, \"imageSource\": %s, \"bcsFile\": "
        "%s, "
        "\"bcsPresent\": %s, \"fileVersion\": %s, \"resourceDll\": %s, \"settings\": %d, \"papers\": %d, "
        "\"trays\": %d, \"rules\": %d}\n",
        JsonString(printerName).c_str(), JsonString(driver).c_str(), JsonString(language).c_str(),
        JsonString(SourceName(source)).c_str(), JsonString(bcs).c_str(), bcsPresent ? "true" : "false",
        JsonString(model.fileVersion).c_str(), JsonString(model.resourceDll).c_str(), model.settings,
        model.papers, model.trays, model.rules);
    return 0;
  }
  std::printf("printer       %s\ndriver        %s\ncontext kind  0\nlanguage      %s\n", printerName.c_str(),
              driver.c_str(), language.c_str());
  std::printf("image from    %s\nBCS file      %s (%s)\n", SourceName(source), bcs.c_str(),
              bcsPresent ? "present" : "absent");
  std::printf("FileVersion   %s\nresource DLL  %s\n", model.fileVersion.c_str(), model.resourceDll.c_str());
  std::printf("settings      %d\npapers        %d\ntrays         %d\nrules         %d\n", model.settings,
              model.papers, model.trays, model.rules);
  return 0;
}
