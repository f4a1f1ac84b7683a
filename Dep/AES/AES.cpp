// The AES block cipher (Rijndael with 128-, 192- and 256-bit keys and
// blocks): tables, key expansion, one block in each direction, and the ECB
// and CBC modes over whole blocks. Word rotations are written out where they
// are used, with no _rotl/_rotr helpers: such names are the compiler's.
#include "Dep/AES/AES.h"

#include <cassert>
#include <cstring>

#include "Bastra/Errors.h"

namespace {

// Field arithmetic in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.
unsigned char Multiply(unsigned char a, unsigned char b)
{
    // Shift and add: for each set bit of b the current a is added by exclusive or, and a doubles
    // at every step. The loop ends when b runs out of bits, so b = 0 gives 0.
    unsigned char product = 0;
    while (b != 0) {
        if (b & 1)
            product ^= a;
        // The top bit has to be read before the shift drops it. It stands for x^8, which the
        // modulus replaces with 0x1B, so 0x80 times 2 gives 0x1B.
        const bool carry = (a & 0x80) != 0;
        a = static_cast<unsigned char>(a << 1);
        if (carry)
            a ^= 0x1B;
        b >>= 1;
    }
    return product;
}

// One instance is shared by all AES objects. Only BuildTables writes it, and the key setup and the
// ciphers just read it afterwards, so they take no lock.
struct Tables
{
    unsigned char gf2_8_inv[256];
    unsigned char byte_sub[256];
    unsigned char inv_byte_sub[256];
    // Indexed by i / Nk during key expansion. The highest index reached is 29, at word 116 of 120
    // with a four-word key.
    std::uint32_t Rcon[60];
    std::uint32_t T[8][256]; // T0 to T3 full rounds, T4 to T7 last round
    std::uint32_t I[8][256]; // I0 to I3 full rounds, I4 to I7 last round
    bool tablesInitialized = false;
};

Tables g_tables;

// The first byte lands in the low 8 bits on any machine: Word(1, 2, 3, 4) is 0x04030201. The table
// columns, Load, Store and the shifts in the rounds all rely on this order.
std::uint32_t Word(unsigned char b0, unsigned char b1, unsigned char b2, unsigned char b3)
{
    return std::uint32_t(b0) | (std::uint32_t(b1) << 8) | (std::uint32_t(b2) << 16) | (std::uint32_t(b3) << 24);
}

// Searches by trial for the b that gives a product of 1; for a = 2 it stops at 0x8D. Zero has no
// inverse and is mapped to itself, which the S-box needs.
void CheckInverses(Tables& t)
{
    t.gf2_8_inv[0] = 0;
    for (int a = 1; a < 256; ++a) {
        for (int b = 1; b < 256; ++b) {
            if (Multiply(static_cast<unsigned char>(a), static_cast<unsigned char>(b)) == 1) {
                t.gf2_8_inv[a] = static_cast<unsigned char>(b);
                break;
            }
        }
    }
}

// Each result bit is the exclusive or of five bits of the inverse and one bit of 0x63. Input 0 has
// inverse 0 and so gives 0x63; input 1 gives 0x7C.
void CheckByteSub(Tables& t)
{
    for (int x = 0; x < 256; ++x) {
        const unsigned b = t.gf2_8_inv[x];
        unsigned result = 0;
        for (int i = 0; i < 8; ++i) {
            const unsigned bit = ((b >> i) ^ (b >> ((i + 4) % 8)) ^ (b >> ((i + 5) % 8)) ^ (b >> ((i + 6) % 8)) ^
                                  (b >> ((i + 7) % 8)) ^ (0x63u >> i)) &
                                 1u;
            result |= bit << i;
        }
        t.byte_sub[x] = static_cast<unsigned char>(result);
    }
}

// The steps build on each other: inverses, then the S-box, then its inverse, then the round tables
// made from both.
bool BuildTables()
{
    Tables& t = g_tables;
    CheckInverses(t);
    CheckByteSub(t);
    // The S-box is a permutation, so this loop fills every entry of the inverse.
    for (int x = 0; x < 256; ++x)
        t.inv_byte_sub[t.byte_sub[x]] = static_cast<unsigned char>(x);

    t.Rcon[0] = 0;
    unsigned char power = 1;
    // Entry i is 2 to the power i - 1 in the field: entry 8 is 0x80, and entry 9 wraps to 0x1B.
    for (int i = 1; i < 59; ++i) {
        t.Rcon[i] = power;
        power = Multiply(power, 2);
    }
    t.Rcon[59] = 0;

    for (int x = 0; x < 256; ++x) {
        const unsigned char s = t.byte_sub[x];
        const unsigned char s2 = Multiply(s, 2), s3 = Multiply(s, 3);
        // One lookup does the S-box and the column mix for one byte. Each table serves one byte
        // position, and its words are those of the table before moved round by one byte.
        t.T[0][x] = Word(s2, s, s, s3);
        t.T[1][x] = Word(s3, s2, s, s);
        t.T[2][x] = Word(s, s3, s2, s);
        t.T[3][x] = Word(s, s, s3, s2);
        // The last round has no column mix, so these tables only place the plain S-box byte in its
        // position.
        t.T[4][x] = Word(s, 0, 0, 0);
        t.T[5][x] = Word(0, s, 0, 0);
        t.T[6][x] = Word(0, 0, s, 0);
        t.T[7][x] = Word(0, 0, 0, s);

        const unsigned char si = t.inv_byte_sub[x];
        const unsigned char e = Multiply(si, 0x0E), n = Multiply(si, 0x09), d = Multiply(si, 0x0D),
                            b = Multiply(si, 0x0B);
        t.I[0][x] = Word(e, n, d, b);
        t.I[1][x] = Word(b, e, n, d);
        t.I[2][x] = Word(d, b, e, n);
        t.I[3][x] = Word(n, d, b, e);
        t.I[4][x] = Word(si, 0, 0, 0);
        t.I[5][x] = Word(0, si, 0, 0);
        t.I[6][x] = Word(0, 0, si, 0);
        t.I[7][x] = Word(0, 0, 0, si);
    }
    t.tablesInitialized = true;
    return true;
}

std::uint32_t SubWord(std::uint32_t x)
{
    const unsigned char* s = g_tables.byte_sub;
    return Word(s[x & 0xFF], s[(x >> 8) & 0xFF], s[(x >> 16) & 0xFF], s[x >> 24]);
}

std::uint32_t InvMixColumn(std::uint32_t x)
{
    // The decryption tables hold the inverse S-box, so the bytes go through
    // the S-box first to cancel it.
    const Tables& t = g_tables;
    return t.I[0][t.byte_sub[x & 0xFF]] ^ t.I[1][t.byte_sub[(x >> 8) & 0xFF]] ^
           t.I[2][t.byte_sub[(x >> 16) & 0xFF]] ^ t.I[3][t.byte_sub[x >> 24]];
}

std::uint32_t Load(const unsigned char* p)
{
    return Word(p[0], p[1], p[2], p[3]);
}

void Store(std::uint32_t x, unsigned char* p)
{
    p[0] = static_cast<unsigned char>(x);
    p[1] = static_cast<unsigned char>(x >> 8);
    p[2] = static_cast<unsigned char>(x >> 16);
    p[3] = static_cast<unsigned char>(x >> 24);
}

// Row shifts (C1, C2, C3) of a block length.
template <int NB>
struct Shifts
{
    static constexpr int C1 = 1, C2 = NB == 8 ? 3 : 2, C3 = NB == 8 ? 4 : 3;
};

// Enciphers one block of NB columns, using NB round key words per round. The whole input is loaded
// before anything is stored, which is what lets in and out be the same buffer.
template <int NB>
void Cipher(const std::uint32_t* rk, int rounds, const unsigned char* in, unsigned char* out)
{
    constexpr int C1 = Shifts<NB>::C1, C2 = Shifts<NB>::C2, C3 = Shifts<NB>::C3;
    const Tables& t = g_tables;
    std::uint32_t s[NB], u[NB];
    for (int c = 0; c < NB; ++c)
        s[c] = Load(in + 4 * c) ^ rk[c];
    for (int round = 1; round < rounds; ++round) {
        rk += NB;
        // Byte r of a new column comes from the column that the row shift brings there, so the
        // shift costs only an index. The old state must stay intact until all columns are done,
        // hence the second array u.
        for (int c = 0; c < NB; ++c)
            u[c] = t.T[0][s[c] & 0xFF] ^ t.T[1][(s[(c + C1) % NB] >> 8) & 0xFF] ^
                   t.T[2][(s[(c + C2) % NB] >> 16) & 0xFF] ^ t.T[3][s[(c + C3) % NB] >> 24] ^ rk[c];
        std::memcpy(s, u, sizeof s);
    }
    rk += NB;
    for (int c = 0; c < NB; ++c)
        u[c] = t.T[4][s[c] & 0xFF] ^ t.T[5][(s[(c + C1) % NB] >> 8) & 0xFF] ^
               t.T[6][(s[(c + C2) % NB] >> 16) & 0xFF] ^ t.T[7][s[(c + C3) % NB] >> 24] ^ rk[c];
    for (int c = 0; c < NB; ++c)
        Store(u[c], out + 4 * c);
}

// Has the same shape as Cipher, but needs the schedule that StartDecryption prepares: rounds in
// reverse order, with the inner round keys passed through InvMixColumn.
template <int NB>
void InvCipher(const std::uint32_t* rk, int rounds, const unsigned char* in, unsigned char* out)
{
    // Shifting right by n equals shifting left by NB - n, so the loops below can keep adding. For
    // four columns the offsets become 3, 2 and 1.
    constexpr int C1 = NB - Shifts<NB>::C1, C2 = NB - Shifts<NB>::C2, C3 = NB - Shifts<NB>::C3;
    const Tables& t = g_tables;
    std::uint32_t s[NB], u[NB];
    for (int c = 0; c < NB; ++c)
        s[c] = Load(in + 4 * c) ^ rk[c];
    for (int round = 1; round < rounds; ++round) {
        rk += NB;
        for (int c = 0; c < NB; ++c)
            u[c] = t.I[0][s[c] & 0xFF] ^ t.I[1][(s[(c + C1) % NB] >> 8) & 0xFF] ^
                   t.I[2][(s[(c + C2) % NB] >> 16) & 0xFF] ^ t.I[3][s[(c + C3) % NB] >> 24] ^ rk[c];
        std::memcpy(s, u, sizeof s);
    }
    rk += NB;
    for (int c = 0; c < NB; ++c)
        u[c] = t.I[4][s[c] & 0xFF] ^ t.I[5][(s[(c + C1) % NB] >> 8) & 0xFF] ^
               t.I[6][(s[(c + C2) % NB] >> 16) & 0xFF] ^ t.I[7][s[(c + C3) % NB] >> 24] ^ rk[c];
    for (int c = 0; c < NB; ++c)
        Store(u[c], out + 4 * c);
}

// The longer of block and key decides: 4 words give 10 rounds, 6 give 12 and 8 give 14.
int Rounds(int nb, int nk)
{
    return nb == 8 || nk == 8 ? 14 : (nb == 6 || nk == 6 ? 12 : 10);
}

bool ValidLength(int bits)
{
    return bits == 128 || bits == 192 || bits == 256;
}

} // namespace

AES::AES()
{
    // A function-local static is built exactly once, and other threads wait
    // for it.
    static const bool built = BuildTables();
    (void)built;
}

void AES::SetParameters(int keylength, int blocklength)
{
    // Everything is cleared before the lengths are checked, so a refused call also drops an
    // earlier schedule and direction.
    Nb = Nk = Nr = 0;
    m_direction = Direction::None;
    std::memset(w, 0, sizeof w);
    if (!ValidLength(keylength) || !ValidLength(blocklength))
        return;
    Nk = keylength / 32;
    Nb = blocklength / 32;
    Nr = Rounds(Nb, Nk);
}

void AES::KeyExpansion(const unsigned char* key)
{
    assert(Nk > 0);
    // Cleared first, so that a failed start leaves the object refusing to run instead of keeping
    // its former direction.
    m_direction = Direction::None;
    if (Nk <= 0 || key == nullptr)
        BASTRA_THROW(notInitialized, Nk);
    // Reads 4 * Nk bytes of key; the caller must supply that many, as the length is not passed in.
    for (int i = 0; i < Nk; ++i)
        w[i] = Load(key + 4 * i);
    const int total = Nb * (Nr + 1);
    // At most 8 * 15 = 120 words, the size of w. For a 128-bit key and block it is 4 * 11 = 44.
    for (int i = Nk; i < total; ++i) {
        std::uint32_t temp = w[i - 1];
        // Byte 0 is in the low bits, so rotating the word right by 8 moves the bytes one place
        // towards the front.
        if (i % Nk == 0)
            temp = SubWord((temp >> 8) | (temp << 24)) ^ g_tables.Rcon[i / Nk];
        else if (Nk > 6 && i % Nk == 4)
            temp = SubWord(temp);
        w[i] = w[i - Nk] ^ temp;
    }
}

void AES::StartEncryption(const unsigned char* key)
{
    KeyExpansion(key);
    m_direction = Direction::Encryption;
}

void AES::StartDecryption(const unsigned char* key)
{
    KeyExpansion(key);
    // The inverse tables mix after substituting, so the round keys added there must be mixed too.
    // The first and last round keys are left out because no mix applies to them.
    for (int i = Nb; i < Nb * Nr; ++i)
        w[i] = InvMixColumn(w[i]);
    // Reverses the rounds, not the words within a round. Nr is even, so the middle round key stays
    // put: with 10 rounds, 0 to 4 swap with 10 to 6.
    for (int k = 0; k < Nr / 2; ++k) {
        for (int c = 0; c < Nb; ++c) {
            const std::uint32_t temp = w[k * Nb + c];
            w[k * Nb + c] = w[(Nr - k) * Nb + c];
            w[(Nr - k) * Nb + c] = temp;
        }
    }
    m_direction = Direction::Decryption;
}

void AES::RequireDirection(Direction direction) const
{
    // An object that is unstarted, or started the other way, would give bytes
    // that nothing can decipher.
    if (m_direction != direction || Nb == 0)
        BASTRA_THROW(notInitialized, Nb, Nk);
}

void AES::EncryptBlock(const unsigned char* in, unsigned char* out)
{
    RequireDirection(Direction::Encryption);
    switch (Nb) {
    case 4:
        Cipher<4>(w, Nr, in, out);
        break;
    case 6:
        Cipher<6>(w, Nr, in, out);
        break;
    // Nb can only be 8 here: SetParameters allows 4, 6 or 8, and RequireDirection has refused 0.
    default:
        Cipher<8>(w, Nr, in, out);
        break;
    }
}

void AES::DecryptBlock(const unsigned char* in, unsigned char* out)
{
    RequireDirection(Direction::Decryption);
    switch (Nb) {
    case 4:
        InvCipher<4>(w, Nr, in, out);
        break;
    case 6:
        InvCipher<6>(w, Nr, in, out);
        break;
    default:
        InvCipher<8>(w, Nr, in, out);
        break;
    }
}

void AES::Encrypt(const unsigned char* in, unsigned char* out, unsigned int numBlocks, BlockMode mode)
{
    // The mode is checked before the direction, so an unknown mode is reported as such even on an
    // object that was not started.
    if (mode != ECB && mode != CBC) {
        assert(!"Unknown mode!");
        BASTRA_THROW(wrongParam, static_cast<int>(mode));
    }
    RequireDirection(Direction::Encryption);
    const std::size_t size = static_cast<std::size_t>(4 * Nb);
    if (mode == ECB) {
        for (std::size_t n = 0; n < numBlocks; ++n)
            EncryptBlock(in + n * size, out + n * size);
        return;
    }
    // Sized for the largest block, 32 bytes. It holds the last ciphertext block, and each
    // plaintext block is mixed into it before the output is written, so working in place is
    // possible.
    unsigned char chain[32] = {};
    for (std::size_t n = 0; n < numBlocks; ++n) {
        for (std::size_t k = 0; k < size; ++k)
            chain[k] ^= in[n * size + k];
        EncryptBlock(chain, out + n * size);
        std::memcpy(chain, out + n * size, size);
    }
}

void AES::Decrypt(const unsigned char* in, unsigned char* out, unsigned int numBlocks, BlockMode mode)
{
    if (mode != ECB && mode != CBC) {
        assert(!"Unknown mode!");
        BASTRA_THROW(wrongParam, static_cast<int>(mode));
    }
    RequireDirection(Direction::Decryption);
    const std::size_t size = static_cast<std::size_t>(4 * Nb);
    if (mode == ECB) {
        for (std::size_t n = 0; n < numBlocks; ++n)
            DecryptBlock(in + n * size, out + n * size);
        return;
    }
    // The previous input block is kept aside, so in and out may be the same
    // buffer.
    unsigned char previous[32] = {};
    unsigned char current[32];
    unsigned char plain[32];
    for (std::size_t n = 0; n < numBlocks; ++n) {
        std::memcpy(current, in + n * size, size);
        DecryptBlock(current, plain);
        for (std::size_t k = 0; k < size; ++k)
            out[n * size + k] = plain[k] ^ previous[k];
        std::memcpy(previous, current, size);
    }
}
