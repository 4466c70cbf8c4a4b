#pragma once

#include "catalogue/FilmLending.h"
#include "toolkit/TemplateDialog.h"

#include <string>
#include <vector>

class CompletingComboBox;
class Film;
class ImageView;

// The lending dialog: to whom the films go. Its borrower box offers the borrowers of
// the catalogue and completes what is typed; the films are lent today.
class LendDialog : public TemplateDialog
{
public:
    static constexpr int kTemplate = 182;
    static constexpr int kHeading = 1025;
    static constexpr int kCover = 1091;
    static constexpr int kBorrowerLabel = 1201;
    static constexpr int kBorrower = 1064;
    static constexpr int kDate = 1065;
    // Headings longer than this are shown without the large font.
    static constexpr size_t kLongHeading = 30;

    LendDialog(LendingValues values, std::vector<std::string> borrowers, QWidget* parent = nullptr);

    const std::string& Borrower() const { return m_borrower; }
    CompletingComboBox* BorrowerBox() const { return m_borrowerBox; }
    ImageView* Cover() const { return m_cover; }

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    LendingValues m_values;
    std::vector<std::string> m_borrowers;
    std::string m_borrower;
    CompletingComboBox* m_borrowerBox = nullptr;
    ImageView* m_cover = nullptr;
};

// Shows the lending dialog for the films (at least one); on OK the borrower typed.
bool AskLending(const std::vector<Film>& films, QWidget* parent, std::string& borrower);
