/*
 * A fixed-height strip that lays out four theater buttons, three tools (Add, Cut, Duplicate) and a
 * seat number box, placing them in twips that px() converts to window pixels. The document is
 * asked for the theater shown, whose button keeps its pressed look, and m_activeTool marks the
 * tool whose picture hovering must not change. Hover signals from the buttons and mouse moves seen
 * by the event filter set the other buttons' looks. Typing in the box enables Add or Duplicate
 * depending on whether Cut is enabled. place() and placeNumberBox() work from the strip's current
 * width, so they give the right places only once that width is final.
 */
#include "seatmap/seattoolstrip.h"

#include "core/globals.h"
#include "seatmap/palettebutton.h"
#include "seatmap/seatmapdocument.h"
#include "seatmap/slotmodel.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>

namespace kr
{

namespace
{

// The box sits at y 8 with a height of 28, so it ends at 36, inside this height.
constexpr int StripHeight = 44;

// Twips to whole pixels of the window.
int px(double twips)
{
    // Rounds half away from zero: a quotient of -7.5 becomes -8.0 before the cast, which truncates
    // it to -8 rather than -7.
    return static_cast<int>(twips / TwipsPerPixel + (twips >= 0 ? 0.5 : -0.5));
}

} // namespace

SeatToolStrip::SeatToolStrip(const SeatMapDocument& document, QWidget* parent)
    : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("pc_tool"));
    setMouseTracking(true);
    setFixedHeight(StripHeight);
    for (int i = 0; i < 4; ++i) {
        // Button i is for theater i + 1, while the object names count from 0.
        auto* button = new PaletteButton(i + 1, QStringLiteral("Theater %1").arg(i + 1), this);
        button->setObjectName(QStringLiteral("im_studio(%1)").arg(i));
        button->move(theaterButtonHome(i));
        m_theaterButtons[static_cast<size_t>(i)] = button;
        // Emits the zero-based index i, not the theater number.
        connect(button, &PaletteButton::clicked, this, [this, i]() { Q_EMIT theaterClicked(i); });
        connect(button, &PaletteButton::hovered, this, [this, i, button]() {
            // The shown theater's button is left in the pressed look set by pressShownTheater.
            if (i + 1 != m_document.currentTheater())
                button->setLook(PaletteButton::Look::Highlighted);
        });
    }
    // theaterButtonHome(4) is the slot after the fourth button, so the tools start 12 pixels past
    // it.
    const int toolsLeft = theaterButtonHome(4).x() + 12;
    m_addButton = new PaletteButton(5, QStringLiteral("Add"), this);
    m_addButton->setObjectName(QStringLiteral("im_add"));
    m_addButton->move(toolsLeft, 4);
    m_cutButton = new PaletteButton(6, QStringLiteral("Cut"), this);
    m_cutButton->setObjectName(QStringLiteral("im_cut"));
    // The tools are spaced 660 twips apart, the same step as the theater buttons.
    m_cutButton->move(toolsLeft + px(660), 4);
    m_dupButton = new PaletteButton(7, QStringLiteral("Duplicate"), this);
    m_dupButton->setObjectName(QStringLiteral("im_dup"));
    m_dupButton->move(toolsLeft + 2 * px(660), 4);
    // The tools appear with design mode and wake with a band or a selection.
    for (PaletteButton* tool : {m_addButton, m_cutButton, m_dupButton}) {
        // Hidden until showTools(true) and disabled until offerCut or typing in the box enables
        // them.
        tool->setVisible(false);
        tool->setEnabled(false);
        connect(tool, &PaletteButton::hovered, this, [this, tool]() { toolHovered(tool); });
    }
    connect(m_addButton, &PaletteButton::clicked, this, &SeatToolStrip::addClicked);
    connect(m_cutButton, &PaletteButton::clicked, this, &SeatToolStrip::cutClicked);
    connect(m_dupButton, &PaletteButton::clicked, this, &SeatToolStrip::dupClicked);

    m_numberBox = new QLineEdit(this);
    m_numberBox->setObjectName(QStringLiteral("tx_nomor"));
    m_numberBox->setAccessibleName(QStringLiteral("Nomor Kursi"));
    // numberChanged ignores text changes while the box is read-only, so nothing typed can enable a
    // tool until lockNumber(false).
    m_numberBox->setReadOnly(true);
    m_numberBox->move(toolsLeft + 3 * px(660) + 8, 8);
    m_numberBox->setFixedHeight(28);
    // The box keeps its width; it is placed by the theater switch and the mode switch.
    m_numberBox->setFixedWidth(px(3000));
    m_numberBox->setVisible(false);
    m_numberBox->setMouseTracking(true);
    connect(m_numberBox, &QLineEdit::textChanged, this, &SeatToolStrip::numberChanged);
    // Mouse moves over the strip itself and over the box.
    installEventFilter(this);
    m_numberBox->installEventFilter(this);
}

QPoint SeatToolStrip::theaterButtonHome(int i)
{
    // For i = 4 this gives the place just past the last button, which the tools' start uses.
    return {4 + i * px(660), 4};
}

void SeatToolStrip::showTheaterButtons(const QStringList& layoutFiles)
{
    // Adds one step per hidden button, so later buttons move left: with file 1 empty, button 2
    // takes button 1's home.
    int shift = 0;
    for (int i = 0; i < 4; ++i) {
        PaletteButton* button = m_theaterButtons[static_cast<size_t>(i)];
        button->move(theaterButtonHome(i) - QPoint(shift, 0));
        // QStringList::value gives an empty string past the end, so a list shorter than four hides
        // the remaining buttons.
        if (layoutFiles.value(i).isEmpty()) {
            button->hide();
            shift += px(660);
        } else {
            button->show();
        }
    }
}

void SeatToolStrip::pressShownTheater()
{
    // Every button is reset first, so a button pressed earlier does not stay pressed.
    for (PaletteButton* button : m_theaterButtons)
        button->setLook(PaletteButton::Look::Normal);
    const int theater = m_document.currentTheater();
    if (theater >= 1 && theater <= 4)
        m_theaterButtons[static_cast<size_t>(theater - 1)]->setLook(PaletteButton::Look::Pressed);
}

void SeatToolStrip::setTheatersEnabled(bool enabled)
{
    for (PaletteButton* button : m_theaterButtons)
        button->setEnabled(enabled);
}

void SeatToolStrip::animateTool(PaletteButton* tool, Tool name)
{
    // Set before the pause, so hovers handled during processEvents leave this tool's look alone;
    // it is not cleared here.
    m_activeTool = name;
    tool->setLook(PaletteButton::Look::Pressed);
    // repaint paints at once, so the pressed look shows before the loop runs.
    tool->repaint();
    // A counted pause, not a timed one: whatever is waiting runs, then the picture goes back.
    for (int i = 0; i < PressedPause; ++i)
        QApplication::processEvents();
    tool->setLook(PaletteButton::Look::Normal);
}

void SeatToolStrip::showTools(bool shown)
{
    place(shown);
    for (PaletteButton* tool : {m_addButton, m_cutButton, m_dupButton}) {
        // Hiding resets the look, so a tool does not come back showing a stale highlight.
        if (!shown)
            tool->setLook(PaletteButton::Look::Normal);
        tool->setVisible(shown);
    }
}

void SeatToolStrip::placeNumberBox(int extraTwips)
{
    const double right = width() * TwipsPerPixel;
    // The box's left edge is the right edge less the box's width, a 500-twip margin and
    // extraTwips; y stays the same.
    m_numberBox->move(px(right - m_numberBox->width() * TwipsPerPixel - 500 - extraTwips), m_numberBox->y());
}

void SeatToolStrip::place(bool design)
{
    if (!design) {
        placeNumberBox(0);
        return;
    }
    // In design mode the box moves 1845 more twips left to leave room for the tools.
    placeNumberBox(1845);
    const double right = width() * TwipsPerPixel;
    const double add = m_addButton->width() * TwipsPerPixel;
    const double cut = m_cutButton->width() * TwipsPerPixel;
    const double dup = m_dupButton->width() * TwipsPerPixel;
    // Right-aligned: Duplicate ends 300 twips from the edge, and Cut and Add each end 75 twips
    // before the next tool.
    m_addButton->move(px(right - (add + cut + dup) - 150 - 300), m_addButton->y());
    m_cutButton->move(px(right - (cut + dup) - 75 - 300), m_cutButton->y());
    m_dupButton->move(px(right - dup - 300), m_dupButton->y());
}

void SeatToolStrip::disableTools()
{
    m_addButton->setEnabled(false);
    m_cutButton->setEnabled(false);
    m_dupButton->setEnabled(false);
}

void SeatToolStrip::offerCut()
{
    m_addButton->setEnabled(false);
    m_cutButton->setEnabled(true);
    m_dupButton->setEnabled(false);
}

void SeatToolStrip::lockNumber(bool locked)
{
    m_numberBox->setReadOnly(locked);
}

void SeatToolStrip::applyNumberFontSize()
{
    // The more seats may be chosen, the smaller the list of their numbers is written.
    QFont font = m_numberBox->font();
    // Up to 4 seats gives 10 points, exactly 5 gives 9, and more gives 8.
    font.setPointSize(g_max_chose <= 4 ? 10 : (g_max_chose == 5 ? 9 : 8));
    m_numberBox->setFont(font);
}

void SeatToolStrip::numberChanged()
{
    if (m_numberBox->isReadOnly())
        return;
    // Cut is never changed here: an empty box disables Add and Duplicate, and text offers
    // Duplicate when Cut is enabled, otherwise Add.
    if (m_numberBox->text().isEmpty()) {
        m_addButton->setEnabled(false);
        m_dupButton->setEnabled(false);
    } else if (m_cutButton->isEnabled()) {
        m_dupButton->setEnabled(true);
    } else {
        m_addButton->setEnabled(true);
    }
}

SeatToolStrip::Tool SeatToolStrip::toolOf(const PaletteButton* button) const
{
    if (button == m_addButton)
        return Tool::Add;
    if (button == m_cutButton)
        return Tool::Cut;
    // Only the three tools are passed in, so any other button means Duplicate.
    return Tool::Duplicate;
}

void SeatToolStrip::toolHovered(PaletteButton* over)
{
    for (PaletteButton* tool : {m_addButton, m_cutButton, m_dupButton}) {
        // The tool at work keeps its pressed picture.
        if (m_activeTool == toolOf(tool))
            continue;
        tool->setLook(tool == over ? PaletteButton::Look::Highlighted : PaletteButton::Look::Normal);
    }
}

void SeatToolStrip::toolsNormalUnlessActive()
{
    // A null pointer matches no tool, so every tool but the active one goes back to Normal.
    toolHovered(nullptr);
}

void SeatToolStrip::theatersNormalUnlessShown()
{
    for (int i = 0; i < 4; ++i) {
        if (i + 1 != m_document.currentTheater())
            m_theaterButtons[static_cast<size_t>(i)]->setLook(PaletteButton::Look::Normal);
    }
}

bool SeatToolStrip::eventFilter(QObject* watched, QEvent* event)
{
    // Moves over a child button go to that button, so this branch runs only when the mouse is on
    // bare strip.
    if (event->type() == QEvent::MouseMove && watched == this) {
        // Off the buttons but on the strip: no button keeps a highlight.
        theatersNormalUnlessShown();
        toolsNormalUnlessActive();
    } else if (event->type() == QEvent::MouseMove && watched == m_numberBox) {
        toolsNormalUnlessActive();
    }
    // The base result is returned, so the event is still handled as usual.
    return QWidget::eventFilter(watched, event);
}

} // namespace kr
