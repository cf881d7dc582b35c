// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program-wide state: folders, the settings record and the globals filled at start-up.
// It lives in one object so that tests can start from a fresh one (AppContext::reset).
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QRect>
#include <QString>

namespace zv {

// The settings record; field names follow the settings file keys.
struct TBeall {
    QString ArchiveFolder;
    QString Html;
    int Betumeret = 9;
    bool TeljesKep = true;
    QString DatabaseFolder;
    QString AlapVaros;
    QString SortField;
    int Bal = 5;
    int Felul = 5;
    int Magas = 400;
    int Szeles = 640;
    bool LoginRequired = false;
    QString CurrentUser;
    QString NyelviFile;
    bool LanguageFileInUse = false;
};

struct AppContext {
    QString ProgramFolder; // folder of the executable, real letter case, no trailing separator
    QString UserFolder;    // all-users data folder + "Zelvanor" (or ProgramFolder when portable)
    QString SettingsPath;  // UserFolder + "Zelvanor.ini"
    QRect WorkArea;        // desktop work area at start-up
    QColor SortColumnColor{255, 255, 185};

    TBeall Beall;           // DatabaseFolder, SortField, LoginRequired, CurrentUser and
                            // LanguageFileInUse live in the record as well
    int FilterSection = -1; // member filter in force; -1 while none applies
    int FilterType = -1;
    // Started with "kiir": windows and reports write their built-in texts into the language
    // file instead of reading it.
    bool ExportLanguageMode = false;

    // Test seams: when valid, these replace the system date and clock.
    QDate fixedToday;
    QDateTime fixedNow;

    // Fresh context computed from the running process and the environment
    // (ZELVANOR_USER_FOLDER overrides UserFolder, for tests); a portable installation
    // (ApplyPortableInstallation, paths.h) is already applied.
    static AppContext& reset();
};

AppContext& app(); // the current context (created by reset() on first use)
QDate today();     // app().fixedToday when set, else the system date
QDateTime now();   // app().fixedNow when set, else the system clock

} // namespace zv
