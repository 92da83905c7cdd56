// ReviewSite: the outside DVD review site the lookup's banner and the downloaded review links point
// to. A title's link is its review page when the title service knows the review's id, else the
// site's search for the title without a leading "A " or "The ".
#pragma once

#include <QString>

namespace shelfwise {

class ReviewSite {
public:
    static QString home() { return QStringLiteral("https://www.r4-reviews.example/"); }
    // `reviewId` as downloaded ("" or "0" when there is none), `title` the downloaded title.
    static QString link(const QString& reviewId, const QString& title);
    // "The Matrix" -> "Matrix", "A Bug's Life" -> "Bug's Life"; titles of up to 3 characters stay.
    static QString withoutArticle(const QString& title);
};

} // namespace shelfwise
