#pragma once

#include <string>

namespace Vantrelle {
namespace Folvex {

// The producer text the library writes into the documents it creates:
// "Vantrelle Inc. PDF Library 3.0.39".
std::string GetLibraryNameVersionString();

} // namespace Folvex
} // namespace Vantrelle
