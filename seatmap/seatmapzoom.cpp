// The seat map editor's zoom items: they zoom the picture area, whose mouse positions the modes
// turn into twips, so that every rule of the map works alike at every zoom.
#include "seatmap/seatmapeditor.h"
#include "seatmap/seatpicturearea.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

namespace kr
{

void SeatMapEditor::buildZoomItems()
{
    const auto item = [this](const QString& caption, const char* name, const QList<QKeySequence>& keys) {
        auto* action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcuts(keys);
        m_items.map->addAction(action);
        // The keys work wherever the editor is, in a menu bar or alone.
        addAction(action);
        return action;
    };
    // Ctrl with "+" or with "=", the key "+" shares on most keyboards, and the keypad's.
    m_items.zoomIn = item(QStringLiteral("Perbes&ar"), "m_zoomin",
                          {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal),
                           QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Plus)});
    m_items.zoomOut = item(QStringLiteral("Per&kecil"), "m_zoomout",
                           {QKeySequence(Qt::CTRL | Qt::Key_Minus),
                            QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Minus)});
    m_items.zoom100 = item(QStringLiteral("Ukuran As&li"), "m_zoom100",
                           {QKeySequence(Qt::CTRL | Qt::Key_0),
                            QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_0)});
    m_items.zoomFit = item(QStringLiteral("Sesuaikan dengan &Jendela"), "m_zoomfit", {});
    connect(m_items.zoomIn, &QAction::triggered, m_area, [this]() { m_area->zoomStep(1); });
    connect(m_items.zoomOut, &QAction::triggered, m_area, [this]() { m_area->zoomStep(-1); });
    connect(m_items.zoom100, &QAction::triggered, m_area, [this]() { m_area->setZoom(100); });
    connect(m_items.zoomFit, &QAction::triggered, m_area, &SeatPictureArea::zoomToFit);
    // A step past a limit is not offered.
    const auto offerSteps = [this](int percent) {
        m_items.zoomIn->setEnabled(percent < SeatPictureArea::MaxZoom);
        m_items.zoomOut->setEnabled(percent > SeatPictureArea::MinZoom);
    };
    connect(m_area, &SeatPictureArea::zoomChanged, this, offerSteps);
    connect(m_area, &SeatPictureArea::zoomChanged, this, &SeatMapEditor::zoomChanged);
}

} // namespace kr
