/*
 * Fills the pane edge to edge with a QStackedWidget and keeps m_names alongside its pages, so
 * entry i of m_names names page i. addView appends to both at once, and every lookup depends on
 * that.
 */
#include "browse/BrowsePane.h"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace shelfwise {

BrowsePane::BrowsePane(QWidget* parent) : QWidget(parent), m_stack(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("browsePane"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
}

void BrowsePane::addView(const QString& name, QWidget* view)
{
    m_names << name;
    m_stack->addWidget(view);
}

QWidget* BrowsePane::view(const QString& name) const
{
    // The position in m_names is also the page's index in the stack, because addView appends to
    // both together.
    const int i = static_cast<int>(m_names.indexOf(name));
    return i < 0 ? nullptr : m_stack->widget(i);
}

bool BrowsePane::showView(const QString& name)
{
    const int i = static_cast<int>(m_names.indexOf(name));
    if (i < 0)
        return false;
    // Showing the view that is already current emits nothing.
    if (m_stack->currentIndex() != i) {
        m_stack->setCurrentIndex(i);
        emit viewChanged(name);
    }
    return true;
}

QString BrowsePane::currentView() const
{
    const int i = m_stack->currentIndex();
    // The stack reports -1 before any view is added.
    return i < 0 ? QString() : m_names.at(i);
}

} // namespace shelfwise
