// SHA-0, the digest text, the block ciphers and block mode 0.
#include "storage/BlowfishAlgo.h"
#include "storage/EncryptMgr.h"
#include "storage/Error.h"
#include "storage/GostAlgo.h"
#include "storage/ModuleRegistry.h"
#include "storage/PasswordDigest.h"
#include "storage/Sha0.h"
#include "storage/TwofishAlgo.h"

#include <cryptopp/blowfish.h>
#include <cryptopp/twofish.h>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace tome {
namespace {

std::string hex(std::span<const std::uint8_t> bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (std::uint8_t b : bytes) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

Bytes unhex(std::string_view s)
{
    Bytes out;
    for (std::size_t i = 0; i + 1 < s.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(s.substr(i, 2)), nullptr, 16)));
    return out;
}

// FIPS 180 (1993) appendix vectors, and the empty message.
TEST(Sha0Test, PublishedVectors)
{
    EXPECT_EQ(hex(Sha0::hash("")), "f96cea198ad1dd5617ac084a3d92c6107708c0ef");
    EXPECT_EQ(hex(Sha0::hash("abc")), "0164b8a914cd2a5e74c4f7ff082c4d97f1edf880");
    EXPECT_EQ(hex(Sha0::hash("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
              "d2516ee1acfa5baf33dfc1c471e438449ef134c8");
    EXPECT_EQ(hex(Sha0::hash(std::string(1000000, 'a'))), "3232affa48628a26653b5aaa44541fd90d690603");
}

// Feeding the message in pieces of every size across the 64-byte block boundary gives the same
// digest as one call.
TEST(Sha0Test, IncrementalUpdatesMatchOneShot)
{
    std::string message;
    for (int i = 0; i < 300; ++i)
        message += static_cast<char>('a' + i % 26);
    const auto expected = Sha0::hash(message);
    for (std::size_t piece : {1u, 3u, 55u, 56u, 63u, 64u, 65u, 128u}) {
        Sha0 sha;
        for (std::size_t i = 0; i < message.size(); i += piece) {
            const std::string part = message.substr(i, piece);
            sha.update({reinterpret_cast<const std::uint8_t*>(part.data()), part.size()});
        }
        EXPECT_EQ(sha.finish(), expected) << "piece " << piece;
    }
}

TEST(DigestTextTest, PasswordDigests)
{
    EXPECT_EQ(passwordDigestText("abc"), "AWS4qRTNKl50xPf/CCxNl/Ht+I=");
    for (const char* password : {"", "a", "secret", "Secret", "a much longer pass phrase with spaces"}) {
        const std::string text = passwordDigestText(password);
        EXPECT_LE(text.size(), 28u) << password;
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '=') << password;
    }
    EXPECT_NE(passwordDigestText("secret"), passwordDigestText("Secret"));
}

// The text form drops trailing zero digits of each group and whole zero groups.
TEST(DigestTextTest, ZeroDigitsAreDropped)
{
    struct Case {
        Bytes bytes;
        const char* text;
    } cases[] = {
        {{}, ""},
        {{0x00, 0x00, 0x00}, ""},
        {{0x00, 0x00, 0x01}, "AAAB"},
        {{0x04, 0x00, 0x00}, "B"},
        {{0x04, 0x10, 0x00}, "BB"},
        {{0xFF}, "/w=="},
        {{0x00}, "=="},
        {{0xFF, 0xFF}, "//8="},
        {{0x00, 0x00, 0x00, 0x00}, "=="},
        {{0x01, 0x02, 0x03, 0x04, 0x05}, "AQIDBAU="},
    };
    for (const Case& c : cases)
        EXPECT_EQ(digestText(c.bytes), c.text) << hex(c.bytes);
}

// Schneier's published Blowfish vectors (Eric Young's table).
TEST(BlockCipherTest, BlowfishKnownAnswers)
{
    struct Case {
        const char *key, *plain, *cipher;
    } cases[] = {
        {"0000000000000000", "0000000000000000", "4ef997456198dd78"},
        {"ffffffffffffffff", "ffffffffffffffff", "51866fd5b85ecb8a"},
        {"3000000000000000", "1000000000000001", "7d856f9a613063f2"},
        {"0123456789abcdef", "1111111111111111", "61f9c3802281b096"},
        {"fedcba9876543210", "0123456789abcdef", "0aceab0fc6a0a28d"},
    };
    BlowfishAlgo algo;
    EXPECT_EQ(algo.blockSize(), 8u);
    for (const Case& c : cases) {
        algo.setKey(unhex(c.key));
        Bytes block = unhex(c.plain);
        algo.encryptBlock(block.data(), block.data());
        EXPECT_EQ(hex(block), c.cipher) << c.key;
        algo.decryptBlock(block.data(), block.data());
        EXPECT_EQ(hex(block), c.plain) << c.key;
    }
}

// The Twofish paper's 192-bit vectors; a 20-byte key is the 24-byte key with four zero bytes.
TEST(BlockCipherTest, TwofishKnownAnswers192)
{
    TwofishAlgo algo;
    EXPECT_EQ(algo.blockSize(), 16u);
    struct Case {
        const char *key, *plain, *cipher;
    } cases[] = {
        {"0123456789abcdeffedcba98765432100011223344556677", "00000000000000000000000000000000",
         "cfd1d2e5a9be9cdf501f13b892bd2248"},
        {"000000000000000000000000000000000000000000000000", "00000000000000000000000000000000",
         "efa71f788965bd4453f860178fc19101"},
    };
    for (const Case& c : cases) {
        algo.setKey(unhex(c.key));
        Bytes block = unhex(c.plain);
        algo.encryptBlock(block.data(), block.data());
        EXPECT_EQ(hex(block), c.cipher) << c.key;
        algo.decryptBlock(block.data(), block.data());
        EXPECT_EQ(hex(block), c.plain);
    }
    // 20 key bytes schedule exactly like the same bytes padded with zeros to 24.
    const Bytes key20 = unhex("00112233445566778899aabbccddeeff01234567");
    Bytes key24 = key20;
    key24.resize(24, 0);
    TwofishAlgo a, b;
    a.setKey(key20);
    b.setKey(key24);
    Bytes x(16, 0x5A), y(16, 0x5A);
    a.encryptBlock(x.data(), x.data());
    b.encryptBlock(y.data(), y.data());
    EXPECT_EQ(x, y);
}

// Reference for block mode 0 built directly on Crypto++, to check the module's key derivation
// (SHA-0 of the password, 20 bytes, padded), the initial vector and the chaining.
template<class Cipher>
Bytes referenceMode0(std::string_view password, Bytes data, std::size_t paddedKey)
{
    Sha0::Digest digest = Sha0::hash(password);
    Bytes key(digest.begin(), digest.end());
    key.resize(paddedKey, 0);
    typename Cipher::Encryption e(key.data(), key.size());
    const std::size_t b = e.BlockSize();
    Bytes f(b, 0xFF);
    e.ProcessBlock(f.data());
    std::size_t i = 0;
    for (; i + b <= data.size(); i += b) {
        Bytes block(data.begin() + static_cast<std::ptrdiff_t>(i), data.begin() + static_cast<std::ptrdiff_t>(i + b));
        for (std::size_t k = 0; k < b; ++k)
            block[k] ^= f[k];
        e.ProcessBlock(block.data());
        for (std::size_t k = 0; k < b; ++k) {
            data[i + k] = block[k];
            f[k] ^= block[k];
        }
    }
    if (i < data.size()) {
        Bytes t = f;
        e.ProcessBlock(t.data());
        for (std::size_t k = 0; i + k < data.size(); ++k)
            data[i + k] ^= t[k];
    }
    return data;
}

Bytes sample(std::size_t n)
{
    Bytes data(n);
    for (std::size_t i = 0; i < n; ++i)
        data[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return data;
}

// GOST 28147-89 written from the standard's description, to check the module against a computation
// that shares no code with Crypto++: the block is two 32-bit words N1, N2 (little-endian, N1 first),
// the 256-bit key eight words K0..K7 (little-endian); 32 rounds N1, N2 <- N2 ^ f(N1 + Ki mod 2^32), N1
// with i running K0..K7 three times, then K7..K0; the last round does not swap. f substitutes each
// 4-bit group through its S-box (group 0, the lowest bits, through row 0) and rotates the word left
// by 11. The S-boxes are the test parameter set published with GOST R 34.11-94 (the set Applied
// Cryptography prints), which Crypto++'s GOST uses.
struct GostReference {
    static constexpr std::uint8_t kSbox[8][16] = {
        {4, 10, 9, 2, 13, 8, 0, 14, 6, 11, 1, 12, 7, 15, 5, 3},
        {14, 11, 4, 12, 6, 13, 15, 10, 2, 3, 8, 1, 0, 7, 5, 9},
        {5, 8, 1, 13, 10, 3, 4, 2, 14, 15, 12, 7, 6, 0, 9, 11},
        {7, 13, 10, 1, 0, 8, 9, 15, 14, 4, 6, 12, 11, 2, 5, 3},
        {6, 12, 7, 1, 5, 15, 13, 8, 4, 10, 9, 14, 0, 3, 11, 2},
        {4, 11, 10, 0, 7, 2, 1, 13, 3, 6, 8, 5, 9, 12, 15, 14},
        {13, 11, 4, 1, 3, 15, 5, 9, 0, 10, 14, 7, 6, 8, 2, 12},
        {1, 15, 13, 0, 5, 7, 10, 4, 9, 2, 3, 14, 6, 11, 8, 12},
    };

    static std::uint32_t word(const std::uint8_t* p)
    {
        return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
    }
    static void put(std::uint32_t w, std::uint8_t* p)
    {
        for (int i = 0; i < 4; ++i)
            p[i] = static_cast<std::uint8_t>(w >> (8 * i));
    }
    static std::uint32_t f(std::uint32_t x)
    {
        std::uint32_t y = 0;
        for (int i = 0; i < 8; ++i)
            y |= std::uint32_t(kSbox[i][(x >> (4 * i)) & 15]) << (4 * i);
        return y << 11 | y >> 21;
    }

    // The shape referenceMode0() expects of a cipher.
    struct Encryption {
        Encryption(const std::uint8_t* key, std::size_t length)
        {
            EXPECT_EQ(length, 32u);
            for (int i = 0; i < 8; ++i)
                k[static_cast<std::size_t>(i)] = word(key + 4 * i);
        }
        static std::size_t BlockSize() { return 8; }
        void ProcessBlock(std::uint8_t* block) const
        {
            std::uint32_t n1 = word(block), n2 = word(block + 4);
            for (int round = 0; round < 32; ++round) {
                const std::uint32_t key = k[static_cast<std::size_t>(round < 24 ? round % 8 : 7 - round % 8)];
                const std::uint32_t t = n2 ^ f(n1 + key);
                n2 = n1;
                n1 = t;
            }
            put(n2, block);   // the last round's swap undone
            put(n1, block + 4);
        }
        std::array<std::uint32_t, 8> k{};
    };
};

// The module against the reference over many random keys and blocks, both directions.
TEST(BlockCipherTest, GostMatchesTheStandardsRoundFunction)
{
    std::mt19937 rng(28147);
    GostAlgo algo;
    EXPECT_EQ(algo.blockSize(), 8u);
    EXPECT_EQ(algo.maxKeyLength(), 32u);
    for (int n = 0; n < 500; ++n) {
        Bytes key(32);
        for (std::uint8_t& b : key)
            b = static_cast<std::uint8_t>(rng());
        algo.setKey(key);
        const GostReference::Encryption reference(key.data(), key.size());
        for (int m = 0; m < 4; ++m) {
            Bytes plain(8);
            for (std::uint8_t& b : plain)
                b = static_cast<std::uint8_t>(rng());
            Bytes expected = plain;
            reference.ProcessBlock(expected.data());
            Bytes block = plain;
            algo.encryptBlock(block.data(), block.data());
            ASSERT_EQ(hex(block), hex(expected)) << "key " << hex(key) << " block " << hex(plain);
            algo.decryptBlock(block.data(), block.data());
            ASSERT_EQ(block, plain) << "key " << hex(key);
        }
    }
}

// The key of "Gost" is the password's 20-byte SHA-0 digest followed by twelve zero bytes: the
// module's mode 0 over a password equals the reference's over that 32-byte key, and initKey() equals
// setKey() with the padded digest written out (SHA-0 of "abc" is a FIPS 180 vector, checked above).
TEST(BlockModeReferenceTest, GostKeyIsTheDigestZeroPaddedTo32Bytes)
{
    for (std::size_t n : {1u, 8u, 13u, 16u, 40u, 4099u}) {
        EncryptMgr gost;
        gost.select("Gost");
        gost.initKey("abc");
        Bytes a = sample(n);
        gost.encodeBuffer(a);
        EXPECT_EQ(a, referenceMode0<GostReference>("abc", sample(n), 32)) << n;
    }
    GostAlgo fromPassword, fromKey;
    fromPassword.initKey("abc");
    fromKey.setKey(unhex("0164b8a914cd2a5e74c4f7ff082c4d97f1edf880000000000000000000000000"));
    Bytes x(8, 0x3C), y(8, 0x3C);
    fromPassword.encryptBlock(x.data(), x.data());
    fromKey.encryptBlock(y.data(), y.data());
    EXPECT_EQ(x, y);
    // Not padded with anything else: a key with a last byte set differs.
    GostAlgo other;
    other.setKey(unhex("0164b8a914cd2a5e74c4f7ff082c4d97f1edf880000000000000000000000001"));
    Bytes z(8, 0x3C);
    other.encryptBlock(z.data(), z.data());
    EXPECT_NE(x, z);
}

struct ModeCase {
    const char* module;
};

class BlockModeTest : public ::testing::TestWithParam<ModeCase> {
protected:
    void SetUp() override
    {
        mgr.select(GetParam().module);
        mgr.setMode(0);
        mgr.initKey("pass word");
    }
    EncryptMgr mgr;
};

TEST_P(BlockModeTest, RoundTripsEveryLengthAndRestartsEachTime)
{
    for (std::size_t n : {0u, 1u, 5u, 7u, 8u, 9u, 15u, 16u, 17u, 4099u}) {
        const Bytes plain = sample(n);
        Bytes buffer = plain;
        mgr.encodeBuffer(buffer);
        ASSERT_EQ(buffer.size(), n);
        if (n >= 8) {
            EXPECT_NE(buffer, plain) << n;
        }
        // The state was reset: the same value encrypts to the same bytes again.
        Bytes again = plain;
        mgr.encodeBuffer(again);
        EXPECT_EQ(again, buffer) << n;
        mgr.decodeBuffer(buffer);
        EXPECT_EQ(buffer, plain) << n;
        // The stream form is the same transformation.
        EXPECT_EQ(mgr.encode(plain), again) << n;
        EXPECT_EQ(mgr.decode(again), plain) << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Modules, BlockModeTest,
                         ::testing::Values(ModeCase{"Blowfish"}, ModeCase{"Twofish"}, ModeCase{"Gost"}),
                         [](const ::testing::TestParamInfo<ModeCase>& param) { return std::string(param.param.module); });

TEST(BlockModeReferenceTest, MatchesIndependentComputation)
{
    for (std::size_t n : {1u, 8u, 13u, 16u, 40u, 4099u}) {
        EncryptMgr blowfish;
        blowfish.select("blowfish");
        blowfish.initKey("abc");
        Bytes a = sample(n);
        blowfish.encodeBuffer(a);
        EXPECT_EQ(a, referenceMode0<CryptoPP::Blowfish>("abc", sample(n), 20)) << n;

        EncryptMgr twofish;
        twofish.select("TWOFISH");
        twofish.initKey("abc");
        Bytes b = sample(n);
        twofish.encodeBuffer(b);
        EXPECT_EQ(b, referenceMode0<CryptoPP::Twofish>("abc", sample(n), 24)) << n;
    }
}

TEST(BlockModeReferenceTest, DifferentPasswordsGiveDifferentBytes)
{
    EncryptMgr a, b;
    a.select("Gost");
    b.select("Gost");
    a.initKey("one");
    b.initKey("One");
    Bytes x = sample(20), y = sample(20);
    a.encodeBuffer(x);
    b.encodeBuffer(y);
    EXPECT_NE(x, y);
}

TEST(EncryptMgrTest, NoModuleOrNoKeyIsGeneralError)
{
    EncryptMgr mgr;
    Bytes data = sample(8);
    EXPECT_THROW(
        {
            try {
                mgr.encodeBuffer(data);
            } catch (const Error& e) {
                EXPECT_STREQ(e.what(), "General error");
                throw;
            }
        },
        Error);
    EXPECT_THROW(mgr.setMode(0), Error);
    EXPECT_THROW(mgr.initKey("x"), Error);
    EXPECT_THROW(mgr.decode(data), Error);
    mgr.select("Blowfish");
    EXPECT_THROW(mgr.encodeBuffer(data), Error);   // no key yet
    mgr.initKey("x");
    mgr.setMode(1);
    EXPECT_THROW(mgr.encodeBuffer(data), Error);   // only mode 0 exists
    mgr.setMode(0);
    EXPECT_NO_THROW(mgr.encodeBuffer(data));
}

TEST(EncryptMgrTest, UnknownModule)
{
    EncryptMgr mgr;
    try {
        mgr.select("Rijndael");
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Encryption algorithm module 'Rijndael' not found");
    }
}

TEST(EncryptMgrTest, StreamProgressRunsFromZeroToHundredAndBack)
{
    EncryptMgr mgr;
    std::vector<int> seen;
    mgr.setProgressHandlers([&](int p) { seen.push_back(p); }, nullptr);
    mgr.select("Blowfish");
    mgr.initKey("k");
    mgr.encode(sample(10000));
    EXPECT_EQ(seen, (std::vector<int>{0, 41, 82, 100, 0}));
}

// A class registered again keeps its slot and takes the new name; reselecting the same class keeps
// the module instance and its key.
struct OtherBlowfish : BlowfishAlgo {};

TEST(ModuleRegistryTest, RegisterReplacesNameOfSameClass)
{
    ModuleRegistry<EncryptAlgo> registry;
    registry.add<BlowfishAlgo>("Blowfish");
    registry.add<OtherBlowfish>("Other");
    registry.add<BlowfishAlgo>("BF");
    EXPECT_EQ(registry.names(), (std::vector<std::string>{"BF", "Other"}));
    EXPECT_FALSE(registry.find("Blowfish"));
    ASSERT_TRUE(registry.find("bf"));
    EXPECT_EQ(registry.find("bf")->type, std::type_index(typeid(BlowfishAlgo)));

    EXPECT_EQ(encryptionModules().names(), (std::vector<std::string>{"Blowfish", "Twofish", "Gost"}));
    EXPECT_EQ(compressionModules().names(), (std::vector<std::string>{"ZLIB"}));
}

TEST(ModuleRegistryTest, ReselectingTheSameClassKeepsTheKey)
{
    EncryptMgr mgr;
    mgr.select("Blowfish");
    mgr.initKey("k");
    const EncryptAlgo* first = mgr.algo();
    mgr.select("BLOWFISH");
    EXPECT_EQ(mgr.algo(), first);
    Bytes data = sample(8);
    EXPECT_NO_THROW(mgr.encodeBuffer(data));
    mgr.select("Twofish");
    EXPECT_NE(mgr.algo(), first);
    EXPECT_THROW(mgr.encodeBuffer(data), Error);   // a fresh module has no key
}

} // namespace
} // namespace tome
