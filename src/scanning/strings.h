#pragma once
// App-wide constants, grouped as the rest of the app names them (Strings::Internal::Prefixes::…).
// Namespaces rather than nested classes so that each subsystem adds the constants it owns.

namespace bb::Strings::Internal::Prefixes {
// Path prefix of the authoring entries that create toy scan data assets.
inline constexpr const char* ToyScanDataHolderMenuPrefix = "ToyScan/";
}  // namespace bb::Strings::Internal::Prefixes
