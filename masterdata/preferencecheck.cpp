/*
 * Checks the preferences window's entries in a fixed order and stops at the first failure. The
 * refusal it returns names the tab, the box to focus by object name, whether to select that box's
 * text, and the message. Only when every check passes are the parsed values written through
 * values, which may be null when only the check is wanted. tesip and toWholeNumber are the address
 * and number parsers the check relies on.
 */
#include "masterdata/preferencecheck.h"

#include "core/seatcolours.h"

#include <QRegularExpression>

namespace kr
{

namespace
{

const QString AddressHint = QStringLiteral("\rFormat : xxx.xxx.xxx.xxx\rxxx dari 1 s/d 224");

// One part of an address: plain decimal digits with a value from low to high.
bool addressPart(const QString& text, int low, int high)
{
    // Only ASCII digits get past the loop, so a sign, a space or a stray dot fails before toInt.
    // Leading zeros pass: "010" reads as 10.
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= low && value <= high;
}

// Only the printer refusal sets messageFirst.
PreferenceRefusal refusal(int tab, const QString& focus, bool select, const QString& message,
                          bool messageFirst = false)
{
    PreferenceRefusal r;
    r.refused = true;
    r.tab = tab;
    r.focus = focus;
    r.select = select;
    r.messageFirst = messageFirst;
    r.message = message;
    return r;
}

} // namespace

bool tesip(const QString& address)
{
    // The first number: 1 to 223, the network classes A to C.
    const int first = address.indexOf(QLatin1Char('.'));
    if (first < 0 || !addressPart(address.left(first), 1, 223))
        return false;
    // The middle two: any byte.
    const int second = address.indexOf(QLatin1Char('.'), first + 1);
    if (second < 0 || !addressPart(address.mid(first + 1, second - first - 1), 0, 255))
        return false;
    const int third = address.indexOf(QLatin1Char('.'), second + 1);
    if (third < 0 || !addressPart(address.mid(second + 1, third - second - 1), 0, 255))
        return false;
    // The last one: 255 would be the broadcast address.
    return addressPart(address.mid(third + 1), 0, 254);
}

// After trimming, the pattern admits an optional sign and digits only. toShort then rejects
// anything outside -32768 to 32767, so "40000" fails. *value is written only on success.
bool toWholeNumber(const QString& text, qint16* value)
{
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = text.trimmed();
    if (!whole.match(t).hasMatch())
        return false;
    bool ok = false;
    const short n = t.toShort(&ok);
    if (!ok)
        return false;
    *value = n;
    return true;
}

PreferenceRefusal checkPreferences(const PreferenceInput& in, PreferenceValues* values)
{
    // Tab indices for the refusals: 0 for the colours and limits, 1 for the computers and
    // printers.
    const int Warna = 0;
    const int Komputer = 1;
    // The three colours: each set, all different, so that the sales screen tells the seats apart.
    if (in.chosen < 0)
        return refusal(Warna, QString(), false, QStringLiteral("Warna Kursi Dipilih Belum Dipilih"));
    if (in.sold < 0)
        return refusal(Warna, QString(), false, QStringLiteral("Warna Kursi Terjual Belum Dipilih"));
    if (in.other < 0)
        return refusal(Warna, QString(), false, QStringLiteral("Warna Dipilih Operator Lain Belum Dipilih"));
    // All three colours are set by now; each pair is compared, and the first equal pair refuses.
    if (in.chosen == in.sold)
        return refusal(Warna, QString(), false,
                       QStringLiteral("Warna Kursi Dipilih Tidak Boleh Sama Dengan Warna Kursi Terjual"));
    if (in.chosen == in.other)
        return refusal(
            Warna, QString(), false,
            QStringLiteral("Warna Kursi Dipilih Tidak Boleh Sama Dengan Warna Dipilih Operator Lain"));
    if (in.sold == in.other)
        return refusal(
            Warna, QString(), false,
            QStringLiteral("Warna Kursi Terjual Tidak Boleh Sama Dengan Warna Dipilih Operator Lain"));

    // The limits. Every one of them must be a whole number above 0.
    const QString mchMessage = QStringLiteral("Maksimum Dipilih Harus Diisi Angka");
    const QString lamaMessage = QStringLiteral("Lama Dipilih Harus Diisi Angka");
    // mch and lama get an empty check that selects nothing. buka and tutup have none, so an empty
    // box there gets the number message with its text selected.
    if (in.mch.trimmed().isEmpty())
        return refusal(Warna, QStringLiteral("tx_mch"), false, mchMessage);
    if (in.lama.trimmed().isEmpty())
        return refusal(Warna, QStringLiteral("tx_lama"), false, lamaMessage);
    PreferenceValues v;
    if (!toWholeNumber(in.mch, &v.maxChose))
        return refusal(Warna, QStringLiteral("tx_mch"), true, mchMessage);
    // Zero and negative numbers parse but are refused, with " > 0" added to the message.
    if (v.maxChose <= 0)
        return refusal(Warna, QStringLiteral("tx_mch"), true, mchMessage + QStringLiteral(" > 0"));
    if (!toWholeNumber(in.lama, &v.lama))
        return refusal(Warna, QStringLiteral("tx_lama"), true, lamaMessage);
    if (v.lama <= 0)
        return refusal(Warna, QStringLiteral("tx_lama"), true, lamaMessage + QStringLiteral(" > 0"));
    const QString bukaMessage = QStringLiteral("Loket Dibuka Harus Diisi Angka");
    if (!toWholeNumber(in.buka, &v.buka))
        return refusal(Warna, QStringLiteral("tx_buka"), true, bukaMessage);
    if (v.buka <= 0)
        return refusal(Warna, QStringLiteral("tx_buka"), true, bukaMessage + QStringLiteral(" > 0"));
    const QString tutupMessage = QStringLiteral("Loket Ditutup Harus Diisi Angka");
    if (!toWholeNumber(in.tutup, &v.tutup))
        return refusal(Warna, QStringLiteral("tx_tutup"), true, tutupMessage);
    if (v.tutup <= 0)
        return refusal(Warna, QStringLiteral("tx_tutup"), true, tutupMessage + QStringLiteral(" > 0"));

    // The addresses: computer 1 required, the others optional, all different.
    for (int i = 0; i < 4; ++i)
        v.pc[static_cast<size_t>(i)] = in.pc[static_cast<size_t>(i)].trimmed();
    const auto pcName = [](int n) { return QStringLiteral("tx_pc%1").arg(n); };
    if (v.pc[0].isEmpty())
        return refusal(Komputer, pcName(1), false,
                       QStringLiteral("Alamat IP Komputer 1 Harus Diisi !         ") + AddressHint);
    if (!tesip(v.pc[0]))
        return refusal(Komputer, pcName(1), true, QStringLiteral("Alamat IP Salah !         ") + AddressHint);
    for (int n = 2; n <= 4; ++n) {
        const QString& pc = v.pc[static_cast<size_t>(n - 1)];
        if (!pc.isEmpty() && !tesip(pc))
            return refusal(Komputer, pcName(n), true,
                           QStringLiteral("Alamat IP salah !         ") + AddressHint);
    }
    const QString sameMessage = QStringLiteral("Alamat IP Tidak Boleh Sama     ");
    // pc[0] is not empty by this point, so an empty optional address never matches it.
    for (int n = 2; n <= 4; ++n) {
        if (v.pc[static_cast<size_t>(n - 1)] == v.pc[0])
            return refusal(Komputer, pcName(n), true, sameMessage);
    }
    // Two empty boxes among computers 2 to 4 are allowed; only equal addresses refuse, and focus
    // goes to the later box.
    for (const auto& [a, b] : {std::pair{2, 3}, std::pair{2, 4}, std::pair{3, 4}}) {
        const QString& first = v.pc[static_cast<size_t>(a - 1)];
        const QString& second = v.pc[static_cast<size_t>(b - 1)];
        if (!first.isEmpty() && !second.isEmpty() && first == second)
            return refusal(Komputer, pcName(b), true, sameMessage);
    }

    // The printers, when tickets are printed: computer 1 and every computer with an address.
    v.print = in.print;
    // Without ticket printing no printer is checked, and v.prt stays as constructed.
    if (in.print) {
        for (int n = 1; n <= 4; ++n) {
            const QString prt = in.prt[static_cast<size_t>(n - 1)].trimmed();
            // Computer 1 always needs a printer; computers 2 to 4 need one only when they have an
            // address.
            if ((n == 1 || !v.pc[static_cast<size_t>(n - 1)].isEmpty()) && prt.isEmpty())
                return refusal(Komputer, QStringLiteral("tx_prt%1").arg(n), false,
                               QStringLiteral("Printer Tiket Komputer %1 Harus Diisi !  ").arg(n), true);
            v.prt[static_cast<size_t>(n - 1)] = prt;
        }
    }
    // The colour indices are narrowed to qint16 only after every check has passed.
    v.chosen = static_cast<qint16>(in.chosen);
    v.sold = static_cast<qint16>(in.sold);
    v.other = static_cast<qint16>(in.other);
    if (values)
        *values = v;
    return PreferenceRefusal();
}

int storedColourOption(const std::optional<qint16>& stored)
{
    // A missing value, a negative code or one at or above SeatColourCount gives -1. Otherwise the
    // stored code is the list position, so 2 gives 2.
    return stored && *stored >= 0 && *stored < SeatColourCount ? *stored : -1;
}

} // namespace kr
