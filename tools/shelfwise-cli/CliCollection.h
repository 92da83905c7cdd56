// CliCollection: a collection opened for one shelfwise-cli command through the program's collection
// layer -- a working copy beside the file, locked while open, removed at the end. The user's file
// is only written by save(), which the commands that change a collection call when they are done.
#pragma once

#include "CliUi.h"

#include "collection/CollectionData.h"

#include <QString>

#include <memory>
#include <optional>

namespace shelfwise {

class TreeNode;

class CliCollection {
public:
    explicit CliCollection(CliUi& ui);
    ~CliCollection();
    CliCollection(const CliCollection&) = delete;
    CliCollection& operator=(const CliCollection&) = delete;

    // Opens `file`; on failure says why on stderr.
    bool open(const QString& file);
    // Saves the working copy over the opened file through the program's save; on failure says why.
    bool save();
    CollectionData& data() { return m_data; }
    const QString& path() const { return m_path; }

    // The tree as the program shows it; locked folders only when `password` unlocks them.
    std::unique_ptr<TreeNode> tree(const std::optional<QString>& password);

private:
    CliUi& m_ui;
    CollectionData m_data;
    QString m_path;
    bool m_open = false;
};

// A line on stdout (UTF-8) and a line on stderr.
void cliOut(const QString& line);
void cliErr(const QString& line);

} // namespace shelfwise
