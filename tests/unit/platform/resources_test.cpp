/*
 * Checks that resource modules can be built, loaded and read back, and that bad input is refused.
 * Modules come either from the command-line tool, run on a script, or from the builder in memory.
 * Either way the bytes are written under the machine's Windows directory, loaded as a library and
 * read through the string and resource calls. The last test stays with the tool and checks its
 * exit code and its message for faulty scripts.
 */
#include "winsub/resources.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "machine_fixture.h"
#include "winsub/errors.h"
#include "winsub/host.h"
#include "winsub/modules.h"
#include "winsub/resource_builder.h"

namespace {
class ResourcesTest : public MachineTest {
 protected:
  // Install container bytes in the driver directory and load them.
  HMODULE Install(const std::string& bytes, const std::u16string& name, DWORD flags = 0) {
    // The temporary stream is closed when the statement ends, so the loader sees the whole file.
    std::ofstream(HostPath(u"C:\\Windows\\" + name), std::ios::binary) << bytes;
    return LoadLibraryExW((u"C:\\Windows\\" + name).c_str(), nullptr, flags);
  }
};

TEST_F(ResourcesTest, AModuleCompiledByTheToolAnswersLoadStringW) {
  std::string dir = root_ + "/script";
  std::filesystem::create_directories(dir);
  // "BM" and twelve filler bytes make up the 14-byte header of a bitmap file; only "DIB" behind it
  // belongs in the resource.
  std::ofstream(dir + "/logo.bmp", std::ios::binary) << std::string("BM") + std::string(12, 'h') + "DIB";
  std::ofstream(dir + "/ui.rc") << "# the interface strings\n"
                                   "LANGUAGE 0x0409\n"
                                   "STRINGTABLE\n"
                                   "  153 \"mm\"\n"
                                   "  154 \"inch \\\"in\\\"\"\n"
                                   "  1000 \"Caf\\u00e9\"\n"
                                   "END\n"
                                   "BITMAP 200 \"logo.bmp\"\n"
                                   "RCDATA Table \"logo.bmp\"\n";
  std::string out = HostPath(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\UIRESUS.DLL");
  std::filesystem::create_directories(std::filesystem::path(out).parent_path());
  std::string command = std::string(WINSUB_RC_PATH) + " " + dir + "/ui.rc -o " + out;
  // Running the tool must succeed before anything is loaded, or later failures would only repeat
  // this one.
  ASSERT_EQ(std::system(command.c_str()), 0);

  // The file was written in upper case and is asked for in lower case.
  HMODULE module = LoadLibraryW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\uiresus.dll");
  ASSERT_NE(module, nullptr);
  WCHAR text[32];
  // The result counts characters without the terminator.
  EXPECT_EQ(LoadStringW(module, 153, text, 32), 2);
  EXPECT_EQ(std::u16string(text), u"mm");
  EXPECT_EQ(LoadStringW(module, 154, text, 32), 9);
  EXPECT_EQ(std::u16string(text), u"inch \"in\"");
  EXPECT_EQ(LoadStringW(module, 1000, text, 32), 4);
  EXPECT_EQ(std::u16string(text), u"Caf\u00e9");

  // A missing string, in a block that exists and in one that does not: 0 and an empty text.
  for (UINT missing : {155u, 5000u}) {
    // Strings are stored in blocks of 16 ids: 155 / 16 = 9, the block of 153, while 5000 / 16 =
    // 312 has none. The x shows that the call really writes the empty text.
    text[0] = u'x';
    EXPECT_EQ(LoadStringW(module, missing, text, 32), 0);
    EXPECT_EQ(text[0], 0);
  }

  HRSRC bitmap = FindResourceW(module, MAKEINTRESOURCEW(200), RT_BITMAP);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(SizeofResource(module, bitmap), 3u);  // the file header is dropped
  // The data lies inside the module and has no terminator, so its length is given and it is copied
  // before the module is freed.
  EXPECT_EQ(std::string(static_cast<const char*>(LockResource(LoadResource(module, bitmap))), 3), "DIB");
  // The script calls it Table, so names are matched without regard to case. The form "#200" below
  // means the same as the number 200.
  EXPECT_NE(FindResourceW(module, u"table", RT_RCDATA), nullptr);
  EXPECT_NE(FindResourceW(module, u"#200", RT_BITMAP), nullptr);
  EXPECT_EQ(FindResourceW(module, MAKEINTRESOURCEW(201), RT_BITMAP), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  EXPECT_EQ(GetProcAddress(module, "DllMain"), nullptr);
  EXPECT_TRUE(FreeLibrary(module));
}

TEST_F(ResourcesTest, LoadStringWFollowsWindowsBufferRules) {
  winsub::host::ResourceModuleBuilder builder;
  ASSERT_TRUE(winsub::host::AddString(builder, 17, u"Hello"));
  // A second text for the same id is turned down and the first one stays, as the loads below show.
  EXPECT_FALSE(winsub::host::AddString(builder, 17, u"again"));
  ASSERT_TRUE(winsub::host::AddString(builder, 18, u""));
  HMODULE module = Install(winsub::host::BuildResourceModule(builder), u"RES.DLL", LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);

  // The size counts characters and includes the terminator: 6 just holds "Hello", 5 cuts it to
  // four letters, and 1 leaves room for the terminator alone, which gives 0.
  struct Case {
    int size;
    int result;
    const char16_t* text;
  } cases[] = {
      {32, 5, u"Hello"}, {6, 5, u"Hello"}, {5, 4, u"Hell"}, {2, 1, u"H"}, {1, 0, u""},
  };
  for (const Case& c : cases) {
    WCHAR buffer[32];
    EXPECT_EQ(LoadStringW(module, 17, buffer, c.size), c.result) << c.size;
    EXPECT_EQ(std::u16string(buffer), c.text) << c.size;
  }
  // Size 0: a read-only pointer to the text, which is not terminated.
  const WCHAR* pointer = nullptr;
  // With size 0 the buffer argument is really the address of a pointer to fill in, hence the cast.
  // That pointer is good only while the module is loaded.
  EXPECT_EQ(LoadStringW(module, 17, reinterpret_cast<LPWSTR>(&pointer), 0), 5);
  ASSERT_NE(pointer, nullptr);
  EXPECT_EQ(std::u16string(pointer, 5), u"Hello");
  WCHAR buffer[4] = {u'x'};
  EXPECT_EQ(LoadStringW(module, 18, buffer, 4), 0);  // an empty string is a missing one
  EXPECT_EQ(buffer[0], 0);
  FreeLibrary(module);
}

TEST_F(ResourcesTest, BadModulesAreRefused) {
  // A container without entries is still valid: it loads, and each lookup comes up empty.
  std::string bytes = winsub::host::BuildResourceModule({});
  HMODULE empty = Install(bytes, u"EMPTY.DLL");
  ASSERT_NE(empty, nullptr);
  WCHAR text[4] = {u'x'};
  EXPECT_EQ(LoadStringW(empty, 1, text, 4), 0);
  FreeLibrary(empty);

  // A container whose entry points past its end finds nothing and reads nothing.
  winsub::host::ResourceModuleBuilder builder;
  winsub::host::AddResource(builder, {10, {}}, {1, {}}, "data");
  bytes = winsub::host::BuildResourceModule(builder);
  // Losing two bytes at the end does not stop the module from loading; the damage shows only when
  // the resource is read.
  bytes.resize(bytes.size() - 2);
  HMODULE cut = Install(bytes, u"CUT.DLL");
  ASSERT_NE(cut, nullptr);
  HRSRC found = FindResourceW(cut, MAKEINTRESOURCEW(1), RT_RCDATA);
  // The lookup's own result is not checked: whether it gives a handle or null, nothing may be
  // loaded from it and its size is 0.
  EXPECT_EQ(LoadResource(cut, found), nullptr);
  EXPECT_EQ(SizeofResource(cut, found), 0u);
  FreeLibrary(cut);

  std::ofstream(HostPath(u"C:\\Windows\\TEXT.DLL")) << "plain text";
  EXPECT_EQ(LoadLibraryExW(u"C:\\Windows\\TEXT.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));
}
}  // namespace

namespace {
TEST_F(ResourcesTest, TheToolRefusesABadScriptWithItsLine) {
  // Pairs a script with the start of the complaint it must cause. A table that is never closed is
  // reported at the script's last line, here 2, not where it began.
  struct Case {
    const char* script;
    const char* message;
  } cases[] = {
      {"STRINGTABLE\n  1 \"a\"\n", "ui.rc:2: STRINGTABLE without END"},
      {"# fine\nBOGUS 1 \"x\"\n", "ui.rc:2: unknown statement 'BOGUS'"},
      {"STRINGTABLE\n  1 \"a\"\n  1 \"b\"\nEND\n", "ui.rc:3: string 1 is defined twice"},
      {"STRINGTABLE\n  1 \"open\nEND\n", "ui.rc:2: unterminated text"},
      {"BITMAP 1 \"missing.bmp\"\n", "ui.rc:1: cannot read"},
  };
  for (const Case& c : cases) {
    std::ofstream(root_ + "/ui.rc") << c.script;
    // popen reads only standard output, so the error stream is joined to it.
    std::string command = std::string(WINSUB_RC_PATH) + " " + root_ + "/ui.rc -o " + root_ + "/out.dll 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[512] = {};
    // If the tool printed nothing, the line becomes empty and the comparison below fails plainly.
    if (std::fgets(line, sizeof line, pipe) == nullptr) line[0] = 0;
    // pclose waits for the tool and returns a wait status, from which the exit code still has to
    // be taken.
    int status = pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), 2) << c.script;
    // Looked for anywhere in the line, so a directory printed before the file name does no harm.
    EXPECT_NE(std::string(line).find(c.message), std::string::npos) << line;
  }
}
}  // namespace
