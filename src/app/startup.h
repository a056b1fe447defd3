#pragma once
#include <QString>
#include <functional>

// Start-up ----------------------------------------------------------------------------------------
// What the start-up needs of the main menu. The menu implements it; tests give a fake, so the
// sequence runs without building the window.
class StartupWindow {
public:
    virtual ~StartupWindow() = default;
    // Centres the window, whitens the lock panel, sets the title and version lines.
    virtual void S_Window_Place() = 0;
    // Texts, fonts and layout of the language.
    virtual void S_FormText_Apply() = 0;
    virtual void S_Window_Show() = 0;
    // The test address of the web service; an empty address hides the label.
    virtual void S_Url_Show(const QString &address) = 0;
    virtual void S_Menu_Lock() = 0;
    virtual void Menu_UnLock() = 0;
    // Japanese: the title line moves right and carries no unit.
    virtual void S_TitleJapanese_Move() = 0;
    // Other languages: the narrower first row and no web-service button.
    virtual void S_LayoutOther_Apply() = 0;
    // Other languages: the glucose unit after the title line.
    virtual void S_TitleUnit_Append() = 0;
};

// The whole start-up in its fixed order, run by the main menu's load. May end the program
// (S_Program_End) where a step cannot go on.
void S_Startup_Run(StartupWindow &window, const QString &commandLine);

// Command line ---------------------------------------------------------------------------------
// Applies the switches "Patient" and "Debug" of a command-line text to the globals.
void S_CommandLine_Read(const QString &commandLine);

// Web-service address --------------------------------------------------------------------------
QString F_WebBaseUrl_Get(const QString &code);
// Where a test address is shown (the main menu's address label); unset shows nothing.
std::function<void(const QString &)> &G_WebUrlShow();
