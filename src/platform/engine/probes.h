#pragma once
// What the platform layers record and a user would see or a device would do (the screen's sleep
// timeout, the last address opened, the current language, a scheduled notification…), by name,
// for sessions (`expect platform NAME VALUE`, `print platform`). Each layer registers its own.

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/engine/engine.h"

namespace bb {

class Probes : public EngineService {
 public:
  // `read` gets the argument after the name ("" when none): "notification 3" reads with "3".
  using Reader = std::function<std::string(const std::string& argument)>;
  void Register(const std::string& name, Reader read) { readers_[name] = std::move(read); }
  std::optional<std::string> Read(const std::string& name, const std::string& argument = "") const {
    auto it = readers_.find(name);
    if (it == readers_.end()) return std::nullopt;
    return it->second(argument);
  }
  const std::map<std::string, Reader>& readers() const { return readers_; }

 private:
  std::map<std::string, Reader> readers_;
};

}  // namespace bb
