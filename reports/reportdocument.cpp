/*
 * Lays a sales report out on A4 pages and paints it onto any paged device, and turns it into PDF
 * bytes, a PNG seat picture or a file. Pages keeps a running vertical position and page number,
 * and breaks pages as text, headings, tables, the chart and the seat picture are placed. layOut
 * calls Pages in one fixed order and runs twice from paintReport: first without a painter, only to
 * count pages, then with one to draw them, so each footer can show the total. reportPdf wraps that
 * in a QPdfWriter over an in-memory buffer, and renderPdf, renderPng and writeReportPdf report
 * failures as plain messages.
 */
#include "reports/reportdocument.h"

#include "core/theaterstore.h"
#include "platform/apperror.h"
#include "platform/ownfiles.h"
#include "reports/reportpainters.h"
#include "reports/reporttables.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>

namespace kr::reportdocument
{

using reporttables::Cell;
using reporttables::Table;

namespace
{

// The document's fonts, in points: the printer's resolution turns them into its pixels.
constexpr double TitlePoints = 15;
constexpr double HeadingPoints = 11;
constexpr double BodyPoints = 9;
constexpr double TablePoints = 7.5;

// Every font of the document comes from here, so sizes are in points and only bold varies; the
// printer's resolution turns the points into pixels.
QFont documentFont(double points, bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(points);
    font.setBold(bold);
    // Any letter spacing keeps letters apart that a font would join ("fi"): the document's text
    // is then found and copied as it is written.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.05);
    return font;
}

// Lays the report out on pages. It runs twice: once without a painter to count the pages, then
// with one to draw them, so that every page can say how many there are.
class Pages
{
public:
    Pages(QPagedPaintDevice& device, QPainter* painter, const reports::Report& report, int total)
        : m_device(device), m_painter(painter), m_report(report), m_total(total)
    {
        m_width = device.width();
        const QFontMetricsF footer(documentFont(TablePoints), &device);
        // Two footer line heights are kept free at the foot of every page: the footer's text line
        // and the rule drawn above it.
        m_bottom = device.height() - footer.height() * 2;
        m_y = 0;
    }

    // After finish() this is the number of the last page, which layOut returns as the page count.
    int page() const { return m_page; }

    // Ends the document: the last page's footer.
    void finish() { footer(); }

    // Lines of text in a font, wrapped to the page's width.
    void text(const QString& text, const QFont& font, double spaceAfter = 0.4)
    {
        const QFontMetricsF metrics(font, &m_device);
        // The box is measured 1e9 pixels tall so that wrapping is bounded only by the width, and
        // the height it returns is the wrapped text's full height.
        const QRectF bounds =
            metrics.boundingRect(QRectF(0, 0, m_width, 1e9), Qt::TextWordWrap | Qt::AlignLeft, text);
        // Measuring and moving happen in both passes and only the drawing depends on the painter,
        // so the counting pass breaks pages exactly where the painting pass does.
        room(bounds.height());
        if (m_painter) {
            m_painter->setFont(font);
            m_painter->setPen(Qt::black);
            m_painter->drawText(QRectF(0, m_y, m_width, bounds.height()), Qt::TextWordWrap | Qt::AlignLeft,
                                text);
        }
        // spaceAfter is a fraction of one line of this font: with a 40-pixel line, the default 0.4
        // leaves 16 pixels below the text.
        m_y += bounds.height() + metrics.height() * spaceAfter;
    }

    // A heading kept with the first lines after it: it starts a page when fewer than `keep` pixels
    // would follow it on this one.
    void heading(const QString& title, double keep)
    {
        const QFontMetricsF metrics(documentFont(HeadingPoints, true), &m_device);
        // The test needs room for about two heading lines plus keep; at the top of a page (m_y ==
        // 0) it never breaks, so no blank page is made.
        if (m_y > 0 && m_y + metrics.height() * 2 + keep > m_bottom)
            newPage();
        // The space above a heading is added only when something precedes it on the page.
        if (m_y > 0)
            m_y += metrics.height() * 0.6;
        text(title, documentFont(HeadingPoints, true), 0.3);
    }

    // A table in as many parts as its columns need, each part as many pages long as its rows need.
    void table(const Table& table)
    {
        const QFont font = documentFont(TablePoints);
        const QFont bold = documentFont(TablePoints, true);
        const QFontMetricsF metrics(font, &m_device);
        const QFontMetricsF boldMetrics(bold, &m_device);
        // pad is kept on each side of every cell, so a column is its widest text plus two pads.
        const double pad = metrics.averageCharWidth() * 0.6;
        const int columns = static_cast<int>(table.headers.size());
        std::vector<double> widths(static_cast<std::size_t>(columns), 0);
        for (int c = 0; c < columns; ++c) {
            // A column is as wide as the widest of its bold header, every row's cell and the bold
            // total cell, capped at the page width; each row must hold a cell for every header.
            double w = boldMetrics.horizontalAdvance(table.headers.at(c));
            for (const auto& row : table.rows)
                w = std::max(w, metrics.horizontalAdvance(row[static_cast<std::size_t>(c)].text));
            if (c < static_cast<int>(table.total.size()))
                w = std::max(w, boldMetrics.horizontalAdvance(table.total[static_cast<std::size_t>(c)].text));
            widths[static_cast<std::size_t>(c)] = std::min(w + pad * 2, m_width);
        }
        // The heading asks for four table lines after it, so it is not left alone at the foot of a
        // page.
        heading(table.title, metrics.height() * 4);
        // A table without rows prints only its heading and a one-line body-font note.
        if (table.rows.empty()) {
            text(QStringLiteral("Tidak ada baris."), documentFont(BodyPoints));
            return;
        }
        // The parts: the naming columns, then as many of the others as the page takes.
        const int naming = std::min(table.namingColumns, columns);
        double namingWidth = 0;
        for (int c = 0; c < naming; ++c)
            namingWidth += widths[static_cast<std::size_t>(c)];
        std::vector<std::vector<int>> parts;
        std::vector<int> part;
        double used = namingWidth;
        // Columns are packed greedily, and a part always takes at least one column. With a
        // 1000-pixel page, 300 pixels of naming columns and columns of 400, 400 and 200: the first
        // 400 fits (700), the second would make 1100 and starts part two, and 200 joins it (900).
        for (int c = naming; c < columns; ++c) {
            const double w = widths[static_cast<std::size_t>(c)];
            if (!part.empty() && used + w > m_width) {
                parts.push_back(part);
                part.clear();
                used = namingWidth;
            }
            part.push_back(c);
            used += w;
        }
        // A table with only naming columns still gets one, empty, part, so it is printed once.
        if (!part.empty() || parts.empty())
            parts.push_back(part);
        for (std::size_t p = 0; p < parts.size(); ++p) {
            std::vector<int> shown;
            for (int c = 0; c < naming; ++c)
                shown.push_back(c);
            shown.insert(shown.end(), parts[p].begin(), parts[p].end());
            // What does not fit even alone is cut to the page.
            double total = 0;
            for (const int c : shown)
                total += widths[static_cast<std::size_t>(c)];
            // A part wider than the page is scaled down evenly: 1250 pixels on a 1000-pixel page
            // gives every column 0.8 of its width.
            const double squeeze = total > m_width ? m_width / total : 1.0;
            std::vector<double> partWidths;
            for (const int c : shown)
                partWidths.push_back(widths[static_cast<std::size_t>(c)] * squeeze);
            // Only tables split into several parts get a part title, numbered from 1, with the
            // part count.
            const QString partTitle =
                parts.size() > 1
                    ? QStringLiteral("%1, bagian %2 dari %3").arg(table.title).arg(p + 1).arg(parts.size())
                    : QString();
            tablePart(table, shown, partWidths, partTitle, p > 0);
        }
    }

    // A picture at the page's width (never larger than drawn at its own size on a 96-dpi screen,
    // nor taller than a page).
    void picture(const QImage& image)
    {
        if (image.isNull())
            return;
        // The image is taken as drawn at 96 dpi and scaled to the device: 960 pixels on a 300-dpi
        // device give 3000 device pixels, and the page width caps it.
        const double natural = image.width() * m_device.logicalDpiX() / 96.0;
        double w = std::min(m_width, natural);
        double h = w * image.height() / std::max(1, image.width());
        // The usable height of a page, above the footer's reserve, is the tallest a picture may
        // be; both sides shrink together so it keeps its proportions.
        const double pageHeight = m_bottom;
        if (h > pageHeight) {
            w *= pageHeight / h;
            h = pageHeight;
        }
        room(h);
        if (m_painter)
            m_painter->drawImage(QRectF(0, m_y, w, h), image);
        m_y += h + QFontMetricsF(documentFont(BodyPoints), &m_device).height() * 0.5;
    }

    // The takings chart across the page.
    void chart()
    {
        // The chart is half as tall as it is wide; layOut keeps the "Grafik" heading with it by
        // asking for the same height.
        const double h = m_width * 0.5;
        room(h);
        if (m_painter) {
            m_painter->setFont(documentFont(TablePoints));
            reportpaint::paintTakingsChart(*m_painter, QRectF(0, m_y, m_width, h), m_report);
        }
        m_y += h + QFontMetricsF(documentFont(BodyPoints), &m_device).height() * 0.5;
    }

    // The summary figures as a small table of two columns.
    void summary()
    {
        const QFont font = documentFont(BodyPoints);
        const QFont bold = documentFont(BodyPoints, true);
        const QFontMetricsF metrics(font, &m_device);
        double labelWidth = 0;
        const std::vector<reporttables::Figure> figures = reporttables::summaryFigures(m_report);
        for (const reporttables::Figure& f : figures)
            labelWidth = std::max(labelWidth, metrics.horizontalAdvance(f.label));
        for (const reporttables::Figure& f : figures) {
            room(metrics.height());
            if (m_painter) {
                m_painter->setPen(Qt::black);
                m_painter->setFont(font);
                m_painter->drawText(QPointF(0, m_y + metrics.ascent()), f.label);
                m_painter->setFont(bold);
                m_painter->drawText(
                    QPointF(labelWidth + metrics.averageCharWidth() * 3, m_y + metrics.ascent()), f.text);
            }
            m_y += metrics.height() * 1.15;
        }
        m_y += metrics.height() * 0.4;
    }

private:
    // Starts a new page when height does not fit under the current position.
    void room(double height)
    {
        // At the top of a page nothing moves on, so anything taller than a page is drawn there and
        // runs past the bottom rather than starting page after page.
        if (m_y > 0 && m_y + height > m_bottom)
            newPage();
    }

    void newPage()
    {
        // The footer is drawn on the page being left, before the device moves on. The device turns
        // its page only in the painting pass, but m_page is counted in both passes so they agree.
        footer();
        if (m_painter)
            m_device.newPage();
        ++m_page;
        m_y = 0;
    }

    void footer()
    {
        // The counting pass draws no footer, which is why m_total may still be 0 there.
        if (!m_painter)
            return;
        const QFont font = documentFont(TablePoints);
        const QFontMetricsF metrics(font, &m_device);
        // The footer's line sits at the page's bottom, inside the two-line reserve, with its rule
        // 0.3 of a line above it.
        const double y = m_device.height() - metrics.height();
        m_painter->setFont(font);
        m_painter->setPen(Qt::black);
        m_painter->drawLine(QPointF(0, y - metrics.height() * 0.3),
                            QPointF(m_width, y - metrics.height() * 0.3));
        const QString made = QStringLiteral("Laporan Penjualan %1. Dibuat %2")
                                 .arg(reporttables::periodText(m_report.period),
                                      m_report.made.toString(QStringLiteral("dd-MM-yyyy hh:mm:ss")));
        m_painter->drawText(QPointF(0, y + metrics.ascent()), made);
        const QString number = QStringLiteral("Halaman %1 dari %2").arg(m_page).arg(m_total);
        m_painter->drawText(QPointF(m_width - metrics.horizontalAdvance(number), y + metrics.ascent()),
                            number);
    }

    void tablePart(const Table& table, const std::vector<int>& shown, const std::vector<double>& widths,
                   const QString& partTitle, bool separate)
    {
        const QFont font = documentFont(TablePoints);
        const QFont bold = documentFont(TablePoints, true);
        const QFontMetricsF metrics(font, &m_device);
        // Rows are 1.35 lines tall, and page breaks, shading and rules all use this height.
        const double rowHeight = metrics.height() * 1.35;
        const double pad = metrics.averageCharWidth() * 0.6;
        if (!partTitle.isEmpty()) {
            // Parts after the first are set half a row below the one before them.
            if (separate)
                m_y += rowHeight * 0.5;
            // Four rows are asked for before the part title, so the title is not left alone at the
            // foot of a page.
            room(rowHeight * 4);
            text(partTitle, documentFont(TablePoints, true), 0.2);
        }
        // Draws one row from either cells or headers, whichever is given. In the counting pass it
        // returns at once, and the caller still moves m_y down, so both passes place rows alike.
        const auto drawRow = [&](const std::vector<Cell>* cells, const QStringList* headers, bool boldRow,
                                 const QColor& shade) {
            if (!m_painter)
                return;
            double x = 0;
            double width = 0;
            for (const double w : widths)
                width += w;
            if (shade.isValid())
                m_painter->fillRect(QRectF(0, m_y, width, rowHeight), shade);
            m_painter->setFont(boldRow ? bold : font);
            m_painter->setPen(Qt::black);
            for (std::size_t i = 0; i < shown.size(); ++i) {
                const auto c = static_cast<std::size_t>(shown[i]);
                // A row with fewer cells than the column index shows that cell as blank.
                const QString text = headers ? headers->at(static_cast<int>(c))
                                             : (c < cells->size() ? (*cells)[c].text : QString());
                const bool right = c < table.rightAligned.size() && table.rightAligned[c];
                const QRectF box(x + pad, m_y, widths[i] - pad * 2, rowHeight);
                // Bold rows are elided with bold metrics, so a cut header or total fits the box it
                // is drawn in.
                const QFontMetricsF& m = boldRow ? QFontMetricsF(bold, &m_device) : metrics;
                m_painter->drawText(box, Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft),
                                    m.elidedText(text, Qt::ElideRight, box.width()));
                x += widths[i];
            }
            QPen rule(QColor(0x99, 0x99, 0x99));
            // Width 0 makes a cosmetic pen, one device pixel wide at any resolution.
            rule.setWidthF(0);
            m_painter->setPen(rule);
            m_painter->drawLine(QPointF(0, m_y + rowHeight), QPointF(width, m_y + rowHeight));
        };
        const auto header = [&]() {
            drawRow(nullptr, &table.headers, true, QColor(0xe8, 0xe8, 0xe8));
            m_y += rowHeight;
        };
        // The header asks for room for itself and at least one row, so it never ends a page alone.
        room(rowHeight * 2);
        header();
        for (std::size_t r = 0; r < table.rows.size(); ++r) {
            // Before a row that would pass the usable bottom, a new page starts with a continued
            // title and the header drawn again.
            if (m_y + rowHeight > m_bottom) {
                newPage();
                text(QStringLiteral("%1 (lanjutan)").arg(partTitle.isEmpty() ? table.title : partTitle),
                     documentFont(TablePoints, true), 0.2);
                header();
            }
            const bool marked = r < table.marked.size() && table.marked[r];
            drawRow(&table.rows[r], nullptr, false, marked ? QColor(0xff, 0xdd, 0xbb) : QColor());
            m_y += rowHeight;
        }
        if (!table.total.empty()) {
            // A total row that does not fit moves to a new page with the header repeated but with
            // no continued title.
            if (m_y + rowHeight > m_bottom) {
                newPage();
                header();
            }
            drawRow(&table.total, nullptr, true, QColor());
            m_y += rowHeight;
        }
    }

    // The device and the report are held by reference: a Pages object must not outlive the objects
    // it was given.
    QPagedPaintDevice& m_device;
    QPainter* m_painter;
    const reports::Report& m_report;
    // The page count shown in footers: 0 in the counting pass, where no footer is drawn.
    int m_total;
    int m_page = 1;
    double m_width = 0;
    double m_bottom = 0;
    double m_y = 0;
};

// The whole document, once.
int layOut(QPagedPaintDevice& device, QPainter* painter, const reports::Report& report,
           const QImage& seatImage, int total)
{
    // Both passes must call Pages in this same order with the same data, or the counted total will
    // not match the pages that are painted.
    Pages pages(device, painter, report, total);
    pages.text(QStringLiteral("Laporan Penjualan"), documentFont(TitlePoints, true), 0.2);
    pages.text(reporttables::periodText(report.period), documentFont(BodyPoints), 0.6);
    pages.summary();
    pages.text(reporttables::noteText(report), documentFont(BodyPoints));

    pages.table(reporttables::showTable(report));
    pages.table(reporttables::filmTable(report));
    pages.table(reporttables::operatorTable(report));

    const QFontMetricsF body(documentFont(BodyPoints), &device);
    // keep is half the page width, which is the height chart() asks for, so the heading is never
    // left apart from the chart.
    pages.heading(QStringLiteral("Grafik"), device.width() * 0.5);
    pages.chart();
    pages.table(reporttables::chartTable(report));

    // The seat map, its picture and its three tables appear only when the report names a theater
    // above 0.
    if (report.seats.theater > 0) {
        pages.heading(QStringLiteral("Peta Kursi, Theater %1").arg(report.seats.theater), body.height() * 10);
        pages.picture(seatImage);
        pages.table(reporttables::mostSoldTable(report));
        pages.table(reporttables::leastSoldTable(report));
        pages.table(reporttables::offMapTable(report));
    }
    pages.finish();
    // After finish() this is the number of the last page, which paintReport uses as the total.
    return pages.page();
}

} // namespace

void setPageLayout(QPagedPaintDevice& device)
{
    // Margins are 15 mm on every side, so device.width() and height() used in layout are the area
    // inside them.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
}

void paintReport(QPagedPaintDevice& device, const reports::Report& report, const QImage& floorPlan)
{
    // The seat picture is built once and shared by both passes.
    const QImage seatImage =
        report.seats.theater > 0 ? reportpaint::seatPicture(report.seats, floorPlan) : QImage();
    // The counting pass: no painter, a total of 0, and only the returned page count is kept.
    const int total = layOut(device, nullptr, report, seatImage, 0);
    QPainter painter(&device);
    // The painting pass, given the counted total so that every footer reads "page n of total".
    layOut(device, &painter, report, seatImage, total);
    painter.end();
}

QByteArray reportPdf(const reports::Report& report, const QImage& floorPlan)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives only inside this block, so it is destroyed before the buffer is closed
        // and the bytes are returned.
        QPdfWriter writer(&buffer);
        // 300 dpi sets the device's pixels; the fonts are given in points, so text keeps its
        // printed size.
        writer.setResolution(300);
        writer.setTitle(QStringLiteral("Laporan Penjualan ") + reporttables::periodText(report.period));
        writer.setCreator(QStringLiteral("KRAdmin"));
        setPageLayout(writer);
        paintReport(writer, report, floorPlan);
    }
    buffer.close();
    return bytes;
}

QImage floorPlanOf(int theater)
{
    QImage plan;
    theaterstore::eachPicture([&plan, theater](const theaterstore::TheaterPicture& stored) {
        // If several stored pictures match, the last one read wins; empty ones are skipped, and
        // data that does not decode leaves a null image.
        if (stored.theater == theater && !stored.picture.isEmpty())
            plan = QImage::fromData(stored.picture);
    });
    return plan;
}

bool renderPdf(const reports::Report& report, QIODevice& out, QString* error)
{
    try {
        // The floor plan is read only when the report has a seat theater.
        const QImage plan = report.seats.theater > 0 ? floorPlanOf(report.seats.theater) : QImage();
        const QByteArray bytes = reportPdf(report, plan);
        // A short write counts as failure, and the message is the device's error string.
        if (out.write(bytes) != bytes.size()) {
            if (error)
                *error = out.errorString();
            return false;
        }
        return true;
    } catch (const AppError& e) {
        if (error)
            *error = e.text();
        return false;
    }
}

bool renderPng(const reports::Report& report, QIODevice& out, QString* error)
{
    try {
        // Unlike renderPdf, this always reads the floor plan for report.seats.theater, whatever
        // its value.
        const QImage picture = reportpaint::seatPicture(report.seats, floorPlanOf(report.seats.theater));
        if (!picture.save(&out, "PNG")) {
            if (error)
                *error = out.errorString().isEmpty() ? QStringLiteral("PNG tidak dapat dibuat")
                                                     : out.errorString();
            return false;
        }
        return true;
    } catch (const AppError& e) {
        if (error)
            *error = e.text();
        return false;
    }
}

QString notWritten(const QString& path, const QString& reason)
{
    return QStringLiteral("File %1 tidak dapat ditulis: %2").arg(path, reason);
}

bool writeReportPdf(const reports::Report& report, const QImage& floorPlan, const QString& path,
                    QString* error)
{
    QString reason;
    // The PDF is built in memory first, and only then handed to writeWhole with the reason it
    // gives on failure.
    if (!ownfiles::writeWhole(path, reportPdf(report, floorPlan), &reason)) {
        if (error)
            *error = notWritten(path, reason);
        return false;
    }
    return true;
}

} // namespace kr::reportdocument
