#pragma once
// The tips subsystem's app-wide constants (Strings::Internal::Prefixes::…).

namespace bb::Strings::Internal::Prefixes {
// Path prefix of the authoring entries that create tips data assets.
inline constexpr const char* TipsDataHolderMenuPrefix = "Tips/";
}  // namespace bb::Strings::Internal::Prefixes
