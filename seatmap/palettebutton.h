#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace kr
{

// A picture button of the tool strip with its three 36 x 36 pictures: normal, highlighted while the
// mouse is over it, and pressed.
class PaletteButton : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Look { Normal, Highlighted, Pressed };

    PaletteButton(int pictureNumber, const QString& toolTip, QWidget* parent = nullptr);

    void setLook(Look look);
    Look look() const { return m_look; }
    QSize sizeHint() const override { return {36, 36}; }

    // Picture n (1 to 7) of the strip in one of its looks: drawn by the program.
    static QPixmap picture(int pictureNumber, Look look);

Q_SIGNALS:
    // The mouse moved over the button (the window decides which picture that brings).
    void hovered();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    int m_picture;
    Look m_look = Look::Normal;
};

} // namespace kr
