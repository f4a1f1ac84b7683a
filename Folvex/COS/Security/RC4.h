// RC4 as plain routines over a state record that the caller owns. The record
// is a running keystream: enciphering and deciphering are the same call.
#pragma once

#include <cstddef>
#include <cstdint>

struct rc4_state_record
{
    std::int32_t i;
    std::int32_t j;
    std::int32_t s[256]; // permutation of 0 to 255, one value per entry
};

// The key schedule over keylen bytes; leaves i and j at 0. A key shorter than
// one byte, or a null key, is ERR_WRONG_PARAM (data: keylen) and leaves the
// record untouched.
void rc4_setup(rc4_state_record* record, const unsigned char* key, int keylen);
// Combines len bytes of buf in place with the keystream, continuing from the
// saved indices. A length of zero or less does nothing. The count is 64-bit,
// so runs of 2 GiB and more go in whole.
void rc4_crypt(rc4_state_record* record, unsigned char* buf, std::ptrdiff_t len);
