/*
 * Reads and writes an article thread and lists the ids of its beads. The constructors and Create
 * share TypeNames(), so both ways in hold /Type to the same rule. GetBeadChain starts from the
 * reference in F and then follows file objects.
 */
#include "Folvex/ADP/Document/Dictionary_Thread.h"

#include <unordered_set>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Annotations/Dictionary_Bead.h"
#include "Folvex/ADP/Create.h"
#include "Folvex/ADP/ObjectResolution.h"
#include "Folvex/ADP/TolerantRows.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

// The base holds the accepted /Type names: it writes the first of them, so
// a new object is saved with its /Type.
Dictionary_Thread::Dictionary_Thread() : TypedDictionary(TypeNames(), true) {}

Dictionary_Thread::Dictionary_Thread(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object, TypeNames(), true)
{
    ReadFields(*this, document, object);
}

Dictionary_Thread::~Dictionary_Thread() = default;

Memory::SwapablePtr<Dictionary_Thread> Dictionary_Thread::Create(Document& document,
                                                                 const COS::ConstObjectPtr& object, bool check)
{
    return ADP::Create<Dictionary_Thread>(document, object, check, AcceptTypeNames{TypeNames(), true});
}

const std::vector<COS::NameString>& Dictionary_Thread::TypeNames()
{
    static const std::vector<COS::NameString> names = {COS::NameConvert("Thread")};
    return names;
}

const FieldTable<Dictionary_Thread>& Dictionary_Thread::Fields()
{
    using X = Dictionary_Thread;
    static const FieldTable<X> table = {
        Field::TolerantHandle<&X::F>("F"),
        Field::TolerantHandle<&X::I>("I"),
    };
    return table;
}

std::vector<COS::ObjID> Dictionary_Thread::GetBeadChain(Document& document) const
{
    std::vector<COS::ObjID> chain;
    if (F.IsEmpty() || !F.IsIndirect())
        return chain;
    const COS::ObjID first = F.GetObjID();
    // Guards against endless loops: for 1 -> 2 -> 3 -> 2 the second insert of 2 fails and the walk
    // throws.
    std::unordered_set<COS::ObjID, COS::ObjID::Hasher> met;
    // A reference made for the first bead lets the loop resolve it just like each later /N.
    COS::ConstObjectPtr link = boost::make_shared<COS::Object>(first);
    for (;;) {
        const COS::ObjID at = link->objID;
        if (!met.insert(at).second)
            FOLVEX_THROW(ERR_PDF_STRUCTURE, at.number, at.generation);
        const COS::ConstObjectPtr bead = ReadObject(document, link, false);
        if (!bead || bead->kind != COS::Object::Type::Dictionary)
            break;
        // Added only once the object proves to be a dictionary, so a dangling /N contributes no
        // id.
        chain.push_back(at);
        link = bead->dictItems.Get("N");
        // Closing the ring is tested here, before the next insert; otherwise a sound ring such as
        // 1 -> 2 -> 1 would be reported as damaged.
        if (!link || link->kind != COS::Object::Type::Reference || link->objID == first)
            break;
    }
    return chain;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
