// The lookup's review without its window: how downloaded pick-list values meet the DVD dialog's
// lists and what each choice makes of them, the `Online` keys of ui.ini, and the review-site links.
#include "online/LookupReview.h"
#include "online/LookupSettings.h"
#include "online/ReviewSite.h"
#include "online/TitleAnswer.h"

#include "program/IniFile.h"

#include <gtest/gtest.h>

#include <map>

using namespace shelfwise;

namespace {

// The DVD dialog's lists for the tests: a few global entries, a local one, and a choice made.
class DialogLists {
public:
    // Each case and each test builds its own DialogLists. Choices made in one merge therefore
    // never reach another case.
    DialogLists()
    {
        add(QStringLiteral("Edition"), PickListKind::Combo, {QStringLiteral("Standard"), QStringLiteral("Special Edition")});
        add(QStringLiteral("Rating"), PickListKind::Combo, {QStringLiteral("PG"), QStringLiteral("R")});
        add(QStringLiteral("Genre"), PickListKind::CheckList, {QStringLiteral("Action"), QStringLiteral("Drama")});
        add(QStringLiteral("Audio"), PickListKind::CheckList, {QStringLiteral("English")});
        // Rating starts on "PG". A downloaded "R" then differs from the dialog's current row, and
        // the check after the single-value loop relies on that.
        list(QStringLiteral("Rating")).setCurrentRow(list(QStringLiteral("Rating")).findExact(QStringLiteral("PG")));
        // "Mine" exists only in this dialog, not in any download. MultiValuePanels uses it to show
        // that the dialog's own tick is dropped while the entry itself keeps its Local mark.
        list(QStringLiteral("Genre")).addEntry(QStringLiteral("Mine"), PickMark::Local);   // added ticked
    }
    PickListModel& list(const QString& name) { return *m_lists.at(name); }
    // Looks a list up by name and gives nullptr for any name not built here, such as "Case" or
    // "Studio". The review must then treat that panel as having an empty list.
    LookupReview::ListSource source()
    {
        // The lambda captures this, so the DialogLists must outlive every LookupReview given this
        // source. Each test declares both in the same scope for that reason.
        return [this](const QString& name) -> const PickListModel* {
            const auto it = m_lists.find(name);
            return it == m_lists.end() ? nullptr : it->second.get();
        };
    }

private:
    void add(const QString& name, PickListKind kind, const QStringList& entries)
    {
        auto model = std::make_unique<PickListModel>(name, kind);
        model->fill(entries);
        m_lists[name] = std::move(model);
    }
    std::map<QString, std::unique_ptr<PickListModel>> m_lists;
};

// Wraps the given attributes on the dvd element and the given content in a single disc element.
// Values must already be percent-encoded as the service sends them, and the title attribute "T" is
// always present.
TitleAnswer answerWith(const QByteArray& attributes, const QByteArray& disc = {})
{
    return TitleAnswer::parse("<dvd title=\"T\" " + attributes + "><disc>" + disc + "</disc></dvd>");
}

QString chosen(const LookupReview::Merged& m)
{
    return m.current < 0 ? QStringLiteral("(nothing)") : m.entries.at(m.current).text;
}

// Also returns Fixed for text that is not in the list at all. A Fixed expectation alone therefore
// does not prove that the entry exists.
PickMark markOf(const LookupReview::Merged& m, const QString& text)
{
    for (const PickEntry& e : m.entries) {
        if (e.text == text)
            return e.mark;
    }
    return PickMark::Fixed;
}

// Both lists follow the same panel order. The last four panels keep their captions but take a Disc
// prefix for their remembered name, and LookupSettings builds its ui.ini keys from that name.
TEST(LookupReview, PanelsComeInThePagesOrderWithTheirKeys)
{
    QStringList captions;
    QStringList remember;
    for (const LookupReview::PanelDef& def : LookupReview::panelDefs()) {
        captions << def.caption;
        remember << def.rememberName;
    }
    EXPECT_EQ(captions.join(u','), QStringLiteral("Edition,Case,Rating,Distributor,Studio,Country,Genre,Aspect,Audio,Subtitles,Features"));
    EXPECT_EQ(remember.join(u','),
              QStringLiteral("Edition,Case,Rating,Distributor,Studio,Country,Genre,DiscAspect,DiscAudio,DiscSubtitles,DiscFeatures"));
}

// Single-value panels: the text of the first choice, whether "For this item only" is offered, and
// what the dialog's list becomes for each choice.
TEST(LookupReview, SingleValuePanels)
{
    // edition is the raw percent-encoded attribute. selectOwn and localOnly are set after the
    // panel's texts are read. chosen and mark describe the merged list that results.
    struct Case {
        const char* name;
        QByteArray edition;
        bool selectOwn;
        bool localOnly;
        const char* firstChoice;
        bool localShown;
        const char* chosen;
        PickMark mark;
    };
    // "found" matches "Special Edition" and keeps its Global mark. A missing value becomes Local
    // or NewGlobal, depending on localOnly. With selectOwn the dialog's own selection stays, and
    // Edition has none. "?" counts as no value. "%0A" decodes to a line break, and both it and the
    // bar become spaces in a single value.
    const Case cases[] = {
        {"found", "Special+Edition", false, true, "Keep current entry", false, "Special Edition", PickMark::Global},
        {"missing, for this item", "Director%27s+Cut", false, true, "Add this entry", true, "Director's Cut", PickMark::Local},
        {"missing, global", "Director%27s+Cut", false, false, "Add this entry", true, "Director's Cut", PickMark::NewGlobal},
        {"missing, own choice kept", "Director%27s+Cut", true, false, "Add this entry", true, "<none>", PickMark::Fixed},
        {"none", "?", false, true, "Keep current entry", false, "<none>", PickMark::Fixed},
        {"line break and bar", "Two%0Alines|bar", false, true, "Add this entry", true, "Two lines bar", PickMark::Local},
    };
    for (const Case& k : cases) {
        DialogLists lists;
        LookupReview review(answerWith("edition=\"" + k.edition + "\""), lists.source());
        LookupReview::Panel* p = review.panel(QStringLiteral("Edition"));
        ASSERT_TRUE(p);
        // The first choice reads "Keep" whenever nothing would be added: the value is already
        // listed or none was downloaded. The "For this item only" box is shown only in the "Add"
        // cases.
        EXPECT_EQ(p->firstChoiceText(), QString::fromLatin1(k.firstChoice)) << k.name;
        EXPECT_EQ(p->secondChoiceText(), QStringLiteral("Select my own entry"));
        EXPECT_EQ(p->localBoxShown(), k.localShown) << k.name;
        p->selectOwn = k.selectOwn;
        p->localOnly = k.localOnly;
        // merged builds a new entry list from the panel alone, so the DialogLists models are not
        // touched here.
        const LookupReview::Merged m = LookupReview::merged(*p);
        EXPECT_EQ(chosen(m), QString::fromUtf8(k.chosen)) << k.name;
        EXPECT_EQ(markOf(m, QString::fromUtf8(k.chosen)), k.mark) << k.name;
        EXPECT_EQ(m.entries.front().text, QStringLiteral("<none>"));
        EXPECT_EQ(m.entries.back().text, QStringLiteral("Create New..."));
    }
    // Nothing of the dialog's list changes before Finish.
    DialogLists lists;
    LookupReview review(answerWith("rating=\"R\""), lists.source());
    EXPECT_EQ(chosen(LookupReview::merged(*review.panel(QStringLiteral("Rating")))), QStringLiteral("R"));
    // The dialog's Rating row is still "PG" after merging "R". Only Finish may write into the
    // dialog's lists.
    EXPECT_EQ(lists.list(QStringLiteral("Rating")).currentRow(), lists.list(QStringLiteral("Rating")).findExact(QStringLiteral("PG")));
}

TEST(LookupReview, MultiValuePanels)
{
    struct Case {
        const char* name;
        QByteArray genre;
        bool selectOwn;
        QStringList ticked;
        const char* firstChoice;
    };
    // Ticks follow the dialog list's order, so "Drama|Action" gives Action then Drama. A trailing
    // bar adds no value. The missing "Sci-Fi" is added and ticked, and an empty attribute ticks
    // nothing. With selectOwn, only the downloaded values the dialog already lists stay ticked.
    const Case cases[] = {
        {"all found", "Drama|Action", false, {QStringLiteral("Action"), QStringLiteral("Drama")}, "Keep current entries"},
        {"one missing", "Action|Sci-Fi|", false, {QStringLiteral("Action"), QStringLiteral("Sci-Fi")}, "Add these entries"},
        {"none", "", false, {}, "Keep current entries"},
        {"own ticks", "Action|Sci-Fi", true, {QStringLiteral("Action")}, "Add these entries"},
    };
    for (const Case& k : cases) {
        DialogLists lists;
        LookupReview review(answerWith("genre=\"" + k.genre + "\""), lists.source());
        LookupReview::Panel* p = review.panel(QStringLiteral("Genre"));
        ASSERT_TRUE(p);
        EXPECT_EQ(p->firstChoiceText(), QString::fromLatin1(k.firstChoice)) << k.name;
        p->selectOwn = k.selectOwn;
        const LookupReview::Merged m = LookupReview::merged(*p);
        // The dialog's own tick ("Mine") is replaced by the download; its entry stays, still local.
        EXPECT_EQ(m.ticked, k.ticked) << k.name;
        // Every case, including selectOwn, leaves "Mine" in the list with its Local mark.
        EXPECT_EQ(markOf(m, QStringLiteral("Mine")), PickMark::Local);
    }
    DialogLists lists;
    // Audio comes from inside the disc element, not from the dvd element's attributes.
    LookupReview review(answerWith({}, "<audio>English|French</audio>"), lists.source());
    const LookupReview::Panel* audio = review.panel(QStringLiteral("Audio"));
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->shownValues(), QStringLiteral("English\nFrench"));
    EXPECT_EQ(review.panel(QStringLiteral("Studio"))->shownValues(), QStringLiteral("<none>"));
}

TEST(LookupReview, OutsideValuesAreBounded)
{
    // Builds 500 values "g0|g1|…|g499|", well past the cap.
    QByteArray many;
    for (int i = 0; i < 500; ++i)
        many += "g" + QByteArray::number(i) + "|";
    DialogLists lists;
    LookupReview review(answerWith("genre=\"" + many + "\" edition=\"" + QByteArray(400, 'e') + "\""), lists.source());
    // Panel values stop at kMaxValues, and a 400-character single value is cut to 100 characters.
    // A long or crowded answer cannot grow the panels without limit.
    EXPECT_EQ(review.panel(QStringLiteral("Genre"))->values.size(), LookupReview::kMaxValues);
    EXPECT_EQ(review.panel(QStringLiteral("Edition"))->values.front().size(), 100);
    // A list the dialog does not have is an empty one, not a crash.
    LookupReview bare(answerWith("case=\"Keep+Case\""), LookupReview::ListSource());
    EXPECT_FALSE(bare.panel(QStringLiteral("Case"))->allFound);
}

TEST(LookupSettings, DefaultsRoundTripAndRefusedSizes)
{
    // Window sizes below this minimum are refused when loading.
    const QSize minimum(620, 440);
    const LookupSettings empty = LookupSettings::load(IniFile(), minimum);
    EXPECT_FALSE(empty.remember);
    EXPECT_FALSE(empty.size.has_value());
    EXPECT_FALSE(empty.place.has_value());
    // A panel never saved defaults to the take choice with "For this item only" ticked:
    // PanelChoice{selectOwn false, localOnly true}.
    EXPECT_EQ(empty.choice(QStringLiteral("DiscAudio")), (LookupSettings::PanelChoice{false, true}));

    LookupSettings s;
    s.size = QSize(700, 500);
    // A negative x is kept on purpose. A remembered place may lie left of the screen origin.
    s.place = QPoint(-20, 30);
    s.remember = true;
    s.panels[QStringLiteral("Edition")] = {true, false};
    IniFile ini;
    s.save(ini);
    EXPECT_EQ(ini.readString(QStringLiteral("Online"), QStringLiteral("RememberEditionSelect")), QStringLiteral("1"));
    EXPECT_EQ(ini.readString(QStringLiteral("Online"), QStringLiteral("RememberEditionLocal")), QStringLiteral("0"));
    EXPECT_TRUE(ini.hasKey(QStringLiteral("Online"), QStringLiteral("RememberDiscFeaturesLocal")));
    // Saving writes 5 window keys plus a Select and a Local key for each of the 11 panels, 27 in
    // all. Panels never set, such as DiscFeatures, are written too.
    EXPECT_EQ(ini.keyNames(QStringLiteral("Online")).size(), 5 + 2 * 11);
    const LookupSettings back = LookupSettings::load(ini, minimum);
    EXPECT_EQ(back.size, s.size);
    EXPECT_EQ(back.place, s.place);
    EXPECT_TRUE(back.remember);
    EXPECT_EQ(back.choice(QStringLiteral("Edition")), (LookupSettings::PanelChoice{true, false}));
    // Genre was never set, so it round-trips as the default choice.
    EXPECT_EQ(back.choice(QStringLiteral("Genre")), (LookupSettings::PanelChoice{false, true}));

    // Width 100 is below the 620 minimum and Height 9000000 is refused, so the size is dropped as
    // a whole. Left "x" is not a number, so the place is dropped even though Top is valid.
    const IniFile odd = IniFile::fromText(QStringLiteral("[Online]\nWidth=100\nHeight=9000000\nLeft=x\nTop=5\n"));
    const LookupSettings refused = LookupSettings::load(odd, minimum);
    EXPECT_FALSE(refused.size.has_value());
    EXPECT_FALSE(refused.place.has_value());
}

TEST(ReviewSite, Links)
{
    // An id of "0" or empty falls back to a title search, dropping a leading "The" or "a" word
    // only when more text follows it. Any other id links to its review page, percent-encoded, so
    // "/", "?" and "#" stay inside the query value.
    const std::tuple<QString, QString, QString> cases[] = {
        {QStringLiteral("0"), QStringLiteral("The Matrix"), QStringLiteral("Search/ReviewSearch.asp?title=Matrix")},
        {QString(), QStringLiteral("a Bug"), QStringLiteral("Search/ReviewSearch.asp?title=Bug")},
        {QString(), QStringLiteral("The"), QStringLiteral("Search/ReviewSearch.asp?title=The")},
        {QString(), QStringLiteral("Theory"), QStringLiteral("Search/ReviewSearch.asp?title=Theory")},
        {QStringLiteral("1234"), QStringLiteral("The Matrix"), QStringLiteral("Reviews/Reviews.asp?ReviewID=1234")},
        // A downloaded id cannot change the address it goes into.
        {QStringLiteral("../x?y#z"), QStringLiteral("T"), QStringLiteral("Reviews/Reviews.asp?ReviewID=..%2Fx%3Fy%23z")},
    };
    for (const auto& [id, title, path] : cases)
        EXPECT_EQ(ReviewSite::link(id, title), ReviewSite::home() + path) << title.toStdString();
}

} // namespace
