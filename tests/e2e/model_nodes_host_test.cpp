// The switches of the document sheet offer only what the printer's model can print: the smaller
// sample's model declares no N-up, cover, toner saving, print mode, EMF spooling and the like, so
// their boxes and radio buttons are not on its pages, while the fuller sample, which declares
// them, shows the same controls.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "full_model_host.h"
#include "sample_printer_host.h"

namespace {

// Each page with the switches its model must declare to show them.
const char kStateOfPages[] =
    "open document\npage 1002\nstate\npage 1003\nstate\npage 1004\nstate\npage 1005\nstate\npage "
    "1006\nstate\n"
    "page 1010\nstate\ncancel\n";
const long long kSwitches[] = {2060, 2063, 2068, 2082, 2088, 2928, 2117, 2158, 2166, 2171, 2172, 2176,
                               2180, 2182, 2183, 2478, 2188, 2122, 2126, 2207, 2133, 2214, 2219, 2230};

// Whether each switch is visible on the page its state step shows.
std::map<long long, bool> Shown(const HostResult& r) {
  std::map<long long, bool> shown;
  for (const JsonValue& step : r.json["steps"].items)
    for (const JsonValue& control : step["window"]["controls"].items)
      for (long long id : kSwitches)
        if (control["id"].number == id) shown[id] = control["visible"].boolean;
  return shown;
}

class ModelNodesSampleHost : public SamplePrinterHost {
 protected:
  ModelNodesSampleHost() : SamplePrinterHost("modelnodes") {}
  HostResult Ui(const std::string& script) {
    std::string path = dir + "/script.txt";
    return Run("ui --root " + root + " --printer P --script " + path + " --json", script,
               [&] { std::ofstream(path) << script; });
  }
};

class ModelNodesFullHost : public FullModelHost {
 protected:
  ModelNodesFullHost() : FullModelHost("modelnodesfull") {}
};

TEST_F(ModelNodesSampleHost, SwitchesForSettingsTheModelLacksAreNotOnItsPages) {
  HostResult r = Ui(kStateOfPages);
  ASSERT_EQ(r.exit, 0) << r.err;
  std::map<long long, bool> shown = Shown(r);
  for (long long id : kSwitches) {
    ASSERT_TRUE(shown.count(id)) << id;
    EXPECT_FALSE(shown[id]) << id;
  }
}

TEST_F(ModelNodesFullHost, TheModelThatDeclaresThemShowsTheSameSwitches) {
  HostResult r = Ui(kStateOfPages);
  ASSERT_EQ(r.exit, 0) << r.err;
  std::map<long long, bool> shown = Shown(r);
  for (long long id : {2060, 2063, 2082, 2088, 2214, 2122}) {
    ASSERT_TRUE(shown.count(id)) << id;
    EXPECT_TRUE(shown[id]) << id;
  }
}

}  // namespace
