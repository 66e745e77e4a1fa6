// DrvStartPage: the output path hears of every page first; the first page of a document (and
// the first after a DEVMODE reset) carries the job-level blocks, every page the page-start
// block and the page-begin record.
#include <cstdio>
#include <cstring>

#include "command_text/command_writer.h"
#include "context/printer_context.h"
#include "graphics/reset_page_drawing_state.h"
#include "job/job_settings.h"
#include "job/output_path.h"
#include "pdev/hooks.h"
#include "pdev/pdev.h"
#include "records/display_records.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "settings/paper/output_paper.h"
#include "tables/setting_ids.h"
#include "winsub/errors.h"
#include "winsub/unaligned.h"

namespace {
const char kJobNamePrefix[] = "@PJL SET JOBNAME = \"";
const char kJobNameSuffix[] = "\"\r\n";
constexpr size_t kPrefixBytes = sizeof kJobNamePrefix - 1;
constexpr size_t kSuffixBytes = sizeof kJobNameSuffix - 1;
constexpr size_t kLongestJobName = 255 - kPrefixBytes - kSuffixBytes;
static_assert(kLongestJobName == 232);

bool WriteHeader(RecordStream* stream, uint32_t type, uint32_t length) {
  StreamBlockHeader header = {type, length};
  return WriteRaw(stream, &header, sizeof header) != 0;
}

// The job-name line: the name cut to 232 bytes without splitting a double-byte character, its
// double quotes made single and its control characters dropped, so that it ends neither its
// quotes nor its line. Every write is checked.
bool WriteJobNameBlock(Pdev* pdev) {
  size_t cut = static_cast<size_t>(pdev->jobNameLength);
  if (cut > kLongestJobName) cut = kLongestJobName;
  char copied[kLongestJobName];
  auto n = static_cast<size_t>(CopyValueText(copied, pdev->jobName, cut, ValueText::kReplace));
  RecordStream* stream = &pdev->stream;
  return WriteHeader(stream, kBlockJobStart, static_cast<uint32_t>(kPrefixBytes + n + kSuffixBytes)) &&
         WriteRaw(stream, kJobNamePrefix, kPrefixBytes) && (n == 0 || WriteRaw(stream, copied, n)) &&
         WriteRaw(stream, kJobNameSuffix, kSuffixBytes);
}

bool NotificationWanted(PrinterContext* context) {
  return IsSettingEnabled(context, kSetting_rdmFunc2SelectJobComplete, 0) ||
         IsSettingEnabled(context, kSetting_rdmFunc2SelectJobErr, 0);
}

bool WriteNotificationBlock(Pdev* pdev) {
  PrinterContext* context = pdev->context;
  INT_PTR supported = GetItemValue(context, kSetting_rdmSupportFunc2SelectJobComplete) +
                      2 * GetItemValue(context, kSetting_rdmSupportFunc2SelectJobErr);
  INT_PTR chosen = GetItemValue(context, kSetting_rdmFunc2SelectJobComplete) +
                   2 * GetItemValue(context, kSetting_rdmFunc2SelectJobErr);
  auto mask = static_cast<uint16_t>(supported & chosen);
  char line[64];
  int n = std::snprintf(line, sizeof line, "@PJL COMMENT NOTIFICATION = \"0x%02x\" \r\n", mask);
  if (n <= 0 || static_cast<size_t>(n) >= sizeof line) return false;
  return WriteHeader(&pdev->stream, kBlockJobStart, static_cast<uint32_t>(n)) &&
         WriteRaw(&pdev->stream, line, static_cast<size_t>(n));
}

// The settings as the user chose them: the page-layout adjustments are undone for the block
// and made again after it.
bool WriteJobDevmodeBlock(Pdev* pdev) {
  PrinterContext* context = pdev->context;
  const BYTE* image = context->settingsImage;
  uint32_t length =
      uint32_t{winsub::LoadU16(image + kDevmodeSizeAt)} + winsub::LoadU16(image + kDevmodeExtraAt);
  if (length < kDevmodeBytes) length = kDevmodeBytes;
  if (length > kSettingsImageBytes) length = kSettingsImageBytes;
  if (!WriteHeader(&pdev->stream, kBlockJobDevmode, length)) return false;
  INT_PTR front = GetItemValue(context, kSetting_rdmFrontFunc);
  if (front & kFrontFuncRegionFit) RestorePageLayoutSlot(context, 0);
  if (front & kFrontFuncLargePaper) RestorePageLayoutSlot(context, 1);
  bool written = WriteRaw(&pdev->stream, image, length) != 0;
  PageLayoutSlot* slots = context->workArea ? context->workArea->pageLayoutSlots : nullptr;
  if (slots && (front & kFrontFuncRegionFit) && slots[0].taken) {
    ApplyRegionFit(context);
    slots[0].taken = 0;
  }
  if (slots && (front & kFrontFuncLargePaper) && slots[1].taken) {
    ApplyLargePaper(context);
    slots[1].taken = 0;
  }
  return written;
}

bool WriteJobLevelBlocks(Pdev* pdev) {
  bool first = pdev->pageCount == 1;
  pdev->flags &= ~kPdevResetInDocument;
  ResetStream(&pdev->stream);
  if (!WriteJobStartBlock(&pdev->stream, pdev->context)) return false;
  if (first && pdev->jobName && pdev->jobNameLength > 0 && !WriteJobNameBlock(pdev)) return false;
  if (first && NotificationWanted(pdev->context) && !WriteNotificationBlock(pdev)) return false;
  return !pdev->jobDevmodeBlock || WriteJobDevmodeBlock(pdev);
}

BOOL OpenPage(Pdev* pdev) {
  pdev->pageStarted = 1;
  // The output path hears of the page before the page-open test, as it always has.
  if (FilterOpen(pdev)) {
    auto* table = static_cast<FilterInterface*>(pdev->filterInterface);
    if (table->startPage) table->startPage(pdev->stream.spoolHandle);
  } else if (auto start = winsub::ProcAs<SplHandleFn>(SpoolExport(pdev, "DrvSplStartPage"))) {
    start(pdev->stream.spoolHandle);
  }
  if (pdev->flags & kPdevOutputFailed) return FALSE;
  if (pdev->flags & kPdevPageOpen) return TRUE;
  pdev->flags |= kPdevPageOpen;
  ++pdev->pageCount;
  if ((pdev->pageCount == 1 || (pdev->flags & kPdevResetInDocument)) && !WriteJobLevelBlocks(pdev))
    return FALSE;
  if (!RawFirstPage(pdev) && !WritePageStartBlock(&pdev->stream, pdev->context)) return FALSE;
  ResetPageDrawingState(pdev);
  pdev->lastFont.selected = 0;
  if (RawFirstPage(pdev)) return TRUE;
  return WritePageBeginRecord(&pdev->stream, static_cast<uint32_t>(pdev->printableWidth),
                              static_cast<uint32_t>(pdev->printableLength), pdev->resolution,
                              pdev->resolution) != nullptr;
}
}  // namespace

BOOL WINAPI DrvStartPage(SURFOBJ* pso) {
  Pdev* pdev = CheckedSurfacePdev(pso);
  if (!pdev) return FALSE;
  const DWORD errorBefore = GetLastError();
  return AnswerPage(OpenPage(pdev), errorBefore);
}
