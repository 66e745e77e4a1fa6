/*
 * Maps windows, screen points and caller-held pointers to the page and control records of a
 * context, and reads or writes the option item behind a control. The lookups are linear walks over
 * the context's page table and the control array of its pages, and they answer pointers into those
 * arrays, which stay valid only as long as the arrays do. The value and text functions go from
 * control to item and leave the work to the item store.
 */
#include "ui64/session/page_lookups.h"

#include "foundation/context_records.h"
#include "settings/item_store.h"
#include "winsub/user.h"

namespace {

const TableVector<PageRecord>* Pages(PrinterContext* context) {
  // Answers a table only when its rows exist, so callers need a single null test before walking
  // it.
  return context && context->pages && context->pages->rows ? context->pages : nullptr;
}

OptionItem* ItemOf(const ControlRecord* control) {
  // The record holds its item as an untyped const pointer; the item functions need it typed and
  // writable.
  return control ? static_cast<OptionItem*>(const_cast<void*>(control->optionItem)) : nullptr;
}

const ControlRecord* FindWindowIn(const PageRecord& page, HWND window) {
  for (int i = 0; i < page.controlCount; ++i)
    if (page.controls[i].window == window) return &page.controls[i];
  return nullptr;
}

}  // namespace

const PageRecord* FindPageByWindow(PrinterContext* context, HWND window) {
  const TableVector<PageRecord>* pages = Pages(context);
  // A null window is refused because it would match the first page whose window field is null.
  if (!pages || !window) return nullptr;
  for (int i = 0; i < pages->count; ++i)
    if (pages->rows[i].window == window) return &pages->rows[i];
  return nullptr;
}

const ControlRecord* FindControlByWindow(PrinterContext* context, const PageRecord* page, HWND window) {
  if (!window) return nullptr;
  // A given page limits the search to itself: a window that belongs to another page is not found.
  if (page) return page->controls ? FindWindowIn(*page, window) : nullptr;
  const TableVector<PageRecord>* pages = Pages(context);
  if (!pages) return nullptr;
  for (int i = 0; i < pages->count; ++i) {
    if (!pages->rows[i].controls) continue;
    if (const ControlRecord* found = FindWindowIn(pages->rows[i], window)) return found;
  }
  return nullptr;
}

const ControlRecord* ControlAtPoint(const PageRecord* page, LONG x, LONG y) {
  if (!page || !page->controls) return nullptr;
  // Later rows are drawn over earlier ones: the last that holds the point is the one seen.
  for (int i = page->controlCount - 1; i >= 0; --i) {
    const ControlRecord& control = page->controls[i];
    // Hidden controls and those without a window are passed over, so a visible one beneath them
    // can be found.
    if (!control.window || (control.state & kControlHiddenMask)) continue;
    RECT rect{};
    if (!GetWindowRect(control.window, &rect)) continue;
    // Screen coordinates, with the right and bottom edges outside: a control from 10 to 20 holds x
    // 19 but not 20, so neighbours sharing an edge never both match.
    if (x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom) return &control;
  }
  return nullptr;
}

INT_PTR GetControlValue(PrinterContext* context, const ControlRecord* control) {
  OptionItem* item = ItemOf(control);
  // The 0 for a control without an item cannot be told from an option code of 0.
  return item ? GetItemMappedValue(context, item) : 0;
}

DWORD SetControlValue(PrinterContext* context, const ControlRecord* control, INT_PTR optionCode) {
  OptionItem* item = ItemOf(control);
  return item ? SetItemMappedValue(context, item, optionCode) : 0;
}

BYTE* GetControlText(PrinterContext* context, WORD controlId, WCHAR* buffer) {
  // The control is sought by id with no page given, and null is answered when it has no item or
  // there is no buffer.
  OptionItem* item = ItemOf(FindControlById(context, nullptr, controlId));
  return item && buffer ? GetItemText(context, item, buffer) : nullptr;
}

BYTE* SetControlText(PrinterContext* context, WORD controlId, const WCHAR* text) {
  OptionItem* item = ItemOf(FindControlById(context, nullptr, controlId));
  return item && text ? SetItemText(context, item, text) : nullptr;
}

PageRecord* ContextPage(PrinterContext* context, const PageRecord* page) {
  const TableVector<PageRecord>* pages = Pages(context);
  if (!pages || !page) return nullptr;
  // Turns a read-only record into a writable one only if it lies in this context's own table; a
  // copy of a row or a record of another context gives null.
  if (page < pages->rows || page >= pages->rows + pages->count) return nullptr;
  return const_cast<PageRecord*>(page);
}

ControlRecord* ContextControl(PrinterContext* context, const ControlRecord* control) {
  const TableVector<PageRecord>* pages = Pages(context);
  if (!pages || !control) return nullptr;
  for (int i = 0; i < pages->count; ++i) {
    const PageRecord& page = pages->rows[i];
    // Controls live in one array per page, so the pointer is tested against each page's range in
    // turn; the position just past an array's end does not count.
    if (page.controls && control >= page.controls && control < page.controls + page.controlCount)
      return const_cast<ControlRecord*>(control);
  }
  return nullptr;
}
