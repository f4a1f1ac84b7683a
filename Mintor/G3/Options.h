// The previous generation's creation options, read from option files of
// version "3.0" and converted into the current model (Mintor/Options.h).
// Its sections are those of the current model (Mintor/OptionModel.h) under
// the previous generation's rules: PageLayout accepts 0 to 3, a new object
// holds a custom paper of 1 x 1 mm where Reset stores 216 x 279, and a
// refused scale is reported without its value. It has no writer, since the
// engine never writes a "3.0" file.
#pragma once

#include <string>

#include "Bastra/XML.h"
#include "Mintor/OptionModel.h"

namespace Vantrelle {
namespace Mintor {
namespace G3 {

// The value readers of legacy files: each clears its output first (empty
// text, false, 0, 0.0), then reads the value element as the current files'
// readers do (Mintor/OptionsXML.h): true with the value when the first child
// of that name holds a text of the value's form, else false.
bool XMLGetVar(const Bastra::XML::Node& parent, const std::wstring& name, std::wstring& value);
bool XMLGetVar(const Bastra::XML::Node& parent, const std::wstring& name, bool& value);
bool XMLGetVar(const Bastra::XML::Node& parent, const std::wstring& name, int& value);
bool XMLGetVar(const Bastra::XML::Node& parent, const std::wstring& name, double& value);

class Options : public OptionModel<OptionGeneration::Legacy>
{
public:
    // Reads a root element whose "Version" reads exactly "3.0"; other values
    // or none fail with "Mintor::ERR_FILE_WRONG_FORMAT". Values the element
    // does not give keep what the object holds. Passwords come from their
    // elements alone, never from the credential store.
    void Load(const Bastra::XML::Node& root);
    // Reads the file at the path: Reset, then the root-element load.
    void Load(const std::wstring& path);
};

} // namespace G3
} // namespace Mintor
} // namespace Vantrelle
