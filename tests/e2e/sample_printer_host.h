// A fresh temporary folder whose machine has the sample model installed as printer P: where most
// acceptance tests of the host tool start.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "host_run.h"
#include "machine_fixture.h"
#include "prepared_folder.h"

class SamplePrinterHost : public prepared_folder::MachineHost {
 protected:
  // installOptions go on the install command after the model, such as extra driver files.
  explicit SamplePrinterHost(std::string name, std::string installOptions = "")
      : MachineHost(std::move(name)), installOptions_(std::move(installOptions)) {}

  void Install() override {
    HostResult r = Run("install --root " + root + " --printer P --model " +
                       SourcePath("samples/KOLTFEND.RPD") + installOptions_);
    ASSERT_EQ(r.exit, 0) << r.err;
  }

 private:
  std::string installOptions_;
};
