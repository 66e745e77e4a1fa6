// winsub-rc's INCLUDE: a script compiles another in place of the line, relative to itself; a file it cannot
// read is an error naming the INCLUDE line, and an error inside the included script names that script's own
// line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "machine_fixture.h"
#include "winsub/modules.h"
#include "winsub/resources.h"

namespace {
// Runs winsub-rc as a separate process on scripts written under the machine root, and judges it by
// its exit code, its first line of output and the DLL it builds. Compile takes script/main.rc as
// its input, so a test first writes that file and whatever it includes. A good script is checked
// by loading its resources back, a bad one by the file and line its message names.
class RcIncludeTest : public MachineTest {
 protected:
  void Write(const std::string& name, const std::string& text) {
    // Missing parent folders are created, so a name such as ui/more/strings.rc works. An existing
    // file is replaced, which lets the error cases reuse main.rc.
    std::filesystem::path path = std::filesystem::path(root_) / "script" / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  // Compiles script/main.rc into the Windows folder; answers the exit code and stderr's line.
  int Compile(std::string* message) {
    // popen reads only standard output, so 2>&1 is needed to catch the error message.
    std::string command = std::string(WINSUB_RC_PATH) + " " + root_ + "/script/main.rc -o " +
                          HostPath(u"C:\\Windows\\UI.DLL") + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    char line[512] = {};
    // Only the first line is kept, and a run that prints nothing gives an empty message.
    if (std::fgets(line, sizeof line, pipe) == nullptr) line[0] = 0;
    *message = line;
    // pclose waits for the compiler and returns a wait status, from which the exit code has to be
    // extracted.
    return WEXITSTATUS(pclose(pipe));
  }
};

TEST_F(RcIncludeTest, AnIncludedScriptCompilesInPlaceRelativeToItsIncluder) {
  Write("main.rc",
        "LANGUAGE 0x0409\n"
        "STRINGTABLE\n  1 \"before\"\nEND\n"
        "INCLUDE \"ui/pages.rc\"\n"
        "STRINGTABLE\n  3 \"after\"\nEND\n");
  Write("ui/pages.rc",
        "INCLUDE \"more/strings.rc\"\n"
        "DIALOG 1001 0 0 100 50\n"
        "  STYLE 0x40000440\n"
        "  CONTROL \"x\" 2001 Static 0x50000000 1 1 20 10\n"
        "END\n");
  // This file lies beside pages.rc's folder "more", not main.rc's, so it is found only if each
  // INCLUDE is resolved from the script that holds it.
  Write("ui/more/strings.rc", "STRINGTABLE\n  2 \"inside\"\nEND\n");
  std::string message;
  ASSERT_EQ(Compile(&message), 0) << message;

  HMODULE module = LoadLibraryExW(u"C:\\Windows\\UI.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  const char16_t* texts[] = {u"before", u"inside", u"after"};
  // Strings are stored in blocks of 16 IDs, so 1 to 3 share a block although they come from three
  // tables in two scripts.
  for (UINT id = 1; id <= 3; ++id) {
    WCHAR text[16] = {};
    EXPECT_GT(LoadStringW(module, id, text, 16), 0) << id;
    EXPECT_EQ(std::u16string(text), texts[id - 1]) << id;
  }
  EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(1001), RT_DIALOG), nullptr);
  FreeLibrary(module);
}

TEST_F(RcIncludeTest, ErrorsNameTheLineThatCausedThem) {
  // In the fourth row part.rc includes itself, and the depth limit ends the recursion. In the
  // last, part.rc exists but is empty, so the error is about INCLUDE standing inside a table and
  // not about reading the file.
  struct Case {
    const char* main;
    const char* included;  // script/part.rc, or null
    const char* message;
  } cases[] = {
      {"# pages\nINCLUDE \"missing.rc\"\n", nullptr, "main.rc:2: cannot read"},
      {"INCLUDE missing.rc\n", nullptr, "main.rc:1: expected: INCLUDE \"file\""},
      {"INCLUDE \"part.rc\"\n", "STRINGTABLE\n  1 \"a\"\n  1 \"b\"\nEND\n",
       "part.rc:3: string 1 is defined twice"},
      {"INCLUDE \"part.rc\"\n", "INCLUDE \"part.rc\"\n", "part.rc:1: INCLUDE nested more than 8 deep"},
      {"STRINGTABLE\n  INCLUDE \"part.rc\"\nEND\n", "", "main.rc:2: expected: ID \"text\" or END"},
  };
  for (const Case& c : cases) {
    Write("main.rc", c.main);
    if (c.included != nullptr) Write("part.rc", c.included);
    std::string message;
    EXPECT_EQ(Compile(&message), 2) << c.main;
    // Searches within the message, because the script's path may stand before the file name.
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
}
}  // namespace
