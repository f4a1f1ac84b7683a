// Loading a cross-reference stream: /W, /Index and the packed entries.
#include <vector>

#include "Bastra/Progress.h"
#include "Folvex/COS/Store/Document.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Reader.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

// Widths and counts are 32-bit values.
const std::int64_t c_Max32Bits = 0xFFFFFFFFll;

std::int64_t IntegerEntry(const Object& value)
{
    if (value.kind != Object::Type::Numeric)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    return value.ToInt();
}

} // namespace

std::int64_t Document::CRTLoadCRTStream(std::int64_t offset, Bastra::ProgressMonitor* monitor)
{
    if (offset >= stream->GetLength())
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    Reader reader(stream, this, format.version, strict);
    reader.SetStreamPos(offset);
    ObjectPtr number = reader.Read(false, false);
    ObjectPtr generation = reader.Read(false, false);
    ObjectPtr keyword = reader.Read(false, false);
    if (number->kind != Object::Type::Numeric || generation->kind != Object::Type::Numeric
        || keyword->kind != Object::Type::None || keyword->valueText != "obj")
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    const std::int64_t objNo = number->ToInt();
    if (objNo < 1 || static_cast<std::uint64_t>(objNo) > ObjID::MaxObjNo)
        FOLVEX_THROW(ERR_PDF_STRUCTURE);

    format.compressedStructures = true;
    if (CRTHidesStreamNumber(static_cast<ObjNo>(objNo), offset))
        internalObjNums.insert(static_cast<ObjNo>(objNo));
    // In a hybrid file the section's table came just before.
    const std::size_t tableStart = CRTSectionStart(), tableEnd = crt.size();

    reader.SetTolerant(true);
    ObjectPtr xref = reader.Read(false, true);
    ReportTolerated(reader);
    if (xref->kind != Object::Type::Stream)
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    std::int64_t ignored = -1;
    const std::int64_t prev = CRTReadTrailerDic(*xref, ignored);
    if (DecodeIndirectObject(*xref))
        format.flateStructures = true;

    const Dictionary& dict = xref->dictItems;
    if (strict) {
        ConstObjectPtr type = dict.Get("Type");
        if (!type || type->kind != Object::Type::Name || type->valueText != "XRef")
            FOLVEX_THROW(ERR_PDF_SYNTAX);
    }
    ConstObjectPtr sizeValue = dict.Get("Size");
    if (!sizeValue)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    const std::int64_t size = IntegerEntry(*sizeValue);
    ConstObjectPtr w = dict.Get("W");
    if (!w || w->kind != Object::Type::Array || w->arrayItems.Size() != 3)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    std::int64_t widths[3];
    std::int64_t entrySize = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        widths[i] = IntegerEntry(*w->arrayItems[i]);
        // A width is a 32-bit value: a negative one is damage, one beyond 32
        // bits a number that overflows its type. The check of the data's
        // size below keeps every read inside the data.
        if (widths[i] < 0)
            FOLVEX_THROW(ERR_PDF_STRUCTURE);
        if (widths[i] > c_Max32Bits)
            FOLVEX_THROW(ERR_WRONG_FORMAT, widths[i]);
        entrySize += widths[i];
    }
    if (entrySize == 0)
        FOLVEX_THROW(ERR_PDF_STRUCTURE);

    // Subsections (first number, count).
    std::vector<std::pair<std::int64_t, std::int64_t>> subsections;
    if (ConstObjectPtr index = dict.Get("Index")) {
        if (index->kind != Object::Type::Array || index->arrayItems.Empty() || index->arrayItems.Size() % 2 != 0)
            FOLVEX_THROW(ERR_PDF_SYNTAX);
        for (std::size_t i = 0; i < index->arrayItems.Size(); i += 2) {
            const std::int64_t first = IntegerEntry(*index->arrayItems[i]);
            const std::int64_t count = IntegerEntry(*index->arrayItems[i + 1]);
            if (first < 0 || count < 0)
                FOLVEX_THROW(ERR_PDF_STRUCTURE);
            if (count > c_Max32Bits)
                FOLVEX_THROW(ERR_WRONG_FORMAT, count);
            subsections.emplace_back(first, count);
        }
    } else {
        if (size < 0)
            FOLVEX_THROW(ERR_PDF_STRUCTURE);
        if (size > c_Max32Bits)
            FOLVEX_THROW(ERR_WRONG_FORMAT, size);
        subsections.emplace_back(0, size);
    }

    // Every entry must lie inside the data: the counts come from the file
    // and size nothing before this check.
    const std::string& data = xref->valueText;
    const std::uint64_t available = data.size() / static_cast<std::uint64_t>(entrySize);
    std::uint64_t total = 0;
    for (const auto& subsection : subsections) {
        total += static_cast<std::uint64_t>(subsection.second);
        if (total > available)
            FOLVEX_THROW(ERR_PDF_STRUCTURE);
    }

    Bastra::ProgressReporter progress(monitor, 0, static_cast<long long>(total));
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data.data());
    std::size_t at = 0;
    auto field = [&](std::int64_t width) {
        std::uint64_t value = 0;
        for (std::int64_t k = 0; k < width; ++k)
            value = (value << 8) | bytes[at++];
        return value;
    };
    std::int64_t done = 0;
    for (const auto& subsection : subsections) {
        crt.reserve(crt.size() + static_cast<std::size_t>(subsection.second));
        for (std::int64_t k = 0; k < subsection.second; ++k) {
            const std::uint64_t n = static_cast<std::uint64_t>(subsection.first) + static_cast<std::uint64_t>(k);
            const std::uint64_t type = widths[0] == 0 ? 1 : field(widths[0]);
            const std::uint64_t f2 = field(widths[1]);
            const std::uint64_t f3 = field(widths[2]);
            progress.SetProgress(++done);
            if (n == 0 || n > ObjID::MaxObjNo)
                continue;
            switch (type) {
            case 0:
                CRTAddStreamEntry(CRTEntry(ObjID(n, CheckedGeneration(f3)), 0, 0, false, false),
                                  tableStart, tableEnd);
                break;
            case 1:
                if (f2 == 0) {
                    if (strict)
                        FOLVEX_THROW(ERR_PDF_SYNTAX);
                    CRTAddStreamEntry(CRTEntry(ObjID(n, CheckedGeneration(f3)), 0, 0, false, true),
                                      tableStart, tableEnd);
                } else {
                    CRTAddStreamEntry(CRTEntry(ObjID(n, CheckedGeneration(f3)), 0,
                                               static_cast<std::int64_t>(f2), true, false),
                                      tableStart, tableEnd);
                }
                break;
            case 2:
                // An object stream numbered 0 or beyond the range is damage.
                if (f2 == 0 || f2 > ObjID::MaxObjNo)
                    FOLVEX_THROW(ERR_PDF_STRUCTURE);
                // An index beyond 32 bits overflows its type.
                if (f3 > static_cast<std::uint64_t>(c_Max32Bits))
                    FOLVEX_THROW(ERR_WRONG_FORMAT, static_cast<unsigned long long>(f3));
                crtContainersSeen.insert(f2);
                CRTAddStreamEntry(CRTEntry(ObjID(n, 0), f2, static_cast<std::int64_t>(f3), true, false),
                                  tableStart, tableEnd);
                break;
            default:
                FOLVEX_THROW(ERR_PDF_SYNTAX);
            }
        }
    }
    return prev;
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
