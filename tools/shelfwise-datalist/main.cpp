// shelfwise-datalist: builds the shipped pick-list store from its readable source.
//
//   shelfwise-datalist SOURCE.txt OUTPUT.lst
//
// Reads the sections and entries of SOURCE (UTF-8, see collection/picklists/PickListDefaults.h) and
// writes a new store at OUTPUT with the program's own engine. Exit 0 on success, 1 when the source
// is wrong or the store cannot be written, 2 on a usage error.
#include "collection/picklists/PickListDefaults.h"
#include "collection/picklists/PickListStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: shelfwise-datalist SOURCE.txt OUTPUT.lst\n", stderr);
        return 2;
    }
    const QString source = QFile::decodeName(argv[1]);
    const QString output = QFile::decodeName(argv[2]);
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "shelfwise-datalist: cannot read %s\n", argv[1]);
        return 1;
    }
    const auto parsed = shelfwise::PickListDefaults::parse(QString::fromUtf8(file.readAll()));
    if (!parsed.error.isEmpty()) {
        std::fprintf(stderr, "%s:%s\n", argv[1], qPrintable(parsed.error.section(QLatin1Char(' '), 1)));
        return 1;
    }
    try {
        QDir().mkpath(QFileInfo(output).absolutePath());
        shelfwise::PickListStore::create(output, parsed.entries);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "shelfwise-datalist: %s\n", e.what());
        return 1;
    }
    return 0;
}
