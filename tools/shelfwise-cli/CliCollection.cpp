/*
 * Prints lines for the CLI and implements CliCollection on top of CollectionData, using the CLI's
 * UI and the collection keys from the program's options file. open checks the file exists, opens
 * it, and on failure prints one reason on stderr. save writes back, and the destructor closes only
 * a collection that opened. tree builds the program's tree, showing locked folders only when the
 * password allows.
 */
#include "CliCollection.h"

#include "collection/CollectionKeySetting.h"
#include "program/AppPaths.h"
#include "program/IniFile.h"
#include "tree/TreeBuilder.h"
#include "tree/TreeNode.h"

#include <QFileInfo>

#include <cstdio>

#include <unistd.h>

namespace shelfwise {

void cliOut(const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    // Writing an explicit byte count outputs the UTF-8 bytes exactly, without relying on a
    // terminating NUL.
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    std::fputc('\n', stdout);
}

void cliErr(const QString& line) { std::fprintf(stderr, "%s\n", line.toUtf8().constData()); }

// The collection key is the program's setting, so a collection the program protects opens here too.
CliCollection::CliCollection(CliUi& ui)
    : m_ui(ui), m_data(ui, collectionKeysFrom(IniFile::load(AppPaths().optionsIni())))
{
    // Every upgrade question is answered yes, so an older collection is upgraded without asking.
    m_data.setUpgradeHandlers([] { return true; });
}

CliCollection::~CliCollection()
{
    if (m_open)
        m_data.closeCollectionFile();
}

bool CliCollection::open(const QString& file)
{
    m_path = QFileInfo(file).absoluteFilePath();
    if (!QFileInfo(m_path).isFile()) {
        cliErr(QStringLiteral("No such collection file: ") + file);
        return false;
    }
    m_open = m_data.openCollectionFile(m_path);
    // The most specific reason wins: a wrong --password, then a password that was needed but not
    // given, then a general failure, unless the UI has already reported one.
    if (!m_open && m_ui.passwordAsked() && m_ui.passwordGiven())
        cliErr(QStringLiteral("The password given with --password does not open %1.").arg(file));
    else if (!m_open && m_ui.passwordAsked())
        cliErr(QStringLiteral("The collection %1 is protected: give its password with --password%2.")
                   .arg(file, isatty(STDIN_FILENO) ? QString() : QStringLiteral(" (no terminal to ask on)")));
    else if (!m_open && !m_ui.told())
        cliErr(QStringLiteral("Could not open the collection ") + file);
    return m_open;
}

bool CliCollection::save()
{
    if (m_data.saveCollectionFile(m_path))
        return true;
    if (!m_ui.told())
        cliErr(QStringLiteral("Could not save the collection ") + m_path);
    return false;
}

std::unique_ptr<TreeNode> CliCollection::tree(const std::optional<QString>& password)
{
    const QString own = m_data.security().password;
    TreeBuilder builder(m_data);
    // The same rule as the filter command: a matching password, or any password when the
    // collection has none.
    builder.setShowLockedFolders(password && (own.isEmpty() || *password == own));
    return builder.build();
}

} // namespace shelfwise
