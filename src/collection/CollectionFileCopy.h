// CollectionFileCopy: puts a copy of a collection file in place without ever exposing a half-written
// target.
//
// The bytes go to a new temporary file in the target's own folder, which is synced to disk, checked
// against the source's length, given the target's permission bits (or the default ones for a new
// file), and renamed over the target; then the folder is synced so the rename survives a crash.
// Every step's failure removes the temporary file and leaves the target exactly as it was.
//
// A test may make any step fail through `failAt` to prove that.
#pragma once

#include <QString>

#include <functional>

namespace shelfwise {

class CollectionFileCopy {
public:
    enum class Step { Create, Write, Sync, Check, Rename };

    // Asked before each step; true makes that step fail.
    std::function<bool(Step)> failAt;

    // False when any step failed; the target is then untouched and no temporary file is left.
    bool copy(const QString& source, const QString& target) const;

    // Copies `source` to a file that must not exist yet (created with mode 0600). False when it
    // exists or any write fails; a partly written file is removed.
    static bool copyToNewFile(const QString& source, const QString& target);
};

} // namespace shelfwise
