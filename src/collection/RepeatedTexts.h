// RepeatedTexts: texts made from stored values that repeat from row to row (pick-list values, store
// names, borrowers). Each distinct value, or pair of values, is made into its text once and the rows
// share that text instead of holding copies of their own. Up to kMaxValues are kept; past that, a
// text is made afresh each time and lasts until the next call. RepeatedValues<T> does the same for
// texts of another type (a CSV cell's UTF-8 bytes).
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace shelfwise {

template <typename T>
class RepeatedValues {
public:
    static constexpr std::size_t kMaxValues = 4096;

    // The text of the stored value `a`, made by `make` the first time it is seen.
    template <typename Make>
    const T& text(std::string_view a, Make&& make)
    {
        return text(a, {}, std::forward<Make>(make));
    }

    // The text of the pair `a`, `b`, made by `make` the first time the pair is seen.
    template <typename Make>
    const T& text(std::string_view a, std::string_view b, Make&& make)
    {
        // The key: the first value's length, then both values, so no two pairs share one.
        const auto length = static_cast<std::uint32_t>(a.size());
        m_key.assign(reinterpret_cast<const char*>(&length), sizeof length);
        m_key.append(a);
        m_key.append(b);
        if (const auto found = m_texts.find(std::string_view(m_key)); found != m_texts.end())
            return found->second;
        if (m_texts.size() >= kMaxValues) {
            m_spare = make();
            return m_spare;
        }
        return m_texts.emplace(m_key, make()).first->second;
    }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
    };

    std::unordered_map<std::string, T, Hash, std::equal_to<>> m_texts;
    std::string m_key;
    T m_spare;
};

using RepeatedTexts = RepeatedValues<QString>;

} // namespace shelfwise
