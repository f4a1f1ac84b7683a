// The one failure model of all own code: a failure is thrown as an Errors
// list of Error records (code text, function signature, line, data items).
#pragma once

#include <list>
#include <stdexcept>
#include <string>
#include <vector>

#include "StringKinds.h"

namespace Vantrelle {
namespace Bastra {

enum ErrorCode : int
{
    wrongParam = 0,
    system = 1,
    notEnoughResources = 2,
    fileSystem = 3,
    cannotCreateTempDir = 4,
    notEnoughMemory = 5,
    wrongFormat = 6,
    itemNotFound = 7,
    itemAlreadyExists = 8,
    externalResourceNotFound = 9,
    inconsistency = 10,
    unknown = 11,
    notInitialized = 12,
    operationNotAvailable = 13,
    aborted = 14,
    javaScriptEngineFailure = 15
};

// The code text of one of the Foundation library's codes; "" for a value
// outside the table, never null.
const char* GetErrorCodeString(ErrorCode code);

// What went wrong, before the place is known.
class ErrorInfo
{
public:
    explicit ErrorInfo(const std::string& code);

    std::string code;
    std::list<std::wstring> data;
};

// An errno value as "C::SYMBOL: description", or "C::<number>" when the
// platform knows no symbol for it.
class CErrorInfo : public ErrorInfo
{
public:
    explicit CErrorInfo(int errorNumber);
};

// A caught standard exception as "C++::std::<class>", with what() as data.
class CPPErrorInfo : public ErrorInfo
{
public:
    explicit CPPErrorInfo(const std::exception& e);
};

class Error
{
public:
    // Turns one value into the text of one data item.
    class Type2WStr
    {
    public:
        Type2WStr() = default;
        Type2WStr(bool value);
        Type2WStr(signed char value);
        Type2WStr(unsigned char value);
        Type2WStr(short value);
        Type2WStr(int value);
        Type2WStr(long value);
        Type2WStr(long long value);
        Type2WStr(unsigned short value);
        Type2WStr(unsigned int value);
        Type2WStr(unsigned long value);
        Type2WStr(unsigned long long value);
        Type2WStr(float value);
        Type2WStr(double value);
        Type2WStr(const char* value);
        Type2WStr(const wchar_t* value);
        Type2WStr(const std::string& value);
        Type2WStr(const U8String& value);
        Type2WStr(const std::u16string& value);
        Type2WStr(const std::u32string& value);
        Type2WStr(const std::wstring& value);

        // Converts text to wide text; text that does not convert is
        // encoded as its code units in hexadecimal, e.g. S8(41c3).
        static std::wstring ToWStrOrEncode(const std::string& text);
        static std::wstring ToWStrOrEncode(const U8String& text);
        static std::wstring ToWStrOrEncode(const std::u16string& text);
        static std::wstring ToWStrOrEncode(const std::u32string& text);

        std::wstring text;
    };

    template <typename... Values>
    Error(const ErrorInfo& info, const char* function, unsigned int line, Values... values)
        : code(info.code), function(function), line(line), data(info.data)
    {
        (data.push_back(Type2WStr(values).text), ...);
    }

    // The record as text: one line, or aligned lines each ending in a line feed.
    std::wstring Print(bool oneLine) const;

    std::string code;
    const char* function = nullptr;
    unsigned int line = 0;
    std::list<std::wstring> data;
};

class Errors : public std::vector<Error>
{
public:
    Errors() = default;
    explicit Errors(const Error& error) { push_back(error); }

    std::wstring Print(bool oneLine) const;

    // True when any record carries the given code text.
    bool Has(const std::string& codeText) const;
    bool Has(ErrorCode code) const { return Has(GetErrorCodeString(code)); }
};

// Copy of the text without leading and trailing white space (current locale).
template <typename StringT>
StringT Trim(const StringT& text);

extern template std::string Trim<std::string>(const std::string&);
extern template std::wstring Trim<std::wstring>(const std::wstring&);

} // namespace Bastra
} // namespace Vantrelle

// An Error record of the enclosing function at this line.
#define BASTRA_ERROR(info, ...) \
    ::Vantrelle::Bastra::Error((info), __PRETTY_FUNCTION__, __LINE__, ##__VA_ARGS__)

// Throws an Errors list of one record built from an ErrorInfo.
#define BASTRA_THROW_INFO(info, ...) \
    throw ::Vantrelle::Bastra::Errors(BASTRA_ERROR((info), ##__VA_ARGS__))

// Throws an Errors list of one record with a Foundation library code.
#define BASTRA_THROW(code, ...)                                                        \
    BASTRA_THROW_INFO(::Vantrelle::Bastra::ErrorInfo(::Vantrelle::Bastra::GetErrorCodeString( \
                          ::Vantrelle::Bastra::code)),                                  \
                      ##__VA_ARGS__)

// Appends a record of the enclosing function to a caught list and throws it on.
#define BASTRA_RETHROW_WITH(errors, info, ...)                      \
    do {                                                            \
        (errors).push_back(BASTRA_ERROR((info), ##__VA_ARGS__));    \
        throw;                                                      \
    } while (false)

// Runs a block that may call standard-library or Boost code and converts what
// it throws the standard way: Errors pass, bad_alloc becomes notEnoughMemory,
// another std::exception one CPPErrorInfo record, anything else unknown.
#define BASTRA_CATCH_STD()                                                                  \
    catch (const ::Vantrelle::Bastra::Errors&) { throw; }                                   \
    catch (const std::bad_alloc&) { BASTRA_THROW(notEnoughMemory); }                        \
    catch (const std::exception& e_) { BASTRA_THROW_INFO(::Vantrelle::Bastra::CPPErrorInfo(e_)); } \
    catch (...) { BASTRA_THROW(unknown); }
