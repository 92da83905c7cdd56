// The image slots of one item row: a DVD (TABLE_DVD, four slots) or a box set (TABLE_FOLDER, two).
// Each slot is a blob field (IMAGE_n) and a file-name field (IMAGE_n_DATA); the fields are named by
// the rows, this only picks the row. Slots count from 0 ("Front").
#pragma once

#include "collection/rows/DvdRow.h"
#include "collection/rows/FolderRow.h"

#include <QString>

#include <string>
#include <string_view>
#include <variant>

namespace shelfwise {

class ItemImages {
public:
    explicit ItemImages(DvdRow row) : m_row(row) {}
    explicit ItemImages(FolderRow row) : m_row(row) {}

    static constexpr int kDvdSlots = static_cast<int>(DvdRow::kImages.size());
    static constexpr int kBoxSetSlots = static_cast<int>(FolderRow::kImages.size());

    bool isDvd() const { return std::holds_alternative<DvdRow>(m_row); }
    int slotCount() const { return isDvd() ? kDvdSlots : kBoxSetSlots; }

    std::string blob(int slot) const;
    void setBlob(int slot, std::string_view bytes);
    QString fileName(int slot) const;
    void setFileName(int slot, const QString& name);

    // "Front", "Back", "Other 1", "Other 2".
    static QString slotName(int slot);
    // "FRONT", "BACK", "OTHER 1", "OTHER 2".
    static QString slotUpperName(int slot) { return slotName(slot).toUpper(); }

private:
    std::variant<DvdRow, FolderRow> m_row;
};

} // namespace shelfwise
