/*
 * Reads a PostScript XObject stream into its class and describes how its entries are written. The
 * constructor and Create share one test of the dictionary, so both accept the same streams; the
 * field table then binds /Level1 and supplies the fixed /Type and /Subtype.
 */
#include "Folvex/ADP/Graphics/Stream_XObject_PostScript.h"

#include "Folvex/ADP/Create.h"
#include "Folvex/ADP/Graphics/XObjectRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

typedef Stream_XObject_PostScript X;

const XObjectRows::XObjectTest c_PostScriptTest = {"PS", true};

} // namespace

Stream_XObject_PostScript::Stream_XObject_PostScript() = default;

Stream_XObject_PostScript::Stream_XObject_PostScript(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    // The test comes before ReadFields, so no field is filled from a stream of another kind.
    XObjectRows::CheckXObject(document, object, c_PostScriptTest.subtype, c_PostScriptTest.subtypeRequired);
    ReadFields(*this, document, object);
}

Stream_XObject_PostScript::~Stream_XObject_PostScript() = default;

Memory::SwapablePtr<Stream_XObject_PostScript> Stream_XObject_PostScript::Create(Document& document,
                                                                                 const COS::ConstObjectPtr& object,
                                                                                 bool check)
{
    return ADP::Create<Stream_XObject_PostScript>(document, object, check, c_PostScriptTest);
}

const FieldTable<Stream_XObject_PostScript>& Stream_XObject_PostScript::Fields()
{
    // Built on the first call and shared afterwards. Entries are written in this order, with
    // unknown keys after them.
    static const FieldTable<X> table = {
        Field::Constant<X>("Type", "XObject"),
        Field::Constant<X>("Subtype", "PS"),
        Field::Handle<&X::Level1>("Level1"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
