#include "seatfixture.h"

#include "testenv.h"

#include "db/db.h"
#include "seatmap/seatmapeditor.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

namespace krtest
{

QColor planColour()
{
    return {222, 210, 190};
}

QByteArray planBytes()
{
    QImage plan(700, 450, QImage::Format_RGB32);
    plan.fill(planColour());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    plan.save(&buffer, "BMP");
    return bytes;
}

void addTheater(int std)
{
    kr::Db::insert(QStringLiteral("t_studio"),
                   {{QStringLiteral("std"), std},
                    {QStringLiteral("layout"), QStringLiteral("C:\\denah\\theater%1.BMP").arg(std)},
                    {QStringLiteral("gambar"), planBytes()},
                    {QStringLiteral("jam1"), QStringLiteral("13:00")}});
}

void addSeat(int std, int idx, int x1, int y1, int x2, int y2, const QString& nomor)
{
    kr::Db::insert(QStringLiteral("t_seat"), {{QStringLiteral("std"), std},
                                              {QStringLiteral("idx"), idx},
                                              {QStringLiteral("x1"), x1},
                                              {QStringLiteral("y1"), y1},
                                              {QStringLiteral("x2"), x2},
                                              {QStringLiteral("y2"), y2},
                                              {QStringLiteral("nomor"), nomor},
                                              {QStringLiteral("status"), QStringLiteral("1")}});
}

QStringList writeLayoutFiles()
{
    static int folders = 0;
    const QString folder = TestEnvironment::instance().root() + QStringLiteral("/layout-%1").arg(++folders);
    if (!QDir().mkpath(folder))
        return {};
    QStringList files;
    for (int std = 1; std <= 4; ++std) {
        const QString path = folder + QStringLiteral("/krstudio%1.BMP").arg(std);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(planBytes()) <= 0)
            return {};
        files << path;
    }
    return files;
}

kr::SeatMapEditor* showEditorAlone(const QStringList& layoutFiles)
{
    auto* editor = new kr::SeatMapEditor;
    editor->setLayoutFiles(layoutFiles);
    editor->applyNomorFontSize();
    editor->startBlinking();
    editor->resize(900, 642);
    editor->show();
    QApplication::setActiveWindow(editor);
    if (!QTest::qWaitForWindowActive(editor)) {
        delete editor;
        return nullptr;
    }
    return editor;
}

} // namespace krtest
