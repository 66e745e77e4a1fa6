// The model's pages and controls by id and by RPD name, looked up in the model tables linked into
// the host's own process: how the commands that drive the shipped interface DLL's windows name
// what they find there and read the names a script gives.
#pragma once
#include <vector>

#include "kolt/page_records.h"
#include "winsub/windows.h"

// The page of that id, or of that RPD_IDD_ name; null when the model has none.
const PageRecord* ModelPage(WORD pageId);
const PageRecord* ModelPageNamed(const char* name);
// Every page of the model's page table, in its order.
std::vector<const PageRecord*> ModelPages();
// The page's control of that id; null for a null page or a control it lacks.
const ControlRecord* PageControlWithId(const PageRecord* page, WORD controlId);
// The page's control at that index of its table; null for a null page or an index past its controls.
const ControlRecord* PageControlAt(const PageRecord* page, int index);
// The control of that RPD name on any page; null when none.
const ControlRecord* ControlNamed(const char* name);
// The control's RPD name; null when it has none.
const char* ControlName(const ControlRecord* control);
// Whether the control is a group's title (a static a person tells from a label by its place).
bool IsGroupFrame(const ControlRecord* control);
// The setting the control's RPD name shows; 0 for none.
WORD ControlSetting(const ControlRecord* control);
// Whether the setting is kept in the document's private DEVMODE part (not a public field, not
// the device's or the sheet's own work): such a setting reaches the job only through the model.
bool IsPrivateDocumentSetting(WORD settingId);
// Whether the setting is the sheet's own, kept with the user's lists whatever the model declares:
// a preset's name and comment.
bool IsSheetOwnSetting(WORD settingId);
// What a person types into an empty field of that setting when it holds a name they give (a
// preset's, a stamp's, a quality set's, a custom size's) or a stamp's words; null for any other
// setting (a number, a password, a code, a path), which a walk fills as it does.
const char16_t* WordsPersonGives(WORD settingId);
