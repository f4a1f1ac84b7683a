/*
 * Answers the value questions behind the option setters. The paper functions share one linear
 * search of a table filled from an include file, and the password functions work on single bytes.
 * PasswordTextToBytes marks a character it cannot convert with a line feed, which
 * FindForbiddenPasswordByte rejects, so the two must agree on that byte.
 */
#include "Mintor/OptionRules.h"

#include "Bastra/StringKinds.h"

namespace Vantrelle {
namespace Mintor {
namespace OptionRules {

namespace {

struct PaperRow
{
    std::int64_t size;
    double width;
    double height;
    double widthPoints;
    double heightPoints;
};

// Rows are filled by position, so the macro's value order must follow the fields of PaperRow; the
// name column is dropped.
const PaperRow PAPER_TABLE[] = {
#define MINTOR_PAPER(value, name, width, height, widthPoints, heightPoints) \
    {value, width, height, widthPoints, heightPoints},
#include "Mintor/PaperSizes.inc"
#undef MINTOR_PAPER
};

const PaperRow* FindPaper(std::int64_t size)
{
    for (const PaperRow& row : PAPER_TABLE) {
        if (row.size == size)
            return &row;
    }
    return nullptr;
}

} // namespace

bool IsPaperSize(std::int64_t size)
{
    return FindPaper(size) != nullptr;
}

namespace {

bool GetNamed(std::int64_t size, double PaperRow::*widthColumn, double PaperRow::*heightColumn, double& width,
              double& height)
{
    const PaperRow* row = FindPaper(size);
    // Size 0 passes IsPaperSize but has no named dimensions. On false the caller's width and
    // height stay untouched.
    if (row == nullptr || size == 0)
        return false;
    width = row->*widthColumn;
    height = row->*heightColumn;
    return true;
}

} // namespace

bool GetNamedPaperDimensions(std::int64_t size, double& width, double& height)
{
    return GetNamed(size, &PaperRow::width, &PaperRow::height, width, height);
}

bool GetNamedPaperPoints(std::int64_t size, double& width, double& height)
{
    return GetNamed(size, &PaperRow::widthPoints, &PaperRow::heightPoints, width, height);
}

std::size_t FindForbiddenPasswordByte(const std::string& password)
{
    for (std::size_t i = 0; i < password.size(); ++i) {
        // Without the cast, 0xA0 would be -96 where char is signed and be refused as below 0x20.
        const unsigned char byte = static_cast<unsigned char>(password[i]);
        if (byte < 0x20 || (byte >= 0x7F && byte <= 0x9F))
            return i;
    }
    return std::string::npos;
}

std::string PasswordTextToBytes(const std::wstring& text)
{
    std::string bytes;
    Bastra::U8String encoded;
    for (const wchar_t wide : text) {
        try {
            Bastra::WStrToU8(std::wstring(1, wide), encoded);
            bytes.append(encoded.begin(), encoded.end());
        } catch (const Bastra::Errors&) {
            bytes += '\n';
        }
    }
    return bytes;
}

} // namespace OptionRules
} // namespace Mintor
} // namespace Vantrelle
