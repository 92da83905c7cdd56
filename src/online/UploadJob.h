// UploadJob: one upload -- the title post, then one post per disc with the title id the service
// returned -- as a state machine over a TitleClient, driven by the event loop.
//
//   Idle -> Title -> Disc 1 ... Disc n -> Done
//
// A failed post or a refused answer ends the job at once: no disc is sent after a refused title,
// no later disc after a refused disc. Discs accepted before a refusal stay accepted by the service;
// discsAccepted() says how many.
#pragma once

#include "online/TitleClient.h"
#include "online/UploadForm.h"

#include <QObject>

namespace shelfwise {

class UploadJob : public QObject {
    Q_OBJECT
public:
    enum class Step { Idle, Title, Disc, Done };
    struct Result {
        bool succeeded = false;
        int titleId = 0;              // 0 when the title was not accepted
        int discsAccepted = 0;
        int discsTotal = 0;
        TitleClient::Reply failedReply;   // the reply of the failed post (failure None when refused)
    };

    UploadJob(TitleClient& client, UploadData data, QObject* parent = nullptr);

    // Sends the title post; false when the client is busy.
    bool start();
    void cancel() { m_client.cancel(); }
    Step step() const { return m_step; }
    const Result& result() const { return m_result; }

signals:
    // Before each post: 0 for the title, k for disc k.
    void progress(int post, int total);
    void finished(const shelfwise::UploadJob::Result& result);

private:
    void onReply(const TitleClient::Reply& reply);
    void sendDisc();
    void finish(bool succeeded, const TitleClient::Reply& failed = {});

    TitleClient& m_client;
    UploadData m_data;
    Step m_step = Step::Idle;
    Result m_result;
};

} // namespace shelfwise
