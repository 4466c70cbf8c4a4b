#pragma once

#include "catalogue/FilmSearch.h"
#include "toolkit/TemplateDialog.h"

class CompletingComboBox;
class PersonList;

// The film search dialog: a search by title or EAN code, or by director or actor. It
// works on the search criteria it is given (the film page's), so that it offers the
// previous search again; it searches nothing itself beyond collecting the persons.
class FilmSearchDialog : public TemplateDialog
{
public:
    static constexpr int kTemplate = 158;
    static constexpr int kTitle = 1025;
    static constexpr int kInDescription = 1071;
    static constexpr int kFindFilm = 1072;
    static constexpr int kPerson = 1026;
    static constexpr int kFindPerson = 1073;

    // Creating the dialog clears the criteria other than the texts (also when it is then
    // cancelled).
    FilmSearchDialog(FilmSearch& search, const PersonList& persons, QWidget* parent = nullptr);

    // The person side decides the default button: true after the person box had the focus.
    bool PersonSideActive() const { return m_personSide; }
    CompletingComboBox* PersonBox() const { return m_personBox; }

protected:
    void OnInitDialog() override;
    bool OnCommand(int id, unsigned code, QWidget* control) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void OnOK() override;

private:
    void ReadControls();
    void SetPersonSide(bool active);
    void FindFilm();
    void FindPerson();

    FilmSearch& m_search;
    const PersonList& m_persons;
    CompletingComboBox* m_personBox = nullptr;
    bool m_personSide = false;
};

// Shows the film search dialog on the criteria; true on OK, with a complete text search
// (byText) or person search in them.
bool SearchFilmsDialog(FilmSearch& search, QWidget* parent);
