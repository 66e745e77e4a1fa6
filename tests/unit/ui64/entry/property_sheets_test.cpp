// The document and device sheets as the common property sheet UI calls them, reason by reason,
// with a stand-in for its callback; the printer's own dialog and its write probe.
#include "ui64/entry/property_sheets.h"

#include <gtest/gtest.h>

#include <vector>

#include "context/library_state.h"
#include "context/printer_context.h"
#include "device/bidi_state.h"
#include "foundation/context_records.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "sheet_call_log.h"
#include "tables/setting_ids.h"
#include "ui64/entry/document_properties.h"
#include "ui64/session/interface_session.h"
#include "ui64/sheet/sheet_state.h"
#include "ui_context_fixture.h"
#include "winsub/host/user_host.h"
#include "winsub/prsht.h"
#include "winsub/spooler.h"

namespace {

using SheetWorker = LONG (*)(void*, LPARAM);

// Drives the document and device sheet workers the way the common property sheet UI does, INIT
// first and DESTROY last. INIT leaves a printer context in the info block's UserData, later
// reasons work on it, and DESTROY clears it and leaves the outcome in Result. The headers, the
// printer name and the output buffer live in the fixture because the blocks and headers carry only
// their addresses. RecordSheetCall stands in for the UI's callback, and its log is global, so it
// is cleared before each test. The last tests call the printer's own dialog and the prompting
// document call, which both end without a sheet.
class PropertySheetsTest : public UiContextTest {
 protected:
  PropertySheetsTest() : UiContextTest(kByTest) {}
  void SetUp() override {
    // A fatal failure in the base setup would only leave that function; this stops here too,
    // before printer_ goes into the headers.
    ASSERT_NO_FATAL_FAILURE(UiContextTest::SetUp());
    gSheetCalls.clear();
    winsub::spooler::ResetPublicationLog();
    winsub::user::ResetScript();
    document_.cbSize = 48;
    document_.hPrinter = printer_;
    document_.pszPrinterName = name_;
    document_.pdmOut = AsDevmode(output_);
    document_.fMode = DM_OUT_BUFFER | DM_PROMPT;
    device_.cbSize = 24;
    device_.hPrinter = printer_;
    device_.pszPrinterName = name_;
  }
  PROPSHEETUI_INFO Info(LPARAM header) {
    PROPSHEETUI_INFO info = {};
    info.cbSize = sizeof info;
    info.hComPropSheet = &info;
    info.pfnComPropSheet = RecordSheetCall;
    // The worker gets its header through this value, so a test passes 0 to present a sheet without
    // one.
    info.lParamInit = header;
    return info;
  }
  static LONG Call(SheetWorker worker, PROPSHEETUI_INFO* info, WORD reason, LPARAM lParam = 0) {
    // The reason travels inside the block, while lParam carries only that reason's own argument,
    // such as the address of a header or result record.
    info->Reason = reason;
    return worker(info, lParam);
  }
  static PrinterContext* ContextOf(const PROPSHEETUI_INFO& info) {
    return reinterpret_cast<PrinterContext*>(info.UserData);
  }
  // INIT, the user's decision (accept flag), DESTROY; the sheet's Result.
  ULONG_PTR CloseWith(SheetWorker worker, LPARAM header, DWORD accepted) {
    PROPSHEETUI_INFO info = Info(header);
    EXPECT_EQ(Call(worker, &info, PROPSHEETUI_REASON_INIT), 1);
    PrinterContext* context = ContextOf(info);
    // 0xFFFF is neither CPSUI_OK nor CPSUI_CANCEL, so a failed INIT cannot pass for either outcome
    // in the caller's comparison.
    if (!context) return 0xFFFF;
    // Setting the flag replaces the user's click. It has to happen between the two calls: INIT
    // creates the context that holds it and DESTROY releases that context.
    context->workArea->dialogAcceptedFlag = accepted;
    EXPECT_EQ(Call(worker, &info, PROPSHEETUI_REASON_DESTROY, 1), 1);
    EXPECT_EQ(info.UserData, 0u);
    return info.Result;
  }

  WCHAR name_[8] = u"Sample";
  std::vector<BYTE> output_ = DevmodeBuffer();
  DOCUMENTPROPERTYHEADER document_ = {};
  DEVICEPROPERTYHEADER device_ = {};
};

TEST_F(PropertySheetsTest, EveryReasonOfBothSheets) {
  struct Case {
    const char* sheet;
    SheetWorker worker;
    LPARAM header;
  };
  const Case cases[] = {{"document", DocumentSheetsWorker, reinterpret_cast<LPARAM>(&document_)},
                        {"device", DeviceSheetsWorker, reinterpret_cast<LPARAM>(&device_)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sheet);
    PROPSHEETUI_INFO info = Info(c.header);
    // Nothing before INIT made the sheet's context.
    EXPECT_EQ(Call(c.worker, &info, PROPSHEETUI_REASON_GET_INFO_HEADER), -1);
    ASSERT_EQ(Call(c.worker, &info, PROPSHEETUI_REASON_INIT), 1);
    PrinterContext* context = ContextOf(info);
    ASSERT_NE(context, nullptr);
    InterfaceSession* session = FindInterfaceSession(context);
    ASSERT_NE(session, nullptr);
    // The session keeps the callback and the handle from the INIT block, which lets interface code
    // call the property sheet UI between reasons.
    EXPECT_EQ(session->sheetCallback, &RecordSheetCall);
    EXPECT_EQ(session->sheetHandle, &info);

    PROPSHEETUI_INFO_HEADER header = {};
    EXPECT_EQ(Call(c.worker, &info, PROPSHEETUI_REASON_GET_INFO_HEADER, reinterpret_cast<LPARAM>(&header)),
              1);
    EXPECT_EQ(header.Flags, PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE);
    EXPECT_EQ(header.pTitle, name_);
    EXPECT_EQ(header.hInst, LibraryModuleHandle());
    EXPECT_EQ(header.IconID, 64082u);

    // The 7 is just a recognisable value: SET_RESULT must carry it from this record into
    // info.Result.
    SETRESULT_INFO result = {sizeof result, 0, nullptr, 7};
    EXPECT_EQ(Call(c.worker, &info, PROPSHEETUI_REASON_SET_RESULT, reinterpret_cast<LPARAM>(&result)), 1);
    EXPECT_EQ(info.Result, 7u);
    // An icon request is declined with -1, yet the unknown reason 99 below is answered with 1, so
    // the two must not share a default.
    EXPECT_EQ(Call(c.worker, &info, PROPSHEETUI_REASON_GET_ICON), -1);
    EXPECT_EQ(Call(c.worker, &info, 99), 1);
    EXPECT_EQ(Call(c.worker, &info, PROPSHEETUI_REASON_DESTROY), 1);
    EXPECT_EQ(info.UserData, 0u);
  }
  // A sheet without its header fails at once.
  PROPSHEETUI_INFO bare = Info(0);
  EXPECT_EQ(Call(DocumentSheetsWorker, &bare, PROPSHEETUI_REASON_INIT), -1);
  EXPECT_EQ(Call(DeviceSheetsWorker, &bare, PROPSHEETUI_REASON_INIT), -1);
  // A null block is refused even though a valid header address comes with it.
  EXPECT_EQ(DeviceSheetsWorker(nullptr, reinterpret_cast<LPARAM>(&device_)), -1);
}

TEST_F(PropertySheetsTest, ResultIsReportedOnlyWhenTheUserAccepted) {
  struct Case {
    const char* sheet;
    SheetWorker worker;
    LPARAM header;
    DWORD accepted;
    ULONG_PTR result;
  };
  const Case cases[] = {
      {"document", DocumentSheetsWorker, reinterpret_cast<LPARAM>(&document_), 1, CPSUI_OK},
      {"document", DocumentSheetsWorker, reinterpret_cast<LPARAM>(&document_), 0, CPSUI_CANCEL},
      {"device", DeviceSheetsWorker, reinterpret_cast<LPARAM>(&device_), 1, CPSUI_OK},
      {"device", DeviceSheetsWorker, reinterpret_cast<LPARAM>(&device_), 0, CPSUI_CANCEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sheet) + (c.accepted ? " accepted" : " cancelled"));
    // SetUp runs once for the whole test, so each case empties the log itself; otherwise an
    // accepted case would leave its call for the cancelled one after it.
    gSheetCalls.clear();
    EXPECT_EQ(CloseWith(c.worker, c.header, c.accepted), c.result);
    std::vector<UINT> functions;
    for (const SheetCall& call : gSheetCalls) functions.push_back(call.function);
    if (c.accepted) {
      // Accepting makes exactly one callback, which reports the result; its second parameter, 1,
      // equals CPSUI_OK. Cancelling makes no callback at all.
      ASSERT_EQ(functions, std::vector<UINT>{CPSFUNC_SET_RESULT});
      EXPECT_EQ(gSheetCalls[0].lParam1, 0);
      EXPECT_EQ(gSheetCalls[0].lParam2, 1);
    } else {
      EXPECT_TRUE(functions.empty());
    }
  }
}

// The sheet's end does not ask the printer to be ready again: a printer that can no longer be
// read (nor so its first use checked) still has the sheet's context released, for both sheets.
TEST_F(PropertySheetsTest, TheSheetsEndReleasesItsContextWhenThePrinterCannotBeRead) {
  struct Case {
    const char* sheet;
    SheetWorker worker;
    // A pointer to the field inside the header, so the loop can change the handle the worker finds
    // there while the sheet is open.
    HANDLE* printer;
    LPARAM header;
  };
  const Case cases[] = {
      {"document", DocumentSheetsWorker, &document_.hPrinter, reinterpret_cast<LPARAM>(&document_)},
      {"device", DeviceSheetsWorker, &device_.hPrinter, reinterpret_cast<LPARAM>(&device_)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sheet);
    *c.printer = printer_;
    PROPSHEETUI_INFO info = Info(c.header);
    // INIT still needs the working handle; the unusable one is put in only afterwards, so that
    // DESTROY alone meets it.
    ASSERT_EQ(Call(c.worker, &info, PROPSHEETUI_REASON_INIT), 1);
    ASSERT_NE(ContextOf(info), nullptr);
    *c.printer = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x7E57));
    EXPECT_EQ(Call(c.worker, &info, PROPSHEETUI_REASON_DESTROY), 1);
    EXPECT_EQ(info.UserData, 0u);
    // No accept flag was set, so the sheet ends as cancelled.
    EXPECT_EQ(info.Result, static_cast<ULONG_PTR>(CPSUI_CANCEL));
    *c.printer = printer_;
  }
}

// The document sheet's end over {OK, Cancel} x {a device acquisition pending or not} x {a
// nested preset edit committed or not}: OK commits and reports; Cancel after a pending
// acquisition still commits the acquired trays, reports and marks the acquisition done; Cancel
// after a nested commit reports what that commit did without writing again; a plain Cancel
// reports nothing. Whenever an acquisition was pending, the end marks it done.
TEST_F(PropertySheetsTest, TheDocumentSheetsEndByDecisionPendingAcquisitionAndNestedCommit) {
  struct Case {
    DWORD accepted;
    bool pending;
    bool nestedCommit;
    ULONG_PTR result;
    bool written;  // the caller's DEVMODE
  };
  // With Cancel, a nested commit outranks a pending acquisition: {0, true, false} gives CPSUI_OK
  // and a written DEVMODE, but {0, true, true} gives CPSUI_OK with the caller's buffer untouched.
  // With OK, neither flag changes the outcome.
  const Case cases[] = {
      {1, false, false, CPSUI_OK, true},      {1, true, false, CPSUI_OK, true},
      {1, false, true, CPSUI_OK, true},       {1, true, true, CPSUI_OK, true},
      {0, false, false, CPSUI_CANCEL, false}, {0, true, false, CPSUI_OK, true},
      {0, false, true, CPSUI_OK, false},      {0, true, true, CPSUI_OK, false},
  };
  // A fresh context reads the state as stored with the printer, not as the open sheet holds it. If
  // no context can be made the answer is -1, which matches neither expected value.
  auto pendingNow = [&] {
    PrinterContext* probe = MakeContext(printer_);
    int pending = probe ? IsAcquisitionPending(probe) : -1;
    if (probe) EndContext(probe);
    return pending;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "accepted " << c.accepted << " pending " << c.pending << " nested "
                                    << c.nestedCommit);
    // The BidiExFlag of the printer and that of the user are both reset first, as the previous
    // case's end may have changed them. Only then does BidiFlag alone decide whether an
    // acquisition is pending, which the check before INIT confirms.
    DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"BidiExFlag"));
    PrinterContext* reset = MakeContext(printer_);
    ASSERT_NE(reset, nullptr);
    SetUserBidiExFlag(reset, 0);
    EndContext(reset);
    DWORD flag = c.pending ? 1 : 0;
    ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"BidiFlag"), REG_BINARY,
                              reinterpret_cast<LPBYTE>(&flag), sizeof flag),
              static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_EQ(pendingNow(), c.pending ? 1 : 0);
    // Zeroing the buffer makes a non-zero dmSize proof that this case wrote it.
    std::fill(output_.begin(), output_.end(), 0);
    gSheetCalls.clear();
    PROPSHEETUI_INFO info = Info(reinterpret_cast<LPARAM>(&document_));
    ASSERT_EQ(Call(DocumentSheetsWorker, &info, PROPSHEETUI_REASON_INIT), 1);
    PrinterContext* context = ContextOf(info);
    ASSERT_NE(context, nullptr);
    context->workArea->dialogAcceptedFlag = c.accepted;
    // The flag stands in for a nested preset edit that was committed. It lives in the sheet state
    // of this context, so it can only be set after INIT.
    GetSheetState(context)->appliedFlag = c.nestedCommit ? 1 : 0;
    EXPECT_EQ(Call(DocumentSheetsWorker, &info, PROPSHEETUI_REASON_DESTROY), 1);
    EXPECT_EQ(info.Result, c.result);
    EXPECT_EQ(AsDevmode(output_)->dmSize != 0, c.written);
    // Checked for all eight cases: where nothing was pending it must stay so, and where something
    // was, even a cancelled sheet must have finished it.
    EXPECT_EQ(pendingNow(), 0);
  }
  // Printer data outlives the contexts, so the flags are cleared here to keep them from later
  // users of the same printer.
  DWORD clear = 0;
  SetPrinterDataW(printer_, const_cast<LPWSTR>(u"BidiFlag"), REG_BINARY, reinterpret_cast<LPBYTE>(&clear),
                  sizeof clear);
  DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"BidiExFlag"));
}

TEST_F(PropertySheetsTest, AcceptedDocumentSheetWritesTheCallersDevmode) {
  std::fill(output_.begin(), output_.end(), 0);
  document_.fMode = DM_OUT_BUFFER | DM_PROMPT;
  EXPECT_EQ(CloseWith(DocumentSheetsWorker, reinterpret_cast<LPARAM>(&document_), 1), CPSUI_OK);
  // The two sizes describe a complete DEVMODE, the public part followed by the driver's private
  // part.
  EXPECT_EQ(AsDevmode(output_)->dmSize, kPublicDevmodeBytes);
  EXPECT_EQ(AsDevmode(output_)->dmDriverExtra, kPrivateDevmodeBytes);
  // Cancelled, the output stays as the caller gave it.
  std::fill(output_.begin(), output_.end(), 0);
  EXPECT_EQ(CloseWith(DocumentSheetsWorker, reinterpret_cast<LPARAM>(&document_), 0), CPSUI_CANCEL);
  // The buffer was zeroed again after the accepted run, so 0 shows that the cancelled sheet wrote
  // no size.
  EXPECT_EQ(AsDevmode(output_)->dmSize, 0);
}

TEST_F(PropertySheetsTest, DeviceSheetKnowsWhetherItMayChangeThePrinter) {
  struct Case {
    WORD flags;
    DWORD mayChange;
    BYTE noPermission;
  };
  // The two values are opposites: without flags the session may change the printer (1) and the
  // no-permission byte is 0; DPS_NOPERMISSION turns them into 0 and 1.
  for (const Case c : {Case{0, 1, 0}, Case{DPS_NOPERMISSION, 0, 1}}) {
    SCOPED_TRACE(c.flags);
    device_.Flags = c.flags;
    PROPSHEETUI_INFO info = Info(reinterpret_cast<LPARAM>(&device_));
    ASSERT_EQ(Call(DeviceSheetsWorker, &info, PROPSHEETUI_REASON_INIT), 1);
    PrinterContext* context = ContextOf(info);
    EXPECT_EQ(FindInterfaceSession(context)->mayChangePrinter, c.mayChange);
    EXPECT_EQ(GetEnvironmentByte(context, kSetting_rdmNoPermission), c.noPermission);
    // The property type and the call source are 1 in both cases, so they do not depend on the
    // permission.
    EXPECT_EQ(GetEnvironmentByte(context, kSetting_rdmPropertyType), 1);
    EXPECT_EQ(GetCallSrc(context), 1);
    EXPECT_EQ(Call(DeviceSheetsWorker, &info, PROPSHEETUI_REASON_DESTROY), 1);
  }
}

TEST_F(PropertySheetsTest, DeviceSheetAsksTheSpoolerToRepublishOnEveryReason) {
  PROPSHEETUI_INFO info = Info(reinterpret_cast<LPARAM>(&device_));
  PROPSHEETUI_INFO_HEADER header = {};
  ASSERT_EQ(Call(DeviceSheetsWorker, &info, PROPSHEETUI_REASON_INIT), 1);
  ASSERT_EQ(
      Call(DeviceSheetsWorker, &info, PROPSHEETUI_REASON_GET_INFO_HEADER, reinterpret_cast<LPARAM>(&header)),
      1);
  ASSERT_EQ(Call(DeviceSheetsWorker, &info, PROPSHEETUI_REASON_DESTROY), 1);
  // One entry for each of the three calls above: INIT, GET_INFO_HEADER and DESTROY. SetUp empties
  // the log after the base setup, so nothing from there is counted.
  EXPECT_EQ(winsub::spooler::PublicationLog(), std::vector<std::string>(3, "Sample 2"));
}

TEST_F(PropertySheetsTest, HelpMenuOfAnHtmlHelpModelOffersHelp) {
  PROPSHEETUI_INFO info = Info(reinterpret_cast<LPARAM>(&document_));
  ASSERT_EQ(Call(DocumentSheetsWorker, &info, PROPSHEETUI_REASON_INIT), 1);
  // The handle is kept in a local because the sheet state must not be read after DESTROY, while
  // the last check still needs the menu.
  HMENU menu = FindSheetState(ContextOf(info))->helpMenu;
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(GetMenuItemCount(menu), 1);
  HWND owner =
      CreateWindowExW(0, u"STATIC", u"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // The queued choice takes the place of a click. With TPM_RETURNCMD the menu call returns the
  // chosen command's identifier instead of a success flag, hence the comparison with the command.
  winsub::user::QueueMenuChoice(kHelpMenuCommand);
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, 0, 0, 0, owner, nullptr),
            static_cast<BOOL>(kHelpMenuCommand));
  DestroyWindow(owner);
  EXPECT_EQ(Call(DocumentSheetsWorker, &info, PROPSHEETUI_REASON_DESTROY), 1);
  // GetMenuItemCount answers -1 for a handle that is no longer a menu, which shows that DESTROY
  // also destroyed the menu.
  EXPECT_EQ(GetMenuItemCount(menu), -1);
}

TEST_F(PropertySheetsTest, PrinterPropertiesProbesWriteAccessAndFailsWithoutASheet) {
  struct Case {
    bool administrator;
    DWORD probeResult;
  };
  for (const Case c : {Case{true, ERROR_SUCCESS}, Case{false, ERROR_ACCESS_DENIED}}) {
    SCOPED_TRACE(c.administrator);
    // The role is switched before the handle is opened, so both the opening and the later probe
    // run with the rights of this case.
    test_machine::SetAdministrator(c.administrator);
    HANDLE printer = Open(kUiPrinter, c.administrator);
    ASSERT_NE(printer, nullptr);
    winsub::spooler::ResetCallLog();
    // The sample model has no resource module: its sheet has no page, and the common
    // property sheet UI shows nothing, which changed nothing.
    EXPECT_FALSE(RunPrinterProperties(nullptr, printer));
    // The result checks sit inside a condition and would pass unnoticed if no call matched; this
    // flag makes a missing probe a failure. The probe is expected for both roles: it succeeds for
    // the administrator and is denied otherwise.
    bool probed = false;
    for (const auto& call : winsub::spooler::CallLog())
      if (call.function == "SetPrinterDataW" && call.valueName == u"Permission") {
        probed = true;
        EXPECT_EQ(call.result, c.probeResult);
        EXPECT_EQ(call.type, static_cast<DWORD>(REG_DWORD));
      }
    EXPECT_TRUE(probed);
  }
}

TEST_F(PropertySheetsTest, DocumentPropertiesWithAPromptAnswerMinusOneWithoutASheet) {
  // DM_PROMPT asks for the dialog as well as the output. As no sheet can be shown, the call
  // answers with the error value -1, which a caller can tell apart from a user's Cancel.
  std::vector<BYTE> out = DevmodeBuffer();
  EXPECT_EQ(
      DocumentPropertiesWorker(nullptr, printer_, name_, AsDevmode(out), nullptr, DM_OUT_BUFFER | DM_PROMPT),
      -1);
}
}  // namespace
