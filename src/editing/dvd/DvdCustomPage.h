// DvdCustomPage (the custom-data page, captioned by the collection's settings): the DVD's five
// user-defined texts under the five labels of the settings.
#pragma once

#include "editing/dvd/DvdDialogPage.h"

#include <array>

class QPlainTextEdit;

namespace shelfwise {

class DvdCustomPage : public DvdDialogPage {
    Q_OBJECT

public:
    explicit DvdCustomPage(const std::array<QString, 5>& labels, QWidget* parent = nullptr);

    void load(DvdBuffer& buffer) override;
    void save(DvdBuffer& buffer) override;
    void setReadOnly(bool) override {}

private:
    std::array<QPlainTextEdit*, 5> m_fields{};
};

} // namespace shelfwise
