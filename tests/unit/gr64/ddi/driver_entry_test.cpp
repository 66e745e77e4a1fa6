// The driver entries, the hook table, and every hook's answer to an instance that is not one.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "pdev/hooks.h"
#include "pdev/pdev.h"
#include "winsub/errors.h"

namespace {
TEST(DriverEntryTest, EnableDriverChecksTheEngineVersionAndTheBuffer) {
  // The limits are tested from both sides: engine version 0x30000 passes and 0x2FFFF fails, 16
  // bytes pass and 15 fail. Sixteen is two ULONGs and a 64-bit pointer. The second row claims 64
  // bytes over that same structure, so the entry may write no more than the structure itself.
  const struct {
    ULONG version, size;
    BOOL result;
    DWORD error;
  } kCases[] = {
      {0x30000, 16, TRUE, 0},
      {0x30101, 64, TRUE, 0},
      {0x2FFFF, 16, FALSE, kErrorBadDriverLevel},
      {0x30000, 15, FALSE, ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : kCases) {
    DRVENABLEDATA data{};
    // A successful call is expected to leave 0, so the code of an earlier row must not linger.
    SetLastError(0);
    EXPECT_EQ(koltgr::DrvEnableDriver(c.version, c.size, &data), c.result) << std::hex << c.version;
    EXPECT_EQ(GetLastError(), c.error);
    if (!c.result) continue;
    EXPECT_EQ(data.iDriverVersion, DDI_DRIVER_VERSION_NT5_01_SP1);
    EXPECT_EQ(data.c, 30u);
    EXPECT_EQ(data.pdrvfn, HookTable());
  }
}

TEST(DriverEntryTest, HookTableOrderAndIndices) {
  // The hook indices in row order, which is not numeric order. The loop runs to kHookCount, so a
  // hook added to the table needs its index added here at the same place.
  const ULONG kIndices[30] = {0,  2,  1,  7,  3,  4,  33, 32, 35, 34, 57, 58, 18, 20, 14,
                              15, 16, 12, 24, 37, 13, 19, 26, 28, 27, 64, 65, 69, 53, 23};
  for (ULONG i = 0; i < kHookCount; ++i) {
    EXPECT_EQ(HookTable()[i].iFunc, kIndices[i]) << "row " << i + 1;
    EXPECT_NE(HookTable()[i].pfn, nullptr);
  }
  // Only the first and last rows are tied to a particular function; the rows between are checked
  // for their index and a non-null pointer.
  EXPECT_EQ(HookTable()[0].pfn, winsub::ddi::AsPfn(DrvEnablePDEV));
  EXPECT_EQ(HookTable()[29].pfn, winsub::ddi::AsPfn(DrvTextOut));
}

TEST(DriverEntryTest, QueryDriverInfo) {
  // The value starts at 7 so that the 1 read back must have been written by the call.
  DWORD value = 7, needed = 0;
  EXPECT_TRUE(koltgr::DrvQueryDriverInfo(DRVQUERY_USERMODE, &value, 4, &needed));
  EXPECT_EQ(value, 1u);
  EXPECT_EQ(needed, 4u);
  // Cleared so that the refused call below is seen to report the required size by itself.
  needed = 0;
  SetLastError(0);
  // Three bytes are one short of a DWORD. The needed size is still given, so a caller can retry
  // with a proper buffer.
  EXPECT_FALSE(koltgr::DrvQueryDriverInfo(DRVQUERY_USERMODE, &value, 3, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(needed, 4u);
  // A null buffer of size 0 is the usual way to ask for the size and gets the same answer as a
  // short one.
  EXPECT_FALSE(koltgr::DrvQueryDriverInfo(DRVQUERY_USERMODE, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_FALSE(koltgr::DrvQueryDriverInfo(2, &value, 4, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// Every hook that works on an instance refuses a null one and one whose magic is wrong at
// either end, with its failure value and ERROR_INVALID_PARAMETER (DrvDisableSurface and
// DrvQueryAdvanceWidths without the error code).
TEST(DriverEntryTest, EveryHookRefusesAnInvalidInstance) {
  // One shape for hooks of different signatures. Each call receives both the instance handle and a
  // surface that carries it, uses whichever its hook takes, and widens the result to long long so
  // one comparison serves the table.
  struct Hook {
    const char* name;
    std::function<long long(DHPDEV, SURFOBJ*)> call;
    long long failure;
    bool setsError;
  };
  const long long kNull = 0, kFalse = 0;
  // Hooks that return nothing are wrapped with a comma expression yielding 0, so for them the
  // error code is the real check.
  const Hook kHooks[] = {
      {"DrvCompletePDEV", [](DHPDEV d, SURFOBJ*) { return DrvCompletePDEV(d, nullptr), 0LL; }, 0, true},
      {"DrvDisablePDEV", [](DHPDEV d, SURFOBJ*) { return DrvDisablePDEV(d), 0LL; }, 0, true},
      {"DrvResetPDEV old", [](DHPDEV d, SURFOBJ*) { return static_cast<long long>(DrvResetPDEV(d, d)); },
       kFalse, true},
      {"DrvEnableSurface",
       [](DHPDEV d, SURFOBJ*) { return reinterpret_cast<long long>(DrvEnableSurface(d)); }, kNull, true},
      {"DrvDisableSurface", [](DHPDEV d, SURFOBJ*) { return DrvDisableSurface(d), 0LL; }, 0, false},
      {"DrvStartDoc", [](DHPDEV, SURFOBJ* s) { return static_cast<long long>(DrvStartDoc(s, nullptr, 1)); },
       kFalse, true},
      {"DrvEndDoc", [](DHPDEV, SURFOBJ* s) { return static_cast<long long>(DrvEndDoc(s, 0)); }, kFalse, true},
      {"DrvStartPage", [](DHPDEV, SURFOBJ* s) { return static_cast<long long>(DrvStartPage(s)); }, kFalse,
       true},
      {"DrvSendPage", [](DHPDEV, SURFOBJ* s) { return static_cast<long long>(DrvSendPage(s)); }, kFalse,
       true},
      {"DrvStartBanding",
       [](DHPDEV, SURFOBJ* s) { return static_cast<long long>(DrvStartBanding(s, nullptr)); }, kFalse, true},
      {"DrvNextBand", [](DHPDEV, SURFOBJ* s) { return static_cast<long long>(DrvNextBand(s, nullptr)); },
       kFalse, true},
      {"DrvEscape",
       [](DHPDEV, SURFOBJ* s) { return static_cast<long long>(DrvEscape(s, 8, 0, nullptr, 0, nullptr)); }, 0,
       true},
      {"DrvBitBlt",
       [](DHPDEV, SURFOBJ* s) {
         // Apart from the surface the pointers are null, here and in the drawing hooks below, so a
         // hook has to check the instance before it reads any other argument.
         return static_cast<long long>(DrvBitBlt(s, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                 nullptr, nullptr, nullptr, 0xCCCC));
       },
       kFalse, true},
      {"DrvCopyBits",
       [](DHPDEV, SURFOBJ* s) {
         return static_cast<long long>(DrvCopyBits(s, nullptr, nullptr, nullptr, nullptr, nullptr));
       },
       kFalse, true},
      {"DrvStretchBlt",
       [](DHPDEV, SURFOBJ* s) {
         return static_cast<long long>(DrvStretchBlt(s, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                     nullptr, nullptr, nullptr, COLORONCOLOR));
       },
       kFalse, true},
      {"DrvStretchBltROP",
       [](DHPDEV, SURFOBJ* s) {
         return static_cast<long long>(DrvStretchBltROP(s, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                        nullptr, nullptr, nullptr, nullptr, COLORONCOLOR,
                                                        nullptr, 0xCCCC));
       },
       kFalse, true},
      {"DrvStrokePath",
       [](DHPDEV, SURFOBJ* s) {
         // The three path hooks fail with DDI_ERROR, not FALSE. As a BOOL that is -1, and the
         // widening keeps the sign, so the expected value is cast the same way.
         return static_cast<long long>(
             DrvStrokePath(s, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 13));
       },
       static_cast<BOOL>(DDI_ERROR), true},
      {"DrvFillPath",
       [](DHPDEV, SURFOBJ* s) {
         return static_cast<long long>(DrvFillPath(s, nullptr, nullptr, nullptr, nullptr, 13, 0));
       },
       static_cast<BOOL>(DDI_ERROR), true},
      {"DrvStrokeAndFillPath",
       [](DHPDEV, SURFOBJ* s) {
         return static_cast<long long>(
             DrvStrokeAndFillPath(s, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 13, 0));
       },
       static_cast<BOOL>(DDI_ERROR), true},
      {"DrvTextOut",
       [](DHPDEV, SURFOBJ* s) {
         return static_cast<long long>(
             DrvTextOut(s, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 13));
       },
       kFalse, true},
      {"DrvRealizeBrush",
       [](DHPDEV, SURFOBJ* s) {
         return static_cast<long long>(DrvRealizeBrush(nullptr, s, nullptr, nullptr, nullptr, 0));
       },
       kFalse, true},
      {"DrvQueryFont",
       [](DHPDEV d, SURFOBJ*) {
         // The id has real storage, which leaves the instance as the thing to refuse.
         ULONG_PTR id = 5;
         return reinterpret_cast<long long>(DrvQueryFont(d, 0, 1, &id));
       },
       kNull, true},
      {"DrvQueryFontTree",
       [](DHPDEV d, SURFOBJ*) {
         ULONG_PTR id = 5;
         return reinterpret_cast<long long>(DrvQueryFontTree(d, 0, 1, 2, &id));
       },
       kNull, true},
      {"DrvQueryFontData",
       [](DHPDEV d, SURFOBJ*) {
         // Failure is -1 here, since this hook returns a count or size and 0 could be a valid
         // answer.
         return static_cast<long long>(DrvQueryFontData(d, nullptr, 0, 0, nullptr, nullptr, 0));
       },
       -1, true},
      {"DrvQueryAdvanceWidths",
       [](DHPDEV d, SURFOBJ*) {
         return static_cast<long long>(DrvQueryAdvanceWidths(d, nullptr, 0, nullptr, nullptr, 0));
       },
       kFalse, false},
      {"DrvIcmCreateColorTransform",
       [](DHPDEV d, SURFOBJ*) {
         return reinterpret_cast<long long>(
             DrvIcmCreateColorTransform(d, nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0));
       },
       kNull, true},
      {"DrvIcmDeleteColorTransform",
       [](DHPDEV d, SURFOBJ*) { return static_cast<long long>(DrvIcmDeleteColorTransform(d, nullptr)); },
       kFalse, true},
  };
  // A zeroed instance, one with only its first magic, and none at all.
  Pdev* blank = static_cast<Pdev*>(::operator new(sizeof(Pdev)));
  // The storage is raw and no constructor runs, so zeroing it is what makes both magics wrong in a
  // known way.
  std::memset(blank, 0, sizeof(Pdev));
  Pdev* halfMagic = static_cast<Pdev*>(::operator new(sizeof(Pdev)));
  std::memset(halfMagic, 0, sizeof(Pdev));
  // The magic at the other end stays 0, so a check that looked only at the first one would accept
  // this instance.
  halfMagic->magic = kPdevMagic;
  for (Pdev* invalid : {static_cast<Pdev*>(nullptr), blank, halfMagic}) {
    SURFOBJ surface{};
    // Surface hooks find their instance through this field, so the same invalid pointer reaches
    // both kinds of hook.
    surface.dhpdev = reinterpret_cast<DHPDEV>(invalid);
    for (const Hook& hook : kHooks) {
      SCOPED_TRACE(hook.name);
      SetLastError(0);
      // DrvDisablePDEV is among these calls and must not free what it refuses: the rows after it
      // use the same block, and the test releases it at the end.
      EXPECT_EQ(hook.call(reinterpret_cast<DHPDEV>(invalid), &surface), hook.failure);
      // The error was reset to 0 before the call, so 0 for the two silent hooks shows that they
      // left it alone.
      EXPECT_EQ(GetLastError(), hook.setsError ? static_cast<DWORD>(ERROR_INVALID_PARAMETER) : 0u);
    }
  }
  // Hooks on a surface refuse a null surface too.
  SetLastError(0);
  EXPECT_FALSE(DrvStartPage(nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  ::operator delete(blank);
  ::operator delete(halfMagic);
}

TEST(DriverEntryTest, ConstantHooksAnswerWithoutAnInstance) {
  EXPECT_EQ(DrvGetGlyphMode(nullptr, nullptr), FO_GLYPHBITS);
  // Black, a mixed colour and white get the same answer, with no instance, so the result does not
  // depend on the colour.
  for (ULONG rgb : {0x000000u, 0x123456u, 0xFFFFFFu}) EXPECT_EQ(DrvDitherColor(nullptr, 0, rgb, nullptr), 2u);
}
}  // namespace
