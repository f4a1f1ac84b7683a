// A resource dictionary: the named graphics states, colour spaces, patterns,
// shadings, external objects, fonts, procedure sets and property lists a
// content stream refers to by name.
//
// Each category is a name-keyed map held by value. Reading never fails
// because of a category's contents: values are bound unread (a kind test
// reads at most an object's skeleton, never its stream data), and a value
// no map takes, or a direct value its class finds damaged, is kept as it
// was and written back. A category the file
// gives by reference, and the procedure sets, are written back in the
// file's form as long as they hold what was read from it; once changed they
// are written out in full, inline.
#pragma once

#include <array>
#include <cstddef>
#include <set>

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Dictionary.h"
#include "Folvex/ADP/Stub.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

// The classes of the category values, declared here so that the classes
// holding a resource dictionary (forms, patterns, Type 3 fonts) can include
// this header.
class ColorSpace;
class Dictionary_Font;
class Dictionary_GraphicsStateParameter;
class Dictionary_OC_Group;
class Dictionary_OC_Membership;
class Dictionary_Pattern_Type2;
class Shading;
class Stream_Pattern_Type1;
class Stream_XObject_Form;
class Stream_XObject_Image;
class Stream_XObject_PostScript;
typedef Memory::SwapablePtr<ColorSpace> ColorSpacePtr;
typedef Memory::SwapablePtr<Dictionary_Font> Dictionary_FontPtr;
typedef Memory::SwapablePtr<Dictionary_GraphicsStateParameter> Dictionary_GraphicsStateParameterPtr;
typedef Memory::SwapablePtr<Dictionary_OC_Group> Dictionary_OC_GroupPtr;
typedef Memory::SwapablePtr<Dictionary_OC_Membership> Dictionary_OC_MembershipPtr;
typedef Memory::SwapablePtr<Dictionary_Pattern_Type2> Dictionary_Pattern_Type2Ptr;
typedef Memory::SwapablePtr<Shading> ShadingPtr;
typedef Memory::SwapablePtr<Stream_Pattern_Type1> Stream_Pattern_Type1Ptr;
typedef Memory::SwapablePtr<Stream_XObject_Form> Stream_XObject_FormPtr;
typedef Memory::SwapablePtr<Stream_XObject_Image> Stream_XObject_ImagePtr;
typedef Memory::SwapablePtr<Stream_XObject_PostScript> Stream_XObject_PostScriptPtr;

class Dictionary_Resource : public TypedDictionary<Dictionary_Resource>
{
public:
    // The procedure sets, each standing for the name spelled the same way.
    enum class Proc
    {
        PDF = 0,
        Text = 1,
        ImageB = 2,
        ImageC = 3,
        ImageI = 4
    };

    // Every map empty and all five procedure sets, so that a new resource
    // dictionary carries the full /ProcSet.
    Dictionary_Resource();
    // Any dictionary (no /Type is read or tested); the procedure sets hold
    // only what the file lists.
    Dictionary_Resource(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_Resource() override;

    static const FieldTable<Dictionary_Resource>& Fields();

    AssignedValue<Dictionary<Dictionary_GraphicsStateParameterPtr>> extGState;                 // ExtGState: graphics states
    AssignedValue<Dictionary<ColorSpacePtr>> colorSpace;                                       // ColorSpace
    AssignedValue<Dictionary<Stream_Pattern_Type1Ptr, Dictionary_Pattern_Type2Ptr>> pattern;  // Pattern: tiling, shading
    AssignedValue<Dictionary<ShadingPtr>> shading;                                             // Shading
    AssignedValue<Dictionary<Stream_XObject_ImagePtr, Stream_XObject_PostScriptPtr, Stream_XObject_FormPtr>> xObject; // XObject
    AssignedValue<Dictionary<Dictionary_FontPtr>> font;                                        // Font
    AssignedValue<std::set<Proc>> procSet;                                      // ProcSet
    // Properties: optional-content groups (/Type /OCG), memberships (/Type
    // /OCMD), and any other property list, kept as read.
    AssignedValue<Dictionary<Dictionary_OC_GroupPtr, Dictionary_OC_MembershipPtr, StubPtr>> properties;

private:
    // The rows' hooks (Dictionary_Resource.cpp).
    struct Rows;

    // How the file gave an entry, so that it is written back in that form
    // while it holds what was read: the value as read (a category's
    // reference, the /ProcSet value) and, for a category, its serialisation
    // right after reading. Empty for an entry given inline, or made anew.
    struct FileForm
    {
        COS::ObjectPtr value;
        COS::ObjectPtr asRead;
    };
    static constexpr std::size_t CategoryCount = 7;
    std::array<FileForm, CategoryCount> categoryForms;
    FileForm procSetForm;
    std::set<Proc> procSetAsRead;
};

typedef Memory::SwapablePtr<Dictionary_Resource> Dictionary_ResourcePtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
