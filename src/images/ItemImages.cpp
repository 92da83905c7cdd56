/*
 * Forwards each slot access to whichever row the item holds, DvdRow or FolderRow, through
 * std::visit, converting the int slot to a size_t index for that row's image and image-data
 * fields.
 */
#include "images/ItemImages.h"

#include <QStringList>

namespace shelfwise {

std::string ItemImages::blob(int slot) const
{
    return std::visit([slot](const auto& row) { return row.image(static_cast<std::size_t>(slot)); }, m_row);
}

void ItemImages::setBlob(int slot, std::string_view bytes)
{
    std::visit([slot, bytes](auto& row) { row.setImage(static_cast<std::size_t>(slot), bytes); }, m_row);
}

QString ItemImages::fileName(int slot) const
{
    return std::visit([slot](const auto& row) { return row.imageData(static_cast<std::size_t>(slot)); }, m_row);
}

void ItemImages::setFileName(int slot, const QString& name)
{
    std::visit([slot, &name](auto& row) { row.setImageData(static_cast<std::size_t>(slot), name); }, m_row);
}

QString ItemImages::slotName(int slot)
{
    static const QStringList names{QStringLiteral("Front"), QStringLiteral("Back"), QStringLiteral("Other 1"),
                                   QStringLiteral("Other 2")};
    // Slots outside the list, negatives included, give an empty string; for example, slot 4
    // returns QString().
    return slot >= 0 && slot < names.size() ? names.at(slot) : QString();
}

} // namespace shelfwise
