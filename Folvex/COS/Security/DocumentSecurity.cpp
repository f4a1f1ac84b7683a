// The document's per-object ciphering: every string and every stream's data
// of an indirect object is deciphered after it is read from an encrypted
// file, and enciphered (in a copy) before it is written. Version 1 and 2
// files use RC4 under the file key; version 4 files choose a crypt filter
// per string and stream.
//
// Two kinds of data are never ciphered, as the PDF standard asks: the
// /Contents string of a signature dictionary (the signed bytes exclude it and
// a validator reads it as it stands in the file), and metadata streams of a
// file whose /EncryptMetadata is false.
#include <utility>
#include <vector>

#include "Folvex/COS/Store/Document.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/FilterNames.h"
#include "Folvex/COS/Security/ObjectCipher.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

const char c_Identity[] = "Identity";

// The walk follows the object's own nesting; objects from the parser are
// bounded far below this, objects built in memory are checked here.
const int c_MaxCipherDepth = 512;

bool IsName(const ConstObjectPtr& object, const char* text)
{
    return object && object->kind == Object::Type::Name && object->valueText == text;
}

// A signature or time-stamp dictionary, recognised by its type, or for a
// dictionary without /Type by the pair of entries only signatures have.
bool IsSignatureDictionary(const Object& dict)
{
    const ConstObjectPtr type = dict.dictItems.Get("Type");
    if (type)
        return IsName(type, "Sig") || IsName(type, "DocTimeStamp");
    return dict.dictItems.Get("ByteRange") && dict.dictItems.Get("Contents");
}

// Position of the filter-parameter entry under either spelling, whichever
// comes first; npos when there is none.
std::size_t ParametersPosition(const Object& stream)
{
    for (std::size_t i = 0; i < stream.dictItems.Size(); ++i) {
        const std::string& key = stream.dictItems[i].key;
        if (key == "DecodeParms" || key == "DecodeParams")
            return i;
    }
    return static_cast<std::size_t>(-1);
}

void EraseFilterEntries(Object& stream)
{
    stream.dictItems.Erase("Filter");
    stream.dictItems.Erase("DecodeParms");
    stream.dictItems.Erase("DecodeParams");
}

// Marks a stream of a document whose filter entries this thread is reading.
// Such a read deciphers the object it reads; when that object is the same
// stream again (an entry naming its own stream, or a ring of such streams),
// the file is malformed, and the read ends here instead of going round.
class FilterEntryReads
{
public:
    FilterEntryReads(const Document& document, const ObjID& id) : key(&document, id)
    {
        for (const Key& active : Active())
            if (active == key)
                FOLVEX_THROW(ERR_PDF_STRUCTURE);
        Active().push_back(key);
    }
    ~FilterEntryReads() { Active().pop_back(); }
    FilterEntryReads(const FilterEntryReads&) = delete;
    FilterEntryReads& operator=(const FilterEntryReads&) = delete;

private:
    typedef std::pair<const Document*, ObjID> Key;
    static std::vector<Key>& Active()
    {
        static thread_local std::vector<Key> active;
        return active;
    }
    Key key;
};

} // namespace

// What one ciphering call needs besides the object: the direction, and the
// document state read once per call.
struct Document::CipherWalk
{
    const Document& document;
    const ObjID& id;
    bool decrypt;

    void Walk(Object& object, int depth) const;
    void Cipher(Object& object, const std::string& filterName) const;
    std::string DefaultStreamFilter(const Object& stream) const;
    std::string DecryptStreamFilter(Object& stream) const;
    std::string EncryptStreamFilter(const Object& stream) const;
    // A value given through a reference as the object it names (one level);
    // other values, and null pointers, as they are.
    template <typename Pointer>
    Pointer Resolve(const Pointer& object) const
    {
        if (object && object->kind == Object::Type::Reference)
            return document.ReadIndirectObject(object->objID);
        return object;
    }
};

void Document::DecryptObjectData(Object& object, const ObjID& id) const
{
    if (!id.IsValid())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (!encryptEntry)
        return;
    CipherWalk{*this, id, true}.Walk(object, 0);
}

void Document::EncryptObjectData(Object& object, const ObjID& id) const
{
    if (!id.IsValid())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (!encryptEntry)
        return;
    CipherWalk{*this, id, false}.Walk(object, 0);
}

void Document::CipherWalk::Walk(Object& object, int depth) const
{
    if (depth > c_MaxCipherDepth)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    switch (object.kind) {
    case Object::Type::Array:
        for (std::size_t i = 0; i < object.arrayItems.Size(); ++i)
            Walk(*object.arrayItems[i], depth + 1);
        return;
    case Object::Type::Dictionary: {
        const bool signature = IsSignatureDictionary(object);
        for (std::size_t i = 0; i < object.dictItems.Size(); ++i) {
            if (signature && object.dictItems[i].key == "Contents"
                && object.dictItems[i].value->kind == Object::Type::String)
                continue;
            Walk(*object.dictItems[i].value, depth + 1);
        }
        return;
    }
    case Object::Type::Stream: {
        if (!document.encryptMetadata && IsName(object.dictItems.Get("Type"), "Metadata"))
            return;
        for (std::size_t i = 0; i < object.dictItems.Size(); ++i)
            Walk(*object.dictItems[i].value, depth + 1);
        if (object.valueText.empty())
            return;
        if (document.cryptV == 4) {
            const std::string name = decrypt ? DecryptStreamFilter(object) : EncryptStreamFilter(object);
            Cipher(object, name);
        } else {
            Cipher(object, std::string());
        }
        return;
    }
    case Object::Type::String:
        if (!object.valueText.empty())
            Cipher(object, document.strF);
        return;
    default:
        return;
    }
}

// Ciphers a non-empty string or stream data; the filter name is used with
// crypt method 4 only.
void Document::CipherWalk::Cipher(Object& object, const std::string& filterName) const
{
    switch (document.cryptV) {
    case 1:
    case 2:
        Encrypt_Algorithm_3_1(object.valueText, id, document.encryptionKey, CipherType::RC4, decrypt);
        return;
    case 4:
        break;
    case 0:
    case 3:
        FOLVEX_THROW(ERR_PDF_UNSUPPORTED_FEATURE);
    default:
        FOLVEX_THROW(ERR_INCONSISTENCY);
    }
    if (filterName == c_Identity)
        return;
    const ConstObjectPtr filters = document.cryptFilters;
    const ConstObjectPtr filter = filters ? filters->dictItems.Get(filterName) : ConstObjectPtr();
    if (!filter)
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    // An entry that is not a direct dictionary has no entries of its own.
    static const Object c_NoEntries = [] {
        Object empty;
        empty.MakeDictionary();
        return empty;
    }();
    const Object& dict = filter->kind == Object::Type::Dictionary ? *filter : c_NoEntries;
    if (document.strict) {
        const ConstObjectPtr type = dict.dictItems.Get("Type");
        if (type && !IsName(type, "CryptFilter"))
            FOLVEX_THROW(ERR_PDF_STRUCTURE);
    }
    const ConstObjectPtr cfm = dict.dictItems.Get("CFM");
    const std::string method = cfm ? cfm->valueText : std::string("None");
    if (method == "None") {
        document.securityHandler->Decrypt(dict, object, id);
        return;
    }
    CipherType cipher;
    if (method == "V2")
        cipher = CipherType::RC4;
    else if (method == "AESV2")
        cipher = CipherType::AES;
    else
        FOLVEX_THROW(ERR_PDF_UNSUPPORTED_FEATURE);
    EncryptionData key;
    document.securityHandler->GetEncryptionKey(dict, key);
    Encrypt_Algorithm_3_1(object.valueText, id, key, cipher, decrypt);
}

std::string Document::CipherWalk::DefaultStreamFilter(const Object& stream) const
{
    if (document.effF == document.stmF)
        return document.stmF;
    return IsName(stream.dictItems.Get("Type"), "EmbeddedFile") ? document.effF : document.stmF;
}

// The crypt filter of a stream read from the file. A leading Crypt filter is
// taken off the stream dictionary, so decoding sees only the filters left.
// Filter entries given through references are read one level deep (a filter
// or parameter array read so is copied into the stream dictionary when its
// Crypt filter comes off); a null entry counts as absent. Outside strict
// mode the parameter array may be shorter or longer than the filter array,
// as decoding reads it. Other readers decipher such streams alike (an
// indirect filter is valid PDF): refusing them would leave the stream
// unreadable for us alone.
std::string Document::CipherWalk::DecryptStreamFilter(Object& stream) const
{
    const ObjectPtr filterEntry = stream.dictItems.Get("Filter");
    if (!filterEntry)
        return DefaultStreamFilter(stream);
    const FilterEntryReads guard(document, id);
    const ObjectPtr filter = Resolve(filterEntry);
    if (filter->kind == Object::Type::Null)
        return DefaultStreamFilter(stream);
    const std::size_t at = ParametersPosition(stream);
    const ObjectPtr parametersEntry =
        at == static_cast<std::size_t>(-1) ? ObjectPtr() : stream.dictItems[at].value;
    ObjectPtr parameters = Resolve(parametersEntry);
    if (parameters && parameters->kind == Object::Type::Null)
        parameters.reset();

    // The crypt filter named by one parameter dictionary; empty for "use the
    // default".
    auto nameFrom = [this](const ConstObjectPtr& dict) -> std::string {
        const ConstObjectPtr name = Resolve(dict->dictItems.Get("Name"));
        if (!name || name->kind == Object::Type::Null)
            return c_Identity;
        if (name->kind != Object::Type::Name)
            FOLVEX_THROW(ERR_PDF_SYNTAX);
        return name->valueText;
    };

    if (filter->kind == Object::Type::Name) {
        if (!IsFilterNameCrypt(filter->valueText))
            return DefaultStreamFilter(stream);
        stream.dictItems.Erase("Filter");
        std::string name = c_Identity;
        if (parameters) {
            if (parameters->kind != Object::Type::Dictionary)
                FOLVEX_THROW(ERR_PDF_SYNTAX);
            name = nameFrom(parameters);
        }
        EraseFilterEntries(stream);
        return name.empty() ? DefaultStreamFilter(stream) : name;
    }
    if (filter->kind != Object::Type::Array)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    Array& filters = filter->arrayItems;
    if (filters.Empty())
        return DefaultStreamFilter(stream);
    if (parameters
        && (parameters->kind != Object::Type::Array
            || (document.strict && parameters->arrayItems.Size() != filters.Size())))
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    for (std::size_t i = 1; i < filters.Size(); ++i) {
        const ConstObjectPtr later = Resolve(filters[i]);
        if (later->kind == Object::Type::Name && IsFilterNameCrypt(later->valueText))
            FOLVEX_THROW(ERR_NOT_IMPLEMENTED);
    }
    const ConstObjectPtr first = Resolve(filters[0]);
    if (first->kind != Object::Type::Name)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    const bool hasFirstParameters = parameters && !parameters->arrayItems.Empty();
    ConstObjectPtr firstParameters = hasFirstParameters ? Resolve(parameters->arrayItems[0]) : ObjectPtr();
    if (firstParameters && firstParameters->kind == Object::Type::Null)
        firstParameters.reset();
    if (firstParameters && firstParameters->kind != Object::Type::Dictionary)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    if (!IsFilterNameCrypt(first->valueText))
        return DefaultStreamFilter(stream);
    const std::string name = firstParameters ? nameFrom(firstParameters) : std::string(c_Identity);
    filters.Erase(0);
    if (filter != filterEntry)
        stream.dictItems.Set("Filter", filter);
    if (hasFirstParameters) {
        parameters->arrayItems.Erase(0);
        if (parameters != parametersEntry)
            stream.dictItems.Set(std::string(stream.dictItems[at].key), parameters);
    }
    if (filters.Empty())
        EraseFilterEntries(stream);
    return name.empty() ? DefaultStreamFilter(stream) : name;
}

// The crypt filter of a stream about to be written; its dictionary stays as
// it is. References are followed here, since the object may come from the
// caller's own building. A stream whose leading Crypt filter names a crypt
// filter is enciphered with that filter, so that a reader which applies the
// named filter gets the data back.
std::string Document::CipherWalk::EncryptStreamFilter(const Object& stream) const
{
    const ConstObjectPtr filter = Resolve(stream.dictItems.Get("Filter"));
    if (!filter || filter->kind == Object::Type::Null)
        return DefaultStreamFilter(stream);
    const std::size_t at = ParametersPosition(stream);
    const ConstObjectPtr parameters =
        Resolve(at == static_cast<std::size_t>(-1) ? ConstObjectPtr() : stream.dictItems[at].value);

    std::string candidate;
    ConstObjectPtr dict;
    if (filter->kind == Object::Type::Array) {
        if (filter->arrayItems.Empty())
            return DefaultStreamFilter(stream);
        const ConstObjectPtr first = Resolve(filter->arrayItems[0]);
        if (first->kind == Object::Type::Null)
            return DefaultStreamFilter(stream);
        if (first->kind != Object::Type::Name)
            FOLVEX_THROW(ERR_PDF_SYNTAX);
        candidate = first->valueText;
        if (parameters && parameters->kind == Object::Type::Array) {
            if (!parameters->arrayItems.Empty()) {
                const ConstObjectPtr firstParameters = Resolve(parameters->arrayItems[0]);
                if (firstParameters->kind == Object::Type::Dictionary)
                    dict = firstParameters;
                else if (firstParameters->kind != Object::Type::Null)
                    FOLVEX_THROW(ERR_PDF_SYNTAX);
            }
        } else if (parameters && parameters->kind != Object::Type::Null) {
            FOLVEX_THROW(ERR_PDF_SYNTAX);
        }
    } else if (filter->kind == Object::Type::Name) {
        candidate = filter->valueText;
        if (parameters && parameters->kind == Object::Type::Dictionary)
            dict = parameters;
    } else {
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    }
    if (!IsFilterNameCrypt(candidate))
        return DefaultStreamFilter(stream);
    if (!dict)
        return c_Identity;
    const ConstObjectPtr name = Resolve(dict->dictItems.Get("Name"));
    if (!name || name->kind == Object::Type::Null)
        return c_Identity;
    if (name->kind != Object::Type::Name)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    return name->valueText.empty() ? DefaultStreamFilter(stream) : name->valueText;
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
