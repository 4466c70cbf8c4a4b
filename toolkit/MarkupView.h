#pragma once

#include "platform/gui/DrawSurface.h"
#include "platform/gui/WindowMessage.h"

#include <functional>
#include <optional>
#include <QAbstractScrollArea>
#include <QImage>
#include <QMargins>
#include <QUrl>
#include <string>
#include <vector>

// A clickable area found by the layout: a web link, a mail link or a button.
struct HtmlViewHotArea
{
    enum Kind
    {
        None = 0,
        Web = 1,
        Mail = 2,
        Button = 3
    };
    QRect rect; // content coordinates
    int kind = None;
    std::string text; // the link as shown (trailing spaces included); empty for buttons
};

// A drawn word in device-independent form: its rectangle in tenths of a millimetre
// (72 layout pixels to the inch), the text as drawn, the DT:: flags and the weight.
// Stands in for the view's own page document until there is a page document class.
struct HtmlViewTextObject
{
    QRect rectTenthMm;
    std::string text;
    unsigned format = 0;
    bool bold = false;
};

// The html view: a longer markup text (tags of the html view reader) laid out with
// rules, tab stops, images, bitmaps, buttons and automatic web and mail links. The
// whole text is laid out once into a list of drawing steps in content coordinates;
// painting and scrolling only replay the steps that meet the visible part into an
// off-screen image as large as the window, so no text can ask for a picture larger
// than what is shown. A word wider than a whole line is broken, after a "/" where it
// has one. Optionally the user selects words with the mouse and copies them.
//
// The text is the control's window text (SetWindowText / WindowText).
class MarkupView : public MessageWindow<QAbstractScrollArea>
{
public:
    static constexpr int kMaxHotAreas = 20;
    static constexpr int kClickableHotAreas = 10; // also the limit for links
    static constexpr unsigned kCmdCopyText = 53286;
    static constexpr int kScrollBarRoom = 18;
    // Layout stops below this depth, so that heights and scroll positions stay far from
    // the limits of int whatever the text holds.
    static constexpr int kMaxContentHeight = 1 << 24;

    explicit MarkupView(QWidget* parent = nullptr);

    // Settings; each marks the view for a new rendering.
    void SetBaseFont(const FontDesc& font);
    const FontDesc& BaseFont() const { return m_font; }
    void SetColours(const QColor& background, const QColor& text);
    QColor Background() const { return m_background; }
    QColor TextColour() const { return m_textColour; }
    void SetInsets(const QMargins& insets);
    const QMargins& Insets() const { return m_insets; }
    void SetSelectionColours(const QColor& background, const QColor& text);
    void SetSelectionEnabled(bool enabled);
    bool SelectionEnabled() const { return m_selectionEnabled; }
    void SetLeftBorder(bool on);
    // Square images side by side, imageSize pixels each. Pixels of the mask colour, when
    // one is given, are transparent.
    void SetImageStrip(const QImage& strip, int imageSize, const QColor& mask = QColor());
    const QImage& ImageStrip() const { return m_imageStrip; }
    int ImageSize() const { return m_imageSize; }
    void SetHeaderBitmap(const QImage& bitmap);
    // The toolkit's message icons (information, question, error, warning) as image strip.
    void LoadMessageIcons();

    // Height of the current text laid out over the client width less room for a
    // scroll bar. Leaves the rendered state alone.
    int ContentHeight();

    // Brings the off-screen image up to date, as a paint does.
    void Render();
    void CopySelectedText();

    // Index of the hot area of the last clicked button, -1 before any.
    int ClickedButton() const { return m_clickedButton; }

    // State of the last rendering.
    int LineHeight() const { return m_lineHeight; }
    int ScrollPosition() const { return m_scrollPosition; }
    int ScrollMaximum() const { return m_scrollMaximum; }
    bool IsRendered() const { return m_rendered; }
    const std::string& RenderedText() const { return m_renderedText; }
    const QRect& ContentRect() const { return m_contentRect; }
    // The visible part: client-sized, content rows from the scroll position on.
    const QImage& Bitmap() const { return m_bitmap; }
    const std::vector<HtmlViewHotArea>& HotAreas() const { return m_layout.hotAreas; }
    const std::vector<QRect>& WordRects() const { return m_layout.wordRects; }
    const std::vector<HtmlViewTextObject>& TextObjects() const { return m_layout.textObjects; }
    const std::vector<int>& SelectedWords() const { return m_selectedWords; }
    const std::string& SelectedText() const { return m_layout.selectedText; }

    // The address a link's text opens, or nothing when it is not an http(s) or mail
    // address that can be opened safely.
    static std::optional<QUrl> LinkUrl(int kind, const std::string& text);
    // Opens URLs; replaceable so that tests record instead. Empty = the desktop's handler.
    using UrlOpener = std::function<void(const QUrl&)>;
    static void SetUrlOpener(UrlOpener opener);

    bool OnMessage(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    // One drawing step of a layout, in content coordinates; rect bounds what it paints.
    struct DrawStep
    {
        enum Kind
        {
            Fill,
            Text,
            Image
        };
        Kind kind = Fill;
        QRect rect;
        QColor colour;
        std::string text;
        unsigned format = 0;
        QFont font;
        QImage image;
        QRect source; // part of image drawn at rect's top left
    };

    struct LayoutResult
    {
        int lineHeight = 10;
        std::vector<HtmlViewHotArea> hotAreas;
        std::vector<QRect> wordRects;
        std::vector<HtmlViewTextObject> textObjects;
        std::string selectedText;
        std::vector<DrawStep> steps; // filled only when drawing
    };

    // Lays the text out over rect and returns the content height; records the drawing
    // steps when draw is set, otherwise only measures. The painter is used for measuring.
    int Layout(const std::string& text, QPainter& painter, const QRect& rect, bool draw, LayoutResult& out);
    QImage NewImage(int width, int height) const;
    void Draw(int contentHeight);
    // Paints the visible part of the last layout into the off-screen image.
    void Compose();
    void Invalidate();
    void UpdateScrollBar();
    void Redraw(); // same text and size, new selection: keeps the scroll position
    int HotAreaAt(const QPoint& contentPoint) const;
    void OpenLink(const HtmlViewHotArea& area);
    std::string CurrentText() const;

    FontDesc m_font; // empty face: 9 point in the default face
    QColor m_background{255, 255, 255};
    QColor m_textColour{0, 0, 0};
    QMargins m_insets{3, 2, 3, 2};
    int m_lineHeight = 10;
    QImage m_imageStrip;
    int m_imageSize = 16;
    QImage m_headerBitmap;
    int m_clickedButton = -1;
    LayoutResult m_layout;
    bool m_selectionEnabled = false;
    QPoint m_anchor{0, 0};
    bool m_anchorSet = false;
    std::vector<int> m_selectedWords; // ascending word indices
    QColor m_selectionBackground;
    QColor m_selectionText;
    bool m_leftBorder = false;
    int m_scrollPosition = 0;
    int m_scrollMaximum = 0;
    bool m_rendered = false;
    std::string m_renderedText;
    QRect m_contentRect;
    QImage m_bitmap;
};
