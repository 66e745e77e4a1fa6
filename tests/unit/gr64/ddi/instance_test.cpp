// The device instance's life: enable under failed allocations, completion, the surfaces,
// the hooks' least answers on a valid instance, the glyph cache, disable.
#include <gtest/gtest.h>

#include "../support/gr_machine.h"
#include "context/context_cache.h"
#include "context/printer_context.h"
#include "ddi/device_caps.h"
#include "description/image_cache.h"
#include "faults.h"
#include "foundation/paths.h"
#include "glyph/glyph_cache.h"
#include "pdev/graphics_dll.h"
#include "pdev/hooks.h"
#include "pdev/pdev.h"
#include "tables/setting_ids.h"
#include "winsub/errors.h"
#include "winsub/faults.h"
#include "winsub/host.h"
#include "winsub/host/gdi_host.h"

namespace {
// Fixture for tests that need an engine device as well as an instance. hdev_ holds one device at a
// time: EnableSurfaceOf overwrites it, so a test that calls it twice must delete the device and
// clear the field in between.
class InstanceTest : public GrMachineTest {
 protected:
  // The instance completed on an engine device of the graphics DLL's hook table.
  HSURF EnableSurfaceOf(Pdev* pdev) {
    // The device comes first because DrvCompletePDEV hands its HDEV to the instance, and the
    // surface is enabled only on a completed instance.
    hdev_ = winsub::ddi::CreateDevice(HookTable(), kHookCount, reinterpret_cast<DHPDEV>(pdev));
    DrvCompletePDEV(reinterpret_cast<DHPDEV>(pdev), hdev_);
    return DrvEnableSurface(reinterpret_cast<DHPDEV>(pdev));
  }
  void TearDown() override {
    // Surfaces go first, while their instances still exist. The device goes last, because a
    // completed instance keeps its handle.
    for (Pdev* pdev : enabled_) DrvDisableSurface(reinterpret_cast<DHPDEV>(pdev));
    GrMachineTest::TearDown();
    if (hdev_) winsub::ddi::DeleteDevice(hdev_);
  }
  HDEV hdev_ = nullptr;
};

// Each allocation of an enable failed in turn: nothing is left allocated, and every run
// answers null or a whole instance. The common library rides out some of its own failures
// (a context still comes), but a failed block of the instance's own heap fails the enable:
// the first two (heap and instance) and the five that follow the merge (DEVMODE copy,
// driver information, PATH buffer, spool DLL name, drawing state).
TEST_F(InstanceTest, EachFailedAllocationFailsTheEnableAndLeavesNothing) {
  // The enable lambda reads this buffer by reference on each run, so it has to outlive the whole
  // fault loop.
  std::vector<BYTE> devmode = Devmode();
  auto enable = [&] {
    return DrvEnablePDEV(reinterpret_cast<DEVMODEW*>(devmode.data()), nullptr, 0, nullptr, 0, nullptr, 0,
                         nullptr, nullptr, nullptr, printer_);
  };
  // A first enable fills the description's image cache, which outlives instances.
  DrvDisablePDEV(enable());
  // A context can stay in the cache after its instance is disabled. Flushing here keeps it out of
  // the baseline; otherwise the flush after a later run would take the live count below the
  // baseline and the comparison would fail.
  FlushContextCache(1);
  const long long baseline = winsub::faults::LiveAllocations();
  const long long palettes = winsub::ddi::LivePalettes();
  // Counts the allocations of one full cycle from the same state in which each failing run starts.
  // The count covers the disable and the flush too, so the rule below about the last five holds
  // only while neither of those allocates.
  unsigned long long before = winsub::faults::AllocationCalls();
  DrvDisablePDEV(enable());
  FlushContextCache(1);
  const unsigned long long total = winsub::faults::AllocationCalls() - before;
  // Two allocations at the start and five at the end are treated apart; with seven or fewer in
  // total those ranges would leave nothing between them or overlap.
  ASSERT_GT(total, 7u);
  unsigned long long n = 0;
  auto enableOnce = [&] {
    ++n;
    DHPDEV dhpdev = enable();
    // Run n is the one whose n-th allocation fails. With a total of 20, runs 1, 2 and 16 to 20
    // must answer null, runs 3 to 15 may go either way, and run 21 meets no failure.
    bool own = n <= 2 || (n > total - 5 && n <= total);
    if (own) {
      EXPECT_EQ(dhpdev, nullptr) << n << " of " << total;
    }
    if (dhpdev) {
      EXPECT_TRUE(ValidPdev(reinterpret_cast<Pdev*>(dhpdev)));
      DrvDisablePDEV(dhpdev);
    }
    FlushContextCache(1);
    // An instance can still come out of a run in the middle of the range, so success alone must
    // not end the loop; throughEveryAllocation keeps it going.
    return dhpdev != nullptr;
  };
  // Compares both counts after a run. The lambda returns void, as ASSERT requires, and a failed
  // ASSERT leaves only the lambda.
  auto whole = [&] {
    ASSERT_EQ(winsub::faults::LiveAllocations(), baseline);
    ASSERT_EQ(winsub::ddi::LivePalettes(), palettes);
  };
  FaultLoopResult result =
      FailEach({FaultKind::kAllocation}, enableOnce, whole, {.throughEveryAllocation = true});
  EXPECT_TRUE(result.succeeded);
  // One run for each allocation, and a last one in which the failure point lies beyond the final
  // allocation.
  EXPECT_EQ(result.runs, total + 1);
}

TEST_F(InstanceTest, WithoutTheModuleHandleThereIsNoInstance) {
  GraphicsProcessDetach();
  EXPECT_EQ(Enable(), nullptr);
  // Attached again, with the fixture's address as a non-null handle, so that the teardown does not
  // run detached. The check above is an EXPECT, so this line is reached even when it fails.
  GraphicsProcessAttach(reinterpret_cast<HMODULE>(this));
}

TEST_F(InstanceTest, WithoutADevmodeThePrinterSettingsServe) {
  Pdev* pdev = Enable(nullptr);
  ASSERT_NE(pdev, nullptr);
  // An instance enabled without a DEVMODE keeps no copy, so code that reads this field cannot
  // count on it.
  EXPECT_EQ(pdev->devmode, nullptr);
  EXPECT_EQ(pdev->resolution, 600);
  EXPECT_EQ(pdev->fontTable, nullptr);
  EXPECT_NE(pdev->graphicsState, nullptr);
  EXPECT_EQ(pdev->stream.owner, pdev);
  EXPECT_EQ(pdev->stream.printer, printer_);
  EXPECT_EQ(pdev->osVersion.dwMajorVersion, 10u);
  EXPECT_EQ(pdev->flags, 0u);
}

// A custom size's caption loads the model's resource module into the instance's context; the
// module goes with the context, or each job printed on a custom size would keep one more.
TEST_F(InstanceTest, TheResourceModuleACustomSizeLoadsGoesWithTheInstance) {
  // A first instance is needed only to learn where the driver looks for the module, since both the
  // name and the path are worked out from a context.
  Pdev* probe = Enable();
  ASSERT_NE(probe, nullptr);
  const WCHAR* path = ResourceDllPath(probe->context, GetImageUiResDllName(probe->context));
  ASSERT_TRUE(path && path[0]);
  ASSERT_TRUE(winsub::host::InstallFile(TEST_RESOURCE_MODULE_PATH, path));
  // Disabled and flushed so that the next enable builds its context anew, with the module file now
  // in place.
  Disable(probe);
  FlushContextCache(1);
  std::vector<BYTE> devmode = Devmode({{kSetting_dmPaperSize, 256}});
  Pdev* pdev = Enable(&devmode);
  ASSERT_NE(pdev, nullptr);
  // The handle is saved now because the context that holds it is gone after the flush.
  // GetModuleFileNameW then answers 0 for a module that is no longer loaded.
  HMODULE module = pdev->context->resourceModule;
  ASSERT_NE(module, nullptr);
  Disable(pdev);
  FlushContextCache(1);
  WCHAR name[MAX_PATH] = {};
  EXPECT_EQ(GetModuleFileNameW(module, name, MAX_PATH), 0u);
}

TEST_F(InstanceTest, Surfaces) {
  // Each row gives the settings to change and the surface they must lead to. Image printing
  // decides between a device surface and a band bitmap, and the colour settings decide the depth.
  const struct {
    const char* name;
    std::vector<std::pair<WORD, long long>> values;
    USHORT type;
    ULONG format;
    bool band;
  } kCases[] = {
      {"vector: a 24-bit device surface of the printable area", {}, STYPE_DEVICE, BMF_24BPP, false},
      {"vector with the mono surface switch: 1 bit",
       {{kSetting_rdmHiddenFunc30, 1}, {kSetting_rdmColorProcess, 1}},
       STYPE_DEVICE,
       BMF_1BPP,
       false},
      {"banded colour: a 24-bit band", {{kSetting_rdmImagePrint, 1}}, STYPE_BITMAP, BMF_24BPP, true},
      {"banded monochrome: a 1-bit band",
       {{kSetting_rdmImagePrint, 1}, {kSetting_rdmColorProcess, 1}},
       STYPE_BITMAP,
       BMF_1BPP,
       true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Pdev* pdev = Enable(c.values);
    ASSERT_NE(pdev, nullptr);
    HSURF surface = EnableSurfaceOf(pdev);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(pdev->surface, surface);
    EXPECT_EQ(pdev->hdev, hdev_);
    SURFOBJ* so = EngLockSurface(surface);
    ASSERT_NE(so, nullptr);
    EXPECT_EQ(so->iType, c.type);
    EXPECT_EQ(so->iBitmapFormat, c.format);
    EXPECT_EQ(so->sizlBitmap.cx, pdev->printableWidth);
    // A band is only as high as BandHeight allows for this page, while a device surface covers the
    // full printable length.
    EXPECT_EQ(so->sizlBitmap.cy,
              c.band ? BandHeight(pdev->printableWidth, pdev->printableLength) : pdev->printableLength);
    if (c.band) {  // top-down rows
      // In a SURFOBJ a negative lDelta means that the rows are stored bottom-up.
      EXPECT_GE(so->lDelta, 0);
    }
    EngUnlockSurface(so);
    // Counted while the surface is still alive, so that disabling it must lower the count by
    // exactly one.
    long long live = winsub::ddi::LiveSurfaces();
    DrvDisableSurface(reinterpret_cast<DHPDEV>(pdev));
    EXPECT_EQ(pdev->surface, nullptr);
    EXPECT_EQ(winsub::ddi::LiveSurfaces(), live - 1);
    Disable(pdev);
    winsub::ddi::DeleteDevice(hdev_);
    // Cleared because the next case stores a new device here, and after the last case TearDown
    // would delete the same device twice.
    hdev_ = nullptr;
  }
}

TEST_F(InstanceTest, ABandedSurfaceNeedsAPage) {
  Pdev* pdev = Enable({{kSetting_rdmImagePrint, 1}});
  ASSERT_NE(pdev, nullptr);
  // Set after a normal enable, so only the surface step meets the empty page. The live count then
  // shows that the refusal leaves no surface behind.
  pdev->surfaceHeight = 0;
  long long live = winsub::ddi::LiveSurfaces();
  EXPECT_EQ(EnableSurfaceOf(pdev), nullptr);
  EXPECT_EQ(winsub::ddi::LiveSurfaces(), live);
}

TEST_F(InstanceTest, LaterHooksAnswerTheirLeastOnAValidInstance) {
  Pdev* pdev = Enable();
  ASSERT_NE(pdev, nullptr);
  auto dhpdev = reinterpret_cast<DHPDEV>(pdev);
  SURFOBJ so{};
  // The hooks reach the instance through this field, so an otherwise zeroed surface is enough.
  so.dhpdev = dhpdev;
  SetLastError(0);
  EXPECT_FALSE(DrvBitBlt(&so, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         0xF0F0));
  EXPECT_FALSE(DrvFillPath(&so, nullptr, nullptr, nullptr, nullptr, 13, 0));
  // FALSE with an untouched last error is a plain refusal, unlike the ERROR_INVALID_PARAMETER that
  // DrvEscape and DrvResetPDEV set for an invalid instance.
  EXPECT_EQ(GetLastError(), 0u);
}

TEST_F(InstanceTest, FontQueriesAnswerThatThereIsNoDeviceFont) {
  Pdev* pdev = Enable();
  ASSERT_NE(pdev, nullptr);
  auto dhpdev = reinterpret_cast<DHPDEV>(pdev);
  // A non-zero start value shows whether the hook really writes the id, since the expected answer
  // is 0.
  ULONG_PTR id = 9;
  SetLastError(0);
  EXPECT_EQ(DrvQueryFont(dhpdev, 0, 1, &id), nullptr);
  EXPECT_EQ(id, 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  // Mode 2 answers a list, mode 3 answers null without an error, and mode 1 answers null with an
  // error.
  const struct {
    ULONG mode;
    bool list;
    DWORD error;
  } kTrees[] = {{2, true, 0}, {3, false, 0}, {1, false, ERROR_INVALID_PARAMETER}};
  for (const auto& c : kTrees) {
    id = 9;
    SetLastError(0);
    auto* pairs = static_cast<const WORD*>(DrvQueryFontTree(dhpdev, 0, 1, c.mode, &id));
    EXPECT_EQ(pairs != nullptr, c.list) << c.mode;
    if (pairs) {  // one all-zero pair
      // A kerning pair is three 16-bit words, and an all-zero pair ends the list, so this is a
      // list with no pairs.
      EXPECT_EQ(pairs[0] | pairs[1] | pairs[2], 0);
    }
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(GetLastError(), c.error) << c.mode;
  }
  SetLastError(0);
  EXPECT_EQ(DrvQueryFontData(dhpdev, nullptr, 0, 0, nullptr, nullptr, 0), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  // Modes 0 and 1 succeed as long as no widths are asked for. One glyph in mode 0 fails, and mode
  // 2 fails even with none.
  const struct {
    ULONG mode, glyphs;
    BOOL result;
  } kWidths[] = {{0, 0, TRUE}, {1, 0, TRUE}, {0, 1, FALSE}, {2, 0, FALSE}};
  for (const auto& c : kWidths) {
    SetLastError(0);
    EXPECT_EQ(DrvQueryAdvanceWidths(dhpdev, nullptr, c.mode, nullptr, nullptr, c.glyphs), c.result);
    EXPECT_EQ(GetLastError(), c.result ? 0u : static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
}

TEST_F(InstanceTest, ClearingTheGlyphCacheFreesEveryEntryAndMovesTheGeneration) {
  Pdev* pdev = Enable();
  ASSERT_NE(pdev, nullptr);
  const long long live = winsub::faults::LiveAllocations();
  // Bucket 0 gets two entries, so that clearing has to follow a chain, and 1023 is the last
  // bucket.
  for (int bucket : {0, 0, 511, 1023}) {
    // Taken from the instance's own heap, because ClearGlyphCache gives the entries back to it.
    auto* entry = static_cast<GlyphCacheEntry*>(PrivateAlloc(pdev->heap, sizeof(GlyphCacheEntry)));
    ASSERT_NE(entry, nullptr);
    entry->next = pdev->glyphCache[bucket];
    pdev->glyphCache[bucket] = entry;
  }
  // The generation is a 16-bit count, so the step from 0xFFFF wraps to 0; the call must still
  // report success.
  pdev->glyphCacheGeneration = 0xFFFF;
  EXPECT_EQ(ClearGlyphCache(pdev), 1);
  EXPECT_EQ(winsub::faults::LiveAllocations(), live);
  for (GlyphCacheEntry* head : pdev->glyphCache) EXPECT_EQ(head, nullptr);
  EXPECT_EQ(pdev->glyphCacheGeneration, 0);
}
}  // namespace
