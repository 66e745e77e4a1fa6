// Lookups over the static page and control tables.
#include "tables/page_tables.h"

#include <cstring>

#include "tables/model_tables.h"

static constinit const TableVector<PageRecord> kPageTable = {kPageCount, kPageRows};

const TableVector<PageRecord>* GetPageTable() { return &kPageTable; }

const PageRecord* FindPageRecord(WORD pageId) {
  for (const PageRecord& p : kPageRows) {
    if (p.pageId == pageId) return &p;
  }
  return nullptr;
}

// The key is cut to its low 16 bits before the compare; when pages share those bits, the first in
// table order is returned.
const PageRecord* FindPageRecordByKey(WORD key) {
  for (const PageRecord& p : kPageRows) {
    if (static_cast<WORD>(p.key) == key) return &p;
  }
  return nullptr;
}

const PageRecord* FindPageRecordByName(const char* name) {
  // strcmp needs a real string, so a null name ends here.
  if (name == nullptr) return nullptr;
  for (const PageRecord& p : kPageRows) {
    if (std::strcmp(p.name, name) == 0) return &p;
  }
  return nullptr;
}

const ControlRecord* GetPageControl(const PageRecord* page, int index) {
  if (page == nullptr || index < 0 || index >= page->controlCount) return nullptr;
  return &page->controls[index];
}

// First control of one page, or of every page in table order, that the test accepts.
template <typename Test>
static const ControlRecord* FindControl(const PageRecord* page, Test test) {
  // A given page becomes a range of one record and a null page the range of the whole table, so
  // one pair of loops serves both. The page is not looked for in kPageRows, so a record from a
  // context's own copy works as well.
  const PageRecord* first = page != nullptr ? page : kPageRows;
  const PageRecord* last = page != nullptr ? page + 1 : kPageRows + kPageCount;
  for (const PageRecord* p = first; p != last; ++p) {
    for (int i = 0; i < p->controlCount; ++i) {
      if (test(p->controls[i])) return &p->controls[i];
    }
  }
  return nullptr;
}

const ControlRecord* FindControlById(const PageRecord* page, WORD controlId) {
  return FindControl(page, [controlId](const ControlRecord& c) { return c.controlId == controlId; });
}

const ControlRecord* FindControlByKey(const PageRecord* page, WORD key) {
  return FindControl(page, [key](const ControlRecord& c) { return c.key == key; });
}

const ControlRecord* FindControlByName(const PageRecord* page, const char* name) {
  // The name gives a key and the key finds the control, so null means either an unknown name or a
  // known one without a control in the pages searched.
  const RpdNameRow* row = FindRpdName(name);
  if (row == nullptr) return nullptr;
  return FindControlByKey(page, row->key);
}
