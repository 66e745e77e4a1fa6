// A fresh temporary folder whose machine has the sample model installed as printer P: where most
// acceptance tests of the host tool start.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "host_run.h"
#include "machine_fixture.h"

class SamplePrinterHost : public ::testing::Test {
 protected:
  // The name marks the folder (/tmp/kolt-NAME-XXXXXX), so one a crashed run leaves says whose it
  // is; installOptions go on the install command after the model, such as extra driver files.
  explicit SamplePrinterHost(std::string name, std::string installOptions = "")
      : name_(std::move(name)), installOptions_(std::move(installOptions)) {}

  void SetUp() override {
    std::string pattern = "/tmp/kolt-" + name_ + "-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    root = dir + "/machine";
    HostResult r = Run("install --root " + root + " --printer P --model " +
                       SourcePath("samples/KOLTFEND.RPD") + installOptions_);
    ASSERT_EQ(r.exit, 0) << r.err;
    Prepare();
  }
  void TearDown() override { std::system(("rm -rf " + dir).c_str()); }

  // What a suite adds to the installed machine before each of its tests; a fatal failure here
  // skips the test.
  virtual void Prepare() {}

  HostResult Run(const std::string& arguments) { return RunKolthost(arguments, dir + "/stderr"); }

  std::string dir, root;

 private:
  std::string name_, installOptions_;
};
