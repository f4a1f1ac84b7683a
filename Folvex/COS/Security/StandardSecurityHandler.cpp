#include "Folvex/COS/Security/StandardSecurityHandler.h"

#include <algorithm>

#include <boost/make_shared.hpp>

#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

const std::size_t c_MaxPasswordLength = 32;
const std::size_t c_MinKeyBytes = 5;
const std::size_t c_MaxKeyBytes = 16;

// Passwords hold characters from 0x20 to 0x7E and 0xA0 to 0xFF. The error
// records carry the length of a long password, never its bytes.
void CheckPassword(const std::string& password)
{
    if (password.size() > c_MaxPasswordLength)
        FOLVEX_THROW(ERR_WRONG_PARAM, password.size());
    for (char c : password) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || (byte >= 0x7F && byte <= 0x9F))
            FOLVEX_THROW(ERR_WRONG_PARAM);
    }
}

void Wipe(std::string& text)
{
    volatile char* p = &text[0];
    for (std::size_t i = 0; i < text.size(); ++i)
        p[i] = 0;
    text.clear();
}

void Wipe(EncryptionData& data)
{
    volatile unsigned char* p = &data[0];
    for (std::size_t i = 0; i < data.size(); ++i)
        p[i] = 0;
    data.clear();
}

ObjectPtr Name(const char* text) { return boost::make_shared<Object>(std::string(text), true); }

ObjectPtr Integer(long long value) { return boost::make_shared<Object>(value); }

// A dictionary entry that must be a number when present.
ConstObjectPtr NumberEntry(const Object& dict, const char* key)
{
    ConstObjectPtr value = dict.dictItems.Get(key);
    if (value && value->kind != Object::Type::Numeric)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    return value;
}

ConstObjectPtr NameEntry(const Object& dict, const char* key)
{
    ConstObjectPtr value = dict.dictItems.Get(key);
    if (value && value->kind != Object::Type::Name)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    return value;
}

// /O and /U: 32-byte strings, required.
EncryptionData HashEntry(const Object& dict, const char* key)
{
    ConstObjectPtr value = dict.dictItems.Get(key);
    if (!value || value->kind != Object::Type::String || value->valueText.size() != 32)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    return ToEncryptionData(value->valueText);
}

bool IsKeyBits(std::int64_t bits) { return bits >= 40 && bits <= 128 && bits % 8 == 0; }

} // namespace

StandardSecurityHandler::StandardSecurityHandler(const std::string& userPassword, const std::string& ownerPassword,
                                                 std::uint32_t permissions, bool encryptStrings,
                                                 bool encryptStreams, bool encryptEmbeddedFiles,
                                                 KeyLength keyLength)
    : SecurityHandler(StandardKind), password(ownerPassword), userPassword(userPassword),
      ownerPassword(ownerPassword), encryptStrings(encryptStrings), encryptStreams(encryptStreams),
      encryptEmbeddedFiles(encryptEmbeddedFiles), keyLength(keyLength),
      permissions(permissions | FixedPermissionBits), owner(true)
{
    if (userPassword.empty() && ownerPassword.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    CheckPassword(userPassword);
    CheckPassword(ownerPassword);
    if (permissions & ~static_cast<std::uint32_t>(PermissionAll))
        FOLVEX_THROW(ERR_WRONG_PARAM, permissions);
    if (!encryptStrings && !encryptStreams && !encryptEmbeddedFiles)
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

StandardSecurityHandler::StandardSecurityHandler(const std::string& password)
    : SecurityHandler(StandardKind), password(password)
{
    CheckPassword(password);
}

StandardSecurityHandler::~StandardSecurityHandler()
{
    Wipe(password);
    Wipe(userPassword);
    Wipe(ownerPassword);
    Wipe(fileKey);
}

void StandardSecurityHandler::OnDocumentCreate(Object& encryptDict, PDFVersion version, const std::string& fileID0,
                                               const std::string&)
{
    // Saving an opened document again keeps its encryption: the dictionary
    // it was opened with and the key, which depend on the first file
    // identifier and not on the version, so a rewrite that raises the
    // version carries them over. /EncryptMetadata is not read before PDF
    // 1.5: carried past that version it could come to mean other than what
    // the key was made with, so it goes.
    if (openedDict && fileID0 == openedID && version >= openedVersion) {
        encryptDict = *openedDict;
        if (openedVersion < PDF_1_5 && version >= PDF_1_5)
            encryptDict.dictItems.Erase("EncryptMetadata");
        return;
    }
    if (ownerPassword.empty() && userPassword.empty())
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    if (encryptStreams != encryptEmbeddedFiles)
        FOLVEX_THROW(ERR_NOT_IMPLEMENTED);
    const bool cryptFilters = !encryptStrings || !encryptStreams;

    std::uint8_t v, r, bits = keyBits;
    KeyLength length = keyLength;
    if (version <= PDF_1_3) {
        if (length != KeyLengthSmallest && length != KeyLength40 && length != KeyLengthLargest)
            FOLVEX_THROW(ERR_PDF_UNSUPPORTED_FEATURE);
        length = KeyLength40;
        bits = 40;
        v = 1;
        r = 2;
    } else {
        if (length <= KeyLengthLargest) {
            bits = KeyLengthBits(length, version);
            if (length == KeyLengthSmallest)
                length = KeyLength40;
            else if (length == KeyLengthLargest)
                length = KeyLength128;
        }
        v = cryptFilters ? 4 : 2;
        r = cryptFilters ? 4 : 3;
    }
    // A version 4 key under 128 bits is written as asked: its crypt filter
    // (AES-128, 16 bytes) then refuses the key when the first string or
    // stream is enciphered.

    const StandardSecurityValues values =
        ComputeStandardSecurityValues(ToEncryptionData(userPassword), ToEncryptionData(ownerPassword),
                                      ToEncryptionData(fileID0), bits, r, permissions, true);

    Object dict;
    dict.MakeDictionary();
    dict.dictItems.Set("Filter", Name("Standard"));
    dict.dictItems.Set("V", Integer(v));
    if (v == 2 || v == 4)
        dict.dictItems.Set("Length", Integer(bits));
    if (cryptFilters) {
        ObjectPtr stdCF = boost::make_shared<Object>();
        stdCF->MakeDictionary();
        stdCF->dictItems.Set("Length", Integer(16));
        stdCF->dictItems.Set("CFM", Name("AESV2"));
        stdCF->dictItems.Set("AuthEvent", Name("DocOpen"));
        ObjectPtr cf = boost::make_shared<Object>();
        cf->MakeDictionary();
        cf->dictItems.Set("StdCF", stdCF);
        dict.dictItems.Set("CF", cf);
        dict.dictItems.Set("StrF", Name(encryptStrings ? "StdCF" : "Identity"));
        dict.dictItems.Set("StmF", Name(encryptStreams ? "StdCF" : "Identity"));
        dict.dictItems.Set("EFF", Name(encryptEmbeddedFiles ? "StdCF" : "Identity"));
    }
    dict.dictItems.Set("R", Integer(r));
    dict.dictItems.Set("O", boost::make_shared<Object>(ToByteString(values.ownerValue), false));
    dict.dictItems.Set("U", boost::make_shared<Object>(ToByteString(values.userValue), false));
    dict.dictItems.Set("P", Integer(static_cast<std::int32_t>(permissions)));
    if (version >= PDF_1_5 && v == 4)
        dict.dictItems.Set("EncryptMetadata", boost::make_shared<Object>(true));

    encryptDict = dict;
    fileKey = values.key;
    keyBits = bits;
    keyLength = length;
    cryptVersion = v;
    revision = r;
    encryptMetadata = true;
    if (cryptFilters) {
        ReadCryptFilters(dict);
    } else {
        streamFilter = stringFilter = embeddedFileFilter = "Identity";
        streamMethod = stringMethod = "V2";
    }
    // Revision 2 knows no finer permissions than these; the dictionary and
    // the key stay as written.
    if (r == 2 && (permissions & 0xF00) != 0xF00)
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<std::int32_t>(permissions), static_cast<int>(v),
                     static_cast<int>(r));
    owner = true;
}

std::string StandardSecurityHandler::FilterMethod(const Object& encryptDict, const std::string& name) const
{
    if (name == "Identity")
        return name;
    // Nothing here fails: a filter that is missing or of a method we do not
    // know fails the strings and streams that use it, when they are ciphered.
    ConstObjectPtr cf = encryptDict.dictItems.Get("CF");
    ConstObjectPtr filter = cf && cf->kind == Object::Type::Dictionary ? cf->dictItems.Get(name) : ConstObjectPtr();
    if (!filter)
        return std::string();
    if (filter->kind != Object::Type::Dictionary)
        return "None";
    ConstObjectPtr method = filter->dictItems.Get("CFM");
    return method ? method->valueText : std::string("None");
}

void StandardSecurityHandler::ReadCryptFilters(const Object& encryptDict)
{
    // The document store checks these entries' kinds; here they only name
    // the filters for the queries.
    auto nameOf = [&](const char* key, const std::string& otherwise) {
        ConstObjectPtr value = encryptDict.dictItems.Get(key);
        return value && value->kind == Object::Type::Name ? value->valueText : otherwise;
    };
    const std::string stm = nameOf("StmF", "Identity");
    const std::string str = nameOf("StrF", "Identity");
    const std::string eff = nameOf("EFF", stm);
    const std::string stmMethod = FilterMethod(encryptDict, stm);
    const std::string strMethod = FilterMethod(encryptDict, str);
    streamFilter = stm;
    stringFilter = str;
    embeddedFileFilter = eff;
    streamMethod = stmMethod;
    stringMethod = strMethod;
}

void StandardSecurityHandler::OnDocumentOpen(const Object& encryptDict, PDFVersion version,
                                             const std::string& fileID0, const std::string&, std::uint8_t cryptV)
{
    if (encryptDict.kind != Object::Type::Dictionary)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    ConstObjectPtr filter = encryptDict.dictItems.Get("Filter");
    if (!filter)
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    if (filter->kind != Object::Type::Name || filter->valueText.empty())
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    if (version >= PDF_1_3)
        NameEntry(encryptDict, "SubFilter");

    std::uint8_t bits = keyBits;
    if (ConstObjectPtr length = NumberEntry(encryptDict, "Length")) {
        const std::int64_t value = length->ToInt();
        if (!IsKeyBits(value))
            FOLVEX_THROW(ERR_PDF_SYNTAX, value);
        bits = static_cast<std::uint8_t>(value);
        // Kept when a later step fails, as the file gives it.
        keyBits = bits;
        keyLength = KeyLengthFromBits(bits);
    }
    if (filter->valueText != "Standard")
        FOLVEX_THROW(ERR_PDF_INCOMPATIBLE_SEC_HANDLER);

    // Without R the revision counts as 0, which no password matches.
    ConstObjectPtr r = NumberEntry(encryptDict, "R");
    const std::int64_t rValue = r ? r->ToInt() : 0;
    if (r && (rValue < 2 || rValue > 4))
        FOLVEX_THROW(ERR_PDF_SYNTAX, rValue);
    const EncryptionData o = HashEntry(encryptDict, "O");
    const EncryptionData u = HashEntry(encryptDict, "U");
    if (ConstObjectPtr value = NumberEntry(encryptDict, "P"))
        permissions = static_cast<std::uint32_t>(value->ToInt());
    const std::uint32_t p = permissions;
    bool metadata = true;
    if (version >= PDF_1_5) {
        ConstObjectPtr value = encryptDict.dictItems.Get("EncryptMetadata");
        if (value) {
            if (value->kind != Object::Type::Boolean)
                FOLVEX_THROW(ERR_PDF_SYNTAX);
            metadata = value->ToBoolean();
        }
    }
    const bool suits = rValue == 0 || (rValue == 2 && cryptV <= 1) || (rValue == 3 && cryptV >= 1 && cryptV <= 3)
                       || (rValue == 4 && cryptV == 4);
    if (!suits)
        FOLVEX_THROW(ERR_PDF_SYNTAX, rValue, static_cast<int>(cryptV));

    // Version 4 files may give the key length only in their crypt filter.
    // A length there that cannot be right fails the filter's strings and
    // streams when they are ciphered, not the open.
    if (cryptV == 4 && !encryptDict.dictItems.Get("Length")) {
        bits = 128;
        ConstObjectPtr cf = encryptDict.dictItems.Get("CF");
        ConstObjectPtr stmF = encryptDict.dictItems.Get("StmF");
        ConstObjectPtr named = cf && stmF && stmF->kind == Object::Type::Name ? cf->dictItems.Get(stmF->valueText)
                                                                             : ConstObjectPtr();
        ConstObjectPtr length = named ? named->dictItems.Get("Length") : ConstObjectPtr();
        std::int64_t value = 0;
        if (length && IntegerOf(*length, value)) {
            if (value >= 5 && value <= 16)
                bits = static_cast<std::uint8_t>(value * 8);
            else if (IsKeyBits(value))
                bits = static_cast<std::uint8_t>(value);
        }
    }
    if (cryptV == 4)
        ReadCryptFilters(encryptDict);

    const auto rev = static_cast<std::uint8_t>(rValue);
    const EncryptionData pw = ToEncryptionData(password);
    const EncryptionData id = ToEncryptionData(fileID0);
    EncryptionData key;
    bool isOwner = false;
    if (!AuthenticateUserPassword(pw, id, bits, rev, o, u, p, metadata, key)) {
        if (!AuthenticateOwnerPassword(pw, id, bits, rev, o, u, p, metadata, key))
            FOLVEX_THROW(ERR_PDF_WRONG_PASSWORD);
        isOwner = true;
    }
    if (key.size() < c_MinKeyBytes || key.size() > c_MaxKeyBytes)
        FOLVEX_THROW(ERR_INCONSISTENCY);

    fileKey = key;
    keyBits = bits;
    keyLength = KeyLengthFromBits(bits);
    owner = isOwner;
    cryptVersion = cryptV;
    revision = rev;
    encryptMetadata = metadata;
    if (cryptV != 4) {
        streamFilter = stringFilter = embeddedFileFilter = "Identity";
        streamMethod = stringMethod = "V2";
    }
    openedDict = boost::make_shared<Object>(encryptDict);
    openedVersion = version;
    openedID = fileID0;
}

void StandardSecurityHandler::GetEncryptionKey(EncryptionData& key)
{
    // Empty before a document was created or opened; the object cipher
    // refuses an empty key.
    key = fileKey;
}

void StandardSecurityHandler::GetEncryptionKey(const Object& cryptFilter, EncryptionData& key)
{
    if (cryptFilter.kind != Object::Type::Dictionary)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    std::size_t bits = keyBits;
    if (ConstObjectPtr length = NumberEntry(cryptFilter, "Length")) {
        const std::int64_t bytes = length->ToInt();
        if (bytes < 5 || bytes > 16)
            FOLVEX_THROW(ERR_PDF_SYNTAX);
        bits = static_cast<std::size_t>(bytes) * 8;
    }
    if (bits != keyBits)
        FOLVEX_THROW(ERR_NOT_IMPLEMENTED);
    key = fileKey;
}

void StandardSecurityHandler::Decrypt(const Object&, Object&, const ObjID&)
{
    FOLVEX_THROW(ERR_PDF_STRUCTURE);
}

std::uint32_t StandardSecurityHandler::GetPermissions() const
{
    // The user's mask keeps the two lowest bits of a P read from a file.
    return owner ? static_cast<std::uint32_t>(PermissionAll) : permissions & PermissionUserMask;
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
