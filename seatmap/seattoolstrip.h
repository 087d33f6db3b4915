#pragma once

#include <QStringList>
#include <QWidget>
#include <array>

class QLineEdit;

namespace kr
{

class PaletteButton;
class SeatMapDocument;

// The seat map editor's tool strip "pc_tool": the theater buttons "im_studio(0)" to "im_studio(3)",
// the Add, Cut and Duplicate tools "im_add", "im_cut", "im_dup" and the seat number box "tx_nomor".
// It keeps the buttons' pictures as the mouse moves (the button of the theater shown and the tool at
// work stay pressed), the box's place at its right end, and which tool a typed number offers.
class SeatToolStrip : public QWidget
{
    Q_OBJECT
public:
    // The tool whose click is running: its picture is left alone while the mouse moves.
    enum class Tool { None, Add, Cut, Duplicate };

    // The document names the theater shown, whose button stays pressed.
    explicit SeatToolStrip(const SeatMapDocument& document, QWidget* parent = nullptr);

    // Where theater button i (0 to 3) sits when every button is shown.
    static QPoint theaterButtonHome(int i);
    // How many times a tool lets the event loop run to show its pressed picture.
    static constexpr int PressedPause = 2001;

    PaletteButton* theaterButton(int i) const { return m_theaterButtons[static_cast<size_t>(i)]; }
    PaletteButton* addButton() const { return m_addButton; }
    PaletteButton* cutButton() const { return m_cutButton; }
    PaletteButton* dupButton() const { return m_dupButton; }
    QLineEdit* numberBox() const { return m_numberBox; }

    // Only theaters with a floor plan (a file named) have a button; those after a missing one pack left.
    void showTheaterButtons(const QStringList& layoutFiles);
    // Only the button of the theater shown looks pressed.
    void pressShownTheater();
    void setTheatersEnabled(bool enabled);

    Tool activeTool() const { return m_activeTool; }
    void setActiveTool(Tool tool) { m_activeTool = tool; }
    // The pressed picture of a tool for the counted pause; the tool is then at work.
    void animateTool(PaletteButton* tool, Tool name);

    // The tools show in design mode, where the number box moves left to make room for them.
    void showTools(bool shown);
    // The number box (and in design mode the tools) at the strip's right end.
    void place(bool design);
    void placeNumberBox(int extraTwips);
    // The tools wait for the next band.
    void disableTools();
    // A seat is selected: Cut is offered, and a number typed offers Duplicate.
    void offerCut();
    // A locked box takes no typing and offers no tool.
    void lockNumber(bool locked);
    // The box's font follows the selection limit.
    void applyNumberFontSize();

    // No button keeps a highlight but the theater shown and the tool at work.
    void theatersNormalUnlessShown();
    void toolsNormalUnlessActive();

Q_SIGNALS:
    void theaterClicked(int index);
    void addClicked();
    void cutClicked();
    void dupClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::array<PaletteButton*, 4> m_theaterButtons{};
    PaletteButton* m_addButton = nullptr;
    PaletteButton* m_cutButton = nullptr;
    PaletteButton* m_dupButton = nullptr;
    QLineEdit* m_numberBox = nullptr;
    const SeatMapDocument& m_document;
    Tool m_activeTool = Tool::None;

    Tool toolOf(const PaletteButton* button) const;
    void toolHovered(PaletteButton* over);
    void numberChanged();
};

} // namespace kr
