// tomedb create / info. See Commands.h.
#include "Commands.h"

#include "storage/DBFileIO.h"
#include "storage/Error.h"

#include <optional>
#include <ostream>

namespace tomedb {
namespace {

struct Options {
    std::string file;
    bool compress = false;
    std::optional<std::string> encrypt;
    std::optional<std::string> password;
};

// Parses FILE and the options this command allows; nothing on a usage error.
std::optional<Options> parse(const Args& args, bool createOptions)
{
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--password" && hasValue) {
            o.password = args[++i];
        } else if (createOptions && a == "--compress") {
            o.compress = true;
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

} // namespace

int runCreate(const Args& args, std::ostream& /*out*/, std::ostream& err)
{
    const auto o = parse(args, true);
    if (!o) {
        err << "usage: tomedb create FILE [--compress] [--encrypt MODULE --password TEXT]\n";
        return 2;
    }
    tome::CreateOptions options;
    options.compressed = o->compress;
    options.compressionLevel = 1;
    options.compressionModule = "ZLIB";
    options.encrypted = o->encrypt.has_value();
    options.encryptionModule = o->encrypt.value_or("Blowfish");
    options.password = o->password.value_or("");
    options.writeVerify = true;
    try {
        if (!tome::DBFileIO::create(o->file, tome::MediumType::Disk, options)) {
            err << "Cannot write file " << o->file << "\n";
            return 1;
        }
    } catch (const tome::Error& e) {
        err << e.what() << "\n";
        return 1;
    }
    return 0;
}

int runInfo(const Args& args, std::ostream& out, std::ostream& err)
{
    const auto o = parse(args, false);
    if (!o) {
        err << "usage: tomedb info FILE [--password TEXT]\n";
        return 2;
    }
    try {
        auto io = tome::DBFileIO::open(o->file, tome::MediumType::Disk, false);
        const tome::OptionsBlock& opts = io->options();
        std::string comment = "?";
        if (!opts.encrypted) {
            comment = io->readComment("");
        } else if (o->password) {
            if (!io->checkPassword(*o->password))
                throw tome::Error("Access denied");
            comment = io->readComment(*o->password);
        }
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
