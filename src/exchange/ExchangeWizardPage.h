// ExchangeWizardPage: one page of the Import and Export wizard. The shell shows the page's header
// text under the wizard's title, asks the page before it moves on (next) or back (previous), runs a
// working page once it is shown, and tells every page of the action when the wizard finishes.
#pragma once

#include <QString>
#include <QWidget>

namespace shelfwise {

class ExchangeWizardPage : public QWidget {
public:
    explicit ExchangeWizardPage(QString header, QWidget* parent = nullptr)
        : QWidget(parent), m_header(std::move(header))
    {
    }

    const QString& headerText() const { return m_header; }

    // The page is shown.
    virtual void enter() {}
    // "Next >": false keeps the page (after telling the user why).
    virtual bool next() { return true; }
    // "< Previous": false keeps the page.
    virtual bool previous() { return true; }
    // A working page runs its action as soon as it is shown; the wizard then moves on by itself.
    virtual bool isWork() const { return false; }
    virtual void run() {}
    // Whether "Cancel" stays enabled while the page works (the page then polls cancelRequested()).
    virtual bool keepsCancel() const { return false; }
    // The wizard closes with "Finish".
    virtual void finished() {}

private:
    QString m_header;
};

} // namespace shelfwise
