// ImageFileBatch: writes many picture files into Images/ through one handle on the folder, for
// callers that write hundreds or thousands of them in a row (the image storage conversion).
//
// Each file is written as ImageStore::writeNewFileBytes promises: the bytes go to a temporary file
// first -- an unnamed one in the folder where the file system allows, else a hidden one created
// exclusively -- which then takes a new program name ("img_" + 32 upper-case hexadecimal digits of a
// new GUID + ".jpg") without ever replacing a file of that name, so a file under a program name is
// always whole and no other file is overwritten. A write that fails leaves nothing behind. Files are
// owner-readable and -writable only, like other temporary files given their name.
//
// The folder is made (when missing) and opened at the first write and stays open until the batch
// goes away; the names are resolved against that handle, not the whole path, every time.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <cstddef>
#include <optional>
#include <string_view>

namespace shelfwise {

class ImageFileBatch {
public:
    // How a temporary file is made and named. By default the first that works here, in this order;
    // tests start further down to try each.
    enum class Temporary {
        UnnamedLinkedByHandle,   // linked through its handle (needs a right not every process has)
        UnnamedLinkedThroughProc,   // linked through /proc/self/fd
        Named,   // a hidden file renamed
    };

    explicit ImageFileBatch(QString imagesDir, Temporary first = Temporary::UnnamedLinkedByHandle);
    ~ImageFileBatch();
    ImageFileBatch(const ImageFileBatch&) = delete;
    ImageFileBatch& operator=(const ImageFileBatch&) = delete;

    // Writes `bytes` to a new file; its name, or nothing when it could not be written.
    std::optional<QString> write(std::string_view bytes);

    static constexpr std::size_t kNameLength = 4 + 32 + 4;   // "img_" + 32 hex digits + ".jpg"

private:
    static constexpr std::size_t kRandomPerName = 4;   // 32-bit words: 128 bits
    static constexpr std::size_t kNamesPerDraw = 64;

    bool openFolder();
    std::array<char, kNameLength + 1> newName();
    std::optional<std::optional<QString>> writeUnnamed(std::string_view bytes);
    std::optional<QString> writeNamed(std::string_view bytes);

    QString m_imagesDir;
    int m_dir = -1;
    bool m_folderFailed = false;
    std::array<std::uint32_t, kRandomPerName * kNamesPerDraw> m_random{};
    std::size_t m_randomUsed = m_random.size();   // words of m_random already used
    Temporary m_temporary;   // the first that may work; moves down as the writes learn
};

} // namespace shelfwise
