#include "DocumentInfo.h"

#include "Bastra/StringKinds.h"
#include "Mintor/ErrorCodes.h"

namespace Vantrelle {
namespace Mintor {

void AddDocumentInfo(const Options& options, Folvex::DAL::Document::Ptr document)
{
    if (!document)
        MINTOR_THROW(ERR_WRONG_PARAM);
    const Options::Document& info = options.GetDocument();
    if (!info.GetTitle().empty())
        document->SetTitle(Bastra::ToU16(info.GetTitle()));
    if (!info.GetAuthor().empty())
        document->SetAuthor(Bastra::ToU16(info.GetAuthor()));
    if (!info.GetSubject().empty())
        document->SetSubject(Bastra::ToU16(info.GetSubject()));
    if (!info.GetKeywords().empty())
        document->SetKeywords(Bastra::ToU16(info.GetKeywords()));
}

} // namespace Mintor
} // namespace Vantrelle
