// A submit-form action: where form data goes (a URL), which fields take
// part (a list with an include or exclude sense), the format the data is
// sent in (FDF, HTML name/value pairs, XFDF or the whole PDF) and the
// options of the /Flags integer. Export (XFDF, HTML pairs, FDF) is in
// Folvex/DAL/Forms/FormExport*.cpp and FDFExport.cpp, sending in
// FormSubmission.cpp.
//
// The URL is kept as the file holds it: escapes ("%3F", "%2F", "%25") are
// not decoded, so the bytes a server receives are the bytes of the file.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Folvex/DAL/Actions/Action.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
class Forms;
}
namespace DAL {

class SubmitFormAction : public Action
{
public:
    enum Format : std::int32_t
    {
        FDF = 0,
        HTML = 1,
        XFDF = 2,
        PDF = 3 // read and written back; never submitted
    };
    enum HTMLSubmitMethod : std::int32_t
    {
        POST = 0,
        GET = 1
    };

    // The /Flags bits, counted from bit 1 = value 1.
    enum FlagBits : std::uint32_t
    {
        FlagExclude = 1,
        FlagIncludeNoValueFields = 2,
        FlagExportFormat = 4,
        FlagGetMethod = 8,
        FlagSubmitCoordinates = 16,
        FlagXFDF = 32,
        FlagIncludeAppendSaves = 64,
        FlagIncludeAnnotations = 128,
        FlagSubmitPDF = 256,
        FlagCanonicalFormat = 512,
        FlagExclNonUserAnnots = 1024,
        FlagExclFKey = 2048,
        FlagEmbedForm = 8192
    };

    // Wraps a SubmitForm dictionary. /F gives the URL: a file specification
    // of the URL file system with a non-empty /F, or a string; anything
    // else (absent, another file system, an empty URL) is
    // ERR_PDF_STRUCTURE. With /Fields, include is bit 1 clear; without,
    // the list is empty and include false. Another kind is
    // ERR_INCONSISTENCY; an empty handle or a null core ERR_WRONG_PARAM.
    SubmitFormAction(ADP::Dictionary_ActionPtr action, Core::Ptr core);
    // A new action. ERR_WRONG_PARAM for a null core, an empty URL, include
    // with an empty list, or an empty entry. Format and method are checked
    // by MakeADPObject.
    SubmitFormAction(Core::Ptr core, const std::wstring& url, const std::vector<boost::shared_ptr<FormField>>& fields,
                     bool include,
                     bool includeNoValueFields, Format format, HTMLSubmitMethod method, bool submitCoordinates,
                     bool includeAppendSaves, bool includeAnnotations, bool canonicalFormat, bool exclNonUserAnnots,
                     bool exclFKey, bool embedForm);
    ~SubmitFormAction() override;

    std::wstring GetURL() const { return m_URL; }
    std::vector<boost::shared_ptr<FormField>> GetFields() const { return m_Fields; }
    bool GetInclude() const { return m_Include; }
    bool GetIncludeNoValueFields() const { return m_IncludeNoValueFields; }
    Format GetFormat() const { return m_Format; }
    HTMLSubmitMethod GetHTMLSubmitMethod() const { return m_Method; }
    bool GetHTMLSubmitCoordinates() const { return m_SubmitCoordinates; }
    bool GetFDFIncludeAppendSaves() const { return m_IncludeAppendSaves; }
    bool GetFDFIncludeAnnotations() const { return m_IncludeAnnotations; }
    bool GetCanonicalFormat() const { return m_CanonicalFormat; }
    bool GetFDFExcludeNonUserAnnots() const { return m_ExclNonUserAnnots; }
    bool GetFDFExcludeFKey() const { return m_ExclFKey; }
    bool GetFDFEmbedForm() const { return m_EmbedForm; }

    // A new SubmitForm dictionary: /F always as a URL file specification,
    // /Fields by reference when the list is not empty, /Flags from the
    // members (defined bits only). A format or method outside its
    // enumeration is ERR_INCONSISTENCY with its number.
    ADP::Dictionary_ActionPtr MakeADPObject() const override;

    // ---- Export (Folvex/DAL/Forms/FormExport*.cpp, FDFExport.cpp) ----
    // The values come from the field classes (FormExportEntries.h): a
    // field's default counts as its value, choices go out as the export
    // values of the options selected.
    // The fields as XFDF text in UTF-8 into out (cleared first; left empty
    // on a failure). uri is the document's URI in UTF-8; only its last path
    // component goes into <f href>, so no local folder leaves the machine;
    // it is left out with exclude F key. A field with several values is one
    // <field> with several <value>s.
    void WriteXFDFObject(const std::string& uri, const std::vector<boost::shared_ptr<FormField>>& fields,
                         std::string& out) const;
    // One (export name, value) pair per value; a field with several values
    // gives one pair per value, named with "[]" appended. pairs is left as
    // it was on a failure.
    void WriteHTMLPairs(const std::vector<boost::shared_ptr<FormField>>& fields,
                        std::vector<std::pair<std::wstring, std::wstring>>& pairs) const;
    // The fields as a complete FDF 1.2 file into out, which must be empty
    // (ERR_WRONG_PARAM). Embed form is ERR_OBJ_NOT_SUPPORTED_OPERATION.
    // /F holds the last path component of uri, the document's URI in UTF-8
    // (left out with exclude F key). Values of buttons are names, as in the
    // form.
    void WriteFDFObject(const std::string& uri, const std::vector<boost::shared_ptr<FormField>>& fields,
                        std::string& out) const;

    // ---- Submission (Folvex/DAL/Forms/FormSubmission.cpp) ----
    // How long a connection, a send or a read may stall, and how many bytes
    // of the server's answer are read before the rest is refused.
    struct SubmitLimits
    {
        std::uint32_t timeoutSeconds = 30;
        std::uint64_t maxAnswerBytes = 1024 * 1024;
    };
    // Selects the fields (the list, or with include false every widget of
    // every page not in it, by FormField::operator==), checks the required
    // ones (FormField::HasValue: a default counts), writes the data in the
    // action's format and sends it (HTTP or HTTPS, through the proxy when
    // proxyHost is not empty). documentPath names the document; only its
    // file name is sent. Any failure, a non-2xx answer included, throws.
    void Execute(const std::wstring& documentPath, const std::wstring& proxyHost, std::uint16_t proxyPort);
    void Execute(const std::wstring& documentPath, const std::wstring& proxyHost, std::uint16_t proxyPort,
                 const SubmitLimits& limits);

private:
    std::wstring m_URL;
    std::vector<boost::shared_ptr<FormField>> m_Fields;
    bool m_Include = true;
    bool m_IncludeNoValueFields = false;
    Format m_Format = FDF;
    HTMLSubmitMethod m_Method = POST;
    bool m_SubmitCoordinates = false;
    bool m_IncludeAppendSaves = false;
    bool m_IncludeAnnotations = false;
    bool m_CanonicalFormat = false;
    bool m_ExclNonUserAnnots = false;
    bool m_ExclFKey = false;
    bool m_EmbedForm = false;

    void ReadFlags(std::uint32_t flags);
};

// Whether the field's Required (bit value 2) or NoExport (4) flag is set,
// through the flag getter of the field's class (a field object not of the
// class its kind names: std::bad_cast). A push button is never required
// and never exported.
bool IsRequired(const FormField& field);
bool DoNotExport(const FormField& field);
// Each byte as two lower-case hexadecimal digits.
std::string ToHEXString(const std::string& bytes);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
