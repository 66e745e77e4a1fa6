// The built-in control classes: each control's procedure registers here.
#include "user/control_classes.h"

namespace winsub::user {
const BuiltinClass* BuiltinControlClasses(size_t* count) {
  *count = 0;
  return nullptr;
}
}  // namespace winsub::user
