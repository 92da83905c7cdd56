/*
 * Parses the wizard's result text, and reads or writes the `Run` / `RunWizard` flag in the options
 * file.
 */
#include "program/WizardReply.h"

#include "program/IniFile.h"

#include <QStringList>

namespace shelfwise {

WizardReply WizardReply::parse(const QString& resultText)
{
    const QStringList parts = resultText.left(255).split(QLatin1Char('|'));
    WizardReply reply;
    reply.finished = parts.value(0) == QStringLiteral("FINISH");
    if (parts.size() > 1)
        reply.runAgain = parts.at(1) != QStringLiteral("NOSHOW");
    return reply;
}

void WizardReply::writeRunFlag(IniFile& options) const
{
    if (runAgain)
        options.writeBool(QStringLiteral("Run"), QStringLiteral("RunWizard"), *runAgain);
}

bool WizardReply::runsAtStart(const IniFile& options)
{
    return options.readBool(QStringLiteral("Run"), QStringLiteral("RunWizard"), true);
}

} // namespace shelfwise
