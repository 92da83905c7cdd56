// WebLinkList: the web links of a DVD (the "|"-joined URL column) as the dialog edits them.
//
// Sound forms chosen here:
//   - Only http, https, ftp and mailto links are kept: a link is opened with the desktop's default
//     program, so a file:, javascript: or other scheme is refused with a message. A bare address
//     ("www.example.com", "example.com/page") gets "http://" in front.
//   - A "|" inside a link is written as "%7C" (the same address), since "|" separates the links of
//     the column; line breaks are refused.
//   - The link dialog's Cancel adds nothing: add() and edit() take the dialog's answer, nothing when
//     it was cancelled.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace shelfwise {

class WebLinkList {
public:
    // The link to store for a typed text (empty for a blank text: nothing to add), or the message
    // that refuses it.
    struct Normalized {
        QString link;
        std::optional<QString> problem;
    };
    static Normalized normalized(const QString& typed);
    static QString refusedSchemeText();
    static QString lineBreakText();
    static QString deleteQuestion();

    static WebLinkList fromStored(const QString& url);
    QString stored() const { return m_links.join(QLatin1Char('|')); }

    const QStringList& links() const { return m_links; }
    // Adds the dialog's text (nothing when cancelled, blank or already listed); the refusal message
    // when the text cannot be a link.
    std::optional<QString> add(const std::optional<QString>& answer);
    // Replaces the link at `row` with the dialog's text (nothing when cancelled or blank).
    std::optional<QString> edit(int row, const std::optional<QString>& answer);
    void remove(int row);

private:
    QStringList m_links;
};

} // namespace shelfwise
