// The set-up of an acceptance test's folder, made once per process and copied for each test.
//
// A fixture runs its set-up commands through a FolderSetup over the test's own folder. Each step
// (a host tool command, or a named step of the test's own code) extends a chain keyed by the
// steps so far, the test's folder written as a placeholder. The first time a chain is reached
// the step runs for real and the folder is saved as a template (/tmp/kolt-template-XXXXXX);
// after that the step is skipped, its recorded result returned, and the folder is filled from
// the template when the test needs it (Materialize, or Finish at the end of the set-up). Suites
// whose set-up starts the same way share the templates of the common steps.
//
// A step is cached only when nothing it leaves behind names the test's folder: its output, its
// stderr and every file of the folder are searched for the path; a chain that shows it is not
// saved, and the rest of that set-up runs for real. Only deterministic steps belong here: a
// step that depends on the test's parameters must come after Finish.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "host_run.h"

namespace prepared_folder {

// Single quotes around a path for the shell (the paths here hold no quote).
inline std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// What stands for the test's folder in keys and in recorded output.
inline const std::string kFolderToken = "$FOLDER";

inline std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

struct Template {
  std::string folder;  // the saved copy of the test's folder
  HostResult result;
};

// The templates of this process; their folders go at exit (by the process that made them, not
// by a child that inherited the table).
class Store {
 public:
  static Store& Get() {
    static Store store;
    return store;
  }
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;
  ~Store() {
    if (getpid() != owner_) return;
    for (const auto& entry : templates_)
      if (!entry.second.folder.empty()) std::system(("rm -rf " + Quoted(entry.second.folder)).c_str());
  }
  const Template* Find(const std::string& key) const {
    auto found = templates_.find(key);
    return found == templates_.end() ? nullptr : &found->second;
  }
  // Saves a copy of the folder for the key; false (and nothing saved) when the folder names
  // itself anywhere.
  bool Save(const std::string& key, const std::string& folder, const HostResult& result) {
    if (Names(folder)) return false;
    std::string pattern = "/tmp/kolt-template-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return false;
    if (std::system(("cp -a " + Quoted(folder) + "/. " + Quoted(pattern)).c_str()) != 0) {
      std::system(("rm -rf " + Quoted(pattern)).c_str());
      return false;
    }
    // The output may name the folder (an install says where it went): it is recorded with the
    // folder placeheld and given back naming the folder of the test that asks.
    HostResult recorded = result;
    recorded.out = Replaced(result.out, folder, kFolderToken);
    recorded.err = Replaced(result.err, folder, kFolderToken);
    templates_[key] = Template{pattern, recorded};
    return true;
  }

 private:
  Store() : owner_(getpid()) {}
  // Whether a file of the folder holds its path, as UTF-8 or UTF-16 text.
  static bool Names(const std::string& folder) {
    std::string wide;
    for (char c : folder) wide += std::string{c, '\0'};
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec)) {
      if (!entry.is_regular_file()) continue;
      std::string bytes(entry.file_size(ec), '\0');
      std::ifstream(entry.path(), std::ios::binary)
          .read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      if (bytes.find(folder) != std::string::npos || bytes.find(wide) != std::string::npos) return true;
    }
    return ec.value() != 0;
  }
  pid_t owner_;
  std::map<std::string, Template> templates_;
};

class FolderSetup {
 public:
  // folder: the test's own folder, empty, made by the fixture; errFile: where commands' stderr goes.
  FolderSetup(std::string folder, std::string errFile)
      : folder_(std::move(folder)),
        errFile_(std::move(errFile)),
        off_(std::getenv("KOLT_FRESH_FOLDERS") != nullptr || !SeveralTestsRun()) {}

  // Runs the host tool with the arguments, or returns what it printed the first time this chain
  // ran. extraKey names what the command reads besides its arguments (a script's text);
  // before runs just ahead of a real run (writing that script).
  HostResult Run(const std::string& arguments, const std::string& extraKey = "",
                 const std::function<void()>& before = {}) {
    if (inStep_ || off_) {
      Materialize();
      if (before) before();
      return RunKolthost(arguments, errFile_);
    }
    std::string key = chain_ + "\n" + Placeheld(arguments) + "\n" + extraKey;
    if (const Template* saved = Store::Get().Find(key)) {
      chain_ = key;
      live_ = false;
      HostResult result = saved->result;
      result.out = Replaced(result.out, kFolderToken, folder_);
      result.err = Replaced(result.err, kFolderToken, folder_);
      result.json = JsonReader(result.out).Read();
      return result;
    }
    Materialize();
    if (before) before();
    HostResult result = RunKolthost(arguments, errFile_);
    Saved(key, result);
    return result;
  }

  // A step of the test's own code that only changes the folder; the same name must always mean
  // the same change. Runs the host tool for real inside.
  void Step(const std::string& name, const std::function<void()>& step) {
    std::string key = chain_ + "\n#" + name;
    if (!off_ && !inStep_) {
      if (Store::Get().Find(key)) {
        chain_ = key;
        live_ = false;
        return;
      }
    }
    Materialize();
    bool outer = !inStep_;
    inStep_ = true;
    step();
    if (outer) inStep_ = false;
    if (outer && !off_) Saved(key, HostResult{});
  }

  // Fills the folder with the state of the steps so far, from their template.
  void Materialize() {
    if (live_) return;
    live_ = true;
    const Template* saved = Store::Get().Find(chain_);
    std::system(("find " + Quoted(folder_) + " -mindepth 1 -delete").c_str());
    if (saved == nullptr ||
        std::system(("cp -a " + Quoted(saved->folder) + "/. " + Quoted(folder_)).c_str()) != 0)
      ADD_FAILURE() << "cannot copy the prepared folder of " << folder_;
  }
  void Finish() { Materialize(); }

 private:
  // A process that runs one test (each test's own process in the normal tree) would only pay for
  // the templates.
  static bool SeveralTestsRun() { return ::testing::UnitTest::GetInstance()->test_to_run_count() > 1; }
  std::string Placeheld(const std::string& text) const { return Replaced(text, folder_, kFolderToken); }
  void Saved(const std::string& key, const HostResult& result) {
    if (::testing::Test::HasFailure() || !Store::Get().Save(key, folder_, result)) {
      off_ = true;
      return;
    }
    chain_ = key;
  }

  std::string folder_, errFile_;
  std::string chain_;  // the steps so far
  bool live_ = true;   // the folder holds the state of chain_ (an empty folder at first)
  bool off_;           // the chain could not be saved (or templates are off): the rest runs for real
  bool inStep_ = false;
};

// A test with its own folder (/tmp/kolt-NAME-XXXXXX, the name saying whose folder a crashed run
// left) whose machine (root, below it) is installed and prepared once per process and copied for
// each test: the acceptance tests' fixtures derive from it and say how they install.
class MachineHost : public ::testing::Test {
 protected:
  explicit MachineHost(std::string name) : name_(std::move(name)) {}

  void SetUp() override {
    std::string pattern = "/tmp/kolt-" + name_ + "-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    root = dir + "/machine";
    StartPreparing();
    Install();
    if (HasFatalFailure()) return;
    Prepare();
    if (setup_ && !HasFatalFailure()) setup_->Finish();
    setup_.reset();
  }
  void TearDown() override { std::system(("rm -rf " + Quoted(dir)).c_str()); }

  // The fixture's printer installed on the machine at root.
  virtual void Install() = 0;
  // What a suite adds to the installed machine before each of its tests; a fatal failure here
  // skips the test. Its host tool commands run once per process and the folder is copied for the
  // next test: code that touches the folder itself goes in a Step, and what depends on the
  // test's parameters comes after Ready().
  virtual void Prepare() {}

  HostResult Run(const std::string& arguments) {
    return setup_ ? setup_->Run(arguments) : RunKolthost(arguments, dir + "/stderr");
  }
  // As Run, for a command that also reads what before writes; extraKey names that content.
  HostResult Run(const std::string& arguments, const std::string& extraKey,
                 const std::function<void()>& before) {
    if (setup_) return setup_->Run(arguments, extraKey, before);
    before();
    return RunKolthost(arguments, dir + "/stderr");
  }
  // From here on the host tool commands of the set-up are made once per process, up to Ready().
  void StartPreparing() { setup_ = std::make_unique<FolderSetup>(dir, dir + "/stderr"); }
  // A step of Prepare that changes the folder by the test's own code, made once per process.
  void Step(const std::string& name, const std::function<void()>& step) {
    if (setup_)
      setup_->Step(name, step);
    else
      step();
  }
  // The folder as the steps so far left it, for Prepare's work that is not cached.
  void Ready() {
    if (setup_) setup_->Finish();
    setup_.reset();
  }

  std::string dir, root;

 private:
  std::unique_ptr<FolderSetup> setup_;
  std::string name_;
};

}  // namespace prepared_folder
