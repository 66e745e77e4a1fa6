// The fuller sample model installed beside the sample one, with a printer "Full" of it, and the
// context of Base (UiContextTest or a fixture over it) made over that printer instead: the
// ground of the pages and dialogs the sample model lacks. Base's own set-up runs first.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "machine_fixture.h"
#include "test_machine.h"
#include "ui_context_fixture.h"

inline constexpr char16_t kFullModelDriver[] = u"MELVO fendal LT K4400 KOLT";
inline constexpr char16_t kFullModelPrinter[] = u"Full";

template <class Base>
class FullModelTest : public Base {
 protected:
  using Base::Base;

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Base::SetUp());
    ASSERT_TRUE(test_machine::InstallDriverFromHostFile(kFullModelDriver, SourcePath("samples/KOLTFULL.RPD"),
                                                        u"KOLTFULL.RPD"));
    if (withDriverIni_) {
      std::ifstream ini(SourcePath("samples/QV48L855.ini"), std::ios::binary);
      std::string text((std::istreambuf_iterator<char>(ini)), std::istreambuf_iterator<char>());
      ASSERT_TRUE(test_machine::WriteDriveFile(test_machine::kDriverDir + u"QV48L855.ini", text));
    }
    ASSERT_TRUE(test_machine::AddPrinter(kFullModelPrinter, kFullModelDriver));
    HANDLE full = this->Open(kFullModelPrinter);
    ASSERT_NE(full, nullptr);
    this->ReplaceContext(full);
  }

  // Whether the driver directory holds the sample drivers' INI too (their model codes and
  // deployment defaults); a fixture that reads it sets this in its constructor.
  bool withDriverIni_ = false;
};
