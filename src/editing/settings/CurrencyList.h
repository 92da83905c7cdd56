// CurrencyList: the currency list of the collection settings dialog while it is open -- the rows
// shown, which one is the local currency, and the rules of Add, Edit, Delete and the tick -- and
// the checks of the currency dialog. Nothing is written to the collection until the settings
// dialog's OK (SettingsWriter).
//
// A row keeps the id of the currency it was loaded from (Currency::id); a row added here has -1.
// The local currency is the ticked row: its id is carried through the write (a new row gets its id
// when it is stored), never looked up again by name.
//
// Sound form chosen here: a name already in the list is refused whether a currency is added or
// edited ("A currency with this name already exists."), so the list never holds two currencies the
// currency boxes cannot tell apart.
#pragma once

#include "collection/Money.h"

#include <QString>

#include <optional>
#include <vector>

namespace shelfwise {

class CurrencyList {
public:
    struct Row {
        Currency currency;
        bool local = false;
    };

    // The rows of `currencies` in table order, the one with id `localId` ticked.
    static CurrencyList load(const std::vector<Currency>& currencies, int localId);

    const std::vector<Row>& rows() const { return m_rows; }
    bool holdsNoCurrency() const { return m_rows.empty(); }
    // The ticked row, or -1.
    int localRow() const;

    // The currency dialog's checks, in order; `editedRow` is the row being edited, -1 when adding.
    enum class Field { Name, Notation, Symbol };
    struct Problem {
        Field field = Field::Name;
        QString message;
        bool beep = false;
    };
    std::optional<Problem> check(const Currency& typed, int editedRow) const;

    // Appends a row (unticked); when it is the only one it becomes the local currency.
    void add(Currency currency);
    // Changes the texts and rate of a row; its id and tick stay.
    void edit(int row, const Currency& typed);
    // Ticks `row` and unticks every other.
    void tick(int row);
    enum class Removal { Removed, LocalCurrency };
    Removal remove(int row);

    static QString blankNameText();
    static QString blankNotationText();
    static QString blankSymbolText();
    static QString duplicateText();
    static QString localDeleteText();
    static QString deleteQuestion();

private:
    std::vector<Row> m_rows;
};

} // namespace shelfwise
