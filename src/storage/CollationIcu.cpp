/*
 * Compares and sort-keys stored text with two ICU collators of one locale: a tertiary one for
 * case-sensitive work and a secondary one when case is ignored. Texts that read as UTF-8, plain
 * ASCII included, go straight to ICU's UTF-8 comparison. All others, and any call of that
 * comparison that reports an error, are decoded character by character into UTF-16 by the rules of
 * CollationText. Sort keys are always built from the UTF-16 form, and each thread keeps its own
 * conversion storage.
 */
#include "storage/CollationIcu.h"

#include "storage/CollationText.h"
#include "storage/Error.h"

#include <unicode/ucol.h>
#include <unicode/utypes.h>

#include <array>
#include <climits>
#include <string>

namespace tome {

namespace {

constexpr std::size_t kStackUnits = 256;

// UTF-16 form of stored text: on the stack for short texts, else in a buffer of the calling thread
// that keeps its capacity, so comparing allocates nothing once warm.
class Utf16Text {
public:
    Utf16Text(std::string_view text, std::u16string& large) : large_(large)
    {
        const TextEncoding enc = detectTextEncoding(text);
        // UTF-16 never needs more units than the text has bytes, in either encoding.
        UChar* out = text.size() <= kStackUnits ? small_.data() : (large_.resize(text.size()), large_.data());
        std::size_t n = 0;
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t len = characterLength(text, i, enc);
            const char32_t cp = decodeCharacter(text, i, len, enc);
            // A code point above U+FFFF becomes a surrogate pair, so U+1F600 gives 0xD83D then
            // 0xDE00.
            if (cp >= 0x10000) {
                out[n++] = static_cast<UChar>(0xD800 + ((cp - 0x10000) >> 10));
                out[n++] = static_cast<UChar>(0xDC00 + ((cp - 0x10000) & 0x3FF));
            } else {
                out[n++] = static_cast<UChar>(cp);
            }
            i += len;
        }
        data_ = out;
        length_ = static_cast<std::int32_t>(n);
    }
    Utf16Text(const Utf16Text&) = delete;
    Utf16Text& operator=(const Utf16Text&) = delete;

    const UChar* data() const { return data_; }
    std::int32_t length() const { return length_; }

private:
    std::array<UChar, kStackUnits> small_{};
    std::u16string& large_;
    const UChar* data_ = nullptr;
    std::int32_t length_ = 0;
};

bool isAscii(std::string_view s)
{
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// Pure ASCII is the same bytes in both encodings, so it may take the UTF-8 path even though
// detectTextEncoding classes it as Windows-1252.
bool readsAsUtf8(std::string_view s) { return isAscii(s) || detectTextEncoding(s) == TextEncoding::Utf8; }

// Maps ICU's three-way result to the -1, 0 or 1 that Collation::compare promises.
int sign(UCollationResult r) { return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0; }

} // namespace

void CollationIcu::CollatorCloser::operator()(UCollator* c) const { ucol_close(c); }

CollationIcu::CollationIcu(const std::string& localeName)
{
    // Two separate collators let each keep a fixed strength, so compare() changes no attribute per
    // call. If either fails to open, the error is thrown and unique_ptr closes the one already
    // opened.
    for (auto* slot : {&tertiary_, &secondary_}) {
        UErrorCode status = U_ZERO_ERROR;
        slot->reset(ucol_open(localeName.c_str(), &status));
        if (U_FAILURE(status) || !*slot)
            throw Error("Cannot open the collation of locale '" + localeName + "'");
    }
    UErrorCode status = U_ZERO_ERROR;
    ucol_setStrength(tertiary_.get(), UCOL_TERTIARY);
    ucol_setStrength(secondary_.get(), UCOL_SECONDARY);
    ucol_setAttribute(secondary_.get(), UCOL_STRENGTH, UCOL_SECONDARY, &status);
    if (U_FAILURE(status))
        throw Error("Cannot open the collation of locale '" + localeName + "'");
}

CollationIcu::~CollationIcu() = default;

int CollationIcu::compare(std::string_view a, std::string_view b, bool ignoreCase) const
{
    // Byte-equal texts are equal at any strength, so ICU is skipped for them.
    if (a == b)
        return 0;
    const UCollator* coll = ignoreCase ? secondary_.get() : tertiary_.get();
    // The size checks are needed because ICU takes int32 lengths. A UTF-8 comparison that fails
    // falls through to the UTF-16 path below.
    if (a.size() <= INT_MAX && b.size() <= INT_MAX && readsAsUtf8(a) && readsAsUtf8(b)) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult r = ucol_strcollUTF8(coll, a.data(), static_cast<std::int32_t>(a.size()), b.data(),
                                                    static_cast<std::int32_t>(b.size()), &status);
        if (U_SUCCESS(status))
            return sign(r);
    }
    // There are two buffers because both texts must stay converted at the same time.
    thread_local std::u16string largeA, largeB;
    const Utf16Text ua(a, largeA);
    const Utf16Text ub(b, largeB);
    return sign(ucol_strcoll(coll, ua.data(), ua.length(), ub.data(), ub.length()));
}

void CollationIcu::sortKey(std::string_view text, bool ignoreCase, std::string& key) const
{
    const UCollator* coll = ignoreCase ? secondary_.get() : tertiary_.get();
    thread_local std::u16string large;
    const Utf16Text u(text, large);
    // The key's own capacity is the first guess, at least 32 bytes. ICU returns the full length it
    // needs, including a terminating zero, so a buffer that is too small is grown to that length
    // and the call repeated. For example, needed 40 with 32 bytes grows the key to 40, retries,
    // then trims it to 39.
    key.resize(key.capacity() > 32 ? key.capacity() : 32);
    for (;;) {
        const std::int32_t needed = ucol_getSortKey(coll, u.data(), u.length(),
                                                    reinterpret_cast<std::uint8_t*>(key.data()),
                                                    static_cast<std::int32_t>(key.size()));
        // A result of zero or less leaves an empty key.
        if (needed <= 0) {
            key.clear();
            return;
        }
        if (static_cast<std::size_t>(needed) <= key.size()) {
            key.resize(static_cast<std::size_t>(needed) - 1); // drop the terminating zero byte
            return;
        }
        key.resize(static_cast<std::size_t>(needed));
    }
}

} // namespace tome
