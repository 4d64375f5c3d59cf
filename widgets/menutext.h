#pragma once
// The captions of the program's menu entries and buttons by number, in the
// current language: the frame's menus, the editors' "new" buttons and the
// score board's menu share them, so a caption reads the same everywhere.

#include <QString>

class MenuText
{
public:
    // Menu ids of the frame's own menus and entries.
    enum MenuId {
        FileMenuId = 0,
        FileSeparatorId = 98,
        QuitId = 99,
        SettingsMenuId = 100,
        FontId = 101,
        StyleMenuId = 103,
        FileEndSeparatorId = 109,
        LanguageId = 110,
        NameFormatMenuId = 140,
        FirstNameFirstId = 141,
        LastNameFirstId = 142,
        DecimalMenuId = 145,
        DecimalCommaId = 146,
        DecimalPointId = 147,
        SettingsSeparatorId = 179,
        ToolsMenuId = 200,
        ApplicationMenuId = 300,
        HelpMenuId = 900,
        HelpId = 901,
        AboutId = 912,
        AboutProgramId = 913,
        TutorialsId = 980,
        AboutQtId = 990,
        TooltipsId = 991,
        LanguageNoticeId = 1000
    };

    // The caption of an id in the current language; "unknown id" for an
    // id without a row.
    static QString text(int id);
};
