// UTF-16 text in tests. Compare wide text as std::u16string (gtest compares it exactly and
// prints every unit that is not plain ASCII as an escape); Narrow is for messages and for
// the worker's arguments, and keeps every character.
#pragma once
#include <string>

#include "winsub/types.h"

// The text as it stands; "<null>" for null, so that null and empty differ.
inline std::u16string Wide(const WCHAR* text) {
  return text ? std::u16string(text) : std::u16string(u"<null>");
}

// UTF-8 of the text; a unit that is half of no pair is written as \uXXXX. "<null>" for null.
std::string Narrow(const WCHAR* text);
inline std::string Narrow(const std::u16string& text) { return Narrow(text.c_str()); }
inline std::string Narrow(const char* text) { return text ? text : "<null>"; }
