// The recent-files list kept in `mru.ini`: plain text, one full path per line, newest first, at most
// four entries. Adding a path that is already listed moves it to the top.
#pragma once

#include <QString>
#include <QStringList>

namespace shelfwise {

class RecentFiles {
public:
    static constexpr int kMaxEntries = 4;

    // Reads `path`; a missing or unreadable file gives an empty list. Blank lines and repeats are dropped.
    static RecentFiles load(const QString& path);
    // Writes the list (mode 0600) through a temporary file renamed over `path`.
    bool save(const QString& path) const;

    const QStringList& files() const { return m_files; }

    // Puts `path`, made absolute, at the top.
    void add(const QString& path);
    void remove(const QString& path);

    // "&1 name" ... "&4 name": the accelerator digit and the file name without its folder. An ampersand in
    // the name is doubled so it shows as itself.
    QStringList menuCaptions() const;
    static QString menuCaption(int index, const QString& path);

private:
    static QString expanded(const QString& path);
    QStringList m_files;
};

} // namespace shelfwise
