#pragma once

#include "catalogue/FilmLending.h"
#include "toolkit/TemplateDialog.h"

#include <vector>

class ImageComboBox;
class Film;

// The multi-edit dialog: storage location, owner, medium, rating and age rating for
// several films. A combo without selection stands for the films' own values.
class MultiEditDialog : public TemplateDialog
{
public:
    static constexpr int kTemplate = 185;
    static constexpr int kHeading = 1139;
    static constexpr int kAgeRating = 1030;
    static constexpr int kLocation = 1036;
    static constexpr int kOwner = 1038;
    static constexpr int kMedium = 1040;
    static constexpr int kRating = 1039;

    explicit MultiEditDialog(MultiEditValues values, QWidget* parent = nullptr);

    const MultiEditValues& Values() const { return m_values; }
    ImageComboBox* Combo(int id) const;

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    void FillMasterCombo(int id, int kind, uint32_t selected);

    MultiEditValues m_values;
};

// Shows the multi-edit dialog for the films; on OK the values to apply.
bool AskMultiEdit(const std::vector<Film>& films, QWidget* parent, MultiEditValues& values);
