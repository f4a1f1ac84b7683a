#include "Folvex/ADP/Document/Dictionary_WebCapture_Command.h"

#include "Folvex/ADP/Document/TextTraits.h"
#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

const ASCIIString& Dictionary_WebCapture_Command::DefaultContentType()
{
    static const ASCIIString type = ASCIIConvert(std::string("application/x-www-form-urlencoded"));
    return type;
}

namespace {

typedef Dictionary_WebCapture_Command X;

// CT: read into the member, the empty text included. A value the writer
// leaves out (the empty text, the default) is kept as read.
bool ReadContentType(X& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value)
        return true;
    ASCIIString type;
    ASCIITextTraits::Get(document, value, type, true);
    self.CT = type;
    return !type.empty() && type != X::DefaultContentType();
}

void WriteContentType(const X& self, COS::Object& out)
{
    if (!self.CT.empty() && self.CT != X::DefaultContentType())
        out.dictItems.Set("CT", ASCIITextTraits::Make(self.CT));
}

} // namespace

Dictionary_WebCapture_Command::Dictionary_WebCapture_Command() = default;

Dictionary_WebCapture_Command::Dictionary_WebCapture_Command(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    // A command without /URL is refused here, before any row is read.
    if (!object->dictItems.Get("URL"))
        FOLVEX_THROW(ERR_PDF_STRUCTURE, "URL");
    ReadFields(*this, document, object);
}

Dictionary_WebCapture_Command::~Dictionary_WebCapture_Command() = default;

const FieldTable<Dictionary_WebCapture_Command>& Dictionary_WebCapture_Command::Fields()
{
    static const FieldTable<X> table = {
        Field::Plain<&X::URL, ASCIITextTraits>("URL").Strict().Required(ERR_PDF_STRUCTURE).Always(),
        Field::TolerantHandle<&X::L>("L"),
        Field::TolerantHandle<&X::F>("F"),
        Field::Alternatives<&X::P_String, &X::P_Stream>("P"),
        Field::Custom<X>("CT", &ReadContentType, &WriteContentType).KeepsAsRead<&X::CT>(),
        Field::Handle<&X::H>("H"),
        Field::Handle<&X::S>("S"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
