/*
 * Builds the device line in one pass over the CUPS destinations: each one's options are gathered
 * first, then the destination is either skipped or written out, which ends the search. Values are
 * made quotable just before they are written.
 */
#include "Discovery.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "Bastra/Initialization.h"

namespace Vantrelle {
namespace Spoolfeed {

namespace {

// Comparing zero characters counts as agreement, so an empty string agrees with everything.
// Neither pointer may be null.
bool AgreeOverShorter(const char* a, const char* b)
{
    const std::size_t length = std::min(std::strlen(a), std::strlen(b));
    return std::strncmp(a, b, length) == 0;
}

// A value inside the line's double quotes: quotes and control characters
// would break the line apart, so they become blanks.
std::string Quotable(const std::string& value)
{
    std::string text = value;
    for (char& c : text)
    {
        // Where char is signed, bytes from 0x80 up, as in UTF-8 text, would be negative and
        // wrongly fall below 0x20.
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '"')
            c = ' ';
    }
    return text;
}

} // namespace

std::string DiscoveryLine(const std::string& programName, int count, const cups_dest_t* dests)
{
    std::ostringstream line;
    Bastra::InitStreamStdLocale(line);
    for (int i = 0; i < count; ++i)
    {
        const cups_dest_t& dest = dests[i];
        std::string makeAndModel = "Unknown";
        // Without a description of its own the queue is named by itself.
        std::string info = dest.name != nullptr ? dest.name : "";
        bool matched = false;
        // Options may come in any order, so all are read before matched is tested. A repeated
        // description takes the last value, while a match once found stays.
        for (int j = 0; j < dest.num_options; ++j)
        {
            const cups_option_t& option = dest.options[j];
            const char* value = option.value != nullptr ? option.value : "";
            if (AgreeOverShorter(option.name, "device-uri"))
                matched = matched || AgreeOverShorter(programName.c_str(), value);
            else if (AgreeOverShorter(option.name, "printer-make-and-model"))
                makeAndModel = value;
            else if (AgreeOverShorter(option.name, "printer-info"))
                info = value;
        }
        if (!matched)
            continue;
        makeAndModel = Quotable(makeAndModel);
        info = Quotable(info);
        line << "file " << programName << " \"" << makeAndModel << "\" \"" << info << "\" \""
             << "MFG:Vantrelle Inc.;MDL:" << makeAndModel << ";DES:" << info
             << ";CLS:PRINTER;CMD:POSTSCRIPT;\"";
        break;
    }
    return line.str();
}

} // namespace Spoolfeed
} // namespace Vantrelle
