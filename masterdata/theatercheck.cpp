/*
 * Checks a theater's Save: first the floor-plan path, then the eight show times, returning the
 * first refusal with the box and time index to focus. Each time that passes tesjam is replaced by
 * its normal form. That form goes into a working copy, which later comparisons read, and into
 * verdict.normalised, which survives a refusal.
 */
#include "masterdata/theatercheck.h"

#include "masterdata/entrycheck.h"
#include "masterdata/tesjam.h"

namespace kr
{

namespace
{

const QString TimeFormatHint = QStringLiteral("\rFormat(HH:MM)");

// The verdict is taken by value, so normal forms already written into it are kept in the refusal.
TheaterVerdict refuse(TheaterVerdict verdict, const QString& message, TheaterVerdict::Box focus, int time,
                      bool select)
{
    verdict.message = message;
    verdict.focus = focus;
    verdict.time = time;
    verdict.select = select;
    return verdict;
}

} // namespace

// A single non-blank character in the layout box or any time box makes this false.
bool theaterEntryBlank(const TheaterEntry& entry)
{
    if (!entry.layout.trimmed().isEmpty())
        return false;
    for (const QString& time : entry.times) {
        if (!time.trimmed().isEmpty())
            return false;
    }
    return true;
}

TheaterVerdict checkTheater(const TheaterEntry& entry)
{
    using Box = TheaterVerdict::Box;
    TheaterVerdict verdict;

    // The floor-plan picture: a path as stored (nothing a backup cannot carry) to a picture file.
    const QString path = entry.layout.trimmed();
    if (path.isEmpty())
        return refuse(verdict, QStringLiteral("File Layout Harus Diisi"), Box::Layout, 0, false);
    if (const auto refusal = entryRefusal(QStringLiteral("t_studio"), QStringLiteral("layout"), path,
                                          QStringLiteral("File Layout")))
        return refuse(verdict, *refusal, Box::Layout, 0, true);
    // The last four characters are uppercased, so "plan.jpg" and "PLAN.JPG" both pass, while
    // "plan.jpeg" ends in "JPEG" and is refused.
    const QString extension = path.right(4).toUpper();
    if (extension != QLatin1String(".BMP") && extension != QLatin1String(".JPG") &&
        extension != QLatin1String(".GIF"))
        return refuse(verdict, QStringLiteral("File Layout Harus Dengan Format BMP, JPG atau GIF !"),
                      Box::Layout, 0, true);
    // Existence comes last and rests on layoutFound, which the caller sets; the message repeats
    // the trimmed path.
    if (!entry.layoutFound)
        return refuse(verdict,
                      QStringLiteral("         File Layout : ") + path + QStringLiteral(" Tidak Ada !"),
                      Box::Layout, 0, true);

    // The show times: the first one always, the others in a row without gaps, each later than the
    // one before. Every time checked takes its normal form.
    std::array<QString, 8> times = entry.times;
    // Writing the normal form back into times makes the later minute comparison read "09:05"
    // rather than what was typed.
    const auto normalise = [&times, &verdict](size_t i) {
        const QString normal = tesjam(times[i]);
        if (normal == WrongShowTime)
            return false;
        times[i] = normal;
        verdict.normalised[i] = normal;
        return true;
    };
    const QString wrongFormat = QStringLiteral("Format Jam Pertunjukan Salah") + TimeFormatHint;
    if (times[0].trimmed().isEmpty())
        return refuse(verdict, QStringLiteral("Jam Pertunjukan 1 Harus Diisi") + TimeFormatHint, Box::Time, 0,
                      true);
    if (!normalise(0))
        return refuse(verdict, wrongFormat, Box::Time, 0, true);
    // Blank boxes after the first are skipped. With boxes 1 and 3 filled and 2 blank, i=2 gives
    // n=3: the message names box 2, and the focus goes to index 1, unselected.
    for (size_t i = 1; i < times.size(); ++i) {
        if (times[i].trimmed().isEmpty())
            continue;
        const int n = static_cast<int>(i) + 1;
        if (times[i - 1].trimmed().isEmpty())
            return refuse(verdict, QStringLiteral("Jam Pertunjukan %1 Harus Diisi !").arg(n - 1), Box::Time,
                          n - 2, false);
        if (!normalise(i))
            return refuse(verdict, wrongFormat, Box::Time, n - 1, true);
        // Equal times give 0 and refuse. There is no wrap past midnight: "23:00" then "00:30"
        // gives a negative difference and refuses.
        if (showTimeMinutes(times[i]) - showTimeMinutes(times[i - 1]) <= 0)
            return refuse(verdict,
                          QStringLiteral("Jam Pertunjukan %1 Harus Lebih Besar Dari Jam Pertunjukan %2")
                              .arg(n)
                              .arg(n - 1),
                          Box::Time, n - 1, true);
    }
    verdict.accepted = true;
    return verdict;
}

} // namespace kr
