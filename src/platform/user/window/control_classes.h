#pragma once
#include "winsub/user.h"
namespace winsub::user {
struct BuiltinClass {
  const wchar_t* name;
  WNDPROC procedure;
  UINT style;
  int extraBytes;
};
// The classes every process has before it registers one (BUTTON, STATIC, EDIT, ... and the common controls).
const BuiltinClass* BuiltinControlClasses(size_t* count);
}  // namespace winsub::user
