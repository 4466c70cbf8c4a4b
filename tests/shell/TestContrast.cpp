/*
 * Checks that each colour set stays readable, by measuring the contrast of the colour pairs it
 * puts together on screen. Luminance turns a colour into its relative brightness and Contrast
 * makes a ratio of two of them. The first test holds that arithmetic against known ratios, so that
 * the second can rely on it when it runs through the sets and compares each pair with its own
 * limit.
 */
#include "shell/ColourSets.h"
#include "toolkit/Palette.h"

#include <cmath>
#include <gtest/gtest.h>
#include <QColor>

namespace {

// WCAG 2 relative luminance and contrast ratio.
double Luminance(const QColor& c)
{
    auto channel = [](int v) {
        // Channels up to 10 take the linear branch (10 / 255 = 0.0392); from 11 on the power curve
        // applies.
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so white gives 1.0 and black 0.0.
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double Contrast(const QColor& a, const QColor& b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

TEST(Contrast, RatioOfKnownPairs)
{
    EXPECT_NEAR(Contrast(Qt::black, Qt::white), 21.0, 0.01);
    // Grey 118 has a luminance of about 0.181, so 1.05 / 0.231 = 4.54, just above the 4.5 limit
    // used below.
    EXPECT_NEAR(Contrast(QColor(118, 118, 118), Qt::white), 4.54, 0.01);
    EXPECT_NEAR(Contrast(Qt::white, Qt::white), 1.0, 0.001);
}

// Every colour set: text against its background reaches 4.5 : 1; links, the selected rows
// against the list and the focus marks (drawn in the text colour) reach 3 : 1.
TEST(Contrast, EveryColourSetReachesWcagAa)
{
    for (int set = 0; set < kColourSetCount; ++set) {
        // Start each round from the startup palette, so that a colour one set leaves alone cannot
        // come from the set before it.
        ApplyStartupPalette();
        ToolkitPalette p = Palette();
        ASSERT_TRUE(ApplyColourSetTo(p, set));
        const struct
        {
            const char* what;
            QColor front, back;
            double needed;
        } pairs[] = {
            {"dialog text on the frame", p.frameText, p.frameBackground, 4.5},
            {"dialog text on the panel", p.panelText, p.panelBackground, 4.5},
            {"heading bar", p.headingBarText, p.headingBarBackground, 4.5},
            {"head window", p.headWndText, p.headWndBackground, 4.5},
            {"group rows", p.groupRowText, p.groupRowBackground, 4.5},
            {"selected rows' text", p.selectionText, p.selectionBackground, 4.5},
            {"tab text", p.tabText, p.tabBackground, 4.5},
            {"selected tab", p.tabSelectedText, p.tabStripBackground, 4.5},
            {"column bar", p.columnText, p.columnBackground, 4.5},
            {"group buttons", p.groupButtonText, p.groupButtonFill, 4.5},
            {"page header", p.headerText, p.headerColour, 4.5},
            {"side panel", p.sidePanelText, p.sidePanelBackground, 4.5},
            {"list text", p.panelText, p.controlBackground, 4.5},
            {"links on the panel", p.linkColour, p.panelBackground, 3.0},
            {"links on the frame", p.linkColour, p.frameBackground, 3.0},
            {"blue text on the panel", p.blueColour, p.panelBackground, 4.5},
            {"selected rows against the list", p.selectionBackground, p.controlBackground, 3.0},
        };
        for (const auto& pair : pairs) {
            // EXPECT rather than ASSERT, so one run lists every pair that falls short, with its
            // colours and ratio.
            EXPECT_GE(Contrast(pair.front, pair.back), pair.needed)
                << "set " << set << ": " << pair.what << " " << pair.front.name().toStdString() << " on "
                << pair.back.name().toStdString() << " is " << Contrast(pair.front, pair.back);
        }
    }
}
