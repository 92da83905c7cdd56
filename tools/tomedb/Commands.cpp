// tomedb create / info. See Commands.h.
#include "Commands.h"

#include "storage/DBFileIO.h"
#include "storage/DiskMedium.h"
#include "storage/Error.h"

#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <optional>
#include <ostream>

namespace tomedb {
namespace {

// Filled by parse below; password and passwordFile are never both set, because each is accepted
// only while the other is unset.
struct Options {
    std::string file;
    bool force = false;
    bool compress = false;
    std::optional<std::string> encrypt;
    std::optional<std::string> password;
    std::optional<std::string> passwordFile;
};

// Parses FILE and the options this command allows; nothing on a usage error.
std::optional<Options> parse(const Args& args, bool createOptions)
{
    Options o;
    // An option that takes a value is matched only when a value follows. Otherwise it falls
    // through to the last branch, because it starts with "--". So "--password" as the last
    // argument, a second --password-file after --password, or a second FILE is a usage error.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--password" && hasValue && !o.passwordFile) {
            o.password = args[++i];
        } else if (a == "--password-file" && hasValue && !o.password) {
            o.passwordFile = args[++i];
        } else if (createOptions && a == "--compress") {
            o.compress = true;
        } else if (createOptions && a == "--force") {
            o.force = true;
        } else if (createOptions && a == "--encrypt" && hasValue) {
            o.encrypt = args[++i];
        } else if (a.rfind("--", 0) != 0 && o.file.empty()) {
            o.file = a;
        } else {
            return std::nullopt;
        }
    }
    if (o.file.empty())
        return std::nullopt;
    return o;
}

constexpr const char* kCreateUsage =
    "usage: tomedb create FILE [--force] [--compress] [--encrypt MODULE [--password TEXT | --password-file FILE]]\n";
constexpr const char* kInfoUsage = "usage: tomedb info FILE [--password TEXT | --password-file FILE]\n";

} // namespace

// Printed whole for an unknown command; each command's own usage line is kept separately
// (kCreateUsage, kInfoUsage, and the strings in the other commands).
const char* const kUsage =
    "usage: tomedb create FILE [--force] [--compress] [--encrypt MODULE [--password TEXT | --password-file FILE]]\n"
    "       tomedb info FILE [--password TEXT | --password-file FILE]\n"
    "       tomedb tables FILE [--password TEXT | --password-file FILE]\n"
    "       tomedb schema FILE TABLE [--password TEXT | --password-file FILE]\n"
    "       tomedb compact FILE [--password TEXT | --password-file FILE]\n"
    "       tomedb dump FILE TABLE [--index NAME] [--filter EXPR] [--ci] [--password TEXT | --password-file FILE]\n"
    "       tomedb check FILE [--password TEXT | --password-file FILE]\n"
    "A password that is needed and not given is asked for on the terminal (not shown while typed).\n"
    "Only create and compact write; the others open the file read-only.\n";

std::string passwordFromFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string line;
    // The file opens in binary mode, so only an open failure or a read failure before end of file
    // is an error. An empty file is not an error and yields an empty line.
    if (!in || (!std::getline(in, line) && !in.eof()))
        throw tome::Error("Cannot open file " + path);
    // Binary mode keeps a Windows line end's '\r', so it is stripped here; only the first line is
    // ever read.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

// Echo is turned off but ECHONL stays on, so the Enter the user types still ends the prompt line.
// TCSAFLUSH discards input typed before the change, and the saved settings are restored before
// returning, even when reading fails at end of input.
std::optional<std::string> askPassword(std::ostream& err, const std::string& prompt)
{
    if (!::isatty(STDIN_FILENO))
        return std::nullopt;
    termios saved{};
    if (::tcgetattr(STDIN_FILENO, &saved) != 0)
        return std::nullopt;
    termios quiet = saved;
    quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
    quiet.c_lflag |= ECHONL;
    err << prompt << std::flush;
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    std::string line;
    const bool read = static_cast<bool>(std::getline(std::cin, line));
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    if (!read)
        return std::nullopt;
    return line;
}

// The checks run in order: parse errors, a password without --encrypt, then a missing password for
// an encrypted file. When there is no terminal to ask on, that last case becomes a usage error (2)
// before any file is touched.
int runCreate(const Args& args, std::ostream& /*out*/, std::ostream& err)
{
    const std::optional<Options> parsed = parse(args, true);
    const auto usage = [&err] {
        err << kCreateUsage;
        return 2;
    };
    if (!parsed)
        return usage();
    Options o = *parsed;
    // A password belongs to an encrypted database, and an encrypted one needs a password.
    if (!o.encrypt && (o.password || o.passwordFile))
        return usage();
    if (o.encrypt && !o.password && !o.passwordFile) {
        o.password = askPassword(err, "Password for the new database: ");
        if (!o.password)
            return usage();
    }
    tome::CreateOptions options;
    options.compressed = o.compress;
    // Compression level and module, write-verify, and the "Blowfish" default are fixed here; the
    // module default reaches options even when encrypted is false.
    options.compressionLevel = 1;
    options.compressionModule = "ZLIB";
    options.encrypted = o.encrypt.has_value();
    options.encryptionModule = o.encrypt.value_or("Blowfish");
    options.writeVerify = true;
    try {
        // A failing password file throws tome::Error, which the catch below turns into exit status
        // 1.
        options.password = o.passwordFile ? passwordFromFile(*o.passwordFile) : o.password.value_or("");
        // An existing file is replaced only when asked, and never while someone has it open: the
        // exclusive open is held until the new database is written.
        std::unique_ptr<tome::DiskMedium> existing;
        struct stat st {};
        if (::stat(o.file.c_str(), &st) == 0) {
            if (!o.force) {
                err << "File '" << o.file << "' already exists (--force replaces it)\n";
                return 1;
            }
            try {
                // The unique_ptr keeps the file open until this try block ends, after create. Any
                // tome::Error from the open is reported as "in use", whatever its cause.
                existing = tome::DiskMedium::open(o.file, true);
            } catch (const tome::Error&) {
                err << "Database file '" << o.file << "' is in use\n";
                return 1;
            }
        }
        // create reporting false is an exit status of 1 with a generic write message, separate
        // from the thrown errors caught below.
        if (!tome::DBFileIO::create(o.file, tome::MediumType::Disk, options)) {
            err << "Cannot write file " << o.file << "\n";
            return 1;
        }
    } catch (const tome::Error& e) {
        err << e.what() << "\n";
        return 1;
    }
    return 0;
}

// Never asks on the terminal. An encrypted file without a password still reports its options and
// table names, with the comment shown as "?". A wrong password throws "Access denied" and returns
// 1.
int runInfo(const Args& args, std::ostream& out, std::ostream& err)
{
    auto o = parse(args, false);
    if (!o) {
        err << kInfoUsage;
        return 2;
    }
    try {
        if (o->passwordFile)
            o->password = passwordFromFile(*o->passwordFile);
        auto io = tome::DBFileIO::open(tome::DiskMedium::open(o->file, false, true));
        const tome::OptionsBlock& opts = io->options();
        std::string comment = "?";
        if (!opts.encrypted) {
            comment = io->readComment("");
        } else if (o->password) {
            if (!io->checkPassword(*o->password))
                throw tome::Error("Access denied");
            comment = io->readComment(*o->password);
        }
        // Table names are read even for an encrypted file when no password was given, since
        // nothing before this line requires one.
        const std::vector<std::string> tables = io->tableNames();

        out << "version: " << io->tag().version << "\n";
        out << "comment: " << comment << "\n";
        out << "compressed: " << (opts.compressed ? 1 : 0) << "\n";
        out << "compression: " << opts.compressionModule << "\n";
        out << "encrypted: " << (opts.encrypted ? 1 : 0) << "\n";
        out << "encryption: " << opts.encryptionModule << "\n";
        out << "write-verify: " << (opts.writeVerify ? 1 : 0) << "\n";
        out << "digest: " << opts.digestText << "\n";
        out << "tables: " << tables.size() << "\n";
        for (const std::string& t : tables)
            out << "table: " << t << "\n";
    } catch (const tome::Error& e) {
        err << e.what() << "\n";
        return 1;
    }
    return 0;
}

} // namespace tomedb
