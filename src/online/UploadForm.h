// UploadForm: the form fields of an upload -- one title post, then one post per disc -- built from a
// DVD of the collection, and the reading of the service's answers to them.
//
// Pick-list fields send the combined value of the field and its item-local companion: both trimmed,
// one leading and one trailing "|" removed from each, joined by "|" when both hold text, every CR and
// LF removed. Numbered fields (AUDIO_k, SUBTITLE_k, FEATURE_k, CREW_k, CAST_k) start at 1 and stop at
// their limits (9, 39, 19, 9, 29). A cast or crew member without a name is skipped and takes no
// number. The free texts (description, notes) are sent as stored, line breaks included.
#pragma once

#include "online/FormEncoding.h"

#include <QList>
#include <QString>

#include <optional>

namespace shelfwise {

class CollectionData;

struct UploadPerson {
    QString name;
    QString role;
    bool crew = false;
};

// The fields of one upload, read from the collection when the upload window opens, so the window
// shows exactly what it will send.
struct UploadData {
    int dvdId = 0;
    QString title;
    FormFieldList titleFields;          // with the four fixed fields at the end
    QList<FormFieldList> discFields;    // without SHLF_DVD_ID, which the title post's answer gives
};

class UploadForm {
public:
    static constexpr int kMaxAudio = 9;
    static constexpr int kMaxSubtitles = 39;
    static constexpr int kMaxFeatures = 19;
    static constexpr int kMaxCrew = 9;
    static constexpr int kMaxCast = 29;

    static QString combinedValue(const QString& value, const QString& local);

    // Reads the DVD with `dvdId`, its discs and their cast and crew. The shared cursors are put back
    // as they were (filter, filtered state and current row). Nothing when there is no such DVD.
    static std::optional<UploadData> read(CollectionData& data, int dvdId);

    // A disc post: SHLF_DVD_ID first, then the disc's fields.
    static FormFieldList discPost(int titleId, const FormFieldList& discFields);

    // "OK|57" (a trailing "|" adds nothing) -> 57; anything else is refused.
    static std::optional<int> titleAnswer(const QByteArray& body);
    // "OK" or "OK|" -> true.
    static bool discAnswer(const QByteArray& body);

    // Numbered fields PREFIX1 ... from the pieces of a "|"-joined text, at most `limit`.
    static void addNumbered(FormFieldList& fields, const QString& prefix, const QString& joined, int limit);
    static void addPeople(FormFieldList& fields, const QList<UploadPerson>& people);
};

} // namespace shelfwise
