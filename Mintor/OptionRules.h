// The value rules shared by both generations of the creation options: the
// setters' range tests, the password bytes, the paper table, and the reading
// of password text. The tests are macros so that a rejection names the setter
// that refused the value.
#pragma once

#include <cstdint>
#include <string>

#include "Mintor/ErrorCodes.h"

namespace Vantrelle {
namespace Mintor {
namespace OptionRules {

constexpr double PAPER_DIMENSION_MIN = 1.0;
constexpr double PAPER_DIMENSION_MAX = 100000.0;
constexpr std::size_t PASSWORD_MAX_BYTES = 32;

// True for the 43 paper sizes of the table (the custom size 0 included).
bool IsPaperSize(std::int64_t size);
// The table's width and height in millimetres of a named size; false for the
// custom size and for numbers outside the table.
bool GetNamedPaperDimensions(std::int64_t size, double& width, double& height);
// The exact width and height in points of a named size: from the inches
// that define the US and architectural sizes (Letter 612 x 792), from the
// millimetres of the ISO ones; false as above.
bool GetNamedPaperPoints(std::int64_t size, double& width, double& height);
// The position of the first byte a password may not hold (below 0x20, or
// 0x7F to 0x9F); npos when every byte is allowed.
std::size_t FindForbiddenPasswordByte(const std::string& password);
// A password element's text as bytes: UTF-8, whatever the process locale is;
// a character that has no UTF-8 form becomes a line feed, which the setter
// then refuses.
std::string PasswordTextToBytes(const std::wstring& text);

} // namespace OptionRules
} // namespace Mintor
} // namespace Vantrelle

// Refuses a number outside [low, high]; enumerations are compared as numbers
// of 64 bits, so a negative value is refused like a large one.
#define MINTOR_CHECK_RANGE(value, low, high)                                                       \
    do {                                                                                           \
        const long long checkedValue_ = static_cast<long long>(value);                            \
        if (checkedValue_ < (low) || checkedValue_ > (high))                                       \
            MINTOR_THROW(ERR_WRONG_PARAM, static_cast<int>(value));                                \
    } while (false)

// Refuses a password that is too long (data item: its length) or holds a
// forbidden byte (data item: that byte).
#define MINTOR_CHECK_PASSWORD(password)                                                            \
    do {                                                                                           \
        if ((password).size() > ::Vantrelle::Mintor::OptionRules::PASSWORD_MAX_BYTES)             \
            MINTOR_THROW(ERR_WRONG_PARAM, static_cast<unsigned long>((password).size()));         \
        const std::size_t forbidden_ =                                                             \
            ::Vantrelle::Mintor::OptionRules::FindForbiddenPasswordByte(password);                 \
        if (forbidden_ != std::string::npos)                                                       \
            MINTOR_THROW(ERR_WRONG_PARAM, static_cast<unsigned char>((password)[forbidden_]));     \
    } while (false)

// The paper rule of SetPaperSize: an unknown size is refused with the size;
// for the custom size the width, then the height, must lie from 1 to 100,000
// mm (refused without data item; NaN is refused too). On success width and
// height hold what to store: the given ones for the custom size, 1 and 1 for
// a named size.
#define MINTOR_CHECK_PAPER(size, width, height)                                                    \
    do {                                                                                           \
        if (!::Vantrelle::Mintor::OptionRules::IsPaperSize(size))                                  \
            MINTOR_THROW(ERR_WRONG_PARAM, static_cast<int>(size));                                 \
        if ((size) == 0) {                                                                         \
            if (!((width) >= ::Vantrelle::Mintor::OptionRules::PAPER_DIMENSION_MIN &&             \
                  (width) <= ::Vantrelle::Mintor::OptionRules::PAPER_DIMENSION_MAX))              \
                MINTOR_THROW(ERR_WRONG_PARAM);                                                     \
            if (!((height) >= ::Vantrelle::Mintor::OptionRules::PAPER_DIMENSION_MIN &&            \
                  (height) <= ::Vantrelle::Mintor::OptionRules::PAPER_DIMENSION_MAX))             \
                MINTOR_THROW(ERR_WRONG_PARAM);                                                     \
        } else {                                                                                   \
            (width) = 1.0;                                                                         \
            (height) = 1.0;                                                                        \
        }                                                                                          \
    } while (false)
