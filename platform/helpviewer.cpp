/*
 * Shows the bundled HTML help in a single QTextBrowser window, tracked by a guarded pointer. The
 * same browser is exposed to assistive technology as a read-only document with a text interface.
 * showContents registers the resources once and raises the window if it is already open. Otherwise
 * it checks that the contents file exists, installs the accessibility factory once, and creates a
 * browser that deletes itself on close. The guarded pointer then goes null, so the next call
 * builds a new window. The factory answers only for a QTextBrowser named "help", so the object
 * name must be set before the browser is shown.
 */
#include "platform/helpviewer.h"

#include "platform/apperror.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFile>
#include <QPointer>
#include <QTextBrowser>
#include <QTextCursor>
#include <QUrl>

// Resources of a static library are registered by hand before their first use.
static void initHelpResources()
{
    // The static's initialiser runs once per process, so the resources are registered only once
    // however often the help is opened.
    static const bool done = []() {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    Q_UNUSED(done)
}

namespace kr
{

namespace
{

// The help as assistive technology meets it: a document whose text is read, not the label that Qt
// makes of a read-only text box.
class HelpDocument : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit HelpDocument(QTextBrowser* browser) : QAccessibleWidget(browser, QAccessible::Document) {}
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Handing out this object as its text interface makes screen readers use the text methods
        // below instead of a label.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.multiLine = true;
        return state;
    }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        // Only selection 0 exists; any other index gets the empty range 0..0.
        const QTextCursor cursor = browser()->textCursor();
        *startOffset = selectionIndex == 0 && cursor.hasSelection() ? cursor.selectionStart() : 0;
        *endOffset = selectionIndex == 0 && cursor.hasSelection() ? cursor.selectionEnd() : 0;
    }
    int selectionCount() const override { return browser()->textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int) override
    {
        QTextCursor cursor = browser()->textCursor();
        cursor.clearSelection();
        browser()->setTextCursor(cursor);
    }
    void setSelection(int, int startOffset, int endOffset) override
    {
        QTextCursor cursor = browser()->textCursor();
        // The anchor goes to the start and the position moves to the end, which selects the range
        // between them. Both are clamped: -5 and 1000 on a 300-character text select 0..300.
        cursor.setPosition(clamped(startOffset));
        cursor.setPosition(clamped(endOffset), QTextCursor::KeepAnchor);
        browser()->setTextCursor(cursor);
    }
    int cursorPosition() const override { return browser()->textCursor().position(); }
    void setCursorPosition(int position) override
    {
        QTextCursor cursor = browser()->textCursor();
        cursor.setPosition(clamped(position));
        browser()->setTextCursor(cursor);
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return browser()->toPlainText();
        return QAccessibleWidget::text(t);
    }
    QString text(int startOffset, int endOffset) const override
    {
        // A reversed range gives no text: start 10 and end 4 mean a length of 0.
        return browser()->toPlainText().mid(startOffset, qMax(0, endOffset - startOffset));
    }
    int characterCount() const override { return browser()->toPlainText().size(); }
    QRect characterRect(int offset) const override
    {
        QTextCursor cursor(browser()->document());
        cursor.setPosition(clamped(offset));
        const QRect r = browser()->cursorRect(cursor);
        // cursorRect is in viewport coordinates; assistive technology expects screen coordinates,
        // hence the mapping.
        return QRect(browser()->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return browser()->cursorForPosition(browser()->viewport()->mapFromGlobal(point)).position();
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        setSelection(0, startIndex, endIndex);
        browser()->ensureCursorVisible();
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = offset;
        *endOffset = offset;
        // The help reports no text attributes: an empty range at the asked offset.
        return QString();
    }

private:
    // This cast holds because helpInterface creates this class only for a QTextBrowser.
    QTextBrowser* browser() const { return static_cast<QTextBrowser*>(widget()); }
    int clamped(int offset) const { return qBound(0, offset, characterCount()); }
};

QAccessibleInterface* helpInterface(const QString& className, QObject* object)
{
    auto* browser = qobject_cast<QTextBrowser*>(object);
    // Returning null for every other widget leaves them to Qt's default accessibility.
    if (className != QLatin1String("QTextBrowser") || !browser ||
        browser->objectName() != QLatin1String("help"))
        return nullptr;
    return new HelpDocument(browser);
}

// The pointer becomes null when WA_DeleteOnClose deletes the window, which makes showContents
// build a new one.
QPointer<QTextBrowser> g_help;
const QString Contents = QStringLiteral("qrc:/help/index.html");
} // namespace

void HelpViewer::showContents()
{
    initHelpResources();
    if (g_help) {
        // Clearing the minimised flag lets a window the user minimised come back at its normal
        // size.
        g_help->setWindowState((g_help->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        g_help->showNormal();
        g_help->raise();
        g_help->activateWindow();
        return;
    }
    // This is checked before any window is created, so a missing help file throws without leaving
    // an empty browser behind.
    if (!QFile::exists(QStringLiteral(":/help/index.html")))
        throw AppError(AppError::FileNotFound, QStringLiteral("File not found: ") + Contents);
    static const bool roleInstalled = []() {
        QAccessible::installFactory(helpInterface);
        return true;
    }();
    Q_UNUSED(roleInstalled)
    auto* browser = new QTextBrowser;
    // The accessibility factory recognises the help by this name, so it must be set before show().
    browser->setObjectName(QStringLiteral("help"));
    browser->setAttribute(Qt::WA_DeleteOnClose);
    browser->setWindowTitle(title());
    browser->setAccessibleName(title());
    browser->setOpenExternalLinks(false);
    browser->setSource(QUrl(Contents));
    browser->resize(640, 560);
    // Stored before show(), so a call made while the window is appearing raises it instead of
    // opening a second one.
    g_help = browser;
    browser->show();
    browser->activateWindow();
}

QWidget* HelpViewer::window()
{
    // Null once the help window has been closed and deleted.
    return g_help;
}

} // namespace kr
