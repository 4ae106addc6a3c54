/*
 * Resumes coroutines at set points of a frame. Start takes over a routine's frame and runs it to
 * its first wait; suspending there records the kind of wait, the frame number and the phase in the
 * shared RoutineState. The three Run functions set frame and phase first, then let RunWhere resume
 * the states whose wait is over. Finish destroys an ended routine's frame, but its entry stays
 * listed until the sweep that closes RunWhere.
 */
#include "platform/engine/routine.h"

#include <algorithm>
#include <exception>

#include "platform/engine/log.h"

namespace bb {

enum Phase { kPhaseOther = 0, kPhaseFixed = 1, kPhaseAfterFrame = 2, kPhaseEndOfFrame = 3 };

// Once this returns, the coroutine goes to its final suspend, where the stopped flag keeps an
// awaiting parent from being resumed: a failure in a child ends the whole chain.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error("A frame routine failed: {0}", std::string(e.what()));
  } catch (...) {
    Log::Error("A frame routine failed");
  }
  if (state) state->stopped = true;
}

void detail::WaitAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
  RoutineState* s = h.promise().state;
  if (!s) return;
  s->wait = kind;
  s->condition = std::move(condition);
  s->waitFrame = s->scheduler ? s->scheduler->frame : 0;
  s->waitPhase = s->scheduler ? s->scheduler->phase : 0;
  // The clock is the one last set by RunAfterFrame: 0.5 seconds asked for at 2.0 gives 2.5.
  s->resumeAt = (s->scheduler ? s->scheduler->time : 0) + seconds;
}

void RoutineHandle::Stop() {
  if (!state_ || state_->done || state_->stopped) return;
  state_->stopped = true;
  // A running coroutine cannot have its frame destroyed under it, so it is just marked, and Resume
  // finishes it when it next suspends.
  if (!state_->running && state_->scheduler) state_->scheduler->Finish(*state_);
}

RoutineScheduler::~RoutineScheduler() { StopAll(); }

RoutineHandle RoutineScheduler::Start(Object* owner, Routine routine) {
  if (!routine.valid()) return {};
  auto state = std::make_shared<RoutineState>();
  state->owner = Ref<Object>(owner);
  state->scheduler = this;
  Routine::Handle h = routine.Release();
  h.promise().state = state.get();
  state->root = h;
  state->current = h;
  routines_.push_back(state);
  Resume(state);  // the body runs at once up to its first wait
  return RoutineHandle(state);
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& s) {
  if (s->done || s->stopped) return;
  // Cleared before resuming, since the body may record its next wait before resume() returns.
  s->wait = WaitKind::None;
  s->condition = nullptr;
  s->running = true;
  s->current.resume();
  s->running = false;
  if (s->done || s->stopped) Finish(*s);
}

void RoutineScheduler::Finish(RoutineState& s) {
  if (s.root) {
    std::coroutine_handle<> root = s.root;
    // Emptied before destroy(), so a destructor in the frame that leads back here finds nothing to
    // destroy twice.
    s.root = {};
    s.current = {};
    root.destroy();
  }
  if (!s.done) s.stopped = true;
  // Callers may be walking routines_ by index, so the entry is left for RunWhere to erase.
  dirty_ = true;
}

void RoutineScheduler::StopAllOf(const Object* owner) {
  // Index loop: stopping may destroy frames whose destructors start nothing, but be safe anyway.
  for (size_t i = 0; i < routines_.size(); ++i) {
    auto s = routines_[i];
    if (s->done || s->stopped) continue;
    if (s->owner.get() != owner) continue;
    s->stopped = true;
    if (!s->running) Finish(*s);
  }
}

void RoutineScheduler::StopAll() {
  for (size_t i = 0; i < routines_.size(); ++i) {
    auto s = routines_[i];
    if (s->done || s->stopped) continue;
    s->stopped = true;
    if (!s->running) Finish(*s);
  }
  routines_.clear();
}

template <typename Pred>
void RoutineScheduler::RunWhere(Pred ready) {
  const size_t count = routines_.size();  // routines started during this phase wait their turn
  // The size is tested again because a resumed routine may call StopAll, which empties the list.
  for (size_t i = 0; i < count && i < routines_.size(); ++i) {
    std::shared_ptr<RoutineState> s = routines_[i];
    if (s->done || s->stopped || s->running) continue;
    if (!s->owner) {  // owner destroyed without telling us
      s->stopped = true;
      Finish(*s);
      continue;
    }
    if (s->waitFrame == frame && s->waitPhase == phase) continue;
    if (ready(*s)) Resume(s);
  }
  if (dirty_) {
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const auto& s) { return s->done || s->stopped; }),
                    routines_.end());
    dirty_ = false;
  }
}

void RoutineScheduler::RunFixedStep(uint64_t f) {
  frame = f;
  phase = kPhaseFixed;
  RunWhere([](const RoutineState& s) { return s.wait == WaitKind::FixedStep; });
  phase = kPhaseOther;
}

void RoutineScheduler::RunAfterFrame(uint64_t f, double t) {
  frame = f;
  time = t;
  phase = kPhaseAfterFrame;
  RunWhere([f, t](const RoutineState& s) {
    switch (s.wait) {
      case WaitKind::NextFrame: return s.waitFrame < f;
      // A wait begun in frame 7 ends in frame 8 at the earliest, even for zero seconds; the small
      // margin absorbs rounding.
      case WaitKind::Seconds: return s.waitFrame < f && t >= s.resumeAt - 1e-9;
      // No frame test here: a wait begun earlier in frame 7, outside this phase, can end in frame
      // 7.
      case WaitKind::Condition: return !s.condition || s.condition();
      default: return false;
    }
  });
  phase = kPhaseOther;
}

void RoutineScheduler::RunEndOfFrame(uint64_t f) {
  frame = f;
  phase = kPhaseEndOfFrame;
  RunWhere([](const RoutineState& s) { return s.wait == WaitKind::EndOfFrame; });
  phase = kPhaseOther;
}

size_t RoutineScheduler::RunningCount() const {
  return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(),
                                           [](const auto& s) { return !s->done && !s->stopped; }));
}

}  // namespace bb

