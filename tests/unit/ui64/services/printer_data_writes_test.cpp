// Printer-data helpers of the interface DLL: a wide text value refused for any missing
// argument, and one item stored under its setting name for the length of one call.
#include "ui64/printer/printer_data_writes.h"

#include <string>

#include "context/printer_context.h"
#include "foundation/context_records.h"
#include "kolt/option_item.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "ui_context_fixture.h"

namespace {

class PrinterDataWritesTest : public UiContextTest {
 protected:
  // The value's bytes, or "<missing>".
  std::string Data(const std::u16string& name) {
    std::u16string copy = name;
    DWORD type = 0, needed = 0;
    std::string bytes(512, '\0');
    if (GetPrinterDataW(printer_, copy.data(), &type, reinterpret_cast<BYTE*>(bytes.data()),
                        static_cast<DWORD>(bytes.size()), &needed) != ERROR_SUCCESS)
      return "<missing>";
    return bytes.substr(0, needed);
  }
};

TEST_F(PrinterDataWritesTest, ATextIsWrittenOnlyWithEveryArgument) {
  const WCHAR text[] = u"ab";
  struct Case {
    HANDLE printer;
    const WCHAR* text;
    DWORD bytes;
    const WCHAR* name;
    int result;
  } cases[] = {
      {nullptr, text, 6, u"T1", 0},    {printer_, nullptr, 6, u"T2", 0}, {printer_, text, 0, u"T3", 0},
      {printer_, text, 6, nullptr, 0}, {printer_, text, 4, u"T5", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(WritePrinterDataText(c.printer, c.text, c.bytes, c.name), c.result);
  for (const char16_t* name : {u"T1", u"T2", u"T3"}) EXPECT_EQ(Data(name), "<missing>");
  EXPECT_EQ(Data(u"T5"), std::string("a\0b\0", 4)) << "exactly the bytes asked, no terminator added";
}

// The item goes under its setting name and comes back from there; its own value name is put
// back after each call. An item without a setting name is not stored at all.
TEST_F(PrinterDataWritesTest, AnItemTravelsUnderItsSettingName) {
  OptionItem* item = FindItemById(context_, kSetting_rdmOwnerName);
  ASSERT_NE(item, nullptr);
  ASSERT_NE(item->side, nullptr);
  const std::u16string settingName = item->side->settingName;
  const WCHAR* ownName = item->valueName;
  SetItemText(context_, item, u"Jane");
  EXPECT_EQ(WriteItemToPrinterDataByName(printer_, context_, item), 1);
  EXPECT_EQ(item->valueName, ownName);
  EXPECT_EQ(Data(settingName).substr(0, 5), std::string("Jane\0", 5));

  SetItemText(context_, item, u"");
  EXPECT_EQ(ReadItemFromPrinterDataByName(printer_, context_, item), 1);
  EXPECT_EQ(item->valueName, ownName);
  WCHAR text[40] = {};
  GetItemTextById(context_, kSetting_rdmOwnerName, text, 40);
  EXPECT_EQ(std::u16string(text), u"Jane");

  OptionItem unnamed = *item;
  unnamed.side = nullptr;
  winsub::spooler::ResetCallLog();
  EXPECT_EQ(WriteItemToPrinterDataByName(printer_, context_, &unnamed), 0);
  EXPECT_EQ(ReadItemFromPrinterDataByName(printer_, context_, &unnamed), 0);
  EXPECT_EQ(WriteItemToPrinterDataByName(printer_, context_, nullptr), 0);
  EXPECT_TRUE(winsub::spooler::CallLog().empty());
}

}  // namespace
