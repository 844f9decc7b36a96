#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>
#include <optional>

#include "meldung.h"

class QWidget;

// Answers modal windows the way a user would. Queue the answers before the action that
// opens the first window. The program's message boxes are answered through TMeldung's hook
// without being shown; file dialogs, progress windows and other dialogs are found by a short
// timer polling QApplication::activeModalWidget().
// The question every "Neu" asks after the file name; tests that make a plain calendar answer
// it with "Nein" and leave it out of the boxes they compare.
inline constexpr char kVerschluesselnFrage[] = "Mit Passwort verschlüsseln?";

class ModalAnswerer : public QObject {
    Q_OBJECT

public:
    struct Seen {
        QString title;
        QString text;
        int vorgabe = 0; // the message box's button that Enter presses
    };

    ModalAnswerer();
    ~ModalAnswerer() override;

    // Answers a message box with this standard button (QMessageBox::Ok, Yes, No, Cancel).
    void answerBox(int standardButton);
    // Types the path into the file dialog's name field and accepts.
    void answerFile(const QString &path);
    // Rejects (cancels) the next modal window; a message box gets Escape.
    void cancel();
    // Any other handling; a message box this meets is shown for real.
    void answerWith(std::function<void(QWidget *)> handler);

    // Windows answered so far, in order.
    const QList<Seen> &seen() const { return m_seen; }
    int pending() const { return static_cast<int>(m_queue.size()); }
    // Waits until every queued answer was used (or the timeout passed).
    bool waitDone(int timeoutMs = 5000);
    // Modal windows that get no answer (a dialog the test shows itself).
    std::function<bool(QWidget *)> skip;
    // Told of a message box that came while no answer was queued; it is then answered with
    // Escape. Without it such a box is shown.
    std::function<void(const QString &titleAndText)> unanswered;

private:
    enum class Kind { Box, Cancel, Other };
    struct Entry {
        Kind kind;
        int button;
        std::function<void(QWidget *)> handler;
    };
    std::optional<int> answerMeldung(const TMeldung::Box &box);
    void poll();
    QTimer m_timer;
    std::deque<Entry> m_queue;
    TMeldung::Antwort m_previous;
    QWidget *m_last = nullptr;
    // the window whose answer runs now: a progress window's event loop inside the answer
    // must not hand it the next one
    QWidget *m_handling = nullptr;
    QList<Seen> m_seen;
};
