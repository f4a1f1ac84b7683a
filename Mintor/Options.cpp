#include "Mintor/Options.h"

#include <cwchar>
#include <tuple>
#include <vector>

#include "Mintor/ErrorCodes.h"
#include "Mintor/OptionReading.h"
#include "Mintor/OptionRules.h"

namespace Vantrelle {
namespace Mintor {
#include "Mintor/OptionSections.inc"

void Options::Security::SetPasswordOpen(const std::string& value)
{
    MINTOR_CHECK_PASSWORD(value);
    m_PasswordOpen = value;
    Replaced(m_PasswordOpenKeeping);
}

void Options::Security::SetPasswordChange(const std::string& value)
{
    MINTOR_CHECK_PASSWORD(value);
    m_PasswordChange = value;
    Replaced(m_PasswordChangeKeeping);
}

void Options::Security::Replaced(PasswordKeeping& keeping)
{
    keeping = KeepingNormal;
    if (m_PasswordOpenKeeping != KeepingUnreadable && m_PasswordChangeKeeping != KeepingUnreadable)
        m_UnreadablePasswordsFile.clear();
}

void Options::Security::MarkUnreadable(const wchar_t* element, const std::wstring& file)
{
    if (std::wcscmp(element, VAR_PASSWORD_OPEN) == 0)
        m_PasswordOpenKeeping = KeepingUnreadable;
    else
        m_PasswordChangeKeeping = KeepingUnreadable;
    m_UnreadablePasswordsFile = file;
}

namespace {

enum class KeptMark
{
    None,  // a file from before the marks: any empty element may be kept
    Kept,
    NotKept
};

KeptMark GetKeptMark(const Bastra::XML::Node& section, const wchar_t* element)
{
    if (!section.Has(element))
        return KeptMark::None;
    const Bastra::XML::Node e = section.Get(element);
    if (!e.HasAttribute(Options::Security::ATR_KEPT))
        return KeptMark::None;
    return e.GetAttributeValue(Options::Security::ATR_KEPT) == L"true" ? KeptMark::Kept : KeptMark::NotKept;
}

} // namespace

void Options::Security::Load(const Bastra::XML::Node& parent, const PasswordLookup& lookup, const std::wstring& file)
{
    m_PasswordOpenKeeping = KeepingNormal;
    m_PasswordChangeKeeping = KeepingNormal;
    m_UnreadablePasswordsFile.clear();
    if (!parent.Has(KEY))
        return;
    const Bastra::XML::Node e = parent.Get(KEY);
    const bool marked = GetKeptMark(e, VAR_PASSWORD_OPEN) != KeptMark::None ||
                        GetKeptMark(e, VAR_PASSWORD_CHANGE) != KeptMark::None;
    std::vector<const wchar_t*> notFound;
    OptionReading::LoadSecurity(*this, parent, [&](const wchar_t* element, std::string& password) {
        const KeptMark mark = GetKeptMark(e, element);
        if (mark == KeptMark::NotKept)
            return false;
        if (lookup(element, password) && !password.empty())
            return true;
        notFound.push_back(element);
        return false;
    });
    // The user's choice to encrypt never goes because a password could not
    // be read: that password counts as unreadable instead. A marked file
    // says which passwords are kept; in an older one, SecurePDF was only
    // ever written true with a password, so a secured file that gives none
    // lost every empty one.
    bool secure = false;
    XMLGetVar(e, VAR_SECURE_PDF, secure);
    const bool noPassword = m_PasswordOpen.empty() && m_PasswordChange.empty();
    if (!marked && !(secure && noPassword))
        return;
    for (const wchar_t* element : notFound)
        MarkUnreadable(element, file);
    if (!notFound.empty())
        m_SecurePDF = secure;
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
