/*
 * Runs one upload as a chain of posts on one TitleClient. start() sends the title post, and each
 * finished reply of the client arrives in onReply. onReply checks the answer and calls sendDisc,
 * which sends the next disc or finishes. m_result.discsAccepted also serves as the index of the
 * next disc to send. The job hears every finished signal of the client, so it ignores replies
 * while Idle or Done.
 */
#include "UploadJob.h"

namespace shelfwise {

UploadJob::UploadJob(TitleClient& client, UploadData data, QObject* parent)
    : QObject(parent), m_client(client), m_data(std::move(data))
{
    m_result.discsTotal = static_cast<int>(m_data.discFields.size());
    connect(&m_client, &TitleClient::finished, this, &UploadJob::onReply);
}

bool UploadJob::start()
{
    // Refuses when the job has already started or the client is busy, changing nothing.
    if (m_step != Step::Idle || m_client.state() != TitleClient::State::Idle)
        return false;
    m_step = Step::Title;
    emit progress(0, m_result.discsTotal);
    if (!m_client.post(QStringLiteral("upload/dvd.php"), m_data.titleFields)) {
        finish(false);
        return false;
    }
    return true;
}

void UploadJob::onReply(const TitleClient::Reply& reply)
{
    if (m_step == Step::Idle || m_step == Step::Done)
        return;
    // A transport or HTTP failure keeps the client's reply in failedReply. A refused answer passes
    // an empty reply whose failure is None.
    if (!reply.ok())
        return finish(false, reply);
    if (m_step == Step::Title) {
        const std::optional<int> id = UploadForm::titleAnswer(reply.body);
        if (!id)
            return finish(false);
        m_result.titleId = *id;
        m_step = Step::Disc;
    } else {
        if (!UploadForm::discAnswer(reply.body))
            return finish(false);
        ++m_result.discsAccepted;
    }
    sendDisc();
}

void UploadJob::sendDisc()
{
    // With no discs, an accepted title finishes the job as succeeded right away.
    if (m_result.discsAccepted >= m_result.discsTotal)
        return finish(true);
    emit progress(m_result.discsAccepted + 1, m_result.discsTotal);
    const FormFieldList& fields = m_data.discFields.at(m_result.discsAccepted);
    if (!m_client.post(QStringLiteral("upload/disc.php"), UploadForm::discPost(m_result.titleId, fields)))
        finish(false);
}

void UploadJob::finish(bool succeeded, const TitleClient::Reply& failed)
{
    m_step = Step::Done;
    m_result.succeeded = succeeded;
    m_result.failedReply = failed;
    emit finished(m_result);
}

} // namespace shelfwise
