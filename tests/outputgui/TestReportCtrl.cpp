/*
 * Drives the report control with real mouse and key events and checks which rows become selected,
 * which command reaches the parent and what a printed row turns into. Click positions are derived
 * from the row heights in the laid-out model, so the window is shown and laid out first. The
 * printing test fills a page document and needs no visible window.
 */
#include "output/gui/ReportView.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTest>

namespace {

// Receives the commands the report posts.
class CommandSink : public MessageWindow<QWidget>
{
public:
    bool OnMessage(unsigned message, WPARAM wParam, LPARAM, LRESULT&) override
    {
        // The command code is in the low word of wParam; the notification code in the high word is
        // dropped.
        if (message == WM_COMMAND)
            commands.push_back(static_cast<int>(LoWord(wParam)));
        return message == WM_COMMAND;
    }
    std::vector<int> commands;
};

void Screenshot(QWidget* w, const QString& name)
{
    const QByteArray folder = qgetenv("FLIMO_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    w->grab().save(QString::fromLocal8Bit(folder) + "/" + name + ".png");
}

} // namespace

TEST(ReportCtrl, RowsSelectionAndKeys)
{
    CommandSink window;
    window.resize(500, 400);
    auto* report = new ReportView(&window);
    report->setGeometry(0, 0, 500, 400);
    report->defaultCommand = 32799;
    report->AddRow("<h1><b>Matrix", 0);
    report->AddRow("Titel:\t<b>Matrix", 1);
    report->AddRow("<line>", 0);
    report->AddRow("Genre:\tScience-Fiction", 2);
    report->AddRow("Anteil:\t<prozent>-25", 0);
    report->AddRow("Farbe:\t<red><blue>rot", 3);
    // Six rows were added before, so this text would make seven. More than eight rows appear only
    // if the 300 unbroken characters are split.
    report->SetReportText("<small><gray>Beschreibung:\t" + std::string(300, 'x') + " ende");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    report->Layout();
    EXPECT_EQ(report->Model().rowHeights[2], report->Metrics().spacing);
    EXPECT_GT(report->Model().rows.size(), 8u); // the long line wrapped
    Screenshot(&window, "report-control");

    // Clicks select rows with a code only.
    int y = ReportView::kMarginY;
    // The top of a row is the margin plus the heights of the rows before it.
    std::vector<int> tops;
    for (int h : report->Model().rowHeights) {
        tops.push_back(y);
        y += h;
    }
    QTest::mouseClick(report, Qt::LeftButton, {}, QPoint(60, tops[1] + 2));
    EXPECT_EQ(report->SelectedRow(), 1);
    EXPECT_EQ(report->SelectedCode(), 1);
    QTest::mouseClick(report, Qt::LeftButton, {}, QPoint(60, tops[2] + 1));
    EXPECT_EQ(report->SelectedRow(), -1);

    // Arrow keys skip rows without a code.
    report->SelectRow(1);
    // The codes by row are 0, 1, 0, 2, 0, 3, so Down goes from row 1 to 3 and then to 5.
    QTest::keyClick(report, Qt::Key_Down);
    EXPECT_EQ(report->SelectedRow(), 3);
    QTest::keyClick(report, Qt::Key_Down);
    EXPECT_EQ(report->SelectedRow(), 5);
    QTest::keyClick(report, Qt::Key_Up);
    EXPECT_EQ(report->SelectedRow(), 3);
    QTest::keyClick(report, Qt::Key_Return);
    // The command is posted, so the event loop has to run before the sink holds it.
    QTest::qWait(20);
    ASSERT_EQ(window.commands.size(), 1u);
    EXPECT_EQ(window.commands[0], 32799);
}

TEST(ReportCtrl, PrintsIntoThePageDocument)
{
    ReportView report;
    report.resize(400, 300);
    report.AddRow("Titel:\t<b>Matrix", 1);
    PageDocument d;
    report.PrintReport(true, 10, 10, 10, 10, d);
    EXPECT_EQ(d.width, 2970);
    // The tab splits the row into label and value, and "<b>" becomes a property of the value
    // instead of text.
    ASSERT_EQ(d.objects.size(), 2u);
    EXPECT_EQ(d.objects[1].text, "Matrix");
    EXPECT_TRUE(d.objects[1].bold);
}
