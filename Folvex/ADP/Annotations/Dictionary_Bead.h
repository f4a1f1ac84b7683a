// One bead of an article thread: its thread, its neighbours in the ring of
// beads, its page and its rectangle there.
//
// The neighbours /N and /V, the thread and the page are bound unread when
// given by reference, so reading a bead never reads another one, however
// the ring loops. A walk over the ring keeps the beads it met (see
// Dictionary_Thread::GetBeadChain).
#pragma once

#include <array>
#include <vector>

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Document/Dictionary_Page.h"
#include "Folvex/ADP/Document/Dictionary_Thread.h"
#include "Folvex/ADP/TypedDictionary.h"
#include "Folvex/COS/NameString.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_Bead;
typedef Memory::SwapablePtr<Dictionary_Bead> Dictionary_BeadPtr;

class Dictionary_Bead : public TypedDictionary<Dictionary_Bead>
{
public:
    // Every handle empty, the rectangle 0 0 0 0.
    Dictionary_Bead();
    // /Type, when present, must be the name Bead (else ERR_PDF_SYNTAX).
    // Nothing else fails: a value of the wrong kind leaves its member empty
    // (the rectangle 0 0 0 0 unless it is four numbers) and is kept as it
    // was found. Beads given directly are read at once, nested to at most
    // MaxContainerDepth.
    Dictionary_Bead(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_Bead() override;

    // A dictionary whose /Type is absent or Bead; another one gives an empty
    // handle, without an error.
    static Dictionary_BeadPtr Create(Document& document, const COS::ConstObjectPtr& object, bool check);
    static const FieldTable<Dictionary_Bead>& Fields();
    static const std::vector<COS::NameString>& TypeNames();

    // Written /Type /Bead, T, N, V, P, then /R always (unless an /R the
    // bead could not read stands for a rectangle no caller assigned).
    AssignedValue<Dictionary_ThreadPtr> T; // the thread
    AssignedValue<Dictionary_BeadPtr> N;   // the next bead
    AssignedValue<Dictionary_BeadPtr> V;   // the previous bead
    AssignedValue<Dictionary_PagePtr> P;   // the page the bead lies on
    // Lower-left x, lower-left y, upper-right x, upper-right y.
    AssignedValue<std::array<double, 4>> R;
};

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
