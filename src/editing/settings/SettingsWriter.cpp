/*
 * Moves the settings between the collection's tables and the dialog's form: read builds a form
 * from the stored settings row and security, and write applies a form in a fixed order inside one
 * try block that turns any std::exception into the outcome's error text. writeCurrencies fills
 * m_pendingRemoval, which write acts on only after the settings row is written; unlockFolders
 * clears every folder's lock through a cursor of its own.
 */
#include "editing/settings/SettingsWriter.h"

#include "collection/CollectionData.h"
#include "collection/CollectionSettingsStore.h"
#include "collection/rows/FolderRow.h"
#include "collection/rows/TableRow.h"

#include "storage/Table.h"

#include <set>

namespace shelfwise {

SettingsForm SettingsWriter::read() const
{
    SettingsForm form;
    CollectionSettingsStore store(m_data);
    const std::optional<CollectionSettings> stored = store.storedSettings();
    // A missing settings row reads as images inside the collection, matching write, which takes
    // mode 1 for a missing row.
    form.imagesExternal = stored && stored->imageSaveMode == 0;
    const CollectionSecurity& security = m_data.security();
    form.protection = !security.password.isEmpty();
    form.password1 = security.password;
    form.password2 = security.password;
    form.hint = security.hint;
    // A folder or file flag counts only with a password, so a flag stored beside an empty password
    // reads as off.
    form.protectFolders = form.protection && security.protectFolders;
    form.protectFile = form.protection && security.protectFile;
    form.currencies = CurrencyList::load(store.currencies(), stored ? stored->defaultCurrency : -1);
    form.multipleCurrencies = stored && m_data.settings().multipleCurrencies;
    if (stored) {
        form.customData = stored->customData;
        form.generalTabName = stored->generalTabName;
        form.generalFields = stored->generalFields;
        form.discTabName = stored->discTabName;
        form.discFields = stored->discFields;
        for (QString* tab : {&form.generalTabName, &form.discTabName})
            if (tab->trimmed().isEmpty())
                *tab = defaultTabName();
    }
    return form;
}

QString SettingsWriter::failureText(const QString& reason)
{
    return QStringLiteral("The collection settings could not be saved:\r\n") + reason;
}

void SettingsWriter::writeCurrencies(const SettingsForm& form, int& localId)
{
    CollectionSettingsStore store(m_data);
    localId = -1;
    std::set<int> kept;
    for (const CurrencyList::Row& row : form.currencies.rows()) {
        int id = row.currency.id;
        // A row without an id, or one whose edit fails, is added as new and takes the id the table
        // gives it; that id is the one kept and localId record.
        if (id == -1 || !store.editCurrency(row.currency))
            id = store.addCurrency(row.currency);
        kept.insert(id);
        if (row.local)
            localId = id;
    }
    // Computed after the adds, so new ids are already in kept and only currencies absent from the
    // form are listed.
    m_pendingRemoval.clear();
    for (const Currency& c : store.currencies())
        if (!kept.count(c.id))
            m_pendingRemoval.push_back(c.id);
}

void SettingsWriter::unlockFolders()
{
    tome::Table& shared = m_data.ttFolder;
    if (!shared.isOpen())
        return;
    // A separate cursor on the same table walks and edits the folders, so the shared cursor's
    // position and state are not moved.
    tome::Table folders(&m_data);
    folders.setDatabaseName(shared.databaseName());
    folders.setTableName(shared.tableName());
    folders.open();
    const int locked = TableRow::fieldIndex(folders, FolderRow::kLocked);
    folders.beginBatch();
    try {
        for (folders.first(); !folders.eof(); folders.next()) {
            if (!folders.field(locked).asBool())
                continue;
            folders.edit();
            folders.field(locked).setBool(false);
            folders.post();
        }
    } catch (...) {
        try {
            folders.cancel();
            folders.endBatch();
        } catch (...) {
            // The first error is the one reported.
        }
        throw;
    }
    folders.endBatch();
    folders.close();
    // The shared cursor is refreshed to show the cleared locks only while it is browsing.
    if (shared.state() == tome::Table::State::Browse)
        shared.refresh();
}

SettingsWriter::Outcome SettingsWriter::write(const SettingsForm& form)
{
    Outcome outcome;
    try {
        CollectionSettingsStore store(m_data);
        const std::optional<CollectionSettings> stored = store.storedSettings();
        CollectionSettings settings = stored.value_or(CollectionSettings{});
        // Example: with no settings row the mode is 1, so a form asking for files sets
        // imageModeChanges.
        const int mode = stored ? stored->imageSaveMode : 1;
        outcome.imageModeChanges = (form.imagesExternal && mode == 1) || (!form.imagesExternal && mode == 0);

        int localId = -1;
        writeCurrencies(form, localId);
        settings.multipleCurrencies = form.multipleCurrencies;
        settings.defaultCurrency = localId;
        settings.customData = form.customData;
        settings.generalTabName = form.generalTabName;
        settings.generalFields = form.generalFields;
        settings.discTabName = form.discTabName;
        settings.discFields = form.discFields;
        if (store.writeSettings(settings) != CollectionSettingsStore::SettingsWrite::Written) {
            outcome.error = failureText(QStringLiteral("The local currency is not in the currency list."));
            return outcome;
        }
        for (const int id : m_pendingRemoval)
            store.removeCurrency(id);

        CollectionSecurity security;
        // With protection off a default security, empty password included, is written, which read
        // then takes as no protection.
        if (form.protection) {
            security.password = form.password1;
            security.hint = form.hint;
            security.protectFolders = form.protectFolders;
            security.protectFile = form.protectFile;
        }
        CollectionSettingsStore(m_data).writeSecurity(security);

        if (!form.protection || !form.protectFolders) {
            unlockFolders();
            outcome.foldersUnlocked = true;
        }
        outcome.written = true;
    } catch (const std::exception& e) {
        outcome.error = failureText(QString::fromStdString(e.what()));
    }
    return outcome;
}

} // namespace shelfwise
