// SubmitFormAction::WriteXFDFObject and WriteHTMLPairs: the export entries
// as XFDF text and as name/value pairs.
#include <algorithm>

#include "Bastra/StringKinds.h"
#include "Folvex/DAL/Actions/SubmitFormAction.h"
#include "Folvex/DAL/Forms/FormExportEntries.h"
#include "Folvex/DAL/Forms/FormExportText.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// The XFDF header declares UTF-8, so names and values are converted with this before they are
// escaped.
std::string Utf8(const std::wstring& text)
{
    std::string bytes;
    Bastra::WStrToU8Sys(text, bytes);
    return bytes;
}

} // namespace

void SubmitFormAction::WriteXFDFObject(const std::string& uri, const std::vector<FormField::Ptr>& fields,
                                       std::string& out) const
{
    // Emptied at the start and filled only by the final swap, so an error on the way leaves out
    // empty and not half written.
    out.clear();
    const std::vector<FormExportEntry> entries = MakeFormExportEntries(fields, m_IncludeNoValueFields);
    std::string id0;
    std::string id1;
    GetCore()->m_Document.GetID(id0, id1);

    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<xfdf xmlns=\"http://ns.adobe.com/xfdf/\" xml:space=\"preserve\">\n";
    if (!m_ExclFKey)
        text += "\t<f href=\"" + ToXMLFriendlyString(LastPathComponent(uri)) + "\"/>\n";
    // The identifiers are raw bytes, not text, and are therefore written as hex digits. The first
    // one decides whether the element appears at all.
    if (!id0.empty())
        text += "<ids original=\"" + ToHEXString(id0) + "\" modified=\"" + ToHEXString(id1) + "\"/>\n";
    text += "\t<fields>\n";
    // A list box with several options selected is one field with a value
    // each: a name with "[]" appended would name no field of the form.
    for (const FormExportEntry& entry : entries) {
        text += "\t\t<field name=\"" + ToXMLFriendlyString(Utf8(entry.exportName)) + "\">\n";
        for (const std::wstring& value : entry.values)
            text += "\t\t\t<value>" + ToXMLFriendlyString(Utf8(value)) + "</value>\n";
        text += "\t\t</field>\n";
    }
    text += "\t</fields>\n</xfdf>\n";
    out.swap(text);
}

void SubmitFormAction::WriteHTMLPairs(const std::vector<FormField::Ptr>& fields,
                                      std::vector<std::pair<std::wstring, std::wstring>>& pairs) const
{
    const std::vector<FormExportEntry> entries = MakeFormExportEntries(fields, m_IncludeNoValueFields);
    // Collected apart from pairs, so when an error is thrown the caller's list keeps what it had.
    std::vector<std::pair<std::wstring, std::wstring>> made;
    for (const FormExportEntry& entry : entries) {
        // The brackets depend on how many values the entry has, not on the kind of field. Values
        // "a" and "b" of Colour give Colour[]=a and Colour[]=b, while "a" alone gives Colour=a.
        const std::wstring name = entry.values.size() > 1 ? entry.exportName + L"[]" : entry.exportName;
        for (const std::wstring& value : entry.values)
            made.emplace_back(name, value);
    }
    pairs.swap(made);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
