// The questions the built-in conditions ask about the device configuration: which paper an
// input tray holds and how it is set, which finisher is installed and what it accepts, what a
// roll, cut tray or folding unit can deliver. Everything here only reads settings.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// ---- Trays --------------------------------------------------------------------------------

// Tray codes (DMBIN values below 256, driver codes from 256 on).
enum : WORD {
  kTrayCodeTray1 = 1,
  kTrayCodeTray3 = 2,
  kTrayCodeTray2 = 3,
  kTrayCodeManualOrMulti = 4,
  kTrayCodeAuto = 7,
  kTrayCodeLargeCapacity = 11,
  kTrayCodeTray4 = 256,
  kTrayCodeTray5 = 261,
  kTrayCodeTray6 = 262,
  kTrayCodeTray7 = 263,
  kTrayCodeExternal = 286,
  kTrayCodeRoll1 = 287,
  kTrayCodeRoll2 = 288,
  kTrayCodeRoll3 = 289,
  kTrayCodeRoll4 = 290,
  kTrayCodeCutTray1 = 295,
  kTrayCodeCutTray2 = 296,
};

// 1 when the tray is loaded with the paper in the set orientation (0 portrait-set,
// 1 landscape-set), else 0. Auto (7) walks the trays; unknown codes answer 0.
int TrayHoldsPaperAt(PrinterContext* context, WORD tray, WORD paper, int setOrientation);
// TrayHoldsPaperAt for the tray in dmDefaultSource.
int TrayHoldsPaper(PrinterContext* context, WORD paper, int setOrientation);
// As TrayHoldsPaper, with Auto taken as Tray 1.
int TrayHoldsPaperNoAuto(PrinterContext* context, WORD paper, int setOrientation);
// Writes the tray's paper code and set orientation and answers 1; writes nothing and answers 0
// when the tray has no entry (Auto, unknown codes, code 4 with neither feeder installed).
int GetTrayPaper(PrinterContext* context, WORD tray, WORD* paper, int* setOrientation);
// Conditions 856 and 857: the cover tray (rdmCoverInputTray) or the tray of rdmMPInputTray
// holds the same paper, set the same way, as the current source tray.
int IsCoverTraySamePaper(PrinterContext* context);
int IsMarkTraySamePaper(PrinterContext* context);

// ---- Finishers ----------------------------------------------------------------------------

enum FinisherGroup : int {
  kFinisherFin2000Or3000,
  kFinisherFin1000,
  kFinisherFinBF,
  kFinisherOutput14,
  kFinisherOutput15,
  kFinisherFinMF,
  kFinisherFin2,
  kFinisherFin50,
  kFinisherFin3,
  kFinisherFinDom,
  kFinisherZambezi,
  kFinisherGroupCount,
};

int HasFin2000Group(PrinterContext* context);
int HasFin3000Group(PrinterContext* context);
int HasFin2000Or3000(PrinterContext* context);
int HasFinMFGroup(PrinterContext* context);
int HasFin2Group(PrinterContext* context);
int HasFin50Group(PrinterContext* context);
int HasFin3Group(PrinterContext* context);
int HasFinDomGroup(PrinterContext* context);
int HasZambeziGroup(PrinterContext* context);
// 1 when any option of the group is installed (the single-option groups included).
int IsFinisherGroupInstalled(PrinterContext* context, FinisherGroup group);
// 1 when the group's finisher accepts the paper code.
int IsFinisherPaper(PrinterContext* context, FinisherGroup group, WORD paper);
int IsLandscapeExcludedPaper(PrinterContext* context, WORD paper);
// Conditions 750/751 (Zambezi), 779/780 (Fin50), 823/824 (FinMF): the installed finisher takes
// the effective output paper as the current tray holds it portrait-set or landscape-set.
int IsFinisherPortraitSet(PrinterContext* context, FinisherGroup group);
int IsFinisherLandscapeSet(PrinterContext* context, FinisherGroup group);

enum FeedDirection : int {
  kFeedNoAnswer = 0,
  kFeedShortEdge = 1,
  kFeedLongEdge = 2,
  kFeedEither = 3,
};
// Which edge must lead so that the selected staple or punch position can be reached.
int GetFinishingFeedDirection(PrinterContext* context);
int RequiresShortEdgeFeed(PrinterContext* context);
int RequiresLongEdgeFeed(PrinterContext* context);

// ---- Rolls, cut sheets and folding --------------------------------------------------------

int IsFreeSizePaper(WORD paper);
int IsFreeSizeSlotPaper(WORD paper);
// Conditions 763-765: the current roll or cut tray can deliver the paper.
int IsRollSizeSupported(PrinterContext* context, WORD paper);
// Conditions 786-790.
int IsFoldingFolderSizeSupported(PrinterContext* context);
int IsFoldingSizeSupported(PrinterContext* context);
int IsFoldingCornerSupported(PrinterContext* context);
int IsFoldingPunchSupported(PrinterContext* context);
int IsFoldingStampSupported(PrinterContext* context);
// Conditions 802-805, 813, 814: the roll or cut tray can feed the folding unit for the
// effective output paper, whatever the current source.
int IsTrayFoldingSupported(PrinterContext* context, WORD tray);

// ---- Custom sizes -------------------------------------------------------------------------

// 1 when the length setting's option code is beyond what the feeder takes (2 m by hand, 15 m
// or 30 m by address type), else 0.
int IsFreeSizeLengthOverLimit(PrinterContext* context, WORD lengthSetting, int manual);
