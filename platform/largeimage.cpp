#include "platform/largeimage.h"

#include <cstddef>
#include <cstdint>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace kr
{

#ifdef Q_OS_LINUX

namespace
{

// Large pages are 2 MiB: the mapping is that much larger, so that whole large pages fit in it.
constexpr std::size_t LargePage = std::size_t(2) << 20;
// Below this a picture gains nothing from a mapping of its own.
constexpr qsizetype Smallest = qsizetype(4) << 20;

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

} // namespace

QImage largeImage(const QSize& size, QImage::Format format)
{
    if (size.isEmpty() || format == QImage::Format_Invalid || format == QImage::Format_Indexed8 ||
        format == QImage::Format_Mono || format == QImage::Format_MonoLSB)
        return {};
    // The lines as QImage lays them out itself: 32-bit aligned.
    const QImage probe(1, 1, format);
    if (probe.isNull())
        return {};
    const qsizetype bytesPerLine = ((qsizetype(size.width()) * probe.depth() + 31) / 32) * 4;
    const qsizetype bytes = bytesPerLine * size.height();
    if (bytes < Smallest || bytesPerLine > INT32_MAX)
        return {};
    const std::size_t length = static_cast<std::size_t>(bytes) + LargePage;
    void* start = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED)
        return {};
    // The pixels begin on a large page's boundary; the system is asked for large pages (it may
    // decline, and the memory is then as any other).
    const auto address = reinterpret_cast<std::uintptr_t>(start);
    auto* pixels = reinterpret_cast<uchar*>((address + LargePage - 1) & ~(std::uintptr_t(LargePage) - 1));
    madvise(pixels, static_cast<std::size_t>(bytes), MADV_HUGEPAGE);
    auto* mapping = new Mapping{start, length};
    QImage image(pixels, size.width(), size.height(), bytesPerLine, format, unmap, mapping);
    if (image.isNull()) {
        unmap(mapping);
        return {};
    }
    return image;
}

#else

QImage largeImage(const QSize&, QImage::Format)
{
    return {};
}

#endif

} // namespace kr
