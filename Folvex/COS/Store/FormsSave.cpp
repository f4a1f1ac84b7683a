// Finishing an FDF file: the cross-reference table (when the format asks for
// one), the trailer and the end-of-file lines; and writing the finished
// bytes to a file without putting an existing file at risk.
//
// The table lists every entry, not only those changed since the last one:
// a reader follows only the last table, so a file opened and finalized
// again, or finalized twice, keeps every object reachable. Numbers missing
// from the table are written as free rows where they fill small gaps; a
// larger gap (an id reserved far above the others) splits the table into
// subsections instead of filling it, so the table stays in proportion to
// the objects the file really has.
#include "Folvex/COS/Store/Forms.h"

#include <algorithm>

#include <boost/make_shared.hpp>

#include "Bastra/Files.h"
#include "Bastra/Progress.h"
#include "Folvex/COS/Store/CrossReferenceSection.h"
#include "Folvex/COS/Store/ObjectText.h"
#include "Folvex/COS/Store/SiblingFile.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Lexical.h"
#include "Folvex/IO/File.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

const std::int64_t c_CopyBlockSize = 1 << 16;

} // namespace

void Forms::CRTSave(Bastra::ProgressMonitor* monitor)
{
    Bastra::ProgressReporter progress(monitor, 0, 5);
    progress.SetAbortionEnabled(false);

    // Ids that were never written become free, one generation on.
    for (CRTEntry& entry : crt) {
        if (entry.IsInUse() && entry.pos == 0) {
            entry.ClearInUse();
            entry.id.generation = static_cast<std::uint16_t>(entry.id.generation + 1);
            entry.SetModified();
        }
    }
    ++progress;

    // Each number once, in order, the head of the free list first; missing
    // numbers become free entries within the allowance.
    const std::vector<ObjNo> fillers = SettleTableForSave(crt, true);
    if (!fillers.empty()) {
        std::vector<CRTEntry> filled;
        filled.reserve(crt.size() + fillers.size());
        auto filler = fillers.begin();
        for (const CRTEntry& entry : crt) {
            for (; filler != fillers.end() && *filler < entry.id.number; ++filler)
                filled.emplace_back(ObjID(*filler, 0), 0, 0, false, false);
            filled.push_back(entry);
        }
        crt.swap(filled);
        firstGapHint = 0;
    }
    ++progress;

    // The free list, in ascending order: each free entry names the next
    // one, the last names 0.
    std::size_t previous = npos;
    auto link = [&](std::size_t at, ObjNo next) {
        if (crt[at].pos != static_cast<std::int64_t>(next)) {
            crt[at].pos = static_cast<std::int64_t>(next);
            crt[at].SetModified();
        }
    };
    for (std::size_t i = 0; i < crt.size(); ++i) {
        if (crt[i].IsInUse())
            continue;
        if (previous != npos) {
            link(previous, crt[i].id.number);
            crt[i].SetModified();
        }
        previous = i;
    }
    if (previous != npos)
        link(previous, 0);
    ++progress;

    Object trailer;
    trailer.MakeDictionary();
    if (format.xrefTable)
        trailer.dictItems.Set("Size", boost::make_shared<Object>(static_cast<unsigned long long>(
                                          crt.back().id.number + 1)));
    trailer.dictItems.Set("Root", boost::make_shared<Object>(catalogID));
    ++progress;

    const std::int64_t at = stream->GetLength();
    std::string text;
    // "xref" and "trailer" begin a line of their own.
    if (at > 0 && !IsEOL(stream->GetChar(at - 1)))
        text = "\r\n";
    if (format.xrefTable) {
        std::vector<CrossReferenceRow> rows(crt.size());
        for (std::size_t i = 0; i < crt.size(); ++i) {
            rows[i].number = crt[i].id.number;
            rows[i].type = crt[i].IsInUse() ? CrossReferenceRow::InFile : CrossReferenceRow::Free;
            rows[i].field2 = static_cast<std::uint64_t>(crt[i].pos);
            rows[i].field3 = crt[i].id.generation;
        }
        const std::int64_t tablePos = at + static_cast<std::int64_t>(text.size());
        AppendTableSection(text, rows, GroupSubsections(rows));
        startXRef = tablePos;
    }
    text += "trailer\r\n";
    text += SerialiseObject(trailer, PDF_1_2);
    stream->PutChars(at, text);
    ++progress;

    for (CRTEntry& entry : crt)
        entry.ClearModified();
}

bool Forms::Finalize(Bastra::ProgressMonitor* monitor)
{
    if (!stream || stream->IsReadOnly())
        FOLVEX_THROW(ERR_FILE_READ_ONLY);
    Bastra::ProgressReporter progress(monitor, 0, 3);
    progress.SetAbortionEnabled(false);
    if (!catalogExists)
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    ++progress;
    CRTSave(monitor);
    ++progress;
    std::string tail;
    if (format.xrefTable)
        tail = "\r\nstartxref " + std::to_string(startXRef);
    tail += "\r\n%%EOF\r\n";
    stream->PutChars(stream->GetLength(), tail);
    ++progress;
    return true;
}

void Forms::WriteToFile(const std::wstring& path) const
{
    // Nothing in the path may choose another place than the one it names.
    if (path.empty() || path.find(L'\0') != std::wstring::npos)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const std::wstring sibling = CreateSiblingFile(path);
    try {
        IO::File file(sibling, false, false);
        const std::int64_t length = stream->GetLength();
        std::string block;
        for (std::int64_t at = 0; at < length; at += static_cast<std::int64_t>(block.size())) {
            stream->GetChars(at, static_cast<std::size_t>(std::min(c_CopyBlockSize, length - at)), block);
            file.PutChars(at, block);
        }
        file.Close();
        SyncFileToDisk(sibling);
        Bastra::FileMove(sibling, path);
    } catch (...) {
        try {
            Bastra::FileRemove(sibling);
        } catch (...) {
        }
        throw;
    }
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
