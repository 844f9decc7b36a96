#pragma once

#include "solo.h"

#include <QObject>
#include <memory>

class TDatumClass;
class TDlgFTage;
class TdlgKontakte;
class TDlgSuchen;
class TOptionClass;
class TdlgProgramInfo;
class TKalender;
class TtvMainForm;
class Tkdmod;

// Owns the shared objects and every window: settings and dates, the calendar object, the main
// window, the data module at start; each dialog is created on first use, so a start pays only
// for what it shows. A dialog never opened leaves its section of the settings file as it was.
class TTavolinApp : public QObject {
    Q_OBJECT

public:
    TTavolinApp();
    ~TTavolinApp() override;

    TtvMainForm *mainForm() const { return m_mainForm.get(); }
    // Each creates its dialog on the first call (restoring its stored bounds then).
    TDlgFTage *dlgFTage() const;
    TdlgProgramInfo *dlgProgramInfo() const;
    TdlgKontakte *dlgKontakte() const;
    TDlgSuchen *dlgSuchen() const;
    // Whether any dialog has been created yet (without creating one).
    bool dialogsErzeugt() const {
        return m_dlgFTage || m_dlgProgramInfo || m_dlgKontakte || m_dlgSuchen;
    }
    Tkdmod *dataModule() const { return m_kdmod.get(); }
    // The one open calendar, handed to the main window and every dialog that works on it.
    TKalender &kalender() const { return *m_kalender; }
    TOptionClass &options() const { return *m_options; }
    TDatumClass &datum() const { return *m_datum; }

private:
    std::unique_ptr<TOptionClass> m_options;
    std::unique_ptr<TDatumClass> m_datum;
    std::unique_ptr<TKalender> m_kalender;
    std::unique_ptr<TtvMainForm> m_mainForm;
    std::unique_ptr<Tkdmod> m_kdmod;
    // created on first use; mutable so the accessors stay what they were for callers
    mutable std::unique_ptr<TDlgFTage> m_dlgFTage;
    mutable std::unique_ptr<TdlgProgramInfo> m_dlgProgramInfo;
    mutable std::unique_ptr<TdlgKontakte> m_dlgKontakte;
    mutable std::unique_ptr<TDlgSuchen> m_dlgSuchen;
};

// Loads tavolin_<lang>.qm for -l/--lang or LANG; German stays when none is found.
void InstallTranslator(const QStringList &arguments);
