#pragma once
// Popup templates built in code for the popup tests of the shell, tips and achievements.

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/templates.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_view.h"

namespace bb::testing {

// A popup named `name` with `labels` texts and `images` images, fading over `fade` seconds.
inline void RegisterPopupTemplate(Engine& engine, const std::string& name, int labels = 2, int images = 1,
                                  float fade = 0.1f) {
  engine.Service<Templates>().Register(name, [=](Engine& e, SceneObject* parent) {
    SceneObject* top = e.CreateObject(name, parent);
    top->AddComponent<RectTransform>();
    auto* popup = top->AddComponent<UIPopup>();
    popup->showDuration = popup->hideDuration = fade;
    for (int i = 0; i < labels; ++i) {
      SceneObject* label = e.CreateObject("Label" + std::to_string(i), top);
      label->AddComponent<RectTransform>();
      popup->labels.emplace_back(label->AddComponent<Text>());
    }
    for (int i = 0; i < images; ++i) {
      SceneObject* image = e.CreateObject("Image" + std::to_string(i), top);
      image->AddComponent<RectTransform>();
      popup->images.emplace_back(image->AddComponent<Image>());
    }
    return top;
  });
}

}  // namespace bb::testing
