#include "DocumentInfo.h"

#include "Bastra/StringKinds.h"
#include "Mintor/ErrorCodes.h"

namespace Vantrelle {
namespace Mintor {
namespace {

// The print system names a job and its user in its header as PostScript
// strings, "%%Title: (Report)" and "%%For: (jane)", and Ghostscript copies
// that text, parentheses and escapes included, into the title and author.
// Such an entry is given back as the text the string holds.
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

} // namespace

void AddDocumentInfo(const Options& options, Folvex::DAL::Document::Ptr document)
{
    if (!document)
        MINTOR_THROW(ERR_WRONG_PARAM);
    const Options::Document& info = options.GetDocument();
    if (!info.GetTitle().empty()) {
        document->SetTitle(Bastra::ToU16(info.GetTitle()));
    } else {
        const std::u16string title = document->GetTitle();
        const std::u16string text = FromHeaderString(title);
        if (text != title)
            document->SetTitle(text);
    }
    if (!info.GetAuthor().empty()) {
        document->SetAuthor(Bastra::ToU16(info.GetAuthor()));
    } else {
        const std::u16string author = document->GetAuthor();
        const std::u16string text = FromHeaderString(author);
        if (text != author)
            document->SetAuthor(text);
    }
    if (!info.GetSubject().empty())
        document->SetSubject(Bastra::ToU16(info.GetSubject()));
    if (!info.GetKeywords().empty())
        document->SetKeywords(Bastra::ToU16(info.GetKeywords()));
}

} // namespace Mintor
} // namespace Vantrelle
