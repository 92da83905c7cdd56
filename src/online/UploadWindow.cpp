/*
 * Shows the upload dialog as a stack of four pages added in the order of the Page enum, so
 * showPage uses the enum value as the stack index. next() starts an UploadJob on the window's own
 * client and switches to the progress page. The job's progress signal rewrites the progress text,
 * and its finished signal picks the success or fail page. m_busy records a beginBusy that has not
 * yet been matched by endBusy, so finished() or the destructor ends it exactly once.
 */
#include "UploadWindow.h"

#include "program/UiServices.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace shelfwise {

namespace {

const QString kProduct = QStringLiteral("<font color=\"#FF8040\">Shelf</font><font color=\"#0080C0\">wise</font>");

// A rich-text panel on a white background with no text selection, used for every page but the
// welcome page's field list.
QLabel* markupPanel(const QString& markup)
{
    auto* label = new QLabel(markup);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, Qt::white);
    label->setPalette(palette);
    label->setMargin(8);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

QString welcomeText()
{
    return QStringLiteral("<p><b><font size=\"+1\">Welcome to %1 Online!</font></b></p>"
                          "<p><b>Before uploading any data to our online service, please read the following "
                          "information... </b></p>"
                          "<p>* By submitting data you affirm that it was obtained lawfully and that it infringes "
                          "no rights or licence agreements.</p>"
                          "<p>* Any data submitted to the central database becomes the property of the service's "
                          "maintainers, to use as they see fit; they claim nothing of the data on your system.</p>"
                          "<p>* We maintain these servers for the benefit of collectors. Any abuse of the system, "
                          "deliberate posting of false information may result in the server being taken offline. "
                          "Let's all play nicely.</p>"
                          "<p><b>Press the Next button if you agree with the above conditions and wish to start the "
                          "upload, or click Exit if you do not agree.</b></p>")
        .arg(kProduct);
}

QString progressText()
{
    return QStringLiteral("<p><b><font size=\"+1\">Uploading to %1 Online...</font></b></p>"
                          "<p><b>Please wait, this should only take a short amount of time... </b></p>")
        .arg(kProduct);
}

QString successText()
{
    return QStringLiteral("<p><b><font size=\"+1\">Upload successful!</font></b></p>"
                          "<p>Thankyou for supporting Shelfwise! Your submission will be reviewed and added as soon "
                          "as possible.</p>");
}

// A total of 0 means the title was not accepted; the window passes 0 whenever titleId is 0.
// Accepted 2 and total 3 give "2 of 3 discs were accepted."
QString failText(int accepted, int total)
{
    return QStringLiteral("<p><b><font size=\"+1\">Upload failed!</font></b></p>"
                          "<p>Sorry, but your upload could not be completed. This may be due to a number of "
                          "reasons;</p>"
                          "<p style=\"margin-left:20px\">* Problems with your internet connection<br>"
                          "* Firewall settings<br>"
                          "* The server may be experiencing difficulties or being updated</p>"
                          "<p>%1</p>"
                          "<p>Please try again, and if you still can't upload, visit our support forums.</p>")
        .arg(total == 0 ? QStringLiteral("The DVD's title was not accepted.")
                        : QStringLiteral("%1 of %2 discs were accepted.").arg(accepted).arg(total));
}

} // namespace

UploadWindow::UploadWindow(UploadData upload, ServiceOptions options, UiServices& ui, QWidget* parent)
    : QDialog(parent), m_ui(ui), m_upload(std::move(upload)),
      m_client(std::make_unique<TitleClient>(std::move(options)))
{
    setObjectName(QStringLiteral("frmUploadData"));
    setWindowTitle(QStringLiteral("Upload DVD Data"));
    resize(447, 337);

    auto* welcome = new QWidget;
    auto* welcomeLayout = new QVBoxLayout(welcome);
    welcomeLayout->setContentsMargins(0, 0, 0, 0);
    welcomeLayout->addWidget(markupPanel(welcomeText()), 3);
    // The title is collection text shown as rich text, hence the escaping.
    auto* dataLabel = new QLabel(QStringLiteral("The data that will be sent for \"%1\":").arg(m_upload.title.toHtmlEscaped()));
    dataLabel->setTextFormat(Qt::RichText);
    welcomeLayout->addWidget(dataLabel);
    m_data = new QPlainTextEdit(dataText(m_upload));
    m_data->setObjectName(QStringLiteral("UploadFields"));
    m_data->setReadOnly(true);
    m_data->setLineWrapMode(QPlainTextEdit::NoWrap);
    welcomeLayout->addWidget(m_data, 2);

    m_progressText = markupPanel(progressText());
    m_failText = markupPanel(QString());
    // The pages must be added in Page order: Welcome 0, Progress 1, Success 2, Fail 3.
    m_pages = new QStackedWidget;
    m_pages->addWidget(welcome);
    m_pages->addWidget(m_progressText);
    m_pages->addWidget(markupPanel(successText()));
    m_pages->addWidget(m_failText);

    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    m_next = new QPushButton(QIcon(QStringLiteral(":/icons/upload.svg")), QStringLiteral("  Next"));
    m_next->setObjectName(QStringLiteral("btnNext"));
    m_next->setDefault(true);
    m_exit = new QPushButton(QStringLiteral("Exit"));
    m_exit->setObjectName(QStringLiteral("btnExit"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_next);
    buttons->addWidget(m_exit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addWidget(line);
    layout->addLayout(buttons);

    connect(m_next, &QPushButton::clicked, this, &UploadWindow::next);
    connect(m_exit, &QPushButton::clicked, this, &UploadWindow::accept);
    showPage(Page::Welcome);
}

// Ends the busy state if the window is destroyed while the posts still run.
UploadWindow::~UploadWindow()
{
    if (m_busy)
        m_ui.endBusy();
}

// CRLF is replaced before LF, so one line break shows as one literal "\n". Each disc is listed
// through discPost with a placeholder id and its first field removed, so SHLF_DVD_ID, unknown
// until the title answer, is not shown.
QString UploadWindow::dataText(const UploadData& upload)
{
    QStringList lines;
    const auto add = [&lines](const FormFieldList& fields) {
        for (const FormField& f : fields)
            lines.append(f.name + u'=' + QString(f.value).replace(QLatin1String("\r\n"), QLatin1String("\\n")).replace(u'\n', QLatin1String("\\n")));
    };
    add(upload.titleFields);
    for (const FormFieldList& disc : upload.discFields) {
        lines.append(QString());
        add(UploadForm::discPost(0, disc).mid(1));
    }
    return lines.join(u'\n');
}

QString UploadWindow::shownData() const { return m_data->toPlainText(); }

// The welcome page is a plain QWidget, not a QLabel, hence the fixed "welcome".
QString UploadWindow::pageText() const
{
    if (const auto* label = qobject_cast<QLabel*>(m_pages->currentWidget()))
        return label->text();
    return QStringLiteral("welcome");
}

void UploadWindow::showPage(Page page)
{
    m_page = page;
    m_pages->setCurrentIndex(static_cast<int>(page));
}

void UploadWindow::next()
{
    // Only the welcome page starts a job, so a second activation does nothing.
    if (m_page != Page::Welcome)
        return;
    showPage(Page::Progress);
    m_next->setEnabled(false);
    m_exit->setEnabled(false);
    m_ui.beginBusy();
    m_busy = true;
    // The job gets its own copy of the upload data and no parent; the window's unique_ptr owns it.
    m_job = std::make_unique<UploadJob>(*m_client, m_upload);
    connect(m_job.get(), &UploadJob::finished, this, &UploadWindow::finished);
    // Post 0 is the title post; any other post k is disc k of total.
    connect(m_job.get(), &UploadJob::progress, this, [this](int post, int total) {
        m_progressText->setText(progressText() + (post == 0 ? QStringLiteral("<p>Sending the title...</p>")
                                                            : QStringLiteral("<p>Sending disc %1 of %2...</p>").arg(post).arg(total)));
    });
    m_job->start();
}

void UploadWindow::finished(const UploadJob::Result& result)
{
    if (m_busy) {
        m_busy = false;
        m_ui.endBusy();
    }
    if (!result.succeeded) {
        // failureText gives nothing for HTTP status, closed connection and cancel; those failures
        // show only the fail page.
        if (const std::optional<QString> text = TitleClient::failureText(result.failedReply))
            m_ui.message(MessageKind::Error, *text);
        m_failText->setText(failText(result.discsAccepted, result.titleId == 0 ? 0 : result.discsTotal));
    }
    showPage(result.succeeded ? Page::Success : Page::Fail);
    m_next->hide();
    m_exit->setEnabled(true);
}

void UploadWindow::closeEvent(QCloseEvent* event)
{
    // Closing is refused on the progress page, and reject() below does the same for Escape, so the
    // window stays until the job finishes.
    if (m_page == Page::Progress) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void UploadWindow::reject()
{
    if (m_page != Page::Progress)
        QDialog::reject();
}

} // namespace shelfwise
