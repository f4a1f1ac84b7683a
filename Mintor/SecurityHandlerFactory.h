// The security handler a finished PDF is encrypted with, built from the
// security section of the creation options.
#pragma once

#include <cstdint>

#include "Folvex/COS/Security/SecurityHandler.h"
#include "Mintor/Options.h"

namespace Vantrelle {
namespace Mintor {

// The permission word the options ask for: the standard handler's bits for
// every allowed operation, and high-quality printing unless printing is
// restricted to low resolution. The handler adds the bits the format fixes.
std::uint32_t GetPermissions(const Options::Security& security);

// Refuses options that ask for encryption while a password they need could
// not be read from the credential store (Options::Security::
// KeepingUnreadable): ERR_ENCRYPT, one record per such password with the
// reason, the element's name and the option file. A document is never
// written without the encryption the user asked for.
void CheckPasswordsReadable(const Options& options);

// Null when the document is to stay unencrypted: security off, or no
// password at all. Equal open and permissions passwords would let anyone
// who may open the file lift its restrictions: ERR_ENCRYPT. With forNewDocument
// the handler encrypts a document with both passwords, the permission word
// and a 128-bit key; without it, the handler opens a document protected
// with the open password. Unreadable passwords: CheckPasswordsReadable.
Folvex::COS::SecurityHandler::Ptr CreateSecurityHandler(const Options& options, bool forNewDocument);

} // namespace Mintor
} // namespace Vantrelle
