/*
 * Walks the graph of PDF graphics objects depth first and reports them to a visitor. The entry
 * points turn their argument into a list of starting nodes, and Walk works through it with an
 * explicit stack. For each node, Enter calls the visitor, loads the object and collects its links
 * through the Add helpers; that list becomes the next stack frame. Nodes carry a base handle plus
 * a kind, from which the typed handle is rebuilt just before the visit. The path and the visited
 * set are locals of Walk, so another walk starts afresh.
 */
#include "Folvex/ADP/Graphics/XObjectGraphWalk.h"

#include <typeinfo>
#include <unordered_set>
#include <utility>
#include <vector>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Document.h"
#include "Folvex/ADP/Document/Dictionary_Resource.h"
#include "Folvex/ADP/ObjectResolution.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

enum class Kind
{
    Form,
    PostScript,
    Image,
    TilingPattern,
    ShadingPattern,
    GraphicsState,
    SoftMask
};

struct Node
{
    Kind kind;
    Memory::SwapablePtrBase handle;
};

typedef std::vector<Node> Nodes;

// Empty handles are dropped here, so callers may pass optional fields and failed lookups
// unchecked, and the nodes of a list have something to load.
void Add(Nodes& nodes, Kind kind, const Memory::SwapablePtrBase& handle)
{
    if (!handle.IsEmpty())
        nodes.push_back(Node{kind, handle});
}

// The object behind a handle, pinned by the caller; an object already
// loaded as another class is a damaged file.
template <class T>
const T& Load(const Memory::SwapablePtr<T>& handle)
{
    try {
        return *handle;
    } catch (const std::bad_cast&) {
        const COS::ObjID id = handle.GetObjID();
        FOLVEX_THROW(ERR_PDF_STRUCTURE, id.number, id.generation);
    }
}

// The dictionary a value names, or null.
COS::ConstObjectPtr DictionaryOf(Document& document, const COS::ConstObjectPtr& value)
{
    // A null value passes through without a read; the next line turns it, like an object of
    // another type, into null.
    const COS::ConstObjectPtr object = value ? ReadObject(document, value, false) : value;
    return object && object->kind == COS::Object::Type::Dictionary ? object : COS::ConstObjectPtr();
}

void AddXObject(Document& document, const COS::ConstObjectPtr& value, Nodes& nodes)
{
    // The classes are tried in turn and the first that yields a handle wins. The form needs no
    // test of its own, since Add discards an empty one.
    if (const Stream_XObject_ImagePtr image = Stream_XObject_Image::Create(document, value, true))
        Add(nodes, Kind::Image, image);
    else if (const Stream_XObject_PostScriptPtr code = Stream_XObject_PostScript::Create(document, value, true))
        Add(nodes, Kind::PostScript, code);
    else
        Add(nodes, Kind::Form, Stream_XObject_Form::Create(document, value, true));
}

void AddPattern(Document& document, const COS::ConstObjectPtr& value, Nodes& nodes)
{
    if (const Stream_Pattern_Type1Ptr tiling = Stream_Pattern_Type1::Create(document, value, true))
        Add(nodes, Kind::TilingPattern, tiling);
    else
        Add(nodes, Kind::ShadingPattern, Dictionary_Pattern_Type2::Create(document, value, true));
}

// The objects of a resource dictionary's ExtGState, XObject and Pattern
// maps, in the order of each map.
void AddResources(Document& document, const COS::ConstObjectPtr& value, Nodes& nodes)
{
    const COS::ConstObjectPtr resources = DictionaryOf(document, value);
    if (!resources)
        return;
    auto each = [&](const char* key, auto add) {
        const COS::ConstObjectPtr map = DictionaryOf(document, resources->dictItems.Get(key));
        if (!map)
            return;
        for (std::size_t i = 0; i < map->dictItems.Size(); ++i)
            add(COS::ConstObjectPtr(map->dictItems[i].value));
    };
    // The order of these calls fixes the visiting order: graphics states, XObjects, patterns,
    // however the keys stand in the dictionary.
    each("ExtGState", [&](const COS::ConstObjectPtr& entry) {
        Add(nodes, Kind::GraphicsState, Dictionary_GraphicsStateParameter::Create(document, entry, true));
    });
    each("XObject", [&](const COS::ConstObjectPtr& entry) { AddXObject(document, entry, nodes); });
    each("Pattern", [&](const COS::ConstObjectPtr& entry) { AddPattern(document, entry, nodes); });
}

// A form's or tiling pattern's resource dictionary, read through its
// entries rather than its typed maps: the file's object when indirect (the
// document's current form of it), a serialisation of the dictionary when
// direct.
void AddResources(Document& document, const Dictionary_ResourcePtr& resources, Nodes& nodes)
{
    if (resources.IsEmpty())
        return;
    if (resources.IsIndirect()) {
        AddResources(document, boost::make_shared<COS::Object>(resources.GetObjID()), nodes);
        return;
    }
    // The pin has to last until the serialisation is made, because Load returns a reference into
    // the pinned object.
    const Memory::AutoLockPtr pin(resources);
    AddResources(document, COS::ConstObjectPtr(Load(resources).SaveSerialize()), nodes);
}

void AddImageLinks(const Stream_XObject_Image& image, Nodes& nodes)
{
    Add(nodes, Kind::Image, image.Mask_Image);
    Add(nodes, Kind::Image, image.SMask);
    if (image.Alternates.IsEmpty())
        return;
    const Memory::AutoLockPtr pin(image.Alternates);
    // Empty entries are skipped before Load, which dereferences its handle.
    for (const Dictionary_AlternateImagePtr& alternate : Load(image.Alternates))
        if (!alternate.IsEmpty())
            Add(nodes, Kind::Image, Load(alternate).Image);
}

// Tells the visitor of the node and lists what it links to.
Nodes Enter(Document& document, const Node& node, XObjectGraphVisitor& visitor)
{
    Nodes links;
    // The visit comes before the load, so that follow reads what the visitor left behind. The pin
    // holds the object while follow uses the reference; what follow puts into links are handles,
    // not references.
    auto open = [&](auto typed, auto follow) {
        visitor.Visit(typed);
        const Memory::AutoLockPtr pin(typed);
        follow(Load(typed));
    };
    switch (node.kind) {
    case Kind::Form:
        open(Stream_XObject_FormPtr(node.handle),
             [&](const Stream_XObject_Form& form) { AddResources(document, form.Resources, links); });
        break;
    case Kind::PostScript:
        // There is nothing to follow, yet open still loads the object, so one of another class
        // raises its error here too.
        open(Stream_XObject_PostScriptPtr(node.handle), [](const Stream_XObject_PostScript&) {});
        break;
    case Kind::Image:
        open(Stream_XObject_ImagePtr(node.handle),
             [&](const Stream_XObject_Image& image) { AddImageLinks(image, links); });
        break;
    case Kind::TilingPattern:
        open(Stream_Pattern_Type1Ptr(node.handle),
             [&](const Stream_Pattern_Type1& pattern) { AddResources(document, pattern.Resources, links); });
        break;
    case Kind::ShadingPattern:
        open(Dictionary_Pattern_Type2Ptr(node.handle), [&](const Dictionary_Pattern_Type2& pattern) {
            Add(links, Kind::GraphicsState, pattern.ExtGState);
        });
        break;
    case Kind::GraphicsState:
        open(Dictionary_GraphicsStateParameterPtr(node.handle), [&](const Dictionary_GraphicsStateParameter& state) {
            Add(links, Kind::SoftMask, state.SMask_SoftMask);
        });
        break;
    case Kind::SoftMask:
        open(Dictionary_SoftMaskPtr(node.handle),
             [&](const Dictionary_SoftMask& mask) { Add(links, Kind::Form, mask.G); });
        break;
    }
    return links;
}

void Walk(Document& document, Nodes starts, XObjectGraphVisitor& visitor)
{
    // One object on the current path with its links. The index next names the link to follow, and
    // the frame is finished when it equals links.size().
    struct Frame
    {
        COS::ObjID id; // invalid for a direct object and for the start
        Nodes links;
        std::size_t next;
    };
    std::vector<Frame> stack;
    // onPath holds the indirect objects whose frames are on the stack, visited those met so far in
    // the whole walk. An id found in visited alone is shared, not a cycle, and is skipped.
    std::unordered_set<COS::ObjID, COS::ObjID::Hasher> onPath;
    std::unordered_set<COS::ObjID, COS::ObjID::Hasher> visited;
    stack.push_back(Frame{COS::ObjID(), std::move(starts), 0});
    while (!stack.empty()) {
        if (stack.back().next == stack.back().links.size()) {
            // The id of the start or of a direct object is invalid and was never inserted, so the
            // erase then changes nothing.
            onPath.erase(stack.back().id);
            stack.pop_back();
            continue;
        }
        const Node node = stack.back().links[stack.back().next++];
        COS::ObjID id;
        if (node.handle.IsIndirect()) {
            id = node.handle.GetObjID();
            // This test must come before the one on visited: an object on the path is in both
            // sets, and the other order would skip a cycle in silence.
            if (onPath.count(id))
                FOLVEX_THROW(ERR_PDF_STRUCTURE, id.number, id.generation);
            if (!visited.insert(id).second)
                continue;
        }
        // The start list is a frame too, so the nth object of a chain is entered at stack size n:
        // the 256th passes, and the 257th meets 257 > 256 and throws.
        if (stack.size() > MaxXObjectGraphDepth)
            FOLVEX_THROW(ERR_PDF_STRUCTURE, MaxXObjectGraphDepth);
        Nodes links = Enter(document, node, visitor);
        if (id.IsValid())
            onPath.insert(id);
        stack.push_back(Frame{id, std::move(links), 0});
    }
}

} // namespace

void XObjectGraphWalk::FromResources(Document& document, const COS::ConstObjectPtr& resources,
                                     XObjectGraphVisitor& visitor)
{
    Nodes starts;
    AddResources(document, resources, starts);
    Walk(document, std::move(starts), visitor);
}

// An empty handle gives an empty start list, and the walk ends without a visit.
void XObjectGraphWalk::From(Document& document, const Stream_XObject_FormPtr& form, XObjectGraphVisitor& visitor)
{
    Nodes starts;
    Add(starts, Kind::Form, form);
    Walk(document, std::move(starts), visitor);
}

void XObjectGraphWalk::From(Document& document, const Stream_XObject_ImagePtr& image, XObjectGraphVisitor& visitor)
{
    Nodes starts;
    Add(starts, Kind::Image, image);
    Walk(document, std::move(starts), visitor);
}

void XObjectGraphWalk::From(Document& document, const Dictionary_GraphicsStateParameterPtr& state,
                            XObjectGraphVisitor& visitor)
{
    Nodes starts;
    Add(starts, Kind::GraphicsState, state);
    Walk(document, std::move(starts), visitor);
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
