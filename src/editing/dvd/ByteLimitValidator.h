// ByteLimitValidator: refuses, at the control, any input whose stored form (TextCodec) would not fit
// the field: the limit counts encoded bytes, so a text of characters outside Windows-1252 is
// limited sooner than its length in characters suggests. With digitsOnly, only 0-9 are accepted.
#pragma once

#include <QValidator>

namespace shelfwise {

class ByteLimitValidator : public QValidator {
    Q_OBJECT

public:
    ByteLimitValidator(int maxBytes, bool digitsOnly, QObject* parent = nullptr);
    State validate(QString& input, int& pos) const override;

private:
    int m_maxBytes;
    bool m_digitsOnly;
};

} // namespace shelfwise
