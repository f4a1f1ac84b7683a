/*
 * Decides whether a COS object is an XObject by its /Type and /Subtype, and finds the object that
 * a reference stands for. The functor and CheckXObject make the same two checks on the same list
 * of type names, one answering false where the other throws. The name lists are built at first use
 * and handed out by reference from then on.
 */
#include "Folvex/ADP/Graphics/XObjectRows.h"

#include <vector>

#include "Folvex/ADP/DictionaryChecks.h"
#include "Folvex/ADP/Document.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace XObjectRows {

namespace {

std::vector<COS::NameString> NamesOf(std::initializer_list<const char*> texts)
{
    std::vector<COS::NameString> names;
    for (const char* text : texts)
        names.push_back(COS::NameConvert(text));
    return names;
}

const std::vector<COS::NameString>& XObjectTypeNames()
{
    static const std::vector<COS::NameString> names = NamesOf({"XObject", "Xobject"});
    return names;
}

} // namespace

const std::vector<COS::NameString>& PatternTypeNames()
{
    static const std::vector<COS::NameString> names = NamesOf({"Pattern"});
    return names;
}

bool XObjectTest::operator()(Document& document, const COS::ConstObjectPtr& stream) const
{
    try {
        // The /Subtype is looked at only when the /Type has passed.
        return CheckDictionaryType(document, stream, XObjectTypeNames(), false, true) &&
               CheckDictionaryNameValue(document, stream, "Subtype", subtype, false, !subtypeRequired);
    } catch (const Bastra::Errors&) {
        return false;
    }
}

void CheckXObject(Document& document, const COS::ConstObjectPtr& stream, const char* subtype, bool subtypeRequired)
{
    if (!CheckDictionaryType(document, stream, XObjectTypeNames(), false, true))
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    // The last argument says that the entry may be absent, hence the reversed flag.
    CheckDictionaryNameValue(document, stream, "Subtype", subtype, true, !subtypeRequired);
}

COS::ConstObjectPtr KindOf(Document& document, const COS::ConstObjectPtr& value)
{
    // A null value comes back as null, so callers have to test the result before using its kind.
    if (!value || value->kind != COS::Object::Type::Reference)
        return value;
    try {
        COS::ObjectPtr target;
        // A reference to a null object gives the same null result as one that cannot be read.
        if (!document.GetCOSObjectSkeleton(*value, target).empty() || !target ||
            target->kind == COS::Object::Type::Null || target->kind == COS::Object::Type::None)
            return COS::ConstObjectPtr();
        return target;
    } catch (const Bastra::Errors&) {
        return COS::ConstObjectPtr();
    }
}

} // namespace XObjectRows
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
