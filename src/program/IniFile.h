// A Windows-style INI file held in memory: section lines in square brackets, followed by key=value lines.
//
// Section and key names are compared ignoring case; values are stored as they are (no quoting, no
// escapes). Rewriting keeps the order of sections and keys and every line the reader does not understand
// (comments, blank lines, stray text), so a user's hand edits survive a save. A missing or unreadable
// file reads as an empty one. Files are UTF-8.
#pragma once

#include <QFileDevice>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace shelfwise {

class IniFile {
public:
    IniFile() = default;

    // Reads `path`; a missing or unreadable file gives an empty IniFile.
    static IniFile load(const QString& path);
    static IniFile fromText(const QString& text);

    // Writes the whole file through a temporary file that is renamed over `path`. With
    // `privateFile` the file gets mode 0600 before any content is written. False when any step fails;
    // the old file is then left untouched.
    bool save(const QString& path, bool privateFile = false) const;
    QString toText() const;

    bool hasSection(const QString& section) const;
    bool hasKey(const QString& section, const QString& key) const;
    QStringList sectionNames() const;
    QStringList keyNames(const QString& section) const;

    // The first value of `key` in `section`, or nothing when there is none.
    std::optional<QString> value(const QString& section, const QString& key) const;

    QString readString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // A decimal integer (optional sign, surrounding blanks allowed); anything else gives the default.
    int readInt(const QString& section, const QString& key, int defaultValue) const;
    // True for any non-zero integer; a value that is no integer gives the default.
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;

    // Changes the first value of `key`, or appends the key to its section (appending the section when
    // it is missing). Line breaks in `value` are replaced by blanks so one value stays one line.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInt(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);

    // Removes every line of `key` in `section`.
    void deleteKey(const QString& section, const QString& key);
    // Removes the section with all its lines.
    void eraseSection(const QString& section);

private:
    struct Line {
        QString raw;  // the text as read (or as written for a key line)
        QString key;  // empty for lines that are no key=value pair
        QString value;
    };
    struct Section {
        QString name;
        QString header; // the section line as read
        QList<Line> lines;
    };

    const Section* findSection(const QString& name) const;
    Section* findSection(const QString& name);
    static const Line* findLine(const Section& section, const QString& key);

    QList<Line> m_preamble; // lines before the first section line
    QList<Section> m_sections;
};

} // namespace shelfwise
