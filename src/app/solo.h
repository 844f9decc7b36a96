#pragma once

// One copy per user: the start lock and the wake-up channel, a plain Unix-domain socket in
// the user's private folder. Written against the C socket interface so the program needs no
// network library at start.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class QLockFile;
class QSocketNotifier;

// The user's private folder for the wake-up channel and the start lock: XDG_RUNTIME_DIR when it
// is a private folder of the user's own and short enough for a socket address in it, else the
// first such folder Tavolin-<uid>, .1, .2, ... in the temporary folder (in /tmp when that one's
// path is too long; created when missing). Empty when there is none.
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

// The listening end of the wake-up channel, served on the GUI thread: every message a client
// sends is answered with TSoloGuard::Answer() and raises messageReceived(). The socket is
// reachable by its owner only.
class TSoloServer : public QObject {
    Q_OBJECT

public:
    explicit TSoloServer(QObject *parent = nullptr);
    ~TSoloServer() override;

    // Listens at path. The socket of a copy that is gone is replaced; anything else there (a
    // folder, a file, a link) is moved aside to path.alt (.alt.1, ...); a channel somebody
    // answers on is left alone and false returned.
    bool listen(const QString &path);
    bool isListening() const { return m_fd >= 0; }
    // Stops listening, drops every connection and removes the socket file.
    void close();

signals:
    void newConnection();
    void messageReceived();

private:
    struct Client;
    void acceptPending();
    void readClient(Client *client);
    void dropClient(Client *client);

    int m_fd = -1;
    QByteArray m_path; // the bound address, removed again by close()
    QSocketNotifier *m_notifier = nullptr;
    std::vector<std::unique_ptr<Client>> m_clients;
};
