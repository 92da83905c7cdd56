// tomedb tables / schema / compact. See DatabaseCommands.h.
#include "DatabaseCommands.h"

#include "storage/Database.h"
#include "storage/DatabaseLogin.h"
#include "storage/Error.h"
#include "storage/NameText.h"
#include "storage/Table.h"
#include "storage/TableStorage.h"
#include "storage/ValueDate.h"

#include <unicode/ucnv.h>

#include <cstdio>
#include <iostream>
#include <optional>
#include <ostream>

namespace tomedb {
namespace {

// Shared by dump, check, tables, schema and compact; index, filter and caseInsensitive are
// accepted only when parse is told it is dump.
struct Options {
    std::vector<std::string> positional;
    std::optional<std::string> password;
    std::optional<std::string> passwordFile;
    std::optional<std::string> index;
    std::optional<std::string> filter;
    bool caseInsensitive = false;
};

// Unlike the create/info parser, every argument not starting with "--" is positional, and their
// count must match exactly. For example, dump's "f.db T --ci" gives positionals f.db and T, with
// --ci set.
std::optional<Options> parse(const Args& args, std::size_t positionals, bool dumpOptions = false)
{
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--password" && i + 1 < args.size() && !o.passwordFile)
            o.password = args[++i];
        else if (a == "--password-file" && i + 1 < args.size() && !o.password)
            o.passwordFile = args[++i];
        else if (dumpOptions && a == "--index" && i + 1 < args.size())
            o.index = args[++i];
        else if (dumpOptions && a == "--filter" && i + 1 < args.size())
            o.filter = args[++i];
        else if (dumpOptions && a == "--ci")
            o.caseInsensitive = true;
        else if (a.rfind("--", 0) != 0)
            o.positional.push_back(a);
        else
            return std::nullopt;
    }
    if (o.positional.size() != positionals)
        return std::nullopt;
    return o;
}

// The lead byte picks the sequence length: 0xxxxxxx 1, 110xxxxx 2, 1110xxxx 3, 11110xxx 4;
// anything else fails. "é" as C3 A9 passes, but Windows-1252 "é" alone (E9) reads as a 3-byte lead
// that runs past the end, so it fails. Pure ASCII returns false, because no multibyte sequence was
// seen.
bool isUtf8WithMultibyte(const std::string& s)
{
    bool multibyte = false;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || i + n > s.size())
            return false;
        for (std::size_t k = 1; k < n; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2)
                return false;
        }
        multibyte = multibyte || n > 1;
        i += n;
    }
    return multibyte;
}

// Names are stored as Windows-1252 bytes (or UTF-8 where that code page could not hold them).
std::string utf8(const std::string& stored)
{
    bool ascii = true;
    for (char c : stored)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    // Bytes that already form UTF-8 with a multibyte character are kept as they are, so
    // Windows-1252 text that happens to be valid UTF-8 is not converted.
    if (ascii || isUtf8WithMultibyte(stored))
        return stored;
    // Each Windows-1252 byte becomes at most 3 UTF-8 bytes (0x80 becomes E2 82 AC), and the extra
    // byte leaves room for the terminator ucnv_convert writes; n is the length without it.
    std::string out(stored.size() * 3 + 1, '\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = ucnv_convert("UTF-8", "windows-1252", out.data(), static_cast<int32_t>(out.size()), stored.data(),
                                   static_cast<int32_t>(stored.size()), &status);
    // On a conversion error the stored bytes are returned unchanged rather than failing the
    // command.
    if (U_FAILURE(status))
        return stored;
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// A database object on FILE -- read-only unless the command writes -- with the password given, read
// from the password file or, when one is needed and none was given, asked for on the terminal.
std::unique_ptr<tome::Database> openDatabase(const Options& o, bool writes = false)
{
    // Tables opened later find this database through databaseName(), which is why runDump and
    // runCheck copy that name into each Table.
    auto db = std::make_unique<tome::Database>("tomedb:" + o.positional[0]);
    db->setFileName(o.positional[0]);
    db->setReadOnly(!writes);
    if (o.password)
        db->setPassword(*o.password);
    else if (o.passwordFile)
        db->setPassword(passwordFromFile(*o.passwordFile));
    else
        db->setLoginHandler([](const std::string&) { return askPassword(std::cerr, "Password: "); });
    // Access is checked at once, so a password or file error is thrown here, inside guarded,
    // before any table is opened.
    db->checkAccess();
    return db;
}

// Letters always come in the order P, U, D, C, so a primary unique index shows "PU". An index with
// no option shows "-", so the space-separated schema line never has an empty column.
std::string optionLetters(const tome::IndexEntry& e)
{
    std::string letters;
    if (e.primary())
        letters += 'P';
    if (e.unique())
        letters += 'U';
    if (e.descending())
        letters += 'D';
    if (e.caseInsensitive())
        letters += 'C';
    return letters.empty() ? "-" : letters;
}

// Only tome::Error and tome::LoginCancelled are caught, and both give 1; any other exception
// passes on to the caller.
template<class Fn>
int guarded(std::ostream& err, Fn&& fn)
{
    try {
        return fn();
    } catch (const tome::Error& e) {
        err << e.what() << "\n";
    } catch (const tome::LoginCancelled&) {
        err << "Access denied\n";
    }
    return 1;
}

// Text with tab, CR, LF and backslash escaped, so one record stays one line.
std::string escaped(const std::string& text)
{
    // Backslash is escaped too, so a tab in the data ("a<TAB>b" gives a\tb) stays distinct from a
    // literal backslash-t (which gives a\\tb).
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\\': out += "\\\\"; break;
        default: out += c;
        }
    }
    return out;
}

std::string dateText(std::int64_t dayNumber)
{
    const auto date = tome::dateFromDayNumber(dayNumber);
    // A day number that dateFromDayNumber cannot map prints as all zeros instead of failing the
    // dump.
    if (!date)
        return "0000-00-00";
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date->year, date->month, date->day);
    return buffer;
}

std::string timeText(std::int64_t milliseconds)
{
    const tome::CivilTime t = tome::timeFromMilliseconds(milliseconds);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return buffer;
}

// String types take their bytes from the value, memos from the field's own bytes; both are
// converted to UTF-8 and escaped.
std::string cellText(const tome::CursorField& field)
{
    const tome::Value value = field.value();
    switch (field.type()) {
    case tome::FieldType::String:
    case tome::FieldType::FixedChar: return escaped(utf8(value.bytes()));
    // Memos hold text; the other blob types are shown by their size.
    case tome::FieldType::Memo:
    case tome::FieldType::FmtMemo: return escaped(utf8(field.bytes()));
    case tome::FieldType::Boolean: return value.asBoolean() ? "1" : "0";
    case tome::FieldType::Date: return dateText(value.asInteger());
    case tome::FieldType::Time: return timeText(value.asInteger());
    case tome::FieldType::DateTime: {
        const auto split = tome::splitDateTime(value.asReal());
        if (!split)
            return "0000-00-00 00:00:00";
        std::string text = dateText(split->dayNumber);
        text.append(1, ' ').append(timeText(split->milliseconds));
        return text;
    }
    case tome::FieldType::Float:
    case tome::FieldType::Currency: {
        char buffer[32];
        // %.15g keeps 15 significant digits, so a stored 0.1 prints as 0.1 rather than
        // 0.10000000000000001.
        std::snprintf(buffer, sizeof buffer, "%.15g", value.asReal());
        return buffer;
    }
    case tome::FieldType::Blob:
    case tome::FieldType::Graphic: {
        std::string text = "<";
        text.append(std::to_string(field.bytes().size())).append(" bytes>");
        return text;
    }
    // Every type not listed above prints as the value's integer.
    default: return std::to_string(value.asInteger());
    }
}

} // namespace

// Prints a header row of field names, then one tab-separated line per record. --ci has an effect
// only together with --filter, since the filter options are set only in that branch.
int runDump(const Args& args, std::ostream& out, std::ostream& err)
{
    const auto o = parse(args, 2, true);
    if (!o) {
        err << "usage: tomedb dump FILE TABLE [--index NAME] [--filter EXPR] [--ci] [--password TEXT | --password-file FILE]\n";
        return 2;
    }
    return guarded(err, [&] {
        auto db = openDatabase(*o);
        tome::Table table;
        table.setDatabaseName(db->databaseName());
        table.setTableName(o->positional[1]);
        if (o->index)
            table.setIndexName(*o->index);
        if (o->filter) {
            table.setFilter(*o->filter);
            table.setFilterOptions({o->caseInsensitive, false});
            table.setFiltered(true);
        }
        table.open();
        // The cursor falls back to the primary index for a name it does not know; asked for by name,
        // an index must exist.
        if (o->index && !tome::sameName(table.activeIndexName(), *o->index))
            throw tome::Error("Index '" + *o->index + "' not found");
        for (int i = 0; i < table.fieldCount(); ++i)
            out << (i ? "\t" : "") << utf8(table.fieldDefs()[static_cast<std::size_t>(i)].name);
        out << '\n';
        // Records come in the order of the active index, which is the named one when --index was
        // given and matched.
        for (table.first(); !table.eof(); table.next()) {
            for (int i = 0; i < table.fieldCount(); ++i)
                out << (i ? "\t" : "") << cellText(table.field(i));
            out << '\n';
        }
        table.close();
        return 0;
    });
}

// Every table is opened and each field of each record read. Each failure prints "table: message",
// "ok" appears only when none failed, and any failure gives exit status 1.
int runCheck(const Args& args, std::ostream& out, std::ostream& err)
{
    const auto o = parse(args, 1);
    if (!o) {
        err << "usage: tomedb check FILE [--password TEXT | --password-file FILE]\n";
        return 2;
    }
    return guarded(err, [&] {
        auto db = openDatabase(*o);
        int problems = 0;
        // Loading a table walks its record tab and every index chain; reading each record and blob
        // decodes every stored byte. Each table is checked on its own, so one damaged table does not
        // hide the state of the others.
        for (const std::string& name : db->tableNames()) {
            try {
                tome::Table table;
                table.setDatabaseName(db->databaseName());
                table.setTableName(name);
                table.setIndexName("");
                table.open();
                for (table.first(); !table.eof(); table.next())
                    for (int i = 0; i < table.fieldCount(); ++i)
                        (void)table.field(i).bytes();
                table.close();
            } catch (const tome::Error& e) {
                // A table that fails to open is caught here too, so it counts as one problem like
                // a damaged record.
                out << utf8(name) << ": " << e.what() << '\n';
                ++problems;
            }
        }
        if (problems == 0)
            out << "ok\n";
        return problems == 0 ? 0 : 1;
    });
}

// One line per table: name, the count orderList(0) reports, field count and index count,
// tab-separated.
int runTables(const Args& args, std::ostream& out, std::ostream& err)
{
    const auto o = parse(args, 1);
    if (!o) {
        err << "usage: tomedb tables FILE [--password TEXT | --password-file FILE]\n";
        return 2;
    }
    return guarded(err, [&] {
        auto db = openDatabase(*o);
        for (const std::string& name : db->tableNames()) {
            auto table = db->tableStorage(name);
            table->open();
            out << utf8(name) << '\t' << table->orderList(0).count() << '\t' << table->fieldCount() << '\t'
                << table->indexes().size() << '\n';
            table->close();
        }
        return 0;
    });
}

// Field lines give name, type, size and processing as plain integers. Index lines give name,
// comma-joined key field names and option letters. An unknown table is an error with exit status
// 1.
int runSchema(const Args& args, std::ostream& out, std::ostream& err)
{
    const auto o = parse(args, 2);
    if (!o) {
        err << "usage: tomedb schema FILE TABLE [--password TEXT | --password-file FILE]\n";
        return 2;
    }
    return guarded(err, [&] {
        auto db = openDatabase(*o);
        auto table = db->tableStorage(o->positional[1]);
        if (!table)
            throw tome::Error("Table '" + o->positional[1] + "' not found");
        table->open();
        for (const tome::FieldEntry& f : table->fields())
            out << "field: " << utf8(f.name) << ' ' << static_cast<int>(f.type) << ' ' << f.size << ' '
                << static_cast<int>(f.processing) << '\n';
        for (const tome::IndexEntry& e : table->indexes()) {
            std::string keys;
            // keyFields holds positions into fields(), which is how each key is turned back into a
            // field name.
            for (int k : e.keyFields()) {
                if (!keys.empty())
                    keys += ',';
                keys += utf8(table->fields()[static_cast<std::size_t>(k)].name);
            }
            out << "index: " << utf8(e.name) << ' ' << keys << ' ' << optionLetters(e) << '\n';
        }
        table->close();
        return 0;
    });
}

// The only command in this file that opens the database writable. A false result from compact
// prints a write error and returns 1.
int runCompact(const Args& args, std::ostream& /*out*/, std::ostream& err)
{
    const auto o = parse(args, 1);
    if (!o) {
        err << "usage: tomedb compact FILE [--password TEXT | --password-file FILE]\n";
        return 2;
    }
    return guarded(err, [&] {
        auto db = openDatabase(*o, true);
        if (!db->compact()) {
            err << "Cannot write file " << o->positional[0] << "\n";
            return 1;
        }
        return 0;
    });
}

} // namespace tomedb
