/*
 * Writes a report's tables as CSV bytes, with the helpers that format their fields. reportCsv
 * writes the chosen table's fixed header, then one line per row through addLine, which quotes each
 * field, joins them with commas and ends the line with CR LF. Amounts and occupancies go through
 * plainMoney and plainTenths, and dates through dayText.
 */
#include "reports/reportcsv.h"

#include "reports/reportaggregate.h"

#include <QStringList>

namespace kr::reports
{

std::optional<CsvTable> csvTableNamed(const QString& name)
{
    // Names match exactly and are case-sensitive; "Sales" gives nullopt.
    if (name == QLatin1String("sales"))
        return CsvTable::Sales;
    if (name == QLatin1String("films"))
        return CsvTable::Films;
    if (name == QLatin1String("operators"))
        return CsvTable::Operators;
    if (name == QLatin1String("seats"))
        return CsvTable::Seats;
    return std::nullopt;
}

QString csvField(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')))
        return text;
    QString quoted = text;
    // Inner quotes are doubled and the whole is quoted: say "hi" becomes "say ""hi""".
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString plainMoney(Money amount)
{
    const bool negative = amount < 0;
    // The magnitude as unsigned, so that the lowest value has one too.
    const quint64 magnitude = negative ? 0 - static_cast<quint64>(amount) : static_cast<quint64>(amount);
    QString text = QString::number(magnitude / 100);
    // -150050 gives "1500" then ".50", so "-1500.50"; 5 gives "0.05"; whole amounts get no
    // decimals.
    if (magnitude % 100 != 0)
        text += QStringLiteral(".%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    return negative ? QLatin1Char('-') + text : text;
}

QString plainTenths(const std::optional<qint64>& tenths)
{
    if (!tenths)
        return QString();
    // The sign is kept apart because the whole part of -5 is 0, so -5 still gives "-0.5"; 453
    // gives "45.3".
    const bool negative = *tenths < 0;
    const qint64 magnitude = negative ? -*tenths : *tenths;
    const QString text = QStringLiteral("%1.%2").arg(magnitude / 10).arg(magnitude % 10);
    return negative ? QLatin1Char('-') + text : text;
}

namespace
{

QString dayText(const QDate& day)
{
    return day.toString(Qt::ISODate);
}

void addLine(QByteArray& out, const QStringList& fields)
{
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString& field : fields)
        quoted << csvField(field);
    out += quoted.join(QLatin1Char(',')).toUtf8();
    out += "\r\n";
}

} // namespace

QByteArray reportCsv(const Report& report, CsvTable table)
{
    QByteArray out;
    switch (table) {
    case CsvTable::Sales:
        out += "tanggal,theater,nofilm,judul,jam,tiket,tercetak,kapasitas,terisi_persen,jumlah\r\n";
        for (const ShowLine& l : report.shows)
            addLine(out, {dayText(l.day), numberText(l.theater), numberText(l.show), l.title, l.showtime,
                          QString::number(l.tickets), QString::number(l.printed), QString::number(l.capacity),
                          plainTenths(occupancyTenths(l.printed, l.capacity)), plainMoney(l.takings)});
        break;
    case CsvTable::Films:
        out += "nofilm,judul,tanggal,tiket,jumlah\r\n";
        for (const FilmDayLine& l : report.films)
            addLine(out, {numberText(l.show), l.title, dayText(l.day), QString::number(l.tickets),
                          plainMoney(l.takings)});
        break;
    case CsvTable::Operators:
        out += "tanggal,operator,tiket,jumlah\r\n";
        for (const OperatorLine& l : report.operators)
            addLine(out, {dayText(l.day), l.operatorId, QString::number(l.tickets), plainMoney(l.takings)});
        break;
    case CsvTable::Seats:
        out += "theater,kursi,terjual,di_peta\r\n";
        // Without a seat theater the seats are empty and only the header is written.
        for (const SeatCount& s : report.seats.seats)
            addLine(out, {QString::number(report.seats.theater), s.seat, QString::number(s.sold),
                          s.onMap ? QStringLiteral("1") : QStringLiteral("0")});
        break;
    }
    return out;
}

} // namespace kr::reports
