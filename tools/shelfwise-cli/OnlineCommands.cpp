// shelfwise-cli online search|show|lookup|upload: the title service from the command line, through
// the same client classes as the program's lookup and upload windows; `lookup` takes a title into a
// DVD through the DVD dialog's own buffer and the lookup's review, as Find Online does.
//
// The service address and the proxy come from the program options (options.ini) unless --service
// names another address.
#include "CliCollection.h"
#include "CliCommand.h"
#include "CliRegistry.h"
#include "CliUi.h"

#include "editing/dvd/DvdBuffer.h"
#include "editing/dvd/OnlineTitleApply.h"
#include "online/LookupReview.h"
#include "online/SearchAnswer.h"
#include "online/TitleAnswer.h"
#include "online/TitleClient.h"
#include "online/UploadForm.h"
#include "online/UploadJob.h"

#include "collection/picklists/PickListStore.h"
#include "program/AppPaths.h"
#include "program/IniFile.h"
#include "program/ProgramSettings.h"
#include "program/UserFolders.h"

#include <QEventLoop>

#include <algorithm>

namespace shelfwise {

namespace {

ServiceOptions serviceOptions(const CliOptions& o)
{
    const ProgramSettings settings = ProgramSettings::load(IniFile::load(AppPaths().optionsIni()), UserFolders{});
    ServiceOptions options = ServiceOptions::fromProgram(settings);
    if (o.has(QStringLiteral("--service")))
        options.base = ServiceOptions::baseUrl(o.value(QStringLiteral("--service")));
    return options;
}

// One request, waited for in this command's own event loop.
TitleClient::Reply request(TitleClient& client, const std::function<bool()>& start)
{
    TitleClient::Reply reply;
    QEventLoop loop;
    QObject::connect(&client, &TitleClient::finished, &loop, [&](const TitleClient::Reply& r) {
        reply = r;
        loop.quit();
    });
    if (!start())
        return {TitleClient::Failure::Socket, 0, 0, {}};
    loop.exec();
    return reply;
}

QString plain(QString text) { return text.replace(QLatin1String("\r\n"), QLatin1String("\n")); }

// Says why a request failed on stderr.
void reportFailure(const TitleClient::Reply& reply)
{
    if (const std::optional<QString> text = TitleClient::failureText(reply))
        cliErr(plain(*text));
    else if (reply.failure == TitleClient::Failure::Http)
        cliErr(QStringLiteral("The title service answered HTTP %1.").arg(reply.httpStatus));
    else
        cliErr(QStringLiteral("The title service closed the connection."));
}

// The command's options; nothing when the command ends here, with `status` its exit status: a
// usage error said, or --help printed.
std::optional<CliOptions> options(const QString& name, const QStringList& args, const QStringList& flags,
                                  qsizetype positional, const QString& help, int& status)
{
    QString error;
    std::optional<CliOptions> o = parseCliOptions(name, args, {QStringLiteral("--service")}, flags, error);
    if (o && o->help) {
        cliOut(help.chopped(1));
        status = kCliOk;
        return std::nullopt;
    }
    if (o && o->positional.size() != positional)
        error = QStringLiteral("%1 takes %2 argument%3").arg(name).arg(positional).arg(positional == 1 ? "" : "s");
    else if (o)
        return o;
    cliErr(QStringLiteral("shelfwise-cli: ") + error + QStringLiteral("\n") + help.section(u'\n', 0, 0));
    status = kCliUsage;
    return std::nullopt;
}

// The DVD a command works on: the collection COLLECTION.swl and DVD_ID, its first two arguments.
struct DvdArguments {
    explicit DvdArguments(const CliOptions& o) : ui(o.password), collection(ui) {}

    // Reads DVD_ID, then opens the collection; nothing when both went well, else the exit status
    // (the error said).
    std::optional<int> open(const CliOptions& o)
    {
        bool ok = false;
        dvdId = o.positional.at(1).toInt(&ok);
        if (!ok) {
            cliErr(QStringLiteral("shelfwise-cli: DVD_ID must be a number"));
            return kCliUsage;
        }
        if (!collection.open(o.positional.front()))
            return kCliFailed;
        return std::nullopt;
    }

    CliUi ui;
    CliCollection collection;
    int dvdId = -1;
};

const QString kSearchHelp = QStringLiteral(
    "usage: shelfwise-cli online search TEXT [--barcode] [--service URL]\n"
    "\n"
    "Searches the title service by title words (or, with --barcode, by a part of the barcode) and\n"
    "prints one line per title found, sorted by title: TITLE_ID<TAB>TITLE<TAB>DISCS<TAB>REGIONS<TAB>BARCODE.\n"
    "The service answers at most 30 titles.\n");

int search(const QStringList& args)
{
    int status = kCliOk;
    const std::optional<CliOptions> o = options(QStringLiteral("online search"), args, {QStringLiteral("--barcode")}, 1, kSearchHelp, status);
    if (!o)
        return status;
    TitleClient client(serviceOptions(*o));
    const auto by = o->has(QStringLiteral("--barcode")) ? TitleClient::SearchBy::Barcode : TitleClient::SearchBy::Title;
    const TitleClient::Reply reply = request(client, [&] { return client.search(o->positional.front(), by); });
    if (!reply.ok()) {
        reportFailure(reply);
        return kCliFailed;
    }
    const SearchAnswer answer = SearchAnswer::parse(reply.body);
    if (!answer.succeeded()) {
        cliErr(answer.parsed ? answer.message : QStringLiteral("The title service gave an answer that could not be read."));
        return kCliFailed;
    }
    QList<SearchResult> results = answer.results;
    std::stable_sort(results.begin(), results.end(), [](const SearchResult& a, const SearchResult& b) {
        return a.title.compare(b.title, Qt::CaseInsensitive) < 0;
    });
    for (const SearchResult& r : results)
        cliOut(QStringList{r.titleId, r.title, r.discs, r.regionText(), r.barcode}.join(u'\t'));
    return kCliOk;
}

const QString kShowHelp = QStringLiteral(
    "usage: shelfwise-cli online show TITLE_ID [--service URL]\n"
    "\n"
    "Downloads one title from the title service and prints its values in the order of the answer,\n"
    "one KEY<TAB>VALUE a line (line breaks inside a value written as \\n).\n");

int show(const QStringList& args)
{
    int status = kCliOk;
    const std::optional<CliOptions> o = options(QStringLiteral("online show"), args, {}, 1, kShowHelp, status);
    if (!o)
        return status;
    TitleClient client(serviceOptions(*o));
    const TitleClient::Reply reply = request(client, [&] { return client.fetchTitle(o->positional.front()); });
    if (!reply.ok()) {
        reportFailure(reply);
        return kCliFailed;
    }
    const TitleAnswer answer = TitleAnswer::parse(reply.body);
    if (!answer.usable()) {
        cliErr(QStringLiteral("The title service gave an answer that could not be read%1.")
                   .arg(answer.error.isEmpty() ? QString() : QStringLiteral(": ") + answer.error));
        return kCliFailed;
    }
    for (const TitleEntry& e : answer.entries)
        cliOut(e.key + u'\t' + plain(e.value).replace(u'\n', QLatin1String("\\n")).remove(u'\r'));
    return kCliOk;
}

const QString kLookupHelp = QStringLiteral(
    "usage: shelfwise-cli online lookup [--password TEXT] [--global] COLLECTION.swl DVD_ID TITLE_ID [--service URL]\n"
    "\n"
    "Downloads one title from the title service and takes it into the DVD DVD_ID as the DVD dialog's\n"
    "Find Online does: the downloaded texts replace the DVD's, pick-list values are taken as they come\n"
    "(\"Add this entry\"), links and cast are added, and the DVD gets as many discs as the title has.\n"
    "Values missing from the pick lists are kept for this DVD only, or with --global added to the pick\n"
    "lists. Fields the title does not fill keep their values. The collection is saved.\n");

// The number of discs a title answer describes, when it is a number from 1 to 20.
std::optional<int> discsOf(const TitleAnswer& answer)
{
    const auto n = std::count_if(answer.entries.begin(), answer.entries.end(),
                                 [](const TitleEntry& e) { return e.key == QLatin1String("discname"); });
    if (n < 1 || n > DvdBuffer::kMaxDiscs)
        return std::nullopt;
    return static_cast<int>(n);
}

int lookup(const QStringList& args)
{
    int status = kCliOk;
    const std::optional<CliOptions> o = options(QStringLiteral("online lookup"), args, {QStringLiteral("--global")}, 3, kLookupHelp, status);
    if (!o)
        return status;
    DvdArguments dvd(*o);
    if (const std::optional<int> failed = dvd.open(*o))
        return *failed;
    PickListStore lists(AppPaths(), dvd.ui);
    DvdBuffer buffer(dvd.collection.data(), dvd.ui, lists.open() ? &lists : nullptr);
    // A stored value missing from the pick lists stays what it was: local stays local, and a global
    // value the lists lost is kept for this DVD, never dropped.
    if (!buffer.load(dvd.dvdId, DvdEditMode::Edit, [](const QString&) { return MissingValueAnswer::Local; })) {
        cliErr(QStringLiteral("The collection has no DVD with the id %1.").arg(dvd.dvdId));
        return kCliFailed;
    }
    if (buffer.readOnly()) {
        cliErr(plain(*buffer.readOnlyReason()));
        return kCliFailed;
    }
    TitleClient client(serviceOptions(*o));
    const TitleClient::Reply reply = request(client, [&] { return client.fetchTitle(o->positional.at(2)); });
    if (!reply.ok()) {
        reportFailure(reply);
        return kCliFailed;
    }
    const TitleAnswer answer = TitleAnswer::parse(reply.body);
    if (!answer.usable()) {
        cliErr(QStringLiteral("The title service gave an answer that could not be read; the DVD was not changed."));
        return kCliFailed;
    }
    LookupReview review(answer, [&buffer](const QString& name) { return &buffer.list(name); });
    for (LookupReview::Panel& panel : review.panels())
        panel.localOnly = !o->has(QStringLiteral("--global"));
    OnlineTitleApply::apply(buffer, answer, review, discsOf(answer));
    if (const std::optional<DvdBuffer::Problem> problem = buffer.validate()) {
        cliErr(plain(problem->text));
        return kCliFailed;
    }
    if (!buffer.write(-1) || !dvd.collection.save())
        return kCliFailed;
    cliOut(QStringLiteral("DVD %1 now holds \"%2\" with %3 disc%4.")
               .arg(dvd.dvdId)
               .arg(buffer.title)
               .arg(buffer.discCount())
               .arg(buffer.discCount() == 1 ? QString() : QStringLiteral("s")));
    return kCliOk;
}

const QString kUploadHelp = QStringLiteral(
    "usage: shelfwise-cli online upload [--password TEXT] [--dry-run] COLLECTION.swl DVD_ID [--service URL]\n"
    "\n"
    "Sends the title and disc data of one DVD to the title service, where it waits for moderation.\n"
    "Item-local pick-list values are sent with the global ones; the collection is not changed.\n"
    "  --dry-run   print the form fields that would be sent (NAME=VALUE, a blank line between posts)\n"
    "              and send nothing\n");

int upload(const QStringList& args)
{
    int status = kCliOk;
    const std::optional<CliOptions> o = options(QStringLiteral("online upload"), args, {QStringLiteral("--dry-run")}, 2, kUploadHelp, status);
    if (!o)
        return status;
    DvdArguments dvd(*o);
    if (const std::optional<int> failed = dvd.open(*o))
        return *failed;
    std::optional<UploadData> data;
    try {
        data = UploadForm::read(dvd.collection.data(), dvd.dvdId);
    } catch (const std::exception& e) {
        cliErr(QString::fromUtf8(e.what()));
        return kCliFailed;
    }
    if (!data) {
        cliErr(QStringLiteral("The collection has no DVD with the id %1.").arg(dvd.dvdId));
        return kCliFailed;
    }
    if (o->has(QStringLiteral("--dry-run"))) {
        QList<FormFieldList> posts{data->titleFields};
        for (const FormFieldList& disc : data->discFields)
            posts.append(UploadForm::discPost(0, disc));
        for (qsizetype k = 0; k < posts.size(); ++k) {
            if (k > 0)
                cliOut(QString());
            for (const FormField& f : posts.at(k))
                cliOut(f.name + u'=' + plain(f.value).replace(u'\n', QLatin1String("\\n")).remove(u'\r'));
        }
        return kCliOk;
    }
    TitleClient client(serviceOptions(*o));
    UploadJob job(client, *data);
    UploadJob::Result result;
    QEventLoop loop;
    QObject::connect(&job, &UploadJob::finished, &loop, [&](const UploadJob::Result& r) {
        result = r;
        loop.quit();
    });
    if (job.start())
        loop.exec();
    if (!result.succeeded) {
        if (result.failedReply.failure != TitleClient::Failure::None)
            reportFailure(result.failedReply);
        cliErr(QStringLiteral("The upload failed: %1 of %2 discs were accepted.")
                   .arg(result.discsAccepted)
                   .arg(result.discsTotal));
        return kCliFailed;
    }
    cliOut(QStringLiteral("Uploaded as title %1 with %2 discs; it waits for moderation.")
               .arg(result.titleId)
               .arg(result.discsAccepted));
    return kCliOk;
}

const bool kRegistered =
    CliRegistry::add({QStringLiteral("online search"), QStringLiteral("titles of the title service by words or barcode"),
                      kSearchHelp, &search})
    && CliRegistry::add({QStringLiteral("online show"), QStringLiteral("one title of the title service"), kShowHelp, &show})
    && CliRegistry::add({QStringLiteral("online lookup"), QStringLiteral("take a title of the title service into a DVD"),
                         kLookupHelp, &lookup})
    && CliRegistry::add({QStringLiteral("online upload"), QStringLiteral("send a DVD to the title service"), kUploadHelp,
                         &upload});

} // namespace

} // namespace shelfwise
