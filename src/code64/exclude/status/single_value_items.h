// The single-value items: a structure with one u32 value at byte 4 that is the stored value of
// one setting. A set checks the value against the setting and writes it, a verify compares, a
// get reads it back. What differs between them is one row each.
#pragma once
#include "winsub/types.h"

// What must hold before the item can be used.
enum SingleValueCondition : BYTE {
  kSingleNoCondition = 0,
  kSingleCapability,                  // capability answers neither 0 nor -1 (set and get)
  kSingleCapabilityAndColorMatching,  // as above; the set also needs rdmColorMatching on
  kSingleCompanionTool,               // set: the companion tool for merged jobs is installed
  kSingleMarginRule,                  // set: the margin function may be used; switched on first
  kSingleApiFunction,                 // the model INI's API function bits hold the mask (set
                                      // and get); the set takes 0 or 1 without the value check
};

// Where the value goes besides the settings image.
enum SingleValueStore : BYTE {
  kSingleStoreNone = 0,
  kSingleStoreAction,   // set: the shared job-action word goes to the per-user INI
  kSingleStoreUserIni,  // set writes the item to the per-user INI; get reads it back first
};

struct SingleValueItem {
  WORD id;
  WORD setting;
  DWORD dmFieldsBit;  // the public DEVMODE field's bit the set adds to dmFields, or 0
  SingleValueCondition condition;
  DWORD conditionArgument;  // the capability id or the API function mask
  SingleValueStore store;
};

// The row of an item, or null when the item is not a single-value item.
const SingleValueItem* FindSingleValueItem(DWORD id);
