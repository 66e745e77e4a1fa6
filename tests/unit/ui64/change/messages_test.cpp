// The message boxes: framing, the caption, the arguments a template takes, the owner, and the
// bounded filler that no template can lead astray.
#include "ui64/change/messages.h"

#include <errno.h>
#include <gtest/gtest.h>

#include <string>

#include "foundation/library_variant.h"
#include "mini_page.h"
#include "ui64/change/alert_state.h"
#include "winsub/faults.h"
#include "winsub/profile.h"
#include "winsub/wtext.h"

namespace {

enum : WORD {
  kTwoNumbers = 9001,
  kOneText = 9002,
  kPlain = 9003,
  kCaption = 9004,
};

const std::map<UINT, std::u16string> kStrings = {
    {kTwoNumbers, u"Copies %d of %d."},
    {kOneText, u"File %s is missing."},
    {kPlain, u"Check the settings."},
    {kCaption, u"Notice"},
};

class MessagesTest : public MiniPageTest {
 protected:
  winsub::user::BoxRecord LastBox() {
    std::vector<winsub::user::BoxRecord> boxes = winsub::user::BoxLog();
    return boxes.empty() ? winsub::user::BoxRecord{} : boxes.back();
  }
};

std::u16string Fill(const char16_t* format, const char16_t* text, std::vector<LONG> numbers) {
  WCHAR out[64];
  FillMessageTemplate(out, 64, format, text, numbers.empty() ? nullptr : numbers.data(),
                      static_cast<int>(numbers.size()));
  return out;
}

TEST(MessageTemplateTest, TheFillerTakesItsArgumentsInOrderAndNothingElse) {
  struct Case {
    const char16_t* format;
    const char16_t* text;
    std::vector<LONG> numbers;
    const char16_t* expected;
  };
  const Case cases[] = {
      {u"%d and %u", nullptr, {1, 5}, u"1 and 5"},
      {u"[%5d|%-4d|%03u|%+ld]", nullptr, {7, 8, 9, 10}, u"[    7|8   |009|+10]"},
      {u"%u", nullptr, {-1}, u"4294967295"},
      {u"name %s, again %ls", u"A4", {}, u"name A4, again "},
      {u"[%6s]", u"ab", {}, u"[    ab]"},
      // More conversions than arguments: 0 and "".
      {u"%d %d %d", nullptr, {4}, u"4 0 0"},
      {u"%s%s", nullptr, {}, u""},
      // A number never reaches a text conversion, nor a text a number conversion.
      {u"%s|%d", nullptr, {3, 4}, u"|4"},
      {u"%d|%s", u"x", {}, u"0|"},
      // %n and conversions the filler does not take stand as written; %% is a percent sign.
      {u"%n%x%p 100%%", nullptr, {1}, u"%n%x%p 100%"},
      {u"end %", nullptr, {}, u"end %"},
      // Widths are capped: no conversion writes more than the filler allows.
      {u"%999999999d", nullptr, {1}, nullptr},
  };
  for (const Case& c : cases) {
    std::u16string filled = Fill(c.format, c.text, c.numbers);
    if (c.expected) {
      EXPECT_EQ(filled, c.expected) << std::string(c.format,
                                                   c.format + std::char_traits<char16_t>::length(c.format));
    } else {
      EXPECT_LE(filled.size(), 63u);
    }
  }
  WCHAR small[5];
  EXPECT_EQ(FillMessageTemplate(small, 5, u"%d%d", nullptr, std::vector<LONG>{123, 456}.data(), 2), 4);
  EXPECT_EQ(std::u16string(small), u"1234");
}

TEST_F(MessagesTest, AMessageIsFramedByItsPreambleAndPostscriptUnderThePrinterName) {
  ASSERT_TRUE(Open("", kStrings));
  const WORD numbers[] = {1, 5, 7, 7, 7, 7, 7, 7, 7};
  // A path of 217 characters reaches the message whole.
  const std::u16string longPath = u"C:\\" + std::u16string(208, u'd') + u"\\a.rst";
  const std::u16string longText = u"File " + longPath + u" is missing.";
  struct Case {
    MessageRequest request;
    const char16_t* text;
    const char16_t* caption;  // null: the printer name
  };
  const Case cases[] = {
      {{kTwoNumbers, 0, MB_ICONWARNING, MB_OK, nullptr, kMessageArgumentNumbers, 2, numbers, nullptr},
       u"Copies 1 of 5.",
       nullptr},
      // Nine numbers are no list of the template's: only the first is passed.
      {{kTwoNumbers, 0, MB_ICONWARNING, MB_OK, nullptr, kMessageArgumentNumbers, 9, numbers, nullptr},
       u"Copies 1 of 0.",
       nullptr},
      {{kOneText, kCaption, MB_ICONINFORMATION, MB_OKCANCEL, u"Before", kMessageArgumentText, 0, u"a.rst",
        u"After"},
       u"Before\r\n\r\nFile a.rst is missing.\r\n\r\nAfter\r\n\r\n",
       u"Notice"},
      {{kOneText, 0, MB_ICONWARNING, MB_OK, nullptr, kMessageArgumentText, 0, longPath.c_str(), nullptr},
       longText.c_str(),
       nullptr},
      {{kPlain, 0, MB_ICONWARNING, MB_YESNO, nullptr, kMessageArgumentNone, 0, nullptr, u"More"},
       u"Check the settings.\r\n\r\nMore\r\n\r\n",
       nullptr},
  };
  for (const Case& c : cases) {
    winsub::user::QueueBoxAnswer(IDOK);
    EXPECT_EQ(ShowMessage(context_, &c.request, page_->window), IDOK);
    winsub::user::BoxRecord box = LastBox();
    EXPECT_EQ(box.text, c.text);
    EXPECT_EQ(box.caption, c.caption ? std::u16string(c.caption) : std::u16string(u"M0"));
    EXPECT_EQ(box.style, static_cast<UINT>(c.request.iconFlags | c.request.buttonFlags));
    EXPECT_EQ(box.owner, page_->window);
  }
  // Malformed requests show nothing.
  const MessageRequest noKind{kPlain, 0, 0, 0, nullptr, kMessageArgumentNone, 0, u"x", nullptr};
  const MessageRequest noCount{kTwoNumbers, 0, 0, 0, nullptr, kMessageArgumentNumbers, 0, numbers, nullptr};
  size_t shown = winsub::user::BoxLog().size();
  EXPECT_EQ(ShowMessage(context_, nullptr, nullptr), 0);
  EXPECT_EQ(ShowMessage(context_, &noKind, nullptr), 0);
  EXPECT_EQ(ShowMessage(context_, &noCount, nullptr), 0);
  EXPECT_EQ(winsub::user::BoxLog().size(), shown);
}

// While a preset's preview loads no box is shown, and the caller gets the box's default
// button, as if the user had pressed Enter: never 0, which no button answers.
TEST_F(MessagesTest, WhileAPreviewLoadsTheDefaultButtonAnswersUnseen) {
  ASSERT_TRUE(Open("", kStrings));
  GetAlertState(context_)->previewLoading = 1;
  struct Case {
    WORD buttons;
    int answer;
  };
  const Case cases[] = {{MB_OK, IDOK},
                        {MB_OKCANCEL, IDOK},
                        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
                        {MB_YESNO | MB_DEFBUTTON2, IDNO},
                        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
                        {MB_OKCANCEL | MB_DEFBUTTON3, IDOK}};
  for (const Case& c : cases) {
    const MessageRequest request{kPlain, 0,       MB_ICONWARNING, c.buttons, nullptr, kMessageArgumentNone,
                                 0,      nullptr, nullptr};
    EXPECT_EQ(ShowMessage(context_, &request, page_->window), c.answer) << c.buttons;
  }
  EXPECT_TRUE(winsub::user::BoxLog().empty());
  GetAlertState(context_)->previewLoading = 0;
}

TEST_F(MessagesTest, TheWrappersOwnedByNobodyStayModalToTheActiveWindow) {
  ASSERT_TRUE(Open("", kStrings));
  SetActiveWindow(page_->window);
  ASSERT_EQ(GetActiveWindow(), page_->window);
  winsub::user::QueueBoxAnswer(IDCANCEL);
  EXPECT_EQ(AskWarningOkCancel(context_, nullptr, kPlain), IDCANCEL);
  EXPECT_EQ(LastBox().owner, page_->window);
  EXPECT_EQ(LastBox().style, static_cast<UINT>(MB_ICONWARNING | MB_OKCANCEL));
  winsub::user::QueueBoxAnswer(IDOK);
  ShowWarningWithText(context_, nullptr, kOneText, u"b.rst");
  EXPECT_EQ(LastBox().text, u"File b.rst is missing.");
  EXPECT_EQ(LastBox().style, static_cast<UINT>(MB_ICONWARNING | MB_OK));
  // The common library's messages reach the same boxes through the variant.
  winsub::user::QueueBoxAnswer(IDCANCEL);
  EXPECT_EQ(ShowVariantMessage(context_, kPlain, nullptr, kMessageOkCancel), kMessageAnswerCancel);
  winsub::user::QueueBoxAnswer(IDOK);
  EXPECT_EQ(ShowVariantMessage(context_, kOneText, u"c.rst", kMessageOk), kMessageAnswerOk);
  EXPECT_EQ(LastBox().text, u"File c.rst is missing.");
  // While a preset preview paints, nothing is shown; the box's one button answers.
  size_t shown = winsub::user::BoxLog().size();
  GetAlertState(context_)->previewLoading = 1;
  EXPECT_EQ(ShowWarning(context_, nullptr, kPlain), IDOK);
  EXPECT_EQ(winsub::user::BoxLog().size(), shown);
}

TEST_F(MessagesTest, TheSystemsTextForAnErrorCodeAndTheStatusLine) {
  ASSERT_TRUE(Open("", kStrings));
  winsub::user::QueueBoxAnswer(IDOK);
  EXPECT_EQ(ShowSystemError(context_, ERROR_ACCESS_DENIED, page_->window), 1);
  EXPECT_EQ(LastBox().text, u"Access is denied.\r\n");
  EXPECT_EQ(LastBox().style, static_cast<UINT>(MB_ICONWARNING));
  size_t shown = winsub::user::BoxLog().size();
  EXPECT_EQ(ShowSystemError(context_, 0xDEAD, page_->window), 1);
  EXPECT_EQ(winsub::user::BoxLog().size(), shown);
}

// A save the host refused says its cause in words: a folder that may not be written and a full
// disk each have their own text, as the settings writer's failure leaves them in the last error.
TEST_F(MessagesTest, ASaveFailureSaysWhetherTheDiskIsFullOrTheFolderForbidden) {
  ASSERT_TRUE(Open("", kStrings));
  const struct {
    int error;
    const char16_t* cause;
  } cases[] = {{EROFS, u"Access is denied."},
               {EACCES, u"Access is denied."},
               {ENOSPC, u"There is not enough space on the disk."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    winsub::faults::FailWritesWithErrno(c.error);
    BOOL written = WritePrivateProfileStringW(u"S", u"K", u"V", u"C:\\Windows\\Temp\\save.ini");
    DWORD error = GetLastError();
    winsub::faults::FailWritesWithErrno(0);
    ASSERT_FALSE(written);
    winsub::user::QueueBoxAnswer(IDOK);
    ShowSaveFailure(context_, error, page_->window);
    EXPECT_EQ(LastBox().text.rfind(std::u16string(u"The settings could not be saved: ") + c.cause, 0), 0u)
        << winsub::Utf16ToUtf8(LastBox().text);
  }
}

}  // namespace
