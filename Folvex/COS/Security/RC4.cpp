#include "Folvex/COS/Security/RC4.h"

#include "Folvex/COS/ErrorCodes.h"

void rc4_setup(rc4_state_record* record, const unsigned char* key, int keylen)
{
    if (key == nullptr || keylen < 1)
        FOLVEX_THROW(ERR_WRONG_PARAM, keylen);
    for (int n = 0; n < 256; ++n)
        record->s[n] = n;
    std::int32_t j = 0;
    int k = 0;
    for (int n = 0; n < 256; ++n) {
        const std::int32_t t = record->s[n];
        j = (j + t + key[k]) & 0xFF;
        record->s[n] = record->s[j];
        record->s[j] = t;
        if (++k == keylen)
            k = 0;
    }
    record->i = 0;
    record->j = 0;
}

void rc4_crypt(rc4_state_record* record, unsigned char* buf, std::ptrdiff_t len)
{
    if (len <= 0)
        return;
    std::int32_t* const s = record->s;
    std::int32_t i = record->i, j = record->j;
    for (std::ptrdiff_t n = 0; n < len; ++n) {
        i = (i + 1) & 0xFF;
        const std::int32_t si = s[i];
        j = (j + si) & 0xFF;
        const std::int32_t sj = s[j];
        s[i] = sj;
        s[j] = si;
        buf[n] ^= static_cast<unsigned char>(s[(si + sj) & 0xFF]);
    }
    record->i = i;
    record->j = j;
}
