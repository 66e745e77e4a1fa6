// Anonymous pipes: what ReadFile and WriteFile answer on each end and after the other end is
// gone, and a child that gets pipe ends as its standard streams (and no other end, so that it
// sees the end of its input).
#include <gtest/gtest.h>

#include <string>

#include "machine_fixture.h"
#include "winsub/errors.h"
#include "winsub/files.h"
#include "winsub/host.h"
#include "winsub/machine.h"
#include "winsub/pipes.h"
#include "winsub/process.h"
#include "winsub/process_log.h"

namespace pipe_test {

namespace {
constexpr char16_t kPeerProgram[] = u"C:\\tools\\PEER.EXE";

struct PipeEnds {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
};

PipeEnds MakePipeEnds() {
  PipeEnds pipe;
  EXPECT_TRUE(CreatePipe(&pipe.read, &pipe.write, nullptr, 0));
  return pipe;
}

bool PipeWriteText(HANDLE handle, const std::string& text) {
  DWORD written = 0;
  return WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
         written == text.size();
}

// Reads until count bytes arrived or the pipe ended.
std::string PipeReadBytes(HANDLE handle, size_t count) {
  std::string text;
  char chunk[64];
  DWORD got = 0;
  while (text.size() < count && ReadFile(handle, chunk, sizeof chunk, &got, nullptr)) text.append(chunk, got);
  return text;
}

using PipeTest = MachineTest;

TEST_F(PipeTest, AReadAnswersWhatHasArrivedAndEachEndFailsAsWindowsDoes) {
  PipeEnds pipe = MakePipeEnds();
  ASSERT_TRUE(PipeWriteText(pipe.write, "abc"));
  char buffer[16] = {0};
  DWORD got = 0;
  ASSERT_TRUE(ReadFile(pipe.read, buffer, sizeof buffer, &got, nullptr));
  EXPECT_EQ(std::string(buffer, got), "abc");  // no wait for the buffer to fill

  struct Case {
    const char* what;
    bool read;
    HANDLE handle;
    DWORD error;
  } wrongEnd[] = {
      {"reading the write end", true, pipe.write, ERROR_ACCESS_DENIED},
      {"writing the read end", false, pipe.read, ERROR_ACCESS_DENIED},
  };
  for (const Case& c : wrongEnd) {
    SetLastError(0xDEADBEEF);
    BOOL ok =
        c.read ? ReadFile(c.handle, buffer, 1, &got, nullptr) : WriteFile(c.handle, "x", 1, &got, nullptr);
    EXPECT_FALSE(ok) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }

  // Bytes written before the writer went are still read; then the pipe is broken.
  ASSERT_TRUE(PipeWriteText(pipe.write, "z"));
  CloseHandle(pipe.write);
  ASSERT_TRUE(ReadFile(pipe.read, buffer, sizeof buffer, &got, nullptr));
  EXPECT_EQ(std::string(buffer, got), "z");
  SetLastError(0xDEADBEEF);
  EXPECT_FALSE(ReadFile(pipe.read, buffer, sizeof buffer, &got, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BROKEN_PIPE));
  EXPECT_EQ(got, 0u);
  CloseHandle(pipe.read);

  // A writer whose reader went fails; the process goes on.
  PipeEnds orphan = MakePipeEnds();
  CloseHandle(orphan.read);
  SetLastError(0xDEADBEEF);
  EXPECT_FALSE(WriteFile(orphan.write, "lost", 4, &got, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_DATA));
  CloseHandle(orphan.write);
  SetLastError(0xDEADBEEF);
  EXPECT_FALSE(CloseHandle(orphan.write));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

class PipeChildTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ASSERT_TRUE(winsub::host::InstallFile(RELAY_PIPE_PEER_PATH, kPeerProgram));
  }
};

TEST_F(PipeChildTest, AChildTalksOverItsStandardStreamsAndEndsWithItsInput) {
  PipeEnds input = MakePipeEnds(), output = MakePipeEnds();
  STARTUPINFOW start{};
  start.cb = sizeof(start);
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = input.read;
  start.hStdOutput = output.write;
  PROCESS_INFORMATION process{};
  WCHAR line[] = u"PEER.EXE";
  ASSERT_TRUE(
      CreateProcessW(kPeerProgram, line, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &process));
  // The child holds its own copies: closing ours leaves it a single writer (itself) and a single
  // reader of its input (itself).
  CloseHandle(input.read);
  CloseHandle(output.write);
  for (const char* message : {"first line\n", "second\n"}) {
    ASSERT_TRUE(PipeWriteText(input.write, message));
    EXPECT_EQ(PipeReadBytes(output.read, std::string(message).size()), message);
  }
  CloseHandle(input.write);
  EXPECT_EQ(WaitForSingleObject(process.hProcess, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(process.hProcess, &code));
  EXPECT_EQ(code, 18u);  // every byte was copied
  char rest[4];
  DWORD got = 0;
  EXPECT_FALSE(ReadFile(output.read, rest, sizeof rest, &got, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BROKEN_PIPE));
  CloseHandle(output.read);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

TEST_F(PipeChildTest, AStandardStreamThatIsNoPipeEndStartsNothing) {
  HANDLE file = CreateFileW(u"C:\\streams.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  STARTUPINFOW start{};
  start.cb = sizeof(start);
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdOutput = file;
  PROCESS_INFORMATION process{};
  WCHAR line[] = u"PEER.EXE";
  SetLastError(0xDEADBEEF);
  EXPECT_FALSE(
      CreateProcessW(kPeerProgram, line, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &process));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(process.hProcess, nullptr);
  EXPECT_TRUE(winsub::machine::ProcessLog().empty());
  CloseHandle(file);
}
}  // namespace

}  // namespace pipe_test
