#pragma once

#include <QImage>
#include <QSize>

namespace kr
{

// A picture of a size and format whose pixels live in memory of their own, taken from the system in
// large pages where it offers them: a floor plan of several thousand pixels square is tens of
// megabytes, and touching that much fresh memory a small page at a time costs a large part of its
// decoding (on virtual machines most of it). The memory goes back to the system when the last copy
// of the picture goes. A null picture when the memory cannot be had; the caller then lets the
// reader make its own.
QImage largeImage(const QSize& size, QImage::Format format);

} // namespace kr
