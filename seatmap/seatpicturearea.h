#pragma once

#include <QGraphicsView>
#include <QStringList>

namespace kr
{

// The picture area: the theater's floor plan at its natural size with the seats over it.
// While no floor plan is shown it shows the banner, centred in whatever size it has.
class SeatPictureArea : public QGraphicsView
{
    Q_OBJECT
public:
    explicit SeatPictureArea(QWidget* parent = nullptr);

    // The banner's two lines, shown while no floor plan is.
    void setBanner(const QStringList& lines);
    QStringList banner() const { return m_banner; }
    bool bannerShown() const { return m_bannerShown; }
    void setBannerShown(bool shown);

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;

private:
    QStringList m_banner;
    bool m_bannerShown = true;
};

} // namespace kr
