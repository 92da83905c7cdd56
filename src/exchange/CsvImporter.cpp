#include "exchange/CsvImporter.h"

#include "collection/CollectionData.h"
#include "collection/CursorScope.h"
#include "collection/rows/CastCrewRow.h"
#include "collection/rows/CurrencyRow.h"
#include "collection/rows/CustomRow.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/FolderRow.h"
#include "collection/rows/LoanRow.h"
#include "collection/rows/PurchaseRow.h"
#include "exchange/CsvValues.h"
#include "images/ImageDecoder.h"
#include "images/ImageStore.h"
#include "images/ItemImages.h"
#include "program/UiServices.h"
#include "storage/Database.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <array>
#include <memory>

namespace shelfwise {

namespace {

using T = CsvTarget;

bool isYes(const QString& v)
{
    return v.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0
           || v.compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0;
}

// One row's values, one per target, with the column each came from (the last that contributed).
struct RowValues {
    std::array<QString, kCsvTargetCount> value{};
    std::array<int, kCsvTargetCount> column{};

    const QString& operator[](CsvTarget t) const { return value[static_cast<std::size_t>(t)]; }
    int columnOf(CsvTarget t) const { return column[static_cast<std::size_t>(t)]; }
};

RowValues collect(const CsvTable& table, std::size_t row, const CsvImportOptions& o)
{
    RowValues v;
    const int columns = std::min<int>(table.columnCount, static_cast<int>(o.targets.size()));
    for (int c = 0; c < columns; ++c) {
        const auto ci = static_cast<std::size_t>(c);
        const CsvTarget target = o.targets[ci];
        if (target == CsvTarget::None || ci >= o.included.size() || !o.included[ci])
            continue;
        const QString cell = table.cell(row, c);
        if (cell.isEmpty())
            continue;
        const auto t = static_cast<std::size_t>(target);
        QString& into = v.value[t];
        switch (CsvImportTargets::info(target).combine) {
        case CsvCombine::Joined: into = into.isEmpty() ? cell : into + u' ' + cell; break;
        case CsvCombine::List: into = into.isEmpty() ? cell : into + u'|' + cell; break;
        case CsvCombine::Last: into = cell; break;
        case CsvCombine::None: break;
        }
        v.column[t] = c + 1;
    }
    for (const CsvTargetInfo& info : CsvImportTargets::all()) {
        QString& s = v.value[static_cast<std::size_t>(info.target)];
        if (info.combine == CsvCombine::List) {
            if (s.startsWith(u'|'))
                s.remove(0, 1);
            if (s.endsWith(u'|'))
                s.chop(1);
        } else {
            s = s.trimmed();
        }
    }
    return v;
}

std::unique_ptr<tome::Table> ownCursor(CollectionData& data, const tome::Table& shared)
{
    auto table = std::make_unique<tome::Table>(&data);
    table->setDatabaseName(shared.databaseName());
    table->setTableName(shared.tableName());
    table->open();
    return table;
}

// The work of one run: options, the row being imported, the log.
class ImportRun {
public:
    ImportRun(CollectionData& data, UiServices& ui, const CsvImportOptions& o, CsvImportResult& result)
        : m_data(data), m_ui(ui), m_o(o), m_result(result), m_images(o.imagesDir)
    {
        readCurrencies();
        readFolders();
        if (m_o.ifExists != CsvImportOptions::IfExists::Add)
            readTitles();
    }

    void prepareDestination()
    {
        switch (m_o.destination) {
        case CsvImportOptions::Destination::MyCollection: m_container = 0; break;
        case CsvImportOptions::Destination::Wishlist: m_container = -1; break;
        case CsvImportOptions::Destination::Folder: m_container = m_o.folderId; break;
        case CsvImportOptions::Destination::NewFolder: {
            tome::Table& t = m_data.ttFolder;
            FolderRow f(t);
            t.append();
            f.setName(m_o.newFolderName);
            f.setLocked(false);
            f.setBox(false);
            f.setLevel(1);
            f.setParentId(0);
            t.post();
            m_container = f.folderId();
            m_result.newFolderId = m_container;
            m_folders.insert(m_container, {0, 1});
            break;
        }
        }
    }

    void importRow(const CsvTable& table, std::size_t row)
    {
        m_line = table.lineOf(row);
        m_v = collect(table, row, m_o);
        QString title = m_v[T::Title];
        if (title.isEmpty())
            return;
        title = rewriteTitle(title);
        const bool box = isYes(m_v[T::BoxSet]);
        if (!wanted(title))
            return;
        const QString wish = m_v[T::Wishlist];
        const bool toWishlist = isYes(wish) || wish.compare(QLatin1String("WISHLIST"), Qt::CaseInsensitive) == 0;
        const int container = toWishlist ? -1 : m_container;
        const bool onWishlist = rootOf(container) == -1;
        CsvImportedItem item{box, 0, container, title, m_v[T::SortName]};
        item.id = box ? writeBoxSet(title, container, onWishlist) : writeDvd(title, container, onWishlist);
        (box ? m_result.boxSets : m_result.dvds) += 1;
        m_result.items.push_back(item);
        m_titles.insert(title.toCaseFolded());
    }

private:
    struct Folder {
        int parent = 0;
        int level = 1;
    };

    void warn(CsvTarget target, const QString& raw, const QString& reason)
    {
        m_result.warnings.push_back({m_line, m_v.columnOf(target), CsvImportTargets::info(target).label, raw, reason});
    }

    void readCurrencies()
    {
        auto t = ownCursor(m_data, m_data.ttCurrency);
        const CurrencyRow row(*t);
        for (t->first(); !t->eof(); t->next())
            m_currencies.insert(row.notation().toCaseFolded(), {row.currencyId(), row.rate()});
    }

    void readFolders()
    {
        auto t = ownCursor(m_data, m_data.ttFolder);
        const FolderRow row(*t);
        for (t->first(); !t->eof(); t->next())
            m_folders.insert(row.folderId(), {row.parentId(), row.level()});
    }

    void readTitles()
    {
        auto d = ownCursor(m_data, m_data.ttDVD);
        const DvdRow dvd(*d);
        for (d->first(); !d->eof(); d->next())
            m_titles.insert(dvd.title().toCaseFolded());
        auto f = ownCursor(m_data, m_data.ttFolder);
        const FolderRow folder(*f);
        for (f->first(); !f->eof(); f->next())
            if (folder.box())
                m_titles.insert(folder.name().toCaseFolded());
    }

    int rootOf(int container) const
    {
        for (qsizetype steps = 0; container > 0 && steps <= m_folders.size(); ++steps) {
            const auto it = m_folders.constFind(container);
            if (it == m_folders.cend())
                return 0;
            container = it->parent;
        }
        return container < 0 ? -1 : 0;
    }

    int levelBelow(int container) const
    {
        if (container <= 0)
            return 1;
        return m_folders.value(container).level + 1;
    }

    QString rewriteTitle(const QString& title)
    {
        if (!m_o.reorder)
            return title;
        const QString rewritten = CsvImporter::reorderedTitle(title);
        if (rewritten == title || m_o.reorderAlways)
            return rewritten;
        return m_ui.message(MessageKind::Confirmation, CsvImporter::reorderQuestion(title, rewritten),
                            MessageButtons::YesNo)
                       == MessageResult::Yes
                   ? rewritten
                   : title;
    }

    bool wanted(const QString& title)
    {
        if (!m_titles.contains(title.toCaseFolded()) || m_mode == CsvImportOptions::IfExists::Add)
            return true;
        bool add = false;
        if (m_mode == CsvImportOptions::IfExists::Ask) {
            switch (m_ui.message(MessageKind::Confirmation, CsvImporter::existsQuestion(title), MessageButtons::YesNoAll)) {
            case MessageResult::Yes: add = true; break;
            case MessageResult::YesToAll: add = true; m_mode = CsvImportOptions::IfExists::Add; break;
            case MessageResult::NoToAll: m_mode = CsvImportOptions::IfExists::Skip; break;
            default: break;
            }
        }
        if (!add)
            ++m_result.skippedExisting;
        return add;
    }

    // Delimiters replaced by "|", split, items trimmed, empty ones dropped, joined with "|".
    QString normalised(const QString& value) const
    {
        QString s = value;
        if (!m_o.multiValueDelimiter.isEmpty())
            s.replace(m_o.multiValueDelimiter, QStringLiteral("|"));
        QStringList items;
        for (const QString& item : s.split(u'|')) {
            const QString t = item.trimmed();
            if (!t.isEmpty())
                items << t;
        }
        return items.join(u'|');
    }

    QString multiLine(const QString& value) const
    {
        QString s = value;
        if (!m_o.lineBreakDelimiter.isEmpty())
            s.replace(m_o.lineBreakDelimiter, QStringLiteral("\r"));
        return s;
    }

    QString region(bool ignoreCase)
    {
        const QString raw = m_v[T::Region];
        QStringList out;
        QStringList dropped;
        for (const QString& item : normalised(raw).split(u'|', Qt::SkipEmptyParts)) {
            QString found;
            for (const QString& entry : m_o.regions) {
                if (entry.compare(item, ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0) {
                    found = entry;
                    break;
                }
            }
            if (found.isEmpty() && item.compare(QLatin1String("ALL"), Qt::CaseInsensitive) == 0)
                found = QStringLiteral("Free");
            if (found.isEmpty())
                dropped << item;
            else
                out << found;
        }
        if (!dropped.isEmpty())
            warn(T::Region, raw, QStringLiteral("not in the Region list: ") + dropped.join(QStringLiteral(", ")));
        return out.join(u'|');
    }

    struct Price {
        double amount = 0;
        std::optional<int> currency;
        double rate = 0;
    };
    // The price rule: nothing when the amount does not parse (logged when it was not empty).
    std::optional<Price> price(CsvTarget amount, CsvTarget currency)
    {
        const QString raw = m_v[amount];
        const std::optional<double> value = CsvValues::parseDecimal(raw, m_o.locale);
        if (!value) {
            if (!raw.isEmpty())
                warn(amount, raw, QStringLiteral("not a number"));
            return std::nullopt;
        }
        Price p{*value, -1, 0};
        const auto it = m_currencies.constFind(m_v[currency].toCaseFolded());
        if (it != m_currencies.cend()) {
            p.currency = it->first;
            p.rate = it->second;
        } else if (!m_v[currency].isEmpty()) {
            warn(currency, m_v[currency], QStringLiteral("no such currency"));
        }
        return p;
    }

    template <typename Row>
    void writeImages(Row row, int slotCount)
    {
        static constexpr std::array<CsvTarget, 4> kSlots = {T::ImageFront, T::ImageBack, T::ImageOther1, T::ImageOther2};
        ItemImages images(row);
        QStringList toDelete;
        PendingImageFiles pending{m_result.addedImageFiles, toDelete};
        for (int slot = 0; slot < slotCount; ++slot) {
            const CsvTarget target = kSlots[static_cast<std::size_t>(slot)];
            const QString raw = m_v[target];
            if (raw.isEmpty())
                continue;
            const QString path = QDir(m_o.fileFolder).filePath(raw);
            const QFileInfo info(path);
            QString problem;
            if (!info.exists())
                problem = QStringLiteral("no such file");
            else if (!info.isFile())
                problem = QStringLiteral("not a regular file");
            ImageDecoder::Result decoded;
            if (problem.isEmpty()) {
                decoded = ImageDecoder::decodeFile(path);
                if (!decoded.ok())
                    problem = decoded.outcome == ImageDecoder::Outcome::TooLarge ? QStringLiteral("picture too large")
                                                                                 : QStringLiteral("not a picture");
            }
            if (problem.isEmpty()
                && !m_images.store(images, slot, decoded.image, m_data.settings().imageSaveMode, pending))
                problem = QStringLiteral("the picture could not be stored");
            if (!problem.isEmpty()) {
                images.setBlob(slot, {});
                images.setFileName(slot, {});
                warn(target, raw, problem);
            }
        }
    }

    void writePurchaseAndLoan(int dvdId, int folderId)
    {
        if (!m_v[T::PurchaseStore].isEmpty() || !m_v[T::PurchasePrice].isEmpty() || !m_v[T::PurchaseDate].isEmpty()) {
            tome::Table& t = m_data.ttPurchase;
            PurchaseRow p(t);
            t.append();
            p.setDvdId(dvdId);
            p.setFolderId(folderId);
            if (!m_v[T::PurchaseStore].isEmpty())
                p.setStorePurchased(m_v[T::PurchaseStore]);
            else
                p.setStorePurchasedLocal(m_v[T::PurchaseStoreLocal]);
            if (const auto pr = price(T::PurchasePrice, T::PurchasePriceCurrency)) {
                p.setPurchasePrice(pr->amount);
                p.setPurchaseCurrency(*pr->currency);
                p.setPurchaseRate(pr->rate);
            }
            const QString rawDate = m_v[T::PurchaseDate];
            const std::optional<QDate> date = CsvValues::parseDate(rawDate, m_o.locale);
            if (!date && !rawDate.isEmpty())
                warn(T::PurchaseDate, rawDate, QStringLiteral("not a date"));
            p.setReceiveDate(date ? CsvValues::dayOf(*date) : 0);
            p.setReceiveDateSelect(date.has_value());
            t.post();
        }
        const QString rawDate = m_v[T::LoanDate];
        if (rawDate.isEmpty() || m_v[T::LoanedTo].isEmpty())
            return;
        const std::optional<QDate> date = CsvValues::parseDate(rawDate, m_o.locale);
        if (!date) {
            warn(T::LoanDate, rawDate, QStringLiteral("not a date; no loan recorded"));
            return;
        }
        tome::Table& t = m_data.ttLoan;
        LoanRow l(t);
        t.append();
        l.setDvdId(dvdId);
        l.setFolderId(folderId);
        l.setLoanDate(CsvValues::dayOf(*date));
        l.setLoanName(m_v[T::LoanedTo]);
        l.setLoanNameId(-1);
        l.setLoanNotes(multiLine(m_v[T::LoanNotes]));
        t.post();
    }

    void writeCustom(int dvdId, int folderId, int discId, CsvTarget first)
    {
        const int base = static_cast<int>(first);
        bool any = false;
        for (int i = 0; i < 5; ++i)
            any = any || !m_v[static_cast<CsvTarget>(base + i)].isEmpty();
        if (!any)
            return;
        tome::Table& t = m_data.ttCustom;
        CustomRow c(t);
        t.append();
        c.setDvdId(dvdId);
        c.setFolderId(folderId);
        c.setDiscId(discId);
        for (int i = 0; i < 5; ++i)
            c.setData(static_cast<std::size_t>(i), m_v[static_cast<CsvTarget>(base + i)]);
        t.post();
    }

    template <typename Row>
    void setEither(Row& row, void (Row::*set)(const QString&), void (Row::*setLocal)(const QString&), CsvTarget a,
                   CsvTarget b)
    {
        if (!m_v[a].isEmpty())
            (row.*set)(m_v[a]);
        else
            (row.*setLocal)(m_v[b]);
    }

    int writeDvd(const QString& title, int container, bool onWishlist)
    {
        tome::Table& t = m_data.ttDVD;
        DvdRow d(t);
        t.append();
        d.setFolderId(container);
        d.setTitle(title);
        d.setSortName(m_v[T::SortName]);
        setEither(d, &DvdRow::setEdition, &DvdRow::setEditionLocal, T::Edition, T::EditionLocal);
        setEither(d, &DvdRow::setRating, &DvdRow::setRatingLocal, T::Rating, T::RatingLocal);
        setEither(d, &DvdRow::setCaseName, &DvdRow::setCaseLocal, T::Case, T::CaseLocal);
        setEither(d, &DvdRow::setDistributor, &DvdRow::setDistributorLocal, T::Distributor, T::DistributorLocal);
        setEither(d, &DvdRow::setCountry, &DvdRow::setCountryLocal, T::RegionCountry, T::RegionCountryLocal);
        d.setGenre(normalised(m_v[T::Genre]));
        d.setGenreLocal(normalised(m_v[T::GenreLocal]));
        d.setStudio(normalised(m_v[T::Studio]));
        d.setStudioLocal(normalised(m_v[T::StudioLocal]));
        d.setBarcode(m_v[T::Barcode]);
        d.setReleaseDate(m_v[T::ReleaseDate]);
        d.setGeneralNotes(multiLine(m_v[T::Description]));
        d.setAdditionalNotes(multiLine(m_v[T::AdditionalNotes]));
        d.setEasterEggs(multiLine(m_v[T::EasterEggs]));
        if (!m_v[T::Region].isEmpty())
            d.setRegion(region(false));
        writeImages(d, 4);
        if (const auto p = price(T::Rrp, T::RrpCurrency)) {
            d.setRrpPrice(p->amount);
            d.setRrpCurrency(*p->currency);
            d.setRrpRate(p->rate);
        }
        const std::optional<double> review = CsvValues::parseDecimal(m_v[T::Review], m_o.locale);
        if (!review && !m_v[T::Review].isEmpty())
            warn(T::Review, m_v[T::Review], QStringLiteral("not a number"));
        d.setReview(review.value_or(-1));
        d.setDiscNumber(1);
        d.setFilter(0);
        d.setSysLastUpdate(CsvValues::dayOf(QDate::currentDate()));
        t.post();
        const int dvdId = d.dvdId();
        const int discId = writeDisc(dvdId);
        writeCustom(-1, -1, discId, T::DiscCustom1);
        writePeople(discId);
        if (!onWishlist)
            writePurchaseAndLoan(dvdId, -1);
        writeCustom(dvdId, -1, -1, T::GeneralCustom1);
        return dvdId;
    }

    int writeDisc(int dvdId)
    {
        tome::Table& t = m_data.ttDisc;
        DiscRow d(t);
        t.append();
        d.setDiscNumber(0);
        d.setDvdId(dvdId);
        d.setName(QStringLiteral("Disc 1"));
        d.setAspectRatio(normalised(m_v[T::AspectRatio]));
        d.setAspectRatioLocal(normalised(m_v[T::AspectRatioLocal]));
        d.setSubtitles(normalised(m_v[T::Subtitles]));
        d.setSubtitlesLocal(normalised(m_v[T::SubtitlesLocal]));
        d.setAudioTracks(normalised(m_v[T::AudioTracks]));
        d.setAudioTracksLocal(normalised(m_v[T::AudioTracksLocal]));
        d.setStandardFeatures(normalised(m_v[T::SpecialFeatures]));
        d.setStandardFeaturesLocal(normalised(m_v[T::SpecialFeaturesLocal]));
        d.setRuntime(m_v[T::RunningTime]);
        d.setYear(m_v[T::MovieReleaseYear]);
        d.setFeatureNotes(multiLine(m_v[T::SpecialFeatureNotes]));
        const QString format = m_v[T::Format];
        static const QStringList kFormats = {QStringLiteral("PAL"), QStringLiteral("NTSC"), QStringLiteral("CD Audio"),
                                             QStringLiteral("DVD Audio")};
        if (kFormats.contains(format))
            d.setFormat(format);
        else if (!format.isEmpty())
            warn(T::Format, format, QStringLiteral("not PAL, NTSC, CD Audio or DVD Audio"));
        d.setAspectAnamorphic(isYes(m_v[T::VideoAnamorphic]));
        d.setAspectFullFrame(isYes(m_v[T::VideoFullFrame]));
        d.setAspectPanScan(isYes(m_v[T::VideoPanScan]));
        d.setAspectAutoPanScan(isYes(m_v[T::VideoAutoPanScan]));
        d.setFlipper(isYes(m_v[T::Flipper]));
        if (const std::optional<QString> layers = CsvImporter::layersOf(m_v[T::Layers]))
            d.setDiscLayers(*layers);
        else if (!m_v[T::Layers].isEmpty())
            warn(T::Layers, m_v[T::Layers], QStringLiteral("not a known layer type"));
        t.post();
        return d.discId();
    }

    void writePeople(int discId)
    {
        for (int crew = 0; crew < 2; ++crew) {
            QString list = m_v[crew ? T::Crew : T::Cast];
            if (!m_o.multiValueDelimiter.isEmpty())
                list.replace(m_o.multiValueDelimiter, QStringLiteral("|"));
            for (const QString& entry : list.split(u'|')) {
                if (entry.trimmed().isEmpty())
                    continue;
                const qsizetype cut = m_o.castCrewDelimiter.isEmpty() ? -1 : entry.indexOf(m_o.castCrewDelimiter);
                const QString first = (cut < 0 ? entry : entry.left(cut)).trimmed();
                const QString second = cut < 0 ? QString() : entry.mid(cut + m_o.castCrewDelimiter.size()).trimmed();
                tome::Table& t = m_data.ttCastCrew;
                CastCrewRow p(t);
                t.append();
                p.setDiscId(discId);
                p.setName(m_o.nameFirst ? first : second);
                p.setRole(m_o.nameFirst ? second : first);
                p.setCrew(crew);
                t.post();
            }
        }
    }

    int writeBoxSet(const QString& title, int container, bool onWishlist)
    {
        tome::Table& t = m_data.ttFolder;
        FolderRow f(t);
        t.append();
        f.setBox(true);
        f.setLocked(false);
        f.setParentId(container);
        f.setLevel(levelBelow(container));
        f.setName(title);
        f.setSortName(m_v[T::SortName]);
        setEither(f, &FolderRow::setEdition, &FolderRow::setEditionLocal, T::Edition, T::EditionLocal);
        setEither(f, &FolderRow::setCaseName, &FolderRow::setCaseLocal, T::Case, T::CaseLocal);
        setEither(f, &FolderRow::setCountry, &FolderRow::setCountryLocal, T::RegionCountry, T::RegionCountryLocal);
        f.setBarcode(m_v[T::Barcode]);
        f.setReleaseDate(m_v[T::ReleaseDate]);
        f.setNotes(multiLine(m_v[T::Description]));
        f.setAdditionalNotes(multiLine(m_v[T::AdditionalNotes]));
        if (!m_v[T::Region].isEmpty())
            f.setRegion(region(true));
        writeImages(f, 2);
        if (const auto p = price(T::Rrp, T::RrpCurrency)) {
            f.setRrpPrice(p->amount);
            f.setRrpCurrency(*p->currency);
            f.setRrpRate(p->rate);
        }
        f.setSysLastUpdate(CsvValues::dayOf(QDate::currentDate()));
        t.post();
        const int id = f.folderId();
        m_folders.insert(id, {container, levelBelow(container)});
        if (!onWishlist)
            writePurchaseAndLoan(-1, id);
        writeCustom(-1, id, -1, T::GeneralCustom1);
        return id;
    }

    CollectionData& m_data;
    UiServices& m_ui;
    const CsvImportOptions& m_o;
    CsvImportResult& m_result;
    ImageStore m_images;
    QHash<QString, std::pair<int, double>> m_currencies;   // by case-folded notation: id, rate
    QHash<int, Folder> m_folders;
    QSet<QString> m_titles;                                  // case-folded titles already held
    CsvImportOptions::IfExists m_mode = m_o.ifExists;
    int m_container = 0;
    int m_line = 0;
    RowValues m_v;
};

} // namespace

QString CsvImportWarning::text() const
{
    return QStringLiteral("Row %1, column %2 (%3): '%4' - %5").arg(line).arg(column).arg(target, raw, reason);
}

QString CsvImportResult::summary() const
{
    if (warnings.empty())
        return QStringLiteral("The items were imported successfully.");
    return QStringLiteral("The items were imported with %1 warning%2.")
        .arg(warnings.size())
        .arg(warnings.size() == 1 ? QString() : QStringLiteral("s"));
}

QString CsvImportResult::warningLog() const
{
    QString out;
    for (const CsvImportWarning& w : warnings)
        out += w.text() + u'\n';
    return out;
}

CsvImportResult CsvImporter::run(const CsvTable& table, const CsvImportOptions& options, const Progress& progress)
{
    CursorScope dvds(m_data.ttDVD);
    CursorScope discs(m_data.ttDisc);
    CursorScope people(m_data.ttCastCrew);
    CursorScope purchases(m_data.ttPurchase);
    CursorScope folders(m_data.ttFolder);
    CursorScope loans(m_data.ttLoan);
    CursorScope customs(m_data.ttCustom);
    CsvImportResult result;
    // The whole import is one database batch: the engine keeps the rows of every table in memory
    // (streaming the appended bytes out as they grow) and writes the rest out once at the end. An
    // error anywhere -- or at that write-out -- drops the batch, so the collection is as before.
    tome::Database::Batch batch(m_data.database());
    ImportRun run(m_data, m_ui, options, result);
    run.prepareDestination();
    const int total = static_cast<int>(table.rows.size());
    for (int i = 0; i < total; ++i) {
        run.importRow(table, static_cast<std::size_t>(i));
        if (progress)
            progress(i + 1, total);
    }
    batch.commit();
    return result;
}

QString CsvImporter::reorderedTitle(const QString& title)
{
    const QString upper = title.toUpper();
    if (upper.startsWith(QLatin1String("A ")))
        return title.mid(2) + QStringLiteral(", A");
    if (upper.startsWith(QLatin1String("THE ")))
        return title.mid(4) + QStringLiteral(", The");
    return title;
}

QString CsvImporter::reorderQuestion(const QString& from, const QString& to)
{
    return QStringLiteral("Would you like to change the title from '") + from + QStringLiteral("' to '") + to
           + QStringLiteral("'?");
}

QString CsvImporter::existsQuestion(const QString& title)
{
    return QStringLiteral("The collection already holds an item called '") + title
           + QStringLiteral("'.\r\nDo you want to import this row as well?");
}

std::optional<QString> CsvImporter::layersOf(const QString& cell)
{
    static const std::array<std::pair<QStringList, QString>, 5> kLayers = {{
        {{QStringLiteral("DVD5"), QStringLiteral("DVD-5"), QStringLiteral("SS/SL")}, QStringLiteral("DVD-5 (SS/SL)")},
        {{QStringLiteral("DVD9"), QStringLiteral("DVD-9"), QStringLiteral("SS/DL")}, QStringLiteral("DVD-9 (SS/DL)")},
        {{QStringLiteral("DVD10"), QStringLiteral("DVD-10"), QStringLiteral("DS/SL")}, QStringLiteral("DVD-10 (DS/SL)")},
        {{QStringLiteral("DVD18"), QStringLiteral("DVD-18"), QStringLiteral("DS/DL")}, QStringLiteral("DVD-18 (DS/DL)")},
        {{QStringLiteral("DVD14"), QStringLiteral("DVD-14"), QStringLiteral("DS/DLSL")}, QStringLiteral("DVD-14 (DS/DLSL)")},
    }};
    const QString upper = cell.toUpper();
    for (const auto& [cells, stored] : kLayers)
        if (cells.contains(upper) || upper == stored.toUpper())
            return stored;
    return std::nullopt;
}

} // namespace shelfwise
