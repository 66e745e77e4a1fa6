// SysTreeView32: items under items, each with text, a parameter and a state, expanded or not.
// The person's selection of an item asks the parent (TVN_SELCHANGINGW, non-zero keeps the old
// one) and then tells it (TVN_SELCHANGEDW); so does TVM_SELECTITEM from code, as on Windows.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "user/controls/control_common.h"
#include "user/controls/control_frame.h"
#include "user/controls/control_procs.h"
#include "user/controls/user_actions.h"
#include "winsub/commctrl.h"
#include "winsub/wtext.h"

namespace {
// Keeps a tree of heap-allocated items, answers the messages that build, walk, select and expand
// it, and paints the rows that fit. An item's handle is its node's address, and NodeOf looks it up
// in `nodes` before anything reads through it. `nodes` owns the items while `roots` and each
// `children` list only order them, so Insert and Delete must keep both in step. Select is the one
// path for changing the selection on request, whether from a script or from TVM_SELECTITEM, and it
// consults the parent.
const int kRowHeight = 16;
const int kIndent = 19;

// A null `parent` marks a root item. `childCount` is only what the caller declared, and GetItem
// falls back on it while `children` is empty.
struct TreeNode {
  TreeNode* parent = nullptr;
  std::vector<TreeNode*> children;
  std::u16string text;
  LPARAM param = 0;
  UINT state = 0;
  int image = 0, selectedImage = 0, childCount = 0;
};
struct TreeState {
  std::vector<TreeNode*> roots;
  std::set<TreeNode*> nodes;  // every live item, owned here
  TreeNode* selected = nullptr;
  HFONT font = nullptr;
  // The flat set reaches each item once, so no walk down the tree is needed and no item is deleted
  // twice.
  ~TreeState() {
    for (TreeNode* node : nodes) delete node;
  }
};

HTREEITEM Handle(TreeNode* node) { return reinterpret_cast<HTREEITEM>(node); }
void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

// Null and special values such as TVI_ROOT are not in the set and also come out as null, so
// callers that give them a meaning must test for them separately.
TreeNode* NodeOf(const TreeState& state, HTREEITEM item) {
  auto* node = reinterpret_cast<TreeNode*>(item);
  return state.nodes.count(node) != 0 ? node : nullptr;
}

// The result is a reference to the real list, so inserting or erasing through it changes the tree
// itself.
std::vector<TreeNode*>& SiblingsOf(TreeState* state, TreeNode* parent) {
  return parent != nullptr ? parent->children : state->roots;
}

void Fill(TreeNode* node, const TVITEMW& item) {
  // A text pointer of -1 is the Windows marker for text supplied on request, not an address, so it
  // must not be read; the item's text then stays as it was.
  if ((item.mask & TVIF_TEXT) && item.pszText != nullptr && reinterpret_cast<INT_PTR>(item.pszText) != -1)
    node->text = item.pszText;
  if (item.mask & TVIF_PARAM) node->param = item.lParam;
  // Only bits in the mask change: state 0x22 with mask 0x20 and a new value of 0 becomes 0x02, so
  // collapsing an item this way leaves it selected.
  if (item.mask & TVIF_STATE) node->state = (node->state & ~item.stateMask) | (item.state & item.stateMask);
  if (item.mask & TVIF_IMAGE) node->image = item.iImage;
  if (item.mask & TVIF_SELECTEDIMAGE) node->selectedImage = item.iSelectedImage;
  if (item.mask & TVIF_CHILDREN) node->childCount = item.cChildren;
}

size_t InsertPosition(const std::vector<TreeNode*>& siblings, HTREEITEM after, const std::u16string& text) {
  if (after == TVI_FIRST) return 0;
  if (after == TVI_LAST || after == nullptr) return siblings.size();
  if (after == TVI_SORT) {
    size_t at = 0;
    while (at < siblings.size() && winsub::FoldCase(siblings[at]->text) <= winsub::FoldCase(text)) ++at;
    return at;
  }
  // An `after` handle that is not among these siblings puts the item at the end.
  for (size_t i = 0; i < siblings.size(); ++i)
    if (Handle(siblings[i]) == after) return i + 1;
  return siblings.size();
}

LRESULT Insert(HWND hwnd, TreeState* state, const TVINSERTSTRUCTW* insert) {
  if (insert == nullptr) return 0;
  TreeNode* parent = nullptr;
  if (insert->hParent != nullptr && insert->hParent != TVI_ROOT) {
    // An unknown parent is refused before anything is allocated, so there is nothing to undo.
    parent = NodeOf(*state, insert->hParent);
    if (parent == nullptr) return 0;
  }
  auto* node = new TreeNode;
  node->parent = parent;
  // The text has to be in place before InsertPosition runs, since a sorted insertion compares it
  // with the siblings.
  Fill(node, insert->item);
  std::vector<TreeNode*>& siblings = SiblingsOf(state, parent);
  siblings.insert(siblings.begin() +
                      static_cast<std::ptrdiff_t>(InsertPosition(siblings, insert->hInsertAfter, node->text)),
                  node);
  // From here on NodeOf recognises the handle and the state's destructor will free the item.
  state->nodes.insert(node);
  Redraw(hwnd);
  return reinterpret_cast<LRESULT>(Handle(node));
}

// Children go first, because the list naming them is lost with the node. The node is not taken out
// of its parent's list, so the caller must do that. If the selected item is deleted, the selection
// becomes null without a notice.
void DeleteSubtree(TreeState* state, TreeNode* node) {
  for (TreeNode* child : node->children) DeleteSubtree(state, child);
  if (state->selected == node) state->selected = nullptr;
  state->nodes.erase(node);
  delete node;
}

// TVI_ROOT (or null) deletes every item.
LRESULT Delete(HWND hwnd, TreeState* state, HTREEITEM item) {
  if (item == TVI_ROOT || item == nullptr) {
    // DeleteSubtree leaves `roots` untouched, which keeps this loop valid; the list of dead
    // pointers is emptied straight afterwards.
    for (TreeNode* root : state->roots) DeleteSubtree(state, root);
    state->roots.clear();
    Redraw(hwnd);
    return TRUE;
  }
  TreeNode* node = NodeOf(*state, item);
  if (node == nullptr) return FALSE;
  // The item is unlinked while its `parent` can still be read; afterwards the sibling list would
  // hold a pointer to freed memory.
  std::vector<TreeNode*>& siblings = SiblingsOf(state, node->parent);
  for (size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i] == node) siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(i));
  DeleteSubtree(state, node);
  Redraw(hwnd);
  return TRUE;
}

TreeNode* Neighbour(TreeState* state, TreeNode* node, int step) {
  std::vector<TreeNode*>& siblings = SiblingsOf(state, node->parent);
  for (size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i] != node) continue;
    if (step < 0) return i > 0 ? siblings[i - 1] : nullptr;
    return i + 1 < siblings.size() ? siblings[i + 1] : nullptr;
  }
  return nullptr;
}

LRESULT NextItem(TreeState* state, WPARAM flag, HTREEITEM item) {
  if (flag == TVGN_ROOT) return state->roots.empty() ? 0 : reinterpret_cast<LRESULT>(Handle(state->roots[0]));
  // The root and caret requests ignore `item`, so they are answered before the handle check, which
  // would turn away a null one.
  if (flag == TVGN_CARET) return reinterpret_cast<LRESULT>(state->selected);
  TreeNode* node = NodeOf(*state, item);
  if (node == nullptr) return 0;
  TreeNode* found = nullptr;
  if (flag == TVGN_NEXT) found = Neighbour(state, node, 1);
  if (flag == TVGN_PREVIOUS) found = Neighbour(state, node, -1);
  if (flag == TVGN_PARENT) found = node->parent;
  if (flag == TVGN_CHILD) found = node->children.empty() ? nullptr : node->children[0];
  return reinterpret_cast<LRESULT>(found);
}

// A null node stands for "no item" and gives a null handle with zero state and parameter, as when
// the first selection has no old item.
void Describe(const TreeNode* node, TVITEMW* item) {
  item->hItem = reinterpret_cast<HTREEITEM>(const_cast<TreeNode*>(node));
  item->mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
  item->state = node != nullptr ? node->state : 0;
  item->lParam = node != nullptr ? node->param : 0;
}

LRESULT GetItem(const TreeState& state, TVITEMW* item) {
  if (item == nullptr) return FALSE;
  TreeNode* node = NodeOf(state, item->hItem);
  if (node == nullptr) return FALSE;
  if ((item->mask & TVIF_TEXT) && item->pszText != nullptr && item->cchTextMax > 0) {
    // One place is kept for the terminator: a buffer of 4 receives three characters and then the
    // zero.
    size_t most = static_cast<size_t>(item->cchTextMax - 1);
    size_t count = node->text.size() < most ? node->text.size() : most;
    node->text.copy(item->pszText, count);
    item->pszText[count] = 0;
  }
  if (item->mask & TVIF_PARAM) item->lParam = node->param;
  // A zero stateMask is read as a request for every state bit, not for none.
  if (item->mask & TVIF_STATE) item->state = node->state & (item->stateMask != 0 ? item->stateMask : ~0u);
  if (item->mask & TVIF_IMAGE) item->iImage = node->image;
  if (item->mask & TVIF_SELECTEDIMAGE) item->iSelectedImage = node->selectedImage;
  // Real children are reported as 1 however many there are. Without them the declared count is
  // returned, so an item can announce children before they are inserted.
  if (item->mask & TVIF_CHILDREN) item->cChildren = node->children.empty() ? node->childCount : 1;
  return TRUE;
}

LRESULT Select(HWND hwnd, TreeState* state, TreeNode* node, UINT action) {
  // Selecting what is already selected succeeds without a notice, and so does clearing an empty
  // selection.
  if (node == state->selected) return TRUE;
  NMTREEVIEWW change{};
  change.action = action;
  // Both descriptions are taken before any state changes, so the old item still shows
  // TVIS_SELECTED in them. The second notice sends a copy of the same descriptions.
  Describe(state->selected, &change.itemOld);
  Describe(node, &change.itemNew);
  if (winsub::controls::NotifyParentHeader(hwnd, &change.hdr, TVN_SELCHANGINGW) != 0) return FALSE;
  if (state->selected != nullptr) state->selected->state &= ~TVIS_SELECTED;
  state->selected = node;
  if (node != nullptr) node->state |= TVIS_SELECTED;
  Redraw(hwnd);
  NMTREEVIEWW done = change;
  winsub::controls::NotifyParentHeader(hwnd, &done.hdr, TVN_SELCHANGEDW);
  return TRUE;
}

LRESULT Expand(HWND hwnd, TreeState* state, WPARAM code, HTREEITEM item) {
  TreeNode* node = NodeOf(*state, item);
  if (node == nullptr) return FALSE;
  if (code & TVE_EXPAND) node->state |= TVIS_EXPANDED;
  if (code & TVE_COLLAPSE) node->state &= ~TVIS_EXPANDED;
  Redraw(hwnd);
  return TRUE;
}

// `row` is one counter shared by the whole recursion, so an expanded item's children take the
// lines right after it and its next sibling follows them. An item at depth 1 on row 2 starts 19
// pixels in and 32 down.
void PaintRows(HDC dc, const TreeState& state, const std::vector<TreeNode*>& nodes, int depth, int* row,
               const RECT& client, bool enabled) {
  for (TreeNode* node : nodes) {
    int top = client.top + *row * kRowHeight;
    // The counter no longer advances once a row falls below the client area, so the outer levels
    // stop at this same test.
    if (top >= client.bottom) return;
    RECT line{client.left + depth * kIndent, top, client.right, top + kRowHeight};
    if (node == state.selected) winsub::controls::FillColour(dc, line, COLOR_HIGHLIGHT);
    winsub::controls::DrawItemText(dc, state.font, node->text, line, enabled, node == state.selected);
    ++*row;
    if (node->state & TVIS_EXPANDED) PaintRows(dc, state, node->children, depth + 1, row, client, enabled);
  }
}

LRESULT OnPaint(HWND hwnd, const TreeState& state) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(hwnd, &paint);
  if (dc == nullptr) return 0;
  RECT client{};
  GetClientRect(hwnd, &client);
  winsub::controls::FillColour(dc, client, COLOR_WINDOW);
  int row = 0;
  PaintRows(dc, state, state.roots, 0, &row, client, IsWindowEnabled(hwnd));
  EndPaint(hwnd, &paint);
  return 0;
}

LRESULT OnMessage(HWND hwnd, TreeState* state, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == winsub::user::kUserSelectTreeItem) {
    TreeNode* node = NodeOf(*state, reinterpret_cast<HTREEITEM>(lParam));
    // A scripted choice needs a live item and an enabled window, so unlike TVM_SELECTITEM it
    // cannot clear the selection.
    if (node == nullptr || !IsWindowEnabled(hwnd)) return 0;
    SetFocus(hwnd);
    return Select(hwnd, state, node, TVC_BYMOUSE);
  }
  switch (message) {
    case TVM_INSERTITEMW:
      return Insert(hwnd, state, reinterpret_cast<const TVINSERTSTRUCTW*>(lParam));
    case TVM_DELETEITEM:
      return Delete(hwnd, state, reinterpret_cast<HTREEITEM>(lParam));
    case TVM_GETCOUNT:
      return static_cast<LRESULT>(state->nodes.size());
    case TVM_GETNEXTITEM:
      return NextItem(state, wParam, reinterpret_cast<HTREEITEM>(lParam));
    case TVM_GETITEMW:
      return GetItem(*state, reinterpret_cast<TVITEMW*>(lParam));
    case TVM_EXPAND:
      return Expand(hwnd, state, wParam, reinterpret_cast<HTREEITEM>(lParam));
    case TVM_SELECTITEM: {
      if (wParam != TVGN_CARET) return FALSE;
      TreeNode* node = NodeOf(*state, reinterpret_cast<HTREEITEM>(lParam));
      // Null and unknown handles both give a null node, so lParam tells them apart: null clears
      // the selection, and an unknown handle is refused.
      if (node == nullptr && lParam != 0) return FALSE;
      return Select(hwnd, state, node, TVC_UNKNOWN);
    }
    case WM_LBUTTONDOWN:
      SetFocus(hwnd);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

winsub::controls::ControlFrame<TreeState> gTrees{
    .own = OnMessage,
    .paint = OnPaint,
    .dialogCode = winsub::controls::FixedDialogCode<DLGC_WANTARROWS | DLGC_WANTCHARS>,
    .enable = winsub::controls::EnableRepaint::kNone,
    .font = &TreeState::font};
}  // namespace

namespace winsub::controls {
LRESULT CALLBACK TreeViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControl(gTrees, hwnd, message, wParam, lParam);
}
}  // namespace winsub::controls
