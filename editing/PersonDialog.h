#pragma once

#include "toolkit/TemplateDialog.h"

#include <string>

class CompletingComboBox;
class ImageComboBox;
class Person;
class ImageView;

// The person dialog of EditPerson: name, role and favourite flag of a director or actor.
// For a new person the name box offers the names of all persons.
class PersonDialog : public TemplateDialog
{
public:
    static constexpr int kTemplate = 157;
    static constexpr int kName = 1064;
    static constexpr int kRole = 1067;
    static constexpr int kFavourite = 1124;
    static constexpr int kPicture = 1062;
    // The persons' pictures in the general symbol strip.
    static constexpr int kSymbolDirector = 46;
    static constexpr int kSymbolActor = 44;

    PersonDialog(std::string name, int role, bool favourite, bool existing, QWidget* parent = nullptr);
    const std::string& Name() const { return m_name; }
    int Role() const { return m_role; }
    bool Favourite() const { return m_favourite; }
    CompletingComboBox* NameBox() const { return m_nameBox; }
    ImageComboBox* RoleBox() const;
    ImageView* Picture() const { return m_picture; }
    int PictureSymbol() const { return m_pictureSymbol; }

protected:
    void OnInitDialog() override;
    bool OnCommand(int id, unsigned code, QWidget* control) override;
    void OnOK() override;

private:
    void ShowRolePicture();

    std::string m_name;
    int m_role;
    bool m_favourite;
    bool m_existing;
    CompletingComboBox* m_nameBox = nullptr;
    ImageView* m_picture = nullptr;
    int m_pictureSymbol = -1;
};

// Shows the person dialog; on OK copies name, role and favourite back. The caller stores
// the person.
bool EditPerson(Person& person, QWidget* parent);
