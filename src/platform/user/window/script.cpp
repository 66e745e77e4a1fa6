// The scripted user's queues and logs, and the errors a test fixture turns into failures.
#include <deque>
#include <mutex>
#include <set>

#include "user/window/script_state.h"
#include "user/window/window_table.h"

namespace winsub::user {
namespace {
// One instance serves the whole process, and its members are reached under ScriptLock. The queues
// are consumed from the front, while the logs grow until ResetScript.
struct Script {
  std::deque<ScriptStep> steps;
  std::deque<int> boxAnswers;
  std::deque<UINT_PTR> menuChoices;
  std::vector<BoxRecord> boxes;
  std::vector<MenuRecord> menus;
  std::vector<UINT> beeps;
  std::vector<std::string> errors;
  std::set<int> keysDown;
};

// Allocated and never freed, so that it still works while other statics are being destroyed. It is
// not recursive: a function here that holds it must not call another that takes it.
std::mutex& ScriptLock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}

Script& TheScript() {
  static Script* script = new Script;
  return *script;
}

// Kept per thread, so it needs no lock, and a modal loop on one thread does not show on another.
thread_local HWND tModalWindow = nullptr;
}  // namespace

// The step is taken off the queue under the lock but run after its release, since a step may queue
// more steps or read the logs and would otherwise deadlock. Because it is popped before it runs, a
// nested modal loop that the step opens goes on with the following step.
bool RunNextScriptStep(HWND modalWindow) {
  ScriptStep step;
  {
    std::lock_guard<std::mutex> guard(ScriptLock());
    if (TheScript().steps.empty()) return false;
    step = std::move(TheScript().steps.front());
    TheScript().steps.pop_front();
  }
  step(modalWindow);
  return true;
}

HWND CurrentModalWindow() { return tModalWindow; }

// Scopes nest: a box opened over a dialog remembers the dialog here, and the destructor makes it
// current again. A scope must end on the thread that began it, in reverse order.
ModalScope::ModalScope(HWND window) : previous(tModalWindow) { tModalWindow = window; }
ModalScope::~ModalScope() { tModalWindow = previous; }

// Answers are used up in the order they were queued. When none is left, *answer stays untouched,
// so the caller must check the result.
bool TakeBoxAnswer(int* answer) {
  std::lock_guard<std::mutex> guard(ScriptLock());
  if (TheScript().boxAnswers.empty()) return false;
  *answer = TheScript().boxAnswers.front();
  TheScript().boxAnswers.pop_front();
  return true;
}

bool TakeMenuChoice(UINT_PTR* id) {
  std::lock_guard<std::mutex> guard(ScriptLock());
  if (TheScript().menuChoices.empty()) return false;
  *id = TheScript().menuChoices.front();
  TheScript().menuChoices.pop_front();
  return true;
}

// Reading does not use the state up: a key stays down until SetKeyDown releases it or the script
// is reset.
bool KeyIsDown(int virtualKey) {
  std::lock_guard<std::mutex> guard(ScriptLock());
  return TheScript().keysDown.count(virtualKey) != 0;
}

void LogBox(const BoxRecord& record) {
  std::lock_guard<std::mutex> guard(ScriptLock());
  TheScript().boxes.push_back(record);
}

void LogMenu(const MenuRecord& record) {
  std::lock_guard<std::mutex> guard(ScriptLock());
  TheScript().menus.push_back(record);
}

void LogBeep(UINT type) {
  std::lock_guard<std::mutex> guard(ScriptLock());
  TheScript().beeps.push_back(type);
}

void RecordError(const std::string& text) {
  std::lock_guard<std::mutex> guard(ScriptLock());
  TheScript().errors.push_back(text);
}

// ---- Host side -------------------------------------------------------------------------------------
WINSUB_CXX_API void QueueScriptStep(ScriptStep step) {
  std::lock_guard<std::mutex> guard(ScriptLock());
  TheScript().steps.push_back(std::move(step));
}

// A step that is running has already left the queue and is not counted.
WINSUB_CXX_API size_t PendingScriptSteps() {
  std::lock_guard<std::mutex> guard(ScriptLock());
  return TheScript().steps.size();
}

WINSUB_CXX_API void QueueBoxAnswer(int answer) {
  std::lock_guard<std::mutex> guard(ScriptLock());
  TheScript().boxAnswers.push_back(answer);
}

WINSUB_CXX_API void QueueMenuChoice(UINT_PTR id) {
  std::lock_guard<std::mutex> guard(ScriptLock());
  TheScript().menuChoices.push_back(id);
}

// Returns a copy made under the lock, so the caller can walk it while new boxes are being logged.
WINSUB_CXX_API std::vector<BoxRecord> BoxLog() {
  std::lock_guard<std::mutex> guard(ScriptLock());
  return TheScript().boxes;
}

WINSUB_CXX_API std::vector<MenuRecord> MenuLog() {
  std::lock_guard<std::mutex> guard(ScriptLock());
  return TheScript().menus;
}

WINSUB_CXX_API std::vector<UINT> BeepLog() {
  std::lock_guard<std::mutex> guard(ScriptLock());
  return TheScript().beeps;
}

WINSUB_CXX_API std::vector<std::string> RecordedErrors() {
  std::lock_guard<std::mutex> guard(ScriptLock());
  return TheScript().errors;
}

// Drops the unread errors and logs along with the queues and held keys, so they must be read
// first. The modal window is separate state and stays as it is.
WINSUB_CXX_API void ResetScript() {
  std::lock_guard<std::mutex> guard(ScriptLock());
  TheScript() = Script{};
}

// The keys form a set: pressing a key twice still needs a single release.
WINSUB_CXX_API void SetKeyDown(int virtualKey, bool down) {
  std::lock_guard<std::mutex> guard(ScriptLock());
  if (down)
    TheScript().keysDown.insert(virtualKey);
  else
    TheScript().keysDown.erase(virtualKey);
}

WINSUB_CXX_API long long LiveWindows() { return LiveWindowCount(); }

WINSUB_CXX_API HWND ModalWindow() { return CurrentModalWindow(); }
}  // namespace winsub::user
