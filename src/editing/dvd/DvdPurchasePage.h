// DvdPurchasePage ("Purchase"): the RRP with its currency and rate, and the optional purchase record
// (store, price, currency, rate, type, the three dates, out of print, notes). The currency controls
// show only while the collection uses multiple currencies.
#pragma once

#include "editing/dvd/DvdDialogPage.h"

#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QPlainTextEdit;

namespace shelfwise {

class UiServices;

class DvdPurchasePage : public DvdDialogPage {
    Q_OBJECT

public:
    DvdPurchasePage(DvdBuffer& buffer, UiServices& ui, QWidget* parent = nullptr);

    void load(DvdBuffer& buffer) override;
    void save(DvdBuffer& buffer) override;
    void setReadOnly(bool readOnly) override;
    QWidget* field(const QString& name) const override;

    QCheckBox* saveBox() const { return m_save; }
    QComboBox* rrpCurrency() const { return m_rrpCurrency; }

private:
    QComboBox* currencyBox(const char* name, QDoubleSpinBox* rate);
    void purchaseEnabled();

    DvdBuffer& m_buffer;
    UiServices& m_ui;
    QWidget* m_purchase = nullptr;   // everything the tick box switches
    QDoubleSpinBox* m_rrp = nullptr;
    QComboBox* m_rrpCurrency = nullptr;
    QDoubleSpinBox* m_rrpRate = nullptr;
    QCheckBox* m_save = nullptr;
    QDoubleSpinBox* m_price = nullptr;
    QComboBox* m_priceCurrency = nullptr;
    QDoubleSpinBox* m_priceRate = nullptr;
    std::array<QCheckBox*, 3> m_dateSet{};
    std::array<QDateEdit*, 3> m_dates{};
    QCheckBox* m_oop = nullptr;
    QPlainTextEdit* m_notes = nullptr;
};

} // namespace shelfwise
