/*
 * A QLineEdit with a clear button. Escape without modifiers empties it and stops the key there,
 * and gaining focus emits focused() once the base class has handled the event.
 */
#include "browse/FilterBox.h"

#include <QKeyEvent>

namespace shelfwise {

FilterBox::FilterBox(QWidget* parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("edQuickFilter"));
    setPlaceholderText(tr("Filter..."));
    setClearButtonEnabled(true);
    setMaximumWidth(260);
    setToolTip(tr("Show only the DVDs whose title, notes, genres, studios, cast or crew hold this text (Ctrl+K)"));
}

void FilterBox::keyPressEvent(QKeyEvent* event)
{
    // Escape with any modifier held still goes to QLineEdit.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        clear();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void FilterBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    emit focused();
}

} // namespace shelfwise
