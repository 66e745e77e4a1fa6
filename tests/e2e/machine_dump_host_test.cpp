// kolthost machine dump: what a machine holds after an installation, as one stable JSON
// document (INIs, the vendor's registry key, printer data, files' security, processes) with
// dates and times blanked, and as a summary.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "host_run.h"
#include "prepared_folder.h"
#include "winsub/errors.h"
#include "winsub/files.h"
#include "winsub/host.h"
#include "winsub/machine.h"
#include "winsub/profile.h"
#include "winsub/registry.h"
#include "winsub/security.h"
#include "winsub/spooler.h"

// Checks the host tool's machine dump against a real installation made anew for each test in a
// temporary folder. The fixture installs a printer through the tool and then attaches the test
// itself to the same root, so the Windows calls made here and the commands started through Run act
// on one machine. LeaveInstallation plants known traces that way, and has to come before the dump
// that looks for them. The tests then compare the JSON form and the text summary with those
// traces, and check that a bad root ends with exit code 2.
class MachineDumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so this has to be a writable array, not a pointer to a
    // literal.
    char pattern[] = "/tmp/kolt-dump-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    root_ = dir_ + "/machine";
    std::string model = dir_ + "/SAMPLE01.DAT";
    prepared_folder::FolderSetup setup(dir_, dir_ + "/stderr");
    setup.Step("SAMPLE01.DAT FileVersion 9.01", [&] { std::ofstream(model) << "FileVersion \"9.01\"\n"; });
    HostResult r = setup.Run("install --root " + root_ + " --printer 'KOLT Sample' --model " + model);
    ASSERT_EQ(r.exit, 0) << r.err;
    setup.Finish();
    ASSERT_TRUE(winsub::host::Attach(root_));
  }
  // Detaches before the folder that holds the attached root is deleted. The path goes to the shell
  // unquoted, which works because the pattern in SetUp has no spaces.
  void TearDown() override {
    winsub::machine::Detach();
    std::string command = "rm -rf " + dir_;
    EXPECT_EQ(std::system(command.c_str()), 0);
  }
  HostResult Run(const std::string& arguments) { return RunKolthost(arguments, dir_ + "/stderr"); }

  // What an installation leaves: an INI with a time in it, a secured folder, the vendor key,
  // a printer-data value.
  static void LeaveInstallation() {
    ASSERT_TRUE(CreateDirectoryW(u"C:\\DumpTest", nullptr));
    // A new file with one key has two lines, the section and the key. It is written before the
    // folder gets its security, so it must not appear among the security records.
    ASSERT_TRUE(WritePrivateProfileStringW(u"Install", u"Done", u"2026/12/13 18:33:07",
                                           u"C:\\DumpTest\\Install.ini"));
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    ASSERT_TRUE(AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone));
    BYTE acl[64] = {};
    SECURITY_DESCRIPTOR sd{};
    // 28 bytes is the exact size for one entry: 8 for the ACL header, 4 for the entry's header, 4
    // for its mask and 12 for a SID with one subauthority.
    ASSERT_TRUE(InitializeAcl(reinterpret_cast<PACL>(acl), 28, ACL_REVISION));
    ASSERT_TRUE(AddAccessAllowedAceEx(reinterpret_cast<PACL>(acl), ACL_REVISION,
                                      OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE, FILE_ALL_ACCESS, everyone));
    ASSERT_TRUE(InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION));
    // The descriptor keeps a pointer to the ACL rather than a copy, so the buffer has to live
    // until SetFileSecurityW returns.
    ASSERT_TRUE(SetSecurityDescriptorDacl(&sd, TRUE, reinterpret_cast<PACL>(acl), FALSE));
    ASSERT_TRUE(SetFileSecurityW(u"C:\\DumpTest", DACL_SECURITY_INFORMATION, &sd));
    FreeSid(everyone);
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"K", u"V", u"C:\\DumpTest\\after.ini"));

    // Stays in scope to the end of the function, across both the registry and the printer calls.
    winsub::host::SpoolerRights rights;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\MELVO\\DumpTest", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const char16_t folder[] = u"C:\\DumpTest";
    // The size is in bytes and includes the terminating null, as REG_SZ expects: 12 characters of
    // 2 bytes, 24 in all.
    ASSERT_EQ(RegSetValueExW(key, u"Folder", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder), sizeof folder),
              ERROR_SUCCESS);
    RegCloseKey(key);
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    WCHAR name[] = u"KOLT Sample";
    ASSERT_TRUE(OpenPrinterW(name, &printer, &all));
    DWORD one = 1;
    WCHAR value[] = u"DumpTestValue";
    ASSERT_EQ(SetPrinterDataW(printer, value, REG_DWORD, reinterpret_cast<LPBYTE>(&one), sizeof one),
              ERROR_SUCCESS);
    ClosePrinter(printer);
  }

  // Returns the first match by exact text, or nullptr. The pointer leads into the list, so it is
  // valid only while the HostResult that owns the list lives.
  static const JsonValue* Find(const JsonValue& list, const char* member, const std::string& text) {
    for (const JsonValue& item : list.items)
      if (item[member].text == text) return &item;
    return nullptr;
  }

  std::string dir_, root_;
};

TEST_F(MachineDumpTest, TheJsonDumpHoldsEveryPartInAStableForm) {
  LeaveInstallation();
  HostResult r = Run("machine dump --root " + root_ + " --json");
  ASSERT_EQ(r.exit, 0) << r.err;
  ASSERT_EQ(r.json.type, JsonValue::kObject) << r.out;
  std::vector<std::string> members;
  for (const auto& member : r.json.members) members.push_back(member.first);
  // Comparing vectors fixes the order of the parts as well as their names, so an added or moved
  // part fails here.
  EXPECT_EQ(members, (std::vector<std::string>{"inis", "registry", "printers", "security", "processes"}));

  const JsonValue* ini = Find(r.json["inis"], "path", "C:\\DumpTest\\Install.ini");
  ASSERT_NE(ini, nullptr) << r.out;
  ASSERT_EQ((*ini)["lines"].items.size(), 2u);
  EXPECT_EQ((*ini)["lines"][0].text, "[Install]");
  EXPECT_EQ((*ini)["lines"][1].text, "Done=<date> <time>");

  const JsonValue* key = Find(r.json["registry"], "key", "HKLM\\SOFTWARE\\MELVO\\DumpTest");
  ASSERT_NE(key, nullptr) << r.out;
  EXPECT_EQ((*key)["values"][0]["name"].text, "Folder");
  EXPECT_EQ((*key)["values"][0]["value"].text, "C:\\DumpTest");
  // The parent key has an entry of its own; the exact match keeps the DumpTest entry from standing
  // in for it.
  EXPECT_NE(Find(r.json["registry"], "key", "HKLM\\SOFTWARE\\MELVO"), nullptr);

  const JsonValue* printer = Find(r.json["printers"], "name", "KOLT Sample");
  ASSERT_NE(printer, nullptr) << r.out;
  const JsonValue* flag = Find((*printer)["data"], "name", "DumpTestValue");
  ASSERT_NE(flag, nullptr) << r.out;
  EXPECT_EQ((*flag)["type"].text, "REG_DWORD");
  EXPECT_EQ((*flag)["value"].number, 1);

  const JsonValue* folder = Find(r.json["security"], "path", "C:\\DumpTest");
  ASSERT_NE(folder, nullptr) << r.out;
  // 0x10 is the directory attribute. The owner is null because only the DACL was set.
  EXPECT_EQ((*folder)["attributes"].text, "0x10");
  EXPECT_EQ((*folder)["owner"].type, JsonValue::kNull);
  ASSERT_EQ((*folder)["dacl"].items.size(), 1u);
  EXPECT_EQ((*folder)["dacl"][0]["type"].number, 0);
  // Object inherit (1) plus container inherit (2).
  EXPECT_EQ((*folder)["dacl"][0]["flags"].number, 3);
  EXPECT_EQ((*folder)["dacl"][0]["mask"].text, "0x1F01FF");
  EXPECT_EQ((*folder)["dacl"][0]["sid"].text, "S-1-1-0");
  // Only the INI made after the folder was secured inherited its entry.
  EXPECT_EQ(Find(r.json["security"], "path", "C:\\DumpTest\\Install.ini"), nullptr);
  const JsonValue* file = Find(r.json["security"], "path", "C:\\DumpTest\\after.ini");
  ASSERT_NE(file, nullptr) << r.out;
  // 16 is the inherited flag alone: a file has no children, so the two inherit bits of the
  // folder's entry are not carried over.
  EXPECT_EQ((*file)["dacl"][0]["flags"].number, 16);
  EXPECT_EQ(r.json["processes"].type, JsonValue::kArray);

  // A second dump of the same machine is the same text.
  HostResult again = Run("machine dump --root " + root_ + " --json");
  EXPECT_EQ(again.out, r.out);
}

TEST_F(MachineDumpTest, TheSummaryCountsEachPart) {
  LeaveInstallation();
  HostResult r = Run("machine dump --root " + root_);
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_NE(r.out.find("  C:\\DumpTest\\Install.ini (2 lines)\n"), std::string::npos) << r.out;
  // One string spans both records, so they must be adjacent and in this order. A missing owner
  // prints as a dash, and 0x20 is the archive attribute.
  EXPECT_NE(
      r.out.find("\n  C:\\DumpTest attributes 0x10 owner -, allow 0x1F01FF S-1-1-0 flags 3\n"
                 "  C:\\DumpTest\\after.ini attributes 0x20 owner -, allow 0x1F01FF S-1-1-0 flags 16\n"),
      std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\nprinters: 1\n  KOLT Sample ("), std::string::npos) << r.out;
  // Only the label is matched, which leaves the count open.
  EXPECT_NE(r.out.find("\nsecurity records: "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nprocesses: "), std::string::npos) << r.out;
}

TEST_F(MachineDumpTest, AMissingRootIsRefused) {
  HostResult r = Run("machine dump --json");
  EXPECT_EQ(r.exit, 2);
  EXPECT_NE(r.err.find("machine dump: expected --root DIR"), std::string::npos) << r.err;
  // Here the option is given but names a folder that was never made; the exit code is the same as
  // without the option.
  r = Run("machine dump --root " + dir_ + "/nothing");
  EXPECT_EQ(r.exit, 2);
}
