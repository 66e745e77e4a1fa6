// The page table (80 property pages and dialogs) with each page's control rows, and the
// lookups over the static table. Contexts carry their own copies; these lookups serve callers
// without a context.
#pragma once
#include "kolt/model_records.h"
#include "kolt/page_records.h"
#include "tables/setting_ids.h"

extern const PageRecord kPageRows[kPageCount];

const TableVector<PageRecord>* GetPageTable();
const PageRecord* FindPageRecord(WORD pageId);
const PageRecord* FindPageRecordByKey(WORD key);
// The page with that "RPD_IDD_" (or file dialog) name, exact and case-sensitive.
const PageRecord* FindPageRecordByName(const char* name);
// Control index of the page; null for a null page or an index past its controls.
const ControlRecord* GetPageControl(const PageRecord* page, int index);
// First control with the id / key in the page, or across all pages in table order when page is
// null.
const ControlRecord* FindControlById(const PageRecord* page, WORD controlId);
const ControlRecord* FindControlByKey(const PageRecord* page, WORD key);
// FindRpdName, then FindControlByKey with the name's key.
const ControlRecord* FindControlByName(const PageRecord* page, const char* name);
