// BoxSetDialog: the box set dialog in its four uses (BoxSetBuffer::caption): "General", "Images",
// "Additional", "Purchase" and the custom-data page. The Additional, Purchase and custom pages are the
// DVD dialog's own, bound to the buffer's shared values, with the DVD-only parts (easter eggs,
// awards, review, out of print) hidden and the texts naming a box set. OK saves every page into the
// buffer, shows the first problem on its page, and writes; a failed write keeps the dialog open.
#pragma once

#include <QDialog>
#include <QIcon>

#include <array>
#include <vector>

class QTabWidget;

namespace shelfwise {

class BoxSetBuffer;
class DvdAdditionalPage;
class DvdDialogPage;
class DvdPurchasePage;
class UiServices;

class BoxSetDialog : public QDialog {
    Q_OBJECT

public:
    enum Page { General, Images, Additional, Purchase, Custom };

    // `parentId`: the container of a new box set. `colours`: the four box set pictures.
    BoxSetDialog(BoxSetBuffer& buffer, UiServices& ui, int parentId, const std::array<QIcon, 4>& colours,
                 QWidget* parent = nullptr);

    QTabWidget* pages() const { return m_tabs; }
    DvdDialogPage* page(Page page) const { return m_pages.at(static_cast<std::size_t>(page)); }
    // Puts the page that shows the pictures in the Images slot (BoxSetImagesPage where the caller
    // has the image store).
    void setImagesPage(DvdDialogPage* page);

    // Sizes and places the dialog from section "BoxSetDialog" of `path` (ui.ini), which keeps them when
    // the dialog closes.
    void setUiIni(const QString& path);

    void accept() override;
    void done(int result) override;

private:
    void trimForBoxSet(DvdAdditionalPage* additional, DvdPurchasePage* purchase);
    void showPage(int page, const QString& field);

    BoxSetBuffer& m_buffer;
    UiServices& m_ui;
    int m_parentId;
    QTabWidget* m_tabs = nullptr;
    std::vector<DvdDialogPage*> m_pages;
    QString m_uiIni;
};

} // namespace shelfwise
