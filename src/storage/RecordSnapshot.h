// RecordSnapshot: a record held for decoding its fields one at a time, later -- its plain image,
// its place, and its blob generation when it was taken (see TableStorage::snapshotRecord).
//
// Design. Taking a snapshot used to copy the whole image, however few of its fields were read. While
// the file lock is held the image can be had straight from the file's map, and those bytes stay
// exactly as read until something writes to the file, the lock is let go or the medium is replaced.
// So a snapshot taken there *borrows* them: it registers with the file's MapLoans, and before any of
// those events the file-access layer settles every loan (each borrower copies its bytes then). A
// snapshot taken any other way (page cache, a decrypted copy) copies its image at once, as before.
//
// Invariants:
//   1. image() shows the bytes the record held when the snapshot was taken, for as long as the
//      snapshot lives or until it is taken again.
//   2. A snapshot is registered with a MapLoans exactly while its image is borrowed from a map.
#pragma once

#include "storage/OrderList.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tome {

class MapLoans;

class RecordSnapshot {
public:
    RecordSnapshot() = default;
    ~RecordSnapshot();
    RecordSnapshot(const RecordSnapshot&) = delete;
    RecordSnapshot& operator=(const RecordSnapshot&) = delete;

    std::span<const std::uint8_t> image() const { return m_image; }
    // Takes a copy of `bytes` (reusing the snapshot's room).
    void keep(std::span<const std::uint8_t> bytes);
    // Points at `bytes` of a file's map, registered with that file's loans until they are settled.
    void borrow(std::span<const std::uint8_t> bytes, MapLoans& loans);
    bool borrowed() const { return m_loans != nullptr; }

    OrderItem item;
    std::uint64_t blobGeneration = 0;

private:
    friend class MapLoans;
    // Copies the borrowed bytes into the snapshot's own room; the caller forgets the registration.
    void settle();
    void leaveLoans();

    std::vector<std::uint8_t> m_copy;
    std::span<const std::uint8_t> m_image;
    MapLoans* m_loans = nullptr;
};

// The snapshots borrowing bytes of one file's map (owned by the file-access object, DBFileIO).
class MapLoans {
public:
    MapLoans() = default;
    ~MapLoans() { settleAll(); }
    MapLoans(const MapLoans&) = delete;
    MapLoans& operator=(const MapLoans&) = delete;

    // Every borrower copies its bytes now and is no borrower any more. Called before the file is
    // written or truncated, before its lock is let go and before its medium goes away.
    void settleAll();
    std::size_t count() const { return m_borrowers.size(); }

private:
    friend class RecordSnapshot;
    std::vector<RecordSnapshot*> m_borrowers;
};

} // namespace tome
