// A terminal type's terminfo entry made the one in force for a while, for
// reading what it says about a type that is not the terminal in use.
#pragma once

#include <type_traits>

namespace terminal {

namespace detail {
bool WithEntry(const char* type, void (*use)(void* context), void* context);
}  // namespace detail

// Runs `use` while terminal type `type`'s entry is the one in force, then
// puts back the entry that was; false, without running it, when the
// database has no such type.
template <typename Use>
bool WithEntryOfType(const char* type, Use&& use) {
  using Callable = std::remove_reference_t<Use>;
  return detail::WithEntry(
      type, [](void* context) { (*static_cast<Callable*>(context))(); }, &use);
}

}  // namespace terminal
