#include "Folvex/ADP/Forms/FormStubs.h"

#include <string>

#include "Bastra/Errors.h"
#include "Folvex/ADP/DictionaryChecks.h"
#include "Folvex/ADP/Document.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace FormStubs {

StubPtr OfKind(Document& document, const COS::ConstObjectPtr& value, bool check, COS::Object::Type kind,
               const char* type)
{
    if (!value)
        return StubPtr();
    try {
        COS::ConstObjectPtr target = value;
        if (value->kind == COS::Object::Type::Reference) {
            if (!check)
                return Stub::Create(document, value, false);
            COS::ObjectPtr read;
            if (!document.GetCOSObjectSkeleton(*value, read).empty() || !read)
                return StubPtr();
            target = read;
        }
        if (target->kind != kind)
            return StubPtr();
        if (type && !CheckDictionaryType(document, target, std::string(type), false, false))
            return StubPtr();
        return Stub::Create(document, value, check);
    } catch (const Bastra::Errors& errors) {
        // A target that cannot be read is only "not this form"; running out
        // of memory or an abort passes on.
        if (!IsDataDamage(errors))
            throw;
        return StubPtr();
    }
}

} // namespace FormStubs
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
