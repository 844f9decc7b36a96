#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>
#include <QString>
#include <functional>
#include <memory>

class QThread;
class QSqlDatabase;
struct sqlite3;

// The progress window of the long jobs: one look and one behaviour for all of them. It
// appears only when the work takes a while, keeps the window painted, and is modal to its
// window, so nobody acts on a half-done calendar.
class TWorkProgress {
    Q_DECLARE_TR_FUNCTIONS(TWorkProgress)

public:
    // For the engines' progress callbacks: done and total; false once the user chose Abbrechen.
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    // How a job run by Run ended.
    enum class Ausgang { Fertig, Abgebrochen, Fehler };
    struct Ergebnis {
        Ausgang ausgang = Ausgang::Fertig;
        QString fehler; // the TavolinError's message when it failed
        bool fertig() const { return ausgang == Ausgang::Fertig; }
        bool fehlgeschlagen() const { return ausgang == Ausgang::Fehler; }
    };

    // A job on the GUI thread that reports through Progress; Abbrechen stops it at its next
    // step. The window is `objectName`, titled `title`, and says `label`.
    TWorkProgress(QWidget *parent, const QString &objectName, const QString &title,
                  const QString &label);
    ~TWorkProgress();
    TWorkProgress(const TWorkProgress &) = delete;
    TWorkProgress &operator=(const TWorkProgress &) = delete;

    Progress callback();
    void close();

    // Runs `work` with such a window and hands it the callback for its engine. A TAbbruch
    // ends it as Abgebrochen, a TavolinError as Fehler with its message (any other exception
    // goes on to the caller); the window is gone when Run returns, so the caller's box about
    // the outcome stands alone.
    static Ergebnis Run(QWidget *parent, const QString &objectName, const QString &title,
                        const QString &label, const std::function<void(const Progress &)> &work);

    // Waits for work already running on `thread`, turning the event loop meanwhile; the window
    // shows `promille` (read 20 times a second). With `abbrechen` it has the button Abbrechen
    // ("btnAbbrechen"), which calls it; the wait still lasts until the thread has ended.
    static void Warte(QWidget *parent, const QString &objectName, const QString &title,
                      const QString &label, QThread &thread, const std::function<int()> &promille,
                      const std::function<void()> &abbrechen = {});

private:
    static constexpr int kSteps = 1000;
    QProgressDialog m_dlg;
};

// Keeps the window painted while long work runs on the GUI thread and reports no progress
// of its own (a check, an index build): after a short wait an empty progress window without
// a button shows, and user input waits until it is gone.
class TBusyWindow {
public:
    TBusyWindow(QWidget *parent, const QString &objectName, const QString &title);
    ~TBusyWindow();
    TBusyWindow(const TBusyWindow &) = delete;
    TBusyWindow &operator=(const TBusyWindow &) = delete;

    void setText(const QString &text);
    // Statements run on `db` from now on keep the window painted.
    void watch(const QSqlDatabase &db);
    // To be called often by the work.
    const std::function<void()> &tick() const { return m_tick; }

private:
    void onTick();

    QWidget *m_parent;
    QString m_objectName;
    QString m_title;
    QPointer<QProgressDialog> m_dialog;
    QString m_text;
    QElapsedTimer m_clock;
    QElapsedTimer m_lastUpdate;
    sqlite3 *m_db = nullptr;
    std::function<void()> m_tick = [this] { onTick(); };
};
