#pragma once

#include <QString>

class QWidget;

namespace kr
{

enum class MsgIcon { None, Information, Exclamation, Critical, Question };

enum MsgButton { MsgOk = 0x1, MsgCancel = 0x2, MsgYes = 0x4, MsgNo = 0x8 };
using MsgButtons = int;

// Every message box of the program goes through this service; tests install a scripted double.
class MessageBoxService
{
public:
    virtual ~MessageBoxService() = default;
    virtual MsgButton show(QWidget* parent, MsgIcon icon, const QString& title, const QString& text,
                           MsgButtons buttons, MsgButton defaultButton) = 0;
};

MessageBoxService& messageBoxService();
// Installs another service (nullptr restores the real one). The caller keeps ownership.
void setMessageBoxService(MessageBoxService* service);

// The title a box gets when its caller names none: the program's own title.
QString defaultMessageTitle();

// Shorthands. The default button is the first of the buttons unless one is named.
MsgButton messageBox(const QString& text, MsgIcon icon = MsgIcon::None, const QString& title = QString(),
                     MsgButtons buttons = MsgOk, MsgButton defaultButton = MsgButton(0),
                     QWidget* parent = nullptr);
// "Perhatian" with an exclamation icon: the form of every validation message.
void warn(const QString& text, QWidget* parent = nullptr);
// Yes/No question titled "Perhatian"; true for Yes.
bool askYesNo(const QString& text, MsgIcon icon = MsgIcon::Question, MsgButton defaultButton = MsgYes,
              QWidget* parent = nullptr);
// An unexpected failure: "number : description" in a plain box with the default title.
class AppError;
void showError(const AppError& error, QWidget* parent = nullptr);

} // namespace kr
