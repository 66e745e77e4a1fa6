// Messages: sent messages run the procedure at once on the window's own thread; posted ones
// queue per thread; WM_PAINT comes when the queue is empty and a visible window is invalid,
// then WM_TIMER from the machine clock. Waiting never hangs: an idle wait takes the scripted
// user's next step, else moves the manual clock to the next due timer, else ends.
#include <algorithm>
#include <deque>
#include <memory>
#include <unordered_map>

#include "gdi/window_dc.h"
#include "user/window/script_state.h"
#include "user/window/window_table.h"
#include "winsub/clock.h"
#include "winsub/errors.h"
#include "winsub/host/user_host.h"
#include "winsub/machine.h"
#include "winsub/wtext.h"

namespace winsub::user {
namespace {
// A timer is known by its window and id together, and a queue holds a pair once because SetTimer
// overwrites a match. A null hwnd marks a thread timer.
struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT elapse;
  TIMERPROC proc;
  ULONGLONG due;
};

// Other threads reach posted and timers through PostMessageW and ForgetWindowMessages, so those,
// and the quit fields, are touched under QueueLock. The peek count and the last time and point are
// used by the owning thread alone and need no lock.
struct ThreadQueue {
  std::deque<MSG> posted;
  std::vector<Timer> timers;
  // A flag, not a queued message: repeated calls before it is taken give one WM_QUIT with the
  // latest code.
  bool quit = false;
  int quitCode = 0;
  int emptyPeeks = 0;  // consecutive peeks that found nothing: a busy wait
  DWORD lastTime = 0;
  POINT lastPoint{0, 0};
};

constexpr UINT_PTR kFirstThreadTimerId = 0x7FFF0000;
// Real-clock waits sleep in slices so a timer set meanwhile by another path is not missed.
constexpr DWORD kRealWaitSliceMs = 20;
constexpr int kPumpLimit = 100000;

// Not recursive: code that holds it must not call QueueOf, PostMessageW or PostQuitMessage.
// PostMessageW and SetTimer let go of the table's lock before taking this one. It is never
// deleted, so it stays usable while the process shuts down.
std::mutex& QueueLock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}

std::unordered_map<std::thread::id, std::shared_ptr<ThreadQueue>>& Queues() {
  static auto* queues = new std::unordered_map<std::thread::id, std::shared_ptr<ThreadQueue>>;
  return *queues;
}

// Makes the queue on first use, so a message can be posted to a thread that has not pumped yet.
// The shared pointer keeps the queue usable after the lock is released.
std::shared_ptr<ThreadQueue> QueueOf(std::thread::id thread) {
  std::lock_guard<std::mutex> guard(QueueLock());
  auto& slot = Queues()[thread];
  if (!slot) slot = std::make_shared<ThreadQueue>();
  return slot;
}

// The first call on a thread takes QueueLock inside QueueOf, so callers fetch their queue before
// they lock; the other way round would deadlock. Later calls use the cached pointer.
ThreadQueue& MyQueue() {
  thread_local std::shared_ptr<ThreadQueue> mine = QueueOf(std::this_thread::get_id());
  return *mine;
}

bool ManualClock() { return machine::GetSetting("clock.mode", "real") == "manual"; }

// Moves clock.tick and clock.time by the same amount and never backwards: from tick 1000 and time
// 5000, a target of 1250 gives 1250 and 5250.
void AdvanceManualClockTo(ULONGLONG tick) {
  long long now = machine::GetSettingInt("clock.tick", 0);
  if (static_cast<long long>(tick) <= now) return;
  long long delta = static_cast<long long>(tick) - now;
  machine::SetSetting("clock.tick", std::to_string(tick));
  machine::SetSetting("clock.time", std::to_string(machine::GetSettingInt("clock.time", 0) + delta));
}

bool InRange(UINT msg, UINT low, UINT high) { return (low == 0 && high == 0) || (msg >= low && msg <= high); }

bool MatchesWindow(HWND msgWindow, HWND filter) {
  if (filter == nullptr) return true;
  // A filter of -1 asks for messages that belong to no window.
  if (filter == reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1))) return msgWindow == nullptr;
  return msgWindow == filter || IsChild(filter, msgWindow);
}

// Stamped when built: a posted message carries the time and cursor place of the post, while quit,
// paint and timer messages carry those of the peek.
MSG MakeMsg(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG m{};
  m.hwnd = hwnd;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = GetTickCount();
  GetCursorPos(&m.pt);
  return m;
}

bool TakePosted(ThreadQueue& q, LPMSG msg, HWND filter, UINT low, UINT high, bool remove) {
  std::lock_guard<std::mutex> guard(QueueLock());
  for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
    if (!InRange(it->message, low, high) || !MatchesWindow(it->hwnd, filter)) continue;
    *msg = *it;
    if (remove) q.posted.erase(it);
    return true;
  }
  return false;
}

// Peek comes here after TakePosted, so matching posted messages go out before the quit. Only the
// message range can hold it back; the window filter is not asked.
bool TakeQuit(ThreadQueue& q, LPMSG msg, UINT low, UINT high, bool remove) {
  std::lock_guard<std::mutex> guard(QueueLock());
  if (!q.quit || !InRange(WM_QUIT, low, high)) return false;
  *msg = MakeMsg(nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0);
  if (remove) q.quit = false;
  return true;
}

// Nothing is cleared here, hence no remove flag: the same window can be reported again until
// BeginPaint or ValidateRect clears its invalid mark.
bool TakePaint(LPMSG msg, HWND filter, UINT low, UINT high) {
  if (!InRange(WM_PAINT, low, high)) return false;
  for (HWND h : WindowsOfThread(std::this_thread::get_id())) {
    bool invalid;
    {
      std::lock_guard<std::recursive_mutex> guard(TableLock());
      Window* w = Find(h);
      invalid = w && w->invalid && !w->destroying;
    }
    if (invalid && MatchesWindow(h, filter) && IsWindowVisible(h)) {
      *msg = MakeMsg(h, WM_PAINT, 0, 0);
      return true;
    }
  }
  return false;
}

bool TakeTimer(ThreadQueue& q, LPMSG msg, HWND filter, UINT low, UINT high, bool remove) {
  if (!InRange(WM_TIMER, low, high)) return false;
  std::lock_guard<std::mutex> guard(QueueLock());
  if (q.timers.empty()) return false;
  ULONGLONG now = GetTickCount64();
  Timer* best = nullptr;
  // The most overdue timer wins; on a tie the strict comparison keeps the one stored first.
  for (Timer& t : q.timers)
    if (t.due <= now && MatchesWindow(t.hwnd, filter) && (best == nullptr || t.due < best->due)) best = &t;
  if (best == nullptr) return false;
  *msg = MakeMsg(best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc));
  // The next due time counts from now, so missed periods are not made up: with a period of 100 and
  // a due time of 1000, a take at 1350 gives one message and a next due time of 1450.
  if (remove) best->due = now + best->elapse;
  return true;
}

// Looks once; the callers add the idle steps. The chain stops at the first source that has
// something, so its order is the priority, and a steady flow of posted messages holds back paints
// and timers.
bool Peek(LPMSG msg, HWND filter, UINT low, UINT high, bool remove) {
  ThreadQueue& q = MyQueue();
  bool found = TakePosted(q, msg, filter, low, high, remove) || TakeQuit(q, msg, low, high, remove) ||
               TakePaint(msg, filter, low, high) || TakeTimer(q, msg, filter, low, high, remove);
  if (found) {
    q.lastTime = msg->time;
    q.lastPoint = msg->pt;
    // A message taken by any loop ends a run of empty peeks: two single checks made while
    // handling two different messages are no busy wait.
    q.emptyPeeks = 0;
  }
  return found;
}

// The earliest due time of the thread's timers; false when it has none.
bool NextTimerDue(ULONGLONG* due) {
  ThreadQueue& q = MyQueue();
  std::lock_guard<std::mutex> guard(QueueLock());
  if (q.timers.empty()) return false;
  *due = q.timers.front().due;
  for (const Timer& t : q.timers) *due = std::min(*due, t.due);
  return true;
}

// Progress means look again, not that a message is waiting. Nothing means there was neither a
// script step nor a timer to wait for.
enum class Idle { Progress, Nothing };

// One idle step of a wait: the scripted user's next step, else the next timer.
Idle IdleStep(HWND modalWindow) {
  // A step of the scripted user starts a new run: the peeks its handling makes count afresh.
  MyQueue().emptyPeeks = 0;
  if (RunNextScriptStep(modalWindow)) return Idle::Progress;
  ULONGLONG due = 0;
  if (!NextTimerDue(&due)) return Idle::Nothing;
  if (ManualClock()) {
    // The jump makes the timer due at once, so the caller's next peek can take it without real
    // waiting.
    AdvanceManualClockTo(due);
    return Idle::Progress;
  }
  ULONGLONG now = GetTickCount64();
  // For a timer due in 250 ms this sleeps 20 ms and lets the caller peek again; for one already
  // due it does not sleep.
  if (due > now) Sleep(static_cast<DWORD>(std::min<ULONGLONG>(due - now, kRealWaitSliceMs)));
  return Idle::Progress;
}

HWND TopModalWindow() { return CurrentModalWindow(); }
}  // namespace

// Walks the queues of all threads and drops what names the window, so its handle is not given out
// by a later peek. Quit flags stay. A null hwnd would match thread messages and thread timers.
void ForgetWindowMessages(HWND hwnd) {
  std::lock_guard<std::mutex> guard(QueueLock());
  for (auto& [thread, q] : Queues()) {
    q->posted.erase(
        std::remove_if(q->posted.begin(), q->posted.end(), [&](const MSG& m) { return m.hwnd == hwnd; }),
        q->posted.end());
    q->timers.erase(
        std::remove_if(q->timers.begin(), q->timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
        q->timers.end());
  }
}

// The procedure pointer is copied under the lock and called after the release, so the procedure
// may send messages, replace itself or destroy its window. The lock is recursive: a caller that
// still held it would keep it through the whole call.
LRESULT CallProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc;
  {
    std::lock_guard<std::recursive_mutex> guard(TableLock());
    Window* w = Find(hwnd);
    if (w == nullptr) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    // A message for another thread's window is refused, not passed on; the sender sees 0 and the
    // last error.
    if (w->thread != std::this_thread::get_id()) {
      SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
      return 0;
    }
    proc = w->procedure;
  }
  return proc(hwnd, msg, wParam, lParam);
}

WINSUB_CXX_API int PumpMessages() {
  int count = 0;
  MSG msg;
  // Bounded: a window that invalidates itself while painting must not hold the pump for ever.
  for (; count < kPumpLimit && Peek(&msg, nullptr, 0, 0, true); ++count) {
    if (msg.message == WM_QUIT) {
      // Peek has just cleared the quit flag, so it is set again for the loop outside this one.
      PostQuitMessage(static_cast<INT>(msg.wParam));
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return count;
}

// Answers true when *ended was set or the window is gone, and false when a quit or an empty idle
// wait cut the loop short. *ended is read afresh each round, after the last round's message or
// idle step.
bool RunModalLoop(HWND window, const bool* ended) {
  ModalScope scope(window);
  while (!*ended) {
    if (window && !IsWindow(window)) return true;
    MSG msg;
    if (Peek(&msg, nullptr, 0, 0, true)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<INT>(msg.wParam));
        return false;
      }
      // A true answer means the dialog code has dealt with the message; dispatching it too would
      // handle it twice.
      if (window == nullptr || !IsDialogMessageW(window, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      continue;
    }
    if (IdleStep(window) == Idle::Nothing) {
      WCHAR className[64] = {};
      GetClassNameW(window, className, 64);
      RecordError("a modal loop (" + Utf16ToUtf8(className) +
                  ") waited with nothing scripted and no timer: it ends cancelled");
      return false;
    }
  }
  return true;
}
}  // namespace winsub::user

using winsub::user::Find;
using winsub::user::FindOrFail;
using winsub::user::TableLock;
using winsub::user::Window;
using Guard = std::lock_guard<std::recursive_mutex>;

// ---- Sending and posting -----------------------------------------------------------------------------
WINSUB_API LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return winsub::user::CallProcedure(hwnd, msg, wParam, lParam);
}

WINSUB_API LRESULT SendDlgItemMessageW(HWND dialog, INT id, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SendMessageW(item, msg, wParam, lParam) : 0;
}

// Calls the given procedure directly, with no look at the window's record or thread; a replacement
// procedure can use it to pass a message on to the one SetWindowLongPtrW returned.
WINSUB_API LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

WINSUB_API BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  std::thread::id thread = std::this_thread::get_id();
  // A message for a window goes to the queue of the window's thread, one without a window to the
  // caller's own.
  if (hwnd) {
    Guard guard(TableLock());
    Window* w = FindOrFail(hwnd);
    if (w == nullptr) return FALSE;
    thread = w->thread;
  }
  auto q = winsub::user::QueueOf(thread);
  MSG m = winsub::user::MakeMsg(hwnd, msg, wParam, lParam);
  std::lock_guard<std::mutex> guard(winsub::user::QueueLock());
  q->posted.push_back(m);
  return TRUE;
}

WINSUB_API void PostQuitMessage(INT exitCode) {
  winsub::user::ThreadQueue& q = winsub::user::MyQueue();
  std::lock_guard<std::mutex> guard(winsub::user::QueueLock());
  q.quit = true;
  q.quitCode = exitCode;
}

// A peek that finds nothing twice in a row is a busy wait (a loop polling for its own end):
// the second one takes an idle step, so such a loop advances; a single draining peek never does.
WINSUB_API BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove) {
  if (msg == nullptr) return FALSE;
  winsub::user::ThreadQueue& q = winsub::user::MyQueue();
  bool take = (remove & PM_REMOVE) != 0;
  if (winsub::user::Peek(msg, hwnd, filterMin, filterMax, take)) {
    q.emptyPeeks = 0;
    return TRUE;
  }
  // The first miss of a run makes the count 1 and returns; the second makes it 2, resets it and
  // takes one idle step, so a polling loop gets a step on every second miss.
  if (++q.emptyPeeks < 2) return FALSE;
  q.emptyPeeks = 0;
  if (winsub::user::IdleStep(winsub::user::TopModalWindow()) == winsub::user::Idle::Nothing) return FALSE;
  return winsub::user::Peek(msg, hwnd, filterMin, filterMax, take) ? TRUE : FALSE;
}

WINSUB_API BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (msg == nullptr) return -1;
  for (;;) {
    if (winsub::user::Peek(msg, hwnd, filterMin, filterMax, true)) return msg->message != WM_QUIT;
    if (winsub::user::IdleStep(winsub::user::TopModalWindow()) == winsub::user::Idle::Nothing) {
      // This WM_QUIT is made up on the spot with exit code 0; the quit flag stays clear, so an
      // outer loop does not see it.
      winsub::user::RecordError("GetMessageW waited with nothing scripted and no timer: it answers WM_QUIT");
      *msg = winsub::user::MakeMsg(nullptr, WM_QUIT, 0, 0);
      return FALSE;
    }
  }
}

WINSUB_API BOOL WaitMessage(void) {
  MSG msg;
  for (;;) {
    // Looks without removing, so the message is still there for the next GetMessageW or
    // PeekMessageW.
    if (winsub::user::Peek(&msg, nullptr, 0, 0, false)) return TRUE;
    if (winsub::user::IdleStep(winsub::user::TopModalWindow()) == winsub::user::Idle::Nothing) {
      winsub::user::RecordError("WaitMessage waited with nothing scripted and no timer");
      return FALSE;
    }
  }
}

WINSUB_API LONG GetMessageTime(void) { return static_cast<LONG>(winsub::user::MyQueue().lastTime); }

WINSUB_API DWORD GetMessagePos(void) {
  POINT p = winsub::user::MyQueue().lastPoint;
  // Each coordinate is cut to 16 bits before packing, so a negative x cannot spill into y: (-5,
  // 10) gives 0x000AFFFB. Readers must sign-extend each half.
  return static_cast<DWORD>(static_cast<WORD>(p.x)) | (static_cast<DWORD>(static_cast<WORD>(p.y)) << 16);
}

WINSUB_API BOOL TranslateMessage(const MSG* msg) {
  if (msg == nullptr || msg->message != WM_KEYDOWN) return FALSE;
  UINT vk = static_cast<UINT>(msg->wParam);
  WCHAR ch = 0;
  // Shift only matters for letters: key code 0x41 gives 'A' with it and 0x61, 'a', without.
  bool shift = GetKeyState(VK_SHIFT) < 0;
  if (vk == VK_BACK || vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_SPACE)
    ch = static_cast<WCHAR>(vk == VK_RETURN ? '\r' : vk);
  else if (vk >= '0' && vk <= '9')
    ch = static_cast<WCHAR>(vk);
  else if (vk >= 'A' && vk <= 'Z')
    ch = static_cast<WCHAR>(shift ? vk : vk - 'A' + 'a');
  if (ch == 0) return FALSE;
  PostMessageW(msg->hwnd, WM_CHAR, ch, msg->lParam);
  return TRUE;
}

WINSUB_API LRESULT DispatchMessageW(const MSG* msg) {
  if (msg == nullptr) return 0;
  // A timer procedure is called directly, so a thread timer works without a window; its id arrives
  // in wParam.
  if (msg->message == WM_TIMER && msg->lParam != 0) {
    reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  if (msg->hwnd == nullptr) return 0;
  LRESULT answer = SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
  // A procedure that ignores WM_PAINT would be asked again for ever: the window counts as painted.
  if (msg->message == WM_PAINT) ValidateRect(msg->hwnd, nullptr);
  return answer;
}

// ---- Timers
// ------------------------------------------------------------------------------------------------
WINSUB_API UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  std::thread::id thread = std::this_thread::get_id();
  if (hwnd) {
    Guard guard(TableLock());
    Window* w = FindOrFail(hwnd);
    if (w == nullptr) return 0;
    // The timer goes into the caller's queue, and CallProcedure accepts its message only on the
    // window's own thread, so the two threads must be the same.
    if (w->thread != thread) {
      SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
      return 0;
    }
  }
  // An interval of 0 becomes 10, so a timer just taken is not due again at the same tick.
  elapse = std::clamp<UINT>(elapse, 10, 0x7FFFFFFF);
  winsub::user::ThreadQueue& q = winsub::user::MyQueue();
  ULONGLONG due = GetTickCount64() + elapse;
  std::lock_guard<std::mutex> guard(winsub::user::QueueLock());
  // Without a window the given id is ignored and each call makes a new timer. The counter is
  // shared by all threads and moves under QueueLock.
  if (hwnd == nullptr) {
    static UINT_PTR nextThreadTimer = winsub::user::kFirstThreadTimerId;
    id = nextThreadTimer++;
  }
  // Setting an existing pair again restarts it with the new interval and procedure instead of
  // adding a second timer.
  for (auto& t : q.timers) {
    if (t.hwnd == hwnd && t.id == id) {
      t.elapse = elapse;
      t.proc = proc;
      t.due = due;
      return hwnd ? (id ? id : 1) : id;
    }
  }
  q.timers.push_back(winsub::user::Timer{hwnd, id, elapse, proc, due});
  // Zero would read as failure, so a window timer with id 0 answers 1. It is still stored under 0,
  // the id that WM_TIMER carries and KillTimer looks for.
  return hwnd ? (id ? id : 1) : id;
}

WINSUB_API BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  winsub::user::ThreadQueue& q = winsub::user::MyQueue();
  std::lock_guard<std::mutex> guard(winsub::user::QueueLock());
  auto it = std::find_if(q.timers.begin(), q.timers.end(),
                         [&](const winsub::user::Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == q.timers.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  q.timers.erase(it);
  // A WM_TIMER already posted for it goes too.
  q.posted.erase(
      std::remove_if(q.posted.begin(), q.posted.end(),
                     [&](const MSG& m) { return m.message == WM_TIMER && m.hwnd == hwnd && m.wParam == id; }),
      q.posted.end());
  return TRUE;
}

// ---- Painting
// ------------------------------------------------------------------------------------------------
namespace {
void InvalidateOne(HWND hwnd, const RECT* rect, bool erase) {
  RECT client{};
  GetClientRect(hwnd, &client);
  RECT part = rect ? *rect : client;
  if (!IntersectRect(&part, &part, &client)) return;
  Guard guard(TableLock());
  Window* w = Find(hwnd);
  if (w == nullptr) return;
  // Only the bounds are kept: (0,0)-(10,10) joined with (20,20)-(30,30) becomes (0,0)-(30,30), the
  // gap included.
  if (w->invalid)
    UnionRect(&w->update, &w->update, &part);
  else
    w->update = part;
  w->invalid = true;
  w->erase = w->erase || erase;
}

// Children are painted over by their parent's invalidation unless it clips them.
void InvalidateTree(HWND hwnd, const RECT* rect, bool erase, bool allChildren) {
  InvalidateOne(hwnd, rect, erase);
  std::vector<HWND> children;
  {
    Guard guard(TableLock());
    Window* w = Find(hwnd);
    if (w == nullptr || (!allChildren && (w->style & WS_CLIPCHILDREN))) return;
    // Copied, so the walk below runs without this lock.
    children = w->children;
  }
  for (HWND child : children) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&r), 2);
    RECT area = rect ? *rect : r;
    RECT overlap{};
    if (!IntersectRect(&overlap, &area, &r)) continue;
    // The part is now measured from the child's own corner: for a child at (50,40)-(150,90) and an
    // area of (0,0)-(100,60), the overlap (50,40)-(100,60) becomes (0,0)-(50,20).
    OffsetRect(&overlap, -r.left, -r.top);
    InvalidateTree(child, &overlap, erase, allChildren);
  }
}
}  // namespace

WINSUB_API BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  if (hwnd == nullptr) return TRUE;  // the whole desktop: nothing of ours to repaint
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  InvalidateTree(hwnd, rect, erase != FALSE, false);
  return TRUE;
}

WINSUB_API BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  Guard guard(TableLock());
  Window* w = FindOrFail(hwnd);
  if (w == nullptr) return FALSE;
  if (!w->invalid) return TRUE;
  // The update region is kept as its bounds: a part that does not cover them leaves them.
  RECT covered{};
  // The union equals rect only if rect contains all of the update bounds: a rect of (0,0)-(50,50)
  // clears (10,10)-(20,20), but with (40,40)-(60,60) the union grows to (0,0)-(60,60) and the mark
  // stays.
  if (rect == nullptr || (UnionRect(&covered, rect, &w->update) && EqualRect(&covered, rect))) {
    w->invalid = false;
    w->erase = false;
    w->update = RECT{0, 0, 0, 0};
  }
  return TRUE;
}

WINSUB_API BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
  (void)erase;
  Guard guard(TableLock());
  Window* w = FindOrFail(hwnd);
  if (w == nullptr) return FALSE;
  // Reports only; the window stays invalid. A null rect just asks whether there is anything to
  // paint.
  if (rect) *rect = w->invalid ? w->update : RECT{0, 0, 0, 0};
  return w->invalid;
}

WINSUB_API BOOL UpdateWindow(HWND hwnd) {
  bool invalid;
  {
    Guard guard(TableLock());
    Window* w = FindOrFail(hwnd);
    if (w == nullptr) return FALSE;
    invalid = w->invalid;
  }
  // A hidden window is skipped and stays invalid, so TakePaint can still report it once it is
  // shown.
  if (invalid && IsWindowVisible(hwnd)) {
    SendMessageW(hwnd, WM_PAINT, 0, 0);
    ValidateRect(hwnd, nullptr);
  }
  return TRUE;
}

WINSUB_API BOOL RedrawWindow(HWND hwnd, const RECT* update, HRGN region, UINT flags) {
  (void)region;
  if (hwnd == nullptr) return TRUE;
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // The order matters: the area is marked first, so RDW_UPDATENOW can paint it before this call
  // returns. Children wait for their own WM_PAINT.
  if (flags & RDW_INVALIDATE)
    InvalidateTree(hwnd, update, (flags & RDW_ERASE) != 0, (flags & RDW_ALLCHILDREN) != 0);
  if (flags & RDW_VALIDATE) ValidateRect(hwnd, update);
  if (flags & RDW_UPDATENOW) UpdateWindow(hwnd);
  return TRUE;
}

WINSUB_API HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint) {
  if (paint == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  *paint = PAINTSTRUCT{};
  RECT update{};
  bool erase;
  bool frame;
  {
    Guard guard(TableLock());
    Window* w = FindOrFail(hwnd);
    if (w == nullptr) return nullptr;
    // The region is taken and cleared under one lock, before any message is sent, so what is
    // invalidated during painting counts as new.
    update = w->invalid ? w->update : RECT{0, 0, 0, 0};
    erase = w->invalid && w->erase;
    frame = w->frameDue;
    w->frameDue = false;
    w->invalid = false;
    w->erase = false;
    w->update = RECT{0, 0, 0, 0};
  }
  // A window painted for the first time since it was made or shown has its frame and bars
  // painted first: a list shown by its page's refresh would otherwise stand without them.
  if (frame) SendMessageW(hwnd, WM_NCPAINT, 1, 0);
  winsub::gdi::WindowArea area{};
  RECT client{};
  winsub::user::ClientScreenRect(hwnd, &client);
  area.originRect = client;
  area.clipRect = update;
  // From client to screen coordinates: with the client area at (100,200), an update of
  // (10,10)-(30,30) becomes (110,210)-(130,230). The cut below keeps the clip inside the client
  // area; with nothing invalid it is empty.
  OffsetRect(&area.clipRect, client.left, client.top);
  IntersectRect(&area.clipRect, &area.clipRect, &client);
  HDC dc = winsub::gdi::OpenWindowDc(hwnd, area);
  if (dc == nullptr) return nullptr;
  paint->hdc = dc;
  paint->rcPaint = update;
  paint->fErase = TRUE;
  if (erase)
    paint->fErase = SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

// Only gives the DC back; BeginPaint has already cleared the update region.
WINSUB_API BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
  if (paint == nullptr || paint->hdc == nullptr) return FALSE;
  ReleaseDC(hwnd, paint->hdc);
  return TRUE;
}
