// kolthost devmode default and devmode dump: a fresh context's DEVMODE after the changes given,
// and the report of a DEVMODE file.
#include <cstdio>
#include <string>
#include <vector>

#include "cli.h"
#include "context/printer_context.h"
#include "devmode_report.h"
#include "settings/defaults/devmode_defaults.h"
#include "settings/devmode/devmode_layout.h"
#include "settings_session.h"

namespace {

// The returned 2 serves both as the command's exit code and as the non-zero result that
// TakeOutputOptions passes up, so a caller can report and leave in one statement.
int CommandFail(const char* command, const std::string& message) {
  std::fprintf(stderr, "kolthost: %s: %s\n", command, message.c_str());
  return 2;
}

// --out FILE and --hex, taken out of args; the rest is left for the session. 0, or 2 after the
// message.
struct OutputOptions {
  std::string out;
  bool hex = false;
};
// Words it does not know are gathered in rest, and args is replaced only once everything has
// checked out. From "--out a.dm --set x", out becomes a.dm and args keeps "--set x".
int TakeOutputOptions(const char* command, std::vector<std::string>* args, OutputOptions* output) {
  std::vector<std::string> rest;
  for (size_t i = 0; i < args->size(); ++i) {
    const std::string& word = (*args)[i];
    if (word == "--hex") {
      output->hex = true;
    } else if (word == "--out") {
      if (i + 1 >= args->size()) return CommandFail(command, "--out expects a file");
      output->out = (*args)[++i];
    } else {
      rest.push_back(word);
    }
  }
  // Tested after the loop, so --hex may stand before or after --out.
  if (output->hex && output->out.empty()) return CommandFail(command, "--hex needs --out FILE");
  *args = rest;
  return 0;
}

}  // namespace

int DevmodeDefaultCommand(const std::vector<std::string>& given) {
  const char* command = "devmode default";
  std::vector<std::string> args = given;
  OutputOptions output;
  if (int code = TakeOutputOptions(command, &args, &output)) return code;
  SettingsSession session;
  if (int code = ParseSession(command, args, false, &session)) return code;
  // CloseSession is called after a failed OpenSession too, whereas a failed ParseSession returns
  // without it.
  if (int code = OpenSession(&session)) {
    CloseSession(&session);
    return code;
  }
  std::vector<BYTE> devmode;
  std::string sets = DevmodeAfterChanges(&session, &devmode);
  PrinterContext* context = session.context;
  // The report is built as one string before CloseSession, because DevmodeJson reads the context's
  // image and names. After that only the string and the devmode copy are needed.
  std::string out = "{\"printer\": " + JsonString(session.printer) + ", \"as\": " + JsonString(session.form) +
                    ", \"sets\": " + sets + ", \"devmode\": " + DevmodeJson(devmode, context) + "}";
  CloseSession(&session);
  std::string error;
  // The file is written before anything is printed, so a failed write gives 2 and leaves stdout
  // empty.
  if (!output.out.empty() && !WriteDevmodeFile(output.out, devmode, output.hex, &error))
    return CommandFail(command, error);
  std::printf("%s\n", out.c_str());
  return 0;
}

int DevmodeDumpCommand(const std::vector<std::string>& args) {
  const char* command = "devmode dump";
  SettingsSession session;
  // This command reads its own options instead of calling ParseSession, so it fills command, root
  // and printer itself.
  session.command = command;
  std::string in;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    bool hasValue = i + 1 < args.size();
    if (word == "--json") continue;
    // An option that is the last word has no value, matches none of these branches and ends in the
    // error below.
    if (word == "--in" && hasValue) {
      in = args[++i];
    } else if (word == "--root" && hasValue) {
      session.root = args[++i];
    } else if (word == "--printer" && hasValue) {
      session.printer = args[++i];
    } else {
      return CommandFail(command, "unknown or incomplete option '" + word + "' (try --help)");
    }
  }
  if (in.empty()) return CommandFail(command, "expected --in FILE");
  // Both or neither: with neither, OpenSession is skipped and the DEVMODE is reported without a
  // printer, yet CloseSession still runs on that session.
  if (session.root.empty() != session.printer.empty())
    return CommandFail(command, "--root DIR and --printer NAME go together");
  std::vector<BYTE> devmode;
  std::string error;
  if (!ReadDevmodeFile(in, &devmode, &error)) return CommandFail(command, error);
  if (!session.root.empty()) {
    if (int code = OpenSession(&session)) {
      CloseSession(&session);
      return code;
    }
  }
  std::string out = "{\"devmode\": " + DevmodeJson(devmode, session.context) + "}";
  CloseSession(&session);
  std::printf("%s\n", out.c_str());
  return 0;
}
