#include "Folvex/ADP/Document/Dictionary_Catalog.h"

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Bimap.h"
#include "Folvex/ADP/Create.h"
#include "Folvex/ADP/DictionaryChecks.h"
#include "Folvex/ADP/Document.h"
#include "Folvex/ADP/Serialize.h"
#include "Folvex/ADP/TolerantRows.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/WarningHandler.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

typedef Dictionary_Catalog Catalog;

// The names of the defaults are in the tables too: read, they give the
// default, which is then not written back.
const Bimap<COS::NameString, Catalog::PageLayout>& Layouts()
{
    static const Bimap<COS::NameString, Catalog::PageLayout> table = {
        {COS::NameConvert("SinglePage"), Catalog::PageLayout::SinglePage},
        {COS::NameConvert("OneColumn"), Catalog::PageLayout::OneColumn},
        {COS::NameConvert("TwoColumnLeft"), Catalog::PageLayout::TwoColumnLeft},
        {COS::NameConvert("TwoColumnRight"), Catalog::PageLayout::TwoColumnRight},
        {COS::NameConvert("TwoPageLeft"), Catalog::PageLayout::TwoPageLeft},
        {COS::NameConvert("TwoPageRight"), Catalog::PageLayout::TwoPageRight},
    };
    return table;
}

const Bimap<COS::NameString, Catalog::PageMode>& Modes()
{
    static const Bimap<COS::NameString, Catalog::PageMode> table = {
        {COS::NameConvert("UseNone"), Catalog::PageMode::UseNone},
        {COS::NameConvert("UseOutlines"), Catalog::PageMode::UseOutlines},
        {COS::NameConvert("UseThumbs"), Catalog::PageMode::UseThumbs},
        {COS::NameConvert("FullScreen"), Catalog::PageMode::FullScreen},
        {COS::NameConvert("UseOC"), Catalog::PageMode::UseOC},
        {COS::NameConvert("UseAttachments"), Catalog::PageMode::UseAttachments},
    };
    return table;
}

// The value itself, or the object a reference names read without stream
// data; null when that cannot be read.
COS::ConstObjectPtr FormOf(Document& document, const COS::ConstObjectPtr& value)
{
    if (value->kind != COS::Object::Type::Reference)
        return value;
    try {
        COS::ObjectPtr target;
        if (!document.GetCOSObjectSkeleton(*value, target).empty())
            return COS::ConstObjectPtr();
        return target;
    } catch (const Bastra::Errors&) {
        return COS::ConstObjectPtr();
    }
}

// An action dictionary has no /Type or the Type Action.
bool MayBeAction(Document& document, const COS::ConstObjectPtr& dictionary)
{
    try {
        return CheckDictionaryType(document, dictionary, std::string("Action"), false, true);
    } catch (const Bastra::Errors&) {
        return false;
    }
}

// The value goes to the members of the forms it has; each member's class
// may still turn it down. None taking it keeps the entry as it was.
bool ReadOpenAction(Catalog& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value)
        return true;
    const COS::ConstObjectPtr form = FormOf(document, value);
    if (!form)
        return false;
    auto& open = self.openAction;
    bool taken = false;
    switch (form->kind) {
    case COS::Object::Type::Array:
        taken = CreateTolerantly(open.destination, document, value, true);
        break;
    case COS::Object::Type::Name:
        taken = CreateTolerantly(open.name, document, value, true);
        break;
    case COS::Object::Type::String:
        taken = CreateTolerantly(open.byteString, document, value, true);
        break;
    case COS::Object::Type::Dictionary:
        if (!form->dictItems.Get("S"))
            taken = CreateTolerantly(open.destinationDictionary, document, value, true);
        if (MayBeAction(document, form))
            taken = CreateTolerantly(open.action, document, value, true) || taken;
        break;
    default:
        break;
    }
    return taken;
}

void WriteOpenAction(const Catalog& self, COS::Object& out)
{
    const auto& open = self.openAction;
    Serialize(out, "OpenAction", open.destination);
    Serialize(out, "OpenAction", open.name);
    Serialize(out, "OpenAction", open.byteString);
    Serialize(out, "OpenAction", open.destinationDictionary);
    Serialize(out, "OpenAction", open.action);
}

// The document cannot do without its catalog, and other readers take the
// dictionary the trailer names as the catalog whatever its /Type says: one
// whose /Type is absent, misspelled or no name is read as a catalog all the
// same, with a warning, and written back with the right /Type.
COS::ConstObjectPtr AsCatalog(Document& document, const COS::ConstObjectPtr& object)
{
    if (!object || object->kind != COS::Object::Type::Dictionary)
        return object;
    bool typed = false;
    try {
        typed = CheckDictionaryType(document, object, Catalog::TypeNames(), false, false);
    } catch (const Bastra::Errors& errors) {
        if (!IsDataDamage(errors))
            throw;
    }
    if (typed)
        return object;
    COS::ReportWarning(Bastra::Errors(FOLVEX_ERROR(ERR_PDF_SYNTAX, "Type")));
    COS::ObjectPtr catalog = boost::make_shared<COS::Object>(*object);
    catalog->dictItems.Set("Type", boost::make_shared<COS::Object>(std::string("Catalog"), true));
    return catalog;
}

} // namespace

Dictionary_Catalog::Dictionary_Catalog() : TypedDictionary(TypeNames(), false) {}

Dictionary_Catalog::Dictionary_Catalog(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, AsCatalog(document, object), TypeNames(), false)
{
    // Only the presence of /Pages is required; no row before it can fail.
    if (!object->dictItems.Get("Pages"))
        FOLVEX_THROW(ERR_PDF_STRUCTURE, "Pages");
    ReadFields(*this, document, object);
}

Dictionary_Catalog::~Dictionary_Catalog() = default;

Memory::SwapablePtr<Dictionary_Catalog> Dictionary_Catalog::Create(Document& document,
                                                                   const COS::ConstObjectPtr& object, bool check)
{
    return ADP::Create<Dictionary_Catalog>(document, object, check, AcceptTypeNames{TypeNames(), false});
}

const std::vector<COS::NameString>& Dictionary_Catalog::TypeNames()
{
    static const std::vector<COS::NameString> names = {COS::NameConvert("Catalog")};
    return names;
}

const FieldTable<Dictionary_Catalog>& Dictionary_Catalog::Fields()
{
    static const FieldTable<Catalog> table = {
        Field::TolerantHandle<&Catalog::version>("Version"),
        Field::TolerantHandle<&Catalog::pages>("Pages"),
        Field::TolerantHandle<&Catalog::pageLabels>("PageLabels"),
        Field::TolerantHandle<&Catalog::names>("Names"),
        Field::TolerantHandle<&Catalog::dests>("Dests"),
        Field::TolerantHandle<&Catalog::viewerPreferences>("ViewerPreferences"),
        Field::TolerantEnum<&Catalog::pageLayout>("PageLayout", Layouts()),
        Field::TolerantEnum<&Catalog::pageMode>("PageMode", Modes()),
        Field::TolerantHandle<&Catalog::outlines>("Outlines"),
        Field::TolerantHandle<&Catalog::threads>("Threads"),
        Field::Custom<Catalog>("OpenAction", &ReadOpenAction, &WriteOpenAction)
            .KeepsAsRead<&Catalog::openAction>(),
        Field::TolerantHandle<&Catalog::additionalActions>("AA"),
        Field::TolerantHandle<&Catalog::uri>("URI"),
        Field::TolerantHandle<&Catalog::acroForm>("AcroForm"),
        Field::TolerantHandle<&Catalog::metadata>("Metadata"),
        Field::TolerantHandle<&Catalog::structTreeRoot>("StructTreeRoot"),
        Field::TolerantHandle<&Catalog::markInfo>("MarkInfo"),
        Field::TolerantHandle<&Catalog::lang>("Lang"),
        Field::TolerantHandle<&Catalog::spiderInfo>("SpiderInfo"),
        Field::TolerantHandle<&Catalog::outputIntents>("OutputIntents"),
        Field::TolerantHandle<&Catalog::pieceInfo>("PieceInfo"),
        Field::TolerantHandle<&Catalog::ocProperties>("OCProperties"),
        Field::TolerantHandle<&Catalog::perms>("Perms"),
        Field::TolerantHandle<&Catalog::legal>("Legal"),
        Field::TolerantHandle<&Catalog::requirements>("Requirements"),
        Field::TolerantHandle<&Catalog::collection>("Collection"),
        Field::TolerantHandle<&Catalog::needsRendering>("NeedsRendering"),
        Field::TolerantHandle<&Catalog::vorixStdFonts>("VorixStdFonts"),
        Field::TolerantHandle<&Catalog::vorixSysFonts>("VorixSysFonts"),
        Field::TolerantHandle<&Catalog::defaultGray>("DefaultGray"),
        Field::TolerantHandle<&Catalog::defaultRGB>("DefaultRGB"),
        Field::TolerantHandle<&Catalog::defaultCMYK>("DefaultCMYK"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
