// Rebuilding the cross-reference table of an FDF file from its "N G obj"
// headers (a later header of a number replaces an earlier one), with the
// catalog from the last trailer. A file that has lost its trailer, or whose
// trailer names no catalog, still opens: the catalog is then the last object
// whose dictionary holds "FDF", the entry every FDF catalog has.
#include "Folvex/COS/Store/Forms.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "Bastra/Progress.h"
#include "Folvex/COS/Store/ObjectHeaderScan.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Lexical.h"
#include "Folvex/COS/Reader.h"
#include "Folvex/COS/WarningHandler.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

const char c_Trailer[] = "trailer";
const std::int64_t c_TrailerSize = sizeof c_Trailer - 1;
// Objects read at most while looking for a lost catalog.
const std::size_t c_MaxCatalogCandidates = 64;

} // namespace

void Forms::CRTBuild(Bastra::ProgressMonitor* monitor)
{
    crt.clear();
    crtLoadIndex.clear();
    const std::int64_t length = stream->GetLength();
    Bastra::ProgressReporter progress(monitor, 0, length - 5);
    ScanObjectHeaders(stream, progress, [&](std::int64_t start, const ObjID& id) {
        CRTAddEntry(CRTEntry(id, 0, start, true, true), true);
    });

    // The last "trailer" keyword with white space on both sides (so never
    // at the very start or end of the file).
    auto delimited = [&](std::int64_t at) {
        return IsWhiteSpace(stream->GetChar(at - 1)) && IsWhiteSpace(stream->GetChar(at + c_TrailerSize));
    };
    std::int64_t at = length > c_TrailerSize + 1
                          ? stream->FindString(c_Trailer, 1, length - c_TrailerSize - 1, IO::InputStream::Backward)
                          : -1;
    while (at > 0 && !delimited(at))
        at = at > 1 ? stream->FindString(c_Trailer, 1, at - 1, IO::InputStream::Backward) : -1;
    if (at < 0)
        return;
    try {
        Reader reader(stream, nullptr, PDF_1_2, false);
        reader.SetStreamPos(at + c_TrailerSize);
        CRTReadTrailerDic(*reader.Read(false, false));
    } catch (const Bastra::Errors& errors) {
        if (!IsDataDamage(errors))
            throw;
        ReportWarning(errors);
    }
}

void Forms::CRTFindCatalog()
{
    // The objects in file order, to tell which one a byte belongs to.
    std::vector<std::pair<std::int64_t, ObjNo>> starts;
    for (const CRTEntry& entry : crt)
        if (entry.IsInUse())
            starts.emplace_back(entry.pos, entry.id.number);
    std::sort(starts.begin(), starts.end());
    auto ownerOf = [&](std::int64_t pos) -> ObjNo {
        auto it = std::lower_bound(starts.begin(), starts.end(), std::make_pair(pos, ObjNo(0)));
        return it == starts.begin() ? 0 : (it - 1)->second;
    };

    // The objects whose text holds "/FDF", last first.
    std::vector<ObjNo> candidates;
    for (std::int64_t at = stream->FindString("/FDF", 0, -1, IO::InputStream::Backward);
         at >= 0 && candidates.size() < c_MaxCatalogCandidates;
         at = at > 0 ? stream->FindString("/FDF", 0, at - 1, IO::InputStream::Backward) : -1) {
        const ObjNo owner = ownerOf(at);
        if (owner != 0 && (candidates.empty() || candidates.back() != owner))
            candidates.push_back(owner);
    }
    for (ObjNo number : candidates) {
        const ObjID id(number, 0);
        try {
            const ObjectPtr object = ReadIndirectObjectInternal(id);
            if (object->kind == Object::Type::Dictionary && object->dictItems.Get("FDF")) {
                catalogID = id;
                ReportWarning(Bastra::Errors(FOLVEX_ERROR(ERR_PDF_STRUCTURE, "Root", number)));
                return;
            }
        } catch (const Bastra::Errors& errors) {
            if (!IsDataDamage(errors))
                throw;
        }
    }
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
