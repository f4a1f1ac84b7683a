/*
 * Parses a target with the targets nested directly in its /T, and walks chains whose steps may be
 * references. Parsing recurses, one constructor inside another, so a per-thread counter bounds its
 * depth; Chain loops instead, bounded by length and by the targets already met.
 */
#include "Folvex/ADP/Media/Dictionary_Target.h"

#include <typeinfo>
#include <unordered_set>

#include "Folvex/ADP/Bimap.h"
#include "Folvex/ADP/Makers.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

typedef Dictionary_Target::Relationship Relationship;

const Bimap<COS::NameString, std::int32_t>& Relationships()
{
    static const Bimap<COS::NameString, std::int32_t> table = {
        {COS::NameConvert("P"), Relationship::P},
        {COS::NameConvert("C"), Relationship::C},
    };
    return table;
}

void WriteRelationship(const Dictionary_Target& self, COS::Object& out, const FieldDescriptor<Dictionary_Target>& row)
{
    out.dictItems.Set(row.key, MakeName(std::string(self.R == Relationship::P ? "P" : "C")));
}

// Keeps the enum row's reading, limited to the table's names, and replaces only its writer: R is a
// plain integer, and a value such as 7 has no name in the table yet must still be written, as C.
FieldDescriptor<Dictionary_Target> RelationshipRow()
{
    FieldDescriptor<Dictionary_Target> row =
        Field::Enum<&Dictionary_Target::R>("R", Relationships()).Strict().Always();
    row.write = &WriteRelationship;
    return row;
}

// How many direct targets are being parsed inside one another on this
// thread: a file could nest them until the stack runs out.
thread_local std::size_t t_Nesting = 0;

struct NestingGuard
{
    NestingGuard()
    {
        // Tested before the count is raised, so a throw leaves it unchanged: a guard that was
        // never built runs no destructor. With MaxChain 64, the 64th nested target sees 63 and
        // passes; the 65th sees 64 and is refused.
        if (t_Nesting >= Dictionary_Target::MaxChain)
            FOLVEX_THROW(ERR_PDF_STRUCTURE, "T");
        ++t_Nesting;
    }
    ~NestingGuard() { --t_Nesting; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
};

} // namespace

Dictionary_Target::Dictionary_Target() = default;

Dictionary_Target::Dictionary_Target(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    // Must stand before ReadFields, which builds a direct /T through this same constructor.
    const NestingGuard guard;
    ReadFields(*this, document, object);
}

Dictionary_Target::~Dictionary_Target() = default;

const FieldTable<Dictionary_Target>& Dictionary_Target::Fields()
{
    typedef Dictionary_Target X;
    static const FieldTable<X> table = {
        RelationshipRow(),
        Field::Handle<&X::N>("N"),
        Field::Alternatives<&X::P_Integer, &X::P_ByteString>("P"),
        Field::Alternatives<&X::A_Integer, &X::A_TextString>("A"),
        Field::Handle<&X::T>("T"),
    };
    return table;
}

std::vector<Dictionary_TargetPtr> Dictionary_Target::Chain(const Dictionary_TargetPtr& first)
{
    std::vector<Dictionary_TargetPtr> chain;
    std::unordered_set<const Memory::SwapableRef*> seen;
    Dictionary_TargetPtr at = first;
    while (!at.IsEmpty()) {
        // Repeats are found by the ref's address, not by comparing contents.
        if (!seen.insert(at.GetRef()).second || chain.size() >= MaxChain)
            FOLVEX_THROW(ERR_PDF_STRUCTURE, "T");
        Dictionary_TargetPtr next;
        try {
            next = at->T;
        } catch (const std::bad_cast&) {
            FOLVEX_THROW(ERR_PDF_STRUCTURE, "T");
        }
        chain.push_back(at);
        at = next;
    }
    return chain;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
