// LookupReview: the review page of the online lookup without its widgets -- how the pick-list values
// of a downloaded title fit the DVD dialog's lists, the user's choice for each, and the lists the
// DVD dialog takes over at Finish.
//
// Eleven panels, in the order the page shows them: Edition, Case, Rating, Distributor, Studio,
// Country, Genre, Aspect, Audio, Subtitles, Features. Each holds its own copy of the DVD dialog's
// list (entries, marks, selection), so nothing of the dialog changes before Finish.
//
//   - A single-value panel (Edition, Case, Rating, Distributor, Country) shows the downloaded value.
//     Found in the list (exactly), it is selected and the first choice reads "Keep current entry";
//     not found, the first choice reads "Add this entry" and "For this item only" is offered (the
//     dialog's own entry stays selected in the panel's list, so "Select my own entry" keeps it); no
//     value selects "<none>".
//   - A multi-value panel (Studio, Genre, Aspect, Audio, Subtitles, Features) shows the values one a
//     line and ticks the list entries equal to them; "Keep current entries" when every value is
//     there, else "Add these entries".
//
// merged() is what the DVD dialog's list becomes: the panel's entries with, for the first choice,
// the downloaded value selected (single) or the values ticked and nothing else (multi), a missing
// one added first as a local entry ("For this item only") or a new global entry; for "Select my own"
// the panel's own selection or ticks.
//
// Downloaded values are outside input: line breaks and "|" become blanks (an entry holds neither),
// values are cut to the store's entry size, and a panel takes at most kMaxValues values. A value
// that still cannot be a global entry is added as a local one.
#pragma once

#include "collection/picklists/PickListModel.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace shelfwise {

struct TitleAnswer;

class LookupReview {
public:
    static constexpr int kMaxValues = 100;

    enum class Kind { Single, Multi };
    struct PanelDef {
        QString caption;      // "Edition"
        QString key;          // the answer's key, "edition"
        QString listName;     // the DVD dialog's list, "Edition"
        QString rememberName; // in the `ui.ini` keys: "Edition", "DiscAudio"
        Kind kind;
    };
    static const std::vector<PanelDef>& panelDefs();

    struct Panel {
        PanelDef def;
        QStringList values;   // downloaded, cleaned, non-empty
        bool allFound = true;
        bool selectOwn = false;
        bool localOnly = true;
        std::unique_ptr<PickListModel> list;

        QString firstChoiceText() const;
        QString secondChoiceText() const;
        // "For this item only" is shown only when a value is missing from the list.
        bool localBoxShown() const { return !allFound; }
        // The values one a line, or "<none>".
        QString shownValues() const;
    };

    // The DVD dialog's list of a name (nullptr when the dialog has none: the panel's list stays empty).
    using ListSource = std::function<const PickListModel*(const QString& listName)>;

    LookupReview(const TitleAnswer& answer, const ListSource& source);

    std::vector<Panel>& panels() { return m_panels; }
    const std::vector<Panel>& panels() const { return m_panels; }
    Panel* panel(const QString& listName);
    const Panel* panel(const QString& listName) const;

    // The list as the DVD dialog takes it over.
    struct Merged {
        QList<PickEntry> entries;
        int current = -1;   // single-value lists
        QStringList ticked; // multi-value lists, in list order
    };
    static Merged merged(const Panel& panel);

    // A downloaded value as an entry can hold it.
    static QString cleanValue(const QString& value);

private:
    std::vector<Panel> m_panels;
};

} // namespace shelfwise
