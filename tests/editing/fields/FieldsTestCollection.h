// A new collection for the field editor tests, with a pick-list store of its own, helpers that
// add rows with chosen text fields and read a field of every row, and a medium that fails chosen
// writes.
#pragma once

#include "collection/CollectionData.h"
#include "collection/TextCodec.h"
#include "collection/picklists/PickListStore.h"
#include "storage/Table.h"
#include "support/FaultInjectingMedium.h"
#include "support/ScriptedUi.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <utility>
#include <vector>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& texts, std::ostream* os) { *os << '[' << texts.join("; ").toStdString() << ']'; }

namespace shelfwise::test {

using Fields = std::vector<std::pair<const char*, QString>>;

class FieldsTestCollection {
public:
    FieldsTestCollection()
    {
        if (!dir.isValid() || !data->createNewCollection(dir.path()))
            throw std::runtime_error("cannot create the test collection");
        if (!store.open())
            throw std::runtime_error("cannot open the pick-list store");
        ui.messages.clear();   // the notice that the store started empty
    }

    // Appends a row with the given text fields (integer fields keep their defaults).
    static void addRow(tome::Table& table, const Fields& fields)
    {
        table.append();
        for (const auto& [field, value] : fields)
            table.fieldByName(field).setString(TextCodec::encode(value));
        table.post();
    }

    // `field` of every row, in table order, whatever the cursor's filter.
    QStringList column(tome::Table& shared, const char* field)
    {
        tome::Table t(data.get());
        t.setDatabaseName(shared.databaseName());
        t.setTableName(shared.tableName());
        t.open();
        QStringList out;
        for (t.first(); !t.eof(); t.next())
            out << TextCodec::decode(t.fieldByName(field).bytes());
        return out;
    }

    tome::testing::FaultInjectingMedium& faults()
    {
        if (!medium) {
            data->database().wrapConnectedMedium([this](std::unique_ptr<tome::Medium> inner) {
                auto m = std::make_unique<tome::testing::FaultInjectingMedium>(std::move(inner));
                medium = m.get();
                return std::unique_ptr<tome::Medium>(std::move(m));
            });
        }
        return *medium;
    }

    QTemporaryDir dir;
    ScriptedUi ui;
    std::unique_ptr<CollectionData> data = std::make_unique<CollectionData>(ui);
    PickListStore store{dir.filePath(QStringLiteral("Datalist/dataitem.lst")), dir.filePath(QStringLiteral("none.lst")),
                        ui};
    tome::testing::FaultInjectingMedium* medium = nullptr;
};

} // namespace shelfwise::test
