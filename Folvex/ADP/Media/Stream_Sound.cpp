/*
 * Reads a sound stream into typed members and writes it back, both driven by one field table. The
 * parsing constructor checks the stream and its /Type before it reads the fields, so a wrong type
 * is reported ahead of a missing /R. Create filters on the same list of names. The lists and
 * tables are function statics, built on first use and shared by all sounds.
 */
#include "Folvex/ADP/Media/Stream_Sound.h"

#include "Folvex/ADP/Bimap.h"
#include "Folvex/ADP/DictionaryChecks.h"
#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

typedef Stream_Sound::E Encoding;

const Bimap<COS::NameString, Encoding>& Encodings()
{
    static const Bimap<COS::NameString, Encoding> table = {
        {COS::NameConvert("Raw"), Encoding::Raw},
        {COS::NameConvert("Signed"), Encoding::Signed},
        {COS::NameConvert("muLaw"), Encoding::muLaw},
        {COS::NameConvert("ALaw"), Encoding::ALaw},
    };
    return table;
}

} // namespace

Stream_Sound::Stream_Sound() = default;

Stream_Sound::Stream_Sound(Document& document, const COS::ConstObjectPtr& object) : TypedDictionary(document, object)
{
    CheckDictionaryType(document, object, TypeNames(), true, true);
    ReadFields(*this, document, object);
}

Stream_Sound::~Stream_Sound() = default;

Memory::SwapablePtr<Stream_Sound> Stream_Sound::Create(Document& document, const COS::ConstObjectPtr& object,
                                                       bool check)
{
    return ADP::Create<Stream_Sound>(document, object, check, AcceptTypeNames{TypeNames(), true});
}

const std::vector<COS::NameString>& Stream_Sound::TypeNames()
{
    static const std::vector<COS::NameString> names = {COS::NameConvert("Sound")};
    return names;
}

const FieldTable<Stream_Sound>& Stream_Sound::Fields()
{
    typedef Stream_Sound X;
    // Required makes a missing /R fail the parse, and Strict does the same for an /E outside the
    // four names, such as /Unsigned.
    static const FieldTable<X> table = {
        Field::Constant<X>("Type", "Sound"),
        Field::Handle<&X::R>("R").Required(ERR_PDF_STRUCTURE),
        Field::Handle<&X::C>("C"),
        Field::Handle<&X::B>("B"),
        Field::TolerantEnum<&X::encoding>("E", Encodings()).Strict(),
        Field::Handle<&X::CO>("CO"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
