/*
 * Loads one DVD, with its discs, cast and crew, purchase and custom rows, from the collection
 * tables into editable values, and provides the disc, price, review and title helpers the dialog
 * binds to. The constructor reads the currencies when several are in use and fills every pick-list
 * model in one pass of the store; startNew() or load() must follow before the values mean
 * anything. load() finds the DVD row and then runs loadDvdRow, loadPrices, loadDiscs, loadPurchase
 * and loadCustom in that order, all keyed on the m_dvdId set just before them. Disc edits work on
 * m_discs, with m_current as the shown disc; adding, copying, deleting and resizing are all
 * refused once m_readOnlyReason is set.
 */
#include "editing/dvd/DvdBuffer.h"

#include "collection/CollectionData.h"
#include "collection/CollectionSettingsStore.h"
#include "collection/TextCodec.h"
#include "collection/picklists/PickListStore.h"
#include "collection/rows/CastCrewRow.h"
#include "collection/rows/CustomRow.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/PurchaseRow.h"
#include "editing/dvd/FilterGuard.h"
#include "storage/Table.h"

#include <algorithm>

namespace shelfwise {

namespace {

// Turns empty stored text into "no value", so the pick-list loaders see an absent entry rather
// than an empty one.
std::optional<QString> valueOf(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

// --- Limits -----------------------------------------------------------------------------------------

int DvdBuffer::limitOf(Limited field)
{
    // Limits are in encoded bytes, and fits() checks them through TextCodec; for example, an IMDB
    // text may take at most 7 bytes.
    switch (field) {
    case Limited::Title:
    case Limited::DiscName:
        return 100;
    case Limited::Barcode:
    case Limited::DiscYear:
        return 30;
    case Limited::ReleaseDate:
        return 40;
    case Limited::Imdb:
        return 7;
    case Limited::DiscRuntime:
        return 4;
    }
    // Reached only for a value outside the enumeration.
    return 0;
}

bool DvdBuffer::fits(Limited field, const QString& text) { return TextCodec::fits(text, limitOf(field)); }

std::int32_t DvdBuffer::dayOf(const QDate& date)
{
    // Day 1 is 0001-01-01, so 0001-01-02 gives 2; an invalid date gives 0.
    return date.isValid() ? static_cast<std::int32_t>(date.toJulianDay() - QDate(1, 1, 1).toJulianDay() + 1) : 0;
}

QDate DvdBuffer::dateOf(std::int32_t day)
{
    // This is the inverse of dayOf. A day of 0 or less gives an invalid QDate, so
    // dateOf(dayOf(QDate())) stays invalid.
    return day > 0 ? QDate::fromJulianDay(QDate(1, 1, 1).toJulianDay() + day - 1) : QDate();
}

// --- Set-up -----------------------------------------------------------------------------------------

DvdBuffer::DvdBuffer(CollectionData& data, UiServices& ui, PickListStore* store, DvdEditOptions options)
    : m_data(data), m_ui(ui), m_store(store), m_options(std::move(options)), m_settings(data.settings())
{
    // Without multiple currencies, m_currencies stays empty and currentRate() finds nothing.
    if (m_settings.multipleCurrencies)
        m_currencies = CollectionSettingsStore(m_data).currencies();
    // The models must exist before any load, because list() looks names up with at().
    fillLists();
}

DvdBuffer::~DvdBuffer() = default;

const QStringList& DvdBuffer::comboLists()
{
    // A function-local static is built once and shared by every buffer; its order is the order in
    // which fillLists() creates the models.
    static const QStringList lists = {QStringLiteral("Edition"),     QStringLiteral("Rating"),
                                      QStringLiteral("Case"),        QStringLiteral("Country"),
                                      QStringLiteral("Distributor"), QStringLiteral("Store"),
                                      QStringLiteral("Purchase Type"), QStringLiteral("Layers")};
    return lists;
}

const QStringList& DvdBuffer::checkLists()
{
    static const QStringList lists = {QStringLiteral("Genre"),     QStringLiteral("Studio"),
                                      QStringLiteral("Region"),    QStringLiteral("Audio"),
                                      QStringLiteral("Subtitles"), QStringLiteral("Aspect Ratio"),
                                      QStringLiteral("Standard Features")};
    return lists;
}

const QStringList& DvdBuffer::discFormats()
{
    static const QStringList formats = {QStringLiteral("PAL"), QStringLiteral("NTSC"), QStringLiteral("CD Audio"),
                                        QStringLiteral("DVD Audio")};
    return formats;
}

void DvdBuffer::fillLists()
{
    // Every list is read in one pass of the store: one filtered read per list is far slower.
    QList<PickListModel*> models;
    // The map owns each model; the raw pointer is kept only for the single fill pass below.
    const auto add = [&](const QString& name, PickListKind kind) {
        auto model = std::make_unique<PickListModel>(name, kind);
        models << model.get();
        m_lists[name] = std::move(model);
    };
    for (const QString& name : comboLists())
        add(name, PickListKind::Combo);
    for (const QString& name : checkLists())
        add(name, PickListKind::CheckList);
    if (m_store) {
        PickListModel::fillAll(*m_store, models, PickListModel::EntryOrder::IgnoringCase);
    } else {
        // Without a store, each model is still filled, with an empty list, so the combos and
        // check-lists have a model to show.
        for (PickListModel* model : models)
            model->fill({});
    }
}

// at() throws std::out_of_range for a name that is in neither comboLists() nor checkLists().
PickListModel& DvdBuffer::list(const QString& listName) { return *m_lists.at(listName); }

std::int32_t DvdBuffer::today() const { return dayOf(m_options.today); }

void DvdBuffer::startNew()
{
    m_mode = DvdEditMode::New;
    m_dvdId = -1;
    // A new DVD starts with one default disc at position 0, dated today and carrying this year.
    m_discs = {DiscBuffer::defaults(0, m_options.defaultFormat, today(), m_options.today.year())};
    m_current = 0;
    purchase.dates = {today(), today(), today()};
    if (m_settings.multipleCurrencies) {
        // Passing a null currency picks the default currency at its current rate with amount 0;
        // the purchase price starts as the same value.
        rrp = priceFrom(true, -1, 0.0, 0.0);
        purchase.price = rrp;
    }
}

// --- Loading ----------------------------------------------------------------------------------------

bool DvdBuffer::load(int dvdId, DvdEditMode mode, const MissingValuePrompt& prompt)
{
    tome::Table& dvd = m_data.ttDVD;
    FilterGuard guard(dvd);
    // When no row matches, the buffer is left untouched, including its mode and id.
    if (!dvd.locate(DvdRow::kDvdId, tome::Value::integer(dvdId)))
        return false;
    m_mode = mode;
    m_dvdId = dvdId;
    loadDvdRow(DvdRow(dvd), prompt);
    // Only a copy keeps the embedded image data, because it is written into the new row.
    if (mode == DvdEditMode::Copy) {
        for (std::size_t slot = 0; slot < m_copiedImages.size(); ++slot)
            m_copiedImages[slot] = DvdRow(dvd).image(slot);
    }
    // loadPrices reads the DVD table's current row, which the locate above has just set.
    loadPrices(dvd);
    loadDiscs(prompt);
    loadPurchase(prompt);
    loadCustom();
    // The DVD row stays the current row, as the details display left it.
    dvd.locate(DvdRow::kDvdId, tome::Value::integer(dvdId));
    return true;
}

bool DvdBuffer::readStoredRow(const std::function<void(const DvdRow&)>& read)
{
    // A new DVD (id -1) has no stored row to read.
    if (m_dvdId < 0)
        return false;
    tome::Table& dvd = m_data.ttDVD;
    const bool hadRow = !dvd.isEmpty();
    // The current DVD row's id is remembered so it can be located again afterwards; an empty table
    // has no current row to restore.
    const int current = hadRow ? DvdRow(dvd).dvdId() : -1;
    bool found = false;
    {
        FilterGuard guard(dvd);
        found = dvd.locate(DvdRow::kDvdId, tome::Value::integer(m_dvdId));
        if (found)
            read(DvdRow(dvd));
        // This runs inside the guard's scope, before the guard is destroyed.
        if (hadRow)
            dvd.locate(DvdRow::kDvdId, tome::Value::integer(current));
    }
    return found;
}

void DvdBuffer::loadDvdRow(const DvdRow& row, const MissingValuePrompt& prompt)
{
    title = row.title();
    sortName = row.sortName();
    barcode = row.barcode();
    releaseDate = row.releaseDate();
    generalNotes = row.generalNotes();
    // The Latin-1 name serves both as the model key and as the label the prompt shows.
    const auto single = [&](const char* name, const QString& value, const QString& local) {
        list(QString::fromLatin1(name)).loadSingle(valueOf(value), valueOf(local), QString::fromLatin1(name), prompt);
    };
    single("Edition", row.edition(), row.editionLocal());
    single("Distributor", row.distributor(), row.distributorLocal());
    single("Rating", row.rating(), row.ratingLocal());
    single("Case", row.caseName(), row.caseLocal());
    single("Country", row.country(), row.countryLocal());
    // Region has no local column, so no local value is passed.
    list(QStringLiteral("Region")).loadMulti(valueOf(row.region()), std::nullopt, QStringLiteral("Region"), prompt);
    list(QStringLiteral("Studio")).loadMulti(valueOf(row.studio()), valueOf(row.studioLocal()), QStringLiteral("Studio"), prompt);
    list(QStringLiteral("Genre")).loadMulti(valueOf(row.genre()), valueOf(row.genreLocal()), QStringLiteral("Genre"), prompt);
    links = WebLinkList::fromStored(row.url());
    imdb = row.imdb();
    awards = row.awards();
    easterEggs = row.easterEggs();
    additionalNotes = row.additionalNotes();
    // A stored glyph of 7 becomes 3, and -2 becomes 0.
    glyph = std::clamp(row.glyphId(), 0, 3);
}

void DvdBuffer::loadPrices(tome::Table& dvd)
{
    const DvdRow row(dvd);
    // A null review field or -1.0 both mean "not reviewed".
    const bool noReview = dvd.fieldByName(DvdRow::kReview).isNull() || row.review() == -1.0;
    reviewed = !noReview;
    // The review is doubled and rounded, because the cast truncates after adding 0.5. For example,
    // 7.5 gives 15, 7.2 gives 14.9 and then 14, and 10.3 gives 21, which is clamped to 20.
    reviewSlider = reviewed ? std::clamp(static_cast<int>(row.review() * 2.0 + 0.5), 0, 20) : 0;
    // The amount is read first, so that priceFrom() carries it over.
    rrp.amount = row.rrpPrice();
    if (m_settings.multipleCurrencies)
        rrp = priceFrom(dvd.fieldByName(DvdRow::kRrpCurrency).isNull(), row.rrpCurrency(), row.rrpRate(), rrp.amount);
}

DvdBuffer::PriceField DvdBuffer::priceFrom(bool nullCurrency, int currency, double rate, double amount) const
{
    PriceField p;
    p.amount = amount;
    // A currency counts as known only when it is not null and has an entry in m_currencies.
    const bool known = !nullCurrency && currentRate(currency).has_value();
    p.currency = known ? currency : m_settings.defaultCurrency;
    // For the default currency, or a stored rate of 0, the current rate is used, and 1.0 when the
    // currency has no entry. For example, currency 5 with no entry falls back to the default
    // currency at that currency's rate.
    if (p.currency == m_settings.defaultCurrency || rate == 0.0)
        p.rate = currentRate(p.currency).value_or(1.0);
    else
        p.rate = rate;
    return p;
}

std::optional<double> DvdBuffer::currentRate(int currencyId) const
{
    // This is a linear search, and the first entry with the id wins.
    for (const Currency& c : m_currencies) {
        if (c.id == currencyId)
            return c.rate;
    }
    return std::nullopt;
}

QString DvdBuffer::missingCurrencyText()
{
    return QStringLiteral("An error has occurred. Please verify this currency exists in the file currency options.");
}

void DvdBuffer::loadDiscs(const MissingValuePrompt& prompt)
{
    tome::Table& discs = m_data.ttDisc;
    FilterGuard guard(discs);
    // Only this DVD's disc rows are walked.
    guard.filterOn(DiscRow::kDvdId, m_dvdId);
    // `order` records the table position, although the sort below compares only `number`.
    struct Loaded {
        int number;
        int order;
        DiscBuffer disc;
    };
    std::vector<Loaded> loaded;
    const DiscRow row(discs);
    // Each pair holds the internal list name and the label the prompt shows for it.
    const std::array<std::pair<QString, QString>, DiscBuffer::kLists> names = {
        std::pair{DiscBuffer::listName(DiscBuffer::Aspect), QStringLiteral("Aspect Ratio")},
        std::pair{DiscBuffer::listName(DiscBuffer::Features), QStringLiteral("Features")},
        std::pair{DiscBuffer::listName(DiscBuffer::Subtitles), QStringLiteral("Subtitles")},
        std::pair{DiscBuffer::listName(DiscBuffer::Audio), QStringLiteral("Audio")}};
    // `row` reads whichever record is current, so it follows each next().
    for (; !discs.eof(); discs.next()) {
        const std::array<std::pair<QString, QString>, DiscBuffer::kLists> stored = {
            std::pair{row.aspectRatio(), row.aspectRatioLocal()},
            std::pair{row.standardFeatures(), row.standardFeaturesLocal()},
            std::pair{row.subtitles(), row.subtitlesLocal()}, std::pair{row.audioTracks(), row.audioTracksLocal()}};
        // Each disc's values go through the shared models, prompting for unknown entries; the
        // ticks are cleared afterwards.
        for (std::size_t i = 0; i < names.size(); ++i)
            list(names[i].first).loadMulti(valueOf(stored[i].first), valueOf(stored[i].second), names[i].second, prompt);
        loaded.push_back({row.discNumber(), static_cast<int>(loaded.size()), DiscBuffer::read(row)});
    }
    guard.unfiltered();
    // The sort is stable, so equal disc numbers keep table order. For example, numbers 2, 1, 2
    // load as 1, then the first 2, then the second 2.
    std::stable_sort(loaded.begin(), loaded.end(), [](const Loaded& a, const Loaded& b) { return a.number < b.number; });
    m_discs.clear();
    for (Loaded& l : loaded)
        m_discs.push_back(std::move(l.disc));
    // People are loaded after the sort; each disc filters on its own sourceDiscId.
    for (DiscBuffer& d : m_discs)
        loadDiscPeople(d);
    // The ticks belong to the discs; the shared check-lists show the current disc's.
    for (const auto& n : names) {
        PickListModel& model = list(n.first);
        for (int r = 0; r < model.rowCount(); ++r)
            model.setChecked(r, false);
    }
    // A DVD with no disc rows still gets one default disc.
    if (m_discs.empty())
        m_discs.push_back(DiscBuffer::defaults(0, m_options.defaultFormat, today(), m_options.today.year()));
    // Every disc is kept, but with more than kMaxDiscs the DVD becomes read-only with a reason.
    if (discCount() > kMaxDiscs)
        m_readOnlyReason = readOnlyText(discCount());
    m_current = 0;
}

void DvdBuffer::loadDiscPeople(DiscBuffer& disc)
{
    tome::Table& people = m_data.ttCastCrew;
    FilterGuard peopleGuard(people);
    peopleGuard.filterOn(CastCrewRow::kDiscId, disc.sourceDiscId);
    const CastCrewRow person(people);
    // A crew value of 0 puts the person in the cast; any other value puts them in the crew, in
    // table order.
    for (; !people.eof(); people.next())
        (person.crew() == 0 ? disc.cast : disc.crew).append({person.role(), person.name()});
    peopleGuard.unfiltered();

    tome::Table& customs = m_data.ttCustom;
    FilterGuard customGuard(customs);
    // Only the first custom row found for the disc's id is read.
    if (customs.locate(CustomRow::kDiscId, tome::Value::integer(disc.sourceDiscId))) {
        const CustomRow row(customs);
        for (std::size_t i = 0; i < disc.custom.size(); ++i)
            disc.custom[i] = row.data(i);
    }
}

QString DvdBuffer::readOnlyText(int discRows)
{
    return QStringLiteral("This DVD has ") + QString::number(discRows)
           + QStringLiteral(" discs, more than the 20 a DVD can hold here. It is shown read-only, so that no disc is "
                            "lost; nothing can be changed.");
}

void DvdBuffer::loadPurchase(const MissingValuePrompt& prompt)
{
    tome::Table& table = m_data.ttPurchase;
    FilterGuard guard(table);
    // The purchase is reset, and `save` stays false until a purchase row is found.
    purchase = Purchase{};
    purchase.dates = {today(), today(), today()};
    // Without a purchase row, the price gets the same defaults as a new DVD.
    if (!table.locate(PurchaseRow::kDvdId, tome::Value::integer(m_dvdId))) {
        if (m_settings.multipleCurrencies)
            purchase.price = priceFrom(true, -1, 0.0, 0.0);
        return;
    }
    const PurchaseRow row(table);
    purchase.save = true;
    list(QStringLiteral("Store")).loadSingle(valueOf(row.storePurchased()), valueOf(row.storePurchasedLocal()),
                                             QStringLiteral("Store"), prompt);
    list(QStringLiteral("Purchase Type")).loadSingle(valueOf(row.purchaseType()), valueOf(row.purchaseTypeLocal()),
                                                     QStringLiteral("Purchase Type"), prompt);
    const std::array<bool, 3> set = {row.orderDateSelect(), row.shipDateSelect(), row.receiveDateSelect()};
    const std::array<std::int32_t, 3> days = {row.orderDate(), row.shipDate(), row.receiveDate()};
    for (std::size_t i = 0; i < 3; ++i) {
        purchase.dateSet[i] = set[i];
        // The flag is always copied, but the day replaces today only when it is flagged and
        // positive.
        if (set[i] && days[i] > 0)
            purchase.dates[i] = days[i];
    }
    purchase.outOfPrint = row.oop();
    purchase.notes = row.purchaseNotes();
    purchase.price.amount = row.purchasePrice();
    if (m_settings.multipleCurrencies)
        purchase.price = priceFrom(table.fieldByName(PurchaseRow::kPurchaseCurrency).isNull(), row.purchaseCurrency(),
                                   row.purchaseRate(), purchase.price.amount);
}

void DvdBuffer::loadCustom()
{
    tome::Table& table = m_data.ttCustom;
    FilterGuard guard(table);
    // Without a custom row, the custom texts keep their previous values.
    if (!table.locate(CustomRow::kDvdId, tome::Value::integer(m_dvdId)))
        return;
    const CustomRow row(table);
    for (std::size_t i = 0; i < custom.size(); ++i)
        custom[i] = row.data(i);
}

// --- Discs ------------------------------------------------------------------------------------------

void DvdBuffer::switchDisc(int position)
{
    // Positions outside 0..discCount()-1 are ignored.
    if (position >= 0 && position < discCount())
        m_current = position;
}

bool DvdBuffer::addDisc()
{
    if (!canAddDisc())
        return false;
    m_discs.push_back(DiscBuffer::defaults(discCount(), m_options.defaultFormat, today(), m_options.today.year()));
    return true;
}

bool DvdBuffer::copyDisc()
{
    if (!canCopyDisc())
        return false;
    DiscBuffer copy = disc(m_current);
    // The copy is given sourceDiscId -1, so it is tied to no stored disc row.
    copy.sourceDiscId = -1;
    m_discs.push_back(std::move(copy));
    m_current = discCount() - 1;
    return true;
}

bool DvdBuffer::deleteCurrentDisc()
{
    if (!canDeleteDisc())
        return false;
    m_discs.erase(m_discs.begin() + m_current);
    // Deleting index 2 of 3 discs makes 1 current; deleting index 1 keeps 1, which is now the next
    // disc.
    m_current = std::min(m_current, discCount() - 1);
    return true;
}

bool DvdBuffer::setDiscCount(int count)
{
    if (readOnly() || count < 1 || count > kMaxDiscs)
        return false;
    // count is at most kMaxDiscs, so each addDisc() succeeds. The erase below does nothing when
    // the list has grown.
    while (discCount() < count)
        addDisc();
    m_discs.erase(m_discs.begin() + count, m_discs.end());
    m_current = std::min(m_current, count - 1);
    return true;
}

QString DvdBuffer::deleteDiscQuestion(int position)
{
    // Positions are 0-based, so position 0 asks about "Disc 1".
    return QStringLiteral("Are you sure you want to delete Disc ") + QString::number(position + 1) + QLatin1Char('?');
}

// --- Review and validation --------------------------------------------------------------------------

QString DvdBuffer::reviewLabel(int slider)
{
    // A slider value of 15 shows "7.5 / 10" and 20 shows "10 / 10"; values outside 0..20 are
    // clamped.
    const double review = std::clamp(slider, 0, 20) / 2.0;
    return QStringLiteral("<p align=\"center\">") + QString::number(review) + QStringLiteral(" / 10");
}

std::optional<DvdBuffer::Problem> DvdBuffer::validate() const
{
    // The checks run in order (title, rates, IMDB), so only the first problem found is reported.
    if (title.trimmed().isEmpty())
        return Problem{Page::General, QStringLiteral("title"), MessageKind::Information,
                       QStringLiteral("You must enter a title.")};
    if (m_settings.multipleCurrencies) {
        if (rrp.rate == 0.0)
            return Problem{Page::Purchase, QStringLiteral("rrpRate"), MessageKind::Warning,
                           QStringLiteral("The RRP currency exchange rate cannot be 0.")};
        // The purchase rate is checked only when a purchase is being saved.
        if (purchase.save && purchase.price.rate == 0.0)
            return Problem{Page::Purchase, QStringLiteral("purchaseRate"), MessageKind::Warning,
                           QStringLiteral("The purchase currency exchange rate cannot be 0.")};
    }
    bool number = false;
    const int value = imdb.toInt(&number);
    // Non-numeric text and "0" pass. "123" fails, while "0001234" passes because it has 7
    // characters.
    if (number && value != 0 && imdb.size() != 7)
        return Problem{Page::Additional, QStringLiteral("imdb"), MessageKind::Warning,
                       QStringLiteral("The IMDB number must be 7 digits.")};
    return std::nullopt;
}

QString DvdBuffer::articleMoved(const QString& title)
{
    // The match ignores case, but the suffix is always written ", A" or ", The": "the wall"
    // becomes "wall, The". Titles starting with "An " are left as they are.
    if (title.left(2).compare(QStringLiteral("A "), Qt::CaseInsensitive) == 0)
        return title.mid(2) + QStringLiteral(", A");
    if (title.left(4).compare(QStringLiteral("THE "), Qt::CaseInsensitive) == 0)
        return title.mid(4) + QStringLiteral(", The");
    return title;
}

QString DvdBuffer::titleToStore()
{
    // With reordering off, the title is stored as typed.
    if (!m_options.reorder)
        return title;
    const QString moved = articleMoved(title);
    // A title without a leading article needs no question, and reorderAlways takes the moved title
    // without asking.
    if (moved == title || m_options.reorderAlways)
        return moved;
    const QString question = QStringLiteral("Would you like to change the title from '") + title
                             + QStringLiteral("' to '") + moved + QStringLiteral("'?");
    return m_ui.message(MessageKind::Confirmation, question, MessageButtons::YesNo) == MessageResult::Yes ? moved : title;
}

} // namespace shelfwise
