#pragma once

#include "shell/MainPage.h"

#include <functional>
#include <string>
#include <vector>

class OptionPanel;

// One item of the options page: its text ("title|explanation|button text"), icon and command.
struct OptionItem
{
    int text;
    int icon;
    int command;
    bool operator==(const OptionItem&) const = default;
};

// The items in the order shown. The language item is there only when languages can be
// chosen, the update item only when an update address is set.
std::vector<OptionItem> OptionItems(bool languageChoice, bool updateAddress);

// The options page: a panel of option items, each opening a dialog or starting a function.
class OptionsPage : public MainPage
{
public:
    static constexpr int kTemplate = 133;
    static constexpr int kMenu = 134;
    static constexpr int kPanel = 1002;

    OptionsPage();

    OptionPanel* Panel() const;
    std::optional<bool> CommandEnabled(int command) const override;

    // What the commands open; tests replace them. Each gets the page as parent.
    struct Actions
    {
        std::function<void(QWidget*)> masterData;
        std::function<bool(QWidget*)> backup;        // true: data were restored, the program ends
        // What an import left: the titles not entered (to save) and their list to print
        // (under a heading for each outcome); from a plain list of titles both are it.
        struct ImportLeft
        {
            ImportLeft(std::vector<std::string> notEntered = {}) : titles(notEntered), lines(std::move(notEntered)) {}
            std::vector<std::string> titles;
            std::vector<std::string> lines;
        };
        std::function<ImportLeft(QWidget*)> import;
        std::function<bool(QWidget*)> transfer;      // true: the program ends
        std::function<bool(QWidget*)> youthProtection;
        std::function<bool(QWidget*)> languageOptions; // true on OK
        std::function<bool(const std::string& address)> openAddress;
        std::function<void(QWidget*, const std::vector<std::string>&)> printNotFound;
    };
    static Actions& TheActions();

protected:
    void OnInitDialog() override;
    bool OnCommand(int id, unsigned code, QWidget* control) override;

private:
    void PostToMainWindow(int command);
};

// Registers the options page with the page switching and fills its actions with the
// program's dialogs.
void RegisterOptionPage();
