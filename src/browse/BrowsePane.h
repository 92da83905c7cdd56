// BrowsePane: the left pane of the main window: one of several views of the DVDs at a time (the
// folder tree, the group view, and later others), in a stack. The main window adds the views and
// switches between them; a view is known by the name it was added with.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QStackedWidget;

namespace shelfwise {

class BrowsePane : public QWidget {
    Q_OBJECT

public:
    explicit BrowsePane(QWidget* parent = nullptr);

    // Adds a view under `name` (the pane takes it); the first one added is shown.
    void addView(const QString& name, QWidget* view);
    QWidget* view(const QString& name) const;
    QStringList viewNames() const { return m_names; }
    // Shows the view of that name; false when there is none.
    bool showView(const QString& name);
    QString currentView() const;

signals:
    void viewChanged(const QString& name);

private:
    QStackedWidget* m_stack;
    QStringList m_names;
};

} // namespace shelfwise
