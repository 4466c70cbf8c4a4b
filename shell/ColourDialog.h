#pragma once

#include "toolkit/TemplateDialog.h"

class LabelledImage;

// "Farben wählen": a preview picture and a link per colour set. A click on a link or on
// its picture chooses the set and ends the dialog with OK; Cancel leaves the choice at -1.
class ColourDialog : public TemplateDialog
{
public:
    static constexpr int kTemplate = 167;
    // Pictures and links of the sets 0, 1 and 2.
    static constexpr int kPictures[3] = {1101, 1100, 1099};
    static constexpr int kLinks[3] = {1102, 1103, 1104};

    // current: the set in use, whose picture is marked.
    explicit ColourDialog(int current, QWidget* parent = nullptr);
    // The set chosen, -1 while none was.
    int Chosen() const { return m_chosen; }
    LabelledImage* Picture(int set) const;

protected:
    void OnInitDialog() override;
    bool OnCommand(int id, unsigned code, QWidget* control) override;

private:
    int m_current;
    int m_chosen = -1;
    LabelledImage* m_pictures[3] = {};
};

// Shows the colour dialog: the set chosen, -1 when it was cancelled,
// MainWindow::kColourDialogNotShown when it could not be built.
int ChooseColourSet(QWidget* parent, int current);
