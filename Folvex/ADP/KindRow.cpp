/*
 * Turns the name of a kind into its index in a list of names, and back again. The row templates in
 * the header call Read and Write with the list of their own class, and an entry that Read turns
 * down is put back by Write from the kept entries.
 */
#include "Folvex/ADP/KindRow.h"

#include <string>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Getters.h"
#include "Folvex/ADP/Makers.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/WarningHandler.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace KindRow {

bool Read(Document& document, const COS::ConstObjectPtr& value, const char* key, const char* const* names,
          std::size_t count, std::uint32_t& index)
{
    std::string name;
    bool isName = false;
    if (value) {
        try {
            isName = GetName(document, value, name, false);
        } catch (const Bastra::Errors& errors) {
            // Damage in the value counts as no name and ends in the warning below; other errors go
            // on to the caller.
            if (!IsDataDamage(errors))
                throw;
        }
    }
    if (!isName) {
        COS::ReportWarning(Bastra::Errors(FOLVEX_ERROR(ERR_PDF_SYNTAX, key)));
        return false;
    }
    // Compared exactly: "goto" is no kind.
    for (std::size_t i = 0; i < count; ++i) {
        if (name == names[i]) {
            index = static_cast<std::uint32_t>(i);
            return true;
        }
    }
    return false;
}

void Write(COS::Object& out, const char* key, bool unknown, std::uint32_t index, const char* const* names,
           std::size_t count, const COS::Dictionary& kept)
{
    if (!unknown && index < count) {
        out.dictItems.Set(key, MakeName(std::string(names[index])));
        return;
    }
    // A new object is made, so out and kept do not share one.
    if (const COS::ConstObjectPtr read = kept.Get(key))
        out.dictItems.Set(key, boost::make_shared<COS::Object>(*read));
}

} // namespace KindRow
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
