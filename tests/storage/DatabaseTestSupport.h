// Helpers for the database, session and compaction tests: a scratch folder and short field lists.
#pragma once

#include "storage/Database.h"
#include "storage/DatabaseFieldDef.h"
#include "storage/Error.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tome::testing {

class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tomedb-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string file(const std::string& name) const { return (m_path / name).string(); }
    const std::filesystem::path& path() const { return m_path; }
    // Names of the entries of the folder.
    std::vector<std::string> entries() const
    {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(m_path))
            out.push_back(e.path().filename().string());
        return out;
    }

private:
    std::filesystem::path m_path;
};

inline std::string fileBytes(const std::string& path)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec)
        return {};
    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::ifstream in(path, std::ios::binary);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// The message of the tome::Error that `fn` raises, or "" when it raises none.
template<class Fn>
std::string errorOf(Fn&& fn)
{
    try {
        fn();
    } catch (const Error& e) {
        return e.what();
    }
    return {};
}

// A plain (unprocessed) database file with the options the program uses.
inline void createPlainDatabase(const std::string& path)
{
    Database creator;
    ASSERT_TRUE(creator.createDatabase(path, false, 1, "ZIP", false, "Blowfish", "collection", true));
}

// prefix followed by the number (built without operator+, which trips a false g++ 12 warning).
inline std::string numbered(const std::string& prefix, int n)
{
    std::string out = prefix;
    out += std::to_string(n);
    return out;
}

inline std::vector<DatabaseFieldDef> integerFields(int count, const std::string& prefix = "F")
{
    std::vector<DatabaseFieldDef> out;
    for (int i = 0; i < count; ++i)
        out.emplace_back(numbered(prefix, i), FieldType::Integer);
    return out;
}

} // namespace tome::testing
