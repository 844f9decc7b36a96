#pragma once

#include <QObject>
#include <memory>

class TDatumClass;
class TDlgFTage;
class TdlgKontakte;
class TDlgSuchen;
class TOptionClass;
class TdlgProgramInfo;
class TtvMainForm;
class Tkdmod;

// Owns the shared objects and every window, created in the program's fixed order:
// settings and dates, the main window, the dialogs, last the data module.
class TTavolinApp : public QObject {
    Q_OBJECT

public:
    TTavolinApp();
    ~TTavolinApp() override;

    TtvMainForm *mainForm() const { return m_mainForm.get(); }
    TDlgFTage *dlgFTage() const { return m_dlgFTage.get(); }
    TdlgProgramInfo *dlgProgramInfo() const { return m_dlgProgramInfo.get(); }
    TdlgKontakte *dlgKontakte() const { return m_dlgKontakte.get(); }
    TDlgSuchen *dlgSuchen() const { return m_dlgSuchen.get(); }
    Tkdmod *dataModule() const { return m_kdmod.get(); }
    TOptionClass &options() const { return *m_options; }
    TDatumClass &datum() const { return *m_datum; }

private:
    std::unique_ptr<TOptionClass> m_options;
    std::unique_ptr<TDatumClass> m_datum;
    std::unique_ptr<TtvMainForm> m_mainForm;
    std::unique_ptr<TDlgFTage> m_dlgFTage;
    std::unique_ptr<TdlgProgramInfo> m_dlgProgramInfo;
    std::unique_ptr<TdlgKontakte> m_dlgKontakte;
    std::unique_ptr<TDlgSuchen> m_dlgSuchen;
    std::unique_ptr<Tkdmod> m_kdmod;
};

// True when another copy of this user runs and has been sent the message.
bool IsAlreadyRunning(const QString &serverId, const QString &message);

// Loads tavolin_<lang>.qm for -l/--lang or LANG; German stays when none is found.
void InstallTranslator(const QStringList &arguments);
