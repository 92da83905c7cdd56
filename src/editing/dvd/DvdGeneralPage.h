// DvdGeneralPage ("General"): title, colour, sort name, the edition, rating, case, country and
// distributor combos, the genre, studio and region check-lists, barcode, release date and
// description.
#pragma once

#include "editing/dvd/DvdDialogPage.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace shelfwise {

class PickListCheckList;
class PickListCombo;
class UiServices;

class DvdGeneralPage : public DvdDialogPage {
    Q_OBJECT

public:
    DvdGeneralPage(DvdBuffer& buffer, UiServices& ui, QWidget* parent = nullptr);

    void load(DvdBuffer& buffer) override;
    void save(DvdBuffer& buffer) override;
    void setReadOnly(bool readOnly) override;
    QWidget* field(const QString& name) const override;

private:
    QLineEdit* m_title = nullptr;
    QComboBox* m_glyph = nullptr;
    QLineEdit* m_sortName = nullptr;
    QLineEdit* m_barcode = nullptr;
    QLineEdit* m_releaseDate = nullptr;
    QPlainTextEdit* m_notes = nullptr;
};

} // namespace shelfwise
