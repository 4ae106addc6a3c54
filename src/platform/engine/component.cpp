/*
 * Passes a component's requests on to its engine: a changed enabled flag goes through
 * Engine::Sync, which runs the hooks, and routines are started with the component as their owner.
 */
#include "platform/engine/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace bb {

Engine& Component::engine() const { return object_->engine(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // During a build just the flag changes; EndBuild syncs the component once the whole tree exists.
  if (!object_->pendingBuild_ && !destroyed_) engine().Sync(this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (destroyed_ || !object_->activeInHierarchy()) {
    Log::Warning("A routine could not be started: '{0}' is inactive", object_->name());
    return {};
  }
  return engine().routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) { handle.Stop(); }

void Component::StopAllRoutines() { engine().routines().StopAllOf(this); }

std::string ShortTypeName(const char* mangled) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangled;
  // The demangled name is allocated with malloc, and free accepts the null left by a failure.
  std::free(demangled);
  const size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

std::string Component::TypeName() const { return ShortTypeName(typeid(*this).name()); }

}  // namespace bb
