// The digest interface of the security layer: an engine is fed bytes and read
// once. Digests are raw bytes, never hexadecimal text.
#pragma once

#include <cstddef>
#include <string>

namespace Vantrelle {
namespace Folvex {
namespace COS {

class DigestEngine
{
public:
    virtual ~DigestEngine() = default;

    virtual DigestEngine& Add(char c) = 0;
    virtual DigestEngine& Add(const std::string& s) = 0;
    virtual DigestEngine& Add(const char* p, std::size_t n) = 0;
    // Pads the message and returns the digest. Nothing is reset: bytes added
    // afterwards continue from the padded state.
    virtual std::string Finalize() = 0;

protected:
    DigestEngine() = default;
    DigestEngine(const DigestEngine&) = delete;
    DigestEngine& operator=(const DigestEngine&) = delete;
};

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
