// The signer's parameters a document keeps for signing at its next save.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Vantrelle {
namespace Folvex {
namespace COS {

// The signer's certificate file (PKCS#12) and its password.
typedef std::pair<std::wstring, std::wstring> SigExtCert;

// Two wide texts and a byte list selecting a certificate, then the signer's
// certificate file and password.
typedef std::pair<std::pair<std::pair<std::wstring, std::wstring>, std::vector<std::uint8_t>>, SigExtCert>
    SigCertSel;

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
