// kradmin-ask: the graphical yes-or-no question of the launcher kradmin-start, for a start without a
// terminal (from the desktop menu).
//   kradmin-ask TITLE TEXT    exit 0 when answered Yes; 1 when answered No or closed; 2 when it
//                             cannot ask (wrong arguments, no display)
// No is the default button, so that Return or Escape leave everything as it is.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("Usage: kradmin-ask TITLE TEXT\n", stderr);
        return 2;
    }
    QApplication app(argc, argv);
    QMessageBox box;
    box.setObjectName(QStringLiteral("launcher_question"));
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(QString::fromLocal8Bit(argv[1]));
    box.setText(QString::fromLocal8Bit(argv[2]));
    box.setAccessibleName(box.windowTitle());
    QPushButton* yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
    yes->setAccessibleName(QStringLiteral("Yes"));
    no->setAccessibleName(QStringLiteral("No"));
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes ? 0 : 1;
}
