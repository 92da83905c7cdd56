/*
 * Seeds a TitleStore from a collection file. The file is opened through SeedUi, which never asks
 * the user anything and hands over the command-line password once. The code gathers the id of
 * every DVD row, builds each DVD's upload form with UploadForm, and reads those fields back
 * through `titleFromForm` and `discFromForm`. It stores each parsed title as visible, all inside
 * one SQLite transaction. The result is the number of titles stored, or nothing when the file
 * cannot be opened or an exception is thrown.
 */
#include "CollectionSeeder.h"

#include "TitleAnswers.h"

#include "online/UploadForm.h"

#include "collection/CollectionData.h"
#include "collection/rows/DvdRow.h"
#include "program/UiServices.h"

#include <QFileInfo>

#include <cstdio>
#include <vector>

namespace titled {

namespace {

using shelfwise::MessageButtons;
using shelfwise::MessageKind;
using shelfwise::MessageResult;

// Messages on stderr, cautious answers, the password from the command line (offered once).
class SeedUi : public shelfwise::UiServices {
public:
    // The password is kept until the first `password` request and no longer.
    explicit SeedUi(std::optional<std::string> password) : m_password(std::move(password)) {}
    MessageResult message(MessageKind, const QString& text, MessageButtons buttons) override
    {
        // CRLF line breaks are turned into LF before printing.
        std::fprintf(stderr, "shelfwise-titled: %s\n", QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).toUtf8().constData());
        // Ok answers Ok, OkCancel answers Cancel, and every other set of buttons is answered No.
        return buttons == MessageButtons::Ok ? MessageResult::Ok
               : buttons == MessageButtons::OkCancel ? MessageResult::Cancel
                                                     : MessageResult::No;
    }
    std::optional<QString> openFileName(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return {}; }
    std::optional<QString> password(const QString&, const QString&) override
    {
        if (!m_password)
            return {};
        std::optional<QString> given = QString::fromStdString(*m_password);
        // After the first answer, any later request gets no password, so a wrong password is never
        // offered again.
        m_password.reset();
        return given;
    }
    void beginBusy() override {}
    void endBusy() override {}
    bool isBusy() const override { return false; }
    void keepResponsive() override {}
    void showHelp(const QString&) override {}
    void openUrl(const QString&) override {}

private:
    std::optional<std::string> m_password;
};

// Copies each name and value, converted with `toStdString` (UTF-8), keeping the list order.
FormFields toFields(const shelfwise::FormFieldList& list)
{
    FormFields fields;
    for (const shelfwise::FormField& f : list)
        fields.emplace_back(f.name.toStdString(), f.value.toStdString());
    return fields;
}

} // namespace

std::optional<int> seedFromCollection(TitleStore& store, const std::string& collection,
                                      const std::optional<std::string>& password)
{
    SeedUi ui(password);
    shelfwise::CollectionData data(ui);
    if (!data.openCollectionFile(QFileInfo(QString::fromStdString(collection)).absoluteFilePath()))
        return std::nullopt;
    int stored = 0;
    try {
        // The ids are gathered in a pass of their own, so the loop below depends on this list and
        // not on where the ttDVD cursor stands.
        std::vector<int> ids;
        // Without the filter, the loop below visits every DVD row rather than a filtered view.
        data.ttDVD.setFiltered(false);
        for (data.ttDVD.first(); !data.ttDVD.eof(); data.ttDVD.next())
            ids.push_back(shelfwise::DvdRow(data.ttDVD).dvdId());
        // All `addTitle` calls share this transaction, so an exception rolls back every title
        // stored so far.
        sqlite3_exec(store.handle(), "BEGIN", nullptr, nullptr, nullptr);
        for (const int id : ids) {
            const std::optional<shelfwise::UploadData> upload = shelfwise::UploadForm::read(data, id);
            // A DVD without upload data is skipped and not counted.
            if (!upload)
                continue;
            auto title = titleFromForm(toFields(upload->titleFields));
            auto* record = std::get_if<TitleRecord>(&title);
            if (!record)
                continue;   // no title: nothing to find it by
            record->visible = true;
            for (const shelfwise::FormFieldList& disc : upload->discFields) {
                // Each disc is posted as disc 1 and parsed on its own. A disc that fails to parse
                // is dropped, and so is any disc beyond `TitleStore::kMaxDiscs`.
                auto parsed = discFromForm(toFields(shelfwise::UploadForm::discPost(1, disc)));
                if (auto* d = std::get_if<DiscUpload>(&parsed); d && record->discs.size() < TitleStore::kMaxDiscs)
                    record->discs.push_back(std::move(d->disc));
            }
            store.addTitle(*record);
            ++stored;
        }
        sqlite3_exec(store.handle(), "COMMIT", nullptr, nullptr, nullptr);
    } catch (const std::exception& e) {
        // After the rollback nothing from this collection stays in the store.
        sqlite3_exec(store.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        std::fprintf(stderr, "shelfwise-titled: %s\n", e.what());
        data.closeCollectionFile();
        return std::nullopt;
    }
    data.closeCollectionFile();
    return stored;
}

} // namespace titled
