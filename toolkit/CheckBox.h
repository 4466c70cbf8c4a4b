#pragma once

#include "platform/gui/WindowMessage.h"

#include <QCheckBox>
#include <QImage>

// A check box whose box comes from the toolkit's 13×13 check box strip (six images:
// unchecked, checked, indeterminate, then the same disabled) or is drawn when there is
// no strip. A click toggles; a 3-state box cycles unchecked, checked, indeterminate. The
// owner gets BN_CLICKED after the state changed.
class CheckBox : public MessageWindow<QCheckBox>
{
public:
    enum Check
    {
        Unchecked = 0,
        Checked = 1,
        Indeterminate = 2
    };
    static constexpr int kBoxSize = 13;

    explicit CheckBox(QWidget* parent = nullptr);

    void SetThreeState(bool threeState) { setTristate(threeState); }
    bool IsThreeState() const { return isTristate(); }
    int GetCheck() const;
    void SetCheck(int check);

    // The strip image for the current state.
    int BoxImage() const;

    QImage boxStrip;                  // the 13×13 check box strip; null: drawn boxes
    QColor background{255, 255, 255}; // kTransparent: the parent's background
    QColor textColour{40, 40, 40};

protected:
    void paintEvent(QPaintEvent*) override;
    void nextCheckState() override;
    bool hitButton(const QPoint& pos) const override;
};
