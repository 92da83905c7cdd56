// DiscBuffer: one disc of the DVD being edited -- every value of its TABLE_DISC row, its cast and
// crew, and its five custom texts -- held while the DVD dialog is open.
//
// The four feature lists (audio, subtitles, aspect ratio, standard features) are held as the ticked
// entry names; which of them go to the plain column and which to the _LOCAL column is decided by the
// marks of the DVD's shared check-lists when the disc is written (DvdBuffer does that).
//
// sourceDiscId is the DISC_ID the disc was read from (-1 for a disc made in the dialog); a disc
// written again takes a new id, and its custom row moves with it (DvdBuffer).
#pragma once

#include "editing/dvd/CastCrewList.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace shelfwise {

class DiscRow;

class DiscBuffer {
public:
    // The four disc check-lists, in the order their values are written.
    enum List { Features = 0, Subtitles = 1, Audio = 2, Aspect = 3 };
    static constexpr int kLists = 4;
    // The pick list behind each List.
    static QString listName(int list);

    // The column pair one list is written to.
    struct Stored {
        QString plain;
        QString local;
    };

    QString name;
    QString sortName;
    QString layers = QStringLiteral("<none>");
    QString format = QStringLiteral("PAL");
    QString year;
    QString runtime;
    int viewed = 0;
    std::int32_t lastViewed = 0;   // engine day number
    std::array<QStringList, kLists> ticked;
    bool anamorphic = false;
    bool fullFrame = false;
    bool panScan = false;
    bool autoPanScan = false;
    bool flipper = false;
    CastCrewList cast;
    CastCrewList crew;
    QString notes;
    std::array<QString, 5> custom;
    int sourceDiscId = -1;

    // A new disc at `position` (0-based): "Disc 1", ...; `today` as engine day, `year` four digits.
    static DiscBuffer defaults(int position, const QString& defaultFormat, std::int32_t today, int year);
    // The values of the disc row the cursor is on (cast, crew and custom are read by the caller).
    static DiscBuffer read(const DiscRow& row);
    // Sets every written column of the row being inserted, in the order the disc is written.
    void write(DiscRow& row, int dvdId, int position, const std::array<Stored, kLists>& lists) const;
};

} // namespace shelfwise
