// The fuller sample model on a fresh machine with the settings API attached and one handle
// enabled at level 20, for the tests of the status items through the export functions (linked
// as the tests link koltexc's code, so the settings can be looked at beside the answers).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kolt/koltdrv_items.h"
#include "machine_fixture.h"
#include "winsub/types.h"

struct PrinterContext;

class FullModelFixture : public MachineTest {
 protected:
  // One field of a structure to set: a number, or a text with its terminator.
  struct Field {
    DWORD at;
    DWORD value;
    const char* text = nullptr;
  };

  // Everything a failed set must leave as it found.
  struct Settings {
    std::vector<BYTE> devmode, block3, chapters;
    bool operator==(const Settings&) const = default;
  };

  // With userIniFolder the user's INI folder is made, as a user profile has it, and the handle
  // enabled again, so that the enable makes the API's stamp.
  explicit FullModelFixture(bool userIniFolder = false) : userIniFolder_(userIniFolder) {}

  void SetUp() override;
  void TearDown() override;
  // A derived fixture's own setup, run once the handle is ready.
  virtual void Prepare() {}

  void Level(int level);

  // A zeroed structure of size bytes with the version and the fields.
  static std::vector<BYTE> Structure(size_t size, DWORD version, const std::vector<Field>& fields);

  Settings Take();

  // A text stamp (item 16) every check of the model accepts.
  static KoltDrvStampV3 TextStamp(uint32_t version);

  // The u32 at byte at of the item's get.
  DWORD GetValue(DWORD id, DWORD version, DWORD at);

  uint32_t handle_ = 0;
  PrinterContext* context_ = nullptr;
  std::u16string ini_;  // the per-user INI, where userIniFolder made its folder

 private:
  bool userIniFolder_;
  bool attached_ = false;
};
