// DvdDialog: the DVD dialog ("New DVD..." / "Edit DVD..."), six pages over one DvdBuffer: General,
// Discs, Images, Additional, Purchase and the custom-data page (shown only while the collection
// uses custom data). The buffer is filled before the dialog is made (startNew or load); OK saves
// every page into it, checks it (the first problem is shown, its page opened and its field
// focused) and writes it; a failed write keeps the dialog open. Cancel writes nothing.
//
// "&Find Online" asks for the online agreement when it was not given yet, then opens the online
// lookup (LookupWindow) on the title and barcode as typed; at its Finish the downloaded title is
// taken into the buffer (OnlineTitleApply) and the General, Discs and Additional pages show it.
// A lookup that is cancelled or fails leaves the dialog exactly as it was.
#pragma once

#include "editing/dvd/CastCrewList.h"
#include "online/OnlineLookupSetup.h"

#include <QDialog>

#include <vector>

class QDialogButtonBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace shelfwise {

class DvdAdditionalPage;
class DvdBuffer;
class DvdCustomPage;
class DvdDialogPage;
class DvdDiscsPage;
class DvdGeneralPage;
class DvdPurchasePage;
class UiServices;

class DvdDialog : public QDialog {
    Q_OBJECT

public:
    // `parentId` is the container a new DVD or a copy goes to; `openOnDiscs` opens the Discs page.
    DvdDialog(DvdBuffer& buffer, CastCrewList::Clipboard& clipboard, UiServices& ui, int parentId,
              bool openOnDiscs = false, QWidget* parent = nullptr);

    QTabWidget* pages() const { return m_tabs; }
    DvdGeneralPage* generalPage() const { return m_general; }
    DvdDiscsPage* discsPage() const { return m_discs; }
    DvdAdditionalPage* additionalPage() const { return m_additional; }
    DvdPurchasePage* purchasePage() const { return m_purchase; }
    DvdCustomPage* customPage() const { return m_custom; }
    DvdDialogPage* imagesPage() const { return m_images; }
    QDialogButtonBox* buttons() const { return m_buttons; }
    // The tab index of each page (the custom page's tab exists even while hidden).
    int pageIndex(int page) const;
    // The page shown in the Images slot: the DVD's pictures (DvdImageSlotsPage) where the caller
    // has the image store, else a page that keeps the stored images as they are.
    void setImagesPage(DvdDialogPage* page);

    // The service, agreement and layout file "&Find Online" uses.
    void setOnlineLookup(OnlineLookupSetup setup) { m_online = std::move(setup); }
    QPushButton* findOnlineButton() const { return m_findOnline; }
    // "&Find Online"; true when a downloaded title was taken into the dialog.
    bool findOnline();

    void accept() override;

private:
    void showPage(int page, const QString& field);

    DvdBuffer& m_buffer;
    UiServices& m_ui;
    int m_parentId;
    QTabWidget* m_tabs = nullptr;
    QLabel* m_readOnly = nullptr;
    DvdGeneralPage* m_general = nullptr;
    DvdDiscsPage* m_discs = nullptr;
    DvdDialogPage* m_images = nullptr;
    DvdAdditionalPage* m_additional = nullptr;
    DvdPurchasePage* m_purchase = nullptr;
    DvdCustomPage* m_custom = nullptr;
    std::vector<DvdDialogPage*> m_pages;   // in tab order
    QDialogButtonBox* m_buttons = nullptr;
    QPushButton* m_findOnline = nullptr;
    OnlineLookupSetup m_online;
};

} // namespace shelfwise
