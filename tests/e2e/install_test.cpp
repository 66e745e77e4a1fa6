// kolthost installs the driver and a printer; a driver querying the spooler sees the same
// files that kolthost lists.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host_run.h"
#include "machine_fixture.h"
#include "winsub/host.h"
#include "winsub/machine.h"
#include "winsub/spooler.h"
#include "winsub/wtext.h"

namespace {

// The JSON form of a Windows path: every backslash doubled.
std::string JsonPath(const char16_t* path) {
  std::string out;
  for (char c : winsub::Utf16ToUtf8(path)) {
    out += c;
    // A backslash gets a second one, so C:\Windows becomes C:\\Windows, the form the path has
    // inside the printed JSON.
    if (c == '\\') out += '\\';
  }
  return out;
}

TEST(InstallTest, KolthostInstallThenPrintersShowsTheDriverFiles) {
  // mkdtemp writes the final name over the X's, so the pattern must be a writable array and not a
  // pointer to a literal.
  char pattern[] = "/tmp/kolt-install-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::string dir = pattern, root = dir + "/machine", model = dir + "/SAMPLE01.DAT";
  // The temporary stream closes at the end of this statement, so the model is complete on disk
  // before kolthost reads it.
  std::ofstream(model) << "FileVersion \"9.01\"\n";
  HostResult r =
      RunKolthost("install --root " + root + " --printer 'KOLT Sample' --model " + model, dir + "/stderr");
  ASSERT_EQ(r.exit, 0) << r.err;
  r = RunKolthost("printers --root " + root + " --json", dir + "/stderr");
  ASSERT_EQ(r.exit, 0) << r.err;
  const std::string& json = r.out;
  EXPECT_NE(json.find("\"name\": \"KOLT Sample\""), std::string::npos) << json;
  EXPECT_NE(
      json.find(
          "\"dataFile\": \"C:\\\\Windows\\\\System32\\\\spool\\\\drivers\\\\x64\\\\3\\\\SAMPLE01.DAT\""),
      std::string::npos)
      << json;

  // The install ran in a child process; attaching to the same root lets the spooler calls below
  // query the machine it left.
  ASSERT_TRUE(winsub::host::Attach(root));
  // Lower case on purpose: the printer was installed as "KOLT Sample", so opening it also needs a
  // match that ignores case.
  WCHAR name[] = u"kolt sample";
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(name, &printer, nullptr));
  DWORD needed = 0;
  // The first call has no buffer, so it must fail and only report the size; the second fills a
  // block of that size.
  EXPECT_FALSE(GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &needed));
  std::vector<BYTE> block(needed);
  ASSERT_TRUE(GetPrinterDriverW(printer, nullptr, 3, block.data(), needed, &needed));
  // The structure's string pointers lead into block, which must therefore outlive the loop.
  auto* driver = reinterpret_cast<DRIVER_INFO_3W*>(block.data());
  for (const char16_t* path : {driver->pDriverPath, driver->pDataFile, driver->pConfigFile}) {
    EXPECT_NE(json.find(JsonPath(path)), std::string::npos) << winsub::Utf16ToUtf8(path);
    std::string host;
    ASSERT_TRUE(winsub::machine::ToHostPath(path, host));
    EXPECT_TRUE(std::filesystem::is_regular_file(host)) << host;
  }
  // Reads the installed copy, so the line compared below shows that the model's content arrived,
  // not just its name.
  std::ifstream data(winsub::machine::Root() + "/drives/c/Windows/System32/spool/drivers/x64/3/SAMPLE01.DAT");
  std::string line;
  std::getline(data, line);
  EXPECT_EQ(line, "FileVersion \"9.01\"");
  // The stand-in spool DLL lies in the driver directory under the model's spool-DLL name.
  EXPECT_TRUE(std::filesystem::is_regular_file(
      winsub::machine::Root() + "/drives/c/Windows/System32/spool/drivers/x64/3/QV48N894.DLL"));
  ClosePrinter(printer);
  winsub::machine::Detach();
  std::filesystem::remove_all(dir);
}
}  // namespace
