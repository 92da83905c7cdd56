// PurchaseDialog: adds or edits the purchase of a DVD or box set -- the RRP and the price paid (each
// with its currency and rate when the collection uses several currencies), store and type (pick-list
// combos as in the DVD dialog: "<none>" first, the global entries sorted, "Create New..." last, which
// opens the quick entry; a stored value missing from its list asks the missing-value question), the
// three dates each behind its tick box, out of print and notes. OK refuses a rate of 0 (the RRP's first) with its message and the focus on the rate,
// then hands the details to the writer the caller set; a failed write keeps the dialog open.
#pragma once

#include "collection/Money.h"
#include "collection/picklists/PickListPrompts.h"
#include "purchases/PurchaseRecords.h"

#include <QDialog>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QPlainTextEdit;

namespace shelfwise {

class MarkupLabel;
class PickListCombo;
class PickListModel;
class PickListStore;
class UiServices;

class PurchaseDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Add, Edit };
    using Writer = std::function<bool(const PurchaseDetails&)>;

    struct Choices {
        bool multipleCurrencies = false;
        std::vector<Currency> currencies{};
        int localCurrency = -1;
        QStringList stores{};   // the global lists "Store" and "Purchase Type"
        QStringList types{};
    };

    PurchaseDialog(Mode mode, const QString& title, const Choices& choices, UiServices& ui, QWidget* parent = nullptr);

    // The missing-value question setDetails() asks (the default shows the question dialog).
    void setMissingValuePrompt(MissingValuePrompt prompt) { m_prompt = std::move(prompt); }
    void setDetails(const PurchaseDetails& details);
    PurchaseDetails details() const;
    void setWriter(Writer writer) { m_writer = std::move(writer); }

    static QString zeroRrpRateText();
    static QString zeroPurchaseRateText();
    static QString noneText() { return PickListPrompts::noneText(); }

    // After OK: appends the entries made here for the global lists to the store.
    void commitNewEntries(PickListStore& store);

    // Parts, for tests.
    QDoubleSpinBox* priceEdit() const { return m_price; }
    QDoubleSpinBox* priceRateEdit() const { return m_priceRate; }
    QComboBox* priceCurrency() const { return m_priceCurrency; }
    QDoubleSpinBox* rrpEdit() const { return m_rrp; }
    QDoubleSpinBox* rrpRateEdit() const { return m_rrpRate; }
    PickListCombo* storeBox() const { return m_store; }
    PickListCombo* typeBox() const { return m_type; }
    PickListModel& storeList() const { return *m_storeList; }
    PickListModel& typeList() const { return *m_typeList; }
    QCheckBox* orderedBox() const { return m_dateSet[0]; }
    QDateEdit* orderedEdit() const { return m_dates[0]; }
    QPlainTextEdit* notesEdit() const { return m_notes; }

public slots:
    void accept() override;

private:
    QComboBox* currencyBox();
    QDoubleSpinBox* amountBox(int decimals);
    void selectCurrency(QComboBox* box, QDoubleSpinBox* rate, int id, std::optional<double> storedRate);
    Price priceOf(QDoubleSpinBox* amount, QComboBox* currency, QDoubleSpinBox* rate) const;
    PickListCombo* pickBox(PickListModel* list, const QStringList& entries, const char* name);

    Mode m_mode;
    Choices m_choices;
    UiServices& m_ui;
    Writer m_writer;
    MissingValuePrompt m_prompt;
    QDoubleSpinBox* m_rrp = nullptr;
    QComboBox* m_rrpCurrency = nullptr;
    QDoubleSpinBox* m_rrpRate = nullptr;
    PickListModel* m_storeList = nullptr;
    PickListModel* m_typeList = nullptr;
    PickListCombo* m_store = nullptr;
    PickListCombo* m_type = nullptr;
    QDoubleSpinBox* m_price = nullptr;
    QComboBox* m_priceCurrency = nullptr;
    QDoubleSpinBox* m_priceRate = nullptr;
    QCheckBox* m_dateSet[3] = {};
    QDateEdit* m_dates[3] = {};
    QCheckBox* m_oop = nullptr;
    QPlainTextEdit* m_notes = nullptr;
};

} // namespace shelfwise
