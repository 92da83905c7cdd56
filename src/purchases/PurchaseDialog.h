// PurchaseDialog: adds or edits the purchase of a DVD or box set -- the RRP and the price paid (each
// with its currency and rate when the collection uses several currencies), store and type (offered
// from their pick lists, "<none>" for none), the three dates each behind its tick box, out of print
// and notes. OK refuses a rate of 0 (the RRP's first) with its message and the focus on the rate,
// then hands the details to the writer the caller set; a failed write keeps the dialog open.
#pragma once

#include "collection/Money.h"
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
        QStringList stores{};
        QStringList types{};
    };

    PurchaseDialog(Mode mode, const QString& title, const Choices& choices, UiServices& ui, QWidget* parent = nullptr);

    void setDetails(const PurchaseDetails& details);
    PurchaseDetails details() const;
    void setWriter(Writer writer) { m_writer = std::move(writer); }

    static QString zeroRrpRateText();
    static QString zeroPurchaseRateText();
    static QString noneText() { return QStringLiteral("<none>"); }

    // Parts, for tests.
    QDoubleSpinBox* priceEdit() const { return m_price; }
    QDoubleSpinBox* priceRateEdit() const { return m_priceRate; }
    QComboBox* priceCurrency() const { return m_priceCurrency; }
    QDoubleSpinBox* rrpEdit() const { return m_rrp; }
    QDoubleSpinBox* rrpRateEdit() const { return m_rrpRate; }
    QComboBox* storeBox() const { return m_store; }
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
    static void setPick(QComboBox* box, const QString& global, const QString& local);

    Mode m_mode;
    Choices m_choices;
    UiServices& m_ui;
    Writer m_writer;
    QDoubleSpinBox* m_rrp = nullptr;
    QComboBox* m_rrpCurrency = nullptr;
    QDoubleSpinBox* m_rrpRate = nullptr;
    QComboBox* m_store = nullptr;
    QComboBox* m_type = nullptr;
    QDoubleSpinBox* m_price = nullptr;
    QComboBox* m_priceCurrency = nullptr;
    QDoubleSpinBox* m_priceRate = nullptr;
    QCheckBox* m_dateSet[3] = {};
    QDateEdit* m_dates[3] = {};
    QCheckBox* m_oop = nullptr;
    QPlainTextEdit* m_notes = nullptr;
};

} // namespace shelfwise
