/*
 * Tests DiscoveryLine against hand-made CUPS destinations, with no print system involved. A test
 * describes printers as plain strings, Destinations turns them into the C structures, and Line
 * passes those to the function and returns its text for an exact comparison.
 */
#include <gtest/gtest.h>

#include "Discovery.h"

using Vantrelle::Spoolfeed::DiscoveryLine;

namespace {

struct Printer
{
    std::string name;
    std::vector<std::pair<std::string, std::string>> options;
};

// Destinations as the CUPS client library hands them out.
class Destinations
{
public:
    explicit Destinations(const std::vector<Printer>& printers) : m_printers(printers)
    {
        for (Printer& printer : m_printers)
        {
            std::vector<cups_option_t> options;
            // The reference matters: the pointers must lead into the strings held by m_printers,
            // not into a loop copy. The CUPS fields are non-const char pointers, hence the address
            // of the first character.
            for (auto& option : printer.options)
                options.push_back({&option.first[0], &option.second[0]});
            m_options.push_back(options);
        }
        // Takes the option arrays from m_options, since the local vectors of the loop above are
        // gone by now.
        for (std::size_t i = 0; i < m_printers.size(); ++i)
            m_dests.push_back({&m_printers[i].name[0], nullptr, 0,
                               static_cast<int>(m_options[i].size()), m_options[i].data()});
    }

    std::string Line(const std::string& programName) const
    {
        return DiscoveryLine(programName, static_cast<int>(m_dests.size()), m_dests.data());
    }

private:
    // m_options points into these strings, and m_dests into both, so nothing here may change after
    // construction.
    std::vector<Printer> m_printers;
    std::vector<std::vector<cups_option_t>> m_options;
    std::vector<cups_dest_t> m_dests;
};

TEST(DiscoveryLine, NamesTheFirstPrinterWhoseDeviceUriBeginsWithTheProgramName)
{
    // The second printer lists its URI between the other options, which shows that their order
    // does not matter. The third agrees as well but comes too late.
    const Destinations dests({
        {"Other", {{"device-uri", "ipp://host/x"}, {"printer-info", "other"}}},
        {"Vantrelle", {{"printer-info", "Virtual PDF"}, {"device-uri", "spoolfeed:/"},
                       {"printer-make-and-model", "Generic PostScript"}}},
        {"Second", {{"device-uri", "spoolfeed:/other"}, {"printer-info", "second"}}},
    });
    EXPECT_EQ(dests.Line("spoolfeed"),
              "file spoolfeed \"Generic PostScript\" \"Virtual PDF\" "
              "\"MFG:Vantrelle Inc.;MDL:Generic PostScript;DES:Virtual PDF;CLS:PRINTER;CMD:POSTSCRIPT;\"");
}

TEST(DiscoveryLine, MatchingRulesOfNamesAndValues)
{
    struct Case
    {
        const char* name;
        std::vector<Printer> printers;
        std::string expected;
    };
    // Each expected line repeats model and description inside the last quoted field, so a replaced
    // character shows up twice: the quote and the newline in the last case each become one blank,
    // giving "a b c".
    const std::vector<Case> cases = {
        {"no printers", {}, ""},
        {"no match", {{"P", {{"device-uri", "ipp://x"}}}}, ""},
        {"empty device-uri matches any name, info falls back to the queue name",
         {{"P", {{"device-uri", ""}}}},
         "file spoolfeed \"Unknown\" \"P\" \"MFG:Vantrelle Inc.;MDL:Unknown;DES:P;CLS:PRINTER;CMD:POSTSCRIPT;\""},
        {"an option named device counts as device-uri",
         {{"P", {{"device", "spoolfeed:/"}, {"printer-info", "i"}}}},
         "file spoolfeed \"Unknown\" \"i\" \"MFG:Vantrelle Inc.;MDL:Unknown;DES:i;CLS:PRINTER;CMD:POSTSCRIPT;\""},
        {"a later disagreeing device-uri keeps the match",
         {{"P", {{"device-uri", "spoolfeed:/"}, {"device-uri", "ipp://x"}, {"printer-info", "i"}}}},
         "file spoolfeed \"Unknown\" \"i\" \"MFG:Vantrelle Inc.;MDL:Unknown;DES:i;CLS:PRINTER;CMD:POSTSCRIPT;\""},
        {"quotes and controls in values cannot break the line",
         {{"P", {{"device-uri", "spoolfeed:/"}, {"printer-info", "a\"b\nc"}}}},
         "file spoolfeed \"Unknown\" \"a b c\" \"MFG:Vantrelle Inc.;MDL:Unknown;DES:a b c;CLS:PRINTER;CMD:POSTSCRIPT;\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The temporary Destinations lives until the comparison ends, and Line returns its own
        // string, so no pointer outlasts its target.
        EXPECT_EQ(Destinations(c.printers).Line("spoolfeed"), c.expected);
    }
}

} // namespace
