// The content of one grid of the details display: rows of markup cells. A cell may span several
// columns (the description and notes rows span columns 1 to 3, the box set's first row all four).
// Columns 0 and 2 hold the labels.
#pragma once

#include <QList>
#include <QString>

namespace shelfwise {

struct DetailsCell {
    QString markup;
    int span = 1;

    bool operator==(const DetailsCell&) const = default;
};

struct DetailsGrid {
    static constexpr int kColumns = 4;

    QList<QList<DetailsCell>> rows;

    // A row of four cells: label, value, label, value.
    void addRow(const QString& label1, const QString& value1, const QString& label2, const QString& value2)
    {
        rows.append({DetailsCell{label1}, DetailsCell{value1}, DetailsCell{label2}, DetailsCell{value2}});
    }
    // A row of a label and one value spanning columns 1 to 3.
    void addWideRow(const QString& label, const QString& value)
    {
        rows.append({DetailsCell{label}, DetailsCell{value, 3}});
    }
    // The markup of the cell that starts at `column` in `row` ("" when there is none).
    QString cell(int row, int column) const
    {
        if (row < 0 || row >= rows.size())
            return {};
        int c = 0;
        for (const DetailsCell& cell : rows.at(row)) {
            if (c == column)
                return cell.markup;
            c += cell.span;
        }
        return {};
    }

    bool operator==(const DetailsGrid&) const = default;
};

} // namespace shelfwise
