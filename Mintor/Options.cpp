#include "Mintor/Options.h"

#include <tuple>

#include "Mintor/ErrorCodes.h"
#include "Mintor/OptionReading.h"
#include "Mintor/OptionRules.h"

namespace Vantrelle {
namespace Mintor {
#include "Mintor/OptionSections.inc"

void Options::Security::Load(const Bastra::XML::Node& parent, const PasswordLookup& lookup)
{
    OptionReading::LoadSecurity(*this, parent, lookup);
}

void Options::Page::SetScale(int value)
{
    MINTOR_CHECK_RANGE(value, 1, 10000);
    m_Scale = value;
}

void Options::View::SetPageLayout(PageLayout value)
{
    MINTOR_CHECK_RANGE(value, 0, 5);
    m_PageLayout = value;
}

} // namespace Mintor
} // namespace Vantrelle
