// kolthost plays the spooler, GDI and applications so that a person can run the system.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cli.h"
#include "relay_serve.h"
#include "winsub/errors.h"
#include "winsub/host.h"
#include "winsub/wtext.h"

namespace {
// The command table that main() searches from top to bottom; the first row whose name words open
// the command line runs. A longer name must therefore stand above a shorter one that begins it:
// "printer-data set" before "printer-data", "ui check" before "ui". In the other order "ui check"
// would run UiCommand with check as an argument. The second column is the help text, printed as it
// stands, so its continuation lines carry their own indent. It is passed as an argument of %s and
// not as a format, which is why the text of "job render" may hold a bare %d.
const Command kCommands[] = {
    {"machine init", "machine init DIR            make (or reuse) a machine root", MachineInit},
    {"machine show", "machine show DIR [--json]   print a machine's settings", MachineShow},
    {"machine set",
     "machine set DIR NAME=VALUE ... [--file FILE]\n"
     "                              set machine settings (user.admin=0|1 ...; FILE: NAME=VALUE lines)",
     MachineSet},
    {"machine dump",
     "machine dump --root DIR [--json]\n"
     "                              what an installation left: every INI below C:\\, SOFTWARE\\MELVO, each\n"
     "                              printer's printer data, files' security and the process log (dates\n"
     "                              and times blanked)",
     MachineDumpCommand},
    {"install",
     "install --root DIR --printer NAME --model FILE [--ini FILE ...] [--deploy FILE] [--driver NAME]\n"
     "        [--drivers DIR] [--connection SERVER]\n"
     "                              install the driver (the model file as its data file; koltgr, koltui\n"
     "                              and koltexc, the stand-in spool DLL spool_capture.so and the UI\n"
     "                              resource modules QV48R8US.DLL and QV48C8XX.DLL, from --drivers\n"
     "                              DIR, else from this kolthost's build tree)\n"
     "                              and a printer of the driver --driver NAME (the model list's first);\n"
     "                              --deploy FILE is placed as the deployment INI KOLT.ini in the system\n"
     "                              directory before the printer is added; --connection SERVER adds the\n"
     "                              client connection \\\\SERVER\\NAME instead (the driver's ADD_CONNECTION)",
     Install},
    {"printers", "printers --root DIR [--json]  list printers with their driver facts", Printers},
    {"printer-data set",
     "printer-data set --root DIR --printer NAME --value NAME (--dword N | --sz TEXT | --binary FILE)\n"
     "                              write one printer-data value (lock data, \"HelpFileName\")",
     PrinterDataSet},
    {"printer-data", "printer-data --root DIR --printer NAME [--json]  list a printer's printer data",
     PrinterData},
    {"desc compile",
     "desc compile FILE [--bcs PATH]  compile a model description file and write its image (the BCS\n"
     "                              form; beside FILE with the extension BCS unless --bcs names a path)",
     DescCompile},
    {"desc dump", "desc dump FILE|BCS [--json]  print the description image of a description or BCS file",
     DescDump},
    {"context",
     "context --root DIR --printer NAME [--json]\n"
     "                              acquire a printer context of kind 0 (compiling the description or\n"
     "                              loading its BCS file) and summarise the model",
     ContextCommand},
    {"settings",
     "settings --root DIR --printer NAME [--model FILE] [--as exc|ui|gr] [--set NAME=VALUE] [--raw "
     "NAME=VALUE]\n"
     "                              [--answer ID] [--resync] [--show NAME ...] [--save] [--json]\n"
     "                              the settings of a fresh kind-0 context after the changes, in order\n"
     "                              (--answer: every alert's answer; without it its default button;\n"
     "                              --resync: then the derived resolution, paper and forced settings;\n"
     "                              --save: then saved to printer data and the per-user INI)",
     SettingsCommand},
    {"rules",
     "rules --root DIR --printer NAME [--model FILE] [--as exc|ui|gr] [--set NAME=VALUE] [--raw NAME=VALUE]\n"
     "                              [--resync] [--json]  every constraint row's judges, the built-in\n"
     "                              conditions and the finishing feed direction after the changes",
     RulesCommand},
    {"fonts", "fonts --root DIR [--json]     list the machine's faces, their files and whether each opens",
     FontsCommand},
    {"devmode default",
     "devmode default --root DIR --printer NAME [--model FILE] [--as exc|ui|gr] [--set NAME=VALUE]\n"
     "                              [--raw NAME=VALUE] [--out FILE [--hex]] [--json]\n"
     "                              a fresh kind-0 context's DEVMODE after the changes, reported (and\n"
     "                              written to FILE, binary or hex text)",
     DevmodeDefaultCommand},
    {"devmode dump",
     "devmode dump --in FILE [--root DIR --printer NAME] [--json]\n"
     "                              report a DEVMODE file (binary or hex text); with a printer its\n"
     "                              private part is also validated against the printer's",
     DevmodeDumpCommand},
    {"devmode validate",
     "devmode validate --root DIR --printer NAME --in FILE [--flags N] [--out FILE [--hex]] [--json]\n"
     "                              merge a DEVMODE file into a fresh context with the check flags\n"
     "                              (default 0x8000008): what was repaired and the DEVMODE that results",
     DevmodeValidateCommand},
    {"devmode merge",
     "devmode merge --root DIR --printer NAME --in FILE [--flags N] [--set|--raw NAME=VALUE ...]\n"
     "                              [--out FILE [--hex]] [--json]  the changes, then the merge of the\n"
     "                              file (default 0x10008): every setting it changed",
     DevmodeMergeCommand},
    {"devmode convert",
     "devmode convert --in FILE --size 188|212|220 [--out FILE [--hex]] [--json]\n"
     "                              copy a DEVMODE into one of the given public size with the driver's\n"
     "                              private part",
     DevmodeConvertCommand},
    {"commands",
     "commands --root DIR --printer NAME [--model FILE] [--as exc|ui|gr] [--set NAME=VALUE] [--raw "
     "NAME=VALUE]\n"
     "                              [--load-locks] [--json]  the values and keywords each printer command\n"
     "                              allows after the changes (and the locked values, with --load-locks)",
     CommandsCommand},
    {"caps",
     "caps --root DIR --printer NAME [--model FILE] [--as exc|ui|gr] [--set NAME=VALUE] [--raw NAME=VALUE]\n"
     "                              [--json]  the capability answers (bins, papers, resolutions, ranges)\n"
     "                              after the changes",
     CapsCommand},
    {"fake install",
     "fake install --root DIR --printer NAME [--from FILE] jc|bidi|tse|expand NAME|relay\n"
     "                              put the job-credential fake (built beside kolthost, or FILE) into\n"
     "                              the printer's driver directory as QEVJC64.DLL; its script is the\n"
     "                              machine settings fake.jc.* (bidi: the bidirectional fake as\n"
     "                              qv4zoh44.dll, fake.bidi.*, the queue's bidirectional support on;\n"
     "                              tse: the terminal-services helper as QV71N886.dll, fake.tse.answer;\n"
     "                              expand NAME: the expand-program fake as NAME, fake.expand.*;\n"
     "                              relay: the relay fake as ZUDUZODU.dll in the system directory, its\n"
     "                              server program and ZTBIDI_FLG 1, fake.relay.*; --printer not needed)",
     FakeInstallCommand},
    {"plugins",
     "plugins --root DIR --printer NAME --category CAT [--json]\n"
     "                              the plug-ins registered for the category (registry, then the driver\n"
     "                              directory's KOLTPLUG.ini) and the printer's tint-block plug-in",
     PluginsCommand},
    {"credentials",
     "credentials --root DIR --printer NAME read|write MASK [--json]\n"
     "                              one job-credential cycle of a fresh context (read: 0x30040, write:\n"
     "                              0x30080) over the masked values; a result other than 0 exits 1",
     CredentialsCommand},
    {"devcaps",
     "devcaps --root DIR --printer NAME [--devmode FILE] [--set NAME=VALUE] [--raw NAME=VALUE] [--json]\n"
     "                              a printer DC through the driver's graphics DLL: what GetDeviceCaps\n"
     "                              answers, the DEVINFO and the drawing surface the driver reports",
     DevcapsCommand},
    {"stored",
     "stored --root DIR --printer NAME [--as exc|ui|gr] [--json]\n"
     "                              the stored settings a new context loads: each item's store, value\n"
     "                              name, presence and value, and the font lists' lengths",
     StoredCommand},
    {"export",
     "export --root DIR --printer NAME [--as exc|ui|gr] [--set|--raw NAME=VALUE ...] WINPATH [--mask HEX]\n"
     "                              [--json]  save the printer's settings into a settings file on the\n"
     "                              machine's drive (default mask 0x2: a full save)",
     ExportCommand},
    {"import",
     "import --root DIR --printer NAME [--as exc|ui|gr] [--set|--raw NAME=VALUE ...] WINPATH [--mask HEX]\n"
     "                              [--save] [--show NAME ...] [--json]  load a settings file into a fresh\n"
     "                              context (default mask 0x1: a full load); --save stores what it loaded",
     ImportCommand},
    {"presets install",
     "presets install --root DIR --printer NAME [--installer WINPATH] [--flags HEX] [--json]\n"
     "                              install the default configuration presets of an installer list (the\n"
     "                              user's \"DefaultRst\", else the one installed with the driver; flags\n"
     "                              0x143, a first installation) and list the presets",
     PresetsInstallCommand},
    {"presets rebuild",
     "presets rebuild --root DIR --printer NAME [--installer WINPATH] [--json]\n"
     "                              drop the presets that no longer hold, add the installer list's new\n"
     "                              files and list the presets",
     PresetsRebuildCommand},
    {"presets add",
     "presets add --root DIR --printer NAME WINPATH [--name N] [--comment C] [--json]\n"
     "                              append a preset file to the user's preset list",
     PresetsAddCommand},
    {"presets apply",
     "presets apply --root DIR --printer NAME N [--show NAME ...] [--json]\n"
     "                              apply preset N of the user's list to a fresh context",
     PresetsApplyCommand},
    {"presets",
     "presets --root DIR --printer NAME [--json]  the user's presets, quality sets, stamp count and\n"
     "                              custom sizes for the printer",
     PresetsCommand},
    {"chapters",
     "chapters --root DIR --printer NAME [--insert PAGES [--kind K] [--tray T] [--print S] [--range "
     "A-B,...]]\n"
     "                              [--delete N] [--clear] [--json]  the chapter list a new context loads,\n"
     "                              after one edit stored back (PAGES: 3,7; N: the entry's index from 0);\n"
     "                              a rejected insert exits 1 with its reason",
     ChaptersCommand},
    {"locks",
     "locks --root DIR --printer NAME [--model FILE] [--as exc|ui|gr] [--set NAME=VALUE] [--raw NAME=VALUE]\n"
     "                              [--json]  after the changes (lock bits: --raw rdmLock000InfoBitTray=1)\n"
     "                              store the lock groups and carry the locks into the preset and quality\n"
     "                              files; each lock and what each file holds. Unstored groups exit 1",
     LocksCommand},
    {"bidi",
     "bidi --root DIR --printer NAME [--query-only] [--json]\n"
     "                              acquire the device configuration through the driver directory's\n"
     "                              bidirectional DLL (--query-only: the versions only): the trays,\n"
     "                              memory, version blobs and where the results are kept; a failed\n"
     "                              acquisition exits 1",
     BidiCommand},
    {"print",
     "print --root DIR --printer NAME INPUT -o JOB.prn [--devmode FILE] [--set|--raw NAME=VALUE ...]\n"
     "                              [--answer ID] [--json]  print a drawing script (samples/jobs/README.md)\n"
     "                              or builtin:NAME through the driver and copy the job's capture to\n"
     "                              JOB.prn: job id, pages, bytes, spool calls and calls left to GDI; a\n"
     "                              failed call exits 1, bad input or a change the driver refuses 2",
     PrintCommand},
    {"job dump",
     "job dump JOB.prn [--json] [--data]\n"
     "                              decode a job stream file: its blocks and each page's records (--data:\n"
     "                              the bits beside each crc32); exit 1 when it holds errors",
     JobDumpCommand},
    {"job render",
     "job render JOB.prn -o OUT.png [--page N | --all] [--dpi D] [--root DIR]\n"
     "                              draw a job's page (default 1; --all: every page, OUT holding %d for\n"
     "                              its number) on white paper at D dpi (default 150); text faces come\n"
     "                              from the machine's font list (--root) or the default one, a face\n"
     "                              not listed from the list's first font. Raster operations read the\n"
     "                              standard ROP3 truth table: bit (P << 2 | S << 1 | D) of the code, S\n"
     "                              the record's own paint (image pixels, else the colours and pattern),\n"
     "                              P the current pattern, D the page. A canvas above 100 megapixels is\n"
     "                              refused; exit 1 when a page cannot be drawn or written",
     JobRenderCommand},
    {"api check",
     "api check --root DIR --printer NAME (--base FILE | --base-text TEXT) [--raw] [--update LINE ...]\n"
     "                              [--values NAME [--settable]] [--option NAME] [--printer-value NAME]\n"
     "                              [--watermarks KIND] [--json]  the settings-check API of KOLTEXC.DLL:\n"
     "                              a handle, the base, each update, then the queries; no handle exits 1",
     ApiCheckCommand},
    {"api driver-devmode",
     "api driver-devmode --root DIR --printer NAME [--flags N] [--size N] [--out FILE] [--json]\n"
     "                              the printer's default DEVMODE in its ANSI form (ExcGetDriverDevmode)",
     ApiDriverDevmodeCommand},
    {"api ini-name",
     "api ini-name --root DIR --printer NAME [--size N] [--json]  the per-user settings INI's path\n"
     "                              (ExcGetIniFileName)",
     ApiIniNameCommand},
    {"api caps",
     "api caps --root DIR --printer NAME [--level N] [--dll WINPATH] [ID ...] [--record] [--json]\n"
     "                              the settings API of KOLTEXC.DLL (the driver directory's, or WINPATH)\n"
     "                              as an application calls it: check, enable, init with --level, each\n"
     "                              capability (all by default; lists in two passes), last error, disable",
     ApiCapsCommand},
    {"api get",
     "api get --root DIR --printer NAME [--level N] ITEM [--version V] [--json]\n"
     "                              a status item through KOLTDrvGetStatus: the size, then the structure",
     ApiGetCommand},
    {"api set",
     "api set --root DIR --printer NAME [--level N] ITEM [--version V] [--mode M] [--size N]\n"
     "                              [--field OFF[:TYPE]=VALUE ...] [--json]  a status item through\n"
     "                              KOLTDrvSetStatus (TYPE u32, i32, u16, i16, u8, text), then read back",
     ApiSetCommand},
    {"api session",
     "api session --root DIR --printer NAME [--level N] --script FILE|- [--json]  one handle, one step a\n"
     "                              line: level, caps, record, devmode, get, set, save-quality,\n"
     "                              restore-quality, lasterror",
     ApiSessionCommand},
    {"api devmode",
     "api devmode --root DIR --printer NAME --flags N [--level N] [--in FILE] [--out FILE] [--json]\n"
     "                              KOLTDrvGetDevmode (with --in KOLTDrvGetDevmodeEx) through the driver\n"
     "                              directory's KOLTEXC.DLL at API level N (20): result, last error and\n"
     "                              the DEVMODE as devmode dump shows it; exit 1 when no handle was given",
     ApiDevmodeCommand},
    {"spooler docprops",
     "spooler docprops --root DIR --printer NAME [--in FILE] [--out FILE] [--mode in,out,update,copy]\n"
     "                              [--advanced] [--json]  DocumentPropertiesW (or "
     "AdvancedDocumentPropertiesW)\n"
     "                              as an application calls it: the answer and the DEVMODE written to FILE",
     SpoolerDocpropsCommand},
    {"spooler caps",
     "spooler caps --root DIR --printer NAME [--in FILE] [INDEX|DC_NAME ...] [--json]\n"
     "                              DeviceCapabilitiesW, indexes 1 to 33 by default: count, then fill",
     SpoolerCapsCommand},
    {"spooler convert",
     "spooler convert --root DIR --printer NAME --mode convert|convert351|driver-default [--in FILE]\n"
     "                              [--size N] [--out FILE] [--json]  DrvConvertDevMode as the spooler "
     "calls\n"
     "                              it: answer, last error, the size needed or written",
     SpoolerConvertCommand},
    {"spooler event",
     "spooler event --root DIR --printer NAME initialize|delete|add-connection|delete-connection|upgrade\n"
     "                              [--json]  DrvPrinterEvent (or DrvUpgradePrinter level 1) as the spooler\n"
     "                              calls it",
     SpoolerEventCommand},
    {"spooler query-print",
     "spooler query-print --root DIR --printer NAME --in FILE [--json]  the scheduler's DevQueryPrintEx:\n"
     "                              the answer and the DEVMODE with its form written back",
     SpoolerQueryPrintCommand},
    {"ui check",
     "ui check --root DIR --printer NAME [--sheet document|device|both] [--json] [--findings]\n"
     "                              [--pictures DIR]  open the sheets, every page and every dialog a\n"
     "                              button reaches, and count per window: number or identifier labels,\n"
     "                              check boxes without text, painted \"...\", overlapping controls,\n"
     "                              clipped text, empty combos and buttons that do nothing (--findings:\n"
     "                              list each; --pictures: a PNG of each window into DIR); the windows\n"
     "                              neither sheet reached, each with its reason (--unreached-table FILE:\n"
     "                              the reasons read from FILE instead of the built-in table)",
     UiCheckCommand},
    {"ui render",
     "ui render --root DIR --printer NAME [--sheet document|device] [--in FILE] --page ID|RPD_IDD_NAME\n"
     "                              -o FILE.png [--page-only]  open the sheet, select the page and write\n"
     "                              its picture as a person sees it (--page-only: the page alone); exits 1\n"
     "                              when it cannot be drawn or written",
     UiRenderCommand},
    {"ui",
     "ui --root DIR --printer NAME [--in FILE] [--out FILE] [--full-access|--printing-defaults]\n"
     "                              --script FILE|- [--json]\n"
     "                              open a property sheet as an application does (open document: the\n"
     "                              DocumentPropertiesW prompt; open device: PrinterProperties) and run\n"
     "                              the script's steps in its modal loop, one a line, on the topmost\n"
     "                              window: page, set, click, type, key, focus, answer, choose, wait,\n"
     "                              state, ok, cancel, apply, help; a bad script exits 2 naming its line;\n"
     "                              --user NAME (also for spooler ...): run as that user, this process "
     "only;\n"
     "                              --full-access: the document sheet's printer opened with full access;\n"
     "                              --printing-defaults: the spooler's Printing Defaults, the document\n"
     "                              sheet (full access) from the printer's default DEVMODE, whose OK\n"
     "                              stores its result as that default for every user",
     UiCommand},
    {"relay-serve",
     "relay-serve --root SERVER     the print server behind the relay fake: answers its requests, one a\n"
     "                              line on standard input, from the machine SERVER (relative: beside the\n"
     "                              machine that started it), one answer a line on standard output",
     RelayServeCommand},
};

// "--user NAME" makes this process run as that user (its profile, its per-user files) while
// the root's other processes keep theirs; the option is taken out before the command reads.
void TakeUserOption(std::vector<std::string>* args) {
  // The bound means that a name must follow: a --user that is the last word is left in place for
  // the command to see. Written as a sum it also holds for an empty list, where size() - 1 would
  // wrap to a huge number.
  for (size_t i = 0; i + 1 < args->size(); ++i) {
    if ((*args)[i] != "--user") continue;
    // The user is switched before the two words are erased, because the name is read from the list
    // itself.
    winsub::host::RunAsUser((*args)[i + 1]);
    // Removes the option and its value, the half-open range from i to i + 2: with i = 2 the words
    // --root D --user U --json become --root D --json. The erase shifts the later words, so the
    // function returns at once instead of going on with the loop; a second --user stays in the
    // list.
    args->erase(args->begin() + static_cast<long>(i), args->begin() + static_cast<long>(i) + 2);
    return;
  }
}

// Goes to standard output, also when main() calls it for an empty command line and exits with 2.
// The list follows the table, so the order of the rows is the order a person reads.
void PrintHelp() {
  std::printf("usage: kolthost COMMAND [ARGS]\n\ncommands:\n");
  for (const Command& c : kCommands) std::printf("  %s\n", c.summary);
  std::printf("\nEvery command takes --help.\n");
}
}  // namespace

// Reports on standard error and returns the exit status 2, so that a command can end with return
// Fail(...). Standard output stays free for a command's own result, such as JSON. The program's
// prefix and the line end are added here; the message should carry neither.
int Fail(const std::string& message) {
  std::fprintf(stderr, "kolthost: %s\n", message.c_str());
  return 2;
}

// Compares whole words anywhere in the list, so --json may stand before or after the other
// options, while --json=1 does not count.
bool HasFlag(const std::vector<std::string>& args, const char* flag) {
  for (const std::string& a : args)
    if (a == flag) return true;
  return false;
}

// Gives the word after the name. When the option is repeated the last one wins, since each match
// overwrites value: --root a --root b gives b. An absent option, one that is the last word and one
// with an empty value all come back as an empty string; a caller that needs the difference asks
// HasFlag too, as PrinterDataSet does.
std::string Option(const std::vector<std::string>& args, const char* name) {
  std::string value;
  for (size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == name) value = args[i + 1];
  return value;
}

// The tests run from left to right and stop at the first that fails, so Attach is called just for
// a folder that already holds a machine.db; a mistyped or missing --root ends as false before
// that. The commands rely on a successful attach before their spooler calls, because calls such as
// ListPrinters and OpenPrinterW are given no root of their own.
bool AttachExisting(const std::string& root) {
  return !root.empty() && std::filesystem::exists(std::filesystem::path(root) / "machine.db") &&
         winsub::host::Attach(root);
}

// Builds the message for a root that could not be attached and leaves the reporting to the caller.
// There are three outcomes: no machine.db, a machine in which a trial write fails with the
// system's reason, and a machine in which the write works, so that the database is named as the
// cause.
std::string NoMachine(const std::string& root) {
  namespace fs = std::filesystem;
  // With an error_code, exists() answers false instead of throwing when the path cannot be
  // examined, so such a root is reported as having no machine.
  std::error_code ec;
  if (root.empty() || !fs::exists(fs::path(root) / "machine.db", ec)) return "no machine at " + root;
  // The machine is there but would not open: what the file system answers a small write in it
  // says why (a full disk, a read-only or foreign-owned folder).
  std::string probe = (fs::path(root) / ("kolthost-probe-" + std::to_string(::getpid()))).string();
  // Stays empty when the trial write succeeds; the return below takes that as the sign that the
  // file system gave no cause.
  std::string reason;
  // The process id in the name keeps two processes that probe the same folder from writing and
  // removing each other's file. Creating the file is the first half of the test: a read-only file
  // system or a folder without write permission already fails here.
  int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    // errno has to be read straight after the failed open, before another call can change it. No
    // file was opened in this case, so this branch has nothing to close or remove.
    reason = std::strerror(errno);
  } else {
    // 65536 bytes of zeros, 64 KiB. An empty file can often be created even on a full disk, as it
    // needs no data blocks, so the probe has to write something.
    std::vector<char> block(65536, 0);
    // A write may store fewer bytes than asked, hence the comparison with the full size. fsync is
    // called only after a complete write and makes the system carry the data to the disk, as some
    // failures show up there and not in write.
    if (::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size()) || ::fsync(fd) != 0)
      reason = errno ? std::strerror(errno) : "a write was cut short";
    ::close(fd);
    ::unlink(probe.c_str());
  }
  // With a reason the message ends in a colon and the system's text, for example "the machine at
  // /m could not be opened: No space left on device"; without one it ends in the note on the
  // database.
  return "the machine at " + root + " could not be opened" +
         (reason.empty() ? std::string(" (its database did not open)") : ": " + reason);
}

// Puts the system's text for a Windows error in front of its number. A text "Access is denied."
// with a line end for error 5 comes out as "Access is denied, error 5"; a number the system has no
// text for gives "error N" alone.
std::string LastErrorText(uint32_t error) {
  WCHAR text[512] = {};
  // FORMAT_MESSAGE_IGNORE_INSERTS leaves placeholders such as %1 in the text as they are, which is
  // needed because no arguments are passed. The result is the length in characters without the
  // terminating null, or 0 when the call fails.
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                text, 512, nullptr);
  // System messages usually end in a full stop and a line break, which would stand in the middle
  // of the sentence once the number is added. The length is tested first, so a text made of
  // nothing but these characters ends at length 0 and is then treated like a missing one.
  while (length && (text[length - 1] == u'\n' || text[length - 1] == u'\r' || text[length - 1] == u'.'))
    text[--length] = 0;
  std::string number = "error " + std::to_string(error);
  return length ? winsub::Utf16ToUtf8(std::u16string(text, length)) + ", " + number : number;
}

// For errors from storing settings in the per-user INI. The system's general wording for a file
// that is too large would not tell a person that the printer's section is meant, so this one
// number gets its own sentence; the others go through LastErrorText.
std::string IniStoreErrorText(uint32_t error) {
  if (error == ERROR_FILE_TOO_LARGE)
    return "the printer's section of the per-user INI is too large, error " + std::to_string(error);
  return LastErrorText(error);
}

// Appends to *bytes and does not clear it, so the caller passes an empty vector to get the file
// alone. On a read error the part read so far stays in the vector and the result is false; an
// empty file is a success with nothing added.
bool ReadJobFile(const std::string& path, std::vector<uint8_t>* bytes) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  uint8_t buffer[65536];
  size_t n;
  // fread returns 0 both at the end of the file and on an error, and may deliver a short block
  // before either. The loop adds just the n bytes delivered and leaves it to ferror to tell the
  // two endings apart.
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    bytes->insert(bytes->end(), buffer, buffer + n);
  // Has to be asked before fclose, after which the FILE may no longer be used.
  const bool ok = !std::ferror(file);
  std::fclose(file);
  return ok;
}

int main(int argc, char** argv) {
  // argv[0], the program's own name, is left out, so words[0] is the command or its group.
  std::vector<std::string> words(argv + 1, argv + argc);
  // Stands before the help test and the lookup, so that words found this way are handled exactly
  // like typed ones.
  if (words.empty()) words = StartedCommandWords();  // a process started inside a machine
  // The empty test comes first, because words[0] does not exist in an empty list.
  if (words.empty() || words[0] == "--help" || words[0] == "-h") {
    PrintHelp();
    // The text printed is the same but the status differs: 0 when help was asked for, 2 when no
    // command was given, so that a script notices the missing command.
    return words.empty() ? 2 : 0;
  }
  for (const Command& c : kCommands) {
    // The row's name is split so that it can be compared word by word. A plain comparison of
    // leading characters would let "print" match the command line "printers".
    std::vector<std::string> name;
    // For "machine init" the first pass finds the space at index 7, stores machine and moves p to
    // the start of init; the second finds no space, stores init and moves p to the closing null,
    // which ends the loop. The names in the table need single spaces: a double one would put an
    // empty word into the name.
    for (const char* p = c.name; *p;) {
      const char* space = std::strchr(p, ' ');
      name.emplace_back(p, space ? space : p + std::strlen(p));
      p = space ? space + 1 : p + std::strlen(p);
    }
    // Must come before std::equal, which reads name.size() words from the start of words without
    // checking where that list ends.
    if (words.size() < name.size()) continue;
    if (!std::equal(name.begin(), name.end(), words.begin())) continue;
    // What is left after the name: for "ui check --root D" the two name words go and args holds
    // --root and D. A command therefore reads its options and plain arguments without having to
    // skip its own name.
    std::vector<std::string> args(words.begin() + static_cast<long>(name.size()), words.end());
    // Tested on the first word of the name, so it covers "ui check", "ui render" and the spooler
    // commands as well as "ui" itself. For other commands --user stays in args like any other
    // word.
    if (name[0] == "ui" || name[0] == "spooler") TakeUserOption(&args);
    // Looks at all the arguments, so --help works after other options too, and the command is then
    // not run. The short form -h is not taken here, unlike directly after kolthost or after a
    // group's name.
    if (HasFlag(args, "--help")) {
      std::printf("usage: kolthost %s\n", c.summary);
      return 0;
    }
    // The first matching row decides, and what its function returns becomes the exit status of the
    // process.
    return c.run(args);
  }
  // A group's name alone (or with --help, or with a word that is none of its commands) shows
  // the group's commands.
  std::string group = words[0] + " ";
  std::vector<const Command*> members;
  // The space at the end of group makes the prefix stop at a word: "machine " finds "machine init"
  // and "machine show", while "print " would not take in "printers". The stored pointers refer to
  // rows of the constant table and so stay valid.
  for (const Command& c : kCommands)
    if (std::strncmp(c.name, group.c_str(), group.size()) == 0) members.push_back(&c);
  // A group whose bare name is a row as well, such as ui, presets or printer-data, does not get
  // this far: its own row has matched in the loop above. So "ui nosuch" runs UiCommand with nosuch
  // as an argument, while "machine nosuch" is reported here.
  if (!members.empty()) {
    // The size is tested first, because a bare group name has no words[1]. Three cases follow from
    // the two flags: help was asked for, the group stands alone, or the second word is none of its
    // commands.
    bool help = words.size() > 1 && (words[1] == "--help" || words[1] == "-h");
    bool bare = words.size() == 1;
    // Help that was asked for is a result and goes to standard output. The same list shown because
    // of a mistake goes to standard error, where it does not mix with output that a script reads.
    FILE* out = help ? stdout : stderr;
    // With bare ruled out a second word exists, so words[1] may be read.
    if (!help && !bare)
      std::fprintf(stderr, "kolthost: unknown command '%s %s'\n", words[0].c_str(), words[1].c_str());
    std::fprintf(out, "usage: kolthost %s SUBCOMMAND [ARGS]\n\ncommands:\n", words[0].c_str());
    for (const Command* c : members) std::fprintf(out, "  %s\n", c->summary);
    std::fprintf(out, "\nEvery command takes --help.\n");
    // The same rule as for kolthost without a command: 0 for help, 2 for an incomplete or unknown
    // command.
    return help ? 0 : 2;
  }
  // Reached when the first word fits neither a row nor a group: "machin init" ends here with the
  // status 2 that Fail returns.
  return Fail("unknown command '" + words[0] + "' (try --help)");
}
