// What a person chooses is what prints: one row per promise, each played through kolthost as the
// person (or the application) meets it, on the sheet or in an application's DEVMODE, and followed
// to the job or to the value the driver keeps. A row is a list of kolthost commands and what
// their output, the job they printed or the value they read must show.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "full_model_host.h"
#include "job_dump.h"

namespace what_prints_host_test {

namespace {

// One kolthost command. $FULL stands for the machine and printer Full, $ROOT for the machine,
// $DIR for the test's folder and $TEXT for a file holding the step's text (a sheet's script, a
// deployment INI). A print's job is dumped after it.
struct Action {
  std::string command;
  std::string text;
  int exit = 0;
};

// What a step must show. where is "job" (a line the job holds), "!job" (a word it must not
// hold), "err" (a line on stderr), or a path into the step's JSON: names, indexes, "name=VALUE"
// (the item of a list whose member name is VALUE; the last such item), "*" (the last item the
// rest of the path is found in) and "#" (a list's length).
struct Check {
  int step;
  std::string where;
  std::string expect;
};

struct Row {
  const char* name;
  int item;
  std::vector<Action> steps;
  std::vector<Check> checks;
  const char* fault = nullptr;  // why the row cannot pass yet
};

Action Kolt(const std::string& command) { return {command, ""}; }
Action Sheet(const std::string& script, const std::string& options = "") {
  return {"ui $FULL --script $TEXT --json" + options, script};
}
Action Print(const std::string& options = "") {
  return {"print $FULL builtin:blank" + options + " -o $DIR/job.prn", ""};
}
Action PrintWith(const std::string& devmode) { return Print(" --devmode " + devmode); }
Action AppDevmode(const std::string& sets, const std::string& file = "$DIR/app.dm") {
  return Kolt("devmode default $FULL " + sets + " --out " + file);
}
Action Admin(bool on) { return Kolt(std::string("machine set $ROOT user.admin=") + (on ? "1" : "0")); }
// A print the driver stops before anything reaches the printer: kolthost exits 1.
Action Stopped(Action print) {
  print.exit = 1;
  return print;
}
// A print whose change the driver refuses: kolthost says why and exits 2 before anything prints.
Action Refused(Action print) {
  print.exit = 2;
  return print;
}
// The settings API's job-type item set on one handle, then the DEVMODE that handle hands out.
Action ApiJobType(const std::string& fields, const std::string& file = "$DIR/api.dm") {
  return {"api session $FULL --script $TEXT --json",
          "level 20\nset 10 3 0 " + fields + "\ndevmode 4 " + file + "\n"};
}
Check InJob(int step, const std::string& line) { return {step, "job", line}; }
Check NotInJob(int step, const std::string& word) { return {step, "!job", word}; }
Check At(int step, const std::string& path, const std::string& value) { return {step, path, value}; }

// The DEVMODE a sheet hands back, and a setting's value symbol in it.
const std::string kSheetOut = " --out $DIR/sheet.dm";
// The device sheet's way to the Limitation dialog, and every lock box ticked.
const std::string kOpenLimitation =
    "open device\npage RPD_IDD_ADVANCED\nclick RPD_IDC_ADVANCED_CHOICE_LIMITATION_SETTING\n";
const std::string kTickEveryLock =
    "set RPD_IDC_LIMITATION_CHOICE_SOURCETRAY 1\nset RPD_IDC_LIMITATION_CHOICE_PRINT_TYPE 1\n"
    "set RPD_IDC_LIMITATION_CHOICE_MEDIATYPE 1\nset RPD_IDC_LIMITATION_CHOICE_RESOLUTION 1\n"
    "set RPD_IDC_LIMITATION_CHOICE_NUP 1\nset RPD_IDC_LIMITATION_CHOICE_DUPLEX 1\n"
    "set RPD_IDC_LIMITATION_CHOICE_COLOR 1\n";
std::string SettingName(const std::string& name) { return "devmode/settings/name=" + name + "/valueName"; }
std::string ControlOf(const std::string& name, const std::string& member) {
  return "steps/*/window/controls/name=" + name + "/" + member;
}
// The locks an administrator sets, then the machine's user a standard one again.
std::vector<Action> Locked(const std::string& raws) {
  return {Admin(true), Kolt("locks $FULL " + raws + " --json"), Admin(false)};
}
std::vector<Action> Then(std::vector<Action> first, const std::vector<Action>& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

// The print-type dialog of a locked print (30039) or a held print (30040), filled and confirmed.
std::string LockedPrintSheet(const std::string& user, const std::string& password) {
  return "open document\nset RPD_IDC_PRESET_CHOICE_PRINTTYPE 30039\nclick RPD_IDC_PRESET_BUTTON_PRINTTYPE\n"
         "type RPD_IDC_PRINTTYPE_EDIT_USERID2 \"" +
         user + "\"\nset RPD_IDC_PRINTTYPE_EDIT_PASSWORD \"" + password +
         "\"\nok\nset RPD_IDC_PASSWORD_INPUT_EDIT_PASSWORD \"" + password + "\"\nok\nwait 0\nok\n";
}
const std::string kHeldPrintSheet =
    "open document\nset RPD_IDC_PRESET_CHOICE_PRINTTYPE 30040\nclick RPD_IDC_PRESET_BUTTON_PRINTTYPE\n"
    "type RPD_IDC_PRINTTYPE_EDIT_USERID2 \"bob\"\ntype RPD_IDC_PRINTTYPE_EDIT_NAME_HOLD \"report\"\nok\nwait "
    "0\nok\n";
// An administrator chooses a locked print (user ADM, password 1234) on the sheet, locks the print
// type, and the machine's user is a standard one again.
const std::vector<Action> kAdministratorLocksLockedPrint = {
    Admin(true), Sheet(LockedPrintSheet("ADM", "1234")),
    Kolt("locks $FULL --raw rdmLock000InfoBitPrintType=1 --json"), Admin(false),
    Kolt("printer-data $FULL --json")};
const std::string kLockedPrintLines = "@PJL SET PRNMETHOD=3\r\n";
const std::string kNoUserId = "the print type keeps the job under a user ID, and none was given";
const std::string kNoPassword = "a locked print is released with its password, and none was given";
const std::string kNoOverlayFile = "an overlay print is written into an overlay file, and none was chosen";

// The sheets' option codes the rows choose: print types 30039 locked and 30043 stored; media 18
// transparency; papers 40 A3, 42 A5 and 30034 the user size; N-up kind 30078 poster with its
// second layout 6457; quality list rows 30120 on (30121: the second set) and save slot 6370 (the
// second); radio 3605 photo (special) and 3626 a cover printed on one side; tray item 8 the
// multi-purpose tray; edit 2015 the Presets page's zoom.
const Row kRows[] = {
    {"item01_application_locked_and_held_prints_over_a_stored_sheet",
     1,
     {Sheet("open document\nset RPD_IDC_PRESET_CHOICE_PRINTTYPE 30043\nok\n"), Print(),
      AppDevmode("--set RPD_IDC_PRESET_CHOICE_PRINTTYPE=IDS_PRINTTYPE_SECURITY --set rdmUserID=bob "
                 "--set RPD_IDC_PRINTTYPE_EDIT_PASSWORD=1234"),
      PrintWith("$DIR/app.dm"),
      AppDevmode("--set RPD_IDC_PRESET_CHOICE_PRINTTYPE=IDS_PRINTTYPE_HOLD --set rdmUserID=bob "
                 "--set RPD_IDC_PRINTTYPE_EDIT_NAME_HOLD=report",
                 "$DIR/held.dm"),
      PrintWith("$DIR/held.dm")},
     {InJob(1, "@PJL SET PRNMETHOD=7\r\n"), InJob(3, "@PJL SET PRNMETHOD=3\r\n"),
      InJob(3, "@PJL SET USERID=\"bob\"\r\n"), InJob(3, "@PJL SET JOBPASSWORD=\"1234\"\r\n"),
      InJob(5, "@PJL SET PRNMETHOD=4\r\n"), InJob(5, "@PJL SET USERID=\"bob\"\r\n"),
      InJob(5, "@PJL SET HOLDJOBNAME=\"report\"\r\n")}},
    // A print asked for the locked tray says why it will not print it; an application's DEVMODE
    // made before the lock prints the locked tray.
    {"item02_locked_tray_holds_for_the_users_stored_settings_and_a_printing_application",
     2,
     Then(
         {AppDevmode("--set RPD_IDC_PRESET_CHOICE_SOURCETRAY=IDS_SOURCE_TRAY2")},
         Then(Locked("--raw rdmLock000InfoBitTray=1"),
              {Sheet(
                   "open document\npage RPD_IDD_PRESET\nset RPD_IDC_PRESET_CHOICE_SOURCETRAY 3\nstate\nok\n"),
               Print(), Refused(Print(" --set RPD_IDC_PRESET_CHOICE_SOURCETRAY=IDS_SOURCE_TRAY2")),
               PrintWith("$DIR/app.dm")})),
     {At(4, "steps/2/done", "false"),
      At(4, ControlOf("RPD_IDC_PRESET_CHOICE_SOURCETRAY", "enabled"), "false"),
      InJob(5, "@PJL SET TRAY=AUTO\r\n"),
      {6, "err",
       "kolthost: print: refused RPD_IDC_PRESET_CHOICE_SOURCETRAY=IDS_SOURCE_TRAY2: an administrator's lock "
       "keeps "
       "this setting"},
      InJob(7, "@PJL SET TRAY=AUTO\r\n"),
      NotInJob(7, "TRAY=2")}},
    {"item03_locked_media_refuses_an_applications_transparency_without_a_box",
     3,
     Then({AppDevmode("--set RPD_IDC_PRESET_CHOICE_MEDIATYPE=IDS_MEDIATYPE_TRANSPARENCY")},
          Then(Locked("--raw rdmLock000InfoBitMedia=1 --raw rdmLock000InfoBitDuplex=1"),
               {Sheet("open document\nanswer IDOK\nok\n", " --in $DIR/app.dm" + kSheetOut),
                PrintWith("$DIR/sheet.dm"), PrintWith("$DIR/app.dm")})),
     {At(4, "boxes/#", "0"), At(4, SettingName("rdmMediaType"), "IDS_MEDIATYPE_NORMAL"),
      InJob(5, "MEDIATYPE=PLAIN"), InJob(6, "MEDIATYPE=PLAIN")}},
    {"item04_print_type_locked_through_limitations",
     4,
     {Admin(true),
      Sheet("open device\npage 4019\nclick RPD_IDC_ADVANCED_CHOICE_LIMITATION_SETTING\n"
            "set RPD_IDC_LIMITATION_CHOICE_PRINT_TYPE 1\nanswer IDOK\nok\nok\n"),
      Admin(false),
      Sheet("open document\npage RPD_IDD_PRESET\nset RPD_IDC_PRESET_CHOICE_PRINTTYPE 30039\nstate\n"
            "mark RPD_IDC_PRESET_STATIC_PRINTTYPE\nok\n",
            kSheetOut),
      PrintWith("$DIR/sheet.dm")},
     {At(3, "steps/2/done", "false"), At(3, ControlOf("RPD_IDC_PRESET_CHOICE_PRINTTYPE", "enabled"), "false"),
      At(3, "boxes/0/text", "This setting is locked by the administrator."),
      At(3, SettingName("rdmPrnMethod"), "IDS_PRINTTYPE_NORMAL"), InJob(4, "@PJL SET PRNMETHOD=0\r\n")}},
    // Confidential print types on every path: the sheet, an application's DEVMODE, a settings
    // session's changes (print --set) and the settings API's job-type item. Each prints the
    // method chosen with its user ID and password, or stops with the field it lacks.
    {"item02_a_locked_print_made_on_the_sheet_keeps_its_password",
     2,
     {Sheet(LockedPrintSheet("bob", "1234"), kSheetOut), PrintWith("$DIR/sheet.dm")},
     {At(0, SettingName("rdmPrnMethod"), "IDS_PRINTTYPE_SECURITY"), InJob(1, kLockedPrintLines),
      InJob(1, "@PJL SET USERID=\"bob\"\r\n"), InJob(1, "@PJL SET JOBPASSWORD=\"1234\"\r\n")}},
    {"item02_a_held_print_made_on_the_sheet_keeps_its_name",
     2,
     {Sheet(kHeldPrintSheet, kSheetOut), PrintWith("$DIR/sheet.dm")},
     {InJob(1, "@PJL SET PRNMETHOD=4\r\n"), InJob(1, "@PJL SET USERID=\"bob\"\r\n"),
      InJob(1, "@PJL SET HOLDJOBNAME=\"report\"\r\n")}},
    {"item02_a_locked_and_a_held_print_set_in_a_session",
     2,
     {Print(" --set RPD_IDC_PRESET_CHOICE_PRINTTYPE=IDS_PRINTTYPE_SECURITY --set rdmUserID=bob "
            "--set RPD_IDC_PRINTTYPE_EDIT_PASSWORD=1234"),
      Print(" --set RPD_IDC_PRESET_CHOICE_PRINTTYPE=IDS_PRINTTYPE_HOLD --set rdmUserID=bob "
            "--set RPD_IDC_PRINTTYPE_EDIT_NAME_HOLD=report")},
     {InJob(0, kLockedPrintLines), InJob(0, "@PJL SET USERID=\"bob\"\r\n"),
      InJob(0, "@PJL SET JOBPASSWORD=\"1234\"\r\n"), InJob(1, "@PJL SET PRNMETHOD=4\r\n"),
      InJob(1, "@PJL SET USERID=\"bob\"\r\n"), InJob(1, "@PJL SET HOLDJOBNAME=\"report\"\r\n")}},
    {"item02_a_locked_and_a_held_print_set_through_the_settings_api",
     2,
     {ApiJobType("4=1 8=3 12:text=bob 21:text=1234"), PrintWith("$DIR/api.dm"),
      ApiJobType("4=8 8=0x201 12:text=bob 48:text=report", "$DIR/held.dm"), PrintWith("$DIR/held.dm")},
     {InJob(1, kLockedPrintLines), InJob(1, "@PJL SET USERID=\"bob\"\r\n"),
      InJob(1, "@PJL SET JOBPASSWORD=\"1234\"\r\n"), InJob(3, "@PJL SET PRNMETHOD=4\r\n"),
      InJob(3, "@PJL SET USERID=\"bob\"\r\n"), InJob(3, "@PJL SET HOLDJOBNAME=\"report\"\r\n")}},
    // The rows above run as the machine's standard user; an administrator's paths print the same.
    {"item02_an_administrators_locked_and_held_prints_on_every_path",
     2,
     {Admin(true), Sheet(LockedPrintSheet("bob", "1234"), kSheetOut), PrintWith("$DIR/sheet.dm"),
      Sheet(kHeldPrintSheet, " --out $DIR/held.dm"), PrintWith("$DIR/held.dm"),
      AppDevmode("--set RPD_IDC_PRESET_CHOICE_PRINTTYPE=IDS_PRINTTYPE_SECURITY --set rdmUserID=eve "
                 "--set RPD_IDC_PRINTTYPE_EDIT_PASSWORD=4321"),
      PrintWith("$DIR/app.dm"),
      Print(" --set RPD_IDC_PRESET_CHOICE_PRINTTYPE=IDS_PRINTTYPE_HOLD --set rdmUserID=eve "
            "--set RPD_IDC_PRINTTYPE_EDIT_NAME_HOLD=memo"),
      ApiJobType("4=1 8=3 12:text=ann 21:text=5678"), PrintWith("$DIR/api.dm"),
      ApiJobType("4=8 8=0x201 12:text=ann 48:text=notes", "$DIR/apiheld.dm"), PrintWith("$DIR/apiheld.dm")},
     {InJob(2, kLockedPrintLines), InJob(2, "@PJL SET USERID=\"bob\"\r\n"),
      InJob(2, "@PJL SET JOBPASSWORD=\"1234\"\r\n"), InJob(4, "@PJL SET PRNMETHOD=4\r\n"),
      InJob(4, "@PJL SET HOLDJOBNAME=\"report\"\r\n"), InJob(6, kLockedPrintLines),
      InJob(6, "@PJL SET USERID=\"eve\"\r\n"), InJob(6, "@PJL SET JOBPASSWORD=\"4321\"\r\n"),
      InJob(7, "@PJL SET PRNMETHOD=4\r\n"), InJob(7, "@PJL SET USERID=\"eve\"\r\n"),
      InJob(7, "@PJL SET HOLDJOBNAME=\"memo\"\r\n"), InJob(9, kLockedPrintLines),
      InJob(9, "@PJL SET USERID=\"ann\"\r\n"), InJob(9, "@PJL SET JOBPASSWORD=\"5678\"\r\n"),
      InJob(11, "@PJL SET PRNMETHOD=4\r\n"), InJob(11, "@PJL SET USERID=\"ann\"\r\n"),
      InJob(11, "@PJL SET HOLDJOBNAME=\"notes\"\r\n")}},
    // A user ID, password or confirmation pasted or put in whole is judged whole: one too long or
    // with a character the field does not take is refused, never cut into another that fits.
    {"item03_credentials_pasted_or_set_whole_on_the_sheet_are_refused_whole",
     3,
     {Sheet(
          "open document\nset RPD_IDC_PRESET_CHOICE_PRINTTYPE 30039\nclick RPD_IDC_PRESET_BUTTON_PRINTTYPE\n"
          "type RPD_IDC_PRINTTYPE_EDIT_USERID2 \"bob\"\nclip \"abcdefghij\"\n"
          "paste RPD_IDC_PRINTTYPE_EDIT_USERID2\nsettext RPD_IDC_PRINTTYPE_EDIT_USERID2 \"abcdefghi\"\n"
          "settext RPD_IDC_PRINTTYPE_EDIT_USERID2 \"b\\\"ob\"\nsettext RPD_IDC_PRINTTYPE_EDIT_PASSWORD "
          "\"12345\"\n"
          "settext RPD_IDC_PRINTTYPE_EDIT_PASSWORD \"ab12\"\nstate\nset RPD_IDC_PRINTTYPE_EDIT_PASSWORD "
          "\"1234\"\n"
          "ok\nclip \"12345\"\npaste RPD_IDC_PASSWORD_INPUT_EDIT_PASSWORD\nstate\n"
          "settext RPD_IDC_PASSWORD_INPUT_EDIT_PASSWORD \"12345\"\nstate\n"
          "set RPD_IDC_PASSWORD_INPUT_EDIT_PASSWORD \"1234\"\nok\nwait 0\nok\n",
          kSheetOut),
      PrintWith("$DIR/sheet.dm")},
     {At(0, "steps/10/window/controls/name=RPD_IDC_PRINTTYPE_EDIT_USERID2/text", "bob"),
      At(0, "steps/10/window/controls/name=RPD_IDC_PRINTTYPE_EDIT_PASSWORD/text", ""),
      At(0, "steps/15/window/controls/name=RPD_IDC_PASSWORD_INPUT_EDIT_PASSWORD/text", ""),
      At(0, "steps/17/window/controls/name=RPD_IDC_PASSWORD_INPUT_EDIT_PASSWORD/text", ""),
      At(0, "boxes/#", "0"), InJob(1, "@PJL SET USERID=\"bob\"\r\n"),
      InJob(1, "@PJL SET JOBPASSWORD=\"1234\"\r\n")}},
    {"item01_the_print_type_lock_fixes_the_administrators_locked_print_on_the_sheet",
     1,
     Then(kAdministratorLocksLockedPrint,
          {Sheet("open document\nstate\nok\n", kSheetOut), Stopped(PrintWith("$DIR/sheet.dm")),
           Sheet(LockedPrintSheet("bob", "1234"), kSheetOut), PrintWith("$DIR/sheet.dm")}),
     {At(4, "name=LockPrnMethodData/value", "01000000"),
      At(5, ControlOf("RPD_IDC_PRESET_CHOICE_PRINTTYPE", "enabled"), "false"),
      At(5, SettingName("rdmPrnMethod"), "IDS_PRINTTYPE_SECURITY"),
      {6, "err", kNoUserId},
      InJob(8, kLockedPrintLines),
      InJob(8, "@PJL SET USERID=\"bob\"\r\n"),
      InJob(8, "@PJL SET JOBPASSWORD=\"1234\"\r\n")}},
    {"item01_the_print_type_lock_fixes_an_applications_devmode",
     1,
     Then(kAdministratorLocksLockedPrint,
          {AppDevmode(""), Stopped(PrintWith("$DIR/app.dm")),
           AppDevmode("--set RPD_IDC_PRESET_CHOICE_PRINTTYPE=IDS_PRINTTYPE_HOLD --set rdmUserID=eve "
                      "--set RPD_IDC_PRINTTYPE_EDIT_NAME_HOLD=report",
                      "$DIR/held.dm"),
           Stopped(PrintWith("$DIR/held.dm")),
           AppDevmode("--set rdmUserID=eve --set RPD_IDC_PRINTTYPE_EDIT_PASSWORD=4321", "$DIR/eve.dm"),
           PrintWith("$DIR/eve.dm"), AppDevmode("--raw rdmPrnMethod=7", "$DIR/overlay.dm"),
           Kolt("devmode validate $FULL --in $DIR/overlay.dm --json")}),
     {{6, "err", kNoUserId},
      At(12, "repaired/0/result", "1"),
      {8, "err", kNoPassword},
      InJob(10, kLockedPrintLines),
      InJob(10, "@PJL SET USERID=\"eve\"\r\n"),
      InJob(10, "@PJL SET JOBPASSWORD=\"4321\"\r\n"),
      NotInJob(10, "HOLDJOBNAME")}},
    {"item01_the_print_type_lock_fixes_a_sessions_changes",
     1,
     Then(kAdministratorLocksLockedPrint,
          {Refused(Print(" --set RPD_IDC_PRESET_CHOICE_PRINTTYPE=IDS_PRINTTYPE_NORMAL")),
           Print(" --set rdmUserID=eve --set RPD_IDC_PRINTTYPE_EDIT_PASSWORD=4321")}),
     {{5, "err",
       "kolthost: print: refused RPD_IDC_PRESET_CHOICE_PRINTTYPE=IDS_PRINTTYPE_NORMAL: an administrator's "
       "lock "
       "keeps this setting"},
      InJob(6, kLockedPrintLines),
      InJob(6, "@PJL SET USERID=\"eve\"\r\n"),
      InJob(6, "@PJL SET JOBPASSWORD=\"4321\"\r\n")}},
    // The lock holds for the administrator too, on every path: their application's Normal job and
    // the settings API's normal job type are the locked print, which stops without a user ID, and
    // each path prints it with one.
    {"item01_the_print_type_lock_holds_for_an_administrators_jobs_on_every_path",
     1,
     Then(kAdministratorLocksLockedPrint,
          {Admin(true), AppDevmode(""), Stopped(PrintWith("$DIR/app.dm")),
           Print(" --set rdmUserID=ADM --set RPD_IDC_PRINTTYPE_EDIT_PASSWORD=1234"),
           Sheet(LockedPrintSheet("ADM", "1234"), kSheetOut), PrintWith("$DIR/sheet.dm"),
           ApiJobType("4=0 8=0"), Stopped(PrintWith("$DIR/api.dm")),
           ApiJobType("4=1 8=3 12:text=ADM 21:text=1234", "$DIR/adm.dm"), PrintWith("$DIR/adm.dm")}),
     {{7, "err", kNoUserId},
      InJob(8, kLockedPrintLines),
      InJob(8, "@PJL SET USERID=\"ADM\"\r\n"),
      InJob(8, "@PJL SET JOBPASSWORD=\"1234\"\r\n"),
      InJob(10, kLockedPrintLines),
      InJob(10, "@PJL SET USERID=\"ADM\"\r\n"),
      InJob(10, "@PJL SET JOBPASSWORD=\"1234\"\r\n"),
      {12, "err", kNoUserId},
      InJob(14, kLockedPrintLines),
      InJob(14, "@PJL SET USERID=\"ADM\"\r\n"),
      InJob(14, "@PJL SET JOBPASSWORD=\"1234\"\r\n")}},
    {"item01_the_print_type_lock_fixes_the_settings_apis_job_type",
     1,
     Then(kAdministratorLocksLockedPrint,
          {ApiJobType("4=0 8=0"), Stopped(PrintWith("$DIR/api.dm")),
           ApiJobType("4=1 8=3 12:text=eve 21:text=4321", "$DIR/eve.dm"), PrintWith("$DIR/eve.dm")}),
     {{6, "err", kNoUserId},
      InJob(8, kLockedPrintLines),
      InJob(8, "@PJL SET USERID=\"eve\"\r\n"),
      InJob(8, "@PJL SET JOBPASSWORD=\"4321\"\r\n")}},
    // The print method a DEVMODE asks for stands through a merge that reads the person's stored
    // one: an application's overlay stays an overlay, and its Normal job stays Normal after the
    // person chose an overlay on a sheet.
    // An overlay print is written into its overlay file: without one its job stops with the
    // reason, and prints once the person chose the file.
    {"item06_an_applications_overlay_stands_through_validate_and_the_sheet",
     6,
     {AppDevmode("--set RPD_IDC_PRESET_CHOICE_PRINTTYPE=IDS_PRINTTYPE_OVERLAY"),
      Kolt("devmode validate $FULL --in $DIR/app.dm --json"),
      Sheet("open document\nstate\nok\n", " --in $DIR/app.dm" + kSheetOut),
      Stopped(PrintWith("$DIR/sheet.dm")),
      Sheet("open document\nset RPD_IDC_PRESET_CHOICE_PRINTTYPE 30043\nset RPD_IDC_PRESET_CHOICE_PRINTTYPE "
            "30044\nfile \"form1\"\nok\nok\n"),
      PrintWith("$DIR/sheet.dm")},
     {At(1, "repaired/#", "0"),
      At(2, ControlOf("RPD_IDC_PRESET_CHOICE_PRINTTYPE", "value"), "30044"),
      At(2, SettingName("rdmPrnMethod"), "IDS_PRINTTYPE_OVERLAY"),
      {3, "err", kNoOverlayFile},
      InJob(5, "@PJL SET PRNMETHOD=8\r\n")}},
    // Overlay chosen on the sheet and its file dialog cancelled: the print type before it comes
    // back and the person reads what was missing; with a file chosen the overlay stands.
    {"item06_an_overlay_whose_file_dialog_is_cancelled_is_not_kept",
     6,
     {Sheet("open document\nset RPD_IDC_PRESET_CHOICE_PRINTTYPE 30043\nset RPD_IDC_PRESET_CHOICE_PRINTTYPE "
            "30044\ncancel\nstate\nok\n",
            kSheetOut),
      PrintWith("$DIR/sheet.dm"),
      Sheet("open document\nset RPD_IDC_PRESET_CHOICE_PRINTTYPE 30044\nfile \"form1\"\nok\nstate\nok\n",
            kSheetOut),
      PrintWith("$DIR/sheet.dm")},
     {At(0, "boxes/0/text", "Choose an overlay file."),
      At(0, ControlOf("RPD_IDC_PRESET_CHOICE_PRINTTYPE", "value"), "30043"),
      At(0, SettingName("rdmPrnMethod"), "IDS_PRINTTYPE_STORED"), InJob(1, "@PJL SET PRNMETHOD=7\r\n"),
      At(2, "boxes/#", "0"), At(2, ControlOf("RPD_IDC_PRESET_CHOICE_PRINTTYPE", "value"), "30044"),
      InJob(3, "@PJL SET PRNMETHOD=8\r\n")}},
    {"item06_an_applications_normal_job_stays_normal_after_an_overlay_chosen_on_the_sheet",
     6,
     {Sheet("open document\nset RPD_IDC_PRESET_CHOICE_PRINTTYPE 30044\nfile \"form1\"\nok\nok\n", kSheetOut),
      AppDevmode("--set RPD_IDC_PRESET_CHOICE_PRINTTYPE=IDS_PRINTTYPE_NORMAL"),
      Kolt("devmode validate $FULL --in $DIR/app.dm --json"),
      Sheet("open document\nstate\nok\n", " --in $DIR/app.dm" + kSheetOut), PrintWith("$DIR/sheet.dm")},
     {At(0, SettingName("rdmPrnMethod"), "IDS_PRINTTYPE_OVERLAY"), At(2, "repaired/#", "0"),
      At(3, SettingName("rdmPrnMethod"), "IDS_PRINTTYPE_NORMAL"), InJob(4, "@PJL SET PRNMETHOD=0\r\n")}},
    {"item05_copies_typed_past_the_alert_are_printed",
     5,
     {Sheet("open document\nanswer IDOK\nset RPD_IDC_PRESET_EDIT_COPIES \"401\"\nstate\nok\n", kSheetOut),
      PrintWith("$DIR/sheet.dm")},
     {At(0, ControlOf("RPD_IDC_PRESET_EDIT_COPIES", "text"), "401"), At(0, "devmode/public/dmCopies", "401"),
      InJob(1, "@PJL SET COPIES = 401 \r\n")}},
    {"item05_zoom_typed_past_its_range_prints_at_its_end",
     5,
     {Sheet("open document\npage 1002\nset RPD_IDC_BASIC_CHOICE_SCALE 1\npage 1001\nset 2015 "
            "\"401\"\nstate\nok\n",
            kSheetOut),
      PrintWith("$DIR/sheet.dm")},
     {At(0, ControlOf("RPD_IDC_PRESET_EDIT_SCALE", "text"), "400"), InJob(1, "@PJL SET PAPERSCALEW = 400 ")}},
    {"item06_transparency_then_two_sided_asks_once_and_prints_one_side",
     6,
     {Sheet("open document\nset RPD_IDC_PRESET_CHOICE_MEDIATYPE 18\npage RPD_IDD_EDIT\nanswer IDYES\n"
            "set RPD_IDC_EDIT_CHOICE_DUPLEX 1\nok\n",
            kSheetOut),
      PrintWith("$DIR/sheet.dm")},
     {At(0, "boxes/#", "1"), At(0, SettingName("rdmMediaType"), "IDS_MEDIATYPE_TRANSPARENCY"),
      InJob(1, "MEDIATYPE=TRANSPARENCY"), NotInJob(1, "DUPLEX=ON")}},
    {"item06_a5_then_staple_asks_once_and_keeps_a5",
     6,
     {Sheet("open document\nset RPD_IDC_PRESET_CHOICE_PAPERSIZE 42\npage RPD_IDD_FINISH\nanswer IDNO\n"
            "set RPD_IDC_FINISH_CHOICE_STAPLE 1\nok\n",
            kSheetOut),
      PrintWith("$DIR/sheet.dm")},
     {At(0, "boxes/#", "1"), At(0, "devmode/public/dmPaperSize", "11"), InJob(1, "PAPER=A5"),
      NotInJob(1, "STAPLE")}},
    {"item07_poster_with_another_layout_prints_that_layout",
     7,
     {Sheet(
          "open document\npage RPD_IDD_EDIT\nset RPD_IDC_EDIT_CHOICE_NUP 1\nset RPD_IDC_EDIT_CHOICE_NUP_KIND "
          "30078\nset RPD_IDC_EDIT_CHOICE_NUP_TYPE 6457\nstate\nok\n",
          kSheetOut),
      PrintWith("$DIR/sheet.dm")},
     {InJob(1, "@PJL SET NUPPOSTKIND=4\r\n"), InJob(1, "@PJL SET NUPTYPE=137\r\n")}},
    {"item08_a_length_past_the_longest_in_millimetres_is_refused_and_the_size_before_prints",
     8,
     {AppDevmode("--raw rdmDspUnit=0", "$DIR/metric.dm"),
      Sheet("open document\npage 1001\nset RPD_IDC_PRESET_CHOICE_PAPERSIZE 30034\n"
            "set RPD_IDC_FREE_EDIT_LENGTH1 \"50800.0\"\nstate\nok\nok\n",
            " --in $DIR/metric.dm" + kSheetOut),
      PrintWith("$DIR/sheet.dm")},
     {At(1, ControlOf("RPD_IDC_FREE_EDIT_LENGTH1", "text"), "210.1"),
      InJob(2, "@PJL SET PAPERFREESIZELENGTH=9924\r\n")}},
    {"item09_a_set_saved_in_a_free_slot_is_listed_by_its_name_and_printed",
     9,
     {Sheet(
          "open document\npage 1006\nset RPD_IDC_PRINTQUALITY_CHOICE_USER 1\nset "
          "RPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE 30120\n"
          "click RPD_IDC_PRINTQUALITY_BUTTON_USER\nset RPD_IDC_USER_QUALITY_EDIT_BRIGHTNESS \"-10\"\nok\n"
          "set RPD_IDC_SAVE_USER_EDIT_NAME \"Soft\"\nset RPD_IDC_SAVE_USER_CHOICE_USER_TYPE 6370\nok\nok\n"),
      Kolt("presets $FULL --json"),
      Sheet("open document\npage 1006\nset RPD_IDC_PRINTQUALITY_CHOICE_USER 1\n"
            "set RPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE 30121\nok\n",
            kSheetOut),
      PrintWith("$DIR/sheet.dm"),
      // Custom quality cleared, the job prints no set; ticked again, the set chosen before.
      Sheet("open document\npage 1006\nset RPD_IDC_PRINTQUALITY_CHOICE_USER 0\nok\n",
            " --in $DIR/sheet.dm --out $DIR/off.dm"),
      PrintWith("$DIR/off.dm"),
      Sheet("open document\npage 1006\nset RPD_IDC_PRINTQUALITY_CHOICE_USER 1\nok\n",
            " --in $DIR/off.dm --out $DIR/on.dm"),
      PrintWith("$DIR/on.dm")},
     {At(1, "quality/1/name", "Soft"), InJob(3, "@PJL SET USEUSERMACRO=1\r\n"),
      InJob(3, "@PJL SET BRIGHTNESS=-10\r\n"), NotInJob(5, "USEUSERMACRO"), NotInJob(5, "USERPRINTMACRO"),
      InJob(7, "@PJL SET USEUSERMACRO=1\r\n"), InJob(7, "@PJL SET USERPRINTMACRO=1\r\n"),
      InJob(7, "@PJL SET BRIGHTNESS=-10\r\n")}},
    {"item10_margin_top_chosen_on_the_sheet",
     10,
     {Sheet(
          "open document\npage 1003\nset RPD_IDC_FINISH_CHOICE_MARGIN 1\nclick RPD_IDC_FINISH_BUTTON_MARGIN\n"
          "set RPD_IDC_MARGIN_CHOICE_POSITION \"Top\"\nok\nok\n",
          kSheetOut),
      PrintWith("$DIR/sheet.dm")},
     {At(0, SettingName("rdmShiftDir"), "IDS_MARGIN_TOP"), InJob(1, "@PJL SET SHIFTDIR=5\r\n")}},
    {"item10_cover_tray_multi_purpose_chosen_on_the_sheet",
     10,
     {Sheet("open document\npage 1002\nclick RPD_IDC_BASIC_BUTTON_COVER\nset RPD_IDC_BASIC_CHOICE_COVER2 1\n"
            "click RPD_IDC_CVRMARK_BUTTON_COVER\nclick 3626\nset RPD_IDC_COVER_CHOICE_TRAY 8\nok\nok\nok\n",
            kSheetOut),
      PrintWith("$DIR/sheet.dm")},
     {At(0, SettingName("rdmCoverInputTray"), "IDS_SOURCE_MULTI"),
      InJob(1, "@PJL SET COVERINPUTTRAY=8\r\n")}},
    {"item10_photo_special_chosen_on_the_sheet",
     10,
     {Sheet("open document\npage 1006\nset RPD_IDC_PRINTQUALITY_CHOICE_USER 1\nclick 3605\nok\n", kSheetOut),
      PrintWith("$DIR/sheet.dm")},
     {At(0, SettingName("rdmPrintMacro"), "IDC_PRINTQUALITY_RADIO_PHOTO_SP"),
      InJob(1, "@PJL SET PRINTMACRO=2\r\n")}},
    {"item10_sort_chosen_on_the_sheet",
     10,
     {Sheet("open document\npage RPD_IDD_FINISH\nset RPD_IDC_FINISH_CHOICE_SORT 1\nok\n", kSheetOut),
      PrintWith("$DIR/sheet.dm")},
     {At(0, SettingName("rdmFuncSelectSort"), "IDS_SORT_ON"), InJob(1, "@PJL SET SORT=ON\r\n")}},
    {"item11_a_chapter_added_on_the_fuller_model_is_stored_and_printed",
     11,
     {Sheet(
          "open document\npage 1002\nclick RPD_IDC_BASIC_BUTTON_COVER\nset RPD_IDC_CVRMARK_CHOICE_CHAPTER 1\n"
          "click RPD_IDC_CVRMARK_BUTTON_CHAPTER\ntype RPD_IDC_CHAPTER_PAGE 4\nclick "
          "RPD_IDC_CHAPTER_BUTTON_ADD\n"
          "ok\nok\nok\n",
          kSheetOut),
      Kolt("chapters $FULL --json"), PrintWith("$DIR/sheet.dm")},
     {At(0, "boxes/#", "0"), At(1, "entries/#", "1"), At(1, "entries/0/page", "4"),
      InJob(2, "@PJL SET FUNCSELECTCHAPTER=ON\r\n")}},
    {"item12_a_stamp_made_on_the_sheet_prints_then_is_deleted_from_the_sheet",
     12,
     {Sheet("open document\npage 1003\nset RPD_IDC_EDIT_CHOICE_STAMP 1\nclick "
            "RPD_IDC_EDIT_BUTTON_CHARSTAMP\nset RPD_IDC_STAMP_CHAR_EDIT_NAME "
            "\"Mine\"\n"
            "set RPD_IDC_STAMP_CHAR_EDIT_CHAR \"DRAFT\"\nset RPD_IDC_STAMP_CHAR_CHOICE_2PLANEPRINT "
            "1\nok\nok\n"),
      Sheet("open document\npage 1003\nset RPD_IDC_EDIT_CHOICE_STAMP 1\nset RPD_IDC_EDIT_CHOICE_STAMP_TYPE "
            "0\nok\n",
            kSheetOut),
      PrintWith("$DIR/sheet.dm"),
      Sheet("open document\npage 1003\nset RPD_IDC_EDIT_CHOICE_STAMP 1\nset RPD_IDC_EDIT_CHOICE_STAMP_TYPE "
            "0\nstate\nanswer IDOK\n"
            "click RPD_IDC_EDIT_BUTTON_STAMP_DEL\nok\n"),
      Kolt("presets $FULL --json")},
     {InJob(2, "@PJL SET WDMWMCHAR=\"DRAFT\"\r\n"), InJob(2, "@PJL SET WDMWMPRINTERSTAMP2PLANEPRINT=ON\r\n"),
      At(3, ControlOf("RPD_IDC_EDIT_BUTTON_STAMP_DEL", "enabled"), "true"), At(3, "boxes/#", "1"),
      At(4, "stampCount", "0")}},
    {"item13_the_tray_lock_ticked_by_an_administrator_is_stored_and_shows_ticked_to_a_user",
     13,
     {Admin(true),
      Sheet("open device\npage RPD_IDD_DIALOG_OPTION\nkey RPD_IDC_OPTION_CHOICE_SOURCE VK_DOWN\n"
            "click RPD_IDC_OPTION_CHOICE_TRAYLOCK\nok\n"),
      Admin(false), Kolt("printer-data $FULL --json"),
      Sheet("open device\npage RPD_IDD_DIALOG_OPTION\nkey RPD_IDC_OPTION_CHOICE_SOURCE "
            "VK_DOWN\nstate\ncancel\n")},
     {At(3, "name=Tray1Lock/value", "01000000"),
      At(4, ControlOf("RPD_IDC_OPTION_CHOICE_TRAYLOCK", "checked"), "true")}},
    {"item14_a_deployed_user_code_past_eight_digits_is_refused",
     14,
     {{"install --root $ROOT --printer Long --model samples/KOLTFULL.RPD --deploy $TEXT",
       "[Long]\r\nSetUserCode=123456789\r\n"},
      Kolt("settings --root $ROOT --printer Long --show rdmUserCode --json"),
      Kolt("print --root $ROOT --printer Long builtin:blank -o $DIR/job.prn")},
     {{0, "err", "SetUserCode of 9 digits refused, a user code has at most 8"},
      At(1, "settings/0/value", ""),
      NotInJob(2, "USERCODE")}},
    {"item15_a_user_id_set_in_a_session_is_printed_as_its_text",
     15,
     {Kolt("settings $FULL --set RPD_IDC_PRESET_CHOICE_PRINTTYPE=IDS_PRINTTYPE_SECURITY "
           "--set RPD_IDC_PRINTTYPE_EDIT_USERID=ABCD --json"),
      Print(" --set RPD_IDC_PRESET_CHOICE_PRINTTYPE=IDS_PRINTTYPE_SECURITY --set "
            "RPD_IDC_PRINTTYPE_EDIT_USERID=ABCD --set RPD_IDC_PRINTTYPE_EDIT_PASSWORD=1234")},
     {At(0, "sets/1/stored", "ABCD"), InJob(1, "@PJL SET USERID=\"ABCD\"\r\n")}},
    {"item16_a3_chosen_on_the_sheet_names_its_form_and_prints_a3",
     16,
     {Sheet("open document\nset RPD_IDC_PRESET_CHOICE_PAPERSIZE 40\nok\n", kSheetOut),
      PrintWith("$DIR/sheet.dm"),
      AppDevmode("--set RPD_IDC_PRESET_CHOICE_PAPERSIZE=IDS_PAPERSIZE_A3 --json")},
     {At(0, "devmode/public/dmPaperSize", "8"), At(0, "devmode/public/dmFormName", "A3"),
      InJob(1, "@PJL SET PAPER=A3\r\n"), At(2, "devmode/public/dmFormName", "A3")}},
    {"item16_a_plugins_user_code_reaches_a_sheets_job",
     16,
     {Kolt("fake install $FULL jc"), Kolt("machine set $ROOT fake.jc.value.1=24681357"),
      Sheet("open document\nok\n", kSheetOut), PrintWith("$DIR/sheet.dm")},
     {InJob(3, "@PJL SET USERCODE=\"24681357\"\r\n")}},
    // The N-up kind list says the kind the job prints: a layout picture of another kind moves it.
    {"e2_item08_a_nine_up_layout_after_four_up_moves_the_kind_list",
     8,
     {Sheet(
          "open document\npage RPD_IDD_EDIT\nset RPD_IDC_EDIT_CHOICE_NUP 1\nset RPD_IDC_EDIT_CHOICE_NUP_KIND "
          "30075\nset RPD_IDC_EDIT_CHOICE_NUP_TYPE 6129\nstate\nok\n",
          kSheetOut),
      PrintWith("$DIR/sheet.dm")},
     {At(0, ControlOf("RPD_IDC_EDIT_CHOICE_NUP_KIND", "text"), "9 pages per sheet"),
      InJob(1, "@PJL SET NUPPOSTKIND=2\r\n"), InJob(1, "@PJL SET NUPTYPE=65\r\n")}},
    {"e2_item08_a_four_up_layout_after_poster_moves_the_kind_list",
     8,
     {Sheet(
          "open document\npage RPD_IDD_EDIT\nset RPD_IDC_EDIT_CHOICE_NUP 1\nset RPD_IDC_EDIT_CHOICE_NUP_KIND "
          "30078\nset RPD_IDC_EDIT_CHOICE_NUP_TYPE 6125\nstate\nok\n",
          kSheetOut),
      PrintWith("$DIR/sheet.dm")},
     {At(0, ControlOf("RPD_IDC_EDIT_CHOICE_NUP_KIND", "text"), "4 pages per sheet"),
      InJob(1, "@PJL SET NUPPOSTKIND=1\r\n"), InJob(1, "@PJL SET NUPTYPE=33\r\n")}},
    // A new administrator's walk: the values chosen as the printer's defaults, every lock ticked
    // beside the value it keeps (the resolution chosen in the dialog), then a user's sheet shows
    // each locked choice greyed with its value and the job prints them.
    {"e3_item02_the_values_an_administrator_locks_are_shown_greyed_and_printed",
     2,
     {Admin(true),
      Sheet("open document\npage RPD_IDD_PRESET\nset RPD_IDC_PRESET_CHOICE_SOURCETRAY \"Tray 2\"\n"
            "set RPD_IDC_PRESET_CHOICE_COLOR \"Black and white\"\npage RPD_IDD_EDIT\nset "
            "RPD_IDC_EDIT_CHOICE_NUP 1\n"
            "set RPD_IDC_EDIT_CHOICE_NUP_KIND \"4 pages per sheet\"\nset RPD_IDC_EDIT_CHOICE_DUPLEX 1\nok\n",
            " --printing-defaults"),
      Sheet(kOpenLimitation + kTickEveryLock +
            "set RPD_IDC_LIMITATION_CHOICE_COMBO_RESOLUTION \"200 dpi\"\nstate\nanswer IDOK\nok\nok\n"),
      Admin(false),
      Sheet("open document\npage RPD_IDD_PRESET\nstate\npage RPD_IDD_PRINTQUALITY\nstate\nok\n",
            " --user bob" + kSheetOut),
      PrintWith("$DIR/sheet.dm")},
     {At(2, ControlOf("RPD_IDC_LIMITATION_EDIT_SOURCETRAY", "text"), "Tray 2"),
      At(2, ControlOf("RPD_IDC_LIMITATION_EDIT_COLOR", "text"), "Black and white"),
      At(2, ControlOf("RPD_IDC_LIMITATION_EDIT_NUP", "text"), "4 pages per sheet"),
      At(2, ControlOf("RPD_IDC_LIMITATION_CHOICE_COMBO_RESOLUTION", "visible"), "true"),
      At(4, ControlOf("RPD_IDC_PRESET_CHOICE_SOURCETRAY", "text"), "Tray 2"),
      At(4, ControlOf("RPD_IDC_PRESET_CHOICE_SOURCETRAY", "enabled"), "false"),
      At(4, ControlOf("RPD_IDC_PRESET_STATIC_SOURCETRAY", "marks/0"), "lock"),
      At(4, ControlOf("RPD_IDC_PRESET_CHOICE_COLOR", "enabled"), "false"),
      At(4, ControlOf("RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION", "text"), "200 dpi"),
      At(4, ControlOf("RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION", "enabled"), "false"),
      InJob(5, "@PJL SET TRAY=2\r\n"), InJob(5, "@PJL SET MEDIATYPE=PLAIN\r\n"),
      InJob(5, "@PJL SET RENDERMODE=GRAYSCALE\r\n"), InJob(5, "@PJL SET RESOLUTION=200\r\n"),
      InJob(5, "@PJL SET SIDES=2\r\n"), InJob(5, "@PJL SET PRNMETHOD=0\r\n"),
      InJob(5, "@PJL SET NUPPOSTKIND=1\r\n"), NotInJob(5, "USERID")}},
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

class WhatPrints : public FullModelHost, public ::testing::WithParamInterface<Row> {
 protected:
  WhatPrints() : FullModelHost("what-prints") {}
  // The user's lists exist, as after a first sheet.
  void Prepare() override { ListStandardPreset(); }

  std::string Expanded(std::string text, const std::string& textFile) const {
    text = prepared_folder::Replaced(text, "$FULL", "--root $ROOT --printer Full");
    text = prepared_folder::Replaced(text, "$ROOT", root);
    text = prepared_folder::Replaced(text, "$TEXT", textFile);
    text = prepared_folder::Replaced(text, "samples/", SourcePath("samples/"));
    return prepared_folder::Replaced(text, "$DIR", dir);
  }
  // Runs the step; a print's job is dumped into the result's JSON.
  HostResult Play(const Action& step, size_t index) {
    const std::string textFile = dir + "/step" + std::to_string(index) + ".txt";
    if (!step.text.empty()) std::ofstream(textFile, std::ios::binary) << Expanded(step.text, textFile);
    HostResult r = RunKolthost(Expanded(step.command, textFile), dir + "/stderr");
    if (r.exit != 0 || step.command.rfind("print ", 0) != 0) return r;
    HostResult dump = DumpJobFile(dir + "/job.prn");
    r.json = dump.json;
    r.out = JobText(dump.json);
    return r;
  }
};

// The value at the path, as text: a string as itself, a number in decimal, true/false, null.
std::string ValueAt(const JsonValue& value, const std::string& path) {
  if (path.empty()) {
    switch (value.type) {
      case JsonValue::kString:
        return value.text;
      case JsonValue::kNumber:
        return std::to_string(value.number);
      case JsonValue::kBool:
        return value.boolean ? "true" : "false";
      case JsonValue::kNull:
        return "null";
      default:
        return "<missing>";
    }
  }
  const size_t slash = path.find('/');
  const std::string head = path.substr(0, slash);
  const std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
  if (head == "#") return std::to_string(value.items.size());
  const size_t equals = head.find('=');
  if (head == "*" || equals != std::string::npos) {
    for (auto item = value.items.rbegin(); item != value.items.rend(); ++item) {
      if (equals != std::string::npos && (*item)[head.substr(0, equals)].text != head.substr(equals + 1))
        continue;
      std::string found = ValueAt(*item, rest);
      if (found != "<missing>") return found;
    }
    return "<missing>";
  }
  if (!head.empty() && head.find_first_not_of("0123456789") == std::string::npos)
    return ValueAt(value[static_cast<size_t>(std::stoul(head))], rest);
  return value.Has(head) ? ValueAt(value[head], rest) : "<missing>";
}

TEST_P(WhatPrints, TheChoiceIsWhatTheJobOrTheStoreShows) {
  const Row& row = GetParam();
  if (row.fault) GTEST_SKIP() << row.fault;
  SCOPED_TRACE("item " + std::to_string(row.item));
  std::vector<HostResult> results;
  for (const Action& step : row.steps) {
    results.push_back(Play(step, results.size()));
    const HostResult& r = results.back();
    ASSERT_EQ(r.exit, step.exit) << step.command << "\n" << r.err << r.out.substr(0, 800);
  }
  for (const Check& check : row.checks) {
    ASSERT_LT(static_cast<size_t>(check.step), results.size());
    const HostResult& r = results[check.step];
    SCOPED_TRACE("step " + std::to_string(check.step) + ": " + row.steps[check.step].command);
    if (check.where == "job")
      EXPECT_NE(r.out.find(check.expect), std::string::npos) << check.expect << " not in\n" << r.out;
    else if (check.where == "!job")
      EXPECT_EQ(r.out.find(check.expect), std::string::npos) << check.expect << " in\n" << r.out;
    else if (check.where == "err")
      EXPECT_NE(r.err.find(check.expect), std::string::npos) << r.err;
    else
      EXPECT_EQ(ValueAt(r.json, check.where), check.expect) << check.where << "\n" << r.out.substr(0, 1500);
  }
}

INSTANTIATE_TEST_SUITE_P(Items, WhatPrints, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace what_prints_host_test
