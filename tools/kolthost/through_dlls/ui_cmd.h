// kolthost ui: a property sheet opened as an application (or the spooler's own dialog) opens
// it, with a scripted person in front of it.
#pragma once
#include <string>
#include <vector>

#include "ui_script_reader.h"

// Steps that need no window: they may stand before open and after the sheet has closed.
bool UiStepNeedsWindow(UiStepKind kind);

// The script's own checks beyond its lines: one open, and no step needing a window before
// it; false with the failing line (0 for the whole script) and a message.
bool CheckUiScriptOrder(const std::vector<UiStep>& steps, int* errorLine, std::string* error);
