/*
 * Serves the title store over HTTP with cpp-httplib. routes() registers three GET handlers for
 * searches and single titles and two POST handlers for uploads; each decodes its query or body
 * with parseForm before it touches the store. The constructor sets the limits and routes, and
 * callers then call bind and after it listen, which serves on the bound socket until stop().
 * Handlers share only the TitleStore reference, whose mutex serializes database access across
 * httplib's worker threads.
 */
#include "TitleService.h"

#include "FormCodec.h"
#include "TitleAnswers.h"

#include <charconv>
#include <optional>

namespace titled {

namespace {

constexpr const char* kText = "text/plain; charset=utf-8";

// The query of the request as form fields, straight from the request line so that its encoding is
// checked by our own strict decoder.
std::optional<FormFields> queryOf(const httplib::Request& request)
{
    // A target without "?" yields no fields, so the handler sees a missing parameter rather than a
    // malformed query.
    const std::size_t mark = request.target.find('?');
    if (mark == std::string::npos)
        return FormFields{};
    return parseForm(std::string_view(request.target).substr(mark + 1));
}

void badRequest(httplib::Response& response, const char* why)
{
    response.status = 400;
    response.set_content(std::string(why) + "\n", kText);
}

bool isFormPost(const httplib::Request& request)
{
    // Matches the media type exactly or followed by parameters:
    // "application/x-www-form-urlencoded; charset=UTF-8" passes, but
    // "application/x-www-form-urlencodedx" and "text/plain" do not. The comparison is
    // case-sensitive, and a missing header gives "", which fails.
    const std::string type = request.get_header_value("Content-Type");
    const std::string expected = "application/x-www-form-urlencoded";
    return type.compare(0, expected.size(), expected) == 0 &&
           (type.size() == expected.size() || type[expected.size()] == ';');
}

std::string trimmedValue(const FormFields& fields, const char* name)
{
    const std::string value = formValue(fields, name);
    // Only spaces and tabs are trimmed here, so "  alien\t" becomes "alien".
    const std::size_t first = value.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return value.substr(first, value.find_last_not_of(" \t") - first + 1);
}

} // namespace

TitleService::TitleService(TitleStore& store) : m_store(store)
{
    m_server.set_payload_max_length(kMaxBody);
    // Sets 10-second read and write timeouts; a keep-alive connection is closed after 20 requests.
    m_server.set_read_timeout(10, 0);
    m_server.set_write_timeout(10, 0);
    m_server.set_keep_alive_max_count(20);
    // An answer goes out as headers and body in separate writes; without TCP_NODELAY the body waits
    // for the client's delayed acknowledgement (some 40 ms a request on Linux).
    m_server.set_tcp_nodelay(true);
    routes();
}

int TitleService::bind(const std::string& host, int port)
{
    // bind_to_any_port returns the port it chose or -1, which matches the result of the fixed-port
    // path.
    if (port == 0)
        return m_server.bind_to_any_port(host);
    return m_server.bind_to_port(host, port) ? port : -1;
}

// listen_after_bind serves only on a socket that bind has already opened, so bind must succeed
// first.
bool TitleService::listen() { return m_server.listen_after_bind(); }

void TitleService::routes()
{
    // The outer lambda builds one handler per route. parameter points at a string literal, so the
    // captured pointer stays valid for as long as the server runs.
    const auto search = [this](const char* parameter, bool barcode) {
        return [this, parameter, barcode](const httplib::Request& request, httplib::Response& response) {
            const std::optional<FormFields> query = queryOf(request);
            if (!query)
                return badRequest(response, "malformed query");
            const std::string text = trimmedValue(*query, parameter);
            // A blank search is answered 200 with status 0 and a prompt, not 400, so the program
            // shows the message.
            if (text.empty()) {
                response.set_content(statusAnswer(0, barcode ? "Please enter the barcode, or a part of it."
                                                             : "Please enter the title, or a part of it."),
                                     kText);
                return;
            }
            // The number of results is capped by the LIMIT the store binds from kMaxResults.
            response.set_content(searchAnswer(barcode ? m_store.searchBarcode(text, kMaxResults)
                                                      : m_store.searchKeyword(text, kMaxResults)),
                                 kText);
        };
    };
    m_server.Get("/online/keyword.php", search("keyword", false));
    m_server.Get("/online/partial_upc.php", search("BARCODE", true));

    m_server.Get("/online/single.php", [this](const httplib::Request& request, httplib::Response& response) {
        const std::optional<FormFields> query = queryOf(request);
        if (!query)
            return badRequest(response, "malformed query");
        const std::string text = formValue(*query, "title_id");
        std::int64_t id = 0;
        // The id must be the whole parameter, parse as an int64 and be above zero: "5" passes,
        // while "5a", "-1", " 5" and "" are refused with 400.
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
        if (text.empty() || ec != std::errc() || end != text.data() + text.size() || id <= 0)
            return badRequest(response, "title_id must be a title number");
        // Passing true asks for visible titles only, so a title still waiting for approval is
        // answered 404 as if it did not exist.
        const std::optional<TitleRecord> title = m_store.title(id, true);
        if (!title) {
            response.status = 404;
            response.set_content("No such title.\n", kText);
            return;
        }
        response.set_content(titleXml(*title), "text/xml; charset=utf-8");
    });

    // Wraps an upload handler: it checks the content type, parses the body, and sends the string
    // returned by handle as a 200 body.
    const auto post = [](auto handle) {
        return [handle](const httplib::Request& request, httplib::Response& response) {
            if (!isFormPost(request)) {
                response.status = 415;
                response.set_content("Send application/x-www-form-urlencoded.\n", kText);
                return;
            }
            const std::optional<FormFields> form = parseForm(request.body);
            if (!form)
                return badRequest(response, "malformed form");
            response.set_content(handle(*form), kText);
        };
    };
    m_server.Post("/upload/dvd.php", post([this](const FormFields& form) -> std::string {
        auto parsed = titleFromForm(form);
        if (const auto* error = std::get_if<UploadError>(&parsed))
            return "ERROR|" + error->message;
        // The answer is "OK|" and the new row id, e.g. "OK|42"; that id is what a later disc post
        // sends as SHLF_DVD_ID.
        return "OK|" + std::to_string(m_store.addTitle(std::get<TitleRecord>(parsed)));
    }));
    m_server.Post("/upload/disc.php", post([this](const FormFields& form) -> std::string {
        auto parsed = discFromForm(form);
        if (const auto* error = std::get_if<UploadError>(&parsed))
            return "ERROR|" + error->message;
        const auto& upload = std::get<DiscUpload>(parsed);
        switch (m_store.addDisc(upload.titleId, upload.disc)) {
        case TitleStore::DiscResult::Added:
            return "OK";
        case TitleStore::DiscResult::UnknownTitle:
            return "ERROR|No uploaded title waits with that id.";
        case TitleStore::DiscResult::TooMany:
            return "ERROR|A title has at most 20 discs.";
        }
        // Reached only if addDisc returns a value outside the three named cases.
        return "ERROR|";
    }));

    // Any exception escaping a handler, such as a StoreError from a failed statement, is answered
    // 500 with an ERROR line.
    m_server.set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        response.status = 500;
        response.set_content("ERROR|The service could not answer.\n", kText);
    });
}

} // namespace titled
