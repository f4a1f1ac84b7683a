/*
 * Reads and writes a movie activation dictionary through one field table, with a two-way map
 * between the names of /Mode and the enum. Only the mode can make reading fail; a value of the
 * wrong kind under another key leaves its member empty and is kept.
 */
#include "Folvex/ADP/Media/Dictionary_MovieActivation.h"

#include "Folvex/ADP/Bimap.h"
#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

typedef Dictionary_MovieActivation::Mode Mode;

const Bimap<COS::NameString, Mode>& Modes()
{
    static const Bimap<COS::NameString, Mode> table = {
        {COS::NameConvert("Once"), Mode::Once},
        {COS::NameConvert("Open"), Mode::Open},
        {COS::NameConvert("Repeat"), Mode::Repeat},
        {COS::NameConvert("Palindrome"), Mode::Palindrome},
    };
    return table;
}

} // namespace

Dictionary_MovieActivation::Dictionary_MovieActivation() = default;

Dictionary_MovieActivation::Dictionary_MovieActivation(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_MovieActivation::~Dictionary_MovieActivation() = default;

const FieldTable<Dictionary_MovieActivation>& Dictionary_MovieActivation::Fields()
{
    typedef Dictionary_MovieActivation X;
    // Strict turns an unlisted mode into an error: /Mode /Loop and the string (Once) both raise
    // ERR_PDF_SYNTAX, while /Rate /Fast just leaves Rate empty.
    static const FieldTable<X> table = {
        Field::Handle<&X::Rate>("Rate"),
        Field::Handle<&X::Volume>("Volume"),
        Field::Handle<&X::ShowControls>("ShowControls"),
        Field::TolerantEnum<&X::mode>("Mode", Modes()).Strict(),
        Field::Handle<&X::Synchronous>("Synchronous"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
