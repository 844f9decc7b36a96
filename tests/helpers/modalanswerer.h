#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>

class QWidget;

// Answers modal windows the way a user would. Queue the answers before the action that
// opens the first window; a short timer polls QApplication::activeModalWidget().
class ModalAnswerer : public QObject {
    Q_OBJECT

public:
    struct Seen {
        QString title;
        QString text;
    };

    ModalAnswerer();
    ~ModalAnswerer() override;

    // Clicks the message box button with this standard button (QMessageBox::Ok, Yes, No).
    void answerBox(int standardButton);
    // Types the path into the file dialog's name field and accepts.
    void answerFile(const QString &path);
    // Rejects (cancels) the next modal window.
    void cancel();
    // Any other handling.
    void answerWith(std::function<void(QWidget *)> handler);

    // Windows answered so far, in order.
    const QList<Seen> &seen() const { return m_seen; }
    int pending() const { return static_cast<int>(m_queue.size()); }
    // Waits until every queued answer was used (or the timeout passed).
    bool waitDone(int timeoutMs = 5000);
    // Modal windows that get no answer (a dialog the test shows itself).
    std::function<bool(QWidget *)> skip;

private:
    void poll();
    QTimer m_timer;
    std::deque<std::function<void(QWidget *)>> m_queue;
    QWidget *m_last = nullptr;
    // the window whose answer runs now: a progress window's event loop inside the answer
    // must not hand it the next one
    QWidget *m_handling = nullptr;
    QList<Seen> m_seen;
};
