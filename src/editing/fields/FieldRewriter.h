// FieldRewriter: changes one pick-list entry's values in every row of the open collection -- a
// rename, a removal, or a conversion to another entry -- in the global columns the list's values
// live in (EditableLists), over TABLE_DVD, TABLE_FOLDER, TABLE_DISC and TABLE_PURCHASE.
//
// A column's text is the list of its values joined with "|" (MultiValueText); null is the empty
// text. The rules per value:
//   Rename   values equal to the old text ignoring letter case become the new text;
//   Remove   values equal to the entry exactly are dropped;
//   Convert  values equal to the entry exactly become the target entry.
// When the new text is already one of the row's values the old one is merged into it, so a row
// never holds the same entry twice ("Action|Adventure" with Action renamed to Adventure becomes
// "Adventure"). A row whose values do not change is not written.
//
// Sound forms chosen here:
//   - Each table is walked once, whole, through a cursor of its own, so a search result shown in
//     the tree (a filtered TABLE_DVD) never hides rows from the rewrite and the shared cursors stay
//     where they are; they are refreshed afterwards to show the new values.
//   - One table's writes are one batch (written out together), and the engine writes each row
//     whole: a failure part-way leaves every row with its old or its new value, never a half-written
//     one, stops before the next table, and the outcome's text names the entry that was being
//     rewritten. Giving the command again finishes the job.
#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace shelfwise {

class CollectionData;

enum class FieldRewriteKind { Rename, Remove, Convert };

struct FieldRewrite {
    FieldRewriteKind kind = FieldRewriteKind::Rename;
    QString list;   // the list name (EditableLists)
    QString from;   // the entry whose values change
    QString to;     // the new text (Rename) or the target entry (Convert); unused by Remove
};

class FieldRewriter {
public:
    // Called after every row with the rows walked so far and the rows of every table to walk.
    using Progress = std::function<void(int done, int total)>;

    struct Outcome {
        bool completed = false;
        int rowsChanged = 0;   // rows written (also when the rewrite stopped part-way)
        QString error;         // the message to show when it stopped
    };

    explicit FieldRewriter(CollectionData& data) : m_data(data) {}
    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // Never throws: an engine error stops the rewrite and is returned in the outcome.
    Outcome run(const FieldRewrite& rewrite);

    // The stored text `stored` after the rewrite, or nothing when it does not change.
    static std::optional<QString> rewritten(const QString& stored, const FieldRewrite& rewrite);
    // The same on a column's stored bytes: exactly TextCodec::encode(rewritten(decode(stored))).
    // Plain ASCII columns (nearly all of them, with an ASCII entry) are rewritten byte by byte
    // without making texts; anything else goes through rewritten().
    static std::optional<std::string> rewrittenStored(std::string_view stored, const FieldRewrite& rewrite);

    static QString failureText(const FieldRewrite& rewrite, const QString& reason);

private:
    CollectionData& m_data;
    Progress m_progress;
};

} // namespace shelfwise
