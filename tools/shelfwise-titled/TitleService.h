// TitleService: the HTTP face of the title service.
//
//   GET  online/keyword.php?keyword=TEXT       titles whose name holds the words (search answer)
//   GET  online/partial_upc.php?BARCODE=TEXT   titles whose barcode contains the text (search answer)
//   GET  online/single.php?title_id=N          one visible title (XML), 404 when there is none
//   POST upload/dvd.php                        a title into the moderation queue: "OK|id"
//   POST upload/disc.php                       a disc of a waiting title: "OK"
//
// Bodies are limited to kMaxBody (413 beyond), searches to kMaxResults; a query or body that is not
// valid form encoding is answered 400, a post of another content type 415, anything else 404. A
// refused upload is answered 200 with "ERROR|why", which the program counts as refused.
#pragma once

#include "TitleStore.h"

#include <httplib.h>

#include <string>

namespace titled {

class TitleService {
public:
    static constexpr std::size_t kMaxBody = 1024 * 1024;
    static constexpr int kMaxResults = 30;

    explicit TitleService(TitleStore& store);

    // Binds to host:port (port 0: any free port); the bound port, or -1.
    int bind(const std::string& host, int port);
    // Serves until stop(); false when it could not.
    bool listen();
    void stop() { m_server.stop(); }

private:
    void routes();

    TitleStore& m_store;
    httplib::Server m_server;
};

} // namespace titled
