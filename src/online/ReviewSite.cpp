#include "ReviewSite.h"

#include "online/FormEncoding.h"

namespace shelfwise {

QString ReviewSite::withoutArticle(const QString& title)
{
    if (title.size() <= 3)
        return title;
    const QString upper = title.toUpper();
    if (upper.startsWith(QLatin1String("A ")))
        return title.mid(2);
    if (upper.startsWith(QLatin1String("THE ")))
        return title.mid(4);
    return title;
}

QString ReviewSite::link(const QString& reviewId, const QString& title)
{
    const QString id = reviewId.trimmed();
    // The downloaded texts go into the query encoded, so they cannot change the address they are in.
    if (!id.isEmpty() && id != QLatin1String("0"))
        return home() + QStringLiteral("Reviews/Reviews.asp?ReviewID=") + QString::fromLatin1(FormEncoding::encode(id));
    return home() + QStringLiteral("Search/ReviewSearch.asp?title=")
           + QString::fromLatin1(FormEncoding::encode(withoutArticle(title)));
}

} // namespace shelfwise
