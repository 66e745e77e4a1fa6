// kolthost devmode validate, merge and convert: an incoming DEVMODE file merged into a fresh
// context (with the check flags or after changes), and a DEVMODE copied between the public
// sizes of the versions.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli.h"
#include "context/printer_context.h"
#include "context/template_context.h"
#include "devmode_report.h"
#include "foundation/model_record.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/devmode/devmode_merge.h"
#include "settings/devmode/devmode_versions.h"
#include "settings/item_store.h"
#include "settings_session.h"
#include "tables/setting_ids.h"
#include "winsub/unaligned.h"

namespace {

// The merge flags used when --flags is not given, one set for validate and one for merge.
constexpr DWORD kValidateFlags = 0x8000008;
constexpr DWORD kMergeFlags = 0x10008;

int CommandFail(const char* command, const std::string& message) {
  std::fprintf(stderr, "kolthost: %s: %s\n", command, message.c_str());
  return 2;
}

std::string Int(long long value) { return std::to_string(value); }

// The options this family adds to a session's: --in, --flags, --out, --hex (and --size for
// convert), taken out of args.
struct DevmodeOptions {
  std::string in, out;
  bool hex = false;
  // Tells "--flags 0" from no --flags at all, so that a zero given on the command line replaces
  // the command's default.
  bool hasFlags = false;
  DWORD flags = 0;
  // Zero is none of the sizes convert accepts, so a missing --size is refused by the same test as
  // a wrong one.
  long long size = 0;
};
// Takes the family's own words out of args and leaves the others in their order. Without
// takesSize, --size counts as unknown and stays in args for the next parser to judge. As in the
// other command file, args is replaced only on success.
int TakeDevmodeOptions(const char* command, std::vector<std::string>* args, DevmodeOptions* options,
                       bool takesSize) {
  std::vector<std::string> rest;
  for (size_t i = 0; i < args->size(); ++i) {
    const std::string& word = (*args)[i];
    bool hasValue = i + 1 < args->size();
    if (word == "--hex") {
      options->hex = true;
    } else if ((word == "--in" || word == "--out" || word == "--flags" || (takesSize && word == "--size")) &&
               !hasValue) {
      return CommandFail(command, word + " expects a value");
    } else if (word == "--in") {
      options->in = (*args)[++i];
    } else if (word == "--out") {
      options->out = (*args)[++i];
    } else if (word == "--flags" || (takesSize && word == "--size")) {
      const std::string& text = (*args)[++i];
      char* end = nullptr;
      errno = 0;
      // Base 0 lets 65544, 0x10008 and 0200010 all give the same value. errno is cleared first
      // because strtoull sets it on overflow but does not reset it on success.
      unsigned long long number = std::strtoull(text.c_str(), &end, 0);
      // strtoull accepts a leading minus and wraps the result, and gives 0 for an empty text, so
      // both are tested by hand. A character left at end refuses "12x", errno refuses what exceeds
      // 64 bits, and the last test refuses what exceeds a DWORD, such as 0x100000000.
      if (text.empty() || text[0] == '-' || *end || errno || number > 0xFFFFFFFFull)
        return CommandFail(command, "malformed number '" + text + "'");
      if (word == "--flags") {
        options->flags = static_cast<DWORD>(number);
        options->hasFlags = true;
      } else {
        options->size = static_cast<long long>(number);
      }
    } else {
      rest.push_back(word);
    }
  }
  if (options->in.empty()) return CommandFail(command, "expected --in FILE");
  if (options->hex && options->out.empty()) return CommandFail(command, "--hex needs --out FILE");
  *args = rest;
  return 0;
}

// The incoming DEVMODE at the driver's sizes, as the merge first makes it.
std::vector<BYTE> AtDriverSize(const std::vector<BYTE>& incoming, const BYTE* image) {
  // The buffer starts as the context's own DEVMODE, so whatever the copy does not overwrite keeps
  // the context's value.
  std::vector<BYTE> converted(image, image + kDevmodeBytes);
  CopyDevmodeToSize(incoming.data(), converted.data());
  return converted;
}

// Public fields and settings 35-742 whose result differs from the converted incoming value.
std::string RepairedJson(PrinterContext* context, const std::vector<BYTE>& incoming,
                         const std::vector<BYTE>& result) {
  // Both views take the bytes past the DEVMODE from the same image, so a difference can only come
  // from the two DEVMODEs themselves.
  DevmodeView before = MakeDevmodeView(incoming, context->settingsImage);
  DevmodeView after = MakeDevmodeView(result, context->settingsImage);
  std::string out;
  // Ids without an item are skipped. An item outside the DEVMODE block gives "null" on both sides
  // and drops out as equal. The comparison is between JSON texts, so a change behind a string's
  // terminator is not listed.
  for (WORD id = 1; id <= kSetting_rdmUserCodeDLL; ++id) {
    OptionItem* item = FindItemById(context, id);
    if (!item) continue;
    std::string was = DevmodeSettingJson(before, item);
    std::string now = DevmodeSettingJson(after, item);
    if (was == now) continue;
    if (!out.empty()) out += ", ";
    out.append("{\"id\": ").append(Int(id)).append(", \"name\": ").append(JsonName(GetItemName(context, id)));
    out.append(", \"incoming\": ").append(was).append(", \"result\": ").append(now).append("}");
  }
  return "[" + out + "]";
}

// A copy, not a pointer into the context, so it can still be written to --out after the session is
// closed.
std::vector<BYTE> CurrentDevmode(PrinterContext* context) {
  return std::vector<BYTE>(context->settingsImage, context->settingsImage + kDevmodeBytes);
}

// Reads --in, opens the session and runs the changes; 0, or the exit code after the message.
int Prepare(const char* command, const std::vector<std::string>& given, bool allowChanges,
            DevmodeOptions* options, SettingsSession* session, std::vector<BYTE>* incoming,
            std::string* sets) {
  // The family's options are taken out first, so that ParseSession sees only the words meant for
  // the session. The file is read before the session is opened, so a bad path is reported without
  // opening the printer.
  std::vector<std::string> args = given;
  if (int code = TakeDevmodeOptions(command, &args, options, false)) return code;
  if (int code = ParseSession(command, args, false, session)) return code;
  if (!allowChanges && !session->changes.empty()) return CommandFail(command, "takes no --set or --raw");
  std::vector<BYTE> file;
  std::string error;
  if (!ReadDevmodeFile(options->in, &file, &error)) return CommandFail(command, error);
  *incoming = ClaimedDevmodeBuffer(file);
  // The returns above leave the session unopened, yet the callers close it on any non-zero code,
  // so CloseSession has to accept a session in either state.
  if (int code = OpenSession(session)) return code;
  *sets = RunChanges(session);
  return 0;
}

// Writes --out, then prints; the exit code.
int Finish(const char* command, const DevmodeOptions& options, const std::vector<BYTE>& devmode,
           const std::string& out, bool merged) {
  std::string error;
  // The file is written even when the merge failed, so the resulting DEVMODE can still be looked
  // at. An unwritable file gives 2 with nothing printed, a failed merge 1 after the JSON, and
  // success 0.
  if (!options.out.empty() && !WriteDevmodeFile(options.out, devmode, options.hex, &error))
    return CommandFail(command, error);
  std::printf("%s\n", out.c_str());
  if (merged) return 0;
  std::fprintf(stderr, "kolthost: %s: the merge failed\n", command);
  return 1;
}

// Reads fields up to the end of dmDriverExtra, so the buffer must hold at least 72 bytes;
// ClaimedDevmodeBuffer pads to that much. The spec version is at 64, behind the 32 two-byte
// characters of dmDeviceName.
std::string SizesJson(const BYTE* devmode) {
  return "{\"dmSize\": " + Int(winsub::LoadU16(devmode + kDevmodeSizeAt)) +
         ", \"dmDriverExtra\": " + Int(winsub::LoadU16(devmode + kDevmodeExtraAt)) +
         ", \"dmSpecVersion\": " + Int(winsub::LoadU16(devmode + 64)) + "}";
}

}  // namespace

int DevmodeValidateCommand(const std::vector<std::string>& args) {
  const char* command = "devmode validate";
  DevmodeOptions options;
  SettingsSession session;
  std::vector<BYTE> incoming;
  std::string sets;
  if (int code = Prepare(command, args, false, &options, &session, &incoming, &sets)) {
    CloseSession(&session);
    return code;
  }
  PrinterContext* context = session.context;
  DWORD flags = options.hasFlags ? options.flags : kValidateFlags;
  // Has to come before MergeDevmode: the merge works on the context's image, which is the starting
  // point of this conversion. The merge itself gets the incoming bytes as they are, and the
  // converted copy serves for the class and the "repaired" comparison.
  std::vector<BYTE> converted = AtDriverSize(incoming, context->settingsImage);
  int incomingClass = ClassifyIncomingDevmode(converted.data(), context);
  int merged = MergeDevmode(context, incoming.data(), flags);
  std::vector<BYTE> result = CurrentDevmode(context);
  std::string out = "{\"printer\": " + JsonString(session.printer) + ", \"as\": " + JsonString(session.form) +
                    ", \"flags\": " + Int(flags) + ", \"class\": " + Int(incomingClass) +
                    ", \"merge\": " + Int(merged) +
                    ", \"repaired\": " + RepairedJson(context, converted, result) +
                    ", \"devmode\": " + DevmodeJson(result, context) + "}";
  CloseSession(&session);
  // The merge's result becomes the exit code here: zero from MergeDevmode means failure.
  return Finish(command, options, result, out, merged != 0);
}

int DevmodeMergeCommand(const std::vector<std::string>& args) {
  const char* command = "devmode merge";
  DevmodeOptions options;
  SettingsSession session;
  std::vector<BYTE> incoming;
  std::string sets;
  if (int code = Prepare(command, args, true, &options, &session, &incoming, &sets)) {
    CloseSession(&session);
    return code;
  }
  PrinterContext* context = session.context;
  DWORD flags = options.hasFlags ? options.flags : kMergeFlags;
  std::vector<BYTE> converted = AtDriverSize(incoming, context->settingsImage);
  int incomingClass = ClassifyIncomingDevmode(converted.data(), context);
  // Taken after Prepare has run the changes, so "changed" shows the effect of the merge alone
  // while "sets" reports the changes. It covers the whole settings image, not just the DEVMODE
  // part that CurrentDevmode copies.
  std::vector<BYTE> before(context->settingsImage, context->settingsImage + kSettingsImageBytes);
  int merged = MergeDevmode(context, incoming.data(), flags);
  std::vector<BYTE> result = CurrentDevmode(context);
  std::string out = "{\"printer\": " + JsonString(session.printer) + ", \"as\": " + JsonString(session.form) +
                    ", \"sets\": " + sets + ", \"flags\": " + Int(flags) +
                    ", \"class\": " + Int(incomingClass) + ", \"merge\": " + Int(merged) +
                    ", \"changed\": " + ChangedSettingsJson(context, before) +
                    ", \"devmode\": " + DevmodeJson(result, context) + "}";
  CloseSession(&session);
  return Finish(command, options, result, out, merged != 0);
}

// Works without a session or a printer: the driver version comes from the template context, and
// both DEVMODEs are plain buffers.
int DevmodeConvertCommand(const std::vector<std::string>& given) {
  const char* command = "devmode convert";
  std::vector<std::string> args = given;
  DevmodeOptions options;
  if (int code = TakeDevmodeOptions(command, &args, &options, true)) return code;
  // No session parser follows here, so a word left over is an error, session options such as
  // --root included.
  for (const std::string& word : args)
    if (word != "--json") return CommandFail(command, "unknown option '" + word + "' (try --help)");
  // This also makes the cast to WORD below lossless, since --size may be any 32-bit number until
  // now.
  if (options.size != kDevmodeSize188 && options.size != kDevmodeSize212 && options.size != kDevmodeSize220)
    return CommandFail(command, "--size is 188, 212 or 220");
  std::vector<BYTE> file;
  std::string error;
  if (!ReadDevmodeFile(options.in, &file, &error)) return CommandFail(command, error);
  std::vector<BYTE> source = ClaimedDevmodeBuffer(file);
  auto size = static_cast<WORD>(options.size);
  std::vector<BYTE> destination(size_t{size} + kPrivateDevmodeBytes, 0);
  // CopyDevmodeAcrossVersions gets two pointers and no lengths, so the destination must state its
  // version and sizes in its own header before the call. They match the buffer: for --size 188 it
  // is 188 bytes plus the private part.
  auto driverVersion = static_cast<WORD>(ModelRecordNumber(GetTemplateContext(), kModelSlotDriverVersion));
  winsub::StoreU16(destination.data() + kDevmodeDriverVersionAt, driverVersion);
  winsub::StoreU16(destination.data() + kDevmodeSizeAt, size);
  winsub::StoreU16(destination.data() + kDevmodeExtraAt, static_cast<WORD>(kPrivateDevmodeBytes));
  int copied = CopyDevmodeAcrossVersions(source.data(), destination.data());
  std::string out = "{\"from\": " + SizesJson(source.data()) + ", \"to\": " + SizesJson(destination.data()) +
                    ", \"copied\": " + Int(copied) + "}";
  // A refused copy still prints both sizes and the negative code, but writes no --out file and
  // exits with 1.
  if (copied < 0) {
    std::printf("%s\n", out.c_str());
    std::fprintf(stderr, "kolthost: %s: the copy was refused\n", command);
    return 1;
  }
  // The refused case has already returned, so merged is passed as true and only a failed write can
  // change the exit code.
  return Finish(command, options, destination, out, true);
}
