#pragma once

#include <QObject>
#include <memory>

class QLockFile;

class TDatumClass;
class TDlgFTage;
class TdlgKontakte;
class TDlgSuchen;
class TOptionClass;
class TdlgProgramInfo;
class TtvMainForm;
class Tkdmod;

// Owns the shared objects and every window: settings and dates, the main window, the data
// module at start; each dialog is created on first use, so a start pays only for what it shows.
// A dialog never opened leaves its section of the settings file as it was.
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
    TOptionClass &options() const { return *m_options; }
    TDatumClass &datum() const { return *m_datum; }

private:
    std::unique_ptr<TOptionClass> m_options;
    std::unique_ptr<TDatumClass> m_datum;
    std::unique_ptr<TtvMainForm> m_mainForm;
    std::unique_ptr<Tkdmod> m_kdmod;
    // created on first use; mutable so the accessors stay what they were for callers
    mutable std::unique_ptr<TDlgFTage> m_dlgFTage;
    mutable std::unique_ptr<TdlgProgramInfo> m_dlgProgramInfo;
    mutable std::unique_ptr<TdlgKontakte> m_dlgKontakte;
    mutable std::unique_ptr<TDlgSuchen> m_dlgSuchen;
};

// The user's private folder for the wake-up channel and the start lock: XDG_RUNTIME_DIR when it
// is a private folder of the user's own, else the first such folder Tavolin-<uid>, .1, .2, ...
// in the temporary folder (created when missing). Empty when there is none.
QString SoloFolder();

// Keeps one copy per user. The first start takes a lock in SoloFolder() and holds it as long as
// the guard lives; probing and taking the lock is one atomic step.
class TSoloGuard {
public:
    TSoloGuard();
    ~TSoloGuard();
    TSoloGuard(const TSoloGuard &) = delete;
    TSoloGuard &operator=(const TSoloGuard &) = delete;

    // True when another copy holds the lock: it has been sent the message (retried while that
    // copy is still starting), and the caller ends. False when this guard took the lock, or
    // when there is no private folder to guard in.
    bool IsAlreadyRunning(const QString &serverId, const QString &message);
    // After IsAlreadyRunning returned true: the running copy confirmed the message within
    // AnswerMs. False for a copy that is frozen (stopped, hanging) or never opened its channel.
    bool RunningCopyAnswered() const { return m_answered; }
    static constexpr int AnswerMs = 3000;
    // What a running copy sends back for every message it got.
    static QByteArray Answer() { return QByteArrayLiteral("OK"); }

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_answered = false;
};

// Loads tavolin_<lang>.qm for -l/--lang or LANG; German stays when none is found.
void InstallTranslator(const QStringList &arguments);
