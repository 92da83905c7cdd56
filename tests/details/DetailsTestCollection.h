// A small collection for the details tests: created in a temporary folder through CollectionData,
// rows appended through its cursors with values given by field name.
#pragma once

#include "collection/CollectionData.h"
#include "collection/TextCodec.h"
#include "storage/Table.h"
#include "support/ScriptedUi.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <QVariant>

#include <initializer_list>
#include <utility>

namespace shelfwise::test {

using Fields = std::initializer_list<std::pair<const char*, QVariant>>;

class DetailsTestCollection {
public:
    DetailsTestCollection() : data(ui)
    {
        ok = dir.isValid() && data.createCollectionDatabase(QDir(dir.path()).filePath(QStringLiteral("test.swl")));
    }

    // Appends a row and returns the value of its `idField` (0 when none).
    int append(tome::Table& t, Fields fields, const char* idField = nullptr)
    {
        t.append();
        for (const auto& [name, value] : fields)
            set(t, name, value);
        t.post();
        return idField ? static_cast<int>(t.fieldByName(idField).asInt()) : 0;
    }

    int dvd(Fields f) { return append(data.ttDVD, f, "DVD_ID"); }
    int disc(Fields f) { return append(data.ttDisc, f, "DISC_ID"); }
    int folder(Fields f) { return append(data.ttFolder, f, "FOLDER_ID"); }
    void castCrew(Fields f) { append(data.ttCastCrew, f); }

    static void set(tome::Table& t, const char* name, const QVariant& value)
    {
        tome::CursorField field = t.fieldByName(name);
        switch (value.typeId()) {
        case QMetaType::QString: field.setString(TextCodec::encode(value.toString())); break;
        case QMetaType::Bool: field.setBool(value.toBool()); break;
        case QMetaType::Double: field.setDouble(value.toDouble()); break;
        case QMetaType::QDate: // an invalid date is stored as day 0, a date that cannot be read
            field.setValue(tome::Value::date(
                value.toDate().isValid() ? static_cast<std::int32_t>(QDate(1, 1, 1).daysTo(value.toDate()) + 1) : 0));
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = value.toByteArray();
            field.setBytes(std::string_view(b.constData(), static_cast<size_t>(b.size())));
            break;
        }
        default: field.setInt(value.toLongLong()); break;
        }
    }

    QTemporaryDir dir;
    ScriptedUi ui;
    CollectionData data;
    bool ok = false;
};

} // namespace shelfwise::test
