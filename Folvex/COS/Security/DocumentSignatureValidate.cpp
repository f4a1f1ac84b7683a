// Validating a signature dictionary of the document, and the signer
// checks offered to the document's users.
#include "Folvex/COS/Store/Document.h"

#include <algorithm>

#include "Bastra/StringKinds.h"
#include "Folvex/COS/DateString.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Lexical.h"
#include "Folvex/COS/Security/OpenSSLBridge.h"
#include "Folvex/COS/TextString.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

// A signature made over the file leaves out exactly one hole, so its byte
// range has two pairs; more pairs are never honest and would let a file
// name its bytes many times over.
const std::size_t c_MaxRangePairs = 2;
// The hole is compared with the Contents string in pieces of this size.
const std::size_t c_HoleChunk = 64u << 10;

int KindOf(const Object& object)
{
    return static_cast<int>(object.kind);
}

// The entry's value, a reference replaced once by the object it names;
// null when the entry is absent.
ConstObjectPtr Entry(const Document& document, const Object& dictionary, const char* key)
{
    ConstObjectPtr value = dictionary.dictItems.Get(key);
    if (value && value->kind == Object::Type::Reference)
        value = document.ReadIndirectObject(*value);
    return value;
}

// Whether the file's bytes [start, end) are exactly one hexadecimal string,
// "<" to ">", that holds the signature's Contents. White space between the
// digits is allowed as in any hexadecimal string.
bool HoleHoldsContents(const IO::InputStream& stream, std::int64_t start, std::int64_t end,
                       const std::string& contents)
{
    if (end - start < 2 || stream.GetChar(start) != '<' || stream.GetChar(end - 1) != '>')
        return false;
    std::size_t matched = 0;
    int high = -1;
    std::string piece;
    for (std::int64_t at = start + 1; at < end - 1;) {
        const std::size_t count = static_cast<std::size_t>(std::min<std::int64_t>(end - 1 - at, c_HoleChunk));
        stream.GetChars(at, count, piece);
        at += static_cast<std::int64_t>(count);
        for (char c : piece) {
            if (IsWhiteSpace(c))
                continue;
            const int value = HexValue(static_cast<unsigned char>(c));
            if (value < 0)
                return false;
            if (high < 0) {
                high = value;
                continue;
            }
            if (matched >= contents.size() ||
                static_cast<unsigned char>(contents[matched]) != static_cast<unsigned>(high * 16 + value))
                return false;
            ++matched;
            high = -1;
        }
    }
    // An odd last digit stands for its high half.
    if (high >= 0) {
        if (matched >= contents.size() || static_cast<unsigned char>(contents[matched]) != high * 16)
            return false;
        ++matched;
    }
    return matched == contents.size();
}

// Whether the signed part ends where a revision of the file ends: at the
// end of the file, or right after an "%%EOF" line of an update appended
// later. Anything else signs a cut-off file.
bool EndsARevision(const IO::InputStream& stream, std::int64_t end, std::int64_t fileLength)
{
    if (end == fileLength)
        return true;
    const std::int64_t from = std::max<std::int64_t>(0, end - 8);
    std::string tail;
    stream.GetChars(from, static_cast<std::size_t>(end - from), tail);
    while (!tail.empty() && (tail.back() == '\r' || tail.back() == '\n'))
        tail.pop_back();
    return tail.size() >= 5 && tail.compare(tail.size() - 5, 5, "%%EOF") == 0;
}

// Whether the ranges have the one honest shape: two pairs in ascending
// order, the first from offset 0, lengths not negative, inside the file,
// the hole between them exactly the Contents string, and the end at the end
// of a revision.
bool RangesAreSound(const IO::InputStream& stream, const SigByteRanges& ranges, const std::string& contents,
                    bool haveContents)
{
    if (ranges.size() != c_MaxRangePairs || !haveContents)
        return false;
    const std::int64_t fileLength = stream.GetLength();
    for (const auto& range : ranges) {
        if (range.first < 0 || range.second <= 0 || range.second > fileLength - range.first)
            return false;
    }
    if (ranges[0].first != 0)
        return false;
    const std::int64_t holeStart = ranges[0].second;
    const std::int64_t holeEnd = ranges[1].first;
    if (holeEnd <= holeStart)
        return false;
    if (!EndsARevision(stream, ranges[1].first + ranges[1].second, fileLength))
        return false;
    return HoleHoldsContents(stream, holeStart, holeEnd, contents);
}

} // namespace

SigStatus Document::SigValidate(const Object& signature, Bastra::ProgressMonitor*) const
{
    SigStatus status;
    if (signature.kind != Object::Type::Dictionary)
        FOLVEX_THROW(ERR_WRONG_PARAM, KindOf(signature));

    if (ConstObjectPtr type = Entry(*this, signature, "Type")) {
        if (type->kind != Object::Type::Name)
            FOLVEX_THROW(ERR_WRONG_PARAM, KindOf(*type));
        if (type->valueText != "Sig")
            FOLVEX_THROW(ERR_WRONG_PARAM, type->valueText);
    }
    if (ConstObjectPtr filter = Entry(*this, signature, "Filter")) {
        if (filter->kind != Object::Type::Name)
            FOLVEX_THROW(ERR_WRONG_PARAM, KindOf(*filter));
    }
    std::string subFilter;
    if (ConstObjectPtr value = Entry(*this, signature, "SubFilter")) {
        if (value->kind != Object::Type::Name)
            FOLVEX_THROW(ERR_WRONG_PARAM, KindOf(*value));
        subFilter = value->valueText;
    }
    std::string contents;
    const ConstObjectPtr contentsValue = Entry(*this, signature, "Contents");
    if (contentsValue) {
        if (contentsValue->kind != Object::Type::String)
            FOLVEX_THROW(ERR_PDF_SYNTAX, KindOf(*contentsValue));
        contents = contentsValue->valueText;
    }
    if (ConstObjectPtr cert = Entry(*this, signature, "Cert")) {
        if (cert->kind == Object::Type::Array) {
            for (std::size_t i = 0; i < cert->arrayItems.Size(); ++i) {
                ConstObjectPtr element = cert->arrayItems[i];
                if (element && element->kind == Object::Type::Reference)
                    element = ReadIndirectObject(*element);
                if (!element || element->kind != Object::Type::String)
                    FOLVEX_THROW(ERR_PDF_SYNTAX);
            }
        } else if (cert->kind != Object::Type::String) {
            FOLVEX_THROW(ERR_PDF_SYNTAX, KindOf(*cert));
        }
    }

    const ConstObjectPtr byteRange = Entry(*this, signature, "ByteRange");
    SigByteRanges ranges;
    bool detached = false;
    SigDigestType digest = SigDigestNone;
    if (byteRange) {
        if (byteRange->kind != Object::Type::Array)
            FOLVEX_THROW(ERR_PDF_SYNTAX, KindOf(*byteRange));
        const std::size_t count = byteRange->arrayItems.Size();
        if (count == 0 || count % 2 != 0)
            FOLVEX_THROW(ERR_PDF_SYNTAX, count);
        // Only as many pairs as a sound signature has are kept; a longer list
        // is read to its end for its syntax but fails the shape check.
        ranges.reserve(std::min(count / 2, c_MaxRangePairs + 1));
        std::pair<std::int64_t, std::int64_t> last;
        for (std::size_t i = 0; i < count; i += 2) {
            last = std::make_pair(byteRange->arrayItems[i]->ToInt(), byteRange->arrayItems[i + 1]->ToInt());
            if (ranges.size() <= c_MaxRangePairs)
                ranges.push_back(last);
        }
        if (!stream)
            FOLVEX_THROW(ERR_WRONG_PARAM);
        const std::int64_t fileLength = stream->GetLength();
        status.CoversWholeFile = last.second >= 0 && last.first >= 0 && last.first <= fileLength - last.second &&
                                 last.first + last.second == fileLength;
        if (subFilter == "adbe.pkcs7.detached" || subFilter == "ETSI.CAdES.detached")
            detached = true;
        else if (subFilter == "adbe.pkcs7.sha1")
            digest = SigDigestSHA1;
        else if (subFilter == "adbe.x509.rsa_sha1")
            FOLVEX_THROW(ERR_NOT_IMPLEMENTED);
        else
            FOLVEX_THROW(ERR_NOT_IMPLEMENTED, subFilter);
    } else {
        detached = subFilter == "adbe.pkcs7.detached" || subFilter == "ETSI.CAdES.detached";
    }
    if (ConstObjectPtr name = Entry(*this, signature, "Name")) {
        if (name->kind != Object::Type::String)
            FOLVEX_THROW(ERR_PDF_SYNTAX, KindOf(*name));
        std::u16string text;
        TextStringDecode(name->valueText, text, false);
        status.SignerName = Bastra::ToWStr(text);
    }
    if (ConstObjectPtr date = Entry(*this, signature, "M")) {
        if (date->kind != Object::Type::String)
            FOLVEX_THROW(ERR_PDF_SYNTAX, KindOf(*date));
        status.SigningTimeSet = true;
        SigStatus::DateTime& time = status.SigningTime;
        signed char zoneHour = 0;
        if (DateStringDecode(date->valueText, time.Year, time.Month, time.Day, time.Hour, time.Minute,
                             time.Second, zoneHour, time.ZoneMinute))
            time.ZoneHour = zoneHour;
        else
            time = SigStatus::DateTime();
    }

    // Without byte ranges there is no signed data: a signature that is not
    // detached is refused as the bridge refuses it, and a detached one
    // covers none of the file.
    if (!byteRange && !detached)
        OpenSSLValidate(SigHashOrData(), contents, detached, status.SigningTime);
    // A range list of any other shape (none, a wrapped layout, a hole that
    // is not the signature, ranges past the end) cannot vouch for the file:
    // the signature is invalid, whatever the PKCS#7 object says.
    if (!byteRange || !RangesAreSound(*stream, ranges, contents, contentsValue != nullptr)) {
        status.Invalid = true;
        status.Trusted = false;
        if (IsModified())
            status.CoversWholeFile = false;
        return status;
    }

    const SigHashOrData data = SigGetHashOrData(ranges, digest, SigSelectionDefault);
    const SigBasicStatus verdict = OpenSSLValidate(data, contents, detached, status.SigningTime);
    status.Invalid = verdict.Invalid;
    status.Trusted = verdict.Trusted;
    status.Certificates = verdict.Certificates;
    if (IsModified())
        status.CoversWholeFile = false;
    return status;
}

bool Document::SigCheckCertificate(const SigCertSel& params) const
{
    return OpenSSLCheckCert(params.second);
}

std::vector<SigCertID> Document::SigListCertificates() const
{
    FOLVEX_THROW(ERR_NOT_IMPLEMENTED);
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
