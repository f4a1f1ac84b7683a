/*
 * Turns the security section of the options into the handler that encrypts a new PDF or opens an
 * encrypted one. CreateSecurityHandler first lets CheckPasswordsReadable refuse unreadable
 * passwords, then settles the cases without a handler, and fetches the permission word from
 * GetPermissions just for a new document. Nothing is kept between calls.
 */
#include "SecurityHandlerFactory.h"

#include <boost/make_shared.hpp>

#include "Folvex/COS/Security/StandardSecurityHandler.h"
#include "Mintor/ErrorCodes.h"

namespace Vantrelle {
namespace Mintor {

using Folvex::COS::SecurityHandler;
using Folvex::COS::StandardSecurityHandler;

std::uint32_t GetPermissions(const Options::Security& security)
{
    std::uint32_t permissions = 0;
    if (security.GetAllowPrint())
        permissions |= Folvex::COS::PermissionPrint;
    if (security.GetAllowModifyDocument())
        permissions |= Folvex::COS::PermissionModify;
    if (security.GetAllowCopyContent())
        permissions |= Folvex::COS::PermissionCopy;
    if (security.GetAllowAddComments())
        permissions |= Folvex::COS::PermissionAnnotate;
    if (security.GetAllowFillForms())
        permissions |= Folvex::COS::PermissionFillForms;
    if (security.GetAllowCopyContentForAccessibility())
        permissions |= Folvex::COS::PermissionExtract;
    if (security.GetAllowAssembleDocument())
        permissions |= Folvex::COS::PermissionAssemble;
    // This option restricts, so its sense is inverted. The bit does not depend on GetAllowPrint:
    // with printing refused and low resolution not asked for, it is still set.
    if (!security.GetLowResPrintOnly())
        permissions |= Folvex::COS::PermissionPrintHighQuality;
    return permissions;
}

void CheckPasswordsReadable(const Options& options)
{
    const Options::Security& security = options.GetSecurity();
    if (!security.GetSecurePDF())
        return;
    const struct
    {
        Options::Security::PasswordKeeping keeping;
        const wchar_t* element;
    } passwords[] = {{security.GetPasswordOpenKeeping(), Options::Security::VAR_PASSWORD_OPEN},
                     {security.GetPasswordChangeKeeping(), Options::Security::VAR_PASSWORD_CHANGE}};
    // Collected first and thrown together, so that one failure names both passwords when neither
    // could be read.
    Bastra::Errors unreadable;
    for (const auto& password : passwords)
        if (password.keeping == Options::Security::KeepingUnreadable)
            unreadable.push_back(MINTOR_ERROR(
                ERR_ENCRYPT,
                std::wstring(L"the password of the option file could not be read from the credential store"),
                std::wstring(password.element), security.GetUnreadablePasswordsFile()));
    if (!unreadable.empty())
        throw unreadable;
}

SecurityHandler::Ptr CreateSecurityHandler(const Options& options, bool forNewDocument)
{
    // Has to come before the test for empty passwords, which would otherwise be free to answer
    // with a null handler, meaning no encryption.
    CheckPasswordsReadable(options);
    const Options::Security& security = options.GetSecurity();
    if (!security.GetSecurePDF())
        return SecurityHandler::Ptr();
    const std::string open = security.GetPasswordOpen();
    const std::string change = security.GetPasswordChange();
    if (open.empty() && change.empty())
        return SecurityHandler::Ptr();
    // Two empty passwords have already returned above, so equality here means the same non-empty
    // text twice.
    if (open == change)
        MINTOR_THROW(ERR_ENCRYPT);
    // Opening takes the open password alone; the change password and the permissions play no part.
    if (!forNewDocument)
        return boost::make_shared<StandardSecurityHandler>(open);
    return boost::make_shared<StandardSecurityHandler>(open, change, GetPermissions(security), true, true, true,
                                                       SecurityHandler::KeyLengthLargest);
}

} // namespace Mintor
} // namespace Vantrelle
