// kolthost plugins and credentials: the plug-ins registered for a category as the driver lists
// them, with the printer's tint-block plug-in; and one job-credential cycle of a printer's
// context through the job-credential DLL of its driver directory.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli.h"
#include "context/library_state.h"
#include "context/printer_context.h"
#include "deliverable_forms.h"
#include "foundation/context_records.h"
#include "foundation/paths.h"
#include "foundation/text_convert.h"
#include "plugins/job_credential_binding.h"
#include "plugins/plugin_registry.h"
#include "settings/item_store.h"
#include "winsub/security.h"
#include "winsub/spooler.h"
#include "winsub/wtext.h"

using winsub::Utf16ToUtf8;
using winsub::Utf8ToUtf16;

namespace {
// A printer's context for one command, as a process that loaded the driver holds it.
struct HostContext {
  // Both stay null until OpenContext fills them. The destructor tests each one by itself, so a
  // half-opened host is released correctly.
  HANDLE printer = nullptr;
  PrinterContext* context = nullptr;
  // Runs on each return of a command once its host exists, early failures included. The context
  // goes first because it was acquired with the printer handle, which is closed last. Without an
  // open printer, neither the detach nor the close is made.
  ~HostContext() {
    if (context) ReleasePrinterContext(context);
    if (printer) {
      LibraryProcessDetach();
      ClosePrinter(printer);
    }
  }
};

// 0, or the exit code after the message.
int OpenContext(const char* command, const std::string& root, const std::string& printer, HostContext* host) {
  if (!AttachExisting(root)) return Fail(std::string(command) + ": " + NoMachine(root));
  std::u16string name = Utf8ToUtf16(printer);
  // MAXIMUM_ALLOWED asks for whatever rights the caller holds on the printer, so a user with few
  // rights is not refused for lacking a fixed set.
  PRINTER_DEFAULTSW defaults = {nullptr, nullptr, MAXIMUM_ALLOWED};
  if (!OpenPrinterW(name.data(), &host->printer, &defaults))
    return Fail(std::string(command) + ": no printer \"" + printer + "\"");
  // The interface DLL lists the plug-ins and runs the job-credential cycle: its process.
  const DeliverableForm& form = InterfaceForm();
  AttachAsDeliverable(form);
  host->context = AcquirePrinterContext(host->printer, host->printer, nullptr, form.mode);
  // A context without a settings image counts as a failure too. It is already stored in the host,
  // so the destructor still releases it.
  if (!host->context || !host->context->settingsImage) {
    std::fprintf(stderr, "kolthost: %s: no context for \"%s\"\n", command, printer.c_str());
    return 1;
  }
  return 0;
}

// A null pointer becomes the bare JSON word null, while an empty text becomes a quoted empty
// string, so a reader can tell the two apart.
std::string JsonText(const char* text) { return text ? JsonString(text) : "null"; }

// The value of a credential row's item as text.
std::string RowValue(PrinterContext* context, const JobCredentialRow& row) {
  // A row can name a setting this printer's context does not hold; its value is then reported as
  // an empty text.
  OptionItem* item = FindItemById(context, row.settingId);
  if (!item) return std::string();
  DWORD type = DescriptorType(item->descriptor);
  // The types from kItemTypeAnsiText to kItemTypeWideTextAlt are fetched as text, so their
  // constants must stay one contiguous range. Types outside it are printed as decimal numbers.
  if (type >= kItemTypeAnsiText && type <= kItemTypeWideTextAlt) {
    WCHAR text[512] = {};
    GetItemTextById(context, row.settingId, text, 512);
    return Utf16ToUtf8(text);
  }
  // The language row goes through GetItemMappedValue, and the other numeric rows through
  // GetItemValue.
  return std::to_string(row.valueId == kJcLanguage ? GetItemMappedValue(context, item)
                                                   : GetItemValue(context, row.settingId));
}
}  // namespace

int PluginsCommand(const std::vector<std::string>& args) {
  std::string root = Option(args, "--root"), printer = Option(args, "--printer"),
              category = Option(args, "--category");
  if (root.empty() || printer.empty() || category.empty())
    return Fail("plugins: expected --root DIR --printer NAME --category CAT [--json]");
  HostContext host;
  if (int code = OpenContext("plugins", root, printer, &host)) return code;
  // The driver directory without its final backslash, in the system code page.
  char directory[kPluginPathBytes + 1] = {};
  WideToAnsi(directory, DriverDirectory(host.context), kPluginPathBytes);
  std::string dir = directory;
  // Removes one backslash at most: "C:\drv\" becomes "C:\drv", and a path without one is left as
  // it is.
  if (!dir.empty() && dir.back() == '\\') dir.pop_back();
  PluginList* list = ReadPluginRegistry(category.c_str(), dir.c_str());
  bool assigned = IsQuarnPluginAssigned(host.context) != 0;
  char path[kPluginPathBytes] = {};
  // Asked separately from the assignment: a plug-in can be assigned without a path being found, or
  // the reverse, and both answers are reported. The path is printed only when found is true.
  bool found = FindQuarnPluginPath(host.context, path) != 0;
  bool json = HasFlag(args, "--json");
  std::string out = json ? "{\"category\": " + JsonString(category) + ", \"plugins\": [" : "";
  // A null list is treated like an empty one, so the JSON still gets its "plugins" array and the
  // command still exits 0.
  for (DWORD i = 0; list && i < list->count; ++i) {
    const PluginEntry* e = list->entries[i];
    if (json) {
      out += std::string(i ? ", " : "") + "{\"id\": " + JsonText(e->id) + ", \"name\": " + JsonText(e->name) +
             ", \"path\": " + JsonText(e->installPath) + ", \"forceRaw\": " + std::to_string(e->forceRaw) +
             ", \"perPrinter\": " + std::to_string(e->perPrinter) + "}";
    } else {
      out += std::string(e->id) + "  " + (e->name ? e->name : "-") + "  " +
             (e->installPath ? e->installPath : "-") + "  forceRaw " + std::to_string(e->forceRaw) +
             "  perPrinter " + std::to_string(e->perPrinter) + "\n";
    }
  }
  FreePluginList(list);
  if (json) {
    out += "], \"quarn\": {\"assigned\": " + std::string(assigned ? "true" : "false") +
           ", \"path\": " + (found ? JsonString(path) : "null") + "}}\n";
  } else {
    out += "tint-block plug-in: " + std::string(assigned ? "assigned" : "not assigned") + ", " +
           (found ? std::string(path) : "not registered") + "\n";
  }
  std::fputs(out.c_str(), stdout);
  return 0;
}

int CredentialsCommand(const std::vector<std::string>& args) {
  std::string root = Option(args, "--root"), printer = Option(args, "--printer");
  std::vector<std::string> words;
  for (size_t i = 0; i < args.size(); ++i) {
    // The option's value is skipped along with it, so it cannot be taken for a word. With --root D
    // --printer P read 0x3, the words left are "read" and "0x3". An unknown option does land in
    // words and normally makes the count differ from two, which gives the usage message.
    if (args[i] == "--root" || args[i] == "--printer") {
      ++i;
      continue;
    }
    if (args[i] != "--json") words.push_back(args[i]);
  }
  const char* usage = "credentials: expected --root DIR --printer NAME read|write MASK [--json]";
  if (root.empty() || printer.empty() || words.size() != 2 || (words[0] != "read" && words[0] != "write"))
    return Fail(usage);
  char* end = nullptr;
  // strtoull sets errno on overflow but never clears it, so an older error would otherwise make a
  // good mask look bad.
  errno = 0;
  // Base 0 takes the base from the prefix: "0x1F" is 31, "31" is 31 and "010" is octal 8.
  unsigned long long mask = std::strtoull(words[1].c_str(), &end, 0);
  // The minus sign needs its own test because strtoull accepts "-1" and wraps it to a huge value.
  // *end catches trailing characters such as the "z" of "12z", and the last test keeps the cast to
  // DWORD lossless.
  if (words[1].empty() || words[1][0] == '-' || *end || errno || mask > 0xFFFFFFFFull)
    return Fail("credentials: MASK is a number from 0 to 0xFFFFFFFF, not '" + words[1] + "'");
  HostContext host;
  if (int code = OpenContext("credentials", root, printer, &host)) return code;
  bool read = words[0] == "read";
  DWORD operation = read ? kJcReadCycle : kJcWriteCycle;
  // The cycle runs before the rows are walked, so the values listed below are those the context
  // holds afterwards. A nonzero result does not stop the report; it only changes the exit code at
  // the end.
  DWORD result = RunJobCredentialOperation(host.context, operation, static_cast<DWORD>(mask));
  bool json = HasFlag(args, "--json");
  std::string out = json ? "{\"operation\": " + std::to_string(operation) +
                               ", \"mask\": " + std::to_string(mask) +
                               ", \"result\": " + std::to_string(result) + ", \"values\": ["
                         : "result " + std::to_string(result) + "\n";
  bool first = true;
  for (int i = 0; i < kJobCredentialRowCount; ++i) {
    const JobCredentialRow& row = GetJobCredentialRows()[i];
    // A row is listed when its bit is in the mask and it has a setting. With mask 0x3, a row whose
    // bit is 0x4 gives 0 and is skipped. A read also leaves out rows not marked readable, while a
    // write lists them.
    if (!(row.maskBit & mask) || !row.settingId || (read && !row.readable)) continue;
    const WCHAR* name = GetItemName(host.context, row.settingId);
    // A setting without a name is shown by its number, so the column is not left blank.
    std::string setting = name ? Utf16ToUtf8(name) : std::to_string(row.settingId);
    std::string value = RowValue(host.context, row);
    if (json) {
      out += std::string(first ? "" : ", ") + "{\"id\": " + std::to_string(row.valueId) +
             ", \"setting\": " + JsonString(setting) + ", \"value\": " + JsonString(value) + "}";
    } else {
      out.append(std::to_string(row.valueId))
          .append("  ")
          .append(setting)
          .append("  ")
          .append(value)
          .append("\n");
    }
    // Set only after a row is printed. Rows may be skipped, so the loop index cannot tell whether
    // a comma is due.
    first = false;
  }
  if (json) out += "]}\n";
  std::fputs(out.c_str(), stdout);
  // The report has already gone to stdout, so a script gets the result there as well as through
  // the exit code.
  if (result) {
    std::fprintf(stderr, "kolthost: credentials: result %u\n", static_cast<unsigned>(result));
    return 1;
  }
  return 0;
}
