#pragma once

#include "platform/FileChangeWatch.h"

#include "platform/gui/WindowMessage.h"
#include "shell/MainPage.h"
#include "shell/PageHost.h"

#include <functional>
#include <QMainWindow>

class QMenu;
class QToolBar;
class QTimer;

// The main window: one page at a time with its menu and toolbar, the side panel at the
// left and the status bar. Commands go to the page first, then to the main window.
class MainWindow : public MessageWindow<QMainWindow>
{
public:
    MainWindow();
    ~MainWindow() override;

    bool ShowPage(int index, bool noHistory = false);
    void GoBack();
    // Enables and checks the command actions of the window and its menus (at idle time).
    void UpdateCommandStates();
    MainPage* Page() const { return m_host->Page(); }
    PageHost* Host() const { return m_host; }
    QToolBar* ToolBar() const { return m_toolbar; }

    // The left-hand side panel, set by the shell when it builds one, and what refreshes
    // it when a page is shown.
    void SetSidePanel(QWidget* panel);
    QWidget* SidePanelWidget() const { return m_sidePanel; }
    std::function<void()> sidePanelRefresh;
    // Reloads the panel's texts and colours (53260).
    std::function<void()> sidePanelReload;
    // The commands the main window runs for the panel (32795, 32811): run, and whether enabled.
    std::function<bool(int command)> sidePanelCommand;
    std::function<bool(int command)> sidePanelEnabled;
    // Called after a page lent, returned, edited or deleted films: the panel counts the
    // overdue loans again.
    std::function<void()> loansChanged;
    // Enters and stores one new film (the wizard); false when the user closed it. Set by
    // the pages at start-up; the main window repeats it while no page takes 32775. A hook, not
    // a call, so that tests can stand in for the modal wizard.
    static std::function<bool(QWidget* parent, uint32_t& filmId)> newFilm;

    // The colour dialog (template 167): the colour set chosen, -1 when cancelled,
    // kColourDialogNotShown when it could not be shown. Unset until the pages bring it;
    // until then, and while it cannot be shown, the colour question stays pending. A hook,
    // not a call, so that tests can stand in for the modal dialog.
    static std::function<int(QWidget* parent)> colourDialog;
    static constexpr int kColourDialogNotShown = -2;
    // The view options of the film page in its last mode (32873 sent while another page is
    // shown, e.g. from the options page); stores what was chosen. Unset: disabled. A hook
    // because the view options dialog belongs to the pages, which sit above the shell.
    static std::function<void(QWidget* parent)> viewOptions;

    // The film search dialog (32778) on the view state's search: true on OK. Set by the
    // pages; a hook, not a call, so that tests can stand in for the modal dialog.
    static std::function<bool(QWidget* parent)> searchDialog;

    // Whether a command is enabled now: the page decides first, then the main window. On a
    // read-only catalogue the commands that change it are off whatever the page says.
    bool CommandEnabled(int command) const;
    // A catalogue that can only be read: its writing commands are off and the title says so.
    void SetReadOnly(bool readOnly);
    bool ReadOnly() const { return m_readOnly; }
    // Runs a command as a click on its menu item or button would.
    void RunCommand(int command);
    // Enables the command items of a menu (a context menu) as the commands are now.
    void UpdateMenu(QMenu& menu) const;

    bool OnMessage(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    // Looks whether the store file was written since the last look (nothing of it is read
    // when not) and, when it was, reads the master data and persons again and lets the side
    // panel and the page show the changes. Nothing is looked at while a modal dialog is open:
    // the change is then shown after it closed. True when the page was refreshed. Runs every
    // kStoreCheckMs while the window is active and when it becomes active.
    bool CheckStoreChanges();
    static constexpr int kStoreCheckMs = 2000;

protected:
    // Main-window commands; true when handled.
    virtual bool OnCommand(int command);
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void InstallMenuAndToolbar(MainPage* page);
    void UpdateTitle();

    PageHost* m_host;
    QWidget* m_central;
    QWidget* m_sidePanel = nullptr;
    QToolBar* m_toolbar = nullptr;
    bool m_toolbarShown = true;
    bool m_readOnly = false;
    QTimer* m_idle;
    QTimer* m_storeCheck;
    FileChangeWatch m_storeWatch;
};

// Whether a command changes the catalogue (off while it can only be read).
bool CommandWritesCatalogue(int command);

// The page to start on from the setting "LastChild" (0..7, anything else 7).
int StartPage(int lastChild);
// The value "LastChild" gets when the program closes on a page.
int LastChildFor(int currentPage);
