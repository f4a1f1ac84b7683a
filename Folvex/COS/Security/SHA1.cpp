#include "Folvex/COS/Security/SHA1.h"

namespace {

inline std::uint32_t RotateLeft(std::uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

inline std::uint32_t LoadBigEndian(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

} // namespace

namespace Vantrelle {
namespace Folvex {
namespace COS {

sha1::sha1()
    : state{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0}, buffer{}, buffered(0), bit_count(0)
{
}

void sha1::put(unsigned char c)
{
    buffer[buffered++] = c;
    if (buffered == 64) {
        process_block(buffer);
        buffered = 0;
    }
}

void sha1::add_byte(unsigned char c)
{
    put(c);
    bit_count += 8;
}

void sha1::add(const void* p, std::size_t n)
{
    if (p == nullptr || n == 0)
        return;
    const unsigned char* bytes = static_cast<const unsigned char*>(p);
    while (n != 0 && buffered != 0) {
        add_byte(*bytes++);
        --n;
    }
    for (; n >= 64; bytes += 64, n -= 64) {
        process_block(bytes);
        bit_count += 512;
    }
    while (n != 0) {
        add_byte(*bytes++);
        --n;
    }
}

void sha1::finalize()
{
    const std::uint64_t length = bit_count;
    put(0x80);
    while (buffered != 56)
        put(0);
    for (int shift = 56; shift >= 0; shift -= 8)
        put(static_cast<unsigned char>(length >> shift));
}

std::string sha1::get() const
{
    std::string result(20, '\0');
    for (int n = 0; n < 5; ++n) {
        result[4 * n] = static_cast<char>(state[n] >> 24);
        result[4 * n + 1] = static_cast<char>(state[n] >> 16);
        result[4 * n + 2] = static_cast<char>(state[n] >> 8);
        result[4 * n + 3] = static_cast<char>(state[n]);
    }
    return result;
}

void sha1::process_block(const unsigned char* block)
{
    // The schedule is kept as a ring of 16 words.
    std::uint32_t W[16];
    for (int n = 0; n < 16; ++n)
        W[n] = LoadBigEndian(block + 4 * n);

    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];

#define SHA1_W(t) (W[(t) & 15] = RotateLeft(W[((t) + 13) & 15] ^ W[((t) + 8) & 15] ^ W[((t) + 2) & 15] ^ W[(t) & 15], 1))
#define SHA1_F1(b, c, d) (((b) & (c)) | (~(b) & (d)))
#define SHA1_F2(b, c, d) ((b) ^ (c) ^ (d))
#define SHA1_F3(b, c, d) (((b) & (c)) | ((b) & (d)) | ((c) & (d)))
#define SHA1_STEP(f, k, w, a, b, c, d, e)                                                          \
    e += RotateLeft(a, 5) + f(b, c, d) + (w) + std::uint32_t(k);                                   \
    b = RotateLeft(b, 30);
#define SHA1_R0(t, a, b, c, d, e) SHA1_STEP(SHA1_F1, 0x5A827999, W[t], a, b, c, d, e)
#define SHA1_R1(t, a, b, c, d, e) SHA1_STEP(SHA1_F1, 0x5A827999, SHA1_W(t), a, b, c, d, e)
#define SHA1_R2(t, a, b, c, d, e) SHA1_STEP(SHA1_F2, 0x6ED9EBA1, SHA1_W(t), a, b, c, d, e)
#define SHA1_R3(t, a, b, c, d, e) SHA1_STEP(SHA1_F3, 0x8F1BBCDC, SHA1_W(t), a, b, c, d, e)
#define SHA1_R4(t, a, b, c, d, e) SHA1_STEP(SHA1_F2, 0xCA62C1D6, SHA1_W(t), a, b, c, d, e)
#define SHA1_FIVE(R, t)                                                                            \
    R(t, a, b, c, d, e)                                                                            \
    R(t + 1, e, a, b, c, d)                                                                        \
    R(t + 2, d, e, a, b, c)                                                                        \
    R(t + 3, c, d, e, a, b)                                                                        \
    R(t + 4, b, c, d, e, a)

    SHA1_FIVE(SHA1_R0, 0)
    SHA1_FIVE(SHA1_R0, 5)
    SHA1_FIVE(SHA1_R0, 10)
    SHA1_R0(15, a, b, c, d, e)
    SHA1_R1(16, e, a, b, c, d)
    SHA1_R1(17, d, e, a, b, c)
    SHA1_R1(18, c, d, e, a, b)
    SHA1_R1(19, b, c, d, e, a)
    SHA1_FIVE(SHA1_R2, 20)
    SHA1_FIVE(SHA1_R2, 25)
    SHA1_FIVE(SHA1_R2, 30)
    SHA1_FIVE(SHA1_R2, 35)
    SHA1_FIVE(SHA1_R3, 40)
    SHA1_FIVE(SHA1_R3, 45)
    SHA1_FIVE(SHA1_R3, 50)
    SHA1_FIVE(SHA1_R3, 55)
    SHA1_FIVE(SHA1_R4, 60)
    SHA1_FIVE(SHA1_R4, 65)
    SHA1_FIVE(SHA1_R4, 70)
    SHA1_FIVE(SHA1_R4, 75)

#undef SHA1_FIVE
#undef SHA1_R4
#undef SHA1_R3
#undef SHA1_R2
#undef SHA1_R1
#undef SHA1_R0
#undef SHA1_STEP
#undef SHA1_F3
#undef SHA1_F2
#undef SHA1_F1
#undef SHA1_W

    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
}

SHA1::SHA1() : m_sha1(new sha1())
{
}

SHA1::~SHA1() = default;

SHA1& SHA1::Add(char c)
{
    m_sha1->add_byte(static_cast<unsigned char>(c));
    return *this;
}

SHA1& SHA1::Add(const std::string& s)
{
    m_sha1->add(s.data(), s.size());
    return *this;
}

SHA1& SHA1::Add(const char* p, std::size_t n)
{
    m_sha1->add(p, n);
    return *this;
}

std::string SHA1::Finalize()
{
    m_sha1->finalize();
    return m_sha1->get();
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
