// The base types and the module loader's declarations compile as C (c_headers.c) and mean
// there what they mean here.
#include <gtest/gtest.h>

#include "winsub/modules.h"

extern "C" int WinsubCHeaderFacts(void);

TEST(CHeaders, TypesAndModulesCompileAsC) { EXPECT_EQ(WinsubCHeaderFacts(), 5); }
