// The template set shipped with the program carries every tag its files are meant to fill, and each
// colour style has both of its style sheets.
#include "exchange/HtmlExportOptions.h"
#include "exchange/HtmlTags.h"

#include <QFile>

#include <gtest/gtest.h>

namespace shelfwise {
namespace {

// Built from the build-time test data path, stepping up to the resources folder the program ships.
const QString kShipped = QStringLiteral(SHELFWISE_TEST_DATA "/../../resources/HTemplate/");

QString read(const QString& name)
{
    QFile f(kShipped + name);
    // A missing or unreadable template comes back empty, which the ASSERT_FALSE in the test
    // reports by file name.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(HtmlDefaultTemplates, CarryEveryTag)
{
    using namespace HtmlTags;
    const QStringList site = siteTags();
    // Each template file with the tags it must contain. Site tags are picked from siteTags() by
    // the HtmlTags index names, so the list follows that order.
    const std::pair<const char*, QStringList> files[] = {
        {"dvd.htp", dvdTags()},
        {"disc.htp", discTags()},
        {"boxset.htp", boxTags()},
        {"nf_menu.htp", {site[ListItems]}},
        {"nf_index.htp", {site[CollectionName], site[CollectionDate], site[NoFrameMenu], site[Record]}},
        {"f_menu.htp", {site[ListItems], site[MenuLinks]}},
        {"f_frameset.htp", {site[CollectionName], site[CollectionDate]}},
        {"f_header.htp", {site[CollectionName], site[CollectionDate], site[DvdCount], site[BoxCount]}},
        {"f_data_default.htp", {site[Record]}},
    };
    for (const auto& [name, tags] : files) {
        const QString text = read(QString::fromLatin1(name));
        ASSERT_FALSE(text.isEmpty()) << name;
        // Only a file whose name ends in index.htp must start with a doctype; of these files that
        // is nf_index.htp alone. For every other name the right-hand side is true.
        EXPECT_TRUE(text.startsWith(QLatin1String("<!DOCTYPE html>")) || !QByteArray(name).endsWith("index.htp")) << name;
        for (const QString& tag : tags)
            EXPECT_TRUE(text.contains(QLatin1Char('#') + tag + QLatin1Char('#'))) << name << " lacks " << tag.toStdString();
    }
}

TEST(HtmlDefaultTemplates, EveryStyleHasBothSheets)
{
    for (const auto style : {HtmlExportOptions::Style::BlueGray, HtmlExportOptions::Style::YellowOrange,
                             HtmlExportOptions::Style::Grayscale}) {
        // styleCode gives the part of the sheet file names that tells the styles apart. The main
        // sheet must define the --accent custom property, and the iefix sheet must simply not be
        // empty.
        const QString code = HtmlExportOptions::styleCode(style);
        EXPECT_TRUE(read(QStringLiteral("style_%1_main.css").arg(code)).contains(QLatin1String("--accent:"))) << code.toStdString();
        EXPECT_FALSE(read(QStringLiteral("style_%1_iefix.css").arg(code)).isEmpty()) << code.toStdString();
    }
}

} // namespace
} // namespace shelfwise
