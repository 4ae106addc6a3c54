#include "platform/content/types.h"

#include "platform/content/type_registry.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"

namespace bb {

void RegisterContentTypes(TypeRegistry& r) {
  // A button (or any event) can move to another scene by name. The load happens at the end of the
  // frame (the next one for a click between frames), never under the handler that asked for it.
  r.Operation("SceneManager.LoadScene",
              [](Engine& engine, const std::string& name) { engine.RequestSceneLoad(name); });

  // What a session can check about the engine itself.
  r.Probe("scene", [](Engine& engine, const std::string&) { return engine.sceneName(); });
  r.Probe("clock", [](Engine& engine, const std::string&) { return engine.clock().Now().ToString(); });
}

}  // namespace bb
