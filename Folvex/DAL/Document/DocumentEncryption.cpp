// Encryption and permissions: the typed document holds the security handler
// for the next save, so these members hand straight through to it.
#include "Folvex/DAL/Document/Document.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

void Document::Encrypt(COS::SecurityHandler::Ptr handler)
{
    m_Core->m_Document.EncryptDecrypt(handler);
}

bool Document::Decrypt()
{
    return m_Core->m_Document.EncryptDecrypt(COS::SecurityHandler::Ptr());
}

bool Document::IsEncrypted() const
{
    return m_Core->m_Document.IsEncrypted();
}

std::uint32_t Document::GetPermissions() const
{
    return m_Core->m_Document.GetPermissions();
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
