// EncryptAlgo: the base of encryption modules -- key initialisation and block mode 0 over a block
// cipher that a subclass supplies.
//
// Key: the SHA-0 digest of the password, its first min(20, maxKeyLength()) bytes, zero-padded by the
// subclass to a length its cipher accepts. Initial vector IV: one block of 0xFF bytes encrypted with
// the key. The chaining state F starts at IV.
//
// Block mode 0, block size b, cipher E / D:
//   encrypt full block P:    C = E(P ^ F);  F = C ^ F
//   decrypt full block C:    P = D(C) ^ F;  F = C ^ F
//   final n < b bytes:       T = E(F);  out = in ^ T[0..n);  F = T ^ F   (both directions)
// Lengths are preserved. A caller resets F to IV after each operation (the EncryptMgr does), so
// equal values encrypt to equal bytes wherever they are stored.
//
// Invariants:
//   1. Encoding and decoding before a key was set raise "General error" (nothing is processed with
//      an unscheduled cipher).
//   2. Only mode 0 is defined; any other mode makes encoding and decoding raise "General error".
#pragma once

#include "storage/DataProcessAlgo.h"

#include <string_view>

namespace tome {

class EncryptAlgo : public DataProcessAlgo {
public:
    int mode() const { return m_mode; }
    void setMode(int mode) { m_mode = mode; }

    // Derives the key from the password and resets the chaining state.
    void initKey(std::string_view password);
    // Runs the key schedule with these key bytes as they are (zero-padded to a valid length),
    // computes the initial vector and resets the chaining state.
    void setKey(std::span<const std::uint8_t> key);
    bool hasKey() const { return m_hasKey; }
    // Sets the chaining state back to the initial vector.
    void reset();

    // Block mode 0 in place; the chaining state carries on from the previous call until reset().
    void encodeBuffer(std::span<std::uint8_t> data);
    void decodeBuffer(std::span<std::uint8_t> data);

    // Whole byte strings, processed in 4096-byte chunks with progress 0, one value per chunk, 0.
    Bytes encode(std::span<const std::uint8_t> source) override;
    Bytes decode(std::span<const std::uint8_t> source) override;

    virtual std::size_t blockSize() const = 0;
    virtual std::size_t maxKeyLength() const = 0;

    // One block of the raw cipher (ECB), for the mode above and for known-answer tests.
    virtual void encryptBlock(const std::uint8_t* in, std::uint8_t* out) const = 0;
    virtual void decryptBlock(const std::uint8_t* in, std::uint8_t* out) const = 0;

protected:
    // Key schedule for the cipher; `key` is at most maxKeyLength() bytes.
    virtual void scheduleKey(std::span<const std::uint8_t> key) = 0;

private:
    void checkReady() const;
    Bytes process(std::span<const std::uint8_t> source, bool encrypting);

    int m_mode = 0;
    bool m_hasKey = false;
    Bytes m_iv;
    Bytes m_state;
};

} // namespace tome
