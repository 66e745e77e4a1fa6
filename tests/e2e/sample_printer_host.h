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
    setup_ = std::make_unique<prepared_folder::FolderSetup>(dir, dir + "/stderr");
    HostResult r = Run("install --root " + root + " --printer P --model " +
                       SourcePath("samples/KOLTFEND.RPD") + installOptions_);
    ASSERT_EQ(r.exit, 0) << r.err;
    Prepare();
    if (setup_ && !HasFatalFailure()) setup_->Finish();
    setup_.reset();
  }
  void TearDown() override { std::system(("rm -rf " + dir).c_str()); }

  // What a suite adds to the installed machine before each of its tests; a fatal failure here
  // skips the test. Its host tool commands run once per process and the folder is copied for the
  // next test (prepared_folder.h): code that touches the folder itself goes in a Step, and what
  // depends on the test's parameters comes after Ready().
  virtual void Prepare() {}

  HostResult Run(const std::string& arguments) {
    return setup_ ? setup_->Run(arguments) : RunKolthost(arguments, dir + "/stderr");
  }
  // A step of Prepare that changes the folder by the test's own code, made once per process.
  void Step(const std::string& name, const std::function<void()>& step) {
    if (setup_)
      setup_->Step(name, step);
    else
      step();
  }
  // The folder as the steps so far left it, for Prepare's work that is not cached.
  void Ready() {
    if (setup_) setup_->Finish();
    setup_.reset();
  }

  std::string dir, root;

 private:
  std::unique_ptr<prepared_folder::FolderSetup> setup_;
  std::string name_, installOptions_;
};
