// Sizes, offsets and limits of the TomeDB file format (docs/tomedb-format.md tells the whole story).
//
// The file is a fixed front of kFrontSize bytes -- tag, comment and user data, options, table
// directory -- followed by a data area that only ever grows at its end. All integers are
// little-endian; every file offset is a signed 32-bit number, so no byte may lie at or beyond
// kMaxFileSize.
#pragma once

#include <cstdint>

namespace tome::format {

// Front of the file.
inline constexpr int kTagOffset = 0;
inline constexpr int kTagSize = 12;
inline constexpr int kSignatureSize = 7;          // "TomeDB" and a NUL
inline constexpr int kVersionSize = 5;            // version text, NUL-terminated
inline constexpr char kSignature[] = "TomeDB";
inline constexpr char kVersion[] = "2.0";

inline constexpr int kCommentBlockOffset = 12;
inline constexpr int kCommentBlockSize = 2305;
inline constexpr int kCommentSize = 257;          // 256 characters and a NUL; encrypted as one unit
inline constexpr int kMaxCommentLength = 256;
inline constexpr int kUserDataSize = 2048;

inline constexpr int kOptionsOffset = 2317;
inline constexpr int kOptionsSize = 472;
inline constexpr int kFillerSize = 256;
inline constexpr int kDigestTextSize = 129;       // at most 128 characters and a NUL

inline constexpr int kDirectoryOffset = 2789;
inline constexpr int kDirectorySize = 1032;
inline constexpr int kMaxTables = 256;

inline constexpr int kFrontSize = 3821;           // size of a new database without tables

// Structures of the data area.
inline constexpr int kNameSize = 33;              // 32 characters and a NUL
inline constexpr int kMaxNameLength = 32;
inline constexpr int kTableHeaderSize = 4821;
inline constexpr int kFieldEntrySize = 43;
inline constexpr int kFieldSlots = 96;
inline constexpr int kMaxFields = 95;
inline constexpr int kIndexEntrySize = 78;
// Fields of an index entry (name, options, 8 key field slots, index-tab offset, head, 4 reserved).
inline constexpr int kIndexEntryTabOffset = 66;   // int32: file offset of the first index-tab block
inline constexpr int kIndexEntryHead = 70;        // int32: record number at the head of the chain
inline constexpr int kMaxIndexes = 8;
inline constexpr int kMaxKeyFields = 8;
inline constexpr int kMinTextSize = 1;
inline constexpr int kMaxTextSize = 8192;

// Table header layout.
inline constexpr int kHeaderRecordTabOffset = 33;
inline constexpr int kHeaderRecordTabCount = 37;
inline constexpr int kHeaderAutoIncCounter = 41;
inline constexpr int kHeaderFieldCount = 45;
inline constexpr int kHeaderFields = 49;
inline constexpr int kHeaderIndexCount = 4177;
inline constexpr int kHeaderIndexes = 4181;

// Record tab and index tab chains: a 4-byte next-block offset and 1024 item slots per block.
inline constexpr int kItemsPerBlock = 1024;
inline constexpr int kRecordTabItemSize = 5;
inline constexpr int kIndexTabItemSize = 8;
inline constexpr int kRecordTabBlockSize = 4 + kItemsPerBlock * kRecordTabItemSize;   // 5124
inline constexpr int kIndexTabBlockSize = 4 + kItemsPerBlock * kIndexTabItemSize;     // 8196

// Blob areas are padded with zero bytes to the next multiple of 64, always at least one byte.
inline constexpr int kBlobHeaderSize = 20;
inline constexpr int kBlobAreaUnit = 64;
constexpr std::int64_t blobAreaSize(std::int64_t storedSize) { return (storedSize / kBlobAreaUnit + 1) * kBlobAreaUnit; }

// Offsets are int32: the file ends before 2 GiB.
inline constexpr std::int64_t kMaxFileSize = INT32_MAX;

// Index options, one bit each.
inline constexpr std::uint8_t kIndexPrimary = 0x01;
inline constexpr std::uint8_t kIndexUnique = 0x02;
inline constexpr std::uint8_t kIndexDescending = 0x04;
inline constexpr std::uint8_t kIndexCaseInsensitive = 0x08;

static_assert(kTagSize + kCommentBlockSize + kOptionsSize + kDirectorySize == kFrontSize);
static_assert(kCommentSize + kUserDataSize == kCommentBlockSize);
static_assert(kHeaderFields + kFieldSlots * kFieldEntrySize == kHeaderIndexCount);
static_assert(kHeaderIndexes + kMaxIndexes * kIndexEntrySize + 16 == kTableHeaderSize);
static_assert(kNameSize + 1 + kMaxKeyFields * 4 == kIndexEntryTabOffset);
static_assert(kIndexEntryTabOffset + 4 == kIndexEntryHead && kIndexEntryHead + 4 + 4 == kIndexEntrySize);

} // namespace tome::format
