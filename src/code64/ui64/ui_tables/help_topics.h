// The HTML Help topics of the help ids that pages and controls carry: where in the compiled
// help file each id's text lies.
#pragma once
#include "winsub/windows.h"

struct HelpTopicRow {
  WORD helpId;
  const WCHAR* path;  // folder "/" topic file, optionally "#" anchor
};
// The rows by ascending help id, ended by a row whose help id is 0.
const HelpTopicRow* GetHelpTopicTable();
