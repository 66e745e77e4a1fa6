// The window tree: destruction order, z-order walks, subclassing, window properties, other
// threads' windows and handles that are no longer (or never were) windows.
#include <functional>
#include <thread>

#include "user_fixture.h"

namespace user_tree_test {

namespace {
using Strings = std::vector<std::string>;

// These tests build small trees of recorder windows, act on them through the Win32 calls and
// compare the resulting links, return values and message order. The recorders share one log, and
// TakeHeard empties it, so each test discards the creation messages before the step it measures.
// Helpers flatten the log or the sibling links into vectors that can be compared whole. Windows
// belong to the thread that created them, and one test crosses that line on purpose. The rest
// check that names, handles, focus and capture keep their rules after windows are changed or
// destroyed.
class UserTreeTest : public UserTest {};

// The substring matches both DESTROY and NCDESTROY entries, and their relative order is kept,
// which is what the caller compares.
Strings Destructions(const Strings& heard) {
  Strings out;
  for (const std::string& h : heard)
    if (h.find("DESTROY") != std::string::npos) out.push_back(h);
  return out;
}

TEST_F(UserTreeTest, DestructionRunsOwnedWindowsFirstThenParentBeforeChildrenAndNcDestroyInnermostFirst) {
  HWND p = Recorder(u"P");
  HWND a = Recorder(u"A", p);
  Recorder(u"A1", a);
  Recorder(u"B", p);
  // The owner passed is A, a child window, so the call has to climb to A's top-level ancestor P.
  HWND owned = CreateWindowExW(0, kRecorderClass, u"O", WS_POPUP, 0, 0, 10, 10, a, nullptr, nullptr, nullptr);
  ASSERT_NE(owned, nullptr);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), p) << "an owner is always a top-level window";
  TakeHeard();

  ASSERT_TRUE(DestroyWindow(p));
  // O is finished completely before P hears anything. From there each window hears DESTROY on the
  // way down and NCDESTROY on the way back up, one subtree at a time: A1 and A are done before B
  // starts, and P closes the list.
  EXPECT_EQ(Destructions(TakeHeard()),
            (Strings{"O:DESTROY", "O:NCDESTROY", "P:DESTROY", "A:DESTROY", "A1:DESTROY", "A1:NCDESTROY",
                     "A:NCDESTROY", "B:DESTROY", "B:NCDESTROY", "P:NCDESTROY"}));
  EXPECT_FALSE(IsWindow(p));
  EXPECT_FALSE(IsWindow(a));
  EXPECT_FALSE(IsWindow(owned));
}

// Starts at the topmost child and follows the next links; a parent without children gives an empty
// list.
std::vector<HWND> ChildOrder(HWND parent) {
  std::vector<HWND> out;
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
  return out;
}

// Walks from the last child by the previous links but inserts at the front, so the result equals
// ChildOrder whenever the two directions agree. A broken back link shows up as a difference.
std::vector<HWND> BackwardOrder(HWND parent) {
  std::vector<HWND> out;
  for (HWND c = GetWindow(GetWindow(parent, GW_CHILD), GW_HWNDLAST); c; c = GetWindow(c, GW_HWNDPREV))
    out.insert(out.begin(), c);
  return out;
}

TEST_F(UserTreeTest, ZOrderWalksFollowCreationOrderAndSetWindowPos) {
  HWND p = Recorder(u"P");
  HWND a = Recorder(u"A", p), b = Recorder(u"B", p), c = Recorder(u"C", p);
  struct Case {
    const char* what;
    HWND moved;
    HWND after;
    std::vector<HWND> order;
  };
  // The cases build on each other: each one starts from the order the previous one left. Moving A
  // after B turns A, B, C into B, A, C, and moving C after B then gives B, C, A.
  const Case cases[] = {
      {"created: top first, in creation order", nullptr, nullptr, {a, b, c}},
      {"C to the top", c, HWND_TOP, {c, a, b}},
      {"C to the bottom", c, HWND_BOTTOM, {a, b, c}},
      {"A after B", a, b, {b, a, c}},
      {"C after B", c, b, {b, c, a}},
  };
  for (const Case& k : cases) {
    // The two flags make the call ignore the zero position and size, so only the order changes.
    if (k.moved) ASSERT_TRUE(SetWindowPos(k.moved, k.after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_EQ(ChildOrder(p), k.order) << k.what;
    EXPECT_EQ(BackwardOrder(p), k.order) << k.what << " (walked backwards)";
  }
  // A window gone from before the others, and one new at the end, after walks that left each
  // window's place remembered.
  ASSERT_TRUE(DestroyWindow(b));
  // The last case left B, C, A, so without B the rest is C, A.
  EXPECT_EQ(ChildOrder(p), (std::vector<HWND>{c, a}));
  HWND d = Recorder(u"D", p);
  // A new child joins at the bottom of its siblings, not at the top.
  EXPECT_EQ(ChildOrder(p), (std::vector<HWND>{c, a, d}));
  EXPECT_EQ(BackwardOrder(p), (std::vector<HWND>{c, a, d}));
  EXPECT_EQ(GetWindow(p, GW_HWNDNEXT), nullptr);
  EXPECT_EQ(GetParent(a), p);
  EXPECT_TRUE(IsChild(p, a));
  DestroyWindow(p);
}

WNDPROC gOriginal = nullptr;
// Marks only WM_APP, and does so before forwarding, so its entry comes ahead of the window's own.
// Everything else passes through silently.
LRESULT CALLBACK Subclass(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_APP) HeardLog().push_back("subclass:APP+0");
  return CallWindowProcW(gOriginal, hwnd, msg, wParam, lParam);
}

TEST_F(UserTreeTest, SubclassingAnswersTheOldProcedureAndSeesMessagesFirst) {
  HWND w = Recorder(u"W");
  gOriginal =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Subclass)));
  // The exact function pointer is answered, and the subclass needs it to forward messages.
  EXPECT_EQ(gOriginal, &RecordingProc);
  EXPECT_EQ(GetWindowLongPtrW(w, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(Subclass));
  TakeHeard();
  // A send to a window of the same thread runs the procedure directly, so no pump is needed before
  // reading the log.
  SendMessageW(w, WM_APP, 0, 0);
  EXPECT_EQ(TakeHeard(), (Strings{"subclass:APP+0", "W:APP+0"}));
  // Putting the old one back answers the subclass.
  EXPECT_EQ(SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(gOriginal)),
            reinterpret_cast<LONG_PTR>(Subclass));
  // The class keeps its own procedure whatever a window does.
  WNDCLASSEXW wc{};
  // The structure's size must be filled in before the call, which uses it to recognise the
  // version.
  wc.cbSize = sizeof wc;
  ASSERT_TRUE(GetClassInfoExW(nullptr, kRecorderClass, &wc));
  EXPECT_EQ(wc.lpfnWndProc, &RecordingProc);
  DestroyWindow(w);
}

TEST_F(UserTreeTest, TheDialogClassAnswersItsOwnProcedure) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  ASSERT_TRUE(GetClassInfoExW(nullptr, u"#32770", &wc));
  ASSERT_NE(wc.lpfnWndProc, nullptr);
  // WC_DIALOG is the atom form of the class whose name is "#32770", so the text lookup above and
  // this creation must reach the same class.
  HWND d = CreateWindowExW(0, WC_DIALOG, u"D", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(GetWindowLongPtrW(d, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(wc.lpfnWndProc));
  WCHAR name[16];
  // The count leaves out the terminating null: "#32770" has 6 characters.
  EXPECT_EQ(GetClassNameW(d, name, 16), 6);
  EXPECT_EQ(std::u16string(name), u"#32770");
  DestroyWindow(d);
}

TEST_F(UserTreeTest, AnotherThreadsWindowFailsWithoutWaiting) {
  HWND w = Recorder(u"W");
  winsub::user::PumpMessages();
  TakeHeard();
  // Each result starts as the opposite of what is expected, so a call that never ran cannot pass.
  LRESULT sent = 1;
  DWORD sendError = 0, destroyError = 0;
  BOOL destroyed = TRUE, posted = FALSE;
  std::thread other([&] {
    sent = SendMessageW(w, WM_APP, 0, 0);
    // The last error belongs to the calling thread, so it has to be read here, before the next
    // call can replace it.
    sendError = GetLastError();
    destroyed = DestroyWindow(w);
    destroyError = GetLastError();
    posted = PostMessageW(w, WM_APP + 1, 0, 0);
  });
  // This thread pumps nothing while it joins. A send that waited for the window's owner would
  // therefore hang the test instead of failing.
  other.join();
  EXPECT_EQ(sent, 0);
  EXPECT_EQ(sendError, static_cast<DWORD>(ERROR_WINDOW_OF_OTHER_THREAD));
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(destroyError, static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // A post from there queues on the window's own thread.
  EXPECT_TRUE(posted);
  EXPECT_TRUE(IsWindow(w));
  winsub::user::PumpMessages();
  // Only the post arrives; the refused send left nothing behind in the queue.
  EXPECT_EQ(TakeHeard(), (Strings{"W:APP+1"}));
  DestroyWindow(w);
}

// A window property is found by its name without regard to case (a long name too), an atom's
// also by its "#n" text; setting it again replaces it, and removing it answers it once.
TEST_F(UserTreeTest, PropertiesAreFoundByNameWithoutCaseAndByAtom) {
  HWND w = Recorder(u"props");
  // Both long strings are named variables because the case table keeps only a pointer to the text.
  const std::u16string longName(100, u'p');
  const std::u16string longUpper(100, u'P');
  // The handles are plain marker values, stored and compared but never used as objects.
  HANDLE one = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(1));
  HANDLE two = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(2));
  HANDLE three = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(3));
  ASSERT_TRUE(SetPropW(w, u"KoltPage", one));
  ASSERT_TRUE(SetPropW(w, u"\u00E4rger", two));
  // An atom travels as a small integer in place of the name pointer, so 42 here is not an address.
  ASSERT_TRUE(SetPropW(w, reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(42)), three));
  ASSERT_TRUE(SetPropW(w, longName.c_str(), one));
  struct Case {
    const char16_t* name;
    HANDLE found;
  };
  // The umlaut pair shows that case folding reaches beyond ASCII, and "KoltPage2" that a name
  // sharing only its beginning does not match.
  const Case cases[] = {{u"koltpage", one}, {u"KOLTPAGE", one},       {u"\u00C4RGER", two},   {u"#42", three},
                        {u"#43", nullptr},  {longUpper.c_str(), one}, {u"KoltPage2", nullptr}};
  for (const Case& c : cases) EXPECT_EQ(GetPropW(w, c.name), c.found) << winsub::Utf16ToUtf8(c.name);
  EXPECT_EQ(GetPropW(w, reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(42))), three);
  ASSERT_TRUE(SetPropW(w, u"KOLTPAGE", two));
  EXPECT_EQ(GetPropW(w, u"KoltPage"), two);
  EXPECT_EQ(RemovePropW(w, u"koltPAGE"), two);
  // Had the differently cased set above added a second entry instead of replacing the first, this
  // would still find one.
  EXPECT_EQ(RemovePropW(w, u"KoltPage"), nullptr);
  EXPECT_EQ(GetPropW(w, u"KoltPage"), nullptr);
  DestroyWindow(w);
}

TEST_F(UserTreeTest, UnknownOrDestroyedWindowsAnswerZeroWithInvalidWindowHandle) {
  HWND destroyed = Recorder(u"gone");
  DestroyWindow(destroyed);
  // A value no creation call returned, in contrast to the handle above, which was once valid.
  HWND made_up = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7777));
  struct Call {
    const char* name;
    // LONG_PTR is wide enough for handles, counts and BOOL alike, so one table can compare every
    // failure with 0.
    std::function<LONG_PTR(HWND)> call;
  };
  const Call calls[] = {
      {"SendMessageW", [](HWND h) { return SendMessageW(h, WM_APP, 0, 0); }},
      {"PostMessageW", [](HWND h) { return PostMessageW(h, WM_APP, 0, 0); }},
      {"DestroyWindow", [](HWND h) { return DestroyWindow(h); }},
      {"ShowWindow", [](HWND h) { return ShowWindow(h, SW_SHOW); }},
      {"EnableWindow", [](HWND h) { return EnableWindow(h, FALSE); }},
      {"IsWindowEnabled", [](HWND h) { return IsWindowEnabled(h); }},
      {"GetParent", [](HWND h) { return reinterpret_cast<LONG_PTR>(GetParent(h)); }},
      {"GetWindow", [](HWND h) { return reinterpret_cast<LONG_PTR>(GetWindow(h, GW_CHILD)); }},
      {"GetWindowLongPtrW", [](HWND h) { return GetWindowLongPtrW(h, GWLP_USERDATA); }},
      {"SetWindowLongPtrW", [](HWND h) { return SetWindowLongPtrW(h, GWLP_USERDATA, 5); }},
      {"GetWindowTextW",
       [](HWND h) {
         // The buffers in these lambdas stay uninitialised because only the return value is looked
         // at.
         WCHAR t[8];
         return static_cast<LONG_PTR>(GetWindowTextW(h, t, 8));
       }},
      {"SetWindowTextW", [](HWND h) { return SetWindowTextW(h, u"x"); }},
      {"GetClassNameW",
       [](HWND h) {
         WCHAR t[8];
         return static_cast<LONG_PTR>(GetClassNameW(h, t, 8));
       }},
      {"GetWindowRect",
       [](HWND h) {
         RECT r;
         return GetWindowRect(h, &r);
       }},
      {"GetClientRect",
       [](HWND h) {
         RECT r;
         return GetClientRect(h, &r);
       }},
      {"InvalidateRect", [](HWND h) { return InvalidateRect(h, nullptr, TRUE); }},
      {"GetUpdateRect",
       [](HWND h) {
         RECT r;
         return GetUpdateRect(h, &r, FALSE);
       }},
      {"BeginPaint",
       [](HWND h) {
         PAINTSTRUCT ps;
         return reinterpret_cast<LONG_PTR>(BeginPaint(h, &ps));
       }},
      {"SetTimer", [](HWND h) { return static_cast<LONG_PTR>(SetTimer(h, 1, 100, nullptr)); }},
      {"GetDlgItem", [](HWND h) { return reinterpret_cast<LONG_PTR>(GetDlgItem(h, 1)); }},
      {"GetDlgCtrlID", [](HWND h) { return static_cast<LONG_PTR>(GetDlgCtrlID(h)); }},
      {"SetFocus", [](HWND h) { return reinterpret_cast<LONG_PTR>(SetFocus(h)); }},
      {"EndDialog", [](HWND h) { return EndDialog(h, 1); }},
      {"ClientToScreen",
       [](HWND h) {
         POINT p{};
         return ClientToScreen(h, &p);
       }},
  };
  for (HWND bad : {destroyed, made_up}) {
    for (const Call& c : calls) {
      // Zero is also an ordinary answer for some of these calls, such as GetParent on a top-level
      // window, so the error code carries the proof and must not be left over from the previous
      // call.
      SetLastError(0);
      EXPECT_EQ(c.call(bad), 0) << c.name;
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE)) << c.name;
    }
  }
}

TEST_F(UserTreeTest, HandlesAreNeverReused) {
  HWND first = Recorder(u"one");
  DestroyWindow(first);
  // Created straight after the destruction, when a freed handle value would be the easiest to hand
  // out again.
  HWND second = Recorder(u"two");
  EXPECT_NE(second, first);
  EXPECT_FALSE(IsWindow(first));
  DestroyWindow(second);
}

TEST_F(UserTreeTest, FocusAndCaptureChangesAreHeardInWindowsOrder) {
  HWND p = Recorder(u"P");
  HWND a = Recorder(u"A", p), b = Recorder(u"B", p);
  SetFocus(a);
  TakeHeard();
  // Success answers the window that had the focus before, here A.
  EXPECT_EQ(SetFocus(b), a);
  EXPECT_EQ(GetFocus(), b);
  EXPECT_EQ(TakeHeard(), (Strings{"A:KILLFOCUS", "B:SETFOCUS"}));
  // A disabled window cannot take the focus; disabling the focus window takes it away.
  EnableWindow(a, FALSE);
  // Null here means refusal: B still holds the focus, so a successful call would have answered B.
  EXPECT_EQ(SetFocus(a), nullptr);
  EnableWindow(b, FALSE);
  EXPECT_EQ(GetFocus(), nullptr);
  TakeHeard();

  SetCapture(a);
  EXPECT_EQ(GetCapture(), a);
  SetCapture(b);
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
  // The loser of the capture is told in both cases: A when B takes it, B when it is released. The
  // first SetCapture displaced nobody and adds no entry.
  EXPECT_EQ(TakeHeard(), (Strings{"A:CAPTURECHANGED", "B:CAPTURECHANGED"}));
  DestroyWindow(p);
}

TEST_F(UserTreeTest, FindWindowMatchesClassAndTitleOfTopLevelWindows) {
  HWND a = Recorder(u"Alpha");
  HWND b = Recorder(u"Beta");
  Recorder(u"Gamma", a);
  // The title is matched without regard to case: "beta" finds "Beta".
  EXPECT_EQ(FindWindowW(kRecorderClass, u"beta"), b);
  // A null class matches windows of any class, leaving the title to decide.
  EXPECT_EQ(FindWindowW(nullptr, u"Alpha"), a);
  EXPECT_EQ(FindWindowW(kRecorderClass, u"Gamma"), nullptr) << "children are not searched";
  EXPECT_EQ(FindWindowW(u"NoSuchClass", nullptr), nullptr);
  // Takes the child Gamma with it, so only the two top-level windows need destroying.
  DestroyWindow(a);
  DestroyWindow(b);
}
}  // namespace

}  // namespace user_tree_test
