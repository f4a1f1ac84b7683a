#include "Mintor/G3/Options.h"

#include <tuple>

#include "Mintor/ErrorCodes.h"
#include "Mintor/OptionReading.h"
#include "Mintor/OptionRules.h"

namespace Vantrelle {
namespace Mintor {
namespace G3 {

bool XMLGetVar(const Bastra::XML::Node& parent, const std::wstring& name, std::wstring& value)
{
    value.clear();
    return Mintor::XMLGetVar(parent, name, value);
}

bool XMLGetVar(const Bastra::XML::Node& parent, const std::wstring& name, bool& value)
{
    value = false;
    return Mintor::XMLGetVar(parent, name, value);
}

bool XMLGetVar(const Bastra::XML::Node& parent, const std::wstring& name, int& value)
{
    value = 0;
    return Mintor::XMLGetVar(parent, name, value);
}

bool XMLGetVar(const Bastra::XML::Node& parent, const std::wstring& name, double& value)
{
    value = 0.0;
    return Mintor::XMLGetVar(parent, name, value);
}

#include "Mintor/OptionSections.inc"

void Options::Security::SetPasswordOpen(const std::string& value)
{
    MINTOR_CHECK_PASSWORD(value);
    m_PasswordOpen = value;
}

void Options::Security::SetPasswordChange(const std::string& value)
{
    MINTOR_CHECK_PASSWORD(value);
    m_PasswordChange = value;
}

void Options::Page::Reset()
{
    *this = Page();
    m_PaperWidth = 216.0;
    m_PaperHeight = 279.0;
}

void Options::Page::SetScale(int value)
{
    // This generation reported a refused scale without the value.
    if (value < 1 || value > 10000)
        MINTOR_THROW(ERR_WRONG_PARAM);
    m_Scale = value;
}

void Options::View::SetPageLayout(PageLayout value)
{
    // Only the first four layouts existed in this generation.
    MINTOR_CHECK_RANGE(value, 0, 3);
    m_PageLayout = value;
}

void Options::Load(const Bastra::XML::Node& root)
{
    if (!root.HasAttribute(ATR_ROT_VERSION) || root.GetAttributeValue(ATR_ROT_VERSION) != VAL_ROT_VERSION)
        MINTOR_THROW(ERR_FILE_WRONG_FORMAT);
    OptionReading::LoadSections(*this, root, [&root](Security& security) { security.Load(root); });
}

void Options::Load(const std::wstring& path)
{
    const Bastra::XML::Node root = LoadOptionFileRoot(path, KEY_ROT);
    Reset();
    Load(root);
}

} // namespace G3
} // namespace Mintor
} // namespace Vantrelle
