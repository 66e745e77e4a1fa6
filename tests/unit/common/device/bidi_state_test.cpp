// The stored state of the device configuration: printer-data flags, the device-result INI with
// its damaged forms, the relayed read of a server's value, and the carry-over of relayed
// results.
#include "device/bidi_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "bidi_fixture.h"
#include "device/bidi_acquire.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "test_machine.h"

namespace {
// Checks the device state kept in printer data, in the device-result INI and in a context's
// settings image. Most cases seed one of these through the fixture's helpers, call the routine
// under test and read the raw stored form back, with "<missing>" standing for an absent entry. The
// relay cases put static callbacks in the server's place, and the carry-over cases write a relay
// INI and then look at where its values end up.
TEST_F(BidiTest, CanWritePrinterDataNeedsAnExistingFlagEvenForAnAdministrator) {
  PrinterContext* context = Fresh();
  // With no flag stored the answer is 0, and asking must not create one as a side effect.
  EXPECT_EQ(CanWritePrinterData(context), 0);
  EXPECT_EQ(Data(u"BidiFlag"), "<missing>");
  PutData(u"BidiFlag", std::string("\x01\x00\x00\x00", 4));
  EXPECT_EQ(CanWritePrinterData(context), 1);
  // The probe leaves the four stored bytes as they were.
  EXPECT_EQ(Data(u"BidiFlag"), std::string("\x01\x00\x00\x00", 4));
}

TEST_F(BidiTest, PrinterDataFlagsAreWrittenInTheirSizes) {
  PrinterContext* context = Fresh();
  EXPECT_EQ(IsPrinterDataBidiFlagSet(context), 0);
  ASSERT_EQ(WritePrinterDataBidiFlag(context, 1), 1);
  ASSERT_EQ(WritePrinterDataBidiFunc(context, 0x47), 1);
  // The flag is stored as four little-endian bytes, the function value as a single byte.
  EXPECT_EQ(Data(u"BidiFlag"), std::string("\x01\x00\x00\x00", 4));
  EXPECT_EQ(Data(u"BidiFunc"), "\x47");
  EXPECT_EQ(IsPrinterDataBidiFlagSet(context), 1);
  // A one-byte flag reads zero-extended; nothing past it.
  PutData(u"BidiFlag", "\x03");
  EXPECT_EQ(ReadPrinterDataBidiFlag(context), 3u);
  EXPECT_EQ(IsPrinterDataBidiFlagSet(context), 1);
  // The values 1 and 3 count as set but 2 does not, so a plain nonzero check would fail here.
  PutData(u"BidiFlag", std::string("\x02\x00\x00\x00", 4));
  EXPECT_EQ(IsPrinterDataBidiFlagSet(context), 0);
}

TEST_F(BidiTest, HasUserBidiFlagSeesOnlyTheFlagItself) {
  PrinterContext* context = Fresh();
  EXPECT_EQ(HasUserBidiFlag(context), 0);
  // Another entry among the results must not pass for the flag.
  PutResult(context, u"BidiFunc", u"3");
  EXPECT_EQ(HasUserBidiFlag(context), 0);
  EXPECT_EQ(IsUserBidiFlagSet(context), 0);
  // A stored 0 is present but not set, which is why there are two separate queries.
  ASSERT_EQ(SetUserBidiFlag(context, 0), 1);
  EXPECT_EQ(HasUserBidiFlag(context), 1);
  EXPECT_EQ(IsUserBidiFlagSet(context), 0);
  ASSERT_EQ(SetUserBidiFlag(context, 1), 1);
  EXPECT_EQ(IsUserBidiFlagSet(context), 1);
}

TEST_F(BidiTest, BidiFuncOutsideAByteOrNotANumberReadsAsZero) {
  PrinterContext* context = Fresh();
  // Out-of-range numbers give 0 and are not cut to their low byte: cutting would turn 999 into 231
  // and -1 into 255. The 256 row alone could not show this, as its low byte is 0 anyway.
  struct Case {
    const char16_t* text;
    BYTE expected;
  } cases[] = {{u"0", 0}, {u"255", 255}, {u"17", 17}, {u"abc", 0}, {u"999", 0}, {u"256", 0}, {u"-1", 0}};
  for (const Case& c : cases) {
    PutResult(context, u"BidiFunc", c.text);
    EXPECT_EQ(LoadUserBidiFunc(context), c.expected) << std::string(c.text, c.text + 3).c_str();
  }
  ASSERT_EQ(SetUserBidiFunc(context, 200), 1);
  EXPECT_EQ(Result(context, u"BidiFunc"), u"200");
}

TEST_F(BidiTest, SavedResultsCarryTheirFlagsAndLoadBackIntoAnotherContext) {
  PrinterContext* context = Fresh();
  SetBidiFunc(context, 0x15);
  ASSERT_EQ(SaveUserBidiSettings(context), 1);
  EXPECT_EQ(Result(context, u"BidiFlag"), u"1");
  // The INI holds decimal text, so 0x15 appears as 21.
  EXPECT_EQ(Result(context, u"BidiFunc"), u"21");
  EXPECT_EQ(Result(context, u"BidiExFlag"), u"1");
  EXPECT_EQ(IsUserBidiFlagSet(context), 1);

  PrinterContext* next = Fresh();
  // Zeroed first, so that 0x15 can only have come from the stored results.
  SetBidiFunc(next, 0);
  EXPECT_EQ(LoadUserBidiSettings(next), 1);
  EXPECT_EQ(GetBidiFunc(next), 0x15);

  ASSERT_EQ(ClearUserBidiSettings(context), 1);
  EXPECT_EQ(HasUserBidiFlag(context), 0);
  // Clearing removes the entry; it does not write a 0.
  EXPECT_EQ(Result(context, u"BidiExFlag"), u"<missing>");
}

TEST_F(BidiTest, ADamagedDeviceResultIniLoadsNothingAndKeepsTheSettings) {
  PrinterContext* context = Fresh();
  std::string garbage(4096, '\0');
  // As 131 is odd, each run of 256 bytes holds every byte value once, zeros included; the file
  // starts 0, 131, 6, 137.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 131) & 0xFF);
  WriteFileBytes(ResultIni(context), garbage);
  SetBidiFunc(context, 9);
  std::vector<BYTE> before(context->settingsImage, context->settingsImage + kSettingsImageBytes);
  EXPECT_EQ(HasUserBidiFlag(context), 0);
  LoadUserBidiSettings(context);
  EXPECT_EQ(GetBidiFunc(context), 0);  // no "BidiFunc": its default
  // Loading is expected to change the function value alone. Putting 9 back undoes that, so the
  // comparison with the snapshot exposes a stray write anywhere else in the image.
  SetBidiFunc(context, 9);
  EXPECT_EQ(std::vector<BYTE>(context->settingsImage, context->settingsImage + kSettingsImageBytes), before);
}

// ---- Relay -------------------------------------------------------------------------------

struct RelayScript {
  // Static because the callbacks are plain functions with no context argument, so a test can only
  // reach them through shared state.
  static inline std::string value;
  // Zero lets a callback succeed; any other value is returned as its error.
  static inline DWORD sizeResult = 0;
  static inline DWORD readResult = 0;
  static inline std::string key, valueName;
  static DWORD Size(HANDLE, BYTE, const char*, const char* key, const char* valueName, DWORD* size) {
    // Qualified because the parameters hide the members of the same name.
    RelayScript::key = key;
    RelayScript::valueName = valueName;
    *size = static_cast<DWORD>(value.size());
    return sizeResult;
  }
  static DWORD Read(HANDLE, BYTE, const char*, const char*, const char*, DWORD size, BYTE* buffer) {
    // A refused read leaves the buffer alone.
    if (readResult) return readResult;
    std::memcpy(buffer, value.data(), std::min<size_t>(size, value.size()));
    return 0;
  }
};

TEST_F(BidiTest, MirrorStoresOnlyAValueOfTheExpectedSize) {
  RelayBlock block{};
  block.querySize = RelayScript::Size;
  block.readValue = RelayScript::Read;
  std::strcpy(block.serverPrinterName, "\\\\srv\\Sample");
  RelayScript::value = std::string("\x11\x22\x33\x44", 4);
  BYTE destination[8] = {};
  DWORD type = 0, length = 0;
  EXPECT_EQ(
      MirrorServerPrinterData(printer_, u"Mirrored", &type, destination, 4, &length, REG_BINARY, &block), 1);
  // The caller passes no key, so the routine supplies this one itself; the wide value name arrives
  // as narrow text.
  EXPECT_EQ(RelayScript::key, "PrinterDriverData");
  EXPECT_EQ(RelayScript::valueName, "Mirrored");
  EXPECT_EQ(Data(u"Mirrored"), RelayScript::value);
  EXPECT_EQ(type, DWORD(REG_BINARY));
  EXPECT_EQ(length, 4u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(destination), 4), RelayScript::value);

  // Four bytes are expected. The first two rows miss that size with 2 and 12 bytes, while the last
  // two have the right size and are refused by one callback each.
  struct Case {
    const char* name;
    std::string value;
    DWORD sizeResult, readResult;
  } failures[] = {
      {"shorter", std::string("\x01\x02", 2), 0, 0},
      {"longer", std::string(12, '\x05'), 0, 0},
      {"size refused", std::string(4, '\x06'), 1, 0},
      {"read refused", std::string(4, '\x07'), 0, 1},
  };
  for (const Case& c : failures) {
    SCOPED_TRACE(c.name);
    // Dropped per case, so that "<missing>" below shows this case stored nothing.
    DropData(u"Other");
    RelayScript::value = c.value;
    RelayScript::sizeResult = c.sizeResult;
    RelayScript::readResult = c.readResult;
    // The 0xEE bytes and the length 99 are markers: a failure must leave the caller's outputs
    // unchanged.
    BYTE untouched[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    DWORD outLength = 99;
    EXPECT_EQ(
        MirrorServerPrinterData(printer_, u"Other", &type, untouched, 4, &outLength, REG_BINARY, &block), 0);
    EXPECT_EQ(Data(u"Other"), "<missing>");
    EXPECT_EQ(outLength, 99u);
    EXPECT_EQ(untouched[0], 0xEE);
  }
  // The script outlives the test, so a leftover error would reach the next user of the callbacks.
  RelayScript::sizeResult = RelayScript::readResult = 0;
}

// ---- Relayed carry-over ------------------------------------------------------------------

PresetRefreshNames NamesFor(const std::u16string& section) {
  PresetRefreshNames names{};
  // The record starts zeroed, so a name shorter than the limit is already terminated.
  for (size_t i = 0; i < section.size() && i < 65; ++i) names.sectionName[i] = section[i];
  return names;
}

TEST_F(BidiTest, PresetRefreshWithoutRelayedResultsClearsThePrintersSection) {
  PrinterContext* context = Fresh();
  ASSERT_EQ(SetUserBidiFlag(context, 1), 1);
  std::u16string relayed = u"C:\\relay.ini";
  // The named section exists but has a BidiFunc without a BidiFlag, and that still counts as
  // having no results.
  WriteFileBytes(relayed, "[Elsewhere]\r\nBidiFunc=4\r\n");
  PresetRefreshNames names = NamesFor(u"Elsewhere");
  // Clearing is reported as success, yet leaves no PresetRefresh mark in printer data.
  EXPECT_EQ(PresetRefresh(relayed.c_str(), &names, context), 1);
  EXPECT_EQ(HasUserBidiFlag(context), 0);
  EXPECT_EQ(Data(u"PresetRefresh"), "<missing>");
}

TEST_F(BidiTest, PresetRefreshCarriesRelayedResultsIntoTheDeviceResultIni) {
  PrinterContext* context = Fresh();
  std::u16string relayed = u"C:\\relay.ini";
  WriteFileBytes(relayed, "[\\\\srv\\Shared]\r\nBidiFlag=1\r\nBidiFunc=6\r\n");
  PresetRefreshNames names = NamesFor(u"\\\\srv\\Shared");
  EXPECT_EQ(PresetRefresh(relayed.c_str(), &names, context), 1);
  EXPECT_EQ(GetBidiFunc(context), 6);
  // The results were read under the server's share name, but the context keeps its own printer
  // name.
  EXPECT_EQ(std::u16string(PrinterNameWithServer(context)), u"Sample");
  EXPECT_EQ(Result(context, u"BidiFlag"), u"1");
  EXPECT_EQ(Result(context, u"BidiFunc"), u"6");
  // The mark is kept twice, as four bytes in printer data and as text in the INI.
  EXPECT_EQ(Data(u"PresetRefresh"), std::string("\x01\x00\x00\x00", 4));
  EXPECT_EQ(Ini(context, u"PresetRefresh"), u"1");
}

TEST_F(BidiTest, PresetRefreshReadsAtMost64CharactersOfTheName) {
  PrinterContext* context = Fresh();
  PresetRefreshNames names{};
  for (WCHAR& c : names.sectionName) c = u'S';  // no terminator in the record
  std::u16string relayed = u"C:\\relay.ini";
  // The section name is exactly 64 characters long. Taking one more S from the record would look
  // for a section this file does not have, and the 2 would not arrive.
  WriteFileBytes(relayed, "[" + std::string(64, 'S') + "]\r\nBidiFlag=1\r\nBidiFunc=2\r\n");
  EXPECT_EQ(PresetRefresh(relayed.c_str(), &names, context), 1);
  EXPECT_EQ(GetBidiFunc(context), 2);
}
}  // namespace
