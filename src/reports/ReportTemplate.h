// ReportTemplate: the bands of one report and how each is measured and painted.
//
// A report prints, top to bottom: the report title band on the first page (a framed box with the
// title, the file line, the date line and the count line), the page header on every page (column
// headings on a grey bar, for reports with columns), per record a master band followed by its
// detail bands (the discs of "Detailed description"), the master footer after the last record (the
// purchase lists' totals) and the page footer on every page ("Page N of M" in a framed strip).
// The title band shows only with the header option on and the page footer only with the footer
// option on. Templates are made by makeReportTemplate() for the report kind of the data.
#pragma once

#include "reports/ReportData.h"

#include <QImage>
#include <QRectF>

#include <memory>

namespace shelfwise {

class ReportCanvas;

enum class ReportBand { ReportTitle, PageHeader, Master, Detail, MasterFooter, PageFooter };

class ReportTemplate {
public:
    explicit ReportTemplate(const ReportData& data) : m_data(data) {}
    virtual ~ReportTemplate() = default;
    ReportTemplate(const ReportTemplate&) = delete;
    ReportTemplate& operator=(const ReportTemplate&) = delete;

    const ReportData& data() const { return m_data; }
    int recordCount() const { return static_cast<int>(m_data.records.size()); }
    // The detail bands of a record (0 for reports without a sub-report).
    virtual int detailCount(int /*record*/) const { return 0; }

    // Whether the band prints at all (band visibility: the options and the template's own bands).
    bool visible(ReportBand band) const;

    // The band's height in layout pixels for `width`; `record` and `detail` name the record (and the
    // detail row) for master and detail bands.
    qreal height(ReportBand band, const ReportCanvas& canvas, qreal width, int record = -1, int detail = -1) const;
    void paint(ReportBand band, ReportCanvas& canvas, const QRectF& rect, int record = -1, int detail = -1) const;

protected:
    virtual bool hasPageHeader() const { return false; }
    virtual bool hasMasterFooter() const { return false; }
    virtual qreal pageHeaderHeight(const ReportCanvas& canvas, qreal width) const;
    virtual void paintPageHeader(ReportCanvas& /*canvas*/, const QRectF& /*rect*/) const {}
    virtual qreal masterHeight(const ReportCanvas& canvas, qreal width, int record) const = 0;
    virtual void paintMaster(ReportCanvas& canvas, const QRectF& rect, int record) const = 0;
    virtual qreal detailHeight(const ReportCanvas& /*canvas*/, qreal /*width*/, int /*record*/, int /*detail*/) const
    {
        return 0;
    }
    virtual void paintDetail(ReportCanvas& /*canvas*/, const QRectF& /*rect*/, int /*record*/, int /*detail*/) const {}
    virtual qreal masterFooterHeight(const ReportCanvas& /*canvas*/, qreal /*width*/) const { return 0; }
    virtual void paintMasterFooter(ReportCanvas& /*canvas*/, const QRectF& /*rect*/) const {}

    const QStringList& cells(int record) const { return m_data.records.at(static_cast<std::size_t>(record)).cells; }

    // Column headings on a grey bar; `stops` are the columns' left edges as fractions of the width.
    static void paintHeadings(ReportCanvas& canvas, const QRectF& rect, const QStringList& headings,
                              const std::vector<qreal>& stops, const std::vector<Qt::Alignment>& aligns);
    static qreal headingHeight(const ReportCanvas& canvas);
    // The padding above and below a row's text.
    static qreal pad(const ReportCanvas& canvas);
    // A label in bold followed by its value, from `x` on, in `width`; returns where the next pair
    // may start.
    static qreal labelled(ReportCanvas& canvas, qreal x, qreal y, qreal width, const QString& label,
                          const QString& value);
    // The rect of column `i` inside `rect` (padded on both sides).
    static QRectF column(const ReportCanvas& canvas, const QRectF& rect, const std::vector<qreal>& stops,
                         std::size_t i);

private:
    qreal titleHeight(const ReportCanvas& canvas) const;
    void paintTitle(ReportCanvas& canvas, const QRectF& rect) const;
    qreal pageFooterHeight(const ReportCanvas& canvas) const;
    void paintPageFooter(ReportCanvas& canvas, const QRectF& rect) const;

    const ReportData& m_data;
};

// The template of the data's report kind.
std::unique_ptr<ReportTemplate> makeReportTemplate(const ReportData& data);

// One per template file.
std::unique_ptr<ReportTemplate> makeTitlesTemplate(const ReportData& data);
std::unique_ptr<ReportTemplate> makeMiniTemplate(const ReportData& data);
std::unique_ptr<ReportTemplate> makeDetailedTemplate(const ReportData& data);
std::unique_ptr<ReportTemplate> makeLoanTemplate(const ReportData& data);
std::unique_ptr<ReportTemplate> makePurchaseTemplate(const ReportData& data, bool rrp);
// A figure across the page, then a table of two columns under `headings`: the data's first record
// stands for the figure, each further record is a row (label, value).
std::unique_ptr<ReportTemplate> makeFigureTemplate(const ReportData& data, const QImage& figure,
                                                   const QStringList& headings);

} // namespace shelfwise
