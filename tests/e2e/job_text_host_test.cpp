// What an application, a sheet, the settings API or a credential plug-in puts into a job on the
// fuller sample model, printed with kolthost print and read back with job dump: the print method
// and credentials an application's DEVMODE asks for, and texts that try to end their quoted value
// or their line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "full_model_host.h"
#include "winsub/host.h"
#include "winsub/machine.h"

namespace job_text_host_test {

// The user ID's field in the driver's DEVMODE.
constexpr size_t kUserIdAt = 593;
constexpr size_t kUserIdBytes = 9;

class HostJobText : public FullModelHost {
 protected:
  HostJobText() : FullModelHost("jobtext") {}
  void Prepare() override { ASSERT_EQ(Run("machine set " + root + " clock.mode=manual").exit, 0); }

  // The printer's DEVMODE after the changes, as an application keeps it.
  std::string Devmode(const std::string& changes) {
    const std::string path = dir + "/app.devmode";
    HostResult r = Run("devmode default --root " + root + " --printer Full " + changes + " --out " + path);
    EXPECT_EQ(r.exit, 0) << r.err;
    return path;
  }
  static std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // The host path of the machine's INI file that holds the line; empty when none does.
  std::string IniHolding(const std::string& wanted) {
    HostResult dump = Run("machine dump --root " + root + " --json");
    for (const JsonValue& ini : dump.json["inis"].items) {
      for (const JsonValue& line : ini["lines"].items) {
        if (line.text != wanted) continue;
        std::string path = ini["path"].text.substr(3);  // below C:
        std::replace(path.begin(), path.end(), '\\', '/');
        return root + "/drives/c/" + path;
      }
    }
    return "";
  }
  // The DEVMODE file with a field's bytes replaced (the rest of the field zeroed).
  static void Patch(const std::string& path, size_t at, size_t width, const std::string& bytes) {
    std::string devmode = Bytes(path);
    ASSERT_GE(devmode.size(), at + width);
    devmode.replace(at, width, std::string(width, '\0'));
    devmode.replace(at, std::min(width, bytes.size()), bytes.substr(0, width));
    std::ofstream(path, std::ios::binary) << devmode;
  }
  // The settings API as an administrator, in one session: for each of the field byte sets
  // (ApiFieldBytes), the item set with valid texts, then again with those bytes, which is refused
  // with the field named. With devmodesOut (one path per byte set), the handle's DEVMODE after each
  // refusal is written there.
  void ExpectApiRefuses(int level, const char* api, const std::vector<std::string>& fieldBytes,
                        const char* label, const std::vector<std::string>& devmodesOut = {}) {
    {
      std::ofstream script(dir + "/api.txt", std::ios::binary);
      script << "level " << level << "\n";
      for (size_t i = 0; i < fieldBytes.size(); ++i) {
        script << "set " << api << "\nset " << api << fieldBytes[i] << "\n";
        if (i < devmodesOut.size()) script << "devmode 4 " << devmodesOut[i] << "\n";
      }
    }
    ASSERT_EQ(Run("machine set " + root + " user.admin=1").exit, 0);
    HostResult session =
        Run("api session --root " + root + " --printer Full --script " + dir + "/api.txt --json");
    ASSERT_EQ(Run("machine set " + root + " user.admin=0").exit, 0);
    ASSERT_EQ(session.exit, 0) << session.err;
    const size_t perSet = devmodesOut.empty() ? 2 : 3;
    size_t refusals = 0;
    for (size_t at = session.err.find(std::string("api: ") + label + " refused"); at != std::string::npos;
         at = session.err.find(std::string("api: ") + label + " refused", at + 1))
      ++refusals;
    EXPECT_EQ(refusals, fieldBytes.size()) << session.err;
    for (size_t i = 0; i < fieldBytes.size(); ++i) {
      SCOPED_TRACE("byte set " + std::to_string(i));
      EXPECT_EQ(session.json["steps"][1 + i * perSet]["result"].number, 0) << session.out;
      EXPECT_EQ(session.json["steps"][2 + i * perSet]["result"].number, -1) << session.out;
    }
  }
  // A settings API set of a text field's bytes one by one from offset at, its terminating zero
  // included, at most limit of them.
  static std::string ApiFieldBytes(size_t at, const std::string& text, size_t limit) {
    std::string bytes;
    for (size_t i = 0; i <= text.size() && i < limit; ++i)
      bytes += " " + std::to_string(at + i) +
               ":u8=" + std::to_string(i < text.size() ? static_cast<unsigned char>(text[i]) : 0);
    return bytes;
  }
};

// A locked, held or open print an application asks for prints as asked, with its user ID and
// password, and a held print with its document name, whether the user never opened a sheet or
// last stored another print type there.
TEST_F(HostJobText, TheApplicationsPrintMethodWinsOverTheStoredOne) {
  struct Case {
    const char* type;
    const char* method;
    bool credentials;
    bool heldName;
  };
  const Case cases[] = {
      {"IDS_PRINTTYPE_NORMAL", "@PJL SET PRNMETHOD=0\r\n", false, false},
      {"IDS_PRINTTYPE_SECURITY", "@PJL SET PRNMETHOD=3\r\n", true, false},
      {"IDS_PRINTTYPE_HOLD", "@PJL SET PRNMETHOD=4\r\n", false, true},
  };
  for (const char* stored : {"", "IDS_PRINTTYPE_STORED"}) {
    if (*stored) {
      HostResult saved = Run("settings --root " + root +
                             " --printer Full --set RPD_IDC_PRESET_CHOICE_PRINTTYPE=" + stored + " --save");
      ASSERT_EQ(saved.exit, 0) << saved.err;
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.type) + " over a stored " + (*stored ? stored : "nothing"));
      HostResult dump = DumpBlankJob(Devmode(std::string("--set RPD_IDC_PRESET_CHOICE_PRINTTYPE=") + c.type +
                                             " --set rdmUserID=bob --set RPD_IDC_PRINTTYPE_EDIT_PASSWORD=1234"
                                             " --set RPD_IDC_PRINTTYPE_EDIT_NAME_HOLD=report"));
      ASSERT_EQ(dump.exit, 0) << dump.err;
      const std::string text = JobText(dump.json);
      EXPECT_NE(text.find(c.method), std::string::npos) << text;
      EXPECT_EQ(text.find("PRNMETHOD=7"), std::string::npos) << text;
      EXPECT_EQ(text.find("@PJL SET USERID=\"bob\"\r\n") != std::string::npos, c.type != cases[0].type)
          << text;
      EXPECT_EQ(text.find("@PJL SET JOBPASSWORD=\"1234\"\r\n") != std::string::npos, c.credentials) << text;
      EXPECT_EQ(text.find("@PJL SET HOLDJOBNAME=\"report\"\r\n") != std::string::npos, c.heldName) << text;
    }
  }
}

// Whatever brings a text into the job, it stays inside its quotes and its line: every line of
// the job-start text ends in CR LF and holds two quotes or none.
void ExpectLinesIntact(const std::string& text) {
  EXPECT_EQ(text.find("\r\n@PJL SET COPIES=99"), std::string::npos) << text;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << text.substr(start);
    const std::string line = text.substr(start, end - start);
    EXPECT_EQ(line.find_first_of(std::string("\r\n\0", 3)), std::string::npos) << line;
    auto quotes = std::count(line.begin(), line.end(), '"');
    EXPECT_TRUE(quotes == 0 || quotes == 2) << line;
    start = end + 2;
  }
}

// The stamp text is not a credential: its double quotes reach the printer as single quotes,
// its control characters are dropped and it is cut to its 32 characters, whether it was typed
// on the sheet, set through the settings API or read from the user's stamp list.
TEST_F(HostJobText, AStampTextStaysInsideItsQuotesFromEverySource) {
  const std::string out = dir + "/sheet.dm";
  HostResult sheet =
      Ui("open document\npage RPD_IDD_EDIT\nset RPD_IDC_EDIT_CHOICE_STAMP 1\nclick "
         "RPD_IDC_EDIT_BUTTON_CHARSTAMP\nset RPD_IDC_STAMP_CHAR_EDIT_NAME \"Secret\"\n"
         "set RPD_IDC_STAMP_CHAR_EDIT_CHAR \"X\\\" COPIES=99 \\\"\"\nok\nok\n",
         " --out " + out);
  ASSERT_EQ(sheet.exit, 0) << sheet.err;
  HostResult dump = DumpBlankJob(out);
  ASSERT_EQ(dump.exit, 0) << dump.err;
  std::string text = JobText(dump.json);
  EXPECT_NE(text.find("@PJL SET WDMWMCHAR=\"X' COPIES=99 '\"\r\n"), std::string::npos) << text;
  ExpectLinesIntact(text);

  // The same stamp as the user's stamp list keeps it, with a 5,000-character text.
  const std::string typed = "wdmWmChar=X\" COPIES=99 \"";
  const std::string host = IniHolding(typed);
  ASSERT_FALSE(host.empty());
  std::string lines = Bytes(host);
  lines.replace(lines.find(typed), typed.size(), "wdmWmChar=A\"B" + std::string(5000, '"'));
  std::ofstream(host, std::ios::binary) << lines;
  dump = DumpBlankJob(out);
  ASSERT_EQ(dump.exit, 0) << dump.err;
  text = JobText(dump.json);
  EXPECT_NE(text.find("@PJL SET WDMWMCHAR=\"A'B" + std::string(30, '\'') + "\"\r\n"), std::string::npos)
      << text;
  ExpectLinesIntact(text);

  // The settings API's own stamp, which an application's DEVMODE then chooses.
  HostResult api = Run("api set --root " + root +
                       " --printer Full --level 20 16 --field 4=1 --field 32=50 --field 36=36 "
                       "--field '44:text=Y\" COPIES=99 \"' --field '77:text=Arial' --json");
  ASSERT_EQ(api.exit, 0) << api.err;
  ASSERT_EQ(api.json["result"].number, 0) << api.out;
  dump = DumpBlankJob(Devmode("--set RPD_IDC_EDIT_CHOICE_STAMP=1 --raw rdmWmID=256 --raw rdmWmKind=1"));
  ASSERT_EQ(dump.exit, 0) << dump.err;
  text = JobText(dump.json);
  EXPECT_NE(text.find("@PJL SET WDMWMCHAR=\"Y' COPIES=99 '\"\r\n"), std::string::npos) << text;
  ExpectLinesIntact(text);
}

// A credential is refused where it enters and never printed changed. Set through the settings
// (devmode --set runs the settings session's change) it is refused with a line naming the field,
// and the DEVMODE and the job keep the value before it; carried in an application's DEVMODE it
// is neither cut nor cleaned, and the job stops with error 13 and a line naming the field (where
// its line is written, or at the start for one no line carries: a stored print's password, the
// user code handed to the job-credential plug-in); the settings API refuses it with the field
// named.
struct CredentialField {
  const char* label;    // as the refusal line names it
  const char* setting;  // the name --set takes
  size_t at;            // its field in the DEVMODE
  size_t bytes;
  const char* type;  // the print type that sends it
  const char* kept;  // what the DEVMODE's field holds after the refused set
  const char* line;  // its job line with the valid value set first; null: none carries it
  const char* stop;  // the call a bad one in an application's DEVMODE stops
  const char* over;  // one character more than the setting takes, each one it takes
  // The settings API: the level (0: no item of it carries this credential), the item set with
  // the valid texts, and the field that carries this credential.
  int apiLevel;
  const char* api;
  size_t apiAt;
  size_t apiBytes;
};
const CredentialField kCredentialFields[] = {
    {"the user ID (rdmUserID)", "rdmUserID", kUserIdAt, kUserIdBytes, "IDS_PRINTTYPE_SECURITY", "bob",
     "@PJL SET USERID=\"bob\"\r\n", "StartPage", "abcdefghi", 20, "10 3 0 4=1 8=3 12:text=bob 21:text=1234",
     12, 9},
    {"the job password (rdmJOBPassword)", "RPD_IDC_PRINTTYPE_EDIT_PASSWORD", 710, 9, "IDS_PRINTTYPE_SECURITY",
     "1234", "@PJL SET JOBPASSWORD=\"1234\"\r\n", "StartPage", "12345", 20,
     "10 3 0 4=1 8=3 12:text=bob 21:text=1234", 21, 5},
    {"the held print's name (rdmPausePrintFileName)", "RPD_IDC_PRINTTYPE_EDIT_NAME_HOLD", 1061, 17,
     "IDS_PRINTTYPE_HOLD", "report", "@PJL SET HOLDJOBNAME=\"report\"\r\n", "StartPage", "abcdefghijklmnopq",
     20, "10 3 0 4=8 8=0x201 12:text=bob 48:text=report", 48, 17},
    {"the stored job's password (rdmStoredPassword)", "rdmStoredPassword", 719, 9, "IDS_PRINTTYPE_STORED",
     "5678", nullptr, "StartDocW", "123456789", 20, "10 3 0 4=3 8=0x100 399:text=5678", 399, 9},
    // The settings API sets the user code for an administrator.
    {"the user code (rdmUserCode)", "rdmUserCode", 602, 9, "IDS_PRINTTYPE_NORMAL", "1357", nullptr,
     "StartDocW", "123456789", 13, "50 1 0 4=246 40:text=1357", 40, 260},
    // The print-type dialog's store and print-and-store passwords; the settings API's job type
    // carries a store's password in the stored job's password, judged by that one's rule.
    {"the saved print's password (rdmSavePrintPassword)", "RPD_IDC_PRINTTYPE_EDIT_PASSWORD_SAVE", 1095, 9,
     "IDS_PRINTTYPE_SAVE", "2468", nullptr, "StartDocW", "123456789", 0, "", 0, 0},
    {"the print-and-save password (rdmPrintAndSavePassword)",
     "RPD_IDC_PRINTTYPE_EDIT_PASSWORD_PRINT_AND_SAVE", 1119, 9, "IDS_PRINTTYPE_PRINT_AND_SAVE", "3579",
     nullptr, "StartDocW", "123456789", 0, "", 0, 0},
};
// Each credential is a test of its own: together they are the costliest work of the suite.
class HostJobTextCredential : public HostJobText, public ::testing::WithParamInterface<size_t> {};

TEST_P(HostJobTextCredential, IsRefusedWholeOnEveryPath) {
  const CredentialField& f = kCredentialFields[GetParam()];
  struct Value {
    const char* name;
    std::string devmode;  // the field's bytes in an application's DEVMODE
    std::string set;      // as --set is given it
  };
  const std::string full(f.bytes, '7');  // one character more than the field takes, unterminated
  const Value values[] = {
      {"a double quote", "b\"ob", "b\"ob"},
      {"a backslash", "a\\b", "a\\b"},
      {"an accented letter", "j\xE9", "j\xC3\xA9"},
      {"CR LF inside", "b\r\nb", "b\r\nb"},
      {"one character over the field", f.over, f.over},
      {"too long and unterminated", full, full},
  };
  const std::string base = std::string("--set RPD_IDC_PRESET_CHOICE_PRINTTYPE=") + f.type +
                           " --set rdmUserID=bob --set RPD_IDC_PRINTTYPE_EDIT_PASSWORD=1234"
                           " --set RPD_IDC_PRINTTYPE_EDIT_NAME_HOLD=report --set rdmStoredPassword=5678"
                           " --set rdmUserCode=1357 --set rdmSavePrintPassword=2468"
                           " --set rdmPrintAndSavePassword=3579";
  const std::string devmode = Devmode(base);
  const std::string clean = Bytes(devmode);
  std::vector<std::string> apiBytes, apiDevmodes;
  for (const Value& v : values) {
    SCOPED_TRACE(std::string(f.label) + ", " + v.name);
    // Set: refused with the field named; the DEVMODE and the job keep the value before it.
    const std::string path = dir + "/set.devmode";
    HostResult set = Run("devmode default --root " + root + " --printer Full " + base + " --set '" +
                         f.setting + "=" + v.set + "' --out " + path);
    EXPECT_NE(set.err.find(std::string("settings: ") + f.label + " refused"), std::string::npos) << set.err;
    EXPECT_EQ(Bytes(path).substr(f.at, std::strlen(f.kept) + 1),
              std::string(f.kept, std::strlen(f.kept) + 1));
    HostResult dump = DumpBlankJob(path);
    ASSERT_EQ(dump.exit, 0) << dump.err;
    std::string text = JobText(dump.json);
    if (f.line) EXPECT_NE(text.find(f.line), std::string::npos) << text;
    ExpectLinesIntact(text);

    // An application's DEVMODE: the job stops, naming the field.
    std::ofstream(devmode, std::ios::binary) << clean;
    Patch(devmode, f.at, f.bytes, v.devmode);
    dump = DumpBlankJob(devmode);
    EXPECT_NE(dump.exit, 0) << dump.out;
    EXPECT_NE(dump.err.find(std::string("job: ") + f.label + " refused"), std::string::npos) << dump.err;
    EXPECT_NE(dump.err.find(std::string(f.stop) + " failed (error 13)"), std::string::npos) << dump.err;

    // The field's bytes for the settings API, one by one (the unterminated value fills the API's
    // field).
    const std::string bytes = v.devmode == full ? std::string(f.apiBytes, '7') : v.devmode;
    apiBytes.push_back(ApiFieldBytes(f.apiAt, bytes, f.apiBytes));
    apiDevmodes.push_back(dir + "/api" + std::to_string(apiDevmodes.size()) + ".devmode");
  }
  // The settings API: each set is refused with the field named, and the handle's DEVMODE prints
  // as before it.
  if (f.apiLevel == 0) return;
  ASSERT_NO_FATAL_FAILURE(ExpectApiRefuses(f.apiLevel, f.api, apiBytes, f.label, apiDevmodes));
  for (size_t i = 0; i < apiDevmodes.size(); ++i) {
    SCOPED_TRACE(std::string(f.label) + ", the settings API, " + values[i].name);
    HostResult dump = DumpBlankJob(apiDevmodes[i]);
    ASSERT_EQ(dump.exit, 0) << dump.err;
    const std::string text = JobText(dump.json);
    if (f.line) EXPECT_NE(text.find(f.line), std::string::npos) << text;
    ExpectLinesIntact(text);
  }
}

INSTANTIATE_TEST_SUITE_P(EachField, HostJobTextCredential,
                         ::testing::Range<size_t>(0, std::size(kCredentialFields)));

// On the sheet a credential put in whole (a program's text, a paste) that its rule refuses is
// refused whole: the edit keeps the value before it, and that value is what is stored and
// printed. The user code is the device sheet's, an administrator's.
TEST_F(HostJobText, ACredentialPutInWholeOnTheSheetIsRefusedWhole) {
  struct Field {
    const char* open;     // the steps that reach the edit
    const char* control;  // its edit
    const char* valid;
    const char* over;   // one character more than the field takes
    const char* close;  // the steps that store it
    bool admin;
    const char* line;     // the job line of the stored value
    const char* setting;  // where a document sheet stores it
  };
  const Field fields[] = {
      {"open document\nset RPD_IDC_PRESET_CHOICE_PRINTTYPE 30039\nclick RPD_IDC_PRESET_BUTTON_PRINTTYPE\n",
       "RPD_IDC_PRINTTYPE_EDIT_USERID2", "bob", "abcdefghi",
       "set RPD_IDC_PRINTTYPE_EDIT_PASSWORD \"1234\"\nok\nset RPD_IDC_PASSWORD_INPUT_EDIT_PASSWORD "
       "\"1234\"\nok\n"
       "wait 0\nok\n",
       false, "@PJL SET USERID=\"bob\"\r\n", "rdmUserID"},
      {"open document\nset RPD_IDC_PRESET_CHOICE_PRINTTYPE 30039\nclick RPD_IDC_PRESET_BUTTON_PRINTTYPE\n"
       "type RPD_IDC_PRINTTYPE_EDIT_USERID2 \"bob\"\n",
       "RPD_IDC_PRINTTYPE_EDIT_PASSWORD", "1234", "12345",
       "ok\nset RPD_IDC_PASSWORD_INPUT_EDIT_PASSWORD \"1234\"\nok\nwait 0\nok\n", false,
       "@PJL SET JOBPASSWORD=\"1234\"\r\n", "rdmJOBPassword"},
      {"open document\nset RPD_IDC_PRESET_CHOICE_PRINTTYPE 30040\nclick RPD_IDC_PRESET_BUTTON_PRINTTYPE\n"
       "type RPD_IDC_PRINTTYPE_EDIT_USERID2 \"bob\"\n",
       "RPD_IDC_PRINTTYPE_EDIT_NAME_HOLD", "report", "abcdefghijklmnopq", "ok\nwait 0\nok\n", false,
       "@PJL SET HOLDJOBNAME=\"report\"\r\n", "rdmPausePrintFileName"},
      {"open document\nset RPD_IDC_PRESET_CHOICE_PRINTTYPE 30043\nclick RPD_IDC_PRESET_BUTTON_PRINTTYPE\n",
       "RPD_IDC_PRINTTYPE_EDIT_PASSWORD_STORED", "5678", "123456789",
       "ok\nset RPD_IDC_PASSWORD_INPUT_EDIT_PASSWORD \"5678\"\nok\nwait 0\nok\n", false,
       "@PJL SET PRNMETHOD=7\r\n", "rdmStoredPassword"},
      {"open device\npage RPD_IDD_USER_CODE\n", "RPD_IDC_USERCODE_EDIT_USERCODE", "1357", "123456789", "ok\n",
       true, "@PJL SET USERCODE=\"1357\"\r\n", "rdmLogCode"},
      // A stored job's passwords print no line: the method stands for the job kept.
      {"open document\nset RPD_IDC_PRESET_CHOICE_PRINTTYPE 30041\nclick RPD_IDC_PRESET_BUTTON_PRINTTYPE\n"
       "type RPD_IDC_PRINTTYPE_EDIT_USERID2 \"bob\"\n",
       "RPD_IDC_PRINTTYPE_EDIT_PASSWORD_SAVE", "2468", "123456789",
       "ok\nset RPD_IDC_PASSWORD_INPUT_EDIT_PASSWORD \"2468\"\nok\nwait 0\nok\n", false,
       "@PJL SET PRNMETHOD=5\r\n", "rdmSavePrintPassword"},
      {"open document\nset RPD_IDC_PRESET_CHOICE_PRINTTYPE 30042\nclick RPD_IDC_PRESET_BUTTON_PRINTTYPE\n"
       "type RPD_IDC_PRINTTYPE_EDIT_USERID2 \"bob\"\n",
       "RPD_IDC_PRINTTYPE_EDIT_PASSWORD_PRINT_AND_SAVE", "3579", "123456789",
       "ok\nset RPD_IDC_PASSWORD_INPUT_EDIT_PASSWORD \"3579\"\nok\nwait 0\nok\n", false,
       "@PJL SET PRNMETHOD=6\r\n", "rdmPrintAndSavePassword"},
  };
  // As the script gives them: a quote, a backslash, an accented letter, CR LF inside.
  const char* const refused[] = {"b\\\"ob", "a\\\\b", "j\xC3\xA9", "b\\r\\nb"};
  for (const Field& f : fields) {
    SCOPED_TRACE(f.control);
    std::string script = std::string(f.open) + "settext " + f.control + " \"" + f.valid + "\"\n";
    std::vector<std::string> tried;
    for (const char* text : refused) tried.push_back(text);
    tried.push_back(f.over);
    for (const std::string& text : tried) {
      script += "settext " + std::string(f.control) + " \"" + text + "\"\nstate\n";
      script += "clip \"" + text + "\"\npaste " + f.control + "\nstate\n";
    }
    script += f.close;
    if (f.admin) {
      // The code travels with every job while the printer's user-code switch is on.
      ASSERT_EQ(Run("machine set " + root + " user.admin=1").exit, 0);
      HostResult on = Run("settings --root " + root + " --printer Full --set rdmLogCodeUse=1 --save");
      ASSERT_EQ(on.exit, 0) << on.err;
    }
    const std::string out = dir + "/sheet.dm";
    HostResult sheet = Ui(script, " --out " + out);
    ASSERT_EQ(sheet.exit, 0) << sheet.err;
    int states = 0;
    for (const JsonValue& step : sheet.json["steps"].items) {
      if (step["step"].text != "state") continue;
      ++states;
      for (const JsonValue& control : step["window"]["controls"].items)
        if (control["name"].text == f.control)
          EXPECT_EQ(control["text"].text, f.valid) << step["line"].number;
    }
    EXPECT_EQ(states, static_cast<int>(2 * tried.size()));
    if (!f.admin) {
      std::string stored = "<missing>";
      for (const JsonValue& setting : sheet.json["devmode"]["settings"].items)
        if (setting["name"].text == f.setting) stored = setting["value"].text;
      EXPECT_EQ(stored, f.valid);
    }
    HostResult dump = f.admin ? DumpBlankJob() : DumpBlankJob(out);
    if (f.admin) ASSERT_EQ(Run("machine set " + root + " user.admin=0").exit, 0);
    ASSERT_EQ(dump.exit, 0) << dump.err;
    EXPECT_NE(JobText(dump.json).find(f.line), std::string::npos) << JobText(dump.json);
  }
}

// On a double-byte machine a lead byte takes the byte after it only when that is a trail byte:
// one before a quote, CR, LF or ESC, or at the field's end, never carries that byte into the
// job. Every credential holding one is refused whole: an application's DEVMODE stops its job
// with the field named, and the settings API refuses the set with the field named.
struct LeadByteField {
  const char* label;
  size_t at;  // in the DEVMODE
  size_t bytes;
  const char* type;
  int apiLevel;
  const char* api;  // the settings API's set with the valid texts
  size_t apiAt;
};
const LeadByteField kLeadByteFields[] = {
    {"the user ID (rdmUserID)", kUserIdAt, kUserIdBytes, "IDS_PRINTTYPE_SECURITY", 20,
     "10 3 0 4=1 8=3 12:text=bob 21:text=1234", 12},
    {"the job password (rdmJOBPassword)", 710, 9, "IDS_PRINTTYPE_SECURITY", 20,
     "10 3 0 4=1 8=0x81 12:text=bob 390:text=1234", 390},
    {"the held print's name (rdmPausePrintFileName)", 1061, 17, "IDS_PRINTTYPE_HOLD", 20,
     "10 3 0 4=8 8=0x201 12:text=bob 48:text=report", 48},
    {"the stored job's password (rdmStoredPassword)", 719, 9, "IDS_PRINTTYPE_STORED", 20,
     "10 3 0 4=3 8=0x100 399:text=5678", 399},
    {"the user code (rdmUserCode)", 602, 9, "IDS_PRINTTYPE_NORMAL", 13, "50 1 0 4=246 40:text=1357", 40},
    // No item of the settings API carries these two (apiLevel 0).
    {"the saved print's password (rdmSavePrintPassword)", 1095, 9, "IDS_PRINTTYPE_SAVE", 0, "", 0},
    {"the print-and-save password (rdmPrintAndSavePassword)", 1119, 9, "IDS_PRINTTYPE_PRINT_AND_SAVE", 0, "",
     0},
};

class HostJobTextLeadByte : public HostJobText, public ::testing::WithParamInterface<size_t> {};

TEST_P(HostJobTextLeadByte, NeverReachesTheJobOnADoubleByteMachine) {
  const LeadByteField& f = kLeadByteFields[GetParam()];
  ASSERT_EQ(Run("machine set " + root + " codepage=932").exit, 0);
  const std::pair<const char*, std::string> values[] = {
      {"before a quote", "A\x81\"B"},
      {"before CR", "A\x81\rB"},
      {"before LF", "A\x81\nB"},
      {"before ESC",
       "A\x81\x1B"
       "B"},
      {"at the field's end", "A\x81"},
  };
  const std::string devmode =
      Devmode(std::string("--set RPD_IDC_PRESET_CHOICE_PRINTTYPE=") + f.type +
              " --set rdmUserID=bob --set RPD_IDC_PRINTTYPE_EDIT_PASSWORD=1234"
              " --set RPD_IDC_PRINTTYPE_EDIT_NAME_HOLD=report --set rdmStoredPassword=5678"
              " --set rdmSavePrintPassword=2468 --set rdmPrintAndSavePassword=3579");
  const std::string clean = Bytes(devmode);
  std::vector<std::string> apiBytes;
  for (const auto& [name, text] : values) {
    SCOPED_TRACE(std::string(f.label) + ", a lead byte " + name);
    std::ofstream(devmode, std::ios::binary) << clean;
    Patch(devmode, f.at, f.bytes, text);
    HostResult dump = DumpBlankJob(devmode);
    EXPECT_NE(dump.exit, 0) << JobText(dump.json);
    EXPECT_NE(dump.err.find(std::string("job: ") + f.label + " refused"), std::string::npos) << dump.err;
    apiBytes.push_back(ApiFieldBytes(f.apiAt, text, text.size() + 1));
  }
  if (f.apiLevel != 0) ExpectApiRefuses(f.apiLevel, f.api, apiBytes, f.label);
}

INSTANTIATE_TEST_SUITE_P(EachField, HostJobTextLeadByte,
                         ::testing::Range<size_t>(0, std::size(kLeadByteFields)));

// The stamp's font and image file are looked up by the printer by name: the settings API's
// stamp item refuses one the printer could not read, with the field named, as settings --set
// does, never storing it changed (`??` for a face outside the code page, `'` for a quote).
TEST_F(HostJobText, TheSettingsApisStampRefusesANameThePrinterCannotRead) {
  struct Case {
    const char* name;
    const char* label;    // as the refusal names the field
    const char* setting;  // the name --set takes
    const char* text;     // UTF-8
    const char* fields;   // the API's stamp with this text
  };
  const Case cases[] = {
      {"a font name with a quote", "the stamp font's name (wdmWmFontName)", "wdmWmFontName", "Ar\"ial",
       "4=1 32=50 36=36 44:text=Draft 77:text=Ar\"ial"},
      {"a font name outside ASCII", "the stamp font's name (wdmWmFontName)", "wdmWmFontName", "Caf\xC3\xA9",
       "4=1 32=50 36=36 44:text=Draft 77:text=Caf\xC3\xA9"},
      {"an image path with a quote", "the image stamp's file (wdmWmImage)", "wdmWmImage", "C:\\a\"b.bmp",
       "4=2 36=100 109:text=C:\\a\"b.bmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostResult set =
        Run("settings --root " + root + " --printer Full --set '" + c.setting + "=" + c.text + "'");
    EXPECT_NE(set.err.find(std::string("settings: ") + c.label + " refused"), std::string::npos) << set.err;
    std::string command = "api set --root " + root + " --printer Full --level 20 16 --json";
    std::string fields = c.fields;
    for (size_t start = 0; start < fields.size();) {
      size_t end = fields.find(' ', start);
      if (end == std::string::npos) end = fields.size();
      command += " --field '" + fields.substr(start, end - start) + "'";
      start = end + 1;
    }
    HostResult api = Run(command);
    ASSERT_EQ(api.exit, 0) << api.err;
    EXPECT_EQ(api.json["result"].number, -1) << api.out;
    EXPECT_NE(api.err.find(std::string("api: ") + c.label + " refused"), std::string::npos) << api.err;
  }
}

// A NUL ends a DEVMODE text: what comes before it is the credential.
TEST_F(HostJobText, ANulEndsTheUserIdOfAnApplicationsDevmode) {
  const std::string devmode = Devmode(
      "--set RPD_IDC_PRESET_CHOICE_PRINTTYPE=IDS_PRINTTYPE_SECURITY --set rdmUserID=bob "
      "--set RPD_IDC_PRINTTYPE_EDIT_PASSWORD=1234");
  Patch(devmode, kUserIdAt, kUserIdBytes, std::string("b\0\"b", 4));
  HostResult dump = DumpBlankJob(devmode);
  ASSERT_EQ(dump.exit, 0) << dump.err;
  const std::string text = JobText(dump.json);
  EXPECT_NE(text.find("@PJL SET USERID=\"b\"\r\n"), std::string::npos) << text;
  ExpectLinesIntact(text);
}

// The user code a job-credential plug-in gives the job is the code the job's user-code line
// carries; one that would end its quotes stops the job instead.
TEST_F(HostJobText, AJobCredentialUserCodeReachesItsLine) {
  HostResult fake = Run("fake install --root " + root + " --printer Full jc");
  ASSERT_EQ(fake.exit, 0) << fake.err;
  struct Case {
    const char* code;
    const char* line;  // null: the job is refused
  };
  const Case cases[] = {{"87654321", "@PJL SET USERCODE=\"87654321\"\r\n"}, {"1\"2", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ASSERT_EQ(Run("machine set " + root + " 'fake.jc.value.1=" + c.code + "'").exit, 0);
    HostResult dump = DumpBlankJob();
    if (!c.line) {
      EXPECT_NE(dump.exit, 0) << dump.out;
      continue;
    }
    ASSERT_EQ(dump.exit, 0) << dump.err;
    const std::string text = JobText(dump.json);
    EXPECT_NE(text.find(c.line), std::string::npos) << text;
    ExpectLinesIntact(text);
  }
}

}  // namespace job_text_host_test
