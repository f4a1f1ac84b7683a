// Conversion of what the XML library throws into Bastra::Errors, shared by
// the XML handles so that none of its exceptions reaches a caller: option
// files may be damaged or hostile, and their callers (the engine's option
// files, the application's option sets and its dialogs) report a damaged
// file through its error list, with the parser's line and column and the
// path, which the library's exception alone would not carry.
#pragma once

#include <Poco/Exception.h>

#include "Errors.h"

// Closes a try block around calls into the XML library. A Poco exception
// becomes one CPPErrorInfo record that also carries the library's message
// (its what() is only the class name) and the extra values given here; the
// rest is handled the standard way.
#define BASTRA_XML_CATCH(...)                                                        \
    catch (const ::Poco::Exception& pocoError_) {                                   \
        ::Vantrelle::Bastra::CPPErrorInfo info_(pocoError_);                        \
        if (!pocoError_.message().empty())                                          \
            info_.data.push_back(                                                   \
                ::Vantrelle::Bastra::Error::Type2WStr(pocoError_.message()).text);  \
        BASTRA_THROW_INFO(info_, ##__VA_ARGS__);                                    \
    }                                                                               \
    BASTRA_CATCH_STD()
