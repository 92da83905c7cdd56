// The Panel Options dialog: the five detail panels' names in their current order, moved up and down
// one place at a time, reset to the default order after a question, and taken with OK.
#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

namespace shelfwise {

class UiServices;

class PanelOrderDialog : public QDialog {
    Q_OBJECT

public:
    // `order`: the five names in position order (MainWindowLayout::panelOrder()).
    PanelOrderDialog(UiServices& ui, const QStringList& order, QWidget* parent = nullptr);

    // The names as the list holds them now.
    QStringList order() const;

    static QStringList defaultOrder();
    static QString resetQuestion() { return QStringLiteral("Are you sure you want to reset the panel order?"); }
    static QString helpTopic() { return QStringLiteral("General_CustomiseDisplay"); }

    QListWidget* list() const { return m_list; }
    QPushButton* upButton() const { return m_up; }
    QPushButton* downButton() const { return m_down; }
    QPushButton* defaultButton() const { return m_default; }

    void moveSelected(int delta);
    void resetOrder();

private:
    void fill(const QStringList& names, int selected);
    void updateButtons();

    UiServices& m_ui;
    QListWidget* m_list = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    QPushButton* m_default = nullptr;
};

} // namespace shelfwise
