// The kind entry /S of the media dictionaries that hold several kinds in one
// class (renditions, media clips, media offsets). A name the class knows
// selects its kind; anything else makes the object generic: no kind's keys
// are read or written, and every entry, /S included, is written back as
// read, so a kind this model does not hold passes through unchanged and
// never fails the dictionary or array that holds it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Folvex/ADP/Document.h"
#include "Folvex/COS/Object.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace MediaKind {

// The index of the value's name in names (count of them), or false for a
// kind not in the list. A missing /S, or one that is no name, is damage and
// is reported as a warning; a name outside the list is not.
bool Read(Document& document, const COS::ConstObjectPtr& value, const char* const* names, std::size_t count,
          std::uint32_t& index);

// /S of a known kind as its name; of a generic object (or an index outside
// the list, which writes no kind's keys either) the entry as read, if any.
void Write(COS::Object& out, bool unknown, std::uint32_t index, const char* const* names, std::size_t count,
           const COS::Dictionary& kept);

// The rows of a kind-holding class X: a member Subtype (an enumeration
// whose values index X::KindNames) and a flag unknownKind.
template <class X>
bool ReadRow(X& self, Document& document, const COS::ConstObjectPtr& value)
{
    std::uint32_t index = 0;
    self.unknownKind = !Read(document, value, X::KindNames, X::KindCount, index);
    if (self.unknownKind)
        return false;
    self.Subtype = static_cast<decltype(self.Subtype)>(index);
    return true;
}

template <class X>
void WriteRow(const X& self, COS::Object& out)
{
    Write(out, self.unknownKind, static_cast<std::uint32_t>(self.Subtype), X::KindNames, X::KindCount,
          self.keptEntries);
}

// Whether the rows of kind K are read and written: a known kind equal to K.
template <class X, auto K>
bool IsKind(const X& self)
{
    return !self.unknownKind && self.Subtype == K;
}

} // namespace MediaKind
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
