// Writing the cross-reference section and trailer of one save, as a classic
// table or as a cross-reference stream.
//
// The table is never made dense in memory: a number the table does not hold
// is free, and is written as a free row only where it fills a small gap in
// a section that lists every entry (which should form one subsection from
// 0): the first section of a file, or the one replacing a hybrid file's.
// A file that names object 9,999,999,999 therefore saves in space
// proportional to the objects it really has.
#include "Folvex/COS/Store/Document.h"


#include <boost/make_shared.hpp>

#include "Bastra/Progress.h"
#include "Folvex/COS/Store/CrossReferenceSection.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Lexical.h"
#include "Folvex/COS/Writer.h"
#include "Folvex/IO/StringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

// The row of an entry; an offset in the file is written counting from base.
CrossReferenceRow RowOf(const CRTEntry& entry, std::int64_t base)
{
    CrossReferenceRow row;
    row.number = entry.id.number;
    if (entry.NotInUse()) {
        row.type = CrossReferenceRow::Free;
        row.field2 = static_cast<std::uint64_t>(entry.pos);
        row.field3 = entry.id.generation;
    } else if (entry.container == 0) {
        row.type = CrossReferenceRow::InFile;
        row.field2 = static_cast<std::uint64_t>(entry.pos - base);
        row.field3 = entry.id.generation;
    } else {
        row.type = CrossReferenceRow::InObjectStream;
        row.field2 = entry.container;
        row.field3 = entry.index;
    }
    return row;
}

ObjectPtr Integer(long long value)
{
    return boost::make_shared<Object>(value);
}

ObjectPtr IntegerArray(std::initializer_list<unsigned long long> values)
{
    ObjectPtr array = boost::make_shared<Object>();
    array->MakeArray();
    for (unsigned long long value : values)
        array->arrayItems.PushBack(boost::make_shared<Object>(value));
    return array;
}

} // namespace

void Document::CRTSave(Bastra::ProgressMonitor* monitor)
{
    Bastra::ProgressReporter progress(monitor, 0, 6);
    progress.SetAbortionEnabled(false);
    PadBeforeFirstAppend();

    // 1. The form, and in stream form the stream's own number and place.
    // A first section (no previous one to point at: a new document, or one
    // whose table was rebuilt) lists every entry, and so does the section
    // of a hybrid-reference file, whose table and stream the new section
    // replaces (without /Prev). Any other section is an update that follows
    // on from the file's sections and lists only what it wrote.
    const bool firstSection = startXRef < 0;
    const bool listsAll = firstSection || hybridXRef;
    // An update counts its offsets as the file's sections do. A section
    // that lists everything counts them from the header the file has now,
    // as other readers do.
    if (firstSection) {
        offsetBase = headerOffset > 0 ? headerOffset : 0;
        for (const CRTEntry& entry : crt) {
            if (entry.IsInUse() && entry.container == 0 && entry.pos > 0 && entry.pos < offsetBase) {
                offsetBase = 0; // an object before the header (a repair found it)
                break;
            }
        }
    }
    // Objects inside object streams can only be listed in a stream, so a
    // section that must list one is a stream whatever the settings say (a
    // repaired or hybrid file may hold them without asking for streams).
    bool listsPacked = false;
    for (const CRTEntry& entry : crt)
        if (entry.IsInUse() && entry.container != 0 && (listsAll || entry.IsModified()))
            listsPacked = true;
    const bool streamForm = (format.version >= PDF_1_5 && format.compressedStructures) || listsPacked;
    ObjID xrefID;
    ObjectPtr xrefStream;
    std::int64_t xrefPos = -1;
    if (streamForm) {
        const std::int64_t length = stream->GetLength();
        if (length > 0 && length != lineEndAt && !IsWhiteSpace(stream->GetChar(length - 1)))
        {
            stream->PutChars(length, std::string("\r\n"));
            lineEndAt = length + 2;
        }
        xrefID = CRTGetFreeEntry(false);
        xrefStream = boost::make_shared<Object>();
        xrefStream->MakeStream(std::string());
        xrefPos = stream->GetLength();
        CRTSetObjPos(xrefID, xrefPos);
        internalObjNums.insert(xrefID.number);
    }
    ++progress;

    // 2. Numbers allocated but never written become free.
    for (CRTEntry& entry : crt) {
        if (entry.IsInUse() && entry.container == 0 && entry.pos == 0) {
            entry.ClearInUse();
            entry.id.generation = static_cast<std::uint16_t>(entry.id.generation + 1);
            entry.SetModified();
        }
    }
    ++progress;

    // 3. The table sorted with each number once, the head of the free list
    // supplied; missing numbers written as free rows (first section only),
    // within the allowance.
    const std::vector<ObjNo> fillers = SettleTableForSave(crt, listsAll);
    const ObjNo size = crt.back().id.number + 1;
    ++progress;

    // 4. Link the free list in ascending order: 0 -> first free -> ... -> 0.
    // An entry whose link changes is written again, and so is every free
    // entry another one links to.
    {
        std::size_t f = 0;
        std::vector<std::size_t> freeEntries;
        for (std::size_t i = 0; i < crt.size(); ++i)
            if (crt[i].NotInUse())
                freeEntries.push_back(i);
        // The next free number after `number`, fillers included; 0 at the end.
        std::size_t e = 0;
        for (std::size_t k = 0; k < freeEntries.size(); ++k) {
            CRTEntry& entry = crt[freeEntries[k]];
            if (k > 0)
                entry.SetModified();
            const ObjNo number = entry.id.number;
            while (f < fillers.size() && fillers[f] <= number)
                ++f;
            e = k + 1;
            ObjNo next = 0;
            const ObjNo nextEntry = e < freeEntries.size() ? crt[freeEntries[e]].id.number : 0;
            const ObjNo nextFiller = f < fillers.size() ? fillers[f] : 0;
            if (nextEntry != 0 && nextFiller != 0)
                next = std::min(nextEntry, nextFiller);
            else
                next = nextEntry != 0 ? nextEntry : nextFiller;
            if (entry.pos != static_cast<std::int64_t>(next)) {
                entry.pos = static_cast<std::int64_t>(next);
                entry.SetModified();
            }
        }
    }
    ++progress;

    // 5. The rows of this section, in number order.
    std::vector<CrossReferenceRow> rows;
    {
        // The link a filler carries: the next free number after it, or 0.
        std::size_t e = 0;
        auto nextFreeAfter = [&](ObjNo number, std::size_t fillerIndex) -> ObjNo {
            while (e < crt.size() && (crt[e].id.number <= number || crt[e].IsInUse()))
                ++e;
            const ObjNo nextEntry = e < crt.size() ? crt[e].id.number : 0;
            const ObjNo nextFiller = fillerIndex + 1 < fillers.size() ? fillers[fillerIndex + 1] : 0;
            if (nextEntry != 0 && nextFiller != 0)
                return std::min(nextEntry, nextFiller);
            return nextEntry != 0 ? nextEntry : nextFiller;
        };
        if (listsAll)
            rows.reserve(crt.size() + fillers.size());
        std::size_t f = 0;
        for (const CRTEntry& entry : crt) {
            while (f < fillers.size() && fillers[f] < entry.id.number) {
                CrossReferenceRow filler;
                filler.number = fillers[f];
                filler.field2 = nextFreeAfter(fillers[f], f);
                rows.push_back(filler);
                ++f;
            }
            if (listsAll || entry.IsModified())
                rows.push_back(RowOf(entry, offsetBase));
        }
    }
    const std::vector<CrossReferenceSubsection> subsections = GroupSubsections(rows);

    Object trailerObject;
    Object& trailer = streamForm ? *xrefStream : trailerObject;
    if (!streamForm)
        trailer.MakeDictionary();
    Dictionary& entries = trailer.dictItems;
    if (streamForm)
        entries.Set("Type", boost::make_shared<Object>("XRef", true));
    if (!listsAll)
        entries.Set("Prev", Integer(startXRef));
    entries.Set("Size", boost::make_shared<Object>(static_cast<unsigned long long>(size)));
    entries.Set("Root", boost::make_shared<Object>(catalogID));
    if (encryptEntry)
        entries.Set("Encrypt", boost::make_shared<Object>(*encryptEntry));
    entries.Set("Info", boost::make_shared<Object>(docInfoID));
    // An empty first identifier with a second is written too: the key of an
    // encrypted file whose own identifier could not be used hangs on it.
    if (!fileID1.empty()) {
        ObjectPtr ids = boost::make_shared<Object>();
        ids->MakeArray();
        ids->arrayItems.PushBack(boost::make_shared<Object>(fileID0, false));
        ids->arrayItems.PushBack(boost::make_shared<Object>(fileID1, false));
        entries.Set("ID", ids);
    }

    if (streamForm) {
        ObjectPtr index = boost::make_shared<Object>();
        index->MakeArray();
        for (const CrossReferenceSubsection& subsection : subsections) {
            index->arrayItems.PushBack(boost::make_shared<Object>(static_cast<unsigned long long>(subsection.first)));
            index->arrayItems.PushBack(boost::make_shared<Object>(static_cast<unsigned long long>(subsection.count)));
        }
        entries.Set("Index", index);
        // Field widths over the whole table, so that they hold any value a
        // later update could repeat.
        std::uint64_t largest2 = fillers.empty() ? 0 : fillers.back();
        std::uint64_t largest3 = 0;
        for (const CRTEntry& entry : crt) {
            const CrossReferenceRow row = RowOf(entry, offsetBase);
            largest2 = std::max(largest2, row.field2);
            largest3 = std::max(largest3, row.field3);
        }
        const unsigned width2 = FieldWidth(largest2), width3 = FieldWidth(largest3);
        entries.Set("W", IntegerArray({1, width2, width3}));
        AppendStreamRows(xrefStream->valueText, rows, width2, width3);
        if (format.flateStructures)
            EncodeIndirectObjectInternal(*xrefStream, FILTER_FLATE, false, 0, 0, 0, std::string());
        // A cross-reference stream is never encrypted.
        WriteCRTOrObjectStream(xrefID, *xrefStream, false);
        startXRef = xrefPos - offsetBase;
    } else {
        // The table starts right after the last byte, whatever it is: it is
        // found by its offset.
        const std::int64_t at = stream->GetLength();
        std::string text;
        const std::int64_t sectionPos = at;
        AppendTableSection(text, rows, subsections);
        text += "trailer\r\n";
        {
            Writer writer(boost::make_shared<IO::StringBuffer>(text), format.version);
            writer.Write(trailer, nullptr);
        }
        stream->PutChars(at, text);
        lineEndAt = -1; // the trailer ends with the writer's space
        startXRef = sectionPos - offsetBase;
    }
    ++progress;

    // 6. Everything is in the file now.
    for (CRTEntry& entry : crt)
        entry.ClearModified();
    hybridXRef = false;
    ++progress;
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
