#include "DocumentInfo.h"

#include <map>

#include "Bastra/StringKinds.h"
#include "Folvex/COS/Object.h"
#include "Folvex/COS/Store/Document.h"
#include "Mintor/ErrorCodes.h"

namespace Vantrelle {
namespace Mintor {
namespace {

using Folvex::DAL::Document;

// The print system names a job, its user and the program that made it in
// its header as PostScript strings, "%%Title: (Report)", "%%For: (jane)",
// "%%Creator: (Writer)", and Ghostscript copies that text, parentheses and
// escapes included, into the title, author and creator. Such an entry is
// given back as the text the string holds.
std::u16string FromHeaderString(const std::u16string& title)
{
    if (title.size() < 2 || title.front() != u'(' || title.back() != u')')
        return title;
    std::u16string text;
    for (std::size_t i = 1; i + 1 < title.size(); ++i) {
        char16_t c = title[i];
        if (c == u'\\' && i + 2 < title.size()) {
            const char16_t next = title[i + 1];
            if (next == u'(' || next == u')' || next == u'\\') {
                c = next;
                ++i;
            }
        }
        text.push_back(c);
    }
    return text;
}

// The string entries of the information dictionary as the file holds them,
// by key; entries that are no direct string are left out. Empty when the
// dictionary cannot be read: the library's own reading then stands.
std::map<std::string, std::string> StoredStrings(const Document& document)
{
    std::map<std::string, std::string> strings;
    try {
        const Folvex::DAL::Core::Ptr core = document.GetCore();
        const Folvex::COS::ObjID id = core->m_Document.GetCOSDocument()->GetDocInfoObjID();
        if (!id.IsValid())
            return strings;
        const Folvex::COS::ObjectPtr info = core->m_Document.GetCOSObject(id, false);
        if (!info || info->kind != Folvex::COS::Object::Type::Dictionary)
            return strings;
        for (std::size_t i = 0; i < info->dictItems.Size(); ++i) {
            const Folvex::COS::Dictionary::DicItem& item = info->dictItems[i];
            if (item.value && item.value->kind == Folvex::COS::Object::Type::String)
                strings[item.key] = item.value->valueText;
        }
    } catch (...) {
        strings.clear();
    }
    return strings;
}

bool IsASCII(const std::string& bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// What an entry Ghostscript wrote from the job means. Ghostscript copies the
// bytes of the job's header comments and pdfmarks as they are, and jobs
// carry UTF-8 there, which PDFDocEncoding would read as other characters:
// bytes without the UTF-16 mark that are valid UTF-8 and not plain ASCII
// are read as UTF-8. Anything else keeps the library's reading.
std::u16string JobText(const std::u16string& decoded, const std::map<std::string, std::string>& stored,
                       const char* key)
{
    const auto found = stored.find(key);
    if (found == stored.end())
        return decoded;
    const std::string& bytes = found->second;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
        static_cast<unsigned char>(bytes[1]) == 0xFF)
        return decoded;
    if (IsASCII(bytes))
        return decoded;
    std::u16string text;
    try {
        Bastra::U8SysToU16(bytes, text);
    } catch (const Bastra::Errors&) {
        return decoded;
    }
    return text;
}

struct Entry
{
    const char* key;
    std::wstring option;  // replaces the entry when not empty
    std::u16string (Document::*get)() const;
    void (Document::*set)(const std::u16string&);
    bool fromHeader;  // the print system's header gives it in string notation
};

} // namespace

void AddDocumentInfo(const Options& options, Folvex::DAL::Document::Ptr document)
{
    if (!document)
        MINTOR_THROW(ERR_WRONG_PARAM);
    const Options::Document& info = options.GetDocument();
    // Read before anything is set, so that every entry is seen as the job
    // left it.
    const std::map<std::string, std::string> stored = StoredStrings(*document);
    const Entry entries[] = {
        {"Title", info.GetTitle(), &Document::GetTitle, &Document::SetTitle, true},
        {"Author", info.GetAuthor(), &Document::GetAuthor, &Document::SetAuthor, true},
        {"Subject", info.GetSubject(), &Document::GetSubject, &Document::SetSubject, false},
        {"Keywords", info.GetKeywords(), &Document::GetKeywords, &Document::SetKeywords, false},
        {"Creator", std::wstring(), &Document::GetCreator, &Document::SetCreator, true},
    };
    // The document writes each text as a PDF text string: PDFDocEncoding
    // where every character has a code there, else UTF-16BE with its mark.
    for (const Entry& entry : entries) {
        if (!entry.option.empty()) {
            ((*document).*entry.set)(Bastra::ToU16(entry.option));
            continue;
        }
        const std::u16string current = ((*document).*entry.get)();
        std::u16string text = JobText(current, stored, entry.key);
        if (entry.fromHeader)
            text = FromHeaderString(text);
        if (text != current)
            ((*document).*entry.set)(text);
    }
}

} // namespace Mintor
} // namespace Vantrelle
