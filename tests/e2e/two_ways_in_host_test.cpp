// The host reaches the driver two ways: in its own process, with the deliverable's variant
// attached (caps, devmode default), and through the shipped interface DLL as applications call
// it (spooler caps, spooler docprops). Both ways answer the same question the same, on the
// sample model and on the fuller one.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "host_run.h"
#include "machine_fixture.h"
#include "prepared_folder.h"

namespace {

struct InstalledModel {
  const char* name;
  std::string (*installOptions)();
};

const InstalledModel kModels[] = {
    {"Sample", [] { return " --model " + SourcePath("samples/KOLTFEND.RPD"); }},
    // The fuller model with its INI and resource modules, so that bins and papers have names.
    {"Full",
     [] {
       return " --model " + SourcePath("samples/KOLTFULL.RPD") + " --ini " +
              SourcePath("samples/QV48L855.ini") + " --ini " + FULL_MODEL_RESOURCE_MODULE_PATH + " --ini " +
              FULL_MODEL_SECOND_MODULE_PATH;
     }},
};

// The model's name in the test's parameter list.
void PrintTo(const InstalledModel& model, std::ostream* out) { *out << model.name; }

class TwoWaysInHost : public prepared_folder::MachineHost,
                      public ::testing::WithParamInterface<InstalledModel> {
 protected:
  TwoWaysInHost() : MachineHost("twoways") {}

  void Install() override {
    HostResult r = Run("install --root " + root + " --printer P" + GetParam().installOptions());
    ASSERT_EQ(r.exit, 0) << r.err;
  }

  std::string Printer() const { return " --root " + root + " --printer P"; }
};

// Each capability of DeviceCapabilitiesW beside the member of the in-process report that
// answers it: the list itself, or the count alone where the member is a number.
struct CapabilityPair {
  const char* capability;
  const char* group;   // member of the caps report holding it, or null: the report itself
  const char* member;  // the group's member
  bool answerOnly;     // compared with the DLL's answer (a number), not its list
};

const CapabilityPair kCapabilityPairs[] = {
    {"DC_BINS", "bins", "values", false},
    {"DC_BINNAMES", "bins", "names", false},
    {"DC_PAPERS", "papers", "values", false},
    {"DC_PAPERNAMES", "papers", "names", false},
    {"DC_PAPERSIZE", "papers", "sizes", false},
    {"DC_ENUMRESOLUTIONS", "resolutions", "pairs", false},
    {"DC_COPIES", nullptr, "maxCopies", true},
    {"DC_ORIENTATION", nullptr, "landscapeAngle", true},
    {"DC_DUPLEX", nullptr, "duplexUnit", true},
    {"DC_MINEXTENT", "customSize", "extentMin", true},
    {"DC_MAXEXTENT", "customSize", "extentMax", true},
};

TEST_P(TwoWaysInHost, CapsAnswerAsTheInterfaceDllAnswersDeviceCapabilities) {
  std::string names;
  for (const CapabilityPair& pair : kCapabilityPairs) names += std::string(" ") + pair.capability;
  HostResult dll = Run("spooler caps" + Printer() + names + " --json");
  ASSERT_EQ(dll.exit, 0) << dll.err;
  ASSERT_EQ(dll.json.items.size(), std::size(kCapabilityPairs)) << dll.out;
  // Whichever deliverable's form runs in the host's process, the answers are the DLL's.
  for (const char* form : {"", " --as ui", " --as gr"}) {
    HostResult host = Run("caps" + Printer() + form + " --json");
    ASSERT_EQ(host.exit, 0) << host.err;
    for (size_t i = 0; i < std::size(kCapabilityPairs); ++i) {
      const CapabilityPair& pair = kCapabilityPairs[i];
      const JsonValue& answer = dll.json[i];
      ASSERT_EQ(answer["name"].text, pair.capability);
      const JsonValue& member = pair.group ? host.json[pair.group][pair.member] : host.json[pair.member];
      ASSERT_NE(member.type, JsonValue::kInvalid) << pair.member;
      if (!pair.answerOnly) {
        EXPECT_EQ(JsonText(member), JsonText(answer["values"])) << pair.capability << form;
        EXPECT_EQ(static_cast<long long>(member.items.size()), answer["answer"].number) << pair.capability;
      } else if (member.type == JsonValue::kBool) {
        EXPECT_EQ(member.boolean ? 1 : 0, answer["answer"].number) << pair.capability << form;
      } else {
        EXPECT_EQ(member.number, answer["answer"].number) << pair.capability << form;
      }
    }
  }
}

// The DEVMODE's report through both ways: the members that differ, each as "name: in-process ->
// through the DLL". One differs by design: DocumentPropertiesW marks who called (an
// application), where a fresh context's default carries the property default's mark.
TEST_P(TwoWaysInHost, DefaultDevmodeIsTheOneDocumentPropertiesWrites) {
  HostResult host = Run("devmode default" + Printer() + " --as ui --json");
  ASSERT_EQ(host.exit, 0) << host.err;
  HostResult dll = Run("spooler docprops" + Printer() + " --mode out --out " + dir + "/docprops.dm --json");
  ASSERT_EQ(dll.exit, 0) << dll.err;
  ASSERT_EQ(dll.json["answer"].number, 1);
  const JsonValue& inProcess = host.json["devmode"];
  const JsonValue& written = dll.json["devmode"];
  std::vector<std::string> differing;
  for (const char* part : {"bytes", "public", "header", "checks"})
    if (JsonText(inProcess[part]) != JsonText(written[part])) differing.push_back(part);
  for (const auto& [name, value] : inProcess["environment"].members)
    if (JsonText(value) != JsonText(written["environment"][name]))
      differing.push_back(name + ": " + JsonText(value) + " -> " + JsonText(written["environment"][name]));
  const JsonValue& settings = inProcess["settings"];
  ASSERT_EQ(settings.items.size(), written["settings"].items.size());
  ASSERT_GT(settings.items.size(), 100u);
  for (size_t i = 0; i < settings.items.size(); ++i)
    if (JsonText(settings[i]) != JsonText(written["settings"][i]))
      differing.push_back("setting " + JsonText(settings[i]["id"]) + ": " +
                          JsonText(settings[i]["valueName"]) + " -> " +
                          JsonText(written["settings"][i]["valueName"]));
  std::vector<std::string> callerMark = {"rdmCallSrc: 1 -> 0",
                                         "setting 726: \"RDMCALLSRC_PROPERTY\" -> \"RDMCALLSRC_APPL\""};
  EXPECT_EQ(differing, callerMark);
}

INSTANTIATE_TEST_SUITE_P(Models, TwoWaysInHost, ::testing::ValuesIn(kModels),
                         [](const ::testing::TestParamInfo<InstalledModel>& info) {
                           return info.param.name;
                         });

}  // namespace
