// The cleaning of the ANSI text settings: the table against the catalogue, the printable copy
// in single- and double-byte code pages, and the settings it stores.
#include "settings/devmode/text_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../settings_fixture.h"
#include "faults.h"
#include "foundation/context_records.h"
#include "settings/item_store.h"
#include "settings/values/credential_text.h"
#include "tables/setting_ids.h"
#include "winsub/machine.h"

namespace {

// Works on a buffer filled with 0x55 and eight bytes longer than the capacity, so the byte at
// index capacity shows whether the copy ran over. The source goes in as a C string, so an embedded
// zero would end it. The checks are EXPECT because ASSERT cannot be used in a function that
// returns a value.
std::string Printable(const std::string& source, DWORD capacity) {
  std::string destination(capacity + 8, '\x55');
  EXPECT_EQ(CopyPrintableText(destination.data(), source.c_str(), capacity), 1);
  size_t end = destination.find('\0');
  EXPECT_LT(end, capacity) << "terminated within the capacity";
  EXPECT_EQ(destination[capacity], '\x55') << "nothing written past the capacity";
  return destination.substr(0, end);
}

class TextSettingsTest : public SettingsTest {
 protected:
  void TearDown() override {
    // The code page is not part of the context, so the 932 set by the double-byte tests would
    // outlast it; 1252 is put back here.
    winsub::machine::SetSetting("codepage", "1252");
    SettingsTest::TearDown();
  }
  // Stores the bytes (zero-padded to the field) into the setting's field.
  void StoreField(WORD id, const std::string& bytes) {
    OptionItem* item = FindItemById(context_, id);
    ASSERT_NE(item, nullptr);
    // The low 16 bits of the descriptor are the field's size in bytes. Longer input is cut to that
    // size without a terminator, which is how the tests below build unterminated fields.
    std::string field(item->descriptor & 0xFFFF, '\0');
    std::memcpy(field.data(), bytes.data(), std::min(bytes.size(), field.size()));
    SetItemValue(context_, id, reinterpret_cast<INT_PTR>(field.data()));
  }
  // Returns the whole field, terminator and padding included, so a comparison also covers the
  // bytes behind the text. Callers that want just the text go through c_str().
  std::string Field(WORD id) {
    OptionItem* item = FindItemById(context_, id);
    const char* at = reinterpret_cast<const char*>(ReadItemValue(context_, item));
    return std::string(at, at + (item->descriptor & 0xFFFF));
  }
};

// The table says how many bytes a cleaned text may have; the store copies that many into the
// field, so each row must be the catalogue's ANSI text field of the same size.
TEST_F(TextSettingsTest, TheTableAgreesWithTheCatalogue) {
  ASSERT_TRUE(Open());
  int rows = 0;
  // The table ends at a row whose settingId is 0.
  for (const TextSettingSize* row = TextSettingSizeTable(); row->settingId; ++row, ++rows) {
    OptionItem* item = FindItemById(context_, static_cast<WORD>(row->settingId));
    ASSERT_NE(item, nullptr) << row->settingId;
    // The item type sits in the six bits from bit 24 of the descriptor, above the size in the low
    // word.
    DWORD type = static_cast<DWORD>(item->descriptor >> 24) & 0x3F;
    EXPECT_TRUE(type == kItemTypeAnsiText || type == kItemTypeAnsiTextAlt) << row->settingId;
    EXPECT_EQ(static_cast<LONG>(item->descriptor & 0xFFFF), row->bytes) << row->settingId;
    EXPECT_EQ(row->zero, 0);
    EXPECT_EQ(TextSettingCapacity(static_cast<WORD>(row->settingId)), row->bytes);
  }
  // The loop checks just the rows it meets, so the count is what notices a row that was added or
  // lost.
  EXPECT_EQ(rows, 15);
  EXPECT_EQ(TextSettingCapacity(kSetting_rdmMachineID), 0);
}

// No code page is set here, and the \xE9 case needs a single-byte one: in 932 that byte is a lead
// byte and would claim the terminator as its trail.
TEST(CopyPrintableTextTest, DropsControlCharactersAndKeepsTabs) {
  struct Case {
    const char* name;
    std::string source;
    DWORD capacity;
    std::string expected;
  };
  // The capacity limits the bytes read, not the bytes kept. With capacity 5, four bytes are read:
  // "abcdefgh" gives "abcd", while three line feeds and "abcdef" give just "a".
  const Case cases[] = {
      {"plain", "Report", 33, "Report"},
      {"tab kept, line feed and carriage return dropped", "a\tb\nc\rd", 33, "a\tbcd"},
      {"1 to 8, 11 to 31 and 127 dropped", "\x01\x08x\x0B\x1F\x7Fy", 33, "xy"},
      {"high single bytes kept", "caf\xE9", 33, "caf\xE9"},
      {"cut at capacity - 1 bytes read", "abcdefgh", 5, "abcd"},
      {"dropped bytes count as read", "\n\n\nabcdef", 5, "a"},
      {"capacity 1 gives the empty text", "abc", 1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Printable(c.source, c.capacity), c.expected) << c.name;
  char buffer[4];
  EXPECT_EQ(CopyPrintableText(nullptr, "a", 4), 0);
  EXPECT_EQ(CopyPrintableText(buffer, nullptr, 4), 0);
  EXPECT_EQ(CopyPrintableText(buffer, "a", 0), 0);
}

TEST_F(TextSettingsTest, DoubleByteCharactersStayWholeOrGo) {
  // 932 is Shift-JIS, where a trail byte may have the value of an ASCII character such as the
  // backslash 0x5C. No context is opened; the fixture is used for its TearDown, which restores the
  // code page.
  ASSERT_TRUE(winsub::machine::SetSetting("codepage", "932"));
  struct Case {
    const char* name;
    std::string source;
    DWORD capacity;
    std::string expected;
  };
  // With capacity 5 the bytes at 0 to 3 are read. In "ab\x82\xA0" the pair fills 2 and 3 and
  // stays; in "abc\x82\xA0" the lead byte is at 3 and its trail at 4 is out of reach, so the text
  // ends after "abc".
  const Case cases[] = {
      {"a lead byte before a line end goes, and the line end with it",
       "\x81\x0A"
       "b",
       8, "b"},
      {"a lead byte before a quote goes; the quote is judged alone", "a\x81\"b", 8, "a\"b"},
      {"a pair whose trail byte is a backslash is kept", "\x83\x5C", 8, "\x83\x5C"},
      {"a pair ending in the last byte read", "ab\x82\xA0", 5, "ab\x82\xA0"},
      {"a lead byte at capacity - 2 ends the text", "abc\x82\xA0", 5, "abc"},
      {"a lead byte without its trail ends the text", "ab\x82", 8, "ab"},
  };
  for (const Case& c : cases) EXPECT_EQ(Printable(c.source, c.capacity), c.expected) << c.name;
}

TEST_F(TextSettingsTest, CleaningStoresOnlyWhatChanged) {
  ASSERT_TRUE(Open());
  StoreField(kSetting_rdmHFString, "Page\tone\nend");
  StoreField(kSetting_rdmUserID, "user");
  // Cleared after both stores, so that what the flag shows next comes from the cleaning alone.
  context_->workArea->modifiedFlag = 0;
  EXPECT_EQ(CleanTextSetting(kSetting_rdmUserID, context_), 1);
  EXPECT_EQ(context_->workArea->modifiedFlag, 0u) << "an unchanged text is not written";
  EXPECT_EQ(CleanTextSetting(kSetting_rdmHFString, context_), 1);
  // The twelve bytes stored lose their line feed and keep the tab, which leaves 11; the other 22
  // of the field's 33 bytes must be zero.
  EXPECT_EQ(Field(kSetting_rdmHFString), std::string("Page\toneend") + std::string(33 - 11, '\0'));
  EXPECT_EQ(context_->workArea->modifiedFlag, 1u);
  // Not listed, or empty: nothing to do.
  EXPECT_EQ(CleanTextSetting(kSetting_rdmMachineID, context_), 1);
  StoreField(kSetting_rdmTrackID, "");
  EXPECT_EQ(CleanTextSetting(kSetting_rdmTrackID, context_), 1);
}

TEST_F(TextSettingsTest, AFieldWithoutTerminatorIsCutInsideIt) {
  ASSERT_TRUE(Open());
  // 21 bytes fill this field completely, so the cleaning has to stop by the table's size: it reads
  // 20 and puts the terminator in the last byte.
  StoreField(kSetting_rdmTrackID, std::string(21, 'x'));
  EXPECT_EQ(CleanTextSetting(kSetting_rdmTrackID, context_), 1);
  EXPECT_EQ(Field(kSetting_rdmTrackID), std::string(20, 'x') + '\0');
}

TEST_F(TextSettingsTest, ADoubleByteCharacterInTheFieldsLastByteIsDropped) {
  ASSERT_TRUE(winsub::machine::SetSetting("codepage", "932"));
  ASSERT_TRUE(Open());
  // 31 letters, then a lead byte at 31 whose trail would be the field's 33rd byte.
  StoreField(kSetting_rdmHFString, std::string(31, 'a') + "\x82\xA0");
  // Of 33 bytes 32 are read, so the lead byte at 31 is the last one seen and the text ends before
  // it. Its trail byte must not survive in the field either.
  CleanTextSettings(context_);
  EXPECT_EQ(Field(kSetting_rdmHFString), std::string(31, 'a') + std::string(2, '\0'));
}

TEST_F(TextSettingsTest, CleanTextSettingsCoversEveryListedSetting) {
  ASSERT_TRUE(Open());
  // The literal is split because "\x1BB" would be read as one hex escape.
  for (const TextSettingSize* row = TextSettingSizeTable(); row->settingId; ++row)
    StoreField(static_cast<WORD>(row->settingId),
               "A\x1B"
               "B");
  CleanTextSettings(context_);
  // A credential is never cleaned into another: it stays as it came, for the job to refuse.
  const std::string asStored = std::string("A\x1B") + "B";
  for (const TextSettingSize* row = TextSettingSizeTable(); row->settingId; ++row) {
    auto id = static_cast<WORD>(row->settingId);
    // Field sizes differ from row to row, so c_str() drops the padding before the comparison.
    EXPECT_EQ(Field(id).c_str(), FindCredentialRule(id) ? asStored : std::string("AB")) << id;
  }
}

TEST_F(TextSettingsTest, CredentialsAreNeitherCleanedNorCut) {
  ASSERT_TRUE(Open());
  for (WORD id :
       {kSetting_rdmUserID, kSetting_rdmUserCode, kSetting_rdmJOBPassword, kSetting_rdmStoredPassword}) {
    StoreField(id, "alice1234");
    EXPECT_EQ(CleanTextSetting(id, context_), 1);
    // The entire field is compared, so this holds only where the nine characters fill it and leave
    // no terminator. An ordinary text of that kind would lose its last character, as rdmTrackID
    // does above.
    EXPECT_EQ(Field(id), "alice1234") << id;
  }
}

TEST_F(TextSettingsTest, WithoutABufferTheTextStays) {
  ASSERT_TRUE(Open());
  FailEachAllocation([&] {
    // Stored again on each pass, since a pass that cleaned the text would leave the next one
    // nothing to do.
    StoreField(kSetting_rdmHFString, "a\nb");
    int answer = CleanTextSetting(kSetting_rdmHFString, context_);
    std::string text = Field(kSetting_rdmHFString).c_str();
    // The answer and the field must agree: 1 with the cleaned text, 0 with the text untouched, and
    // never a half-written one.
    EXPECT_EQ(text, answer ? "ab" : "a\nb");
    return answer == 1;
  });
}

}  // namespace
