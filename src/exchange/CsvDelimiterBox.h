// CsvDelimiterBox: the field-delimiter choice of the CSV pages -- "Comma", "TAB" or "Other, enter
// the character below..." with a one-character box enabled only for "Other".
#pragma once

#include <QGroupBox>

#include <optional>

class QLineEdit;
class QRadioButton;

namespace shelfwise {

class CsvDelimiterBox : public QGroupBox {
public:
    explicit CsvDelimiterBox(const QString& title, QWidget* parent = nullptr);

    // The delimiter; nothing when "Other" is chosen with an empty box.
    std::optional<QChar> delimiter() const;
    bool otherChosen() const;
    void choose(QChar delimiter);
    QLineEdit* otherBox() const { return m_other; }

    static QString emptyOtherText() { return QStringLiteral("Please enter the delimiter character."); }

private:
    QRadioButton* m_comma = nullptr;
    QRadioButton* m_tab = nullptr;
    QRadioButton* m_otherChoice = nullptr;
    QLineEdit* m_other = nullptr;
};

} // namespace shelfwise
