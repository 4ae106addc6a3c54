#pragma once
// Frame routines: C++20 coroutines owned by a component. Starting one runs its body at once up to
// its first wait; the engine resumes it when the wait is over. Waits: the next frame, the end of the
// frame, a number of seconds, a condition, another routine (awaited inline). A routine ends when
// its body returns, when its handle stops it, or when its owner's object is deactivated or destroyed.
//
//   Routine Blink() {
//     co_await WaitSeconds(0.5f);
//     co_await WaitUntil([this] { return ready; });
//   }
//   RoutineHandle h = StartRoutine(Blink());

#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

#include "platform/engine/object.h"

namespace bb {

class Component;
class RoutineScheduler;

enum class WaitKind { None, NextFrame, EndOfFrame, FixedStep, Seconds, Condition };

struct RoutineState {
  Ref<Object> owner;
  std::coroutine_handle<> root;     // owns the whole chain of frames
  std::coroutine_handle<> current;  // the innermost frame, resumed next
  WaitKind wait = WaitKind::None;
  double resumeAt = 0;
  std::function<bool()> condition;
  uint64_t waitFrame = 0;  // frame in which the wait began
  int waitPhase = 0;       // phase of that frame
  bool running = false;
  bool stopped = false;
  bool done = false;
  RoutineScheduler* scheduler = nullptr;
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    RoutineState* state = nullptr;
    std::coroutine_handle<> parent;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(Handle h) noexcept {
        promise_type& p = h.promise();
        if (p.parent && !(p.state && p.state->stopped)) {
          if (p.state) p.state->current = p.parent;
          return p.parent;
        }
        if (p.state) p.state->done = true;
        return std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() { Reset(); }

  // Takes the frame out of this object (the scheduler owns it from then on).
  Handle Release() { return std::exchange(handle_, {}); }
  bool valid() const { return static_cast<bool>(handle_); }

  // Awaiting a routine inside another runs it inline, up to its end.
  struct ChildAwaiter;
  ChildAwaiter operator co_await() &&;

 private:
  friend struct ChildAwaiter;
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// The child's frame is owned by the awaiter, a temporary of the awaiting frame: destroying the
// parent destroys the child with it.
struct Routine::ChildAwaiter {
  Routine child;
  bool await_ready() const noexcept { return !child.handle_ || child.handle_.done(); }
  std::coroutine_handle<> await_suspend(Routine::Handle parent) noexcept {
    Routine::Handle h = child.handle_;
    h.promise().state = parent.promise().state;
    h.promise().parent = parent;
    if (h.promise().state) h.promise().state->current = h;
    return h;
  }
  void await_resume() const noexcept {}
};
inline Routine::ChildAwaiter Routine::operator co_await() && { return ChildAwaiter{std::move(*this)}; }

// What StartRoutine returns: stops the routine, tells whether it still runs.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
  bool IsRunning() const { return state_ && !state_->done && !state_->stopped; }
  void Stop();
  explicit operator bool() const { return static_cast<bool>(state_); }
  bool operator==(const RoutineHandle& o) const { return state_ == o.state_; }

 private:
  std::shared_ptr<RoutineState> state_;
};

namespace detail {
struct WaitAwaiter {
  WaitKind kind;
  double seconds = 0;
  std::function<bool()> condition;
  bool await_ready() const { return kind == WaitKind::Condition && (!condition || condition()); }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h);
  void await_resume() const noexcept {}
};
}  // namespace detail

inline detail::WaitAwaiter WaitNextFrame() { return {WaitKind::NextFrame, 0, nullptr}; }
inline detail::WaitAwaiter WaitEndOfFrame() { return {WaitKind::EndOfFrame, 0, nullptr}; }
inline detail::WaitAwaiter WaitFixedStep() { return {WaitKind::FixedStep, 0, nullptr}; }
// Seconds of frame time; zero or less still waits for the next frame.
inline detail::WaitAwaiter WaitSeconds(double seconds) { return {WaitKind::Seconds, seconds, nullptr}; }
// Goes on at once when the condition already holds, else checks it every frame.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
  return {WaitKind::Condition, 0, std::move(condition)};
}
inline detail::WaitAwaiter WaitWhile(std::function<bool()> condition) {
  return {WaitKind::Condition, 0, [c = std::move(condition)] { return !c(); }};
}

// The engine's list of running routines.
class RoutineScheduler {
 public:
  ~RoutineScheduler();
  RoutineHandle Start(Object* owner, Routine routine);
  void StopAllOf(const Object* owner);
  void StopAll();

  // Phases of a frame, called by the engine in frame order.
  void RunFixedStep(uint64_t frame);
  void RunAfterFrame(uint64_t frame, double time);
  void RunEndOfFrame(uint64_t frame);

  size_t RunningCount() const;
  // Where the engine is in its frame: routines never resume twice in one phase.
  uint64_t frame = 0;
  int phase = 0;
  double time = 0;

 private:
  friend struct detail::WaitAwaiter;
  friend class RoutineHandle;
  void Resume(const std::shared_ptr<RoutineState>& s);
  void Finish(RoutineState& s);
  template <typename Pred>
  void RunWhere(Pred ready);
  std::vector<std::shared_ptr<RoutineState>> routines_;
  bool dirty_ = false;
};

}  // namespace bb
