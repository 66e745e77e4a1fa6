// kolthost print: a drawing script (or a built-in page) printed as an application prints it:
// the DEVMODE devmode default makes from the same options, CreateDCW, StartDocW, the pages,
// EndDoc and DeleteDC, then the spool side's capture of the job copied out.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli.h"
#include "in_process/devmode_report.h"
#include "in_process/settings_session.h"
#include "kolt/job_stops.h"
#include "print_script.h"
#include "winsub/gdi.h"
#include "winsub/machine.h"
#include "winsub/unaligned.h"
#include "winsub/wtext.h"

namespace {
const char kCommand[] = "print";
// 64 shifted left by 20 is 67,108,864 bytes; a script of exactly that size is still accepted.
constexpr size_t kScriptFileLimit = 64u << 20;

// Hands the code back so that a caller can report and return in one statement.
int PrintFail(int code, const std::string& message) {
  std::fprintf(stderr, "kolthost: %s: %s\n", kCommand, message.c_str());
  return code;
}

struct PrintOptions {
  std::string input, output, devmodeFile;
  // A flat list in command-line order, each flag followed by its value where it has one; Option
  // looks values up in it by flag name.
  std::vector<std::string> sessionArgs;  // for the settings session
  bool json = false;
};

// Splits the words three ways. With "--printer P page.txt -o job.prn", the first two go to
// sessionArgs, page.txt becomes the input and job.prn the output. Words starting with "--" that
// are unknown here are passed on as well, for ParseSession to judge.
int ParseOptions(const std::vector<std::string>& args, PrintOptions* options) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    bool hasValue = i + 1 < args.size();
    if (word == "-o" || word == "--devmode") {
      if (!hasValue) return PrintFail(2, word + " expects a file");
      (word == "-o" ? options->output : options->devmodeFile) = args[++i];
    } else if (word.compare(0, 2, "--") == 0) {
      options->json = options->json || word == "--json";
      options->sessionArgs.push_back(word);
      static const char* const kValued[] = {"--root", "--printer", "--model", "--as",
                                            "--set",  "--raw",     "--answer"};
      // The value must move along with its flag; left behind, it would be taken for INPUT on the
      // next turn. A valued flag at the end of the line is passed on alone.
      if (hasValue && std::find(std::begin(kValued), std::end(kValued), word) != std::end(kValued))
        options->sessionArgs.push_back(args[++i]);
    } else if (options->input.empty()) {
      options->input = word;
    } else {
      return PrintFail(2, "one INPUT only ('" + word + "' follows '" + options->input + "')");
    }
  }
  if (options->input.empty() || options->output.empty()) return PrintFail(2, "expected INPUT and -o JOB.prn");
  return 0;
}

// The script of INPUT, read and checked whole, with its images.
int ReadInput(const std::string& input, printscript::Script* script) {
  std::string text;
  script->name = input;
  if (input.compare(0, 8, "builtin:") == 0) {
    if (!printscript::BuiltinScript(input.substr(8), &text))
      return PrintFail(2, "no built-in page '" + input.substr(8) + "' (blank, shapes, images, text, all)");
  } else {
    std::error_code ec;
    auto size = std::filesystem::file_size(input, ec);
    // The size is checked before reading, so an oversized file is never loaded. The error code
    // also catches a path whose size cannot be told, such as a missing file.
    if (ec || size > kScriptFileLimit) return PrintFail(2, "cannot read the script " + input);
    std::ifstream in(input, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A file that could not be opened shows up here: its stream has the fail bit set but not the
    // end-of-file bit.
    if (!in.good() && !in.eof()) return PrintFail(2, "cannot read the script " + input);
  }
  int line = 0;
  std::string error;
  // Images are loaded only after the script has parsed, with the script's own directory passed as
  // their base. Both steps report through the same line and error, so one message form,
  // "page.txt:12: reason", serves both.
  if (!printscript::ParseScript(text, script, &line, &error) ||
      !printscript::LoadScriptImages(script, std::filesystem::path(input).parent_path().string(), &line,
                                     &error))
    return PrintFail(2, input + ":" + std::to_string(line) + ": " + error);
  return 0;
}

// The arguments for a session on the same root and printer, without the command line's --set
// options. CheckAssignments and the reset callback each add their own assignments to them.
std::vector<std::string> Place(const PrintOptions& options) {
  std::vector<std::string> place;
  for (const char* name : {"--root", "--printer"}) {
    place.push_back(name);
    place.push_back(Option(options.sessionArgs, name));
  }
  return place;
}

// Every assignment of set and reset is checked against the catalogue before anything prints.
int CheckAssignments(const PrintOptions& options, const printscript::Script& script) {
  // Each assignment is parsed alone in a new session that is never opened, so a bad one is
  // reported under its own script line. Without this pass, a mistake in a late reset would surface
  // after earlier pages had been printed.
  for (const printscript::Command& c : script.commands) {
    for (const std::string& assignment : c.assignments) {
      std::string label = std::string(kCommand) + ": " + script.name + ":" + std::to_string(c.line);
      std::vector<std::string> args = Place(options);
      args.push_back("--set");
      args.push_back(assignment);
      SettingsSession scratch;
      if (int code = ParseSession(label.c_str(), args, false, &scratch)) return code;
    }
  }
  return 0;
}

// The DEVMODE a fresh context makes after the given DEVMODE (when any) and the changes. A change
// the driver refuses (a value out of range, a setting the model lacks, a greyed choice, an
// alert's answer) fails it with its reason: printed without it, the job would not be what was
// asked for.
int BuildDevmode(const std::vector<std::string>& args, const std::vector<BYTE>* base,
                 std::vector<BYTE>* devmode) {
  SettingsSession session;
  if (int code = ParseSession(kCommand, args, false, &session)) return code;
  // CloseSession is called after a failed open too, so both ways out of this function past this
  // point close the session.
  if (int code = OpenSession(&session)) {
    CloseSession(&session);
    return code;
  }
  *devmode = base ? *base : std::vector<BYTE>();
  DevmodeAfterChanges(&session, devmode);
  CloseSession(&session);
  // The refusals are read after the close, and the first one is reported. By then *devmode has
  // already been overwritten, so a caller must not use it after a nonzero result.
  if (!session.refusals.empty()) return PrintFail(2, "refused " + session.refusals.front());
  return 0;
}

struct Capture {
  // Tells of the .prn file alone; a log may be counted even when this is false.
  bool found = false;
  std::string prn, log;  // host paths
  std::string windowsPath;
  unsigned long long bytes = 0;
  long long spoolCalls = -1;  // lines of the call log; -1 without one
};

// Job 7 is looked up as 7.prn and 7.log in the spool directory. Job 0 means there is no job, and
// the empty Capture comes back.
Capture FindCapture(DWORD job) {
  Capture capture;
  if (job == 0) return capture;
  std::u16string base =
      u"C:\\Windows\\System32\\spool\\PRINTERS\\" + winsub::Utf8ToUtf16(std::to_string(job));
  // Set before the file is looked for, so that PrintCommand can name the expected path when
  // nothing is there.
  capture.windowsPath = winsub::Utf16ToUtf8(base) + ".prn";
  std::error_code ec;
  if (winsub::machine::ToHostPath(base + u".prn", capture.prn) &&
      std::filesystem::is_regular_file(capture.prn, ec)) {
    capture.found = true;
    capture.bytes = std::filesystem::file_size(capture.prn, ec);
  }
  if (winsub::machine::ToHostPath(base + u".log", capture.log) &&
      std::filesystem::is_regular_file(capture.log, ec)) {
    std::ifstream in(capture.log);
    std::string line;
    // The count leaves -1 as soon as a log exists: an empty log gives 0, three lines give 3, and a
    // missing log stays -1, which Report prints as null.
    capture.spoolCalls = 0;
    while (std::getline(in, line)) ++capture.spoolCalls;
  }
  return capture;
}

// Two lowercase digits per byte with no separator: the bytes 10 and 255 give "0aff". The third
// char of the buffer holds the terminator.
std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string text;
  char pair[3];
  for (uint8_t b : bytes) {
    std::snprintf(pair, sizeof pair, "%02x", b);
    text += pair;
  }
  return text;
}

void Report(const PrintOptions& options, const printscript::RunReport& run, const Capture& capture) {
  std::string spoolCalls = capture.spoolCalls < 0 ? "null" : std::to_string(capture.spoolCalls);
  // The plain form leaves out a failed call, which PrintCommand writes to stderr; the JSON form
  // carries it in "failed" as well.
  if (!options.json) {
    std::printf("job %u\npages %d\nbytes %llu\nspool calls %s\ncalls left to GDI %lld\n",
                static_cast<unsigned>(run.job), run.pages, capture.bytes, spoolCalls.c_str(), run.leftToGdi);
    for (const auto& e : run.escapes)
      std::printf("escape %d (line %d): answer %d%s%s\n", e.code, e.line, e.answer,
                  e.output.empty() ? "" : ", output ", Hex(e.output).c_str());
    return;
  }
  std::string escapes;
  for (const auto& e : run.escapes)
    escapes += std::string(escapes.empty() ? "" : ", ") + "{\"line\": " + std::to_string(e.line) +
               ", \"code\": " + std::to_string(e.code) + ", \"answer\": " + std::to_string(e.answer) +
               ", \"output\": " + JsonString(Hex(e.output)) + "}";
  std::string failed = "null";
  if (run.failed)
    failed = "{\"call\": " + JsonString(run.call) + ", \"error\": " + std::to_string(run.lastError) +
             ", \"line\": " + std::to_string(run.line) + "}";
  // The output path is given only when a capture was found, otherwise as an empty string. The
  // temporary strings behind the c_str() pointers live until the end of this statement, so the
  // call must stay one expression.
  std::printf(
      "{\"printer\": %s, \"input\": %s, \"output\": %s, \"job\": %u, \"pages\": %d, \"bytes\": %llu, "
      "\"spoolCalls\": %s, \"leftToGdi\": %lld, \"escapes\": [%s], \"failed\": %s}\n",
      JsonString(Option(options.sessionArgs, "--printer")).c_str(), JsonString(options.input).c_str(),
      JsonString(capture.found ? options.output : std::string()).c_str(), static_cast<unsigned>(run.job),
      run.pages, capture.bytes, spoolCalls.c_str(), run.leftToGdi, escapes.c_str(), failed.c_str());
}

}  // namespace

int PrintCommand(const std::vector<std::string>& args) {
  PrintOptions options;
  if (int code = ParseOptions(args, &options)) return code;
  printscript::Script script;
  if (int code = ReadInput(options.input, &script)) return code;
  std::vector<std::string> sessionArgs = options.sessionArgs;
  for (const printscript::Command& c : script.commands) {
    // Only kSet assignments shape the DEVMODE the DC starts with, placed after those of the
    // command line. Those of other commands are left to the run, where the reset callback applies
    // them.
    if (c.op != printscript::Op::kSet) continue;
    for (const std::string& assignment : c.assignments) {
      sessionArgs.push_back("--set");
      sessionArgs.push_back(assignment);
    }
  }
  // The options first, so that their messages come before the script's.
  SettingsSession parsed;
  if (int code = ParseSession(kCommand, options.sessionArgs, false, &parsed)) return code;
  if (int code = CheckAssignments(options, script)) return code;
  // Stays empty without --devmode. BuildDevmode then copies an empty vector, the same start as a
  // null base.
  std::vector<BYTE> given;
  if (!options.devmodeFile.empty()) {
    std::vector<BYTE> file;
    std::string error;
    if (!ReadDevmodeFile(options.devmodeFile, &file, &error)) return PrintFail(2, error);
    given = ClaimedDevmodeBuffer(file);
  }
  std::vector<BYTE> devmode;
  if (int code = BuildDevmode(sessionArgs, &given, &devmode)) return code;

  std::u16string printer = winsub::Utf8ToUtf16(Option(options.sessionArgs, "--printer"));
  HDC dc = CreateDCW(nullptr, printer.c_str(), nullptr, reinterpret_cast<const DEVMODEW*>(devmode.data()));
  if (!dc) return PrintFail(1, "CreateDCW failed (error " + std::to_string(GetLastError()) + ")");
  const std::vector<std::string> place = Place(options);
  // Rebuilds the DEVMODE during the run: *current is both the starting point and the place for the
  // result, and false tells RunScript that the build failed. The lambda holds place by reference,
  // so place must outlive the run.
  printscript::ResetDevmode reset = [&](const std::vector<std::string>& assignments,
                                        std::vector<uint8_t>* current) {
    std::vector<std::string> resetArgs = place;
    for (const std::string& assignment : assignments) {
      resetArgs.push_back("--set");
      resetArgs.push_back(assignment);
    }
    std::vector<BYTE> base = *current;
    return BuildDevmode(resetArgs, &base, current) == 0;
  };
  // The document is named after the page or the bare file name: "builtin:shapes" gives "shapes",
  // "jobs/page.txt" gives "page.txt".
  std::string documentName = options.input.compare(0, 8, "builtin:") == 0
                                 ? options.input.substr(8)
                                 : std::filesystem::path(options.input).filename().string();
  // The handle goes in by address, so DeleteDC below acts on whatever dc holds once the run is
  // over.
  printscript::RunReport run =
      printscript::RunScript(script, &dc, winsub::Utf8ToUtf16(documentName), devmode, reset);
  DeleteDC(dc);
  // Bad input ends the command with code 2 before any capture is looked for, so nothing is copied
  // or reported.
  if (run.badInput) return PrintFail(2, script.name + ":" + std::to_string(run.line) + ": " + run.message);

  Capture capture = FindCapture(run.job);
  // A capture is copied out even when the run failed, replacing an existing output file. If the
  // copy fails, the command ends without a report.
  if (capture.found) {
    std::error_code ec;
    std::filesystem::copy_file(capture.prn, options.output, std::filesystem::copy_options::overwrite_existing,
                               ec);
    if (ec) return PrintFail(1, "cannot write " + options.output + ": " + ec.message());
  }
  Report(options, run, capture);
  // Comes after the report, so a failed run still prints its figures, and before the check for a
  // missing capture, so the failed call is named rather than its consequence.
  if (run.failed) {
    std::string where = run.line ? script.name + ":" + std::to_string(run.line) + ": " : std::string();
    std::string message = where + run.call + " failed (";
    if (const char* stop = JobStopText(run.lastError)) message.append(stop).append(", ");
    message.append("error ").append(std::to_string(run.lastError)).append(")");
    return PrintFail(1, message);
  }
  if (!capture.found)
    return PrintFail(1, "no capture " + capture.windowsPath + ": the job reached no spool DLL");
  return 0;
}
