// What the host's install takes from the model in its own process, through the description
// compiler and the model tables: the names under which it puts the driver's files.
#pragma once
#include <string>

// The help file's name in the driver directory, as the interface DLL names it without printer
// data: the model's UI resource module with the language's two letters ("us") before the dot and
// the extension "chm". Empty when the model does not compile or names no module.
std::u16string HelpFileNameOfModel(const std::string& model);
// The driver name a printer gets unless --driver names another: the first driver of the model
// list, so that the driver finds its model entry.
std::u16string DefaultDriverName();
// The spool DLL's name in the model record, under which the stand-in is installed.
std::u16string SpoolDllName();
