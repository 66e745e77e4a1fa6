// The fuller model's defaults as its user meets them: a blank page prints through the vector
// path, and the default DEVMODE validates without a repair.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "full_model_host.h"
#include "json_value.h"

namespace {

class ModelCodesHost : public FullModelHost {
 protected:
  ModelCodesHost() : FullModelHost("modelcodes") {}
};

TEST_F(ModelCodesHost, ABlankPageOfTheDefaultsIsAVectorJob) {
  std::string job = dir + "/blank.prn";
  HostResult r = Run("print --root " + root + " --printer Full builtin:blank -o " + job);
  ASSERT_EQ(r.exit, 0) << r.err;
  struct stat st {};
  ASSERT_EQ(stat(job.c_str(), &st), 0);
  // The banded image path writes tens of megabytes for a blank A4 page.
  EXPECT_LT(st.st_size, 1000000) << st.st_size;
}

TEST_F(ModelCodesHost, TheDefaultDevmodeValidatesWithoutARepair) {
  std::string devmode = dir + "/default.dm";
  HostResult r = Run("devmode default --root " + root + " --printer Full --out " + devmode);
  ASSERT_EQ(r.exit, 0) << r.err;
  r = Run("devmode validate --root " + root + " --printer Full --in " + devmode + " --json");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_TRUE(r.json["repaired"].items.empty()) << r.out.substr(0, 2000);
}

// The driver writes each media into the public dmMediaType as its own value (256 and up), where
// an application reads it; validate keeps that value rather than repairing it to plain paper.
TEST_F(ModelCodesHost, EachMediaKeepsItsPublicValueThroughValidate) {
  for (const char* media : {"IDS_MEDIATYPE_RECYCLED", "IDS_MEDIATYPE_THICK", "IDS_MEDIATYPE_TRANSPARENCY",
                            "IDS_MEDIATYPE_LTHEAD"}) {
    SCOPED_TRACE(media);
    std::string devmode = dir + "/media.dm";
    HostResult r = Run("devmode default --root " + root +
                       " --printer Full --set RPD_IDC_PRESET_CHOICE_MEDIATYPE=" + media + " --out " +
                       devmode + " --json");
    ASSERT_EQ(r.exit, 0) << r.err;
    double written = r.json["devmode"]["public"]["dmMediaType"].number;
    EXPECT_GE(written, 256) << r.out.substr(0, 600);
    r = Run("devmode validate --root " + root + " --printer Full --in " + devmode + " --json");
    ASSERT_EQ(r.exit, 0) << r.err;
    EXPECT_TRUE(r.json["repaired"].items.empty()) << r.out.substr(0, 2000);
    EXPECT_EQ(r.json["devmode"]["public"]["dmMediaType"].number, written);
  }
}

TEST_F(ModelCodesHost, TheStandardImageChoiceStoresZero) {
  HostResult r =
      Run("settings --root " + root +
          " --printer Full --set RPD_IDC_USER_QUALITY_CHOICE_IMAGE=IDS_IMAGE_STANDARD --show rdmImagePrint "
          "--json");
  ASSERT_EQ(r.exit, 0) << r.err;
  ASSERT_EQ(r.json["settings"].items.size(), 1u);
  EXPECT_EQ(r.json["sets"].items[0]["stored"].number, 0);
  EXPECT_EQ(r.json["settings"].items[0]["value"].number, 0);
  EXPECT_EQ(r.json["settings"].items[0]["option"].number, 0);
}

}  // namespace
