// Two users of one machine through kolthost: --user runs one command as that user, so each
// keeps the per-user files of their own profile while the machine's user stays; the
// terminal-services fake goes where the driver asks for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "full_model_host.h"
#include "loop_counts.h"
#include "winsub/host.h"
#include "winsub/machine.h"
#include "winsub/modules.h"
#include "winsub/windows.h"
#include "worker_client.h"

namespace fs = std::filesystem;

namespace {

class Users : public FullModelHost {
 protected:
  Users() : FullModelHost("users") {}
  void TearDown() override {
    winsub::machine::Detach();
    FullModelHost::TearDown();
  }
  HostResult Ui(const std::string& user, const std::string& script) {
    std::string path = dir + "/script.txt";
    std::ofstream(path) << script;
    return Run("ui --user " + user + " --root " + root + " --printer Full --script " + path + " --json");
  }
  // The files below a user's profile folder, as paths relative to the virtual C: drive.
  std::vector<std::string> ProfileFiles(const std::string& user) {
    std::vector<std::string> files;
    fs::path profile = fs::path(root) / "drives" / "c" / "Users" / user;
    if (!fs::exists(profile)) return files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(profile))
      if (entry.is_regular_file())
        files.push_back(fs::relative(entry.path(), fs::path(root) / "drives" / "c"));
    std::sort(files.begin(), files.end());
    return files;
  }
  static bool Holds(const std::vector<std::string>& files, const std::string& name) {
    for (const std::string& file : files) {
      std::string lower = file;
      std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
      if (lower.size() >= name.size() && lower.compare(lower.size() - name.size(), name.size(), name) == 0)
        return true;
    }
    return false;
  }
  // Every file of the virtual C: drive outside C:\\Users, with its bytes.
  std::map<std::string, std::string> FilesOutsideProfiles() {
    std::map<std::string, std::string> files;
    fs::path drive = fs::path(root) / "drives" / "c";
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(drive)) {
      std::string relative = fs::relative(entry.path(), drive);
      if (!entry.is_regular_file() || relative.rfind("Users/", 0) == 0) continue;
      files[relative] = Read(relative);
    }
    return files;
  }
  std::string Read(const std::string& relative) {
    std::ifstream in(fs::path(root) / "drives" / "c" / relative);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(Users, TheTerminalServicesFakeAnswersFromTheDriverDirectory) {
  HostResult r = Run("fake install --root " + root + " --printer Full tse");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\QV71N886.dll\n");
  ASSERT_TRUE(winsub::host::Attach(root));
  ASSERT_TRUE(winsub::host::SetSetting("fake.tse.answer", "1"));
  HMODULE module = LoadLibraryW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\QV71N886.dll");
  ASSERT_NE(module, nullptr);
  auto ask = winsub::ProcAs<int (*)()>(GetProcAddress(module, "_IsTSE_WMICOM_KOLT_Printer_Driver"));
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask(), 1);
  FreeLibrary(module);
}

// Terminal services on: two users save presets at the same moment, 200 times each (50 in the
// sanitizer build), then one more each through the sheet. Each user's list and files stay in their own
// profile, neither list names the other's presets, and the workers change nothing outside the profiles.
TEST_F(Users, TwoUsersSavingAtOnceStayApart) {
  ASSERT_EQ(Run("fake install --root " + root + " --printer Full tse").exit, 0);
  ASSERT_TRUE(winsub::host::Attach(root));
  ASSERT_TRUE(winsub::host::SetSetting("fake.tse.answer", "1"));
  std::map<std::string, std::string> shared = FilesOutsideProfiles();

  HANDLE gate = CreateMutexW(nullptr, TRUE, u"TwoUsersGate");
  ASSERT_NE(gate, nullptr);
  const int kSaves = LoopCount(200, 50);
  std::vector<WorkerProcess> workers;
  for (const char* user : {"alice", "bob"})
    workers.push_back(StartWorker("save-user-presets", root,
                                  {"Full", user, std::to_string(kSaves), user, "TwoUsersGate"}, 120));
  for (WorkerProcess& worker : workers) ASSERT_EQ(ReadWorkerLine(worker), "ready");
  ASSERT_TRUE(ReleaseMutex(gate));
  for (WorkerProcess& worker : workers) {
    EXPECT_EQ(ReadWorkerLine(worker, 120000), "saved " + std::to_string(kSaves));
    EXPECT_EQ(WaitWorker(worker), 0);
  }
  CloseHandle(gate);
  EXPECT_EQ(FilesOutsideProfiles(), shared);

  // Each then saves one more through the sheet, as a person would: change, duplex, save as new.
  for (const char* user : {"alice", "bob"}) {
    HostResult r = Ui(user,
                      "open document\nclick RPD_IDC_PRESET_BUTTON_CHANGE\nclick RPD_IDC_EDIT_CHOICE_DUPLEX\n"
                      "click 11111\ntype RPD_IDC_SAVE_PRESET_EDIT_PRESETNAME " +
                          std::string(user) + "-sheet\ntype 2453 by hand\nok\nstate\nok\n");
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  }

  for (const char* user : {"alice", "bob"}) {
    SCOPED_TRACE(user);
    std::string other = std::string(user) == "alice" ? "bob" : "alice";
    int settingsFiles = 0;
    std::string ini;
    for (const std::string& file : ProfileFiles(user)) {
      if (Holds({file}, ".rst")) ++settingsFiles;
      if (Holds({file}, "qv48l856.ini")) ini = Read(file);
    }
    EXPECT_EQ(settingsFiles, 9);
    EXPECT_NE(ini.find("Count=9"), std::string::npos) << ini;
    EXPECT_NE(ini.find(std::string(user) + "-7"), std::string::npos) << ini;
    EXPECT_NE(ini.find(std::string(user) + "-sheet"), std::string::npos) << ini;
    EXPECT_EQ(ini.find(other + "-"), std::string::npos) << ini;
    EXPECT_EQ(ini.find("Users\\" + other), std::string::npos) << ini;
  }

  // kolthost ui as alice commits the device sheet into alice's per-user INI alone.
  ASSERT_EQ(Ui("alice", "open device\nok\n").exit, 0);
  for (const char* user : {"alice", "bob"})
    for (const std::string& file : ProfileFiles(user)) {
      if (Holds({file}, "qv48l856.ini")) {
        EXPECT_EQ(Read(file).find("PresetRefresh=1") != std::string::npos, std::string(user) == "alice")
            << file;
      }
    }
  EXPECT_EQ(winsub::machine::GetSetting("user.name", "User"), "User");
}

}  // namespace
