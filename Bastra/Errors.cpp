/*
 * Turns error codes, standard exceptions and values of many types into text, and prints error
 * records. An exception becomes a code text built from its exact type, plus its message as data.
 * Values pass through the Type2WStr constructors, which fall back to a hex form when text cannot
 * be converted. Error::Print lays out one record, and Errors::Print numbers and joins several.
 * Numbers are formatted in the classic locale, so the output does not change with the global one.
 */
#include "Errors.h"

#include <cwctype>
#include <cctype>
#include <future>
#include <functional>
#include <ios>
#include <locale>
#include <memory>
#include <new>
#include <regex>
#include <sstream>
#include <system_error>
#include <typeinfo>

namespace Vantrelle {
namespace Bastra {

namespace {

// GetErrorCodeString uses the numeric value of an ErrorCode as the index, so the order here must
// follow the enumeration.
const char* const kCodeTexts[] = {
    "Bastra::wrongParam",
    "Bastra::system",
    "Bastra::notEnoughResources",
    "Bastra::fileSystem",
    "Bastra::cannotCreateTempDir",
    "Bastra::notEnoughMemory",
    "Bastra::wrongFormat",
    "Bastra::itemNotFound",
    "Bastra::itemAlreadyExists",
    "Bastra::externalResourceNotFound",
    "Bastra::inconsistency",
    "Bastra::unknown",
    "Bastra::notInitialized",
    "Bastra::operationNotAvailable",
    "Bastra::aborted",
    "Bastra::javaScriptEngineFailure",
};

template <typename T>
std::wstring FormatNumber(T value, std::streamsize precision = 0)
{
    std::wostringstream stream;
    // Another locale could put grouping marks into numbers, turning 1000 into 1,000.
    stream.imbue(std::locale::classic());
    // Precision 0 means the stream's default is kept, which is what the integer callers use.
    if (precision > 0)
        stream.precision(precision);
    stream << value;
    return stream.str();
}

std::wstring Widen(const char* text)
{
    std::wstring result;
    // Each byte becomes the character of the same value. Without the step through unsigned char, a
    // byte such as 0xE9 would be sign-extended where char is signed.
    for (; *text; ++text)
        result.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*text)));
    return result;
}

// Every byte of the text, a NUL byte too.
std::wstring Widen(const std::string& text)
{
    std::wstring result;
    result.reserve(text.size());
    for (char c : text)
        result.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    return result;
}

// Writes each unit as a fixed number of hex digits, so the original units can be read back. The
// prefix brings the opening parenthesis: the bytes C3 28 with "S8(" and two digits give
// "S8(c328)".
template <typename StringT>
std::wstring Encode(const char* prefix, const StringT& text, int digits)
{
    static const wchar_t hex[] = L"0123456789abcdef";
    std::wstring result = Widen(prefix);
    for (auto unit : text) {
        unsigned long value = static_cast<unsigned long>(
            static_cast<typename std::make_unsigned<typename StringT::value_type>::type>(unit));
        // Starts at the highest digit: with two digits the shifts are 4 and 0.
        for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
            result.push_back(hex[(value >> shift) & 0xF]);
    }
    result.push_back(L')');
    return result;
}

// Zero counts as one digit.
size_t DecimalDigits(size_t n)
{
    size_t digits = 1;
    while (n >= 10) {
        n /= 10;
        ++digits;
    }
    return digits;
}

// Gives null for a value without a standard name; CPPErrorInfo then prints the number.
const char* RegexErrorName(std::regex_constants::error_type code)
{
    using namespace std::regex_constants;
    if (code == error_collate) return "error_collate";
    if (code == error_ctype) return "error_ctype";
    if (code == error_escape) return "error_escape";
    if (code == error_backref) return "error_backref";
    if (code == error_brack) return "error_brack";
    if (code == error_paren) return "error_paren";
    if (code == error_brace) return "error_brace";
    if (code == error_badbrace) return "error_badbrace";
    if (code == error_range) return "error_range";
    if (code == error_space) return "error_space";
    if (code == error_badrepeat) return "error_badrepeat";
    if (code == error_complexity) return "error_complexity";
    if (code == error_stack) return "error_stack";
    return nullptr;
}

std::string ErrorCodeSuffix(const std::error_code& code)
{
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream << "::" << code.value();
    std::string message = Trim(code.message());
    // Code 2 with the message "text" gives "::2: text"; with a blank message only "::2" is left.
    if (!message.empty())
        stream << ": " << message;
    return stream.str();
}

} // namespace

const char* GetErrorCodeString(ErrorCode code)
{
    // As an unsigned number a negative value becomes a very large one, so the single comparison
    // below catches both ends.
    unsigned int index = static_cast<unsigned int>(code);
    if (index >= sizeof(kCodeTexts) / sizeof(kCodeTexts[0]))
        return "";
    return kCodeTexts[index];
}

ErrorInfo::ErrorInfo(const std::string& code) : code(code) {}

CPPErrorInfo::CPPErrorInfo(const std::exception& e) : ErrorInfo("")
{
    // typeid of a reference to a polymorphic object gives its dynamic type, so the handler that
    // caught it as std::exception loses nothing.
    const std::type_info& type = typeid(e);
    std::string name = "exception";
    std::string suffix;

    struct Known
    {
        const std::type_info& type;
        const char* name;
    };
    // Types are compared exactly, not by inheritance. A class derived from std::runtime_error but
    // not listed here is therefore reported as "exception".
    static const Known known[] = {
        {typeid(std::exception), "exception"},
        {typeid(std::logic_error), "logic_error"},
        {typeid(std::invalid_argument), "invalid_argument"},
        {typeid(std::domain_error), "domain_error"},
        {typeid(std::length_error), "length_error"},
        {typeid(std::out_of_range), "out_of_range"},
        {typeid(std::future_error), "future_error"},
        {typeid(std::runtime_error), "runtime_error"},
        {typeid(std::range_error), "range_error"},
        {typeid(std::overflow_error), "overflow_error"},
        {typeid(std::underflow_error), "underflow_error"},
        {typeid(std::regex_error), "regex_error"},
        {typeid(std::system_error), "system_error"},
        {typeid(std::ios_base::failure), "ios_base::failure"},
        {typeid(std::bad_typeid), "bad_typeid"},
        {typeid(std::bad_cast), "bad_cast"},
        {typeid(std::bad_weak_ptr), "bad_weak_ptr"},
        {typeid(std::bad_function_call), "bad_function_call"},
        {typeid(std::bad_alloc), "bad_alloc"},
        {typeid(std::bad_array_new_length), "bad_array_new_length"},
        {typeid(std::bad_exception), "bad_exception"},
    };
    for (const Known& k : known) {
        if (k.type == type) {
            name = k.name;
            break;
        }
    }

    // The exact type match is what makes the static_cast in each branch valid.
    if (type == typeid(std::future_error)) {
        suffix = ErrorCodeSuffix(static_cast<const std::future_error&>(e).code());
    } else if (type == typeid(std::system_error)) {
        suffix = ErrorCodeSuffix(static_cast<const std::system_error&>(e).code());
    } else if (type == typeid(std::ios_base::failure)) {
        suffix = ErrorCodeSuffix(static_cast<const std::ios_base::failure&>(e).code());
    } else if (type == typeid(std::regex_error)) {
        std::regex_constants::error_type kind = static_cast<const std::regex_error&>(e).code();
        const char* kindName = RegexErrorName(kind);
        if (kindName) {
            suffix = std::string("::") + kindName;
        } else {
            std::ostringstream stream;
            stream.imbue(std::locale::classic());
            stream << "::" << static_cast<int>(kind);
            suffix = stream.str();
        }
    }

    // A std::out_of_range gives "C++::std::out_of_range"; a std::system_error also gets its number
    // and message as a suffix.
    code = "C++::std::" + name + suffix;

    const char* what = e.what();
    std::string text = what ? what : "";
    // The message is trimmed after conversion, so one of nothing but white space still adds an
    // item, though an empty one.
    if (!text.empty())
        data.push_back(Trim(Error::Type2WStr::ToWStrOrEncode(text)));
}

// ---- value converters ----

Error::Type2WStr::Type2WStr(bool value) : text(value ? L"1" : L"0") {}
// The two char-sized integers are widened first, because a stream would print them as characters.
Error::Type2WStr::Type2WStr(signed char value) : text(FormatNumber(static_cast<int>(value))) {}
Error::Type2WStr::Type2WStr(unsigned char value) : text(FormatNumber(static_cast<unsigned int>(value))) {}
Error::Type2WStr::Type2WStr(short value) : text(FormatNumber(value)) {}
Error::Type2WStr::Type2WStr(int value) : text(FormatNumber(value)) {}
Error::Type2WStr::Type2WStr(long value) : text(FormatNumber(value)) {}
Error::Type2WStr::Type2WStr(long long value) : text(FormatNumber(value)) {}
Error::Type2WStr::Type2WStr(unsigned short value) : text(FormatNumber(value)) {}
Error::Type2WStr::Type2WStr(unsigned int value) : text(FormatNumber(value)) {}
Error::Type2WStr::Type2WStr(unsigned long value) : text(FormatNumber(value)) {}
Error::Type2WStr::Type2WStr(unsigned long long value) : text(FormatNumber(value)) {}
// Seven digits for float and fifteen for double are few enough to hide binary rounding: 0.1 prints
// as 0.1 in both.
Error::Type2WStr::Type2WStr(float value) : text(FormatNumber(value, 7)) {}
Error::Type2WStr::Type2WStr(double value) : text(FormatNumber(value, 15)) {}

Error::Type2WStr::Type2WStr(const char* value)
{
    // Null and an empty string both leave text empty.
    if (value && *value)
        text = ToWStrOrEncode(std::string(value));
}

Error::Type2WStr::Type2WStr(const wchar_t* value)
{
    if (value)
        text = value;
}

Error::Type2WStr::Type2WStr(const std::string& value)
{
    if (!value.empty())
        text = ToWStrOrEncode(value);
}

Error::Type2WStr::Type2WStr(const U8String& value)
{
    if (!value.empty())
        text = ToWStrOrEncode(value);
}

Error::Type2WStr::Type2WStr(const std::u16string& value)
{
    if (!value.empty())
        text = ToWStrOrEncode(value);
}

Error::Type2WStr::Type2WStr(const std::u32string& value)
{
    if (!value.empty())
        text = ToWStrOrEncode(value);
}

Error::Type2WStr::Type2WStr(const std::wstring& value) : text(value) {}

std::wstring Error::Type2WStr::ToWStrOrEncode(const std::string& text)
{
    // A failed conversion must not replace the error that is being described, so it is caught and
    // the raw bytes are shown in hex.
    try {
        return ToWStr(text, wchar_t(0));
    } catch (...) {
        return Encode("S8(", text, 2);
    }
}

std::wstring Error::Type2WStr::ToWStrOrEncode(const U8String& text)
{
    try {
        return ToWStr(text);
    } catch (...) {
        return Encode("U8(", text, 2);
    }
}

std::wstring Error::Type2WStr::ToWStrOrEncode(const std::u16string& text)
{
    try {
        return ToWStr(text);
    } catch (...) {
        // Four digits for a 16-bit unit, so a lone surrogate 0xD800 shows as "U16(d800)".
        return Encode("U16(", text, 4);
    }
}

std::wstring Error::Type2WStr::ToWStrOrEncode(const std::u32string& text)
{
    try {
        return ToWStr(text);
    } catch (...) {
        return Encode("U32(", text, 8);
    }
}

// ---- printed forms ----

std::wstring Error::Print(bool oneLine) const
{
    std::wstring out;
    if (oneLine) {
        // Gives for example "Code: X, Function: f, Line: 12, Data#1: d". A null function and a
        // line of 0 count as unknown and are left out.
        out = L"Code: " + Widen(code);
        if (function)
            out += L", Function: " + Widen(function);
        if (line != 0)
            out += L", Line: " + FormatNumber(line);
        size_t i = 1;
        for (const std::wstring& item : data)
            out += L", Data#" + FormatNumber(i++) + L": " + item;
        return out;
    }

    // The longest label name is either "Function" with 8 characters or "Data#" plus the digits of
    // the highest number. For 1000 items that is 9.
    const size_t width = std::max<size_t>(8, DecimalDigits(data.size()) + 5);
    auto labelled = [&](const std::wstring& label, const std::wstring& value) {
        out += label;
        // Labels include their colon and are at most width + 1 long, so the subtraction cannot
        // wrap and at least one space remains. With width 8, "Function:" gets one space and
        // "Code:" five, and the values line up.
        out.append(width + 2 - label.size(), L' ');
        out += value;
        out += L'\n';
    };
    labelled(L"Code:", Widen(code));
    if (function)
        labelled(L"Function:", Widen(function));
    if (line != 0)
        labelled(L"Line:", FormatNumber(line));
    size_t i = 1;
    for (const std::wstring& item : data)
        labelled(L"Data#" + FormatNumber(i++) + L":", item);
    return out;
}

std::wstring Errors::Print(bool oneLine) const
{
    if (empty())
        return std::wstring();
    // A single record is printed without the "#0" heading. Going through c_str() cuts it at its
    // first U+0000, like the records below.
    if (size() == 1)
        return std::wstring(front().Print(oneLine).c_str());

    std::wstring out;
    // Records are numbered from 0, unlike the data items inside them, which start at 1.
    for (size_t j = 0; j < size(); ++j) {
        // Each record ends at its first U+0000, if it holds one.
        std::wstring record((*this)[j].Print(oneLine).c_str());
        if (oneLine) {
            if (j > 0)
                out += L"; ";
            out += L"#" + FormatNumber(j) + L": " + record;
        } else {
            // No separator is needed, because Error::Print ends its lines with a newline itself.
            out += L"#" + FormatNumber(j) + L":\n" + record;
        }
    }
    return out;
}

bool Errors::Has(const std::string& codeText) const
{
    // Compares the whole code text, so a code with a description appended does not match its bare
    // symbol.
    for (const Error& e : *this)
        if (e.code == codeText)
            return true;
    return false;
}

// ---- Trim ----

namespace {
bool IsSpace(char c)
{
    // isspace is undefined for negative values other than EOF, which a plain char can hold.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
bool IsSpace(wchar_t c)
{
    return std::iswspace(static_cast<wint_t>(c)) != 0;
}
} // namespace

// The IsSpace overload follows from the character type. For text of white space only, begin runs
// up to end, the second loop does nothing and the result is empty.
template <typename StringT>
StringT Trim(const StringT& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsSpace(text[begin]))
        ++begin;
    while (end > begin && IsSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// The template body is in this source file, so other sources can link only against the types
// instantiated here.
template std::string Trim<std::string>(const std::string&);
template std::wstring Trim<std::wstring>(const std::wstring&);

} // namespace Bastra
} // namespace Vantrelle
