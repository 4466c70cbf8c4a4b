#pragma once

#include "output/Report.h"
#include "platform/gui/WindowMessage.h"

#include <QFont>
#include <QWidget>

class QScrollBar;

// A scrolling, read-only text report: rows split into columns at tabs, the report tags
// for size, weight, colour, rules and percentage bars; rows with a code can be selected
// with the mouse and the arrow keys. Lays itself out into the page documents for printing.
class ReportView : public MessageWindow<QWidget>
{
public:
    explicit ReportView(QWidget* parent = nullptr);

    void AddRow(const std::string& text, int code = 0);
    void ClearRows();
    // Appends the text, long lines word-wrapped to the control's width.
    void SetReportText(const std::string& text);
    // Clears the report and shows the file's lines; false when it cannot be read.
    bool LoadTextFile(const std::string& path);
    void PrintReport(bool landscape, int left, int top, int right, int bottom, PageDocument& document);

    ReportModel& Model() { return m_model; }
    int SelectedRow() const { return m_selected; }
    int SelectedCode() const;
    void SelectRow(int row);
    int TopRow() const { return m_top; }
    int LastTopRow() const { return m_lastTop; }
    void SetTopRow(int row);
    // The row under a point of the control, -1 for none.
    int RowAt(const QPoint& point) const;
    // Screen layout for the current width (done before drawing when rows changed).
    void Layout();
    const ReportMetrics& Metrics() const { return m_metrics; }

    int defaultCommand = 0; // posted to the window on Enter
    int contextMenu = 0;    // menu resource whose first popup a right-click shows
    bool horizontalScrolling = false;
    QColor background{0xFF, 0xFF, 0xFF};
    QColor textColour{0x1E, 0x1E, 0x1E};
    QColor ruleColour{0xA0, 0xA0, 0xA0};
    QColor frameColour{0xB4, 0xD2, 0xE1};
    QColor fillColour{0xE6, 0xF0, 0xFF};
    std::vector<QColor> columnColours;
    static constexpr int kMarginX = 20;
    static constexpr int kMarginY = 15;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;

private:
    QFont CellFont(const ReportCell& cell) const;
    void UpdateScrollBars();
    void EnsureVisible(int row);
    int AvailableChars(int sizeOffset) const;

    ReportModel m_model;
    ReportMetrics m_metrics;
    int m_selected = -1;
    int m_top = 0;
    int m_lastTop = 0;
    int m_hpos = 0;
    QScrollBar* m_vbar;
    QScrollBar* m_hbar;
};
