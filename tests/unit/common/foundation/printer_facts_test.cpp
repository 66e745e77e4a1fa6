/*
 * Exercises the printer queries and the per-context cache of printer facts against a simulated
 * spooler. The query tests check that a block comes back filled, or null on failure, and release
 * it with FreeMem. The cache tests read SpoolerCalls around a first question and later ones, so an
 * unchanged count proves that an answer came from the context's area. The fixture closes the
 * printers a test opened once that test is over.
 */
#include "foundation/printer_facts.h"

#include <gtest/gtest.h>

#include "foundation/alloc.h"
#include "services_machine.h"
#include "test_context.h"
#include "test_text.h"
#include "winsub/faults.h"

namespace printer_facts_test {

using namespace services_test;

namespace {
class PrinterFactsTest : public MachineTest {
 protected:
  // Handles are closed before the base teardown, since they belong to the machine that the base
  // fixture manages.
  void TearDown() override {
    ClosePrinters();
    MachineTest::TearDown();
  }
};
}  // namespace

TEST_F(PrinterFactsTest, QueriesReturnZeroFilledBlocksOrNull) {
  HANDLE printer = AddLocalPrinter(u"Local", u"KOLT Driver");
  auto* info = static_cast<PRINTER_INFO_2W*>(QueryPrinterAlloc(printer, 2));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(Wide(info->pPrinterName), u"Local");
  FreeMem(info);
  auto* driver = static_cast<DRIVER_INFO_3W*>(QueryDriverAlloc(printer, 3));
  ASSERT_NE(driver, nullptr);
  EXPECT_NE(driver->pDriverPath, nullptr);
  FreeMem(driver);
  // Null must be accepted, so the result of a failed query can be freed without a check.
  FreeMem(nullptr);
  EXPECT_EQ(QueryPrinterAlloc(nullptr, 2), nullptr);
  // A failed allocation gives null and leaks nothing.
  long long live = winsub::faults::LiveAllocations();
  // The live count is taken before the fault is armed and compared afterwards, so a block that the
  // failing query allocated and did not release would show as a difference.
  winsub::faults::FailAllocationAt(1);
  EXPECT_EQ(QueryPrinterAlloc(printer, 2), nullptr);
  winsub::faults::FailAllocationAt(0);
  EXPECT_EQ(winsub::faults::LiveAllocations(), live);
}

TEST_F(PrinterFactsTest, AllocPrinterInfoGivesTheLevelTwoBlock) {
  HANDLE printer = AddLocalPrinter(u"Local", u"KOLT Driver");
  auto* info = static_cast<PRINTER_INFO_2W*>(AllocPrinterInfo(printer, 2));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(Wide(info->pPrinterName), u"Local");
  EXPECT_EQ(Wide(info->pDriverName), u"KOLT Driver");
  FreeMem(info);
  EXPECT_EQ(AllocPrinterInfo(nullptr, 2), nullptr);
}

TEST_F(PrinterFactsTest, ConnectionAndAttributesAreAskedOnceThenCached) {
  HANDLE printer = AddConnection(u"\\\\srv\\share", u"\\\\srv", u"KOLT Driver");
  auto test = MakeTestContext(printer);
  long long before = SpoolerCalls();
  EXPECT_EQ(IsConnectionQueue(test->get()), 1);
  long long afterFirst = SpoolerCalls();
  EXPECT_GT(afterFirst, before);
  EXPECT_EQ(IsConnectionQueue(test->get()), 1);
  EXPECT_EQ(TestPrinterAttribute(PRINTER_ATTRIBUTE_ENABLE_BIDI, test->get()), 0);
  EXPECT_EQ(Wide(test->area.plainPrinterName), u"\\\\srv\\share");
  EXPECT_EQ(SpoolerCalls(), afterFirst);  // the first query filled every cache
}

TEST_F(PrinterFactsTest, AttributeTestQueriesOnceForABidiQueue) {
  HANDLE printer = AddLocalPrinter(u"Bidi", u"KOLT Driver");
  PRINTER_INFO_2W* info = static_cast<PRINTER_INFO_2W*>(QueryPrinterAlloc(printer, 2));
  ASSERT_NE(info, nullptr);
  info->Attributes |= PRINTER_ATTRIBUTE_ENABLE_BIDI;
  ASSERT_TRUE(SetPrinterW(printer, 2, reinterpret_cast<LPBYTE>(info), 0));
  FreeMem(info);
  auto test = MakeTestContext(printer);
  long long before = SpoolerCalls();
  EXPECT_EQ(IsBidiEnabledQueue(test->get()), 1);
  long long afterFirst = SpoolerCalls();
  EXPECT_GT(afterFirst, before);
  EXPECT_EQ(TestPrinterAttribute(PRINTER_ATTRIBUTE_ENABLE_BIDI, test->get()), 1);
  // The negative answer is cached as well: it comes from the block the first query fetched.
  EXPECT_EQ(IsConnectionQueue(test->get()), 0);
  EXPECT_EQ(SpoolerCalls(), afterFirst);
}

TEST_F(PrinterFactsTest, FailedQueryIsRememberedAsNotAConnection) {
  auto test = MakeTestContext(nullptr);
  EXPECT_EQ(IsConnectionQueue(test->get()), 0);
  // State 2 records a known answer of no connection, where 1 records a connection. Storing it
  // keeps a failing query from being repeated with the next question.
  EXPECT_EQ(test->area.connectionState, 2);
  long long calls = SpoolerCalls();
  EXPECT_EQ(IsConnectionQueue(test->get()), 0);
  EXPECT_EQ(SpoolerCalls(), calls);
}

TEST_F(PrinterFactsTest, CachePrinterInfoFillsOnlyEmptyCaches) {
  auto test = MakeTestContext();
  WCHAR server[] = u"\\\\srv";
  WCHAR name[] = u"Queue";
  WCHAR driver[] = u"A driver name that is much longer than the cache holds";
  PRINTER_INFO_2W info = {};
  info.pServerName = server;
  info.pPrinterName = name;
  info.pDriverName = driver;
  info.Attributes = 0x840;
  CachePrinterInfo(&info, test->get());
  EXPECT_EQ(test->area.connectionState, 1);
  EXPECT_EQ(test->area.attributes, 0x840u);
  EXPECT_EQ(Wide(test->area.printerName), u"Queue");
  EXPECT_EQ(test->area.driverName[kDriverNameChars - 1], 0);  // cut, and terminated inside the cache
  // The kept text is exactly one unit shorter than the cache, so the cut uses all the room there
  // is and leaves the last unit to the terminator.
  EXPECT_EQ(std::u16string(test->area.driverName).size(), size_t(kDriverNameChars - 1));
  WCHAR other[] = u"Other";
  info.pPrinterName = other;
  // The second block has another printer name and no server, so rewriting a filled cache would
  // show in the name or in the connection state.
  info.pServerName = nullptr;
  CachePrinterInfo(&info, test->get());
  EXPECT_EQ(Wide(test->area.printerName), u"Queue");
  EXPECT_EQ(test->area.connectionState, 1);
  // A null block and a null context must both be ignored.
  CachePrinterInfo(nullptr, test->get());
  CachePrinterInfo(&info, nullptr);
}

}  // namespace printer_facts_test
