/*
 * Sends every message box through one replaceable service. The shorthands fill in a default button
 * and title, then call messageBoxService(). That answers the installed service or, while none is
 * installed, a QMessageBox-based one that lives as long as the program. The installed pointer is
 * shared state and must stay valid until it is replaced or cleared with nullptr.
 */
#include "platform/messagebox.h"

#include "platform/apperror.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace kr
{

namespace
{

class WidgetMessageBox : public MessageBoxService
{
public:
    MsgButton show(QWidget* parent, MsgIcon icon, const QString& title, const QString& text,
                   MsgButtons buttons, MsgButton defaultButton) override
    {
        QMessageBox box(parent);
        box.setObjectName(QStringLiteral("msgbox"));
        box.setWindowTitle(title);
        box.setText(text);
        switch (icon) {
        case MsgIcon::None:
            box.setIcon(QMessageBox::NoIcon);
            break;
        case MsgIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MsgIcon::Exclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case MsgIcon::Critical:
            box.setIcon(QMessageBox::Critical);
            break;
        case MsgIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        }
        struct Choice {
            MsgButton button;
            QMessageBox::StandardButton standard;
            const char* caption;
        };
        // The table fixes the order the buttons are added in and gives them fixed captions in
        // place of Qt's own texts; for MsgYes | MsgNo with defaultButton MsgNo, two buttons are
        // added and No becomes the default.
        const Choice choices[] = {{MsgYes, QMessageBox::Yes, "&Yes"},
                                  {MsgNo, QMessageBox::No, "&No"},
                                  {MsgOk, QMessageBox::Ok, "OK"},
                                  {MsgCancel, QMessageBox::Cancel, "Cancel"}};
        for (const Choice& choice : choices) {
            if (buttons & choice.button) {
                QPushButton* b = box.addButton(choice.standard);
                b->setText(QString::fromLatin1(choice.caption));
                if (choice.button == defaultButton)
                    box.setDefaultButton(b);
            }
        }
        box.exec();
        // A box left without one of its buttons being clicked gives a standard button that matches
        // no choice, so control falls through to the answers below.
        const QMessageBox::StandardButton clicked = box.standardButton(box.clickedButton());
        for (const Choice& choice : choices) {
            if (clicked == choice.standard)
                return choice.button;
        }
        // Closed with Escape or the close box: the cancelling answer.
        if (buttons & MsgCancel)
            return MsgCancel;
        // Cancel wins over No: a Yes/No/Cancel box closed this way answers MsgCancel, a Yes/No box
        // MsgNo, and an OK-only box MsgOk.
        if (buttons & MsgNo)
            return MsgNo;
        return MsgOk;
    }
};

WidgetMessageBox g_widgetService;
MessageBoxService* g_service = nullptr;

// Picks in the order Yes, Ok, No, Cancel, which is not the table's order: MsgOk | MsgCancel gives
// MsgOk, and an empty set gives MsgOk.
MsgButton firstButton(MsgButtons buttons)
{
    for (MsgButton b : {MsgYes, MsgOk, MsgNo, MsgCancel}) {
        if (buttons & b)
            return b;
    }
    return MsgOk;
}

} // namespace

MessageBoxService& messageBoxService()
{
    return g_service ? *g_service : g_widgetService;
}

void setMessageBoxService(MessageBoxService* service)
{
    g_service = service;
}

QString defaultMessageTitle()
{
    return QStringLiteral("KRAdmin");
}

MsgButton messageBox(const QString& text, MsgIcon icon, const QString& title, MsgButtons buttons,
                     MsgButton defaultButton, QWidget* parent)
{
    // MsgButton(0), the header's default, means no button was named.
    if (!defaultButton)
        defaultButton = firstButton(buttons);
    return messageBoxService().show(parent, icon, title.isEmpty() ? defaultMessageTitle() : title, text,
                                    buttons, defaultButton);
}

void warn(const QString& text, QWidget* parent)
{
    messageBox(text, MsgIcon::Exclamation, QStringLiteral("Perhatian"), MsgOk, MsgOk, parent);
}

bool askYesNo(const QString& text, MsgIcon icon, MsgButton defaultButton, QWidget* parent)
{
    return messageBox(text, icon, QStringLiteral("Perhatian"), MsgYes | MsgNo, defaultButton, parent) ==
           MsgYes;
}

void showError(const AppError& error, QWidget* parent)
{
    // Only this error shows its description, with a critical icon under "Perhatian"; any other
    // shows its text in a plain box with the default title.
    if (error.number() == AppError::DatabaseFileChanged) {
        messageBox(error.description(), MsgIcon::Critical, QStringLiteral("Perhatian"), MsgOk, MsgOk, parent);
        return;
    }
    messageBox(error.text(), MsgIcon::None, QString(), MsgOk, MsgOk, parent);
}

} // namespace kr
