/*
 * Keeps the settings dialog's currency rows in memory with at most one ticked as local. load ticks
 * the first non-blank row matching the local id, add ticks a row only when it is the first, tick
 * moves the mark, and remove refuses the ticked row. check validates what the currency dialog
 * typed.
 */
#include "editing/settings/CurrencyList.h"

namespace shelfwise {

CurrencyList CurrencyList::load(const std::vector<Currency>& currencies, int localId)
{
    CurrencyList list;
    bool ticked = false;
    for (const Currency& c : currencies) {
        // Only the first row with this id and a non-blank name is ticked; with localId -1, or no
        // match, the list starts with no local row. E.g. ids 3, 5, 5 with localId 5 tick row 1
        // only.
        const bool local = !ticked && localId != -1 && c.id == localId && !c.name.isEmpty();
        ticked = ticked || local;
        list.m_rows.push_back({c, local});
    }
    return list;
}

int CurrencyList::localRow() const
{
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].local)
            return static_cast<int>(i);
    return -1;
}

std::optional<CurrencyList::Problem> CurrencyList::check(const Currency& typed, int editedRow) const
{
    // Blanks are judged after trimming, so a name of only spaces fails, but the duplicate test
    // compares the untrimmed names exactly, case included.
    if (typed.name.trimmed().isEmpty())
        return Problem{Field::Name, blankNameText(), false};
    if (typed.notation.trimmed().isEmpty())
        return Problem{Field::Notation, blankNotationText(), false};
    if (typed.symbol.trimmed().isEmpty())
        return Problem{Field::Symbol, blankSymbolText(), false};
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        // Skipping editedRow lets a row be saved under its own name; with -1 (adding), every row
        // counts.
        if (static_cast<int>(i) != editedRow && m_rows[i].currency.name == typed.name)
            return Problem{Field::Name, duplicateText(), true};
    }
    return std::nullopt;
}

void CurrencyList::add(Currency currency)
{
    currency.id = -1;
    m_rows.push_back({std::move(currency), false});
    // A row added to a non-empty list stays unticked, even when no row is ticked yet.
    if (m_rows.size() == 1)
        m_rows.front().local = true;
}

void CurrencyList::edit(int row, const Currency& typed)
{
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return;
    Currency& c = m_rows[static_cast<std::size_t>(row)].currency;
    c.name = typed.name;
    c.notation = typed.notation;
    c.symbol = typed.symbol;
    c.rate = typed.rate;
}

void CurrencyList::tick(int row)
{
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return;
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i].local = static_cast<int>(i) == row;
}

CurrencyList::Removal CurrencyList::remove(int row)
{
    // An out-of-range row leaves the list as it is and reports Removed.
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return Removal::Removed;
    if (m_rows[static_cast<std::size_t>(row)].local)
        return Removal::LocalCurrency;
    m_rows.erase(m_rows.begin() + row);
    return Removal::Removed;
}

QString CurrencyList::blankNameText() { return QStringLiteral("Please enter the Currency Name."); }
QString CurrencyList::blankNotationText() { return QStringLiteral("Please enter the Currency Notation."); }
QString CurrencyList::blankSymbolText() { return QStringLiteral("Please enter the Currency Symbol."); }
QString CurrencyList::duplicateText() { return QStringLiteral("A currency with this name already exists."); }
QString CurrencyList::localDeleteText() { return QStringLiteral("You cannot delete the local currency."); }

QString CurrencyList::deleteQuestion()
{
    return QStringLiteral("Deleting this currency will cause any records that currently use it to be converted to "
                          "the local currency automatically.\r\n\r\nDo you still want to remove this currency?");
}

} // namespace shelfwise
