// A kind-0 context over the sample model, for the geometry and resolution tests.
#pragma once
#include <fstream>
#include <sstream>
#include <string>

#include "settings_fixture.h"

class SampleSettingsTest : public SettingsTest {
 protected:
  PrinterContext* OpenSample() {
    std::ifstream in(SourcePath("samples/KOLTFEND.RPD"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    InstallDriver(text.str());
    context_ = Acquire(AddPrinter(u"Sample"));
    return context_;
  }
};
