// FormEncoding: the percent-encoding of the requests to the title service and the decoding of the
// values of its title answer.
//
// Requests: every query value and every form field, names included, is encoded as UTF-8 with only
// letters, digits and "-._~" left as they are, so "+", "&", "#", "%" and any non-ASCII character
// arrive as typed ("C++" is sent as "C%2B%2B"); a space is sent as "%20".
//
// Answers: "+" is a space and "%" with two hexadecimal digits a byte (1 to 255; "%00" and a "%"
// without two digits are dropped). The bytes are read as UTF-8 when they are valid UTF-8, else as
// Latin-1, so an answer written byte by byte in a Western code page still reads.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace shelfwise {

struct FormField {
    QString name;
    QString value;
    friend bool operator==(const FormField&, const FormField&) = default;
};
using FormFieldList = QList<FormField>;

class FormEncoding {
public:
    static QByteArray encode(const QString& text);
    // name=value pairs joined by "&", both encoded, in list order.
    static QByteArray encodeForm(const FormFieldList& fields);
    static QString decode(const QString& text);
    // Bytes as text: UTF-8 when valid, else Latin-1.
    static QString bytesToText(const QByteArray& bytes);
};

} // namespace shelfwise
