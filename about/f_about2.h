#pragma once

#include <QDialog>
#include <QPoint>

class QLabel;
class QPushButton;

namespace kr
{

// "About": the program's name and version on an oval window without a title bar, dragged with the
// left mouse button by its background, its pictures or its labels.
class FAbout2 : public QDialog
{
    Q_OBJECT
public:
    explicit FAbout2(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QPushButton* cb_ok = nullptr;

    // The ellipse that is the visible (and clickable) part of the window.
    static QRect ovalBounds() { return QRect(QPoint(5, 5), QPoint(366, 270)); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QObject* m_dragSource = nullptr;
    QPoint m_grab;
};

} // namespace kr
