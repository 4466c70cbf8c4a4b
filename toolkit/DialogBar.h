#pragma once

#include "platform/gui/WindowMessage.h"
#include "toolkit/TemplateDialog.h"

#include <optional>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <vector>

class CollapsiblePanelList;

// A panel docked in the frame, built from a dialog template like a page: its controls are
// converted with the bar's colours, a "<group>" button becomes the bar's group list, the
// markers 20480 and 49201 become rounded panels and 49320 marks a vertical position. A
// click in the logo rectangle posts the logo command to the main window.
class DialogBar : public TemplateDialog
{
public:
    static constexpr int kSecondPanelMarker = 49201;
    static constexpr int kPositionMarker = 49320;
    static constexpr int kDefaultLogoCommand = 53265;
    static constexpr int kTimerPeriod = 60000; // ms

    explicit DialogBar(int templateId, QWidget* parent = nullptr);

    // Builds the bar from its template as a child of the frame.
    bool CreateBar(QWidget* frame);

    CollapsiblePanelList* PanelList() const { return m_groups; }
    const std::vector<QRect>& PanelRects() const { return m_panels; }
    // The top of marker 49320, when the template has one.
    std::optional<int> MarkedPosition() const { return m_markedPosition; }

    void SetLogo(const QRect& rect, int command = 0);
    int LogoCommand() const { return m_logoCommand ? m_logoCommand : kDefaultLogoCommand; }
    bool TimerRunning() const { return m_timer.isActive(); }

    QWidget* mainWindow = nullptr; // receives the logo command; none: the top-level window
    QColor barBackground;
    QColor barText;
    QColor markerFill;
    QColor markerBorder;

    bool OnMessage(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

protected:
    // Derived bars call this first when they override it.
    void OnInitDialog() override;
    // Every 60 seconds once the bar is built.
    virtual void OnBarTimer() {}

    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void PaintBar(QPainter& painter, const QRect& clip);

    CollapsiblePanelList* m_groups = nullptr;
    std::vector<QRect> m_panels;
    std::optional<int> m_markedPosition;
    QRect m_logo;
    int m_logoCommand = 0;
    QTimer m_timer;
};
