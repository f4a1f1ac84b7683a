// The Rijndael block cipher: AES (128-bit blocks with 128-, 192- or 256-bit
// keys) and the 192- and 256-bit block variants, run over whole blocks in ECB
// or CBC. Padding and initialisation vectors are the caller's.
#pragma once

#include <cstddef>
#include <cstdint>

class AES
{
public:
    enum BlockMode
    {
        ECB = 0,
        // The chaining block is all zero bytes at the start of every call.
        CBC = 1
    };

    // The first construction builds the process-wide tables (thread-safe).
    AES();

    // Lengths in bits, each 128, 192 or 256. Any other length leaves the
    // object unconfigured; the caller checks its key length first.
    void SetParameters(int keylength, int blocklength);

    // key holds keylength / 8 bytes. Starting an unconfigured object is a
    // programming error (asserted; in builds without assertions it is
    // Bastra::notInitialized).
    void StartEncryption(const unsigned char* key);
    void StartDecryption(const unsigned char* key);

    // One block of blocklength / 8 bytes; in and out may be the same buffer.
    void EncryptBlock(const unsigned char* in, unsigned char* out);
    void DecryptBlock(const unsigned char* in, unsigned char* out);

    // numBlocks whole blocks; 0 does nothing. in and out may be the same
    // buffer in both modes and both directions. Using an object that was not
    // started for that direction is Bastra::notInitialized; an unknown mode
    // is Bastra::wrongParam (and asserted).
    void Encrypt(const unsigned char* in, unsigned char* out, unsigned int numBlocks, BlockMode mode);
    void Decrypt(const unsigned char* in, unsigned char* out, unsigned int numBlocks, BlockMode mode);

private:
    enum class Direction
    {
        None,
        Encryption,
        Decryption
    };

    void KeyExpansion(const unsigned char* key);
    void RequireDirection(Direction direction) const;

    std::int32_t Nb = 0;
    std::int32_t Nk = 0;
    std::int32_t Nr = 0;
    // Nb * (Nr + 1) round key words, byte 0 of each in its low 8 bits.
    std::uint32_t w[120] = {};
    Direction m_direction = Direction::None;

    friend class AESInspector;
};
