// Tests for stream-filter names, given as the name's bytes without the
// solidus and compared exactly. With abbreviations true the short forms that
// inline images allow (AHx, A85, LZW, Fl, RL, CCF, DCT) match as well; JBIG2,
// JPX and Crypt have no short form.
#pragma once

#include <string>

namespace Vantrelle {
namespace Folvex {
namespace COS {

bool IsFilterNameASCIIHex(const std::string& name, bool abbreviations);
bool IsFilterNameASCII85(const std::string& name, bool abbreviations);
bool IsFilterNameLZW(const std::string& name, bool abbreviations);
bool IsFilterNameFlate(const std::string& name, bool abbreviations);
bool IsFilterNameRunLength(const std::string& name, bool abbreviations);
bool IsFilterNameCCITTFax(const std::string& name, bool abbreviations);
bool IsFilterNameDCT(const std::string& name, bool abbreviations);
bool IsFilterNameJBIG2(const std::string& name);
bool IsFilterNameJPX(const std::string& name);
bool IsFilterNameCrypt(const std::string& name);

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
