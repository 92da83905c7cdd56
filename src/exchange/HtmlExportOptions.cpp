/*
 * Converts the export options' style enum to its short style-sheet code and parses the command
 * line's names into the style and include enums.
 */
#include "exchange/HtmlExportOptions.h"

namespace shelfwise {

QString HtmlExportOptions::styleCode(Style style)
{
    switch (style) {
    case Style::BlueGray: return QStringLiteral("bg");
    case Style::YellowOrange: return QStringLiteral("yo");
    case Style::Grayscale: return QStringLiteral("gs");
    }
    // Reached only for a value outside the enum, which then gets the first style's code.
    return QStringLiteral("bg");
}

std::optional<HtmlExportOptions::Style> HtmlExportOptions::styleFromName(const QString& name)
{
    if (name == QLatin1String("blue-gray"))
        return Style::BlueGray;
    if (name == QLatin1String("yellow-orange"))
        return Style::YellowOrange;
    if (name == QLatin1String("grayscale"))
        return Style::Grayscale;
    // Matching is exact and case-sensitive, so Blue-Gray yields no style.
    return std::nullopt;
}

std::optional<HtmlExportOptions::Include> HtmlExportOptions::includeFromName(const QString& name)
{
    if (name == QLatin1String("collection"))
        return Include::Collection;
    if (name == QLatin1String("wishlist"))
        return Include::Wishlist;
    if (name == QLatin1String("both"))
        return Include::Both;
    // An unknown include name likewise yields nothing.
    return std::nullopt;
}

} // namespace shelfwise
