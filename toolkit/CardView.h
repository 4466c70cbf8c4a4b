#pragma once

#include "platform/gui/DrawSurface.h"
#include "platform/gui/WindowMessage.h"
#include "toolkit/StripIcons.h"

#include <cstdint>
#include <functional>
#include <QAbstractScrollArea>
#include <string>
#include <vector>

// One card of the card grid.
struct AdressCard
{
    uint32_t id = 0;
    std::string coverFile;          // empty: no picture
    std::vector<std::string> lines; // line 0 is the title
    std::string sortKey;
    // The number of lines the card has. A card added with AddLazyCard gets its lines from
    // the grid's cardSource when it is first drawn or read (Card), and gives them up again
    // when it is far from view.
    int lineTotal = 0;
    bool lazy = false;
    bool linesBuilt = true;
    bool held = false; // listed among the cards that hold a picture or built lines

    // Where the layout put it: column, first line in the column, lines occupied.
    int column = 0;
    int firstLine = 0;
    int lineCount = 1;

    // The picture scaled for the box it was last drawn in.
    QImage picture;
    QSize pictureBox;
    bool pictureTried = false;
};

// A scrollable grid of cards in columns that scroll sideways. Each card shows a title bar
// and lines of card markup ("<icon>"list"</icon>" icons, "<red>"), with a cover picture
// at its right. Cards are placed top to bottom in a column; a card that does not fit
// starts the next column. Only the cards of the visible columns are drawn.
//
// Towards the owner: a left click makes the card under the pointer current and sends
// BN_CLICKED; a double-click on a card sends kNotifyDoubleClick; Enter, Delete and
// Insert post their command numbers as WM_COMMAND; the right button makes the card
// current and calls the context menu hook.
class CardView : public MessageWindow<QAbstractScrollArea>
{
public:
    static constexpr int kLineHeight = 18;
    static constexpr unsigned kNotifyDoubleClick = 5;

    explicit CardView(QWidget* parent = nullptr);

    // Cards. Positions are indices in the current order.
    void Clear();
    int AddCard(const std::string& coverFile, std::vector<std::string> lines, uint32_t id);
    // A card whose lines cardSource builds from its id when they are needed: title is its
    // first line (for the sort key), lineTotal the number of lines it will have.
    int AddLazyCard(const std::string& coverFile, const std::string& title, int lineTotal, uint32_t id);
    std::function<std::vector<std::string>(uint32_t id)> cardSource;
    void SetCard(int pos, const std::string& coverFile, const std::vector<std::string>& lines, uint32_t id);
    void RemoveCard(int pos);
    int FindCard(uint32_t id) const;
    int CardCount() const { return static_cast<int>(m_cards.size()); }
    // The card, its lines built.
    const AdressCard& Card(int pos) const;
    // The card's id, without building its lines.
    uint32_t CardId(int pos) const { return m_cards.at(static_cast<size_t>(pos)).id; }
    // Whether the card's lines are there: a lazy card's once it is drawn or read, until it
    // is far from view when the grid is drawn.
    bool LinesBuilt(int pos) const { return m_cards.at(static_cast<size_t>(pos)).linesBuilt; }

    // The current card (-1: none); a new current card is scrolled into view.
    int Current() const { return m_current; }
    void SetCurrent(int pos);

    // Orders the cards by their sort keys (equal keys keep their order); the current card
    // stays current.
    void Sort();
    // Lays the cards out again and redraws; with sort, sorts first.
    void Recalculate(bool sort = false);

    // The sort key of a title: lower case, umlauts and "ß" written out.
    static std::string SortKey(const std::string& title);

    // Layout, in the coordinates of the viewport (the client area).
    void SetVisibleColumns(int columns); // 2 to 9
    int VisibleColumns() const { return m_visibleColumns; }
    int ColumnCount() const;
    int FirstColumn() const { return m_firstColumn; }
    void ScrollToColumn(int column);
    QRect CardArea() const;
    int ColumnWidth() const;
    int LinesPerColumn() const;
    // The first card of a column and the card after the last one of the column before the
    // given one (the cards are in column order).
    int FirstCardOfColumn(int column) const;
    // The card under the point, or -1.
    int HitTest(const QPoint& point) const;
    // The band a visible card takes (its lines); empty when its column is not visible.
    QRect CardRect(int pos) const;
    std::vector<int> VisibleCards() const;

    void SetIconStrip(const QImage& strip, int size = 16);

    // Settings; call Recalculate after changing those that move cards.
    bool showPictures = true;
    int pictureLines = 4;
    bool largeFont = false;
    std::string pictureFolder; // put in front of a card's cover file name
    QColor background{255, 255, 255};
    QColor separatorColour{240, 240, 240};
    QColor titleBarColour{237, 233, 217};
    QColor selectionColour{220, 230, 255};
    QColor textColour{30, 30, 30};
    QColor frameColour{128, 128, 128};
    unsigned enterCommand = 0, deleteCommand = 0, insertCommand = 0; // 0: key ignored
    int contextMenu = 0;
    // Opens the context menu (menu number, screen position); set by the owner.
    std::function<void(int menu, const QPoint& globalPos)> onContextMenu;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    void Invalidate();
    void EnsureLayout() const;
    void ShowCurrent();
    void DrawCard(DrawSurface& surface, AdressCard& card, bool selected, const QFont& normal,
                  const QFont& bold);
    void DrawLinePart(DrawSurface& surface, const std::string& text, const QRect& rect);
    const QImage& CardPicture(AdressCard& card, const QSize& box);
    // The card with its lines built (a lazy card's from cardSource).
    AdressCard& BuiltCard(int pos) const;
    void Hold(int pos) const;
    // Gives up the pictures and built lines of cards far from the columns in view.
    void ReleaseFarCards();
    // Lists the held cards again after cards moved.
    void RebuildHeld();
    int NeighbourInColumn(int column) const;
    void PostCommand(unsigned command);

    mutable std::vector<AdressCard> m_cards;
    // Positions of the cards that hold a picture or lines built from cardSource.
    mutable std::vector<int> m_held;
    int m_current = -1;
    int m_visibleColumns = 3;
    int m_firstColumn = 0;
    int m_wheelRest = 0;
    StripIcons m_icons;
    mutable bool m_layoutPending = true;
    mutable bool m_showCurrent = false; // scroll the current card into view once laid out
    mutable int m_columns = 0;
};
