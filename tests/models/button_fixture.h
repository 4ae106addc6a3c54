#pragma once
// An animation button template as the model viewer's content has it: an image with a padlock and a
// film badge below it, and a ButtonController that knows all three.

#include <memory>
#include <string>

#include "models/animation_buttons.h"
#include "platform/engine/engine.h"
#include "platform/engine/templates.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace bb::testing {

inline void RegisterAnimationButton(Engine& engine, const std::string& name = "AnimationButton") {
  engine.Service<Templates>().Register(name, [](Engine& e, SceneObject* parent) {
    SceneObject* top = e.CreateObject("AnimationButton", parent);
    top->AddComponent<RectTransform>();
    auto* image = top->AddComponent<Image>();
    image->color = Color(0.2f, 0.4f, 0.6f, 0.5f);
    SceneObject* lock = e.CreateObject("Lock", top);
    SceneObject* film = e.CreateObject("Film", top);
    auto* controller = top->AddComponent<ButtonController>();
    controller->buttonData.buttonImage = image;
    controller->buttonData.lockImage = lock;
    controller->buttonData.film_Image = film;
    return top;
  });
}

// Layout k of `counts` places button i in the box (i, k) … (i + 1, k + 1) / 10, so a placement
// tells which layout it came from.
inline std::shared_ptr<ButtonLayoutData> Layouts(std::vector<int> counts,
                                                 const std::string& buttonTemplate = "AnimationButton") {
  auto data = std::make_shared<ButtonLayoutData>();
  data->name = "Layouts";
  data->buttonTemplate.name = buttonTemplate;
  for (size_t k = 0; k < counts.size(); ++k) {
    ButtonLayoutPositions layout;
    for (int i = 0; i < counts[k]; ++i) {
      ButtonData place;
      place.minAnchor = Vector2(i / 10.f, k / 10.f);
      place.maxAnchor = Vector2((i + 1) / 10.f, (k + 1) / 10.f);
      place.localPosition = Vector2(99, 99);
      layout.buttonsData.push_back(place);
    }
    data->buttonLayoutPositions.push_back(layout);
  }
  return data;
}

}  // namespace bb::testing
