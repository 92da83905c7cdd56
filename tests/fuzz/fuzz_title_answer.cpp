// Fuzzes the readers of the title service's answers: the title XML, the search lines, the upload
// answers and the value decoder. Input: byte 0 picks the reader, the rest is the answer body.
// Every body must be read without fault; a title answer is usable only with a dvd element and no
// XML error, and a search result's disc count is a number from 1 to 20 or nothing. A usable title
// goes on through the lookup's review: no panel holds more than its limit of values, and no value
// holds a separator or a line break an entry cannot.
#include "online/FormEncoding.h"
#include "online/LookupReview.h"
#include "online/SearchAnswer.h"
#include "online/TitleAnswer.h"
#include "online/UploadForm.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray body(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    switch (data[0] % 4) {
    case 0: {
        const shelfwise::TitleAnswer answer = shelfwise::TitleAnswer::parse(body);
        if (answer.usable() && (!answer.hasDvd || !answer.error.isEmpty()))
            std::abort();
        for (const shelfwise::TitleEntry& entry : answer.entries) {
            if (entry.key.isEmpty())
                std::abort();
        }
        if (!answer.usable())
            break;
        const shelfwise::LookupReview review(answer, {});
        for (const shelfwise::LookupReview::Panel& panel : review.panels()) {
            if (panel.values.size() > shelfwise::LookupReview::kMaxValues)
                std::abort();
            for (const QString& value : panel.values) {
                if (value.isEmpty() || value.contains(u'|') || value.contains(u'\n') || value.contains(u'\r'))
                    std::abort();
            }
            (void)shelfwise::LookupReview::merged(panel);
        }
        break;
    }
    case 1: {
        const shelfwise::SearchAnswer answer = shelfwise::SearchAnswer::parse(body);
        for (const shelfwise::SearchResult& result : answer.results) {
            const std::optional<int> discs = result.discCount();
            if (discs && (*discs < 1 || *discs > 20))
                std::abort();
            if (result.regionText().isEmpty())
                std::abort();
        }
        break;
    }
    case 2: {
        const std::optional<int> id = shelfwise::UploadForm::titleAnswer(body);
        if (id && (*id < 0 || !body.startsWith("OK|")))
            std::abort();
        if (shelfwise::UploadForm::discAnswer(body) && !body.startsWith("OK"))
            std::abort();
        break;
    }
    default: {
        const QString text = QString::fromUtf8(body);
        // Encoding then decoding gives the text back, whatever it holds but NUL characters, which
        // the decoder drops ("%00").
        const QString withoutNul = QString(text).remove(QChar(u'\0'));
        if (shelfwise::FormEncoding::decode(QString::fromLatin1(shelfwise::FormEncoding::encode(text))) != withoutNul)
            std::abort();
        (void)shelfwise::FormEncoding::decode(text);
        break;
    }
    }
    return 0;
}
