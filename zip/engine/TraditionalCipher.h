/*
 * A byte-wise stream cipher: the constructor feeds the password through update(), then each byte
 * is XORed with keyByte() and its plain value stirs the keys again. The keys run on from call to
 * call, so one object serves one direction over one run of bytes, taken in order.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "zip/engine/Crc32.h"

// The traditional zip encryption: three keys stirred by every plain byte. Shared by the engine,
// which decrypts with it, and the archive maker, which encrypts.
namespace zip::engine {

class TraditionalCipher {
public:
    explicit TraditionalCipher(std::string_view password) {
        for (const char c : password)
            update(static_cast<std::uint8_t>(c));
    }

    std::uint8_t encrypt(std::uint8_t plain) {
        const std::uint8_t cipher = plain ^ keyByte();
        update(plain);
        return cipher;
    }
    std::uint8_t decrypt(std::uint8_t cipher) {
        const std::uint8_t plain = cipher ^ keyByte();
        // Stirs with the recovered plain byte, as encrypt() does, so that both directions keep
        // equal keys.
        update(plain);
        return plain;
    }
    void encrypt(std::uint8_t* bytes, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            bytes[i] = encrypt(bytes[i]);
    }
    void decrypt(std::uint8_t* bytes, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            bytes[i] = decrypt(bytes[i]);
    }

private:
    static std::uint32_t crcStep(std::uint32_t crc, std::uint8_t byte) {
        return detail::kCrcTable[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    }
    std::uint8_t keyByte() const {
        // Setting bit 1 keeps t at 2 or more; with 16 bits the product still fits in 32.
        const std::uint32_t t = (keys_[2] | 2) & 0xFFFF;
        return static_cast<std::uint8_t>(((t * (t ^ 1)) >> 8) & 0xFF);
    }
    void update(std::uint8_t plain) {
        keys_[0] = crcStep(keys_[0], plain);
        // Needs the new key 0, as the next line needs the new key 1.
        keys_[1] = (keys_[1] + (keys_[0] & 0xFF)) * 134775813u + 1;
        keys_[2] = crcStep(keys_[2], static_cast<std::uint8_t>(keys_[1] >> 24));
    }

    std::uint32_t keys_[3] = {0x12345678u, 0x23456789u, 0x34567890u};
};

}  // namespace zip::engine
