// Signing while a document is finalized. The signature dictionary goes out
// with a ByteRange of ten-character placeholders and a Contents string of
// zero bytes sized for the largest signature the signer makes; after the
// end-of-file line the ranges around Contents are filled in, the bytes they
// name are signed, and the signature replaces the zeros as a hexadecimal
// string of exactly the same length.
#include "Folvex/COS/Security/DocumentSignatureSave.h"

#include <ctime>

#include <boost/make_shared.hpp>

#include "Bastra/StringKinds.h"
#include "Folvex/COS/DateString.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Initialization.h"
#include "Folvex/COS/Lexical.h"
#include "Folvex/COS/Security/OpenSSLBridge.h"
#include "Folvex/COS/TextString.h"
#include "Folvex/COS/Writer.h"
#include "Folvex/IO/StringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

// Every ByteRange number has a field of this many characters, so a file of
// 10^10 bytes or more cannot be described.
const int c_RangeField = 10;
const std::int64_t c_RangeLimit = 9999999999LL;
// A signature larger than this is no signature the bridge makes; the
// bound keeps a broken estimate from reserving absurd room.
const std::uint64_t c_MaxSignatureSize = 8u << 20;

// Records where the placeholders landed while the dictionary is written;
// other values are ignored.
class PlaceholderTracker : public Writer::Tracker
{
public:
    PlaceholderTracker(const Object* ranges[3], const Object* contents, SignatureSave& save)
        : contents(contents), save(save)
    {
        for (int i = 0; i < 3; ++i)
            this->ranges[i] = ranges[i];
    }

    void Track(const Object& object, std::int64_t position, std::int64_t length) override
    {
        for (int i = 0; i < 3; ++i)
            if (&object == ranges[i])
                save.rangePositions[i] = position;
        if (&object == contents) {
            save.contentsPosition = position;
            save.contentsLength = length;
        }
    }

private:
    const Object* ranges[3];
    const Object* contents;
    SignatureSave& save;
};

// The current local time with its offset from UT.
std::string LocalTimeNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    if (!localtime_r(&now, &parts))
        FOLVEX_THROW(ERR_INCONSISTENCY);
    DateTime date;
    date.year = static_cast<unsigned short>(parts.tm_year + 1900);
    date.month = static_cast<unsigned char>(parts.tm_mon + 1);
    date.day = static_cast<unsigned char>(parts.tm_mday);
    date.hour = static_cast<unsigned char>(parts.tm_hour);
    date.minute = static_cast<unsigned char>(parts.tm_min);
    // A leap second is written as the last second of its minute.
    date.second = static_cast<unsigned char>(parts.tm_sec > 59 ? 59 : parts.tm_sec);
    date.zoneOffset = static_cast<short>(parts.tm_gmtoff / 60);
    return DateStringEncode(date);
}

// The zero bytes that the writer turns into a string of exactly
// 2 * reserved + 2 characters, whichever string form it uses.
std::string ContentsPlaceholder(std::uint64_t reserved)
{
    const std::size_t size = static_cast<std::size_t>(reserved);
    return std::string(GetWriteStringAsLiteralString() ? 2 * size : size, '\0');
}

void RefuseTooLong(std::int64_t length)
{
    if (length > c_RangeLimit)
        FOLVEX_THROW(ERR_OUT_OF_RANGE, length, c_RangeLimit);
}

} // namespace

SignatureSave PrepareSignature(const Document& document)
{
    if (document.sigDict.kind != Object::Type::Dictionary)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    const SigExtCert& signer = document.signParams.second;
    SignatureSave save;
    save.signerName = OpenSSLGetCertIssuedTo(signer);
    save.reserved = OpenSSLEstimate(signer);
    if (save.reserved == 0 || save.reserved > c_MaxSignatureSize)
        FOLVEX_THROW(ERR_INCONSISTENCY, save.reserved);
    save.signingTime = LocalTimeNow();
    // A file that is already too long for the ranges is refused before
    // anything is written; the exact length is checked once it is known.
    RefuseTooLong(document.stream->GetLength() + 2 * static_cast<std::int64_t>(save.reserved));
    return save;
}

void WriteSignatureDictionary(Document& document, SignatureSave& save)
{
    // Completed on a copy: the held dictionary stays as the caller gave it
    // until the signed file is done.
    Object dictionary(document.sigDict);
    dictionary.dictItems.Set("Filter", boost::make_shared<Object>("Adobe.PPKLite", true));
    dictionary.dictItems.Set("SubFilter", boost::make_shared<Object>("adbe.pkcs7.detached", true));
    ObjectPtr byteRange = boost::make_shared<Object>();
    byteRange->MakeArray();
    byteRange->arrayItems.PushBack(boost::make_shared<Object>(0));
    for (int i = 0; i < 3; ++i)
        byteRange->arrayItems.PushBack(boost::make_shared<Object>(static_cast<long long>(c_RangeLimit)));
    dictionary.dictItems.Set("ByteRange", byteRange);
    std::u16string name;
    Bastra::WStrToU16(save.signerName, name);
    dictionary.dictItems.Set("Name", boost::make_shared<Object>(TextStringEncode(name), false));
    dictionary.dictItems.Set("M", boost::make_shared<Object>(save.signingTime, false));
    const std::string placeholder = ContentsPlaceholder(save.reserved);
    dictionary.dictItems.Set("Contents", boost::make_shared<Object>(placeholder, false));

    // An encrypted document enciphers the dictionary's strings (Name, M) as
    // every other object's; the signature itself is never enciphered, so
    // the cipher must have left Contents as it was.
    if (document.securityHandler && document.encryptEntry) {
        document.EncryptObjectData(dictionary, document.sigObjID);
        const ConstObjectPtr contents = dictionary.dictItems.Get("Contents");
        if (!contents || contents->kind != Object::Type::String || contents->valueText != placeholder)
            FOLVEX_THROW(ERR_INCONSISTENCY);
    }

    const ConstObjectPtr ranges = dictionary.dictItems.Get("ByteRange");
    const Object* tracked[3] = {ranges->arrayItems[1].get(), ranges->arrayItems[2].get(),
                                ranges->arrayItems[3].get()};
    PlaceholderTracker tracker(tracked, dictionary.dictItems.Get("Contents").get(), save);

    // The block as AppendObjectBlock writes it, with the placeholders'
    // positions taken relative to the object text and moved to the file.
    document.PadBeforeFirstAppend();
    const std::int64_t length = document.stream->GetLength();
    std::string block;
    if (length > 0 && length != document.lineEndAt && !IsWhiteSpace(document.stream->GetChar(length - 1)))
        block = "\r\n";
    const std::int64_t position = length + static_cast<std::int64_t>(block.size());
    block += std::to_string(document.sigObjID.number) + ' ' + std::to_string(document.sigObjID.generation) +
             " obj\r\n";
    const std::int64_t textStart = length + static_cast<std::int64_t>(block.size());
    std::string text;
    Writer writer(boost::make_shared<IO::StringBuffer>(text), document.format.version);
    writer.Write(dictionary, &tracker);
    block += text;
    block += "\r\nendobj\r\n";

    for (int i = 0; i < 3; ++i)
        if (save.rangePositions[i] < 0)
            FOLVEX_THROW(ERR_INCONSISTENCY);
    if (save.contentsPosition < 0 ||
        save.contentsLength != 2 * static_cast<std::int64_t>(save.reserved) + 2)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    RefuseTooLong(length + static_cast<std::int64_t>(block.size()));

    for (int i = 0; i < 3; ++i)
        save.rangePositions[i] += textStart;
    save.contentsPosition += textStart;
    document.stream->PutChars(length, block);
    document.lineEndAt = length + static_cast<std::int64_t>(block.size());
    document.CRTSetObjPos(document.sigObjID, position);
    document.modified = true;
}

void SignSavedFile(Document& document, const SignatureSave& save)
{
    const std::int64_t fileLength = document.stream->GetLength();
    RefuseTooLong(fileLength);
    const std::int64_t holeStart = save.contentsPosition;
    const std::int64_t holeEnd = save.contentsPosition + save.contentsLength;
    const SigByteRanges ranges{{0, holeStart}, {holeEnd, fileLength - holeEnd}};

    // The fields and the hex below are put straight into their reserved
    // places: the bytes are those a writer would give, and nothing else in
    // the file may move.
    const std::int64_t values[3] = {holeStart, holeEnd, fileLength - holeEnd};
    for (int i = 0; i < 3; ++i) {
        std::string field = std::to_string(values[i]);
        field.resize(c_RangeField, ' ');
        document.stream->PutChars(save.rangePositions[i], field);
    }

    const SigHashOrData data = document.SigGetHashOrData(ranges, SigDigestNone, SigSelectionDefault);
    std::string signature =
        OpenSSLSign(data, document.signParams.second, static_cast<std::size_t>(save.reserved));
    if (signature.size() > save.reserved)
        FOLVEX_THROW(ERR_INCONSISTENCY, signature.size(), save.reserved);
    // Readers ignore what follows the DER structure.
    signature.resize(static_cast<std::size_t>(save.reserved), '\0');

    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(signature.size() * 2 + 2);
    hex.push_back('<');
    for (unsigned char byte : signature) {
        hex.push_back(digits[byte >> 4]);
        hex.push_back(digits[byte & 0x0F]);
    }
    hex.push_back('>');
    document.stream->PutChars(holeStart, hex);
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
