#include "core/seatcolours.h"

namespace kr
{

namespace
{

struct SeatColourEntry {
    const char* key;
    QRgb rgb;
};

// "black" is the dark #004040, not #000000: the sales stations show the same squares.
constexpr SeatColourEntry SeatColours[SeatColourCount] = {
    {"yellow", 0xFFFF00}, {"red", 0xFF0000},    {"black", 0x004040},  {"blue1", 0x00FFFF},
    {"blue2", 0x0000FF},  {"blue3", 0x0080FF},  {"blue4", 0x000080},  {"brown", 0x804000},
    {"green", 0x00FF00},  {"green1", 0x008000}, {"green2", 0x00FF80}, {"green3", 0x008080},
    {"green4", 0x808000}, {"orange", 0xFF8040}, {"pink", 0xFF00FF},   {"red1", 0xFF0080},
    {"violet", 0x8080FF}, {"violet1", 0x800080}};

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

} // namespace kr
