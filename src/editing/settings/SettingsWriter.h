// SettingsWriter: fills the collection settings dialog's form from the open collection's tables and
// writes the form back at OK: the settings row (multiple currencies, local currency, custom data),
// the currency list, the security row, and the unlocking of every folder when folder protection is
// turned off. The image storage mode is not written here: it changes only with the conversion of
// every image (ImageStorageConversion), which writes it once every image was converted.
//
// Sound forms chosen here:
//   - The currency list is written as changes, not rebuilt: kept currencies are edited in place by
//     id, new ones added (their ids come from the table), removed ones deleted last, after the
//     settings row names the new local currency. The local currency is the ticked row's id.
//   - The password is stored exactly as typed.
//   - The in-memory values are read back from the tables after the writes (CollectionSettingsStore).
#pragma once

#include "editing/settings/SettingsForm.h"

#include <QString>

#include <vector>

namespace shelfwise {

class CollectionData;

class SettingsWriter {
public:
    explicit SettingsWriter(CollectionData& data) : m_data(data) {}

    // The form as the tables hold it ("Custom Data" in a blank tab name).
    SettingsForm read() const;

    struct Outcome {
        bool written = false;
        bool foldersUnlocked = false;   // folder protection is off now: every folder was unlocked
        bool imageModeChanges = false;  // the form asks for the other image storage mode
        QString error;                  // when not written
    };
    // Writes a form that passed SettingsChecks. Never throws.
    Outcome write(const SettingsForm& form);

    static QString defaultTabName() { return QStringLiteral("Custom Data"); }
    static QString failureText(const QString& reason);

private:
    void writeCurrencies(const SettingsForm& form, int& localId);
    void unlockFolders();

    CollectionData& m_data;
    std::vector<int> m_pendingRemoval;   // ids of the currencies the form no longer holds
};

} // namespace shelfwise
