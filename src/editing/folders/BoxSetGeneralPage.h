// BoxSetGeneralPage ("General" of the box set dialog): title, colour, sort name, the edition, case
// and country combos, the region check-list, barcode, release date and description -- the DVD
// dialog's pick-list controls over the same models, without the DVD's own fields.
#pragma once

#include "editing/dvd/DvdDialogPage.h"

#include <QIcon>

#include <array>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace shelfwise {

class UiServices;

class BoxSetGeneralPage : public DvdDialogPage {
    Q_OBJECT

public:
    // `colours`: the four box set pictures for GLYPH_ID 0 to 3.
    BoxSetGeneralPage(DvdBuffer& values, UiServices& ui, const std::array<QIcon, 4>& colours,
                      QWidget* parent = nullptr);

    void load(DvdBuffer& values) override;
    void save(DvdBuffer& values) override;
    void setReadOnly(bool) override {}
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
