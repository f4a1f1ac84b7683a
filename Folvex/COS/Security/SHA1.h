// SHA-1 (FIPS 180-1): the state record and a DigestEngine over it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Folvex/COS/Security/DigestEngine.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

class sha1
{
public:
    sha1();

    // Absorbs n bytes; a null pointer or a count of 0 does nothing. The count
    // is a size_t, so runs of 4 GiB and more go in whole.
    void add(const void* p, std::size_t n);
    // Appends the padding and the length. The state is not reset.
    void finalize();
    // H0 to H4, most significant byte first: 20 raw bytes.
    std::string get() const;
    void process_block(const unsigned char* block);

    // One byte of the message.
    void add_byte(unsigned char c);

    std::uint32_t state[5];
    unsigned char buffer[64];
    std::uint32_t buffered;
    std::uint64_t bit_count; // message bits; the padding is not counted

private:
    // One byte into the block, without counting it as message.
    void put(unsigned char c);
};

class SHA1 : public DigestEngine
{
public:
    SHA1();
    ~SHA1() override;

    SHA1& Add(char c) override;
    SHA1& Add(const std::string& s) override;
    SHA1& Add(const char* p, std::size_t n) override;
    // 20 raw bytes.
    std::string Finalize() override;

private:
    std::unique_ptr<sha1> m_sha1;
};

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
