/*
 * Reads, writes and walks the structure tree of a document. Each element and root lists its
 * entries in a field table that drives reading and fixes the saving order; only an element's /K
 * needs its own pair of functions, since one entry fills one of five members. A single kid and a
 * kid inside an array both go through StructureKid, where Classify decides which handle may be
 * bound. The two walks load handles as they reach them and enter each element in a visited set
 * before loading it, so a looping file ends in an error.
 */
#include "Folvex/ADP/Structure/Dictionary_StructureTree.h"

#include <boost/make_shared.hpp>

#include "Folvex/ADP/ContainerSupport.h"
#include "Folvex/ADP/Create.h"
#include "Folvex/ADP/TreeNodes.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

// None stands for a dictionary whose /Type is present but names none of the three kinds; a
// dictionary without /Type always gets one of the other values.
enum class KidKind
{
    Element,
    MarkedContent,
    Object,
    None
};

// What a dictionary is as a kid: by its /Type, or without one by the entry
// only a reference has.
KidKind Classify(const COS::Object& dictionary)
{
    const COS::ConstObjectPtr type = dictionary.dictItems.Get("Type");
    if (type) {
        // A /Type that is present but no name, such as /Type 1, settles the matter as None; the
        // tests on /MCID and /Obj below are for dictionaries without /Type only.
        if (type->kind != COS::Object::Type::Name)
            return KidKind::None;
        if (type->valueText == "StructElem")
            return KidKind::Element;
        if (type->valueText == "MCR")
            return KidKind::MarkedContent;
        if (type->valueText == "OBJR")
            return KidKind::Object;
        return KidKind::None;
    }
    // /MCID is tested before /Obj, so an untyped dictionary with both entries is a marked-content
    // reference.
    if (dictionary.dictItems.Get("MCID"))
        return KidKind::MarkedContent;
    if (dictionary.dictItems.Get("Obj"))
        return KidKind::Object;
    return KidKind::Element;
}

// Predicate handed to ADP::Create for one wanted kind. The dictionary test comes first so that
// Classify sees only dictionaries. As Classify gives one answer for each dictionary, no two of the
// three kinds can accept the same one.
struct AcceptKid
{
    KidKind kind;

    bool operator()(Document&, const COS::ConstObjectPtr& object) const
    {
        return object->kind == COS::Object::Type::Dictionary && Classify(*object) == kind;
    }
};

// The walks load a node through its handle; one held as another class is a
// damaged tree.
using TreeNodes::Load;

// The kids of an element that are elements, in order.
std::vector<Dictionary_StructureElementPtr> ElementKids(const Dictionary_StructureElement& element)
{
    // Content kids and slots without an element are left out, unlike in Kids(). For /K [0 12 0 R
    // (x)] with an element at 12 0 R the result has one entry.
    std::vector<Dictionary_StructureElementPtr> out;
    if (!element.kidElement.IsEmpty())
        out.push_back(element.kidElement);
    if (!element.kids.IsEmpty())
        for (const StructureKid& kid : Load(element.kids))
            if (!kid.element.IsEmpty())
                out.push_back(kid.element);
    return out;
}

// The array form is tried first, then a single kid. The result tells whether some member took the
// value: false for an absent /K and for a value such as a string, which is no kid.
bool ReadElementKids(Dictionary_StructureElement& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value)
        return false;
    self.kids = StructureKidArray::Create(document, value, true);
    if (!self.kids.IsEmpty())
        return true;
    const StructureKid kid = StructureKid::Read(document, value);
    // At most one of the four handles is set, so copying them all leaves the other members empty.
    self.kidElement = kid.element;
    self.kidMarkedContentId = kid.markedContentId;
    self.kidMarkedContent = kid.markedContent;
    self.kidObject = kid.object;
    return !kid.IsEmpty();
}

// The reverse of ReadElementKids. If both an array and a single kid are set, the array is written
// and the single kid is not; with neither, no /K is set here.
void WriteElementKids(const Dictionary_StructureElement& self, COS::Object& out)
{
    StructureKid kid;
    kid.element = self.kidElement;
    kid.markedContentId = self.kidMarkedContentId;
    kid.markedContent = self.kidMarkedContent;
    kid.object = self.kidObject;
    if (!self.kids.IsEmpty())
        Serialize(out, "K", self.kids);
    else if (!kid.IsEmpty())
        out.dictItems.Set("K", kid.Write());
}

} // namespace

// True also for a kid whose slot keeps a value of no kid kind, so an empty kid may still have
// something to write.
bool StructureKid::IsEmpty() const
{
    return element.IsEmpty() && markedContentId.IsEmpty() && markedContent.IsEmpty() && object.IsEmpty();
}

// Tries integer, element, marked-content reference and object reference in turn, each only while
// no handle is set. Every attempt has check on, so a value of the wrong kind gives an empty handle
// and the next attempt follows.
StructureKid StructureKid::Read(Document& document, const COS::ConstObjectPtr& value)
{
    StructureKid kid;
    if (!value)
        return kid;
    kid.markedContentId = Integer::Create(document, value, true);
    if (kid.markedContentId.IsEmpty())
        kid.element = ADP::Create<Dictionary_StructureElement>(document, value, true, AcceptKid{KidKind::Element});
    if (kid.IsEmpty())
        kid.markedContent =
            ADP::Create<Dictionary_MarkedContentReference>(document, value, true, AcceptKid{KidKind::MarkedContent});
    if (kid.IsEmpty())
        kid.object = ADP::Create<Dictionary_ObjectReference>(document, value, true, AcceptKid{KidKind::Object});
    // Reached with no handle set only when no kind fits. All four handles are then given the
    // value, which is what lets Write return it later.
    if (kid.IsEmpty())
        KeepElementInSlot({&kid.element, &kid.markedContentId, &kid.markedContent, &kid.object}, value);
    return kid;
}

COS::ObjectPtr StructureKid::Write() const
{
    return SerializeSlot({&element, &markedContentId, &markedContent, &object});
}

StructureKidArray::StructureKidArray(Document& document, const COS::ConstObjectPtr& object)
    : ArrayBase(document, object)
{
    const std::size_t count = object->arrayItems.Size();
    if (count == 0)
        return;
    // Direct kids are parsed inside the loop and may hold arrays of their own, so the guard must
    // stay alive until the last kid is read.
    ContainerDepthGuard depth;
    reserve(count);
    // Every item gets a slot, whether it is a kid or not, so positions match the file: [0 (x) 1]
    // gives three kids, the middle one empty.
    for (std::size_t i = 0; i < count; ++i)
        push_back(StructureKid::Read(document, object->arrayItems[i]));
}

StructureKidArray::~StructureKidArray() = default;

COS::ObjectPtr StructureKidArray::SaveSerialize() const
{
    COS::ObjectPtr out = boost::make_shared<COS::Object>();
    out->MakeArray();
    out->arrayItems.Reserve(size());
    // Empty kids are written too; skipping them would drop stray values and shift the kids behind
    // them.
    for (const StructureKid& kid : *this)
        out->arrayItems.PushBack(kid.Write());
    return out;
}

Memory::SwapablePtr<StructureKidArray> StructureKidArray::Create(Document& document,
                                                                 const COS::ConstObjectPtr& object, bool check)
{
    return ADP::Create<StructureKidArray>(document, object, check);
}

// The base holds the accepted /Type names: it writes the first of them, so
// a new object is saved with its /Type.
Dictionary_StructureElement::Dictionary_StructureElement() : TypedDictionary(TypeNames(), true) {}

Dictionary_StructureElement::Dictionary_StructureElement(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object, TypeNames(), true)
{
    // Direct elements nest inside one another; the depth is bounded.
    ContainerDepthGuard depth;
    // Directly nested kids are parsed within this call, so the guard above has to be in scope for
    // all of it.
    ReadFields(*this, document, object);
}

Dictionary_StructureElement::~Dictionary_StructureElement() = default;

Dictionary_StructureElementPtr Dictionary_StructureElement::Create(Document& document,
                                                                   const COS::ConstObjectPtr& object, bool check)
{
    // The flag true lets a missing /Type pass. It must agree with the flag the constructors give
    // the base, or Create and construction would accept different dictionaries.
    return ADP::Create<Dictionary_StructureElement>(document, object, check, AcceptTypeNames{TypeNames(), true});
}

const std::vector<COS::NameString>& Dictionary_StructureElement::TypeNames()
{
    static const std::vector<COS::NameString> names = {COS::NameConvert("StructElem")};
    return names;
}

const FieldTable<Dictionary_StructureElement>& Dictionary_StructureElement::Fields()
{
    using X = Dictionary_StructureElement;
    // The row order is the order of entries on saving. /P and /K each share one key among several
    // members; a new form of kid has to be added to the KeepsAsRead list, to both /K functions and
    // to Kids().
    static const FieldTable<X> table = {
        Field::Handle<&X::S>("S"),
        Field::Alternatives<&X::parentRoot, &X::parent>("P"),
        Field::Handle<&X::ID>("ID"),
        Field::Handle<&X::Pg>("Pg"),
        Field::Custom<X>("K", &ReadElementKids, &WriteElementKids)
            .KeepsAsRead<&X::kidElement, &X::kidMarkedContentId, &X::kidMarkedContent, &X::kidObject, &X::kids>(),
        Field::Handle<&X::A>("A").Check(),
        Field::Handle<&X::C>("C").Check(),
        Field::Handle<&X::R>("R"),
        Field::Handle<&X::T>("T"),
        Field::Handle<&X::Lang>("Lang"),
        Field::Handle<&X::Alt>("Alt"),
        Field::Handle<&X::E>("E"),
        Field::Handle<&X::ActualText>("ActualText"),
    };
    return table;
}

// Returns copies, so changing the returned vector does not change the element's own list. Array
// slots without a kid are included, while a single /K of no kid kind gives an empty vector.
std::vector<StructureKid> Dictionary_StructureElement::Kids() const
{
    if (!kids.IsEmpty())
        return Load(kids);
    StructureKid kid;
    kid.element = kidElement;
    kid.markedContentId = kidMarkedContentId;
    kid.markedContent = kidMarkedContent;
    kid.object = kidObject;
    if (kid.IsEmpty())
        return std::vector<StructureKid>();
    return std::vector<StructureKid>{kid};
}

// The base holds the accepted /Type names: it writes the first of them, so
// a new object is saved with its /Type.
Dictionary_StructureTreeRoot::Dictionary_StructureTreeRoot() : TypedDictionary(TypeNames(), false) {}

Dictionary_StructureTreeRoot::Dictionary_StructureTreeRoot(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object, TypeNames(), false)
{
    ReadFields(*this, document, object);
}

Dictionary_StructureTreeRoot::~Dictionary_StructureTreeRoot() = default;

Dictionary_StructureTreeRootPtr Dictionary_StructureTreeRoot::Create(Document& document,
                                                                     const COS::ConstObjectPtr& object, bool check)
{
    // Here the flag is false: a root without /Type is refused, where an element without one is
    // accepted.
    return ADP::Create<Dictionary_StructureTreeRoot>(document, object, check, AcceptTypeNames{TypeNames(), false});
}

const std::vector<COS::NameString>& Dictionary_StructureTreeRoot::TypeNames()
{
    static const std::vector<COS::NameString> names = {COS::NameConvert("StructTreeRoot")};
    return names;
}

const FieldTable<Dictionary_StructureTreeRoot>& Dictionary_StructureTreeRoot::Fields()
{
    using X = Dictionary_StructureTreeRoot;
    // /K has two members, one for a single element and one for an array. Entries without a row,
    // such as /RoleMap, are not read into any member.
    static const FieldTable<X> table = {
        Field::Alternatives<&X::K, &X::Kids>("K"),
        Field::Handle<&X::ParentTreeNextKey>("ParentTreeNextKey"),
        Field::Handle<&X::ClassMap>("ClassMap"),
    };
    return table;
}

// Walks depth first with its own stack, so a deep tree does not use up the call stack.
void Dictionary_StructureTreeRoot::ForEachElement(
    const std::function<bool(const Dictionary_StructureElementPtr&, std::size_t)>& visit) const
{
    struct Frame
    {
        Dictionary_StructureElementPtr element;
        std::size_t depth;
    };
    std::vector<Frame> stack;
    if (!Kids.IsEmpty()) {
        const Array<Dictionary_StructureElementPtr>& kids = Load(Kids);
        // Kids are pushed last to first because the stack hands back the latest entry: for [a b],
        // b goes in first and a is visited first. Null slots are skipped.
        for (auto kid = kids.rbegin(); kid != kids.rend(); ++kid)
            if (!kid->IsEmpty())
                stack.push_back(Frame{*kid, 1});
    } else if (!K.IsEmpty()) {
        stack.push_back(Frame{K, 1});
    }
    TreeNodes::VisitedNodes visited;
    while (!stack.empty()) {
        const Frame frame = stack.back();
        stack.pop_back();
        // Entering comes before loading, so an element met again or too deep fails before it is
        // loaded or visited.
        visited.Enter(frame.element, frame.depth);
        // The kid list is taken before the visit, so a visitor that changes this element's kids
        // does not alter which of them are walked.
        const std::vector<Dictionary_StructureElementPtr> kids = ElementKids(Load(frame.element));
        if (!visit(frame.element, frame.depth))
            return;
        for (auto kid = kids.rbegin(); kid != kids.rend(); ++kid)
            stack.push_back(Frame{*kid, frame.depth + 1});
    }
}

void Dictionary_StructureTreeRoot::ForEachAncestor(
    const Dictionary_StructureElementPtr& element, const std::function<bool(const Dictionary_StructureElementPtr&)>& visit)
{
    if (element.IsEmpty())
        return;
    TreeNodes::VisitedNodes visited;
    // The starting element is entered at depth 0 although it is not visited, so a chain that leads
    // back to it is caught.
    visited.Enter(element, 0);
    // Only the element member of /P is followed. Under the root that member is empty, which ends
    // the loop without the root being visited.
    Dictionary_StructureElementPtr current = Load(element).parent;
    for (std::size_t depth = 1; !current.IsEmpty(); ++depth) {
        visited.Enter(current, depth);
        // The next parent is fetched before the visit, so a change the visitor makes to the
        // current element's /P does not redirect the walk.
        const Dictionary_StructureElementPtr above = Load(current).parent;
        if (!visit(current))
            return;
        current = above;
    }
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
