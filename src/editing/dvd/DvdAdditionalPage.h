// DvdAdditionalPage ("Additional"): web links (add, edit, delete), IMDB number, notes, easter eggs,
// awards and the review (tick box, slider 0..20, label "7.5 / 10").
#pragma once

#include "editing/dvd/DvdDialogPage.h"
#include "editing/dvd/WebLinkList.h"

#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSlider;

namespace shelfwise {

class MarkupLabel;
class UiServices;

class DvdAdditionalPage : public DvdDialogPage {
    Q_OBJECT

public:
    // Asks for a link (caption, prefilled text): the text on OK, nothing on Cancel. The default shows
    // WebLinkDialog; tests hand in their own.
    using LinkAsker = std::function<std::optional<QString>(const QString& caption, const QString& text)>;

    DvdAdditionalPage(UiServices& ui, QWidget* parent = nullptr);

    void setLinkAsker(LinkAsker asker) { m_asker = std::move(asker); }
    void load(DvdBuffer& buffer) override;
    void save(DvdBuffer& buffer) override;
    void setReadOnly(bool readOnly) override;
    QWidget* field(const QString& name) const override;

    QListWidget* linkList() const { return m_links; }
    QPushButton* addLinkButton() const { return m_addLink; }
    QPushButton* editLinkButton() const { return m_editLink; }
    QPushButton* deleteLinkButton() const { return m_deleteLink; }
    QCheckBox* reviewBox() const { return m_reviewed; }
    QSlider* reviewSlider() const { return m_slider; }
    MarkupLabel* reviewLabel() const { return m_reviewLabel; }

private:
    void refillLinks(int select);
    void linkButtons();
    void addLink();
    void editLink();
    void deleteLink();
    std::optional<QString> ask(const QString& caption, const QString& text);

    UiServices& m_ui;
    WebLinkList m_linkValues;
    LinkAsker m_asker;
    QListWidget* m_links = nullptr;
    QPushButton* m_addLink = nullptr;
    QPushButton* m_editLink = nullptr;
    QPushButton* m_deleteLink = nullptr;
    QLineEdit* m_imdb = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    QPlainTextEdit* m_easterEggs = nullptr;
    QPlainTextEdit* m_awards = nullptr;
    QCheckBox* m_reviewed = nullptr;
    QSlider* m_slider = nullptr;
    MarkupLabel* m_reviewLabel = nullptr;
};

} // namespace shelfwise
