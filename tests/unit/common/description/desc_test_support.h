// Helpers of the description compiler tests.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "description/desc_compiler.h"
#include "machine_fixture.h"
#include "tables/model_tables.h"

// Compiles description text held in memory; the result is freed with the fixture.
class DescTest : public MachineTest {
 protected:
  // Also runs for a test that never compiled, so the free can be handed a null state, as it is on
  // the first Compile.
  void TearDown() override {
    FreeDescCompilerState(state_);
    state_ = nullptr;
    MachineTest::TearDown();
  }
  // Drops the previous result first, so a test may compile repeatedly, but item and header
  // pointers from an earlier call are dead afterwards.
  DescCompilerState* Compile(const std::string& text) {
    FreeDescCompilerState(state_);
    state_ =
        ParseDescriptionBytes(reinterpret_cast<const BYTE*>(text.data()), static_cast<uint32_t>(text.size()));
    return state_;
  }
  // Needs a Compile before it, since state_ is null until then.
  DescItem* FirstItem() const { return state_->header->firstItem; }
  // Counts from 0; an index past the end gives null.
  DescItem* ItemAt(int index) const {
    DescItem* item = FirstItem();
    while (item && index-- > 0) item = item->next;
    return item;
  }
  DescCompilerState* state_ = nullptr;
};

// An unknown name fails the test but still returns 0, which is also a real option code, so read
// the reported symbol first.
inline uint16_t Code(const char* symbol) {
  const ValueSymbol* row = FindOptionValueByName(symbol);
  EXPECT_NE(row, nullptr) << symbol;
  return row ? row->optionCode : 0;
}

inline uint16_t Key(const char* name) {
  const RpdNameRow* row = FindRpdName(name);
  EXPECT_NE(row, nullptr) << name;
  return row ? row->key : 0;
}

inline uint16_t SettingOf(const char* name) {
  const RpdNameRow* row = FindRpdName(name);
  EXPECT_NE(row, nullptr) << name;
  return row ? row->settingId : 0;
}

// Walks the chain through DescValue's next, so it suits only records that begin with a DescValue.
inline int ChainLength(const void* first) {
  int n = 0;
  for (auto* e = static_cast<const DescValue*>(first); e; e = e->next) ++n;
  return n;
}

inline const DescValue* EntryAt(const void* first, int index) {
  auto* e = static_cast<const DescValue*>(first);
  while (e && index-- > 0) e = e->next;
  return e;
}

// Makes null printable and comparable, as a std::string can't be built from a null pointer.
inline std::string Text(const char* text) { return text ? text : "<null>"; }
