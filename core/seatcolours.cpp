/*
 * Maps a seat colour index, as t_ref stores it, to its RGB value, its key and its spoken name, all
 * from one fixed table; each lookup checks the index first and answers an empty or invalid value
 * outside 0 to 17.
 */
#include "core/seatcolours.h"

namespace kr
{

namespace
{

// One table row; its position in the array is the stored index, so reordering the rows changes the
// colour of every stored index.
struct SeatColourEntry {
    const char* key;
    QRgb rgb;
    const char* name; // as a screen reader says it to the Administrator
};

// "black" is the dark #004040, not #000000: the sales stations show the same squares.
constexpr SeatColourEntry SeatColours[SeatColourCount] = {
    {"yellow", 0xFFFF00, "Kuning"},       {"red", 0xFF0000, "Merah"},
    {"black", 0x004040, "Hitam"},         {"blue1", 0x00FFFF, "Biru Muda"},
    {"blue2", 0x0000FF, "Biru"},          {"blue3", 0x0080FF, "Biru Langit"},
    {"blue4", 0x000080, "Biru Tua"},      {"brown", 0x804000, "Cokelat"},
    {"green", 0x00FF00, "Hijau"},         {"green1", 0x008000, "Hijau Tua"},
    {"green2", 0x00FF80, "Hijau Muda"},   {"green3", 0x008080, "Hijau Kebiruan"},
    {"green4", 0x808000, "Hijau Zaitun"}, {"orange", 0xFF8040, "Jingga"},
    {"pink", 0xFF00FF, "Merah Muda"},     {"red1", 0xFF0080, "Merah Jambu"},
    {"violet", 0x8080FF, "Ungu Muda"},    {"violet1", 0x800080, "Ungu"}};

// The single range check the three lookups share; for example, index 18 or -1 fails it.
bool inTable(int index)
{
    return index >= 0 && index < SeatColourCount;
}

} // namespace

QColor seatColour(int index)
{
    return inTable(index) ? QColor(SeatColours[index].rgb) : QColor();
}

QString seatColourKey(int index)
{
    return inTable(index) ? QString::fromLatin1(SeatColours[index].key) : QString();
}

QString seatColourName(int index)
{
    return inTable(index) ? QString::fromLatin1(SeatColours[index].name) : QString();
}

} // namespace kr
