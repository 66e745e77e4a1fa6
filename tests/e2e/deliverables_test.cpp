// The three deliverables as the spooler and GDI see them: shared objects that export
// only their Windows names, start without global constructors, and keep their own
// copy of the common library's state when loaded side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "elf_reader.h"
#include "machine_fixture.h"
#include "winsub/faults.h"
#include "winsub/host.h"
#include "winsub/modules.h"

namespace {
struct Deliverable {
  const char* path;
  const char* map;
  const char16_t* windowsName;
};
const Deliverable kDeliverables[] = {
    {KOLTUI_PATH, KOLTUI_MAP, u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\KOLTUI.DLL"},
    {KOLTGR_PATH, KOLTGR_MAP, u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\KOLTGR.DLL"},
    {KOLTEXC_PATH, KOLTEXC_MAP, u"C:\\Windows\\System32\\KOLTEXC.DLL"},
};

bool IsRuntimeSymbol(const std::string& name) {
  // Symbols the linker itself puts in every shared object.
  return name == "_init" || name == "_fini" || name == "_edata" || name == "_end" || name == "__bss_start";
}
}  // namespace

TEST(Deliverables, ExportOnlyTheirVersionScriptNames) {
  for (const Deliverable& d : kDeliverables) {
    ElfInfo elf = ReadElf(d.path);
    ASSERT_TRUE(elf.ok) << d.path;
    std::vector<std::string> allowed = VersionScriptGlobals(d.map);
    ASSERT_FALSE(allowed.empty()) << d.map;
    for (const ElfSymbol& s : elf.dynamicSymbols) {
      if (!s.defined || !s.global || IsRuntimeSymbol(s.name)) continue;
      EXPECT_NE(std::find(allowed.begin(), allowed.end(), s.name), allowed.end())
          << d.path << " exports " << s.name;
    }
    for (const std::string& name : allowed) {
      bool found = std::any_of(elf.dynamicSymbols.begin(), elf.dynamicSymbols.end(),
                               [&](const ElfSymbol& s) { return s.defined && s.name == name; });
      EXPECT_TRUE(found) << d.path << " lacks " << name;
    }
  }
}

TEST(Deliverables, HaveNoStaticInitialisers) {
  for (const Deliverable& d : kDeliverables) {
    ElfInfo elf = ReadElf(d.path);
    ASSERT_TRUE(elf.ok) << d.path;
    for (const ElfSymbol& s : elf.staticSymbols)
      EXPECT_EQ(s.name.rfind("_GLOBAL__sub_I", 0), std::string::npos) << d.path << " has " << s.name;
#ifndef KOLT_SANITIZE
    // The C runtime's own frame_dummy is the one entry a shared object may carry
    // (sanitizer builds add their own module constructors).
    EXPECT_LE(elf.initArrayBytes, 8u) << d.path;
#endif
  }
}

class DeliverablesLoaded : public MachineTest {};

TEST_F(DeliverablesLoaded, LoadThroughLoadLibraryAndUnload) {
  for (const Deliverable& d : kDeliverables) {
    ASSERT_TRUE(winsub::host::InstallFile(d.path, d.windowsName));
    HMODULE module = LoadLibraryW(d.windowsName);
    ASSERT_NE(module, nullptr) << d.path;
    EXPECT_NE(GetProcAddress(module, "DllMain"), nullptr);
    EXPECT_TRUE(FreeLibrary(module));
  }
}

TEST_F(DeliverablesLoaded, KeepSeparateCopiesOfCommonLibraryState) {
  const std::u16string a = u"C:\\Windows\\System32\\PROBEA.DLL";
  const std::u16string b = u"C:\\Windows\\System32\\PROBEB.DLL";
  ASSERT_TRUE(winsub::host::InstallFile(COMMON_PROBE_A_PATH, a));
  ASSERT_TRUE(winsub::host::InstallFile(COMMON_PROBE_B_PATH, b));
  HMODULE ma = LoadLibraryW(a.c_str());
  HMODULE mb = LoadLibraryW(b.c_str());
  ASSERT_NE(ma, nullptr);
  ASSERT_NE(mb, nullptr);
  using Probe = HINSTANCE (*)();
  auto probeA = winsub::ProcAs<Probe>(GetProcAddress(ma, "ProbeLibraryModuleHandle"));
  auto probeB = winsub::ProcAs<Probe>(GetProcAddress(mb, "ProbeLibraryModuleHandle"));
  ASSERT_NE(probeA, nullptr);
  ASSERT_NE(probeB, nullptr);
  // Each copy kept the handle its own DllMain was given.
  EXPECT_EQ(probeA(), ma);
  EXPECT_EQ(probeB(), mb);
  // Each copy has its own description-image list.
  using Cache = int (*)(LPCWSTR);
  using Count = int (*)();
  auto cacheA = winsub::ProcAs<Cache>(GetProcAddress(ma, "ProbeCacheImage"));
  auto countA = winsub::ProcAs<Count>(GetProcAddress(ma, "ProbeCachedImageCount"));
  auto countB = winsub::ProcAs<Count>(GetProcAddress(mb, "ProbeCachedImageCount"));
  ASSERT_TRUE(cacheA && countA && countB);
  long long live = winsub::faults::LiveAllocations();
  EXPECT_EQ(cacheA(u"C:\\drivers\\MODEL001.DAT"), 1);
  EXPECT_EQ(countA(), 1);
  EXPECT_EQ(countB(), 0);
  FreeLibrary(mb);
  EXPECT_EQ(probeA(), ma);
  FreeLibrary(ma);
  EXPECT_EQ(winsub::faults::LiveAllocations(), live) << "detach freed the image list";
}
