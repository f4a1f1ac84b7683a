// The refusal of a typed handle whose object the document holds as another
// class (a hostile file may use one object as, say, an annotation and a form
// field). It is both a std::bad_cast, for the readers that tell this case
// apart, and an error list of one ERR_PDF_STRUCTURE record (object number,
// generation, the class asked for, the class held), so that every reader
// that handles the library's failures handles it as the damaged structure
// it is instead of letting it end the program.
#pragma once

#include <typeinfo>

#include "Bastra/Errors.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Memory {

class ClassMismatch : public std::bad_cast, public Bastra::Errors
{
public:
    explicit ClassMismatch(const Bastra::Error& record) : Bastra::Errors(record) {}

    const char* what() const noexcept override { return "typed object of another class"; }
};

} // namespace Memory
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
