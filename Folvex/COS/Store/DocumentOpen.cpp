// Opening a PDF file: the header, the chain of cross-reference sections and
// trailers, the version, the encryption dictionary and the document
// information.
#include <algorithm>
#include <memory>

#include <boost/make_shared.hpp>

#include "Bastra/Progress.h"
#include "Folvex/COS/Store/Document.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Lexical.h"
#include "Folvex/COS/Reader.h"
#include "Folvex/COS/Security/SecureRandom.h"
#include "Folvex/COS/WarningHandler.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

// The version a "d.d" text names. Leniently, versions above the highest we
// know (1.8, 2.0 ...) open as that one, as other readers open such files; a
// strict document refuses them. Any other text is ERR_WRONG_PARAM.
PDFVersion VersionOfText(const std::string& text, bool strict)
{
    if (!strict && text.size() == 3 && IsDigit(text[0]) && text[1] == '.' && IsDigit(text[2])
        && (text[0] > '1' || (text[0] == '1' && text[2] > '7')))
        return PDF_1_7;
    return Document::GetVersionInt(text);
}

// Identifiers of any non-empty length: other tools write them, and other
// readers take them (an encrypted file's key is made with them).
bool IsAnyLengthID(const Object& value)
{
    if (value.kind != Object::Type::Array || value.arrayItems.Size() != 2)
        return false;
    for (std::size_t i = 0; i < 2; ++i) {
        ConstObjectPtr item = value.arrayItems[i];
        if (item->kind != Object::Type::String || item->valueText.empty())
            return false;
    }
    return true;
}

bool IsKeyword(const Object& token, const char* text)
{
    return token.kind == Object::Type::None && token.valueText == text;
}


} // namespace

Document::Document(IO::Stream::Ptr stream_, bool strict_, SecurityHandler::Ptr handler,
                   const Options& options_, Bastra::ProgressMonitor* monitor)
    : strict(strict_), stream(stream_), options(options_), securityHandler(handler)
{
    if (!stream || stream->GetLength() == 0)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const std::int64_t length = stream->GetLength();

    headerOffset = stream->FindString("%PDF-", 0, -1, IO::InputStream::Forward);
    // Bytes before the header stay until a save writes a fresh one.
    rewriteHeader = headerOffset != 0;
    PDFVersion headerVersion = format.version;
    if (headerOffset < 0) {
        // Without a header the file can still be rebuilt from its objects,
        // as other readers rebuild it; it is taken for the newest version
        // we know.
        if (strict)
            FOLVEX_THROW(ERR_PDF_STRUCTURE);
        ReportWarning(Bastra::Errors(FOLVEX_ERROR(ERR_PDF_STRUCTURE, "%PDF-")));
    } else {
        if (headerOffset + 8 > length)
            FOLVEX_THROW(ERR_PDF_SYNTAX);
        std::string versionText;
        stream->GetChars(headerOffset + 5, 3, versionText);
        if ((strict || versionText[0] != '2') && versionText.compare(0, 2, "1.") != 0)
            FOLVEX_THROW(ERR_PDF_SYNTAX);
        headerVersion = VersionOfText(versionText, strict);
    }

    CRTLoad(monitor);

    if (directCatalog && catalogID.number == 0)
        AdoptDirectCatalog();
    if (!catalogID.IsValid())
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    catalogExists = true;

    SettleVersion(headerVersion);
    if (format.compressedStructures && format.version <= PDF_1_4)
        format.version = PDF_1_5;

    // A repair may have opened it already, to list the members of the
    // file's object streams.
    if (encryptEntry && !encryptionOpened)
        OpenEncryption();
    // The key of an encrypted file without a usable identifier was made with
    // the empty one, which a save keeps; the second element is made new.
    if (encryptEntry && fileID0.empty())
        fileID1 = SecureRandomBytes(FileIDLength);

    if (docInfoID.IsValid()) {
        docInfoExists = true;
    } else {
        // Reserved now, written by the next save.
        docInfoID = CRTGetFreeEntry(options.reuseFreeEntries);
    }
}

void Document::AdoptDirectCatalog()
{
    // The rest of the library knows the catalog as an indirect object only.
    catalogID = CRTGetFreeEntry(options.reuseFreeEntries);
    ReportWarning(Bastra::Errors(FOLVEX_ERROR(ERR_PDF_STRUCTURE, "Root", catalogID.number)));
}

bool Document::DirectCatalogPending() const
{
    if (!directCatalog || catalogID.number == 0)
        return false;
    const std::size_t at = FindEntry(catalogID.number);
    return at != npos && crt[at].id == catalogID && crt[at].IsInUse() && crt[at].container == 0
           && crt[at].pos == 0;
}

bool Document::IsReservedOnly(const ObjID& id) const
{
    const std::size_t at = FindEntry(id.number);
    if (at == npos || crt[at].id != id || crt[at].NotInUse() || crt[at].container != 0 || crt[at].pos != 0)
        return false;
    return !(id == catalogID && DirectCatalogPending());
}

void Document::SettleVersion(PDFVersion headerVersion)
{
    format.version = headerVersion;
    if (headerVersion < PDF_1_4)
        return;
    ObjectPtr catalog;
    try {
        catalog = ReadIndirectObjectInternal(catalogID, true, true, false);
    } catch (const Bastra::Errors& errors) {
        // A damaged catalog reads as the default one later; its /Version
        // cannot count.
        if (strict || !IsDamage(errors))
            throw;
        return;
    }
    ObjectPtr value = catalog->dictItems.Get("Version");
    if (value && value->kind == Object::Type::Reference)
        value = ReadIndirectObjectInternal(value->objID, false, true, false);
    if (!value || value->kind == Object::Type::Null)
        return;
    if (value->kind == Object::Type::Name) {
        format.version = std::max(VersionOfText(value->valueText, strict), headerVersion);
        return;
    }
    if (strict)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
}

ObjectPtr Document::ResolveEncryptEntry()
{
    if (strict || encryptEntry->kind != Object::Type::Reference)
        return encryptEntry;
    const ObjID id = encryptEntry->objID;
    ObjectPtr dict;
    try {
        dict = ReadIndirectObjectInternal(id, true, false, false);
    } catch (const Bastra::Errors& errors) {
        if (!IsDamage(errors))
            throw;
    }
    if (dict && (dict->kind == Object::Type::Dictionary || dict->kind == Object::Type::Stream))
        return dict;
    ReportWarning(Bastra::Errors(FOLVEX_ERROR(ERR_PDF_STRUCTURE, "Encrypt", id.number)));
    encryptEntry.reset();
    // An object that reads, and is no stream, is neither a cross-reference
    // nor an object stream: it is listed again like any other.
    if (dict)
        internalObjNums.erase(id.number);
    return ObjectPtr();
}

void Document::OpenEncryption()
{
    // Checked before the handler: a file whose entry names no dictionary is
    // read as unencrypted, with a handler or without.
    ObjectPtr dict = ResolveEncryptEntry();
    if (!dict)
        return;
    if (!securityHandler)
        FOLVEX_THROW(ERR_PDF_NO_SEC_HANDLER);
    if (dict->kind == Object::Type::Reference)
        dict = ReadIndirectObjectInternal(dict->objID, true, false, false);
    ConstObjectPtr v = dict->dictItems.Get("V");
    if (v) {
        if (v->kind != Object::Type::Numeric)
            FOLVEX_THROW(ERR_PDF_SYNTAX, static_cast<std::int32_t>(v->kind));
        const std::int64_t value = v->ToInt();
        if (value < 1 || value > 4)
            FOLVEX_THROW(ERR_PDF_SYNTAX, value);
        if (strict && ((value >= 3 && format.version < PDF_1_4) || (value == 4 && format.version < PDF_1_5)))
            FOLVEX_THROW(ERR_PDF_UNSUPPORTED_FEATURE, format.version, static_cast<std::int32_t>(value));
        cryptV = static_cast<std::uint8_t>(value);
    }
    if (cryptV == 4) {
        if (ConstObjectPtr cf = dict->dictItems.Get("CF")) {
            if (cf->kind != Object::Type::Dictionary)
                FOLVEX_THROW(ERR_PDF_SYNTAX);
            cryptFilters = cf;
        }
        auto name = [&](const char* key, std::string& target) {
            ConstObjectPtr value = dict->dictItems.Get(key);
            if (!value)
                return false;
            if (value->kind != Object::Type::Name)
                FOLVEX_THROW(ERR_PDF_SYNTAX);
            target = value->valueText;
            return true;
        };
        name("StmF", stmF);
        name("StrF", strF);
        if (!name("EFF", effF))
            effF = stmF;
        if (effF != stmF)
            FOLVEX_THROW(ERR_NOT_IMPLEMENTED);
    }
    if (ConstObjectPtr metadata = dict->dictItems.Get("EncryptMetadata"))
        encryptMetadata = !(metadata->kind == Object::Type::Boolean && !metadata->ToBoolean());
    OpenSecurityHandler(*dict);
    if (cryptV != 4)
        securityHandler->GetEncryptionKey(encryptionKey);
}

void Document::CRTLoad(Bastra::ProgressMonitor* monitor)
{
    crtLoading = true;
    crtLoadIndex.clear();
    for (std::size_t i = 0; i < crt.size(); ++i)
        crtLoadIndex.emplace(crt[i].id.number, i);

    // What a failed attempt may have changed besides the table and the
    // trailer data: a wrong offset can name any object as a cross-reference
    // stream, which must not stay hidden.
    const std::set<ObjNo> internalBefore = internalObjNums;
    auto restart = [&]() {
        crt.clear();
        crtLoadIndex.clear();
        crtSectionStarts.clear();
        crtContainersSeen.clear();
        internalObjNums = internalBefore;
        if (encryptEntry && encryptEntry->kind == Object::Type::Reference)
            internalObjNums.insert(encryptEntry->objID.number);
    };

    Bastra::Errors damage;
    try {
        CRTLoadChain(0, monitor);
        // With bytes before the header the offsets may count from the header
        // instead; the objects tell which. Without such bytes, an object not
        // where the table lists it (beyond the file, or another object or
        // generation there) means a table of wrong offsets, which the scan
        // below rebuilds, as other readers rebuild it.
        if (!strict)
            CheckListedObjects(0);
        CRTFinishLoading();
        return;
    } catch (const Bastra::Errors& errors) {
        startXRef = -1;
        if (strict)
            throw;
        // Every failure of the chain is repaired, a startxref without a
        // number too, as other readers repair such files.
        damage = errors;
    }

    if (headerOffset > 0 && IsDamage(damage)) {
        restart();
        try {
            CRTLoadChain(headerOffset, monitor);
            CheckListedObjects(headerOffset);
            // Kept as absolute offsets in the table. The file keeps its
            // header where it is and its offset base: an update counts its
            // offsets from the header too and follows on from the file's
            // sections, as other readers expect of such a file (a header
            // written at offset 0 would move every offset they read).
            const std::int64_t length = stream->GetLength();
            for (CRTEntry& entry : crt) {
                if (entry.IsInUse() && entry.container == 0 && entry.pos > 0 && entry.pos < length - headerOffset)
                    entry.pos += headerOffset;
            }
            offsetBase = headerOffset;
            rewriteHeader = false;
            damage.push_back(FOLVEX_ERROR(ERR_PDF_STRUCTURE, static_cast<long long>(headerOffset)));
            ReportWarning(damage);
            CRTFinishLoading();
            return;
        } catch (const Bastra::Errors&) {
            startXRef = -1;
        }
    }

    restart();
    damage.push_back(FOLVEX_ERROR(ERR_PDF_STRUCTURE, "xref"));
    ReportWarning(damage);
    CRTLoadDamaged(monitor);
    CRTFinishLoading();
}

void Document::CRTLoadChain(std::int64_t base, Bastra::ProgressMonitor* monitor)
{
    const std::int64_t at = stream->FindString("startxref", 0, -1, IO::InputStream::Backward);
    if (at < 0)
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    Reader reader(stream, this, format.version, strict);
    reader.SetStreamPos(at);
    reader.Read(false, false);
    ObjectPtr token = reader.TryRead(false, false);
    std::int64_t offset = 0;
    if (!token || !IntegerOf(*token, offset))
        FOLVEX_THROW(ERR_PDF_SYNTAX, token ? token->valueText : std::string());
    startXRef = offset;

    struct BaseScope
    {
        std::int64_t& base;
        ~BaseScope() { base = 0; }
    } scope{loadBase};
    loadBase = base;
    // A /Prev chain that comes back to a section already read is damage.
    std::set<std::int64_t> visited;
    while (offset != -1) {
        if (!visited.insert(offset).second)
            FOLVEX_THROW(ERR_PDF_STRUCTURE);
        offset = CRTLoadNormal(SectionOffset(offset), monitor);
    }
}

std::int64_t Document::SectionOffset(std::int64_t offset) const
{
    // Checked before the base is added: the offset may be any number the
    // file gives.
    if (offset < 0)
        FOLVEX_THROW(ERR_OUT_OF_RANGE);
    if (offset >= stream->GetLength() - loadBase)
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    return offset + loadBase;
}

namespace {

// Whether the bytes at pos plainly read "N G obj" for the id, followed by a
// delimiter, white space or the end of the data; false where they do not
// or could read so only by the parser's fuller rules (comments, signs).
bool PlainHeaderAt(const IO::InputStream& stream, std::int64_t pos, const ObjID& id)
{
    char bytes[48];
    const std::int64_t left = stream.GetLength() - pos;
    const std::size_t count = static_cast<std::size_t>(std::min<std::int64_t>(left, sizeof bytes));
    stream.GetChars(pos, count, bytes);
    std::size_t at = 0;
    const auto number = [&](std::uint64_t& value) {
        const std::size_t start = at;
        value = 0;
        while (at < count && IsDigit(bytes[at]) && at - start < 19)
            value = value * 10 + static_cast<std::uint64_t>(bytes[at++] - '0');
        return at > start && (at == count || !IsDigit(bytes[at]));
    };
    const auto white = [&]() {
        const std::size_t start = at;
        while (at < count && IsWhiteSpace(bytes[at]))
            ++at;
        return at > start;
    };
    std::uint64_t n = 0, g = 0;
    if (!number(n) || n != id.number || !white() || !number(g) || g != id.generation || !white())
        return false;
    if (count - at < 3 || bytes[at] != 'o' || bytes[at + 1] != 'b' || bytes[at + 2] != 'j')
        return false;
    at += 3;
    return at == count || IsWhiteSpace(bytes[at]) || IsDelimiter(bytes[at]);
}

} // namespace

bool Document::ObjectListedAt(const CRTEntry& entry, std::int64_t base) const
{
    // An entry at offset 0 names no place: other readers take it for a
    // null object without rebuilding anything.
    if (entry.pos == 0)
        return true;
    if (entry.pos < 0 || entry.pos >= stream->GetLength() - base)
        return false;
    const std::int64_t pos = entry.pos + base;
    if (PlainHeaderAt(*stream, pos, entry.id))
        return true;
    try {
        Reader reader(stream, this, format.version, false);
        reader.SetStreamPos(pos);
        std::int64_t value = 0;
        ObjectPtr token = reader.Read(false, false);
        if (!IntegerOf(*token, value) || value != static_cast<std::int64_t>(entry.id.number))
            return false;
        token = reader.Read(false, false);
        if (!IntegerOf(*token, value) || value != entry.id.generation)
            return false;
        return IsKeyword(*reader.Read(false, false), "obj");
    } catch (const Bastra::Errors& errors) {
        if (!IsDamage(errors))
            throw;
        return false;
    }
}

void Document::CheckListedObjects(std::int64_t base) const
{
    // The catalog first, so that a table of wrong offsets is told by the
    // object every reader needs.
    std::size_t catalog = catalogID.IsValid() ? FindEntry(catalogID.number) : npos;
    if (catalog != npos && crt[catalog].container != 0)
        catalog = FindEntry(crt[catalog].container);
    if (catalog != npos && crt[catalog].IsInUse() && crt[catalog].container == 0
        && !ObjectListedAt(crt[catalog], base))
        FOLVEX_THROW(ERR_PDF_STRUCTURE, "Root");
    for (std::size_t i = 0; i < crt.size(); ++i) {
        if (i != catalog && crt[i].IsInUse() && crt[i].container == 0 && !ObjectListedAt(crt[i], base))
            FOLVEX_THROW(ERR_PDF_STRUCTURE, crt[i].id.number);
    }
}

void Document::ReportTolerated(Reader& reader)
{
    ReportWarning(reader.TakeTolerated());
}

void Document::CRTFinishLoading()
{
    CRTCollectObjectStreams();
    crtLoading = false;
    crtLoadIndex.clear();
    crtLoadIndex.rehash(0);
    std::stable_sort(crt.begin(), crt.end(), CRTEntry::Compare);
    // The head of the free list; the readers never record object 0, so it is
    // supplied here, for strict documents too.
    if (crt.empty() || crt.front().id.number != 0) {
        CRTEntry head(ObjID(0, 65535), 0, 0, false, true);
        crt.insert(crt.begin(), head);
    } else if (crt.front().IsInUse() || crt.front().id.generation != 65535) {
        crt.front() = CRTEntry(ObjID(0, 65535), 0, 0, false, true);
    }
}

std::int64_t Document::CRTLoadNormal(std::int64_t offset, Bastra::ProgressMonitor* monitor)
{
    const std::int64_t length = stream->GetLength();
    if (offset >= length)
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    CRTBeginSection();
    Reader reader(stream, this, format.version, strict);
    reader.SetStreamPos(offset);
    if (!IsKeyword(*reader.Read(false, false), "xref"))
        return CRTLoadCRTStream(offset, monitor);

    ObjNo current = 0;
    bool firstLine = true;
    std::int64_t lastInUseOffset = -1;
    std::unique_ptr<Bastra::ProgressReporter> progress;
    ObjectPtr last;
    for (;;) {
        std::int64_t a = 0, b = 0;
        ObjectPtr tokenA = reader.Read(false, false);
        last = tokenA;
        if (!IntegerOf(*tokenA, a))
            break;
        ObjectPtr tokenB = reader.Read(false, false);
        last = tokenB;
        if (!IntegerOf(*tokenB, b))
            break;
        const std::int64_t beforeC = reader.GetStreamPos();
        ObjectPtr tokenC = reader.Read(false, false);
        last = tokenC;
        std::int64_t c = 0;
        if (IntegerOf(*tokenC, c)) {
            // A subsection header: first number and count.
            if (a < 0 || b < 0 || static_cast<std::uint64_t>(a) > ObjID::MaxObjNo)
                FOLVEX_THROW(ERR_PDF_STRUCTURE);
            current = static_cast<ObjNo>(a);
            // Twenty bytes a line: a count the rest of the file cannot hold
            // reserves no more than the rest can (and is never added to
            // as the file gives it).
            const std::int64_t room = (length - beforeC) / 18 + 1;
            const std::int64_t count = std::min(b, room);
            crt.reserve(crt.size() + static_cast<std::size_t>(count));
            reader.SetStreamPos(beforeC);
            progress.reset(new Bastra::ProgressReporter(monitor, a - 1, a + count - 1));
            continue;
        }
        if (IsKeyword(*tokenC, "n")) {
            const std::uint16_t generation = CheckedGeneration(b);
            if (current != 0 && current <= ObjID::MaxObjNo) {
                if (a == lastInUseOffset)
                    FOLVEX_THROW(ERR_PDF_SYNTAX);
                if (a == 0) {
                    if (strict)
                        FOLVEX_THROW(ERR_PDF_SYNTAX);
                    CRTAddEntry(CRTEntry(ObjID(current, generation), 0, 0, false, true), false);
                } else {
                    CRTAddEntry(CRTEntry(ObjID(current, generation), 0, a, true, false), false);
                    lastInUseOffset = a;
                }
            }
        } else if (IsKeyword(*tokenC, "f")) {
            if (firstLine && current != 0 && b == 65535) {
                // The table numbers its lines from its first subsection's start,
                // but its first line is the free-list head: it is object 0.
                if (strict)
                    FOLVEX_THROW(ERR_PDF_STRUCTURE);
                current = 0;
            } else if (current != 0 && current <= ObjID::MaxObjNo) {
                CRTAddEntry(CRTEntry(ObjID(current, CheckedGeneration(b)), 0, a, false, false), false);
            }
        } else if (IsKeyword(*tokenC, "trailer")) {
            break;
        } else {
            FOLVEX_THROW(ERR_PDF_STRUCTURE, tokenC->valueText);
        }
        if (progress)
            progress->SetProgress(static_cast<std::int64_t>(current));
        ++current;
        firstLine = false;
    }

    if (!IsKeyword(*last, "trailer")) {
        // An older section without a trailer ends the chain. The newest one
        // gives no catalog then, so it counts as damage, which the lenient
        // open repairs as other readers do.
        if (trailerRead)
            return -1;
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    }
    reader.SetTolerant(true);
    ObjectPtr trailer = reader.Read(false, false);
    ReportTolerated(reader);
    std::int64_t xrefStm = -1;
    const std::int64_t prev = CRTReadTrailerDic(*trailer, xrefStm);
    if (xrefStm >= 0) {
        hybridXRef = true;
        CRTLoadCRTStream(SectionOffset(xrefStm), monitor);
    }
    return prev;
}

std::uint16_t Document::CheckedGeneration(std::uint64_t value)
{
    // No wrapping: a value beyond 16 bits names no generation.
    if (value > 65535)
        FOLVEX_THROW(ERR_WRONG_FORMAT, static_cast<unsigned long long>(value));
    return static_cast<std::uint16_t>(value);
}

std::uint16_t Document::CheckedGeneration(std::int64_t value)
{
    if (value < 0)
        FOLVEX_THROW(ERR_PDF_STRUCTURE, static_cast<long long>(value));
    return CheckedGeneration(static_cast<std::uint64_t>(value));
}

bool Document::CheckTrailerCatalog(ConstObjectPtr value)
{
    return value && value->kind == Object::Type::Reference;
}

bool Document::CheckTrailerEncrypt(ConstObjectPtr value)
{
    return !value || value->kind == Object::Type::Dictionary || value->kind == Object::Type::Reference;
}

bool Document::CheckTrailerInformation(ConstObjectPtr value)
{
    return !value || value->kind == Object::Type::Reference;
}

bool Document::CheckTrailerID(ConstObjectPtr value)
{
    if (!value)
        return true;
    if (value->kind != Object::Type::Array || value->arrayItems.Size() != 2)
        return false;
    for (std::size_t i = 0; i < 2; ++i) {
        ConstObjectPtr item = value->arrayItems[i];
        if (item->kind != Object::Type::String || item->valueText.size() != 16)
            return false;
    }
    return true;
}

std::int64_t Document::CRTReadTrailerDic(const Object& trailer, std::int64_t& xrefStm)
{
    xrefStm = -1;
    if (trailer.kind != Object::Type::Dictionary && trailer.kind != Object::Type::Stream)
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    const Dictionary& dict = trailer.dictItems;
    if (!trailerRead) {
        if (catalogID.number == 0) {
            ConstObjectPtr root = dict.Get("Root");
            if (!strict && root && root->kind == Object::Type::Dictionary) {
                // A catalog given directly is taken, as other readers take
                // it; it is numbered once the table is complete.
                directCatalog = boost::make_shared<Object>(*root);
            } else {
                if (!CheckTrailerCatalog(root))
                    FOLVEX_THROW(ERR_PDF_STRUCTURE);
                catalogID = root->objID;
                directCatalog.reset();
            }
        }
        if (!encryptEntry) {
            ConstObjectPtr encrypt = dict.Get("Encrypt");
            if (encrypt && !CheckTrailerEncrypt(encrypt)) {
                // Other readers read such a file as unencrypted.
                if (strict)
                    FOLVEX_THROW(ERR_PDF_STRUCTURE);
                ReportWarning(Bastra::Errors(FOLVEX_ERROR(ERR_PDF_STRUCTURE, "Encrypt")));
            } else if (encrypt) {
                if (encrypt->kind == Object::Type::Reference)
                    internalObjNums.insert(encrypt->objID.number);
                encryptEntry = boost::make_shared<Object>(*encrypt);
            }
        }
        if (docInfoID.number == 0) {
            ConstObjectPtr info = dict.Get("Info");
            if (info && info->kind == Object::Type::Reference)
                docInfoID = info->objID;
            else if (info && strict)
                FOLVEX_THROW(ERR_PDF_STRUCTURE);
        }
        if (fileID0.empty()) {
            ConstObjectPtr id = dict.Get("ID");
            if (id && (CheckTrailerID(id) || (!strict && IsAnyLengthID(*id)))) {
                fileID0 = id->arrayItems[0]->valueText;
                fileID1 = id->arrayItems[1]->valueText;
            } else if (id && strict) {
                FOLVEX_THROW(ERR_PDF_STRUCTURE);
            }
        }
    }
    trailerRead = true;

    std::int64_t prev = -1;
    if (ConstObjectPtr value = dict.Get("Prev")) {
        if (!IntegerOf(*value, prev)) {
            prev = -1;
            if (strict)
                FOLVEX_THROW(ERR_PDF_SYNTAX);
        }
    }
    if (ConstObjectPtr value = dict.Get("XRefStm")) {
        if (!IntegerOf(*value, xrefStm)) {
            xrefStm = -1;
            if (strict)
                FOLVEX_THROW(ERR_PDF_SYNTAX);
        }
    }
    return prev;
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
