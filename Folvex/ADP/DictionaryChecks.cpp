#include "DictionaryChecks.h"

#include <algorithm>

#include "Folvex/ADP/ObjectResolution.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Object.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

typedef COS::Object::Type Kind;

// The key's value; null when absent. Only dictionaries and streams have
// entries; any other kind answers absent.
COS::ConstObjectPtr Entry(const COS::Object& dictionary, const std::string& key)
{
    if (dictionary.kind != Kind::Dictionary && dictionary.kind != Kind::Stream)
        return COS::ConstObjectPtr();
    return dictionary.dictItems.Get(key);
}

// The key's value, a reference followed; null when the key is absent or the
// reference cannot be read (the caller answers allowMissing then). An absent
// key with throwOnError and not allowMissing is ERR_PDF_OBJECT_DAMAGED.
COS::ConstObjectPtr ValueToCheck(Document& document, const COS::Object& dictionary, const std::string& key,
                                 bool throwOnError, bool allowMissing)
{
    COS::ConstObjectPtr value = Entry(dictionary, key);
    if (!value) {
        if (throwOnError && !allowMissing)
            FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
        return value;
    }
    if (value->kind == Kind::Reference)
        value = ReadObject(document, value, throwOnError && !allowMissing);
    return value;
}

bool Mismatch(bool throwOnError)
{
    if (throwOnError)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    return false;
}

// The text of a value (the bytes of a name or a string; of any other kind
// the text is empty for our purposes), after following a reference.
std::string TextOf(Document& document, const COS::ConstObjectPtr& value)
{
    const COS::ConstObjectPtr object = ReadObject(document, value, true);
    if (!object || (object->kind != Kind::Name && object->kind != Kind::String))
        return std::string();
    return object->valueText;
}

} // namespace

bool CheckDictionaryNameValue(Document& document, const COS::ConstObjectPtr& dictionary, const std::string& key,
                              const std::string& name, bool throwOnError, bool allowMissing)
{
    if (!dictionary)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const COS::ConstObjectPtr value = ValueToCheck(document, *dictionary, key, throwOnError, allowMissing);
    if (!value)
        return allowMissing;
    if (value->kind == Kind::Name && value->valueText == name)
        return true;
    return Mismatch(throwOnError);
}

bool CheckDictionaryNameValue(Document& document, const COS::ConstObjectPtr& dictionary,
                              const COS::NameString& key, const std::vector<COS::NameString>& names,
                              bool throwOnError, bool allowMissing)
{
    const bool anyEmptyName =
        std::any_of(names.begin(), names.end(), [](const COS::NameString& n) { return n.empty(); });
    if (!dictionary || key.empty() || names.empty() || anyEmptyName)
        FOLVEX_THROW(ERR_WRONG_PARAM, !dictionary, key.empty(), names.empty());
    const COS::ConstObjectPtr value =
        ValueToCheck(document, *dictionary, COS::NameConvert(key), throwOnError, allowMissing);
    if (!value)
        return allowMissing;
    if (value->kind == Kind::Name) {
        const COS::NameString found = COS::NameConvert(value->valueText);
        if (std::find(names.begin(), names.end(), found) != names.end())
            return true;
    }
    return Mismatch(throwOnError);
}

bool CheckDictionaryNameValue(Document& document, const COS::ConstObjectPtr& dictionary,
                              const COS::NameString& key, const COS::NameString& name, bool throwOnError,
                              bool allowMissing)
{
    return CheckDictionaryNameValue(document, dictionary, key, std::vector<COS::NameString>(1, name),
                                    throwOnError, allowMissing);
}

bool CheckDictionaryType(Document& document, const COS::ConstObjectPtr& dictionary, const std::string& name,
                         bool throwOnError, bool allowMissing)
{
    return CheckDictionaryNameValue(document, dictionary, std::string("Type"), name, throwOnError, allowMissing);
}

bool CheckDictionaryType(Document& document, const COS::ConstObjectPtr& dictionary, const COS::NameString& name,
                         bool throwOnError, bool allowMissing)
{
    return CheckDictionaryType(document, dictionary, std::vector<COS::NameString>(1, name), throwOnError,
                               allowMissing);
}

bool CheckDictionaryType(Document& document, const COS::ConstObjectPtr& dictionary,
                         const std::vector<COS::NameString>& names, bool throwOnError, bool allowMissing)
{
    static const COS::NameString typeKey = COS::NameConvert(std::string("Type"));
    return CheckDictionaryNameValue(document, dictionary, typeKey, names, throwOnError, allowMissing);
}

DictionaryType GetDictionaryType(Document& document, COS::ConstObjectPtr dictionary, DictionaryTypeGroup group)
{
    if (group != DictionaryTypeGroup::ANNOTATION_OR_FIELD && group != DictionaryTypeGroup::PAGE_OR_PAGE_TREE_NODE)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (!dictionary)
        FOLVEX_THROW(ERR_WRONG_PARAM);

    if (group == DictionaryTypeGroup::ANNOTATION_OR_FIELD) {
        const COS::ConstObjectPtr subtype = Entry(*dictionary, "Subtype");
        if (!subtype || TextOf(document, subtype) == "Widget")
            return DictionaryType::FORM_FIELD;
        return DictionaryType::ANNOTATION;
    }

    const COS::ConstObjectPtr type = Entry(*dictionary, "Type");
    if (type) {
        const std::string text = TextOf(document, type);
        if (text == "Page") {
            // A reference under /Kids is not followed: only a direct,
            // non-empty array makes a "Page" a node.
            const COS::ConstObjectPtr kids = Entry(*dictionary, "Kids");
            if (kids && kids->kind == Kind::Array && !kids->arrayItems.Empty())
                return DictionaryType::PAGE_TREE_NODE;
            return DictionaryType::PAGE;
        }
        if (text == "Pages")
            return Entry(*dictionary, "Contents") ? DictionaryType::PAGE : DictionaryType::PAGE_TREE_NODE;
    } else {
        const COS::ConstObjectPtr types = Entry(*dictionary, "Types");
        if (types && types->kind == Kind::Name && types->valueText == "Pages")
            return Entry(*dictionary, "Kids") ? DictionaryType::PAGE_TREE_NODE : DictionaryType::NOT_RECOGNISED;
    }
    // Without a type, or with a type that names neither, the contents
    // decide, as other readers walk damaged page trees: /Kids makes a node,
    // the keys of a page a page.
    if (Entry(*dictionary, "Kids"))
        return DictionaryType::PAGE_TREE_NODE;
    for (const char* key : {"Parent", "Contents", "MediaBox", "Resources"})
        if (Entry(*dictionary, key))
            return DictionaryType::PAGE;
    return DictionaryType::NOT_RECOGNISED;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
