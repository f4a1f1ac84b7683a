// The logical structure of a document: the structure tree root (the
// catalog's /StructTreeRoot) and its structure elements, with the kids of
// an element in every form a file may give them.
//
// An element's /K is one kid or an array of kids; a kid is an element, a
// marked-content id (an integer), a marked-content reference or an object
// reference. Each kid is read into the one member its kind and /Type call
// for (a dictionary without /Type counts as a marked-content reference when
// it has /MCID, as an object reference when it has /Obj, and as an element
// otherwise), so a handle is never bound to an object of another class. A
// kid of none of these kinds keeps its value as found and is written back
// in its place. /P is read the same way: the root member for a /Type
// StructTreeRoot, the element member for an element.
//
// Reading binds referenced parents and kids unread, so reading never
// follows a cycle; directly nested elements are bounded by
// MaxContainerDepth. The walks below load elements as they go, keep the
// elements they entered and a bound on depth, and fail with
// ERR_PDF_STRUCTURE where the links of a file meet themselves.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "Folvex/ADP/Array.h"
#include "Folvex/ADP/ArrayBase.h"
#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/ByteString.h"
#include "Folvex/ADP/Structure/Dictionary_StructureReferences.h"
#include "Folvex/ADP/Stub.h"
#include "Folvex/ADP/TypedDictionary.h"
#include "Folvex/COS/NameString.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_StructureElement;
typedef Memory::SwapablePtr<Dictionary_StructureElement> Dictionary_StructureElementPtr;
class Dictionary_StructureTreeRoot;
typedef Memory::SwapablePtr<Dictionary_StructureTreeRoot> Dictionary_StructureTreeRootPtr;

// One kid of a structure element: at most one handle set; with none set, the
// value as read (if any) is written back in the kid's place.
struct StructureKid
{
    Dictionary_StructureElementPtr element;
    IntegerPtr markedContentId;
    Dictionary_MarkedContentReferencePtr markedContent;
    Dictionary_ObjectReferencePtr object;

    bool IsEmpty() const;
    // The kid a value gives (a reference is followed to learn its kind and
    // bound unread); a value of no kid kind gives an empty kid. Direct
    // dictionaries are parsed at once and their errors pass on.
    static StructureKid Read(Document& document, const COS::ConstObjectPtr& value);
    // The set handle's value, else the value as read its handles all still
    // stand for (a value of no kid kind), else null.
    COS::ObjectPtr Write() const;
};

// An array of kids, each read by StructureKid::Read and kept in its slot.
class StructureKidArray : public ArrayBase, public std::vector<StructureKid>
{
public:
    StructureKidArray() = default;
    // A direct COS array (anything else is ERR_WRONG_PARAM).
    StructureKidArray(Document& document, const COS::ConstObjectPtr& object);
    ~StructureKidArray() override;

    COS::ObjectPtr SaveSerialize() const override;
    static Memory::SwapablePtr<StructureKidArray> Create(Document& document, const COS::ConstObjectPtr& object,
                                                         bool check);
};
typedef Memory::SwapablePtr<StructureKidArray> StructureKidArrayPtr;

class Dictionary_StructureElement : public TypedDictionary<Dictionary_StructureElement>
{
public:
    Dictionary_StructureElement();
    // /Type, when present, must be the name StructElem (else
    // ERR_PDF_SYNTAX). Nothing else fails but a directly nested kid's own
    // parse: a value of a kind no member takes (an attribute dictionary or
    // array under /A, several classes under /C) is kept as found.
    Dictionary_StructureElement(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_StructureElement() override;

    // A dictionary whose /Type is StructElem or absent.
    static Dictionary_StructureElementPtr Create(Document& document, const COS::ConstObjectPtr& object, bool check);
    static const FieldTable<Dictionary_StructureElement>& Fields();
    static const std::vector<COS::NameString>& TypeNames();

    // The kids in order: the single kid, or each kid of the array (a lazy
    // array is loaded).
    std::vector<StructureKid> Kids() const;

    // Written /Type /StructElem first, then in this order.
    AssignedValue<NamePtr> S;                                  // S, any structure type, kept as read
    AssignedValue<Dictionary_StructureTreeRootPtr> parentRoot; // P, when the parent is the root
    AssignedValue<Dictionary_StructureElementPtr> parent;      // P, when the parent is an element
    AssignedValue<ByteStringPtr> ID;                           // ID
    AssignedValue<Dictionary_PagePtr> Pg;                      // Pg
    AssignedValue<Dictionary_StructureElementPtr> kidElement;             // K, one element
    AssignedValue<IntegerPtr> kidMarkedContentId;                         // K, one marked-content id
    AssignedValue<Dictionary_MarkedContentReferencePtr> kidMarkedContent; // K, one marked-content reference
    AssignedValue<Dictionary_ObjectReferencePtr> kidObject;               // K, one object reference
    AssignedValue<StructureKidArrayPtr> kids;                             // K, an array of kids
    AssignedValue<StreamPtr> A;                                // A, an attribute stream
    AssignedValue<NamePtr> C;                                  // C, one class name
    AssignedValue<IntegerPtr> R;                               // R
    AssignedValue<StringPtr> T;                                // T
    AssignedValue<StringPtr> Lang;                             // Lang
    AssignedValue<StringPtr> Alt;                              // Alt
    AssignedValue<StringPtr> E;                                // E
    AssignedValue<StringPtr> ActualText;                       // ActualText
};

class Dictionary_StructureTreeRoot : public TypedDictionary<Dictionary_StructureTreeRoot>
{
public:
    Dictionary_StructureTreeRoot();
    // /Type must be the name StructTreeRoot: absent is
    // ERR_PDF_OBJECT_DAMAGED, anything else ERR_PDF_SYNTAX. /IDTree,
    // /ParentTree, /RoleMap and any other entry no member holds are kept.
    Dictionary_StructureTreeRoot(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_StructureTreeRoot() override;

    // A dictionary whose /Type is present and is StructTreeRoot.
    static Dictionary_StructureTreeRootPtr Create(Document& document, const COS::ConstObjectPtr& object, bool check);
    static const FieldTable<Dictionary_StructureTreeRoot>& Fields();
    static const std::vector<COS::NameString>& TypeNames();

    // Calls visit(element, depth) for every structure element of the tree in
    // reading order (an element, then its kids' subtrees); the root's kids
    // have depth 1. visit returns false to stop. An element reached twice,
    // one deeper than MaxTreeDepth, or one the document holds as another
    // class is ERR_PDF_STRUCTURE.
    void ForEachElement(const std::function<bool(const Dictionary_StructureElementPtr&, std::size_t)>& visit) const;

    // Calls visit(ancestor) for the parent elements of element, nearest
    // first, up to the root; visit returns false to stop. A /P chain that
    // meets itself or is longer than MaxTreeDepth is ERR_PDF_STRUCTURE.
    static void ForEachAncestor(const Dictionary_StructureElementPtr& element,
                                const std::function<bool(const Dictionary_StructureElementPtr&)>& visit);

    // Written /Type /StructTreeRoot first, then in this order.
    AssignedValue<Dictionary_StructureElementPtr> K;                                // K, one kid
    AssignedValue<Memory::SwapablePtr<Array<Dictionary_StructureElementPtr>>> Kids; // K, an array of kids
    AssignedValue<IntegerPtr> ParentTreeNextKey;                                    // ParentTreeNextKey
    AssignedValue<StubPtr> ClassMap;                                                // ClassMap, kept whole
};

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
