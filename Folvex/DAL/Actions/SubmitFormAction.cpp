/*
 * Turns a submit-form action dictionary into plain members and back again. The reading constructor
 * settles the kind, then the URL, then the field list with its include sense, and last hands
 * /Flags to ReadFlags; MakeADPObject goes the other way and fills a new dictionary from the
 * members. Both directions share the URL file system name and the FlagBits values, so a change to
 * one side needs the same change on the other. Format and method are checked only on writing.
 */
#include "Folvex/DAL/Actions/SubmitFormAction.h"

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/NameString.h"
#include "Folvex/DAL/Actions/SubmitURL.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Dictionary_Action::S S;

// The name the reader compares /FS with and the writer stores. It is converted once, on the first
// call, so it does not depend on the order in which static objects are set up.
const COS::NameString& URLFileSystem()
{
    static const COS::NameString name = COS::NameConvert(std::string("URL"));
    return name;
}

} // namespace

SubmitFormAction::SubmitFormAction(ADP::Dictionary_ActionPtr action, Core::Ptr core)
    : Action(S::SubmitForm, action, core)
{
    const ADP::Dictionary_Action& dictionary = Read(action);
    // The kind is settled before anything of submitForm is read, so a GoTo action ends here with
    // ERR_INCONSISTENCY and not further down as one without a URL.
    if (dictionary.unknownKind || dictionary.s != S::SubmitForm)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    const ADP::Dictionary_Action::SubmitForm& submit = dictionary.submitForm;
    std::string url;
    // A file specification wins over a bare string, and a wrong one throws at once without trying
    // the string. With neither, url stays empty and the check below refuses it.
    if (!submit.f.IsEmpty()) {
        const ADP::Dictionary_FileSpecification& spec = *submit.f;
        if (spec.fileSystem != URLFileSystem() || spec.fileName.empty())
            FOLVEX_THROW(ERR_PDF_STRUCTURE);
        url = spec.fileName;
    } else if (!submit.fString.IsEmpty()) {
        url = submit.fString->value;
    }
    // An empty URL, also as a bare string, names no target: the action would
    // be written back as one its own reader refuses.
    if (url.empty())
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    m_URL = SubmitURLFromBytes(url);
    // Without /Fields bit 1 has no say: flags 0 still give include false, and MakeADPObject then
    // writes 1.
    if (submit.fields.IsEmpty()) {
        m_Include = false;
    } else {
        FormReadFields(core, submit.fields, m_Fields);
        m_Include = (submit.flags & FlagExclude) == 0;
    }
    ReadFlags(submit.flags);
}

SubmitFormAction::SubmitFormAction(Core::Ptr core, const std::wstring& url,
                                   const std::vector<boost::shared_ptr<FormField>>& fields, bool include, bool includeNoValueFields, Format format, HTMLSubmitMethod method,
                                   bool submitCoordinates, bool includeAppendSaves, bool includeAnnotations,
                                   bool canonicalFormat, bool exclNonUserAnnots, bool exclFKey, bool embedForm)
    : Action(S::SubmitForm, core),
      m_URL(url),
      m_Fields(fields),
      m_Include(include),
      m_IncludeNoValueFields(includeNoValueFields),
      m_Format(format),
      m_Method(method),
      m_SubmitCoordinates(submitCoordinates),
      m_IncludeAppendSaves(includeAppendSaves),
      m_IncludeAnnotations(includeAnnotations),
      m_CanonicalFormat(canonicalFormat),
      m_ExclNonUserAnnots(exclNonUserAnnots),
      m_ExclFKey(exclFKey),
      m_EmbedForm(embedForm)
{
    // Exclude with an empty list is allowed, since it leaves out no field; include with an empty
    // list would choose none.
    if (m_URL.empty() || (m_Include && m_Fields.empty()))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    for (const boost::shared_ptr<FormField>& field : m_Fields)
        if (!field)
            FOLVEX_THROW(ERR_WRONG_PARAM);
}

SubmitFormAction::~SubmitFormAction() = default;

void SubmitFormAction::ReadFlags(std::uint32_t flags)
{
    m_IncludeNoValueFields = (flags & FlagIncludeNoValueFields) != 0;
    // The order decides when several format bits are set: PDF, then HTML, then XFDF. Flags 36 (32
    // + 4) give HTML; 292 (256 + 32 + 4) give PDF.
    if (flags & FlagSubmitPDF)
        m_Format = PDF;
    else if (flags & FlagExportFormat)
        m_Format = HTML;
    else if (flags & FlagXFDF)
        m_Format = XFDF;
    else
        m_Format = FDF;
    m_Method = (flags & FlagGetMethod) ? GET : POST;
    m_SubmitCoordinates = (flags & FlagSubmitCoordinates) != 0;
    m_IncludeAppendSaves = (flags & FlagIncludeAppendSaves) != 0;
    m_IncludeAnnotations = (flags & FlagIncludeAnnotations) != 0;
    m_CanonicalFormat = (flags & FlagCanonicalFormat) != 0;
    m_ExclNonUserAnnots = (flags & FlagExclNonUserAnnots) != 0;
    m_ExclFKey = (flags & FlagExclFKey) != 0;
    m_EmbedForm = (flags & FlagEmbedForm) != 0;
}

ADP::Dictionary_ActionPtr SubmitFormAction::MakeADPObject() const
{
    // The flags are put together before the dictionary is made, so a bad format or method throws
    // with nothing built.
    std::uint32_t flags = 0;
    switch (m_Format) {
    case FDF:
        break;
    case HTML:
        flags |= FlagExportFormat;
        break;
    case XFDF:
        flags |= FlagXFDF;
        break;
    case PDF:
        flags |= FlagSubmitPDF;
        break;
    // Reachable: the constructor stores whatever number was cast to Format.
    default:
        FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<std::int32_t>(m_Format));
    }
    switch (m_Method) {
    case POST:
        break;
    case GET:
        flags |= FlagGetMethod;
        break;
    default:
        FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<std::int32_t>(m_Method));
    }
    // Exclude is the one option stored in the opposite sense, hence the negation. Bits without a
    // member are not carried over.
    const std::pair<bool, FlagBits> options[] = {
        {!m_Include, FlagExclude},
        {m_IncludeNoValueFields, FlagIncludeNoValueFields},
        {m_SubmitCoordinates, FlagSubmitCoordinates},
        {m_IncludeAppendSaves, FlagIncludeAppendSaves},
        {m_IncludeAnnotations, FlagIncludeAnnotations},
        {m_CanonicalFormat, FlagCanonicalFormat},
        {m_ExclNonUserAnnots, FlagExclNonUserAnnots},
        {m_ExclFKey, FlagExclFKey},
        {m_EmbedForm, FlagEmbedForm},
    };
    for (const auto& option : options)
        if (option.first)
            flags |= option.second;

    ADP::Dictionary_ActionPtr made = Action::MakeADPObject();
    made->s = S::SubmitForm;
    ADP::Dictionary_Action::SubmitForm& submit = made->submitForm;
    ADP::Dictionary_FileSpecificationPtr spec(new ADP::Dictionary_FileSpecification());
    spec->fileSystem = URLFileSystem();
    spec->fileName = SubmitURLToBytes(m_URL);
    submit.f = spec;
    // An empty list writes no /Fields, which reads back as an empty list with include false.
    if (!m_Fields.empty()) {
        submit.fields = FieldArrayPtr(new FieldArray());
        FormWriteFields(m_Fields, submit.fields);
    }
    submit.flags = flags;
    return made;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
