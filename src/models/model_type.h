#pragma once
// The six mascots; the numbers are what the model buttons pass to the preview.

#include <cstdint>

namespace bb {

enum class ModelType : std::int32_t { Fox = 0, Bear = 1, Lion = 2, Giraffe = 3, Turtle = 4, Parrot = 5 };

}  // namespace bb
