// A fresh temporary folder whose machine has the fuller sample model installed as printer
// "Full", with its model INI and its UI resource module KOLTFLUS.DLL: where the acceptance
// tests of the property sheets and of the settings the fuller model alone has start.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "host_run.h"
#include "job_dump.h"
#include "machine_fixture.h"
#include "prepared_folder.h"

class FullModelHost : public prepared_folder::MachineHost {
 protected:
  explicit FullModelHost(std::string name = "fullmodel") : MachineHost(std::move(name)) {}

  void Install() override {
    HostResult r =
        Run("install --root " + root + " --printer Full --model " + SourcePath("samples/KOLTFULL.RPD") +
            " --ini " + SourcePath("samples/QV48L855.ini") + " --ini " + FULL_MODEL_RESOURCE_MODULE_PATH +
            " --ini " + FULL_MODEL_SECOND_MODULE_PATH);
    ASSERT_EQ(r.exit, 0) << r.err;
  }

  // The printer's preset items saved as the standard preset and listed as entry 0, as after a
  // first sheet: the user's lists exist from then on.
  void ListStandardPreset() {
    HostResult r =
        Run("export --root " + root + " --printer Full 'C:\\Windows\\Temp\\standard.rst' --mask 0x4");
    ASSERT_EQ(r.exit, 0) << r.err;
    r = Run("presets add --root " + root +
            " --printer Full 'C:\\Windows\\Temp\\standard.rst' --name Standard");
    ASSERT_EQ(r.exit, 0) << r.err;
  }
  // The per-user INI: the dumped INI whose section lists preset 0, its path and that section.
  bool FindUserIni(std::string* path, std::string* section) {
    HostResult dump = Run("machine dump --root " + root + " --json");
    for (const JsonValue& ini : dump.json["inis"].items) {
      std::string current;
      for (const JsonValue& line : ini["lines"].items) {
        const std::string& text = line.text;
        if (!text.empty() && text[0] == '[') current = text.substr(1, text.size() - 2);
        if (text.rfind("PresetList0=", 0) != 0) continue;
        *path = ini["path"].text;
        *section = current;
        return true;
      }
    }
    return false;
  }
  // kolthost ui on printer Full with the script's steps, as JSON; options are appended.
  HostResult Ui(const std::string& script, const std::string& options = "") {
    std::string path = dir + "/script.txt";
    return Run("ui --root " + root + " --printer Full --script " + path + " --json" + options, script,
               [&] { std::ofstream(path) << script; });
  }
  // The sheet opened once to learn its pages, then again with a state of every page: the run
  // whose steps hold each page's window.
  HostResult StateOfEveryPage(const std::string& sheet) {
    HostResult opened = Ui("open " + sheet + "\ncancel\n");
    if (opened.exit != 0) return opened;
    std::string script = "open " + sheet + "\n";
    for (const JsonValue& page : opened.json["pages"].items)
      script += "page " + std::to_string(page.number) + "\nstate\n";
    script += "cancel\n";
    return Ui(script);
  }
  // A blank page printed on Full with the DEVMODE file (empty: the printer's defaults), its job
  // dumped as JSON; a failed print comes back as the print's result.
  HostResult DumpBlankJob(const std::string& devmode = "") {
    const std::string job = dir + "/blank.prn";
    HostResult printed = Run("print --root " + root + " --printer Full builtin:blank" +
                             (devmode.empty() ? "" : " --devmode " + devmode) + " -o " + job);
    if (printed.exit != 0) return printed;
    return DumpJobFile(job);
  }
  // The text of every command block of a job dump, run together.
  static std::string JobText(const JsonValue& dump) {
    std::string text;
    for (const JsonValue& block : dump["blocks"].items)
      if (block["text"].type == JsonValue::Type::kString) text += block["text"].text;
    return text;
  }
  bool InDriverDirectory(const std::string& file) const {
    struct stat st {};
    return stat((root + "/drives/c/Windows/System32/spool/drivers/x64/3/" + file).c_str(), &st) == 0;
  }
};
