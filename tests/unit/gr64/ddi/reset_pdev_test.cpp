// DrvResetPDEV: a running job moves to the new instance, and the old DEVMODE is taken over
// only between two whole DEVMODEs of this model that agree on colour, resolution and duplex.
#include <gtest/gtest.h>

#include <cstring>

#include "../support/gr_machine.h"
#include "pdev/hooks.h"
#include "pdev/pdev.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "stream/record_stream.h"
#include "tables/setting_ids.h"
#include "winsub/errors.h"

namespace {
// Reports all bytes as written without storing them, so that a flush succeeds with no spooler
// behind it.
BOOL WINAPI NoWrite(HANDLE, LPVOID, DWORD size, LPDWORD written) {
  *written = size;
  return TRUE;
}

class ResetTest : public GrMachineTest {
 protected:
  INT_PTR CopyValue(Pdev* pdev, WORD setting) {
    // The context only supplies the item's description; the value is decoded from the instance's
    // DEVMODE copy. A take-over is therefore seen in the copy itself and not in the context's
    // settings.
    return DecodeItemValue(pdev->devmode, FindItemById(pdev->context, setting));
  }
  BOOL Reset(Pdev* oldPdev, Pdev* newPdev) {
    return DrvResetPDEV(reinterpret_cast<DHPDEV>(oldPdev), reinterpret_cast<DHPDEV>(newPdev));
  }
};

TEST_F(ResetTest, BeforeAnyDocumentNothingMoves) {
  Pdev* oldPdev = Enable({{kSetting_dmOrientation, 1}});
  Pdev* newPdev = Enable({{kSetting_dmOrientation, 2}});
  ASSERT_TRUE(oldPdev && newPdev);
  // Take-over is on and the page count is not zero, so anything moved by mistake would show. What
  // holds the reset back is that kPdevDocumentStarted is not set on the old instance.
  oldPdev->takeOver = 1;
  oldPdev->pageCount = 3;
  // The whole copy is kept for a byte-by-byte comparison, which also catches changes to settings
  // the test does not name.
  std::vector<BYTE> before(newPdev->devmode, newPdev->devmode + newPdev->devmodeBytes);
  EXPECT_TRUE(Reset(oldPdev, newPdev));
  EXPECT_EQ(newPdev->flags, 0u);
  EXPECT_EQ(oldPdev->flags, 0u);
  EXPECT_EQ(newPdev->pageCount, 0);
  EXPECT_EQ(std::vector<BYTE>(newPdev->devmode, newPdev->devmode + newPdev->devmodeBytes), before);
}

TEST_F(ResetTest, TheJobMovesToTheNewInstance) {
  Pdev* oldPdev = Enable();
  Pdev* newPdev = Enable();
  ASSERT_TRUE(oldPdev && newPdev);
  oldPdev->flags |= kPdevDocumentStarted;
  oldPdev->pageCount = 4;
  oldPdev->jobId = 17;
  // This pointer and the handles below only need to be non-null and distinct: NoWrite ignores the
  // handle it gets, and the test merely compares the values.
  oldPdev->stream.module = reinterpret_cast<HMODULE>(this);
  oldPdev->stream.spoolHandle = reinterpret_cast<HANDLE>(0x55);
  oldPdev->stream.write = NoWrite;
  oldPdev->filterMode = 1;
  oldPdev->colorTransforms[0] = {reinterpret_cast<HANDLE>(0x66), reinterpret_cast<HANDLE>(0x67)};
  const char name[] = "report.txt";
  // The name belongs to the old instance's heap, which is why the reset has to copy it. The block
  // holds 11 bytes with the terminator, while jobNameLength counts 10.
  oldPdev->jobName = static_cast<char*>(PrivateAlloc(oldPdev->heap, sizeof name));
  std::memcpy(oldPdev->jobName, name, sizeof name);
  oldPdev->jobNameLength = sizeof name - 1;
  oldPdev->glyphCacheGeneration = 41;
  // Leaves a record waiting in the old stream, so that the flush during the reset has work to do
  // and its effect can be seen.
  ASSERT_NE(AllocRecord(&oldPdev->stream, 24), nullptr);

  EXPECT_TRUE(Reset(oldPdev, newPdev));
  EXPECT_EQ(newPdev->pageCount, 4);
  EXPECT_EQ(newPdev->flags, kPdevDocumentStarted | kPdevResetInDocument);
  // Both instances carry the reset mark afterwards; the old one is tested for that bit alone.
  EXPECT_EQ(oldPdev->flags & kPdevResetInDocument, kPdevResetInDocument);
  EXPECT_EQ(newPdev->jobId, 17u);
  EXPECT_EQ(newPdev->stream.module, oldPdev->stream.module);
  EXPECT_EQ(newPdev->stream.spoolHandle, oldPdev->stream.spoolHandle);
  EXPECT_EQ(newPdev->stream.write, &NoWrite);
  EXPECT_EQ(newPdev->filterMode, 1);
  EXPECT_EQ(newPdev->colorTransforms[0].transform, reinterpret_cast<HANDLE>(0x66));
  EXPECT_EQ(newPdev->colorTransforms[0].profile, reinterpret_cast<HANDLE>(0x67));
  EXPECT_EQ(oldPdev->colorTransforms[0].transform, nullptr);  // moved, not shared
  newPdev->colorTransforms[0] = {};                           // not real handles: nothing to release
  ASSERT_NE(newPdev->jobName, nullptr);
  EXPECT_NE(newPdev->jobName, oldPdev->jobName);  // its own heap's copy
  EXPECT_STREQ(newPdev->jobName, name);
  EXPECT_EQ(newPdev->jobNameLength, oldPdev->jobNameLength);
  EXPECT_EQ(oldPdev->glyphCacheGeneration, 42);  // cleared
  // Clearing the old cache moves its generation from 41 to 42, and the new instance goes on from
  // that number instead of its own.
  EXPECT_EQ(newPdev->glyphCacheGeneration, 42);
  EXPECT_EQ(oldPdev->stream.buffered, 0u);  // flushed
  EXPECT_EQ(newPdev->stream.buffered, 0u);
}

TEST_F(ResetTest, AFailedFlushFailsTheReset) {
  Pdev* oldPdev = Enable();
  Pdev* newPdev = Enable();
  ASSERT_TRUE(oldPdev && newPdev);
  oldPdev->flags |= kPdevDocumentStarted;
  oldPdev->stream.module = reinterpret_cast<HMODULE>(this);
  oldPdev->stream.write = [](HANDLE, LPVOID, DWORD, LPDWORD) -> BOOL { return FALSE; };
  // Without a waiting record the flush might never call the failing callback, and the reset would
  // have nothing to report.
  ASSERT_NE(AllocRecord(&oldPdev->stream, 24), nullptr);
  EXPECT_FALSE(Reset(oldPdev, newPdev));
}

// The take-over: dmOrientation is page-level (kept from the new DEVMODE), dmCollate is not
// (taken from the old one) unless the copies may not be compared.
TEST_F(ResetTest, TheOldDevmodeIsTakenOverOnlyBetweenWholeDevmodesOfThisModel) {
  // Each value spoils one condition of the take-over and leaves the others met, so a case shows
  // that its condition alone is enough to prevent it.
  enum Damage { kNone, kNoTakeOver, kShortOld, kShortNew, kForeignOld, kForeignNew, kOtherColor };
  const struct {
    const char* name;
    Damage damage;
    bool takenOver;
  } kCases[] = {
      {"whole copies of this model", kNone, true},
      {"take-over off", kNoTakeOver, false},
      {"the old copy is only the public part", kShortOld, false},
      {"the new copy is only the public part", kShortNew, false},
      {"the old copy is of another model", kForeignOld, false},
      {"the new copy is of another model", kForeignNew, false},
      {"the copies differ in dmColor", kOtherColor, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The copies differ in both settings, so each result shows its source. After a take-over the
    // new copy holds orientation 2, its own, and collate 1, the old one's; without it collate
    // stays 0.
    Pdev* oldPdev = Enable({{kSetting_dmOrientation, 1}, {kSetting_dmCollate, 1}});
    Pdev* newPdev = Enable({{kSetting_dmOrientation, 2}, {kSetting_dmCollate, 0}});
    ASSERT_TRUE(oldPdev && newPdev);
    ASSERT_EQ(CopyValue(oldPdev, kSetting_dmCollate), 1);
    ASSERT_EQ(CopyValue(newPdev, kSetting_dmCollate), 0);
    oldPdev->flags |= kPdevDocumentStarted;
    oldPdev->takeOver = c.damage == kNoTakeOver ? 0 : 1;
    oldPdev->rawMode = 1;
    oldPdev->printMethod = 7;
    // Only the recorded size shrinks and the bytes stay in place, so the decision has to rest on
    // devmodeBytes.
    if (c.damage == kShortOld) oldPdev->devmodeBytes = kPublicDevmodeBytes;
    if (c.damage == kShortNew) newPdev->devmodeBytes = kPublicDevmodeBytes;
    // Flipping all bits of one signature byte makes it differ whatever its value was.
    if (c.damage == kForeignOld) oldPdev->devmode[kModelSignatureAt] ^= 0xFF;
    if (c.damage == kForeignNew) newPdev->devmode[kModelSignatureAt] ^= 0xFF;
    if (c.damage == kOtherColor) newPdev->devmode[offsetof(DEVMODEW, dmColor)] = 2;
    // A take-over that does not happen is no failure: the reset succeeds in each case, and the
    // takeOver switch itself is passed on as well.
    EXPECT_TRUE(Reset(oldPdev, newPdev));
    EXPECT_EQ(newPdev->takeOver, oldPdev->takeOver);
    EXPECT_EQ(CopyValue(newPdev, kSetting_dmOrientation), 2);
    EXPECT_EQ(CopyValue(newPdev, kSetting_dmCollate), c.takenOver ? 1 : 0);
    // rawMode and printMethod travel with the old DEVMODE, not with the job, so they stay behind
    // when the copies may not be compared.
    EXPECT_EQ(newPdev->rawMode, c.takenOver ? 1 : 0);
    EXPECT_EQ(newPdev->printMethod == 7, c.takenOver);
    Disable(newPdev);
    Disable(oldPdev);
  }
}

// The job's user information goes to a banded instance's settings; a vector instance keeps
// its own.
TEST_F(ResetTest, JobUserItemsFollowTheJobToABandedInstance) {
  const WORD kItems[] = {kSetting_rdmUserCode,     kSetting_rdmOwnerName, kSetting_rdmUserID,
                         kSetting_rdmDocumentName, kSetting_rdmTelNo,     kSetting_rdmTelLine};
  for (int banded = 0; banded < 2; ++banded) {
    SCOPED_TRACE(banded ? "banded" : "vector");
    Pdev* oldPdev = Enable();
    Pdev* newPdev = banded ? Enable({{kSetting_rdmImagePrint, 1}}) : Enable();
    ASSERT_TRUE(oldPdev && newPdev);
    ASSERT_EQ(newPdev->imagePrint, banded);
    for (WORD id : kItems) {
      OptionItem* item = FindItemById(oldPdev->context, id);
      ASSERT_NE(item, nullptr) << id;
      // This writes to the context's settings, not to the DEVMODE copy. The field is cleared to
      // its full size first, so only the mark in its first byte is left; one byte serves for texts
      // and for the numeric line item alike.
      BYTE* field = ItemValueAddress(oldPdev->context, item);
      std::memset(field, 0, DescriptorSize(item->descriptor));
      field[0] = '7';
    }
    oldPdev->flags |= kPdevDocumentStarted;
    EXPECT_TRUE(Reset(oldPdev, newPdev));
    for (WORD id : kItems) {
      OptionItem* item = FindItemById(newPdev->context, id);
      // Checked in both directions: the mark must arrive in a banded instance and must be absent
      // from a vector one.
      EXPECT_EQ(ItemValueAddress(newPdev->context, item)[0] == '7', banded == 1) << id;
    }
    Disable(newPdev);
    Disable(oldPdev);
  }
}

TEST_F(ResetTest, TheInstancesMustBothBeValid) {
  Pdev* pdev = Enable();
  ASSERT_NE(pdev, nullptr);
  // A zeroed Pdev does not pass for a valid instance. It is tried on either side, because a check
  // of only one argument would let the other through.
  Pdev stale{};
  SetLastError(0);
  EXPECT_FALSE(Reset(pdev, &stale));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(Reset(&stale, pdev));
  EXPECT_FALSE(Reset(pdev, nullptr));
}
}  // namespace
