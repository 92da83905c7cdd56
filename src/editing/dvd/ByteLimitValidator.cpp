/*
 * Rejects any non-digit when digitsOnly is set, then accepts text only if its TextCodec form fits
 * the byte limit; nothing is Intermediate, so over-long input is refused outright.
 */
#include "editing/dvd/ByteLimitValidator.h"

#include "collection/TextCodec.h"

namespace shelfwise {

ByteLimitValidator::ByteLimitValidator(int maxBytes, bool digitsOnly, QObject* parent)
    : QValidator(parent), m_maxBytes(maxBytes), m_digitsOnly(digitsOnly)
{
}

QValidator::State ByteLimitValidator::validate(QString& input, int&) const
{
    if (m_digitsOnly) {
        for (const QChar c : input) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return Invalid;
        }
    }
    return TextCodec::fits(input, m_maxBytes) ? Acceptable : Invalid;
}

} // namespace shelfwise
