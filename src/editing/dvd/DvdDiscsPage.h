// DvdDiscsPage ("Discs"): the disc buttons (Add, Delete, Copy and up to twenty disc buttons in one or
// two rows) and the fields of the current disc: name, sort name, layers, format, year, runtime,
// flipper, aspect ratio and picture flags, viewed and last viewed, audio, subtitles, features, the
// cast and crew lists, notes and the disc's custom texts. The page always shows the current disc of
// the DvdBuffer and writes it back before the current disc changes.
#pragma once

#include "editing/dvd/CastCrewList.h"
#include "editing/dvd/DvdDialogPage.h"

#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace shelfwise {

class CastCrewPanel;
class PickListCheckList;
class PickListCombo;
class UiServices;

class DvdDiscsPage : public DvdDialogPage {
    Q_OBJECT

public:
    DvdDiscsPage(DvdBuffer& buffer, CastCrewList::Clipboard& clipboard, UiServices& ui, QWidget* parent = nullptr);

    void load(DvdBuffer& buffer) override;
    void save(DvdBuffer& buffer) override;
    void setReadOnly(bool readOnly) override;
    QWidget* field(const QString& name) const override;

    QPushButton* discButton(int position) const { return m_discButtons.at(static_cast<std::size_t>(position)); }
    QPushButton* addButton() const { return m_add; }
    QPushButton* deleteButton() const { return m_delete; }
    QPushButton* copyButton() const { return m_copy; }
    CastCrewPanel* castPanel() const { return m_cast; }
    CastCrewPanel* crewPanel() const { return m_crew; }
    QTabWidget* subPages() const { return m_tabs; }
    // The number of rows the disc buttons take (1 or 2).
    int buttonRows() const;
    // Shows or hides the disc custom sub-page.
    void setCustomPage(bool shown, const QString& caption, const std::array<QString, 5>& labels);

private:
    QWidget* buildGeneral(DvdBuffer& buffer, UiServices& ui);
    QWidget* buildAudio(DvdBuffer& buffer, UiServices& ui);
    QWidget* buildFeatures(DvdBuffer& buffer, UiServices& ui, CastCrewList::Clipboard& clipboard);
    QWidget* buildCustom();
    QWidget* buildButtons();
    PickListCheckList* checkList(DvdBuffer& buffer, UiServices& ui, int list, const char* name, QWidget* parent,
                                 QWidget** box);

    void showDisc(int position);
    void storeDisc(int position);
    void updateButtons();
    void switchTo(int position);
    void addDisc();
    void copyDisc();
    void deleteDisc();

    DvdBuffer& m_buffer;
    UiServices& m_ui;
    bool m_readOnly = false;
    QTabWidget* m_tabs = nullptr;
    QWidget* m_customTab = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_sortName = nullptr;
    PickListCombo* m_layers = nullptr;
    QComboBox* m_format = nullptr;
    QLineEdit* m_year = nullptr;
    QLineEdit* m_runtime = nullptr;
    QCheckBox* m_flipper = nullptr;
    std::array<QCheckBox*, 4> m_aspectFlags{};   // anamorphic, full frame, pan & scan, auto pan & scan
    QSpinBox* m_viewed = nullptr;
    QLabel* m_lastViewedLabel = nullptr;
    QDateEdit* m_lastViewed = nullptr;
    std::array<PickListCheckList*, 4> m_lists{};   // by DiscBuffer::List
    CastCrewPanel* m_cast = nullptr;
    CastCrewPanel* m_crew = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    std::array<QLabel*, 5> m_customLabels{};
    std::array<QPlainTextEdit*, 5> m_custom{};
    QPushButton* m_add = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_copy = nullptr;
    std::array<QPushButton*, 20> m_discButtons{};
    QGridLayout* m_buttonGrid = nullptr;
};

} // namespace shelfwise
