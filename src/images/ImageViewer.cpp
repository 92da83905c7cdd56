/*
 * Shows one picture in a modal dialog, either alone through showPicture() or as one slot of an
 * item through showSlots(), where a loader callback supplies each slot's picture as Previous and
 * Next move between slot 1 and the slot count. Every new picture passes through setPicture(),
 * which resets the canvas zoom to 100 % and refreshes the status bar. Fit mode, zoom steps and
 * Ctrl+wheel only change how the canvas draws that picture. The window's size, place and fit
 * choice are read from the ui.ini file at construction and written back in done().
 */
#include "images/ImageViewer.h"

#include "images/ImageCanvas.h"
#include "images/ItemImages.h"
#include "program/IniFile.h"
#include "program/UiServices.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QKeySequence>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace shelfwise {

namespace {

const QString kSection = QStringLiteral("Dialogs");
const QString kCaption = QStringLiteral("View Image");
// Each zoom step multiplies or divides the zoom by this: 100 % goes to 125 %, then to 156 %
// (1.5625, shown rounded); one step out from 100 % gives 80 %.
constexpr double kZoomStep = 1.25;

} // namespace

ImageViewer::ImageViewer(UiServices& ui, QString uiIni, QWidget* parent)
    : QDialog(parent), m_ui(ui), m_uiIni(std::move(uiIni))
{
    setObjectName(QStringLiteral("frmImageView"));
    setWindowTitle(kCaption);
    setSizeGripEnabled(true);

    m_canvas = new ImageCanvas;
    m_canvas->setObjectName(QStringLiteral("imgView"));
    m_scroll = new QScrollArea;
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setWidget(m_canvas);
    m_scroll->setBackgroundRole(QPalette::Dark);

    m_previous = new QPushButton(QStringLiteral("Previous"));
    m_next = new QPushButton(QStringLiteral("Next"));
    m_save = new QPushButton(QStringLiteral("&Save As..."));
    m_fit = new QCheckBox(QStringLiteral("Size image to &fit"));
    m_close = new QPushButton(QStringLiteral("Close"));
    m_close->setDefault(true);
    m_status = new QStatusBar;
    m_status->setSizeGripEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_previous);
    buttons->addWidget(m_next);
    buttons->addWidget(m_save);
    buttons->addSpacing(12);
    buttons->addWidget(m_fit);
    buttons->addStretch();
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addWidget(m_scroll, 1);
    layout->addLayout(buttons);
    layout->addWidget(m_status);

    connect(m_previous, &QPushButton::clicked, this, [this] { previous(); });
    connect(m_next, &QPushButton::clicked, this, [this] { next(); });
    connect(m_save, &QPushButton::clicked, this, [this] { saveAs(); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_fit, &QCheckBox::toggled, this, [this](bool on) { setFitted(on); });
    // Ctrl+= is bound to zoom in as well as the platform's ZoomIn sequence, so either key
    // combination enlarges the picture.
    for (const auto& key : {QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)})
        connect(new QShortcut(key, this), &QShortcut::activated, this, [this] { zoomIn(); });
    connect(new QShortcut(QKeySequence::ZoomOut, this), &QShortcut::activated, this, [this] { zoomOut(); });

    // A picture alone until showSlots() says otherwise.
    m_previous->hide();
    m_next->hide();
    m_save->hide();
    // Must come last: it calls setFitted(), which touches the scroll area, canvas, check box and
    // status bar made above.
    loadLayout();
}

// Viewer slots count from 1 and ItemImages slots from 0, so slot 1 gives the name of ItemImages
// slot 0.
QString ImageViewer::slotUpperName(int slot) { return ItemImages::slotUpperName(slot - 1); }

void ImageViewer::showPicture(const QImage& image, const QString& caption)
{
    // With no loader and a slot count of 0, moveTo() rejects every slot, so previous() and next()
    // do nothing while a picture is shown alone.
    m_loader = nullptr;
    m_slotCount = 0;
    m_previous->hide();
    m_next->hide();
    m_save->hide();
    setWindowTitle(caption);
    setPicture(image);
}

void ImageViewer::showSlots(int slot, int slotCount, const QImage& picture, SlotLoader loader)
{
    m_loader = std::move(loader);
    m_slotCount = slotCount;
    m_slot = slot;
    m_previous->show();
    m_next->show();
    m_save->show();
    // The caller's picture is used as given; only a null one is fetched through the loader, and it
    // stays null when no loader was passed.
    const QImage first = picture.isNull() && m_loader ? m_loader(slot) : picture;
    setPicture(first);
    setWindowTitle(kCaption + QStringLiteral(" - ") + slotUpperName(slot)
                   + (first.isNull() ? QStringLiteral(" : No image has been specified") : QString()));
    m_save->setEnabled(!first.isNull());
    updateSlotButtons();
}

void ImageViewer::moveTo(int slot)
{
    // Slots outside 1..m_slotCount are ignored, so Previous on slot 1 or Next on the last slot
    // changes nothing.
    if (!m_loader || slot < 1 || slot > m_slotCount)
        return;
    BusyGuard busy(m_ui);
    m_slot = slot;
    // The canvas and caption are emptied before the loader runs, so while it works they no longer
    // belong to the previous slot.
    setPicture({});
    setWindowTitle(kCaption);
    const QImage image = m_loader(slot);
    setPicture(image);
    setWindowTitle(kCaption + QStringLiteral(" - ") + slotUpperName(slot)
                   + (image.isNull() ? QStringLiteral(" : No image has been specified") : QString()));
    m_save->setEnabled(!image.isNull());
    updateSlotButtons();
}

void ImageViewer::updateSlotButtons()
{
    // For slot 1 of 4, Previous is disabled and Next is enabled; at slot 4 it is the other way
    // round.
    m_previous->setEnabled(m_slot > 1);
    m_next->setEnabled(m_slot < m_slotCount);
}

void ImageViewer::setPicture(const QImage& image)
{
    m_canvas->setImage(image);
    // Every new picture starts at 100 %, whatever zoom the previous one was left at.
    m_canvas->setZoom(1.0);
    updateStatus();
}

void ImageViewer::setFitted(bool fit)
{
    BusyGuard busy(m_ui);
    // When called directly with a value the box does not show, this only changes the box; the
    // toggled signal then calls back here with matching state, so the work below runs once.
    if (m_fit->isChecked() != fit) {
        m_fit->setChecked(fit); // comes back here through toggled
        return;
    }
    // When fitted, the scroll area sizes the canvas to its viewport; otherwise the canvas keeps
    // its own size inside the scroll area.
    m_scroll->setWidgetResizable(fit);
    m_canvas->setFitted(fit);
    // Leaving fit mode always returns to 100 %.
    if (!fit)
        m_canvas->setZoom(1.0);
    updateStatus();
}

bool ImageViewer::fitted() const { return m_fit->isChecked(); }

void ImageViewer::zoomIn()
{
    // Zoom has no effect while the picture is fitted to the window.
    if (fitted())
        return;
    m_canvas->setZoom(m_canvas->zoom() * kZoomStep);
    updateStatus();
}

void ImageViewer::zoomOut()
{
    if (fitted())
        return;
    m_canvas->setZoom(m_canvas->zoom() / kZoomStep);
    updateStatus();
}

void ImageViewer::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // Only Ctrl+wheel zooms, one step per event in the direction of the vertical delta; a
        // purely horizontal turn is accepted without zooming. Without Ctrl, the dialog's default
        // handling applies.
        if (event->angleDelta().y() > 0)
            zoomIn();
        else if (event->angleDelta().y() < 0)
            zoomOut();
        event->accept();
        return;
    }
    QDialog::wheelEvent(event);
}

QString ImageViewer::statusText() const { return m_status->currentMessage(); }

void ImageViewer::updateStatus()
{
    const QImage image = m_canvas->image();
    if (image.isNull()) {
        m_status->showMessage(QString());
        return;
    }
    QString text = QStringLiteral("%1 x %2 pixels").arg(image.width()).arg(image.height());
    // The zoom is shown only when not fitted: an 800 x 600 picture at zoom 1.25 gives "800 x 600
    // pixels, 125 %".
    if (!fitted())
        text += QStringLiteral(", %1 %").arg(qRound(m_canvas->zoom() * 100));
    m_status->showMessage(text);
}

std::pair<QString, QByteArray> ImageViewer::saveTarget(const QString& chosen)
{
    const QFileInfo info(chosen);
    // The suffix is taken after the last dot and compared lower-cased: "cover.PNG" becomes
    // "cover.png" as PNG, "cover.gif" becomes "cover.jpg", and "cover" becomes "cover.jpg".
    const QString suffix = info.suffix().toLower();
    const QByteArray format = suffix == QLatin1String("bmp") ? "bmp" : suffix == QLatin1String("png") ? "png" : "jpg";
    QString base = chosen;
    if (!info.suffix().isEmpty())
        base.chop(info.suffix().size() + 1);
    return {base + QLatin1Char('.') + QString::fromLatin1(format), format};
}

void ImageViewer::saveAs()
{
    const QImage image = m_canvas->image();
    if (image.isNull())
        return;
    const auto chosen = m_ui.saveFileName(QStringLiteral("Save As"), QString(), saveFilter());
    if (!chosen)
        return;
    const auto [path, format] = saveTarget(*chosen);
    BusyGuard busy(m_ui);
    // QSaveFile writes to a temporary file and replaces the target only at commit(), so a failed
    // write leaves any existing file at that path as it was.
    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok) {
        QImageWriter writer(&file, format);
        // Only JPEG gets a quality setting; BMP and PNG use the writer's defaults.
        if (format == "jpg")
            writer.setQuality(90);
        ok = writer.write(image) && file.commit();
    }
    if (!ok)
        m_ui.message(MessageKind::Error, saveFailedText());
}

void ImageViewer::loadLayout()
{
    // With no ui.ini path, an empty IniFile is used, so every read below falls back to its
    // default.
    const IniFile ini = m_uiIni.isEmpty() ? IniFile() : IniFile::load(m_uiIni);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, the defaults assume a 1024 x 768 screen.
    const QSize area = screen ? screen->geometry().size() : QSize(1024, 768);
    const bool fit = ini.readBool(kSection, QStringLiteral("ViewImgStretch"), false);
    // Setting the box may emit toggled and apply the state already; setFitted() is still called
    // because an unchanged box emits nothing, and the scroll area and canvas must be set either
    // way.
    m_fit->setChecked(fit);
    setFitted(fit);
    // The default size is three quarters of the screen, centred: on 1920 x 1080 that is 1440 x 810
    // at left 240, top 135. The centring uses the width and height actually read, not the
    // defaults.
    const int w = ini.readInt(kSection, QStringLiteral("ViewImgWidth"), qRound(area.width() * 0.75));
    const int h = ini.readInt(kSection, QStringLiteral("ViewImgHeight"), qRound(area.height() * 0.75));
    const int top = ini.readInt(kSection, QStringLiteral("ViewImgTop"), qRound((area.height() - h) / 2.0));
    const int left = ini.readInt(kSection, QStringLiteral("ViewImgLeft"), qRound((area.width() - w) / 2.0));
    // Stored sizes below 200 x 150 are raised to that minimum; the position stays the one read or
    // computed from the unraised values.
    resize(std::max(w, 200), std::max(h, 150));
    move(left, top);
}

void ImageViewer::saveLayout() const
{
    if (m_uiIni.isEmpty())
        return;
    // The existing file is loaded and only the Dialogs keys below are changed before it is saved.
    IniFile ini = IniFile::load(m_uiIni);
    ini.writeInt(kSection, QStringLiteral("ViewImgWidth"), width());
    ini.writeInt(kSection, QStringLiteral("ViewImgHeight"), height());
    // x() and y() give the frame's corner, the same point that move() in loadLayout() places, so
    // the window reopens where it was.
    ini.writeInt(kSection, QStringLiteral("ViewImgTop"), y());
    ini.writeInt(kSection, QStringLiteral("ViewImgLeft"), x());
    ini.writeBool(kSection, QStringLiteral("ViewImgStretch"), fitted());
    ini.save(m_uiIni, true);
}

void ImageViewer::done(int result)
{
    // accept() and reject() both end here, so the layout is stored whether the window is closed
    // with Close, Escape or the title bar.
    saveLayout();
    QDialog::done(result);
}

} // namespace shelfwise
