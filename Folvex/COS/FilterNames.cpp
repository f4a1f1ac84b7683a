/*
 * Decides whether a name denotes a particular stream filter by comparing it, case included, with
 * fixed strings. Filters that have a short form share one helper, which accepts that form only if
 * the caller permits it; the others compare with the full name directly. No state is kept, so the
 * tests can be called in any order.
 */
#include "FilterNames.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

bool Matches(const std::string& name, const char* full, const char* abbreviation, bool abbreviations)
{
    // The full name matches either way; with abbreviations false, "Fl" fails where "FlateDecode"
    // still passes.
    return name == full || (abbreviations && name == abbreviation);
}

} // namespace

bool IsFilterNameASCIIHex(const std::string& name, bool abbreviations)
{
    return Matches(name, "ASCIIHexDecode", "AHx", abbreviations);
}

bool IsFilterNameASCII85(const std::string& name, bool abbreviations)
{
    return Matches(name, "ASCII85Decode", "A85", abbreviations);
}

bool IsFilterNameLZW(const std::string& name, bool abbreviations)
{
    return Matches(name, "LZWDecode", "LZW", abbreviations);
}

bool IsFilterNameFlate(const std::string& name, bool abbreviations)
{
    return Matches(name, "FlateDecode", "Fl", abbreviations);
}

bool IsFilterNameRunLength(const std::string& name, bool abbreviations)
{
    return Matches(name, "RunLengthDecode", "RL", abbreviations);
}

bool IsFilterNameCCITTFax(const std::string& name, bool abbreviations)
{
    return Matches(name, "CCITTFaxDecode", "CCF", abbreviations);
}

bool IsFilterNameDCT(const std::string& name, bool abbreviations)
{
    return Matches(name, "DCTDecode", "DCT", abbreviations);
}

bool IsFilterNameJBIG2(const std::string& name)
{
    return name == "JBIG2Decode";
}

bool IsFilterNameJPX(const std::string& name)
{
    return name == "JPXDecode";
}

bool IsFilterNameCrypt(const std::string& name)
{
    return name == "Crypt";
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
