// The per-document services that the core holds and that floors above it
// build: the font cache (Folvex/DAL/Fonts) and the colour manager
// (Folvex/DAL/Colors). The core knows their classes by name only; these
// factories, defined with each class, make them, and the deleter each gives
// destroys them.
#pragma once

#include <memory>

namespace Vantrelle {
namespace Folvex {
namespace ADP {
class Document;
} // namespace ADP
namespace DAL {

class Colors;
class Functions;
namespace Helpers {
class Fonts;
} // namespace Helpers

// A service the core owns.
template <class Service>
using CoreService = std::unique_ptr<Service, void (*)(Service*)>;

// A new font cache (Folvex/DAL/Fonts/Fonts.cpp); its errors pass on.
CoreService<Helpers::Fonts> MakeFontCache();
// A new colour manager over the document and the function evaluator, with
// the library's default working spaces of the moment
// (Folvex/DAL/Colors/Colors.cpp); its errors pass on.
CoreService<Colors> MakeColorManager(ADP::Document& document, Functions& functions);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
