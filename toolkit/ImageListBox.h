#pragma once

#include "platform/gui/WindowMessage.h"
#include "toolkit/StripIcons.h"

#include <QImage>
#include <QListWidget>
#include <string>

class BitmapItemDelegate;

// An owner-drawn list box with picture items, the highlight colours for the selection and
// a focus rectangle.
class ImageListBox : public MessageWindow<QListWidget>
{
public:
    explicit ImageListBox(QWidget* parent = nullptr);

    void SetImageStrip(const QImage& strip, int size = 16);
    const StripIcons& Icons() const { return m_icons; }

    int AddItem(const std::string& text, int icon = -1, uintptr_t data = 0);
    std::string ItemText(int index) const;
    int ItemIcon(int index) const;
    uintptr_t ItemData(int index) const;
    int GetCurSel() const { return currentRow(); }
    // Selects without notifying the owner.
    void SetCurSel(int index);

    int ItemHeight() const;

protected:
    void keyboardSearch(const QString& search) override;

private:
    StripIcons m_icons;
    BitmapItemDelegate* m_delegate;
    bool m_quiet = false; // selection changed by the program
};
