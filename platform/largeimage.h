#pragma once

#include <QImage>
#include <QString>

namespace kr
{

// The picture of a file in as little memory as keeps every pixel as the file gives it, for painting:
// painted, it shows the pixels a pixmap of the file shows. A picture without translucent pixels is
// kept in 24-bit colour, in 8-bit grey where every pixel is grey, or in its palette where it has one;
// a picture with translucent pixels premultiplied in 32 bits, as a pixmap keeps it.
// A large picture's pixels live in memory of their own, taken from the system in large pages where
// it offers them (touching tens of megabytes of fresh memory a small page at a time costs a large
// part of the decoding), and go back to the system when the last copy of the picture goes. Where the
// file's reader reads a part of the picture at a time (JPEG), the picture is read in parts, each
// made compact where it lies, so that its 32-bit lines never all exist at once.
// A null picture when the file cannot be read as a picture.
QImage readCompactPicture(const QString& path);

} // namespace kr
