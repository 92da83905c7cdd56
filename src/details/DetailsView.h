// DetailsView: the right side of the main window. A header (a markup label, 40 pixels high) above a
// scrolling area that holds either the information page (start page, new-collection page, the
// summaries of My Collection, My Wishlist and folders) or the five collapsible detail panels of a
// DVD or box set in the user's order: details, disc information (with 20 disc buttons), cast and
// crew, images, additional information.
//
// The pages are built by DetailsBuilder from the collection's cursors; this class only shows them.
// Links of the information pages are reported (anchorClicked: "new", "open", "newdvd",
// "newboxset", "newfolder", "import"); links in the detail grids are opened through UiServices when
// they are http, https, ftp or mailto addresses and ignored otherwise. A double-click on a panel's
// caption opens the Panel Options dialog; the order and collapsed states go to and come from
// MainWindowLayout (the main window writes them to `ui.ini`).
#pragma once

#include "program/MainWindowLayout.h"
#include "details/DetailsBuilder.h"
#include "details/DetailsPage.h"
#include "widgets/ThumbnailCache.h"

#include <QList>
#include <QPixmap>
#include <QWidget>

#include <array>
#include <memory>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace shelfwise {

class CollapsiblePanel;
class CollectionData;
class DetailsGridView;
class ImageView;
class MarkupLabel;
class ProgramSettings;
class UiServices;

class DetailsView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeaderHeight = 40;

    explicit DetailsView(UiServices& ui, QWidget* parent = nullptr);
    ~DetailsView() override;

    // The open collection (null when none). Closing a collection must call this with null first.
    void setCollection(CollectionData* collection);
    // Movie-database addresses and thumbnail size and quality.
    void setProgramSettings(const ProgramSettings& settings);
    void setImagesDir(const QString& dir);
    void setLockedFoldersHidden(bool hidden);
    // Counts of the summary pages from the collection tree (else counted from the tables).
    void setCountProvider(DetailsBuilder::CountProvider provider);
    // The small image list of the information pages ("idx:N"); a default set is built in.
    void setImageList(const QList<QPixmap>& images);
    // The date format of "last on"; the system's by default.
    void setLocale(const QLocale& locale);

    // Panel order and collapsed states.
    void applyLayout(const MainWindowLayout& layout);
    void storeLayout(MainWindowLayout& layout) const;
    void openPanelOptions();

    void showStartPage();
    void showNewCollectionPage();
    // Shows the item of a tree node ("MYCOL", "MYWISH", "FOLDER", "BOX", "DVD", "DISC"). A DVD is
    // rebuilt only when it differs from the one shown; for a disc its button is then pressed.
    // False (and the display unchanged) when the item's row is not found or the engine cannot read
    // it; the caller tells the user.
    bool showItem(const QString& kind, int id);
    // Rebuilds whatever is shown (after an edit). False when the item is no longer found or cannot
    // be read: the display is then cleared and the caller tells the user.
    bool refresh();
    // Shows the disc of a disc button; false when it is not found or cannot be read.
    bool pressDisc(int discId);
    // Empties the display (no header, no page).
    void clear();

    // The displayed item: id (DVD_ID or FOLDER_ID; 0 information pages; -1 after New) and kind.
    int displayedId() const { return m_page.displayedId; }
    QString displayedKind() const { return m_page.displayedKind; }
    const DetailsPage& page() const { return m_page; }
    QString headerMarkup() const;
    QString purchaseText() const { return m_page.purchaseText; }
    LoanActions loanActions() const { return m_page.loan; }
    int pressedDisc() const { return m_page.disc.discId; }
    // The program options in use: thumbnail size and quality, movie-database addresses.
    int thumbnailSize() const { return m_thumbnailSize; }
    bool highThumbnails() const { return m_highThumbnails; }
    const DetailsBuilder::Options& options() const { return m_options; }

    // Parts, for the main window and tests.
    CollapsiblePanel* panel(DetailPanel which) const { return m_panels[static_cast<size_t>(which)]; }
    DetailsGridView* grid(DetailPanel which) const;
    DetailsGridView* infoGrid() const { return m_infoGrid; }
    QWidget* infoPanel() const { return m_infoPanel; }
    QPushButton* discButton(int index) const { return m_discButtons[static_cast<size_t>(index)]; }
    QWidget* discBar() const { return m_discBar; }
    ImageView* imageView(int slot) const { return m_imageViews[static_cast<size_t>(slot)]; }
    QLabel* imageLabel(int slot) const { return m_imageLabels[static_cast<size_t>(slot)]; }
    MarkupLabel* header() const { return m_header; }
    ThumbnailCache& thumbnails() { return m_thumbnails; }
    // The panels top to bottom as shown.
    QList<DetailPanel> panelOrder() const;

    static QString imageTitle(int slot);

signals:
    // An anchor of an information page.
    void anchorClicked(const QString& href);
    void purchaseTextChanged(const QString& text);
    void loanActionsChanged(LoanActions actions);
    void displayedItemChanged(int id, const QString& kind);
    // An enabled image view was clicked (slot 1 to 4); the viewer is the caller's.
    void imageClicked(int slot, const QString& title, const QImage& shown, const QString& filePath);
    // The panel order or a collapsed state changed.
    void layoutChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPanels();
    void showPage(const DetailsPage& page);
    void showInformation(const DetailsPage& page);
    void showDetails(const DetailsPage& page);
    void showDisc(const DiscDetails& disc);
    void loadImages();
    void updateThumbnails();
    void relayout();
    void orderPanels();
    void layoutImagePanel();
    void onGridAnchor(const QString& href);
    void onImageClicked(int slot);
    void setHeader(const QString& markup);
    static QList<QPixmap> defaultImageList();

    UiServices& m_ui;
    CollectionData* m_data = nullptr;
    std::unique_ptr<DetailsBuilder> m_builder;
    DetailsBuilder::Options m_options;
    DetailsBuilder::CountProvider m_countProvider;
    bool m_highThumbnails = true;
    int m_thumbnailSize = 2;
    int m_imageSaveMode = 1;
    bool m_relayingOut = false;
    QString m_lastKind;
    int m_lastId = 0;

    DetailsPage m_page;
    std::array<int, MainWindowLayout::kPanelCount> m_positions{1, 2, 3, 4, 5};

    MarkupLabel* m_header = nullptr;
    QLabel* m_loading = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_bodyLayout = nullptr;
    QWidget* m_infoPanel = nullptr;
    DetailsGridView* m_infoGrid = nullptr;
    std::array<CollapsiblePanel*, MainWindowLayout::kPanelCount> m_panels{};
    DetailsGridView* m_mainGrid = nullptr;
    DetailsGridView* m_discGrid = nullptr;
    DetailsGridView* m_castGrid = nullptr;
    DetailsGridView* m_additionalGrid = nullptr;
    QWidget* m_discBar = nullptr;
    std::array<QPushButton*, DetailsPage::kDiscButtons> m_discButtons{};
    QWidget* m_imageArea = nullptr;
    std::array<ImageView*, 4> m_imageViews{};
    std::array<QLabel*, 4> m_imageLabels{};
    std::array<ThumbnailSource, 4> m_imageSources{};
    ThumbnailCache m_thumbnails;
};

} // namespace shelfwise
