/*
 * Builds a panel with a fixed-height caption bar and one content widget that can be hidden. The
 * constructor lays out the bar (a label, then the toggle button) in a zero-margin vertical layout.
 * setContent() appends the content below the bar. setCollapsed() keeps the content's visibility,
 * the button's arrow and tooltip, and the collapsedChanged signal in step. Double-clicks are
 * caught by an event filter on the bar and its label.
 */
#include "widgets/CollapsiblePanel.h"

#include "program/UiServices.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace shelfwise {

CollapsiblePanel::CollapsiblePanel(const QString& caption, QWidget* parent) : QWidget(parent)
{
    m_layout = new QVBoxLayout(this);
    // With no margins or spacing, a collapsed panel is exactly kCaptionHeight pixels high.
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("captionBar"));
    m_bar->setFixedHeight(kCaptionHeight);
    // A plain QWidget paints no style-sheet background unless this attribute is set, and the grey
    // would not show without it.
    m_bar->setAttribute(Qt::WA_StyledBackground, true);
    m_bar->setStyleSheet(QStringLiteral("#captionBar { background-color: #808080; }"
                                        "#captionBar QLabel { color: white; }"));
    auto* barLayout = new QHBoxLayout(m_bar);
    barLayout->setContentsMargins(4, 0, 1, 0);
    barLayout->setSpacing(2);
    m_label = new QLabel(m_bar);
    m_label->setTextFormat(Qt::PlainText);
    QFont f = m_label->font();
    f.setBold(true);
    m_label->setFont(f);
    barLayout->addWidget(m_label, 1);
    m_button = new QToolButton(m_bar);
    m_button->setAutoRaise(true);
    // The button is 15 by 15, which leaves one pixel above and below it inside the 17-pixel bar.
    m_button->setFixedSize(kCaptionHeight - 2, kCaptionHeight - 2);
    m_button->setFocusPolicy(Qt::TabFocus);
    m_button->setAccessibleName(QStringLiteral("Collapse or expand"));
    barLayout->addWidget(m_button);
    connect(m_button, &QToolButton::clicked, this, [this] { setCollapsed(!m_collapsed); });
    m_bar->installEventFilter(this);
    // The label covers most of the bar and takes its own mouse events, so it needs the filter as
    // well as the bar.
    m_label->installEventFilter(this);
    m_layout->addWidget(m_bar);

    setCaption(caption);
    updateButton();
}

void CollapsiblePanel::setCaption(const QString& caption)
{
    m_caption = caption;
    m_label->setText(shownCaption());
}

QString CollapsiblePanel::shownCaption() const { return captionText(m_caption); }

void CollapsiblePanel::setContent(QWidget* content)
{
    // Without this check, setting the current content again would delete the widget and then keep
    // a dangling pointer.
    if (m_content == content)
        return;
    delete m_content;
    m_content = content;
    if (m_content) {
        m_content->setParent(this);
        m_layout->addWidget(m_content);
        // A panel collapsed before it had content keeps the new content hidden.
        m_content->setVisible(!m_collapsed);
    }
}

void CollapsiblePanel::setCollapsed(bool collapsed)
{
    // Returning early means collapsedChanged is emitted only on a real change.
    if (m_collapsed == collapsed)
        return;
    m_collapsed = collapsed;
    if (m_content)
        m_content->setVisible(!collapsed);
    updateButton();
    // The panel's height hint changes with the content's visibility, so the parent layout must
    // recompute it.
    updateGeometry();
    emit collapsedChanged(collapsed);
}

void CollapsiblePanel::updateButton()
{
    // The arrow points to the action the button will perform: down to expand, up to collapse.
    m_button->setArrowType(m_collapsed ? Qt::DownArrow : Qt::UpArrow);
    m_button->setToolTip(m_collapsed ? tr("Expand") : tr("Collapse"));
}

bool CollapsiblePanel::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_bar || watched == m_label) && event->type() == QEvent::MouseButtonDblClick) {
        emit captionDoubleClicked();
        // Returning true consumes the double-click so the label and bar do not handle it further.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace shelfwise
