#pragma once

#include "platform/gui/WindowMessage.h"
#include "toolkit/StripIcons.h"

#include <QComboBox>
#include <QImage>
#include <string>
#include <vector>

class BitmapItemDelegate;

// An owner-drawn drop-down list with picture items (icons from the small icon strip).
// Each item has a text with item markup, an icon number and a data value.
class ImageComboBox : public MessageWindow<QComboBox>
{
public:
    explicit ImageComboBox(QWidget* parent = nullptr);

    void SetImageStrip(const QImage& strip, int size = 16);
    const StripIcons& Icons() const { return m_icons; }

    int AddItem(const std::string& text, int icon = -1, uintptr_t data = 0);
    int InsertItem(int index, const std::string& text, int icon = -1, uintptr_t data = 0);
    std::string ItemText(int index) const;
    int ItemIcon(int index) const;
    uintptr_t ItemData(int index) const;
    void SetItemData(int index, uintptr_t data);
    int FindItemData(uintptr_t data) const;
    // The current item without notifying the owner (-1: none).
    int GetCurSel() const { return currentIndex(); }
    void SetCurSel(int index) { setCurrentIndex(index); }
    std::vector<std::string> Texts() const;

    int ItemHeight() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    // The letter key rule from the current item; notifies the owner when it moved.
    bool SelectByLetter(QChar letter);

    StripIcons m_icons;
    BitmapItemDelegate* m_delegate;
};
