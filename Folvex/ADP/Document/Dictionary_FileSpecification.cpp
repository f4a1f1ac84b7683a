/*
 * Binds a file specification dictionary to typed members through one field table, whose row order
 * is also the order in which the keys are written. The parse constructor hands the accepted /Type
 * names to its base, then ReadFields fills the members row by row. Create judges an object by the
 * same list of names, so both entry points share one rule. The name list and the field table are
 * function statics, built on the first call and shared by all instances.
 */
#include "Folvex/ADP/Document/Dictionary_FileSpecification.h"

#include "Folvex/ADP/ArrayGetters.h"
#include "Folvex/ADP/Document/TextTraits.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

// The two parts of /ID: an array of exactly two strings, or nothing.
struct IdentifierTraits
{
    static bool Get(Document& document, const COS::ConstObjectPtr& value, std::array<std::string, 2>& out,
                    bool strict)
    {
        // Reads into a local array and swaps it in on success, so an /ID such as [(a) 5] cannot
        // leave its first string behind in the member.
        std::array<std::string, 2> read;
        if (!GetArrayOfString(document, value, read.data(), read.size(), strict))
            return false;
        out.swap(read);
        return true;
    }
    static COS::ObjectPtr Make(const std::array<std::string, 2>& parts)
    {
        return MakeArrayOfString(parts.data(), parts.size());
    }
};

typedef NonEmpty<ValueTraits<std::string>> Bytes;

} // namespace

Dictionary_FileSpecification::Dictionary_FileSpecification() : TypedDictionary(TypeNames(), true) {}

Dictionary_FileSpecification::Dictionary_FileSpecification(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object, TypeNames(), true)
{
    ReadFields(*this, document, object);
}

Dictionary_FileSpecification::~Dictionary_FileSpecification() = default;

Memory::SwapablePtr<Dictionary_FileSpecification>
Dictionary_FileSpecification::Create(Document& document, const COS::ConstObjectPtr& object, bool check)
{
    return ADP::Create<Dictionary_FileSpecification>(document, object, check, AcceptTypeNames{TypeNames(), true});
}

// Built on first use, so never seen half built from another unit's static
// initialisation; nothing asks for it before a dictionary is made.
const std::vector<COS::NameString>& Dictionary_FileSpecification::TypeNames()
{
    // Filespec, which stands first, is the name written back; F and FileSpec are accepted on
    // reading, so /Type /F comes back as /Type /Filespec.
    static const std::vector<COS::NameString> names = {COS::NameConvert("Filespec"), COS::NameConvert("F"),
                                                       COS::NameConvert("FileSpec")};
    return names;
}

const FieldTable<Dictionary_FileSpecification>& Dictionary_FileSpecification::Fields()
{
    using X = Dictionary_FileSpecification;
    // NonEmpty rows take an empty value as no value; the entry itself is still written back as it
    // was found.
    static const FieldTable<X> table = {
        Field::Plain<&X::fileSystem, NonEmpty<ValueTraits<COS::NameString>>>("FS"),
        Field::Plain<&X::fileName, Bytes>("F"),
        Field::Plain<&X::unicodeFileName, NonEmpty<TextStringTraits>>("UF"),
        Field::Plain<&X::dosFileName, Bytes>("DOS"),
        Field::Plain<&X::macFileName, Bytes>("Mac"),
        Field::Plain<&X::unixFileName, Bytes>("Unix"),
        Field::Plain<&X::fileIdentifier, IdentifierTraits>("ID"),
        Field::Plain<&X::isVolatile>("V"),
        Field::Handle<&X::embeddedFiles>("EF"),
        Field::Handle<&X::relatedFiles>("RF"),
        Field::Plain<&X::description, NonEmpty<TextStringTraits>>("Desc"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
