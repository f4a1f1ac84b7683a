// Random bytes for values that protect data (file identifiers, which enter
// the encryption key, and initialisation vectors): always from the system's
// secure source, never from a seeded generator.
#pragma once

#include <cstddef>
#include <string>

namespace Vantrelle {
namespace Folvex {
namespace COS {

// count bytes from getrandom. A source that fails is ERR_UNKNOWN with the
// errno value.
std::string SecureRandomBytes(std::size_t count);

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
