#pragma once

#include <array>
#include <cstdint>

namespace kx {

// The DES block cipher (64-bit blocks, 56-bit key with parity bits ignored).
// Used only to stamp board class ids, where it serves as a fixed keyed
// scrambling, not as protection of secrets.
class Des {
public:
    explicit Des(std::uint64_t key);
    explicit Des(const std::array<std::uint8_t, 8>& key);

    std::uint64_t encrypt(std::uint64_t block) const { return crypt(block, false); }
    std::uint64_t decrypt(std::uint64_t block) const { return crypt(block, true); }

    // Eight bytes in, eight bytes out; the first byte is the block's high byte.
    std::array<std::uint8_t, 8> encrypt(const std::array<std::uint8_t, 8>& block) const;
    std::array<std::uint8_t, 8> decrypt(const std::array<std::uint8_t, 8>& block) const;

    static std::uint64_t toBlock(const std::array<std::uint8_t, 8>& bytes);
    static std::array<std::uint8_t, 8> toBytes(std::uint64_t block);

private:
    std::uint64_t crypt(std::uint64_t block, bool decrypting) const;
    std::array<std::uint64_t, 16> subkeys_{};
};

} // namespace kx
