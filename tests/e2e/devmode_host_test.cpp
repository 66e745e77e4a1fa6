// kolthost devmode default and devmode dump over the sample model, as an outside acceptance test
// reads them: the Devmode report's members and types, DEVMODE files in both forms, damaged and
// refused input, and the reviewed bytes of the sample's default DEVMODE.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "host_run.h"
#include "json_value.h"
#include "loop_counts.h"
#include "machine_fixture.h"
#include "run_command.h"
#include "winsub/host.h"
#include "winsub/spooler.h"

namespace {

using T = JsonValue::Type;
using Bytes = std::vector<unsigned char>;

constexpr size_t kPublicBytes = 220;
constexpr size_t kDevmodeBytes = 1236;

struct HostDevmode : ::testing::Test {
  std::string dir, root;
  void SetUp() override {
    char pattern[] = "/tmp/kolt-devmode-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    root = dir + "/machine";
  }
  void TearDown() override { std::system(("rm -rf " + dir).c_str()); }

  using Result = HostResult;
  Result RunHost(const std::string& arguments) { return RunKolthost(arguments, dir + "/stderr"); }
  // devmode default on printer P of the sample; the first run installs it.
  Result Default(const std::string& options = "") {
    std::string model = installed_ ? "" : " --model " + SourcePath("samples/KOLTFEND.RPD");
    Result r = RunHost("devmode default --root " + root + " --printer P" + model + " " + options + " --json");
    if (r.exit == 0) installed_ = true;
    return r;
  }
  Result Dump(const std::string& file, bool withPrinter) {
    std::string printer = withPrinter ? " --root " + root + " --printer P" : "";
    return RunHost("devmode dump --in " + file + printer + " --json");
  }
  std::string Path(const std::string& name) const { return dir + "/" + name; }
  std::string Write(const std::string& name, const Bytes& bytes) {
    std::ofstream(Path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return Path(name);
  }
  // The sample's default DEVMODE, with the public size words of the layout whatever the default
  // image holds: the damaged files below are cut from it.
  Bytes LayoutDevmode() {
    EXPECT_EQ(Default("--out " + Path("default.dm")).exit, 0);
    Bytes bytes = ReadFile(Path("default.dm"));
    EXPECT_EQ(bytes.size(), kDevmodeBytes);
    bytes.resize(kDevmodeBytes);
    SetWord(&bytes, 68, kPublicBytes);
    SetWord(&bytes, 70, kDevmodeBytes - kPublicBytes);
    return bytes;
  }
  static Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  static void SetWord(Bytes* bytes, size_t at, size_t value) {
    (*bytes)[at] = static_cast<unsigned char>(value & 0xFF);
    (*bytes)[at + 1] = static_cast<unsigned char>(value >> 8);
  }
  bool installed_ = false;
};

// The Devmode member of a report as printed: {"devmode": D} or {..., "devmode": D}.
std::string DevmodeText(const std::string& out) {
  size_t at = out.find("\"devmode\": ");
  size_t end = out.rfind('}');
  if (at == std::string::npos || end == std::string::npos || end < at) return std::string();
  return out.substr(at + 11, end - at - 11);
}

bool IsIntOrNull(const JsonValue& v) { return v.type == T::kNumber || v.type == T::kNull; }
bool IsName(const JsonValue& v) { return v.type == T::kString || v.type == T::kNull; }

const char* const kPublicNames[] = {
    "dmDeviceName",    "dmSpecVersion",      "dmDriverVersion", "dmSize",
    "dmDriverExtra",   "dmFields",           "dmOrientation",   "dmPaperSize",
    "dmPaperLength",   "dmPaperWidth",       "dmScale",         "dmCopies",
    "dmDefaultSource", "dmPrintQuality",     "dmColor",         "dmDuplex",
    "dmYResolution",   "dmTTOption",         "dmCollate",       "dmFormName",
    "dmLogPixels",     "dmBitsPerPel",       "dmPelsWidth",     "dmPelsHeight",
    "dmDisplayFlags",  "dmDisplayFrequency", "dmICMMethod",     "dmICMIntent",
    "dmMediaType",     "dmDitherType",       "dmReserved1",     "dmReserved2",
    "dmPanningWidth",  "dmPanningHeight",
};
const char* const kHeaderTexts[] = {"signature", "iniFileName", "cdcVersion", "zpjlVersion", "zcomMark"};
const char* const kHeaderNumbers[] = {"zcomVersion", "modelSignature", "privateSize", "version"};
const char* const kEnvironmentNames[] = {
    "rdmMGInstalled", "rdmCallSrc",      "rdmOSKind",        "rdmBatchInst",    "rdmPrintLog",
    "rdmBiDirect",    "rdmNoPermission", "rdmPresentUIMode", "rdmBidiSupport",  "rdmServerClientMode",
    "rdmUserCodeFIX", "rdmUserCodeGet",  "rdmSFInstalled",   "rdmPropertyType", "rdmUserCodeDLL",
    "rdmTSE",         "rdmAdmin",        "rdmBidiFunc",
};

void ExpectDevmodeShape(const JsonValue& d, bool withPrinter) {
  ASSERT_EQ(d.type, T::kObject);
  EXPECT_EQ(d["bytes"].type, T::kNumber);
  ASSERT_EQ(d["public"].members.size(), std::size(kPublicNames));
  for (size_t i = 0; i < std::size(kPublicNames); ++i) {
    const JsonValue& v = d["public"].members[i].second;
    EXPECT_EQ(d["public"].members[i].first, kPublicNames[i]);
    bool text = i == 0 || i == 19;
    EXPECT_TRUE(v.type == T::kNull || v.type == (text ? T::kString : T::kNumber)) << kPublicNames[i];
  }
  const JsonValue& header = d["header"];
  for (const char* m : kHeaderTexts) EXPECT_TRUE(IsName(header[m])) << m;
  for (const char* m : kHeaderNumbers) EXPECT_TRUE(IsIntOrNull(header[m])) << m;
  ASSERT_EQ(header["blockOffsets"].items.size(), 3u);
  for (const JsonValue& v : header["blockOffsets"].items) EXPECT_TRUE(IsIntOrNull(v));
  ASSERT_EQ(d["environment"].members.size(), std::size(kEnvironmentNames));
  for (size_t i = 0; i < std::size(kEnvironmentNames); ++i) {
    EXPECT_EQ(d["environment"].members[i].first, kEnvironmentNames[i]);
    EXPECT_TRUE(IsIntOrNull(d["environment"].members[i].second));
  }
  const JsonValue& checks = d["checks"];
  for (const char* m : {"headerCurrent", "sameModelAndSize", "sameModel", "textsValid"})
    EXPECT_EQ(checks[m].type, T::kBool) << m;
  EXPECT_EQ(checks["privateValid"].type, withPrinter ? T::kBool : T::kNull);
  EXPECT_EQ(checks["versionCompare"].type, T::kNumber);
  // Every setting from the machine id to the last environment byte, in id order.
  ASSERT_EQ(d["settings"].type, T::kArray);
  EXPECT_EQ(d["settings"].items.size(), 742u - 35u + 1u);
  long long previous = 34;
  for (const JsonValue& s : d["settings"].items) {
    EXPECT_GT(s["id"].number, previous);
    EXPECT_LE(s["id"].number, 742);
    previous = s["id"].number;
    EXPECT_TRUE(IsName(s["name"]) && IsName(s["valueName"]));
    EXPECT_TRUE(s["value"].type == T::kNumber || s["value"].type == T::kString ||
                s["value"].type == T::kNull);
    EXPECT_TRUE(IsIntOrNull(s["option"]));
  }
}

const JsonValue* Setting(const JsonValue& d, long long id) {
  for (const JsonValue& s : d["settings"].items)
    if (s["id"].number == id) return &s;
  return nullptr;
}

// The default image of the sample writes its public sizes and header; until it lands it is a
// stub that leaves dmSize 0, and the report rightly reads the private part at offset 0. The
// tests of the default's contents wait for it.
TEST_F(HostDevmode, TheSampleDefaultCarriesTheCurrentHeader) {
  Result r = Default();
  ASSERT_EQ(r.exit, 0) << r.err;
  const JsonValue& d = r.json["devmode"];
  EXPECT_EQ(d["bytes"].number, 1236);
  EXPECT_EQ(d["public"]["dmSize"].number, 220);
  EXPECT_EQ(d["public"]["dmDriverExtra"].number, 1016);
  EXPECT_EQ(d["header"]["signature"].text, "KOLT");
  EXPECT_EQ(d["header"]["privateSize"].number, 1016);
  EXPECT_EQ(d["header"]["version"].number, 330);
  ASSERT_EQ(d["header"]["blockOffsets"].items.size(), 3u);
  EXPECT_EQ(d["header"]["blockOffsets"][0].number, 0);
  EXPECT_EQ(d["header"]["blockOffsets"][1].number, 1236);
  EXPECT_EQ(d["header"]["blockOffsets"][2].number, 6500);
  for (const char* check : {"headerCurrent", "sameModelAndSize", "sameModel", "textsValid", "privateValid"}) {
    EXPECT_EQ(d["checks"][check].type, T::kBool) << check;
    EXPECT_TRUE(d["checks"][check].boolean) << check;
  }
  EXPECT_EQ(d["checks"]["versionCompare"].number, 0);
}

// The job-credential mark is the interface DLL's: a default built by the settings API's or the
// graphics DLL's form has none. A printer's stored DEVMODE, which the interface DLL made at
// installation, is taken whole by every form, its mark with it: that is what the three forms
// report while it is there.
TEST_F(HostDevmode, OnlyTheInterfaceFormMarksTheImagesItBuilds) {
  auto mark = [&](const char* form) {
    Result r = Default(std::string("--as ") + form);
    EXPECT_EQ(r.exit, 0) << r.err;
    const JsonValue& header = r.json["devmode"]["header"];
    return header["zcomMark"].text + "/" +
           std::to_string(static_cast<long long>(header["zcomVersion"].number));
  };
  for (const char* form : {"exc", "ui", "gr"}) EXPECT_EQ(mark(form), "ZCOMMON/5") << form;
  // The printer's DEVMODE replaced by one without a private part, which no form takes: each
  // builds its own default.
  ASSERT_EQ(RunHost("machine set " + root + " user.admin=1").exit, 0);
  ASSERT_TRUE(winsub::host::Attach(root));
  WCHAR name[] = u"P";
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(name, &printer, &all));
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> block(needed);
  ASSERT_TRUE(GetPrinterW(printer, 2, block.data(), needed, &needed));
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(block.data());
  ASSERT_NE(info->pDevMode, nullptr);
  std::vector<BYTE> publicOnly(reinterpret_cast<const BYTE*>(info->pDevMode),
                               reinterpret_cast<const BYTE*>(info->pDevMode) + kPublicBytes);
  reinterpret_cast<DEVMODEW*>(publicOnly.data())->dmDriverExtra = 0;
  info->pDevMode = reinterpret_cast<DEVMODEW*>(publicOnly.data());
  ASSERT_TRUE(SetPrinterW(printer, 2, block.data(), 0));
  ClosePrinter(printer);
  EXPECT_EQ(mark("exc"), "/0");
  EXPECT_EQ(mark("ui"), "ZCOMMON/5");
  EXPECT_EQ(mark("gr"), "/0");
}

TEST_F(HostDevmode, TheReportHasTheContractsMembers) {
  Result r = Default("--as ui");
  ASSERT_EQ(r.exit, 0) << r.err;
  ASSERT_EQ(r.json.type, T::kObject) << r.out;
  EXPECT_EQ(r.json["printer"].text, "P");
  EXPECT_EQ(r.json["as"].text, "ui");
  EXPECT_EQ(r.json["sets"].type, T::kArray);
  ExpectDevmodeShape(r.json["devmode"], true);
  EXPECT_EQ(r.json["devmode"]["bytes"].number, 1236);
}

TEST_F(HostDevmode, ChangesReachTheDevmode) {
  Result r = Default("--set RPD_IDC_PRESET_CHOICE_PAPERSIZE=IDS_PAPERSIZE_A5 --raw rdmHFString=abc");
  ASSERT_EQ(r.exit, 0) << r.err;
  ASSERT_EQ(r.json["sets"].items.size(), 2u);
  EXPECT_TRUE(r.json["sets"][0]["accepted"].boolean);
  const JsonValue* text = Setting(r.json["devmode"], 114);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ((*text)["name"].text, "rdmHFString");
  EXPECT_EQ((*text)["value"].text, "abc");
  EXPECT_EQ((*text)["option"].type, T::kNull);
  EXPECT_EQ(r.json["devmode"]["public"]["dmPaperSize"].number, 11);
}

// Both file forms read back to the same report, with the printer as without (where only what
// needs a printer differs).
TEST_F(HostDevmode, BinaryAndHexFilesRoundTripThroughDump) {
  Result made = Default("--out " + Path("a.dm"));
  ASSERT_EQ(made.exit, 0) << made.err;
  Result hex = Default("--out " + Path("a.hex") + " --hex");
  ASSERT_EQ(hex.exit, 0) << hex.err;
  EXPECT_EQ(ReadFile(Path("a.dm")).size(), kDevmodeBytes);
  std::string expected = DevmodeText(made.out);
  ASSERT_FALSE(expected.empty()) << made.out;
  for (const char* file : {"a.dm", "a.hex"}) {
    Result dumped = Dump(Path(file), true);
    ASSERT_EQ(dumped.exit, 0) << dumped.err;
    EXPECT_EQ(DevmodeText(dumped.out), expected) << file;
    Result bare = Dump(Path(file), false);
    ASSERT_EQ(bare.exit, 0) << bare.err;
    ExpectDevmodeShape(bare.json["devmode"], false);
    EXPECT_EQ(bare.json["devmode"]["bytes"].number, dumped.json["devmode"]["bytes"].number);
    EXPECT_EQ(bare.json["devmode"]["header"]["signature"].text,
              dumped.json["devmode"]["header"]["signature"].text);
    EXPECT_EQ(bare.json["devmode"]["checks"]["headerCurrent"].boolean,
              dumped.json["devmode"]["checks"]["headerCurrent"].boolean);
  }
}

// A file cut short reports what it holds and null past its end, the checks false where their
// bytes are missing and no version to compare.
TEST_F(HostDevmode, ACutFileGivesNullsPastItsEnd) {
  Bytes whole = LayoutDevmode();
  struct Case {
    size_t size;
    const char* lastPublic;   // a public field still held, or null
    const char* firstNull;    // a public field no longer held, or null
    bool signature, version;  // header members held
    bool environmentEnd;      // the last environment byte held
    bool texts;               // the text checks have their bytes
  };
  const Case cases[] = {
      {0, nullptr, "dmDeviceName", false, false, false, false},
      {69, "dmSpecVersion", "dmSize", false, false, false, false},
      {300, "dmPanningHeight", nullptr, true, false, false, false},
      {361, "dmPanningHeight", nullptr, true, true, false, false},
      {1100, "dmPanningHeight", nullptr, true, true, false, true},
      {1235, "dmPanningHeight", nullptr, true, true, false, true},
      {1236, "dmPanningHeight", nullptr, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    Bytes cut(whole.begin(), whole.begin() + static_cast<long>(c.size));
    Result r = Dump(Write("cut.dm", cut), true);
    ASSERT_EQ(r.exit, 0) << r.err;
    const JsonValue& d = r.json["devmode"];
    ExpectDevmodeShape(d, true);
    EXPECT_EQ(d["bytes"].number, static_cast<long long>(c.size));
    if (c.lastPublic) {
      EXPECT_EQ(d["public"][c.lastPublic].type, T::kNumber);
    }
    if (c.firstNull) {
      EXPECT_EQ(d["public"][c.firstNull].type, T::kNull);
    }
    EXPECT_EQ(d["header"]["signature"].type, c.signature ? T::kString : T::kNull);
    EXPECT_EQ(d["header"]["version"].type, c.version ? T::kNumber : T::kNull);
    EXPECT_EQ(d["environment"]["rdmBidiFunc"].type, c.environmentEnd ? T::kNumber : T::kNull);
    if (!c.texts) {
      EXPECT_FALSE(d["checks"]["textsValid"].boolean);
      EXPECT_FALSE(d["checks"]["privateValid"].boolean);
    }
    if (!c.version) {
      EXPECT_EQ(d["checks"]["versionCompare"].number, -1);
    }
    // The machine id is the first private byte; the last setting is the last byte of all.
    EXPECT_EQ((*Setting(d, 35))["value"].type, c.size > 368 ? T::kNumber : T::kNull);
    T last = c.environmentEnd ? T::kNumber : T::kNull;
    EXPECT_EQ((*Setting(d, 742))["value"].type, last);
    EXPECT_EQ((*Setting(d, 742))["option"].type, last);
  }
}

// A DEVMODE of the 188-byte public size: the public fields after it are not its own, and its
// private part begins at byte 188.
TEST_F(HostDevmode, ThePrivatePartIsReadAtTheFilesOwnSize) {
  Bytes whole = LayoutDevmode();
  Bytes small(whole.begin(), whole.begin() + 188);
  small.insert(small.end(), whole.begin() + kPublicBytes, whole.end());
  SetWord(&small, 68, 188);
  Result r = Dump(Write("small.dm", small), false);
  ASSERT_EQ(r.exit, 0) << r.err;
  const JsonValue& d = r.json["devmode"];
  EXPECT_EQ(d["bytes"].number, 1204);
  EXPECT_EQ(d["public"]["dmSize"].number, 188);
  EXPECT_EQ(d["public"]["dmDisplayFrequency"].type, T::kNumber);
  EXPECT_EQ(d["public"]["dmICMMethod"].type, T::kNull);
  EXPECT_EQ(d["public"]["dmPanningHeight"].type, T::kNull);
  Result full = Dump(Write("full.dm", whole), false);
  ASSERT_EQ(full.exit, 0) << full.err;
  EXPECT_EQ(d["header"]["signature"].text, full.json["devmode"]["header"]["signature"].text);
  EXPECT_EQ(d["header"]["version"].number, full.json["devmode"]["header"]["version"].number);
  EXPECT_EQ(d["environment"]["rdmBidiFunc"].number,
            full.json["devmode"]["environment"]["rdmBidiFunc"].number);
  EXPECT_EQ(d["checks"]["textsValid"].boolean, full.json["devmode"]["checks"]["textsValid"].boolean);
}

// Whatever the bytes and size words, the report is one JSON document: sizes at their edges,
// texts without terminators, bytes that are no text in any code page.
TEST_F(HostDevmode, ArbitraryBytesGiveAReport) {
  ASSERT_EQ(Default().exit, 0);
  std::mt19937 random(20261212);
  const size_t sizes[] = {1, 72, 200, 300, 1236, 1300, 4000};
  const unsigned dmSizes[] = {0, 72, 188, 220, 1236, 65535};
  // The sanitizer build takes every other size, the edges among them.
  const size_t step = static_cast<size_t>(LoopCount(1, 2));
  for (size_t at = 0; at < std::size(sizes); at += step) {
    const size_t size = sizes[at];
    for (unsigned dmSize : dmSizes) {
      SCOPED_TRACE(std::to_string(size) + " " + std::to_string(dmSize));
      Bytes bytes(size);
      for (unsigned char& b : bytes) b = static_cast<unsigned char>(random());
      bytes[0] |= 0x80;  // never hex text
      if (size >= 70) SetWord(&bytes, 68, dmSize);
      Result r = Dump(Write("noise.dm", bytes), true);
      ASSERT_EQ(r.exit, 0) << r.err;
      ASSERT_EQ(r.json.type, T::kObject) << r.out;
      EXPECT_EQ(r.json["devmode"]["bytes"].number, static_cast<long long>(size));
    }
  }
}

TEST_F(HostDevmode, BadInputIsRefusedWithOneLine) {
  ASSERT_EQ(Default().exit, 0);
  std::ofstream(Path("odd.hex")) << "4b 4f 4\n";
  std::ofstream(Path("big.dm")) << std::string(5u << 20, 'x');
  struct Case {
    std::string arguments, command;
  };
  const Case cases[] = {
      {"devmode dump --in " + Path("missing.dm"), "devmode dump"},
      {"devmode dump --in " + Path("odd.hex"), "devmode dump"},
      {"devmode dump --in " + Path("big.dm"), "devmode dump"},
      {"devmode dump --in " + dir, "devmode dump"},
      {"devmode dump", "devmode dump"},
      {"devmode dump --in " + Path("odd.hex") + " --root " + root, "devmode dump"},
      {"devmode default --root " + root + " --printer P --hex", "devmode default"},
      {"devmode default --root " + root + " --printer P --out", "devmode default"},
      {"devmode default --root " + root + " --printer Q", "devmode default"},
      {"devmode default --root " + root + " --printer P --out " + dir + "/no/such/dir/a.dm",
       "devmode default"},
  };
  for (const Case& c : cases) {
    Result r = RunHost(c.arguments);
    EXPECT_EQ(r.exit, 2) << c.arguments;
    EXPECT_TRUE(r.out.empty()) << c.arguments;
    EXPECT_EQ(r.err.rfind("kolthost: " + c.command + ": ", 0), 0u) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
}

// The sample's default DEVMODE is kept as reviewed bytes, so that a moved field or a changed
// default shows. After an intended change, KOLT_UPDATE_GOLDEN=1 rewrites the file; review it
// (kolthost devmode dump --in on it shows every field) before committing.
TEST_F(HostDevmode, TheSampleDefaultMatchesItsReviewedBytes) {
  std::string golden = SourcePath("tests/golden/sample_default_devmode.hex");
  Result r = Default("--out " + Path("default.hex") + " --hex");
  ASSERT_EQ(r.exit, 0) << r.err;
  Bytes made = ReadFile(Path("default.hex"));
  if (const char* update = std::getenv("KOLT_UPDATE_GOLDEN"); update && std::string(update) == "1")
    std::ofstream(golden, std::ios::binary)
        .write(reinterpret_cast<const char*>(made.data()), static_cast<std::streamsize>(made.size()));
  Bytes kept = ReadFile(golden);
  size_t first = 0;
  while (first < made.size() && first < kept.size() && made[first] == kept[first]) ++first;
  // Three characters a byte in the hex form.
  ASSERT_TRUE(made == kept) << "the default DEVMODE differs from the reviewed one at byte " << first / 3
                            << "; after an intended change regenerate it with KOLT_UPDATE_GOLDEN=1";
  Result dumped = Dump(golden, true);
  ASSERT_EQ(dumped.exit, 0) << dumped.err;
  EXPECT_EQ(DevmodeText(dumped.out), DevmodeText(r.out));
}

}  // namespace
