// The deliverable whose process the host plays when it makes a context in its own process: the
// variant that deliverable's DllMain registers and the caller mode its contexts carry. Every
// in-process command attaches one of these, so that the host makes no context a deliverable
// would not make.
#pragma once
#include <string>

#include "winsub/windows.h"

struct LibraryVariant;

struct DeliverableForm {
  const char* name;  // "exc", "ui" or "gr", as --as takes it
  const LibraryVariant* (*variant)();
  DWORD mode;  // the caller mode of the deliverable's contexts
};

// The form of that name; null when there is none.
const DeliverableForm* FindDeliverableForm(const std::string& name);
// The interface DLL's form: the configuration DLL that the spooler's printer events, the
// property sheets, the job-credential cycle and the preset installation run in.
const DeliverableForm& InterfaceForm();
// Attaches the common library as the form's DllMain does: its variant, then the process state.
void AttachAsDeliverable(const DeliverableForm& form);
