// What the host's install takes from the model in its own process, through the description
// compiler and the model tables: the names under which it puts the driver's files.
#pragma once
#include <map>
#include <string>

#include "winsub/windows.h"

// The help file's name in the driver directory, as the interface DLL names it without printer
// data: the model's UI resource module with the language's two letters ("us") before the dot and
// the extension "chm". Empty when the model does not compile or names no module.
std::u16string HelpFileNameOfModel(const std::string& model);
// The driver name a printer gets unless --driver names another: the first driver of the model
// list, so that the driver finds its model entry.
std::u16string DefaultDriverName();
// The spool DLL's name in the model record, under which the stand-in is installed.
std::u16string SpoolDllName();
// How many values each setting of the model file offers a person, by setting id: a list's
// entries, a switch's two, a number range's whole numbers. Empty when the file does not compile.
std::map<WORD, long long> ValueCountsOfModel(const std::string& model);
