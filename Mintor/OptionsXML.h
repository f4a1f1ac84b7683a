// Reading and writing one value element of an option file.
#pragma once

#include <string>

#include "Bastra/XML.h"

namespace Vantrelle {
namespace Mintor {

// Read one value element among the children of parent: true and the value
// set when the first child of that name holds a valid text of the value's
// form, else false with the value untouched. Booleans are "true"/"false" in
// any letter case, or "1"/"0"; numbers are read whole in the C locale, and an
// empty numeric text fails with "Bastra::wrongParam". An empty name fails
// with "Mintor::ERR_WRONG_PARAM".
bool XMLGetVar(const Bastra::XML::Node& parent, const std::wstring& name, std::wstring& value);
bool XMLGetVar(const Bastra::XML::Node& parent, const std::wstring& name, bool& value);
bool XMLGetVar(const Bastra::XML::Node& parent, const std::wstring& name, int& value);
bool XMLGetVar(const Bastra::XML::Node& parent, const std::wstring& name, double& value);
// Append one value element with the value's text (C locale; reals with six
// significant digits).
void XMLAddVar(Bastra::XML::Node& parent, const std::wstring& name, const std::wstring& value);
void XMLAddVar(Bastra::XML::Node& parent, const std::wstring& name, bool value);
void XMLAddVar(Bastra::XML::Node& parent, const std::wstring& name, int value);
void XMLAddVar(Bastra::XML::Node& parent, const std::wstring& name, double value);

// The root element of the option file at the path, for the loads of both
// option generations: an empty path fails with "Mintor::ERR_WRONG_PARAM",
// nothing at the path with "Mintor::ERR_FILE_OPEN", a file that cannot be
// read or parsed with the XML loader's error, and a root of another name
// with "Mintor::Wrong format of the parameter or object".
Bastra::XML::Node LoadOptionFileRoot(const std::wstring& path, const std::wstring& rootName);

} // namespace Mintor
} // namespace Vantrelle
