// The target of an embedded go-to action: a step from the current document
// to its parent or to one of its embedded files, naming the file, the page
// and the annotation, and the next step of the chain under /T. No /Type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/ByteString.h"
#include "Folvex/ADP/Integer.h"
#include "Folvex/ADP/TextString.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_Target;
typedef Memory::SwapablePtr<Dictionary_Target> Dictionary_TargetPtr;

class Dictionary_Target : public TypedDictionary<Dictionary_Target>
{
public:
    // The step's direction, spelt as the names of /R: the values the
    // integer R holds.
    enum Relationship : std::int32_t
    {
        P = 0, // to the parent
        C = 1  // to a child
    };

    // How many targets a chain may hold, and how many direct targets may
    // nest inside one another. Real chains hold a few.
    static constexpr std::size_t MaxChain = 64;

    // The parent, every handle empty.
    Dictionary_Target();
    // /R, when present, must be the name P or C (else ERR_PDF_SYNTAX). A
    // direct /T is parsed at once, and a nest deeper than MaxChain is
    // ERR_PDF_STRUCTURE; a referenced one is bound and not followed.
    Dictionary_Target(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_Target() override;

    static const FieldTable<Dictionary_Target>& Fields();

    // The targets of the chain that starts at first, in order, each loaded.
    // A target that leads back to one already on the chain, one that is not
    // a target, and a chain longer than MaxChain are ERR_PDF_STRUCTURE.
    static std::vector<Dictionary_TargetPtr> Chain(const Dictionary_TargetPtr& first);

    // Written in this order: /R always (C for any value but P), the rest
    // when set.
    AssignedValue<std::int32_t> R{Relationship::P};
    AssignedValue<ByteStringPtr> N;        // the embedded file's name in the names tree
    AssignedValue<IntegerPtr> P_Integer;   // the page, by number
    AssignedValue<ByteStringPtr> P_ByteString; // the page, by a named destination
    AssignedValue<IntegerPtr> A_Integer;   // the annotation, by its index on the page
    AssignedValue<TextStringPtr> A_TextString; // the annotation, by its name
    AssignedValue<Dictionary_TargetPtr> T; // the next target of the chain
};

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
