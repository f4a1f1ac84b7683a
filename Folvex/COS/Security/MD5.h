// MD5 (RFC 1321) as plain routines over a state record that the caller owns,
// and a DigestEngine over them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Folvex/COS/Security/DigestEngine.h"

struct md5_state_record
{
    std::uint32_t bit_count[2]; // message bits modulo 2^64, low word first
    std::uint32_t state[4];     // A, B, C, D
    unsigned char buffer[64];   // pending part of the current block
};

void md5_init(md5_state_record* record);
// Absorbs nbytes bytes of any alignment. A count of zero or less does
// nothing. The count is 64-bit, so runs of 2 GiB and more go in whole.
void md5_append(md5_state_record* record, const unsigned char* data, std::ptrdiff_t nbytes);
// Pads, appends the length and writes A, B, C, D, each least significant
// byte first. The record is not reset.
void md5_finish(md5_state_record* record, unsigned char digest[16]);
// Compresses one 64-byte block into the chaining values.
void md5_process(md5_state_record* record, const unsigned char* block);

namespace Vantrelle {
namespace Folvex {
namespace COS {

class MD5 : public DigestEngine
{
public:
    MD5();
    ~MD5() override;

    MD5& Add(char c) override;
    MD5& Add(const std::string& s) override;
    MD5& Add(const char* p, std::size_t n) override;
    // 16 raw bytes.
    std::string Finalize() override;

private:
    struct Record
    {
        md5_state_record state;
        unsigned char digest[16];
    };
    std::unique_ptr<Record> m_record;
};

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
