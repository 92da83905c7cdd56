/*
 * Drives the wizard as a stack in which step -1 is the action list and steps 0 and up are the
 * pages made by the chosen action's factory. clickNext, clickPrevious and clickCancel move m_step
 * through showStep, which refreshes the header and buttons, calls the page's enter and, for a
 * working page, runs it at once. runWork sets the started, working and finished flags. These flags
 * decide which buttons are enabled and which closing paths still work. Every close passes through
 * done, which saves the window's place.
 */
#include "exchange/ExchangeWizard.h"

#include "program/UiServices.h"
#include "widgets/WindowPlace.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace shelfwise {

ExchangeWizard::ExchangeWizard(UiServices& ui, QWidget* parent) : QDialog(parent), m_ui(ui)
{
    setWindowTitle(tr("Import and Export Wizard"));
    m_actions = {{tr("Import from a Delimited Text File"), {}},
                 {tr("Export to a Delimited Text File"), {}},
                 {tr("Export collection to HTML format"), {}}};
    m_header = new QLabel(this);
    m_header->setTextFormat(Qt::RichText);
    m_stack = new QStackedWidget(this);
    m_list = new QListWidget(m_stack);
    m_list->setObjectName(QStringLiteral("actions"));
    for (const ExchangeAction& a : m_actions)
        m_list->addItem(a.text);
    m_stack->addWidget(m_list);

    auto* help = new QLabel(QStringLiteral("<a href=\"help\">Need help?</a>"), this);
    connect(help, &QLabel::linkActivated, this, [this] { m_ui.showHelp(helpTopic()); });
    m_previous = new QPushButton(tr("< &Previous"), this);
    m_next = new QPushButton(tr("&Next >"), this);
    m_cancel = new QPushButton(tr("Cancel"), this);
    connect(m_previous, &QPushButton::clicked, this, &ExchangeWizard::clickPrevious);
    connect(m_next, &QPushButton::clicked, this, &ExchangeWizard::clickNext);
    connect(m_cancel, &QPushButton::clicked, this, &ExchangeWizard::clickCancel);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(m_previous);
    buttons->addWidget(m_next);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_header);
    layout->addWidget(m_stack, 1);
    layout->addLayout(buttons);

    setMinimumSize(595, 420);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Takes 80 % of the screen's available area but never less than the minimum. For example,
        // a 1920 by 1040 area gives 1536 by 832, centred by moving the top-left corner half that
        // size from the centre. A place saved in the ui.ini and restored by setUiIni replaces
        // this.
        const QSize size(std::max(595, qRound(area.width() * 0.8)), std::max(420, qRound(area.height() * 0.8)));
        resize(size);
        move(area.center() - QPoint(size.width() / 2, size.height() / 2));
    }
    // Begins on the action list with no pages, so Previous is disabled.
    showStep(-1);
}

ExchangeWizard::~ExchangeWizard() = default;

void ExchangeWizard::setUiIni(const QString& path)
{
    m_uiIni = path;
    WindowPlace::restore(*this, m_uiIni, QLatin1String(kLayoutSection));
}

void ExchangeWizard::done(int result)
{
    // accept and reject both end here, so the size and place are saved whichever way the dialog
    // closes.
    WindowPlace::save(*this, m_uiIni, QLatin1String(kLayoutSection));
    QDialog::done(result);
}

void ExchangeWizard::setAction(int index, std::function<std::vector<ExchangeWizardPage*>()> pages)
{
    // at() throws for an index outside the three actions.
    m_actions.at(static_cast<std::size_t>(index)).pages = std::move(pages);
}

void ExchangeWizard::startWith(int index)
{
    m_list->setCurrentRow(index);
    clickNext();
}

ExchangeWizardPage* ExchangeWizard::currentPage() const
{
    return m_step < 0 ? nullptr : m_pages.at(static_cast<std::size_t>(m_step));
}

QString ExchangeWizard::headerText() const
{
    const ExchangeWizardPage* page = currentPage();
    return QStringLiteral("<B>Import and Export Wizard</B><BR>")
           + (page ? page->headerText() : QStringLiteral("Choose an action to perform..."));
}

void ExchangeWizard::dropPages()
{
    for (ExchangeWizardPage* page : m_pages) {
        m_stack->removeWidget(page);
        // The page is taken off the stack first; deleteLater frees it once control is back in the
        // event loop.
        page->deleteLater();
    }
    m_pages.clear();
}

void ExchangeWizard::showStep(int index)
{
    m_step = index;
    m_stack->setCurrentWidget(index < 0 ? static_cast<QWidget*>(m_list) : m_pages.at(static_cast<std::size_t>(index)));
    m_header->setText(headerText());
    updateButtons();
    if (ExchangeWizardPage* page = currentPage()) {
        // A working page runs synchronously from here. Because runWork shows the next page itself,
        // a chain of working pages runs one after another.
        page->enter();
        if (page->isWork())
            runWork(page);
    }
}

void ExchangeWizard::runWork(ExchangeWizardPage* page)
{
    m_started = true;
    m_working = true;
    updateButtons();
    page->run();
    m_working = false;
    // Set before moving on, so the following page already gets Next and Previous disabled.
    m_finished = true;
    if (m_step + 1 < static_cast<int>(m_pages.size()))
        showStep(m_step + 1);
    m_cancel->setText(tr("Finish"));
    m_cancel->setDefault(true);
    updateButtons();
}

void ExchangeWizard::updateButtons()
{
    const ExchangeWizardPage* page = currentPage();
    const bool done = m_finished;
    m_previous->setEnabled(!m_working && !done && m_step >= 0);
    m_next->setEnabled(!m_working && !done);
    m_cancel->setEnabled(!m_working || (page && page->keepsCancel()));
}

void ExchangeWizard::clickNext()
{
    if (m_working || m_finished)
        return;
    if (m_step < 0) {
        const int row = m_list->currentRow();
        // A current row alone is not enough: the item must also be selected, and the action must
        // have a page factory set through setAction.
        if (row < 0 || !m_list->currentItem() || !m_list->currentItem()->isSelected()
            || !m_actions.at(static_cast<std::size_t>(row)).pages) {
            m_ui.message(MessageKind::Information, noActionText());
            return;
        }
        // Pages from an earlier visit are thrown away and the factory is called again, so each
        // visit starts with fresh pages.
        dropPages();
        m_chosen = row;
        m_pages = m_actions.at(static_cast<std::size_t>(row)).pages();
        for (ExchangeWizardPage* page : m_pages)
            m_stack->addWidget(page);
        if (!m_pages.empty())
            showStep(0);
        return;
    }
    ExchangeWizardPage* page = currentPage();
    if (!page->next())
        return;
    if (m_step + 1 < static_cast<int>(m_pages.size()))
        showStep(m_step + 1);
}

void ExchangeWizard::clickPrevious()
{
    if (m_working || m_finished || m_step < 0)
        return;
    if (!currentPage()->previous())
        return;
    // Going back from the first page clears the chosen action and returns to the list; the pages
    // stay until the next clickNext drops them.
    if (m_step == 0) {
        m_chosen = -1;
        showStep(-1);
        return;
    }
    showStep(m_step - 1);
}

void ExchangeWizard::clickCancel()
{
    // While a page works, Cancel only sets a flag, and only for a page that keeps Cancel; that
    // page polls the flag and clears it with clearCancelRequest.
    if (m_working) {
        const ExchangeWizardPage* page = currentPage();
        if (page && page->keepsCancel())
            m_cancelRequested = true;
        return;
    }
    if (m_finished) {
        for (ExchangeWizardPage* page : m_pages)
            page->finished();
        accept();
        return;
    }
    if (m_ui.message(MessageKind::Confirmation, exitQuestion(), MessageButtons::YesNo) == MessageResult::Yes)
        QDialog::reject();
}

void ExchangeWizard::reject()
{
    // Escape and the close box: the same rules as "Cancel"; once an action started only "Finish" closes.
    if (m_started)
        return;
    clickCancel();
}

void ExchangeWizard::closeEvent(QCloseEvent* event)
{
    // The close box never closes the dialog directly. Before an action has started it goes through
    // the Cancel confirmation; afterwards it is ignored, leaving Finish as the only way out.
    event->ignore();
    if (!m_started)
        clickCancel();
}

} // namespace shelfwise
