/*
 * Reads version "3.0" option files into the legacy model: the path load fetches the root element,
 * resets the object and hands over to the root load, which checks the version before any section
 * is read.
 */
#include "Mintor/G3/Options.h"

#include "Mintor/ErrorCodes.h"
#include "Mintor/OptionsXML.h"

namespace Vantrelle {
namespace Mintor {
namespace G3 {

namespace {

template <typename Value>
bool ReadCleared(const Bastra::XML::Node& parent, const std::wstring& name, Value& value)
{
    value = Value();
    // The qualification is essential: a plain XMLGetVar would find this namespace's overloads,
    // which call back here without end.
    return Mintor::XMLGetVar(parent, name, value);
}

} // namespace

bool XMLGetVar(const Bastra::XML::Node& parent, const std::wstring& name, std::wstring& value)
{
    return ReadCleared(parent, name, value);
}

bool XMLGetVar(const Bastra::XML::Node& parent, const std::wstring& name, bool& value)
{
    return ReadCleared(parent, name, value);
}

bool XMLGetVar(const Bastra::XML::Node& parent, const std::wstring& name, int& value)
{
    return ReadCleared(parent, name, value);
}

bool XMLGetVar(const Bastra::XML::Node& parent, const std::wstring& name, double& value)
{
    return ReadCleared(parent, name, value);
}

void Options::Load(const Bastra::XML::Node& root)
{
    if (!root.HasAttribute(ATR_ROT_VERSION) || root.GetAttributeValue(ATR_ROT_VERSION) != VAL_ROT_VERSION)
        MINTOR_THROW(ERR_FILE_WRONG_FORMAT);
    // The callback passes the root alone, so no path is at hand to look up stored passwords.
    LoadSections(root, [&root](Security& security) { security.Load(root); });
}

void Options::Load(const std::wstring& path)
{
    // Fetched before Reset, so an unreadable file leaves the object as it was.
    const Bastra::XML::Node root = LoadOptionFileRoot(path, KEY_ROT);
    Reset();
    Load(root);
}

} // namespace G3
} // namespace Mintor
} // namespace Vantrelle
