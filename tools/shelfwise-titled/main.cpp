// shelfwise-titled: the title service the program's online lookup and upload talk to.
//
//   shelfwise-titled --db FILE [--listen HOST:PORT]      serve (default 127.0.0.1:8642; port 0 = any)
//   shelfwise-titled pending --db FILE                   list the uploads waiting for moderation
//   shelfwise-titled approve --db FILE ID...             make waiting uploads visible
//   shelfwise-titled reject --db FILE ID...              delete waiting uploads
//   shelfwise-titled seed --db FILE [--password TEXT] COLLECTION.swl
//                                                        load a collection's DVDs as visible titles
//
// Serving prints "listening on http://HOST:PORT/" on stdout once the port is bound, and stops
// cleanly on SIGINT or SIGTERM.
#include "CollectionSeeder.h"
#include "TitleService.h"
#include "TitleStore.h"

#include <QCoreApplication>

#include <charconv>
#include <csignal>
#include <cstdio>
#include <optional>
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

namespace {

// Exit status for a command line that parse rejects or a malformed --listen value; kFailed (1)
// covers a failed bind, a failed listen, a failed seed, an ID that no longer waits, or any
// exception from the store.
constexpr int kUsage = 2;
constexpr int kFailed = 1;

const char* const kUsageText =
    "usage: shelfwise-titled --db FILE [--listen HOST:PORT]\n"
    "       shelfwise-titled pending --db FILE\n"
    "       shelfwise-titled approve|reject --db FILE ID...\n"
    "       shelfwise-titled seed --db FILE [--password TEXT] COLLECTION.swl\n";

// Filled by parse: an empty command means serve, and positional holds the IDs for approve and
// reject or the single collection path for seed.
struct Arguments {
    std::string command;   // "" = serve
    std::string db;
    std::string listen = "127.0.0.1:8642";
    std::optional<std::string> password;
    std::vector<std::string> positional;
};

// Only argv[1] can name the command, and only when it does not start with '-'. So "--db f pending"
// leaves the command empty and "pending" positional, and the check for serve then rejects it.
std::optional<Arguments> parse(int argc, char* argv[])
{
    Arguments a;
    int i = 1;
    if (i < argc && argv[i][0] != '-')
        a.command = argv[i++];
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool valued = arg == "--db" || arg == "--listen" || arg == "--password";
        // An option that needs a value but comes last is a usage error, so argv is never read past
        // argc.
        if (valued && i + 1 >= argc)
            return std::nullopt;
        if (arg == "--db")
            a.db = argv[++i];
        else if (arg == "--listen")
            a.listen = argv[++i];
        else if (arg == "--password")
            a.password = argv[++i];
        else if (!arg.empty() && arg[0] == '-')
            return std::nullopt;
        else
            a.positional.push_back(arg);
    }
    // The per-command checks run only after every argument is read, so options and positionals may
    // come in any order after the command.
    const bool known = a.command.empty() || a.command == "pending" || a.command == "approve" ||
                       a.command == "reject" || a.command == "seed";
    if (!known || a.db.empty())
        return std::nullopt;
    // Serve and pending take no positional; approve and reject need at least one ID; seed needs
    // exactly one path.
    if ((a.command.empty() || a.command == "pending") && !a.positional.empty())
        return std::nullopt;
    if ((a.command == "approve" || a.command == "reject") && a.positional.empty())
        return std::nullopt;
    if (a.command == "seed" && a.positional.size() != 1)
        return std::nullopt;
    return a;
}

// Accepts only a whole decimal number above zero: "12x", "-3", "0", " 7" and "" all give nothing,
// since from_chars takes no sign '+' or whitespace and end must reach the last character.
std::optional<std::int64_t> titleId(const std::string& text)
{
    std::int64_t id = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || id <= 0)
        return std::nullopt;
    return id;
}

int serve(titled::TitleStore& store, const std::string& listen)
{
    // The split is at the last colon, so an IPv6 host works: "[::1]:8642" gives host "[::1]",
    // stripped to "::1", and port 8642.
    const std::size_t colon = listen.rfind(':');
    int port = -1;
    std::string host = colon == std::string::npos ? std::string() : listen.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    if (colon != std::string::npos) {
        const char* first = listen.data() + colon + 1;
        const char* last = listen.data() + listen.size();
        const auto [end, ec] = std::from_chars(first, last, port);
        // Trailing text, a port above 65535, or an empty port ("host:") all leave port at -1. A
        // value with no colon leaves host empty; either case ends in the usage message below.
        if (ec != std::errc() || end != last || port < 0 || port > 65535)
            port = -1;
    }
    if (host.empty() || port < 0) {
        std::fprintf(stderr, "shelfwise-titled: --listen takes HOST:PORT, such as 127.0.0.1:8642\n");
        return kUsage;
    }

    // SIGINT and SIGTERM are taken by one thread that stops the server; every other thread (the
    // server's pool included) starts with them blocked.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // The mask must be set here, before TitleService or the stopper thread exist, because new
    // threads inherit the caller's mask, and sigwait needs the signals blocked to receive them.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    titled::TitleService service(store);
    // bind returns the port actually bound, which differs from the request when port 0 lets the
    // system choose. A negative result means the bind failed.
    const int bound = service.bind(host, port);
    if (bound < 0) {
        std::fprintf(stderr, "shelfwise-titled: cannot listen on %s\n", listen.c_str());
        return kFailed;
    }
    // The bound port is printed, not the requested one, and stdout is flushed at once so a process
    // reading a pipe sees the line before serving starts.
    std::printf("listening on http://%s:%d/\n", host.c_str(), bound);
    std::fflush(stdout);
    // The stopper copies the signal set and sleeps in sigwait until SIGINT or SIGTERM arrives. It
    // then calls stop, which lets the blocking listen() below return.
    std::thread stopper([&service, stopSignals] {
        int received = 0;
        sigwait(&stopSignals, &received);
        service.stop();
    });
    // listen() blocks for the life of the server. A false result means it ended without the
    // stopper having stopped it, so the stopper may still be waiting in sigwait.
    const bool served = service.listen();
    if (!served) {
        // listen() ended without a signal: wake the stopper so it can be joined.
        pthread_kill(stopper.native_handle(), SIGTERM);
    }
    // Joining is needed before service goes out of scope, because the stopper holds a reference to
    // it.
    stopper.join();
    return served ? 0 : kFailed;
}

// Each ID is handled on its own. One that does not parse never reaches the store, and one that
// fails is reported without stopping the rest. For example, "approve 5 x 7" approves 5 and 7,
// reports x, and exits 1.
int moderate(titled::TitleStore& store, const Arguments& a)
{
    int status = 0;
    for (const std::string& text : a.positional) {
        const std::optional<std::int64_t> id = titleId(text);
        const bool done = id && (a.command == "approve" ? store.approve(*id) : store.reject(*id));
        if (done) {
            std::printf("%s %s\n", a.command == "approve" ? "approved" : "rejected", text.c_str());
        } else {
            std::fprintf(stderr, "shelfwise-titled: no upload %s waits for moderation\n", text.c_str());
            status = kFailed;
        }
    }
    return status;
}

int pending(titled::TitleStore& store)
{
    // One tab-separated line per waiting title: id, submitted time, title, edition, barcode, and
    // discs.size() over discCount.
    for (const titled::TitleRecord& t : store.pending()) {
        std::printf("%lld\t%s\t%s\t%s\t%s\t%zu/%d discs\n", static_cast<long long>(t.id), t.submitted.c_str(),
                    t.title.c_str(), t.edition.c_str(), t.barcode.c_str(), t.discs.size(), t.discCount);
    }
    return 0;
}

} // namespace

// Bad arguments print the whole usage text and return 2. Otherwise the store is opened before any
// command runs, so every command, serve included, needs a database that opens.
int main(int argc, char* argv[])
{
    const std::optional<Arguments> a = parse(argc, argv);
    if (!a) {
        std::fputs(kUsageText, stderr);
        return kUsage;
    }
    try {
        titled::TitleStore store(a->db);
        if (a->command.empty())
            return serve(store, a->listen);
        if (a->command == "pending")
            return pending(store);
        if (a->command == "seed") {
            // Only the seed command constructs a QCoreApplication, and it lives just for this
            // branch.
            QCoreApplication app(argc, argv);
            const std::optional<int> stored = titled::seedFromCollection(store, a->positional.front(), a->password);
            // When the seeder returns nothing, the exit status is 1 and "seeded" is not printed.
            if (!stored)
                return kFailed;
            std::printf("seeded %d titles\n", *stored);
            return 0;
        }
        return moderate(store, *a);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "shelfwise-titled: %s\n", e.what());
        return kFailed;
    }
}
