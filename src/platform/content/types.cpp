#include "platform/content/types.h"

#include "platform/content/type_registry.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"

namespace bb {

void RegisterContentTypes(TypeRegistry& r) {
  // A button (or any event) can move to another scene by name; inside a frame the load happens
  // at the frame's end.
  r.Operation("SceneManager.LoadScene", [](Engine& engine, const std::string& name) { engine.LoadScene(name); });

  // What a session can check about the engine itself.
  r.Probe("scene", [](Engine& engine, const std::string&) { return engine.sceneName(); });
  r.Probe("clock", [](Engine& engine, const std::string&) { return engine.clock().Now().ToString(); });
}

}  // namespace bb
