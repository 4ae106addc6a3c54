/*
 * Collects finger and wheel reports as they arrive and turns them into one consistent list of
 * touches per frame. The report calls only queue; Update() applies the queue to the live fingers,
 * then builds the touches from those. Reports that would give a finger a second phase change in
 * one frame stay queued for the next. A repeated Update() within the same frame does nothing, so
 * several users can call it.
 */
#include "platform/input/touches.h"

#include <algorithm>
#include <set>

#include "platform/engine/log.h"

namespace bb {

const char* ToString(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began: return "Began";
    case TouchPhase::Moved: return "Moved";
    case TouchPhase::Stationary: return "Stationary";
    case TouchPhase::Ended: return "Ended";
    case TouchPhase::Canceled: return "Canceled";
  }
  return "";
}

void Touches::Down(int fingerId, Vector2 position) {
  pending_.push_back({ReportKind::Down, fingerId, position, true});
}

void Touches::Move(int fingerId, Vector2 position) {
  pending_.push_back({ReportKind::Move, fingerId, position, true});
}

void Touches::Up(int fingerId) { pending_.push_back({ReportKind::Up, fingerId, {0, 0}, false}); }

void Touches::Up(int fingerId, Vector2 position) {
  pending_.push_back({ReportKind::Up, fingerId, position, true});
}

void Touches::Scroll(float notches) { pendingWheel_ += notches; }

const Touch* Touches::Find(int fingerId) const {
  for (const Touch& t : touches_)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

bool Touches::IsDown(int fingerId) const {
  for (const Live& l : live_)
    if (l.fingerId == fingerId && !l.ended) return true;
  // A finger counts from the moment Down() is called, before Update() has made it live.
  for (const Report& r : pending_)
    if (r.fingerId == fingerId) return true;
  return false;
}

void Touches::Update(Engine& engine) {
  const uint64_t frame = engine.time().frameCount;
  if (updatedFrame_ == frame) return;
  updatedFrame_ = frame;
  const double now = engine.time().time;

  // Fingers that ended last frame are gone now.
  std::erase_if(live_, [](const Live& l) { return l.ended; });
  // Done before the reports are applied, so that the later difference covers the whole frame's
  // movement, however many moves arrived.
  for (Live& l : live_) l.lastPosition = l.position;

  std::vector<Touch> touches;
  std::set<int> changed;   // fingers whose phase is fixed for this frame
  std::set<int> began;
  std::set<int> ended;
  std::vector<Report> later;
  // The pointer is good only until `live_` grows, so each report looks its finger up afresh.
  auto find = [&](int id) -> Live* {
    for (Live& l : live_)
      if (l.fingerId == id) return &l;
    return nullptr;
  };
  // Down, Move and Up arriving together take two frames: the first shows Began and holds back the
  // other two, the second applies the move and then ends the finger. Once one report of a finger
  // waits, its later ones wait as well, which keeps them in order.
  for (const Report& r : pending_) {
    // A finger changes phase once a frame; a down or up after another change waits.
    const bool busy = began.count(r.fingerId) || ended.count(r.fingerId) ||
                      std::any_of(later.begin(), later.end(), [&](const Report& x) { return x.fingerId == r.fingerId; });
    Live* l = find(r.fingerId);
    switch (r.kind) {
      case ReportKind::Down:
        if (busy) { later.push_back(r); break; }
        if (l) {  // already down: a move
          l->position = r.position;
          changed.insert(r.fingerId);
          break;
        }
        live_.push_back({r.fingerId, r.position, r.position, now, false});
        began.insert(r.fingerId);
        break;
      case ReportKind::Move:
        if (busy) { later.push_back(r); break; }
        if (!l) {
          Log::Warning("Touch move for finger {0}, which is not down", r.fingerId);
          break;
        }
        l->position = r.position;
        changed.insert(r.fingerId);
        break;
      case ReportKind::Up:
        if (busy && !began.count(r.fingerId)) { later.push_back(r); break; }
        if (began.count(r.fingerId)) { later.push_back(r); break; }
        if (!l) {
          Log::Warning("Touch up for finger {0}, which is not down", r.fingerId);
          break;
        }
        // An up without a position ends the finger where it last was.
        if (r.hasPosition) l->position = r.position;
        // The finger stays in `live_` for this frame so that it is listed as Ended; the next
        // Update() removes it.
        l->ended = true;
        ended.insert(r.fingerId);
        break;
    }
  }
  // Held-back reports come before whatever is queued from now on, so arrival order survives.
  pending_ = std::move(later);

  for (Live& l : live_) {
    Touch t;
    t.fingerId = l.fingerId;
    t.position = l.position;
    if (began.count(l.fingerId)) {
      t.phase = TouchPhase::Began;
    } else if (l.ended) {
      // Tested before movement, so a finger lifted at a new place reports Ended with that
      // movement, not Moved.
      t.phase = TouchPhase::Ended;
      t.deltaPosition = l.position - l.lastPosition;
    } else if (l.position != l.lastPosition) {
      t.phase = TouchPhase::Moved;
      t.deltaPosition = l.position - l.lastPosition;
    } else {
      t.phase = TouchPhase::Stationary;
    }
    // Stationary frames leave `lastChange` alone, so the next change measures the whole pause: a
    // move at 1.00 s, a still frame and a move at 1.04 s give 0.04. A new finger gets 0, as its
    // `lastChange` is already `now`.
    if (t.phase != TouchPhase::Stationary) {
      t.deltaTime = static_cast<float>(now - l.lastChange);
      l.lastChange = now;
    }
    touches.push_back(t);
  }
  touches_ = std::move(touches);
  // Turns add up between updates and count for one frame: 1, 1 and -0.5 give 1.5, then 0 if
  // nothing more comes.
  wheel_ = pendingWheel_;
  pendingWheel_ = 0;
}

}  // namespace bb
