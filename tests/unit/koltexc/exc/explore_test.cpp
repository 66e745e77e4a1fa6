/*
 * Prints the engine's result and texts after loading a base and again after one update, with no
 * expectations of its own.
 */
#include <gtest/gtest.h>
#include "exc_fixture.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include <cstdio>
TEST_F(ExcEngineTest, Explore) {
  OpenHandle();
  int r = LoadBase(BaseWith(Line("COPIES", "2") + Line("COLLATE", "OFF") + Line("NUP","4IN1P2") + Line("MEDIATYPE","PLAIN") + Line("USERCODE","1") + Line("FOO","X") + Line("PAPERSCALEH","100")));
  printf("result %d\nbase:\n%s\nchanges:\n%s\n", r, BaseText().c_str(), TakeChanges().c_str());
  for (DWORD id=1; id<=744; ++id) if (IsSet(id)) printf("rec %u = %d\n", id, Recorded(id));
  // The base gave NUP as 4IN1P2, so the texts printed next can be compared with the first ones.
  printf("upd %d\n", Update(Line("NUP","OFF")));
  printf("base:\n%s\nchanges:\n%s\n", BaseText().c_str(), TakeChanges().c_str());
}
