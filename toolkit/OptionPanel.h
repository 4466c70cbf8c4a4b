#pragma once

#include "platform/gui/DrawSurface.h"
#include "platform/gui/WindowMessage.h"

#include <QImage>
#include <QWidget>
#include <string>
#include <vector>

class QScrollBar;

// One entry of an option panel. The text is "title|explanation|button text"; the
// explanation and the button text are shown when the panel's display flags say so.
struct OptionEntry
{
    std::string text;
    int icon = -1; // into the 32-px option icon strip
    int command = 0;
    QRect rect; // in content coordinates (before scrolling)
};

// A scrolling panel of option entries, each with a 32-px icon. A click (press and
// release on the same entry) posts WM_COMMAND(command) to the frame.
class OptionPanel : public MessageWindow<QWidget>
{
public:
    static constexpr int kMaxEntries = 40;

    explicit OptionPanel(QWidget* parent = nullptr);

    // Returns the entry's index, or -1 when the panel is full.
    int AddEntry(const std::string& text, int icon, int command);
    void Clear();
    int EntryCount() const { return static_cast<int>(m_entries.size()); }
    const OptionEntry& Entry(int index) const { return m_entries.at(index); }
    // Where the entry is now, in client coordinates.
    QRect EntryRect(int index) const;
    // The entry under a point in client coordinates, or -1.
    int EntryAt(const QPoint& point) const;

    void SetIconStrip(const QImage& strip);
    void SetDisplayFlags(bool explanation, bool buttonText);

    int ScrollPosition() const { return m_position; }
    int ScrollMaximum() const { return m_maximum; }
    void SetScrollPosition(int position);
    bool Pressed() const { return m_pressed >= 0; }

    QWidget* frame = nullptr; // receives the commands; none: the top-level window
    bool converted = false;

    QColor background{255, 255, 255};
    QColor hoverBackground{238, 244, 252};
    QColor border{224, 224, 224};
    QColor titleColour{0, 51, 153};
    QColor textColour{40, 40, 40};
    QColor buttonBackground{237, 233, 217};
    QColor buttonText{0, 0, 0};

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    struct Parts
    {
        std::string title, explanation, button;
    };
    Parts Split(const std::string& text) const;
    void Layout();
    void SetHover(int index);

    std::vector<OptionEntry> m_entries;
    QImage m_iconStrip;
    bool m_showExplanation = false;
    bool m_showButton = false;
    QScrollBar* m_bar;
    int m_clientWidth = 0;
    int m_position = 0;
    int m_maximum = 0;
    int m_pressed = -1;
    int m_hover = -1;
};
