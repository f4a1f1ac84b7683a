// Handing an encrypted file's encryption dictionary to the security handler.
//
// Encryption versions 1 and 2 take the key length from /Length, which is 40
// bits when absent and otherwise a multiple of 8 from 40 to 128. Files exist
// whose /Length no key can have (no number, not a multiple of 8, outside 40
// to 128) while their key is an ordinary one. Outside strict mode such a
// dictionary is read with the default of 40 bits, and for version 2, when the
// password does not match that, with 128 bits, the length other readers fall
// back to; the warning handler hears of it. A version 2 dictionary without
// /Length is read the same way: as it is (40 bits), then with 128 bits. The
// handler keeps the dictionary that opened the file, with the key length
// that matched, so a later save writes what the key really is.
#include <vector>

#include <boost/make_shared.hpp>

#include "Folvex/COS/Store/Document.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/WarningHandler.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

const long long c_DefaultKeyBits = 40;
const long long c_LargestKeyBits = 128;

// Whether /Length is absent or a length a key can have.
bool PossibleKeyLength(const Object& encryptDict)
{
    const ConstObjectPtr length = encryptDict.dictItems.Get("Length");
    if (!length)
        return true;
    if (length->kind != Object::Type::Numeric)
        return false;
    std::int64_t bits = 0;
    try {
        bits = length->ToInt();
    } catch (const Bastra::Errors&) {
        return false;
    }
    return bits >= c_DefaultKeyBits && bits <= c_LargestKeyBits && bits % 8 == 0;
}

bool IsWrongPassword(const Bastra::Errors& errors)
{
    return errors.Has(GetErrorCodeString(ERR_PDF_WRONG_PASSWORD));
}

} // namespace

void Document::OpenSecurityHandler(const Object& encryptDict)
{
    auto open = [&](const Object& dict) {
        securityHandler->OnDocumentOpen(dict, format.version, fileID0, fileID1, cryptV);
    };
    const bool absentFromV2 = cryptV == 2 && !encryptDict.dictItems.Get("Length");
    if (strict || (cryptV != 1 && cryptV != 2) || (PossibleKeyLength(encryptDict) && !absentFromV2)) {
        open(encryptDict);
        return;
    }
    std::vector<long long> lengths{c_DefaultKeyBits};
    if (absentFromV2) {
        // The default the standard gives needs no warning when it matches.
        try {
            open(encryptDict);
            return;
        } catch (const Bastra::Errors& errors) {
            if (!IsWrongPassword(errors))
                throw;
        }
        lengths.clear();
    }
    if (cryptV == 2)
        lengths.push_back(c_LargestKeyBits);
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        Object dict(encryptDict);
        dict.dictItems.Set("Length", boost::make_shared<Object>(lengths[i]));
        try {
            open(dict);
        } catch (const Bastra::Errors& errors) {
            if (i + 1 < lengths.size() && IsWrongPassword(errors))
                continue;
            throw;
        }
        ReportWarning(Bastra::Errors(FOLVEX_ERROR(ERR_PDF_SYNTAX, static_cast<std::int32_t>(cryptV), lengths[i])));
        return;
    }
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
