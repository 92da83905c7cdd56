// CollectionSampleGenerator: writes a realistic, reproducible collection through the collection's
// table cursors, for tests, benchmarks and demonstrations.
//
// The same options (count and seed) always give the same rows. A collection holds:
//   - plain folders nested three deep under My Collection (some locked) and a folder in My Wishlist;
//   - box sets holding several DVDs each;
//   - DVDs in the roots, the folders and the box sets, about one in twenty on the wishlist;
//   - one to four discs per DVD (a few with twenty), ten to thirty cast and crew rows per disc;
//   - pick-list style values (genres, studios, regions, audio tracks, subtitles ...) joined by "|",
//     with item-local values now and then, texts with accented and non-Latin characters;
//   - four currencies, purchases of DVDs and box sets in them, loans (some returned), custom values
//     of DVDs, discs and box sets, and the settings row that turns multiple currencies and custom
//     data on;
//   - when a cover maker is given, JPEG covers in the DVDs' image blob fields (front for every DVD,
//     back for about half), and the settings say images are stored inside the collection.
// Rows are written in batches (no flush per row); the caller saves the collection.
//
// The random numbers come from our own generator (splitmix64), so the rows do not depend on the
// standard library's distributions.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

namespace shelfwise {

class CollectionData;

struct SampleCounts {
    int folders = 0;        // plain folders
    int lockedFolders = 0;
    int boxSets = 0;
    int dvds = 0;
    int wishlistDvds = 0;   // DVDs in My Wishlist or one of its folders
    int discs = 0;
    int castCrew = 0;
    int purchases = 0;
    int loans = 0;
    int customs = 0;
    int currencies = 0;
    int images = 0;
    qint64 imageBytes = 0;
};

class CollectionSampleGenerator {
public:
    // What a cover maker is asked to draw.
    struct Cover {
        QString title;
        int dvdNumber = 0;    // 0-based
        int slot = 1;         // 1 = front, 2 = back
        std::uint64_t seed = 0;
    };
    // Returns the JPEG bytes of a cover (empty = none).
    using CoverMaker = std::function<QByteArray(const Cover&)>;
    // Told the number of DVDs written so far, now and then.
    using Progress = std::function<void(int dvdsWritten)>;

    explicit CollectionSampleGenerator(int dvds, std::uint64_t seed = 1);

    void setCoverMaker(CoverMaker maker) { m_coverMaker = std::move(maker); }
    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // Writes the sample into the open collection `data` (normally a new, empty one). Raises the
    // engine's errors.
    SampleCounts fill(CollectionData& data);

private:
    int m_dvds;
    std::uint64_t m_seed;
    CoverMaker m_coverMaker;
    Progress m_progress;
};

} // namespace shelfwise
