// Opening an FDF file: the header, the one cross-reference table the last
// "startxref" names, its trailer, and the version the catalog gives.
//
// Outside strict mode a table that cannot be used is not the end of the
// file: when it cannot be read, names no catalog, leaves the catalog out, or
// places an object where its header is not, the table is rebuilt from the
// objects' headers (FormsRepair.cpp), as for a file without "startxref".
#include "Folvex/COS/Store/Forms.h"

#include <algorithm>
#include <memory>

#include "Bastra/Progress.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Reader.h"
#include "Folvex/COS/WarningHandler.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

const char c_Header[] = "%FDF-1.2";
const char c_VersionText[] = "1.2";
// The shortest table line ("0000000000 00000 n" and its line end): a count
// of lines the rest of the file cannot hold reserves no more than it can.
const std::int64_t c_TableLineSize = 20;

bool IsKeyword(const Object& token, const char* text)
{
    return token.kind == Object::Type::None && token.valueText == text;
}

} // namespace

Forms::Forms(IO::Stream::Ptr stream_, bool strict_, Bastra::ProgressMonitor* monitor)
    : strict(strict_), stream(stream_)
{
    if (!stream || stream->GetLength() == 0)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // The header must open the file: nothing, not even white space or a
    // byte-order mark, may come before it.
    const std::size_t headerSize = sizeof c_Header - 1;
    if (stream->GetLength() < static_cast<std::int64_t>(headerSize))
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    std::string header;
    stream->GetChars(0, headerSize, header);
    if (header != c_Header)
        FOLVEX_THROW(ERR_PDF_STRUCTURE);

    CRTLoad(monitor);
    if (!catalogID.IsValid())
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    catalogExists = true;

    const ObjectPtr catalog = ReadIndirectObjectInternal(catalogID);
    ObjectPtr version = catalog->dictItems.Get("Version");
    if (version && version->kind == Object::Type::Reference)
        version = ReadIndirectObjectInternal(version->objID);
    if (!version || version->kind == Object::Type::Null)
        return;
    if (version->kind == Object::Type::Name) {
        format.version = GetVersionInt(version->valueText);
        return;
    }
    if (strict)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
}

Forms::~Forms() = default;

std::string Forms::GetVersionStr(const Version version)
{
    if (version != FDF_1_2)
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<std::int32_t>(version));
    return c_VersionText;
}

Forms::Version Forms::GetVersionInt(const std::string& text)
{
    if (text != c_VersionText)
        FOLVEX_THROW(ERR_WRONG_PARAM, text);
    return FDF_1_2;
}

void Forms::CRTLoad(Bastra::ProgressMonitor* monitor)
{
    crt.clear();
    crtLoadIndex.clear();
    crtLoading = true;

    bool loaded = false;
    const std::int64_t at = stream->FindString("startxref", 0, -1, IO::InputStream::Backward);
    if (at >= 0) {
        format.xrefTable = true;
        try {
            Reader reader(stream, nullptr, PDF_1_2, strict);
            reader.SetStreamPos(at);
            reader.Read(false, false);
            const ObjectPtr token = reader.TryRead(false, false);
            std::int64_t offset = 0;
            if (!token || !IntegerOf(*token, offset))
                FOLVEX_THROW(ERR_PDF_SYNTAX);
            startXRef = offset;
            CRTLoadNormal(offset, monitor);
            loaded = strict || (CatalogInLoadedTable() && CRTCheckPositions());
            if (!loaded)
                ReportWarning(Bastra::Errors(FOLVEX_ERROR(ERR_PDF_STRUCTURE, offset)));
        } catch (const Bastra::Errors& errors) {
            if (strict || !IsDataDamage(errors))
                throw;
            ReportWarning(errors);
        }
    } else if (strict) {
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    }
    if (!loaded) {
        startXRef = -1;
        CRTBuild(monitor);
    }
    CRTFinishLoading();
    if (!loaded && !(catalogID.IsValid() && catalogID.generation == 0 && IsObjectInUse(catalogID.number)))
        CRTFindCatalog();
}

bool Forms::CatalogInLoadedTable() const
{
    if (!catalogID.IsValid() || catalogID.generation != 0)
        return false;
    auto found = crtLoadIndex.find(catalogID.number);
    return found != crtLoadIndex.end() && crt[found->second].IsInUse();
}

void Forms::CRTLoadNormal(const std::int64_t offset, Bastra::ProgressMonitor* monitor)
{
    const std::int64_t length = stream->GetLength();
    if (offset < 0 || offset >= length)
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    Reader reader(stream, nullptr, PDF_1_2, strict);
    reader.SetStreamPos(offset);
    if (!IsKeyword(*reader.Read(false, false), "xref"))
        FOLVEX_THROW(ERR_PDF_STRUCTURE);

    // The number of the next line; it may run past the highest valid number,
    // whose lines are then passed over.
    std::uint64_t n = 0;
    std::int64_t lastInUseOffset = -1;
    bool firstLine = true;
    std::unique_ptr<Bastra::ProgressReporter> progress(new Bastra::ProgressReporter(nullptr, 0, 0));
    ObjectPtr last;
    for (;;) {
        std::int64_t a = 0, b = 0;
        last = reader.Read(false, false);
        if (!IntegerOf(*last, a))
            break;
        last = reader.Read(false, false);
        if (!IntegerOf(*last, b))
            break;
        const std::int64_t beforeC = reader.GetStreamPos();
        last = reader.Read(false, false);
        const Object& c = *last;
        if (c.kind == Object::Type::Numeric) {
            // A subsection header (first number a, count b): c is the first
            // line's offset.
            if (a < 0 || b < 0 || static_cast<std::uint64_t>(a) > ObjID::MaxObjNo)
                FOLVEX_THROW(ERR_PDF_STRUCTURE, a, b);
            const std::int64_t count = std::min<std::int64_t>(b, static_cast<std::int64_t>(ObjID::MaxObjNo) + 1);
            const std::int64_t room = (length - beforeC) / c_TableLineSize + 1;
            crt.reserve(crt.size() + static_cast<std::size_t>(std::min(count, room)));
            reader.SetStreamPos(beforeC);
            n = static_cast<std::uint64_t>(a);
            progress.reset(new Bastra::ProgressReporter(monitor, a - 1, a + count - 1));
            continue;
        }
        const bool inUse = IsKeyword(c, "n");
        if (!inUse && !IsKeyword(c, "f")) {
            if (IsKeyword(c, "trailer"))
                break;
            FOLVEX_THROW(ERR_PDF_STRUCTURE, c.valueText);
        }
        // A generation has 16 bits: a larger value overflows it (never
        // wrapped), a negative one is no generation at all.
        if (b < 0)
            FOLVEX_THROW(ERR_PDF_STRUCTURE, n, b);
        if (b > 65535)
            FOLVEX_THROW(ERR_WRONG_FORMAT, n, b);
        const ObjID id(n, static_cast<std::uint16_t>(b));
        if (!inUse && firstLine && n != 0 && b == 65535) {
            // A subsection that starts above 0 but begins with the line of
            // object 0, the head of the free list: the lines are numbered
            // from 0 on.
            if (strict)
                FOLVEX_THROW(ERR_PDF_STRUCTURE);
            n = 0;
        } else if (n != 0 && n <= ObjID::MaxObjNo) {
            if (!inUse) {
                CRTAddEntry(CRTEntry(id, 0, std::max<std::int64_t>(a, 0), false, false), false);
            } else if (a == lastInUseOffset) {
                FOLVEX_THROW(ERR_PDF_SYNTAX);
            } else if (a <= 0) {
                // No object lies at offset 0 (or before it): the number is free.
                if (strict)
                    FOLVEX_THROW(ERR_PDF_SYNTAX);
                CRTAddEntry(CRTEntry(id, 0, 0, false, true), false);
            } else {
                CRTAddEntry(CRTEntry(id, 0, a, true, false), false);
                lastInUseOffset = a;
            }
        }
        progress->SetProgress(static_cast<std::int64_t>(n));
        ++n;
        firstLine = false;
    }
    // A table that ends in anything but "trailer" has none; the catalog then
    // stays unknown.
    if (IsKeyword(*last, "trailer"))
        CRTReadTrailerDic(*reader.Read(false, false));
}

void Forms::CRTAddEntry(const CRTEntry& entry, bool replace)
{
    // Only while loading, when the index knows every number entered.
    const auto added = crtLoadIndex.emplace(entry.id.number, crt.size());
    if (added.second) {
        crt.push_back(entry);
        return;
    }
    if (replace) {
        CRTEntry& found = crt[added.first->second];
        found.id.generation = entry.id.generation;
        found.pos = entry.pos;
    }
}

bool Forms::CheckTrailerCatalog(const ConstObjectPtr& value)
{
    return value && value->kind == Object::Type::Reference;
}

void Forms::CRTReadTrailerDic(const Object& trailer)
{
    if (catalogID.number != 0)
        return;
    const ConstObjectPtr root = trailer.dictItems.Get("Root");
    if (!root)
        return;
    if (!CheckTrailerCatalog(root))
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    catalogID = root->objID;
}

void Forms::CRTFinishLoading()
{
    crtLoading = false;
    crtLoadIndex.clear();
    crtLoadIndex.rehash(0);
    // The loaders never enter object 0: the head of the free list is
    // supplied, in strict mode too, since writing relies on it.
    crt.emplace_back(ObjID(0, 65535), 0, 0, false, true);
    // Every object has generation 0. Free entries may carry another one: a
    // table write frees an id that was never written one generation on.
    for (const CRTEntry& entry : crt)
        if (entry.IsInUse() && entry.id.generation != 0)
            FOLVEX_THROW(ERR_PDF_STRUCTURE, entry.id.number, entry.id.generation);
    std::stable_sort(crt.begin(), crt.end(), CRTEntry::Compare);
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
