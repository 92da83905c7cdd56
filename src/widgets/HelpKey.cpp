#include "widgets/HelpKey.h"

#include "program/UiServices.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace shelfwise {

void installHelpKey(QWidget* window, UiServices& ui, const QString& topic)
{
    auto* key = new QShortcut(QKeySequence::HelpContents, window);
    // Only while the focus is inside this window: a dialog opened over it has its own page.
    key->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(key, &QShortcut::activated, window, [&ui, topic] { ui.showHelp(topic); });
}

} // namespace shelfwise
