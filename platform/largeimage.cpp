#include "platform/largeimage.h"

#include <QColorSpace>
#include <QImageReader>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace kr
{

namespace
{

// The bytes of a line of a format, as QImage lays lines out itself: 32-bit aligned.
qsizetype lineBytes(int width, QImage::Format format)
{
    return ((qsizetype(width) * QImage::toPixelFormat(format).bitsPerPixel() + 31) / 32) * 4;
}

// Below this a picture gains nothing from memory of its own, nor from being read in parts.
constexpr qsizetype Smallest = qsizetype(4) << 20;

#ifdef Q_OS_LINUX

// Large pages are 2 MiB: the mapping is that much larger, so that whole large pages fit in it.
constexpr std::size_t LargePage = std::size_t(2) << 20;

struct Mapping {
    void* start = nullptr;
    std::size_t length = 0;
};

void unmap(void* info)
{
    auto* mapping = static_cast<Mapping*>(info);
    munmap(mapping->start, mapping->length);
    delete mapping;
}

// Pixels in memory of their own, the first on a large page's boundary; the system is asked for
// large pages (it may decline, and the memory is then as any other). Unmapped when they go, unless
// a picture has taken them. Null below the smallest size worth it or when the memory cannot be had.
class OwnPixels
{
public:
    explicit OwnPixels(qsizetype bytes)
    {
        if (bytes < Smallest)
            return;
        const std::size_t length = static_cast<std::size_t>(bytes) + LargePage;
        void* start = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (start == MAP_FAILED)
            return;
        const auto address = reinterpret_cast<std::uintptr_t>(start);
        m_bits = reinterpret_cast<uchar*>((address + LargePage - 1) & ~(std::uintptr_t(LargePage) - 1));
        madvise(m_bits, static_cast<std::size_t>(bytes), MADV_HUGEPAGE);
        m_mapping = new Mapping{start, length};
    }
    ~OwnPixels()
    {
        if (m_mapping)
            unmap(m_mapping);
    }
    OwnPixels(const OwnPixels&) = delete;
    OwnPixels& operator=(const OwnPixels&) = delete;

    bool isNull() const { return !m_mapping; }
    uchar* bits() const { return m_bits; }
    // The pages beyond the first used bytes of the pixels go back to the system.
    void keep(qsizetype used)
    {
        const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
        const auto from =
            (reinterpret_cast<std::uintptr_t>(m_bits) + static_cast<std::uintptr_t>(used) + page - 1) &
            ~(page - 1);
        const auto start = reinterpret_cast<std::uintptr_t>(m_mapping->start);
        const auto end = start + m_mapping->length;
        if (from >= end)
            return;
        munmap(reinterpret_cast<void*>(from), end - from);
        m_mapping->length = from - start;
    }
    // A picture that owns the pixels from now on: they go back when its last copy goes.
    QImage take(const QSize& size, qsizetype bytesPerLine, QImage::Format format)
    {
        QImage image(m_bits, size.width(), size.height(), bytesPerLine, format, unmap, m_mapping);
        if (!image.isNull())
            m_mapping = nullptr;
        return image;
    }

private:
    uchar* m_bits = nullptr;
    Mapping* m_mapping = nullptr;
};

#else

// Elsewhere the pictures live in Qt's own memory.
class OwnPixels
{
public:
    explicit OwnPixels(qsizetype) {}
    bool isNull() const { return true; }
    uchar* bits() const { return nullptr; }
    void keep(qsizetype) {}
    QImage take(const QSize&, qsizetype, QImage::Format) { return {}; }
};

#endif

// A picture of pixels that lie elsewhere, read and written there; it does not own them.
QImage view(uchar* bits, const QSize& size, qsizetype bytesPerLine, QImage::Format format)
{
    return QImage(bits, size.width(), size.height(), bytesPerLine, format);
}

// Converts a picture's lines to a format, a few lines at a time through Qt's own conversions, into
// lines toLine bytes apart at destination. The destination may be the picture's own pixels where
// its lines are no shorter: each batch is converted before it is written, and a line is written
// over only once it has been read. Opaque pictures (alpha formats whose every pixel is opaque go in
// as opaque 32 bits, the same bits) reach 24-bit colour through opaque 32 bits, as a pixmap has them.
void convertLines(const QImage& picture, QImage::Format as, uchar* destination, qsizetype toLine,
                  QImage::Format to)
{
    constexpr int Batch = 16;
    const int width = picture.width();
    const qsizetype copied = lineBytes(width, to);
    for (int y = 0; y < picture.height(); y += Batch) {
        const int lines = std::min(Batch, picture.height() - y);
        QImage part(picture.constScanLine(y), width, lines, picture.bytesPerLine(), as);
        if (as == QImage::Format_Indexed8 || as == QImage::Format_Mono || as == QImage::Format_MonoLSB)
            part.setColorTable(picture.colorTable());
        QImage converted = to == QImage::Format_RGB888 && as != QImage::Format_RGB32
                               ? part.convertToFormat(QImage::Format_RGB32).convertToFormat(to)
                               : part.convertToFormat(to);
        for (int i = 0; i < lines; ++i)
            std::memcpy(destination + (y + i) * toLine, converted.constScanLine(i),
                        static_cast<size_t>(copied));
    }
}

// Whether every pixel of 24-bit lines is grey.
bool allGrey(const uchar* bits, const QSize& size, qsizetype line)
{
    for (int y = 0; y < size.height(); ++y) {
        const uchar* p = bits + y * line;
        for (int x = 0; x < size.width(); ++x, p += 3) {
            if (p[0] != p[1] || p[1] != p[2])
                return false;
        }
    }
    return true;
}

// 24-bit grey lines made 8-bit lines, from the top; also in place (the same bits, shorter lines): a
// pixel is written over only bytes already read.
void greyLines(const uchar* from, qsizetype fromLine, uchar* to, qsizetype toLine, const QSize& size)
{
    for (int y = 0; y < size.height(); ++y) {
        const uchar* source = from + y * fromLine;
        uchar* grey = to + y * toLine;
        for (int x = 0; x < size.width(); ++x)
            grey[x] = source[3 * x];
    }
}

// Whether any pixel of a 32-bit picture with an alpha channel is translucent.
bool translucentPixels(const QImage& picture)
{
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if (qAlpha(line[x]) != 255)
                return true;
        }
    }
    return false;
}

// The picture's details that are not its pixels, carried over to its compact form.
QImage withDetailsOf(QImage compact, const QImage& picture)
{
    compact.setDotsPerMeterX(picture.dotsPerMeterX());
    compact.setDotsPerMeterY(picture.dotsPerMeterY());
    compact.setDevicePixelRatio(picture.devicePixelRatio());
    // A colour space describes colours; grey pixels made from colour ones keep none.
    if (compact.format() != QImage::Format_Grayscale8 || picture.format() == QImage::Format_Grayscale8)
        compact.setColorSpace(picture.colorSpace());
    return compact;
}

// A 24-bit picture whose pixels are all grey, in 8-bit grey (a copy; small pictures).
QImage greyIfGrey(QImage picture)
{
    if (!allGrey(picture.constBits(), picture.size(), picture.bytesPerLine()))
        return picture;
    QImage grey(picture.size(), QImage::Format_Grayscale8);
    if (grey.isNull())
        return picture;
    greyLines(picture.constBits(), picture.bytesPerLine(), grey.bits(), grey.bytesPerLine(), picture.size());
    return withDetailsOf(std::move(grey), picture);
}

// Own pixels holding 24-bit lines made compact where they lie (8-bit where every pixel is grey), the
// rest of their memory given back, taken by the picture made of them.
QImage takeRgb(OwnPixels& own, const QSize& size, const QImage& details)
{
    const qsizetype rgbLine = lineBytes(size.width(), QImage::Format_RGB888);
    QImage::Format format = QImage::Format_RGB888;
    qsizetype line = rgbLine;
    if (allGrey(own.bits(), size, rgbLine)) {
        line = lineBytes(size.width(), QImage::Format_Grayscale8);
        greyLines(own.bits(), rgbLine, own.bits(), line, size);
        format = QImage::Format_Grayscale8;
    }
    own.keep(line * size.height());
    return withDetailsOf(own.take(size, line, format), details);
}

// The opaque pixels of a picture in 24-bit colour (8-bit grey where every pixel is grey). as: the
// format its lines are read in (its own, or opaque 32 bits for an alpha format without translucent
// pixels). The picture's own pixels take the compact lines where they are its own memory (own) and
// no shorter; otherwise the compact lines go into new memory.
QImage packed(QImage picture, QImage::Format as, OwnPixels* own)
{
    const QSize size = picture.size();
    const qsizetype rgbLine = lineBytes(size.width(), QImage::Format_RGB888);
    if (own && picture.bytesPerLine() >= rgbLine) {
        convertLines(picture, as, own->bits(), rgbLine, QImage::Format_RGB888);
        const QImage details = picture;
        picture = QImage();
        return takeRgb(*own, size, details);
    }
    OwnPixels fresh(rgbLine * size.height());
    if (!fresh.isNull()) {
        convertLines(picture, as, fresh.bits(), rgbLine, QImage::Format_RGB888);
        return takeRgb(fresh, size, picture);
    }
    QImage rgb(size, QImage::Format_RGB888);
    if (rgb.isNull())
        return {};
    convertLines(picture, as, rgb.bits(), rgb.bytesPerLine(), QImage::Format_RGB888);
    return greyIfGrey(withDetailsOf(std::move(rgb), picture));
}

// A picture kept in its format; where its pixels are own pixels, the picture made of them owns them.
QImage kept(QImage picture, OwnPixels* own)
{
    if (!own)
        return picture;
    const QImage details = picture;
    picture = QImage();
    return withDetailsOf(own->take(details.size(), details.bytesPerLine(), details.format()), details);
}

// A picture as read made compact (see readCompactPicture). own: the picture's pixels where they are
// in memory of their own, else null. A conversion to a format of its own makes a copy.
QImage compact(QImage picture, OwnPixels* own)
{
    const QImage::Format format = picture.format();
    switch (format) {
    case QImage::Format_Grayscale8:
        return kept(std::move(picture), own);
    case QImage::Format_Indexed8:
        // A pixmap of a palette with a translucent colour is premultiplied 32-bit.
        if (picture.hasAlphaChannel())
            return std::move(picture).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        return kept(std::move(picture), own);
    case QImage::Format_RGB888:
        if (own) {
            const QImage details = picture;
            picture = QImage();
            return takeRgb(*own, details.size(), details);
        }
        return greyIfGrey(std::move(picture));
    case QImage::Format_RGB32:
        return packed(std::move(picture), QImage::Format_RGB32, own);
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        if (!translucentPixels(picture))
            return packed(std::move(picture), QImage::Format_RGB32, own);
        if (format == QImage::Format_ARGB32_Premultiplied)
            return kept(std::move(picture), own);
        if (own) {
            // Premultiplied where the lines lie: they keep their length.
            convertLines(picture, QImage::Format_ARGB32, own->bits(), picture.bytesPerLine(),
                         QImage::Format_ARGB32_Premultiplied);
            const QImage details = picture;
            picture = QImage();
            return withDetailsOf(
                own->take(details.size(), details.bytesPerLine(), QImage::Format_ARGB32_Premultiplied),
                details);
        }
        return std::move(picture).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    default:
        // Other formats as a pixmap has them: premultiplied 32-bit with an alpha channel, else opaque.
        if (picture.hasAlphaChannel())
            return std::move(picture).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        return packed(std::move(picture), format, own);
    }
}

// A colour picture read in parts, each into the memory of the 24-bit picture where its lines go,
// as 32-bit lines made 24-bit where they lie. A part's 32-bit lines follow the 24-bit lines of the
// parts before it, so the memory the read takes at most is that of the whole 24-bit picture and of
// the last part's extra byte a pixel, at most. Each part is read from the top of the file (the
// reader passes over the lines before it), so a part is the most lines that fit that memory. Two
// parts: the read takes 1/15 more than the 24-bit picture and goes through the file 1.8 times;
// three would take 1/63 more but go through it 2.7 times, and beside the reading of a large
// theater's rows on two cores that made a theater switch about 15 ms slower for 0.2 MiB.
// A null picture when the reader did not read a part into the memory given it.
QImage readInParts(const QString& path, const QSize& size)
{
    constexpr int Parts = 2;
    const qsizetype wide = lineBytes(size.width(), QImage::Format_RGB32);
    const qsizetype rgbLine = lineBytes(size.width(), QImage::Format_RGB888);
    const int height = size.height();
    // The memory that n parts need: the 24-bit picture over 1 - q^n, q the share of a 32-bit line
    // its 24-bit form leaves free.
    const double q = static_cast<double>(wide - rgbLine) / static_cast<double>(wide);
    const auto most =
        static_cast<qsizetype>(std::ceil(static_cast<double>(rgbLine * height) / (1 - std::pow(q, Parts)))) +
        wide;
    OwnPixels own(most);
    if (own.isNull())
        return {};
    QImage details;
    const auto readPart = [&](int top, int lines) {
        uchar* bits = own.bits() + top * rgbLine;
        QImage part = view(bits, QSize(size.width(), lines), wide, QImage::Format_RGB32);
        QImageReader reader(path);
        reader.setClipRect(QRect(0, top, size.width(), lines));
        if (!reader.read(&part) || part.constBits() != bits || part.format() != QImage::Format_RGB32 ||
            part.size() != QSize(size.width(), lines))
            return false;
        convertLines(part, QImage::Format_RGB32, bits, rgbLine, QImage::Format_RGB888);
        details = part;
        return true;
    };
    for (int top = 0; top < height;) {
        const auto fit = static_cast<int>((most - top * rgbLine) / wide);
        const int lines = std::clamp(fit, 1, height - top);
        if (!readPart(top, lines))
            return {};
        top += lines;
    }
    return takeRgb(own, size, details);
}

} // namespace

QImage readCompactPicture(const QString& path)
{
    QImageReader reader(path);
    const QSize size = reader.size();
    const QImage::Format format = reader.imageFormat();
    // Memory of its own, and a read in parts, only where the reader tells beforehand what it makes,
    // and within the reader's own limit on a picture's memory: a file may claim a size its data never
    // fills, and a picture the reader would refuse is not read into memory given it either.
    const qint64 limit = qint64(reader.allocationLimit()) * 1024 * 1024;
    const bool told = !size.isEmpty() && format != QImage::Format_Invalid &&
                      (limit <= 0 || lineBytes(size.width(), format) * size.height() <= limit);
    if (!told) {
        QImage picture;
        if (!reader.read(&picture))
            return {};
        return compact(std::move(picture), nullptr);
    }
    // A reader that reads a part of the picture (JPEG) reads an opaque colour one in parts.
    if (format == QImage::Format_RGB32 && size.height() > 1 &&
        reader.supportsOption(QImageIOHandler::ClipRect) &&
        lineBytes(size.width(), QImage::Format_RGB888) * size.height() >= Smallest) {
        QImage picture = readInParts(path, size);
        if (!picture.isNull())
            return picture;
    }
    // Otherwise the whole picture is read, into memory of its own where the reader says beforehand
    // what it makes (not a palette's pixels, whose colours it sets as it reads).
    const bool ownable = format != QImage::Format_Indexed8 && format != QImage::Format_Mono &&
                         format != QImage::Format_MonoLSB;
    OwnPixels own(ownable ? lineBytes(size.width(), format) * size.height() : 0);
    QImage picture =
        own.isNull() ? QImage() : view(own.bits(), size, lineBytes(size.width(), format), format);
    if (!reader.read(&picture))
        return {};
    OwnPixels* held = !own.isNull() && picture.constBits() == own.bits() ? &own : nullptr;
    return compact(std::move(picture), held);
}

} // namespace kr
