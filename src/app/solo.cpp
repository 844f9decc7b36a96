#include "solo.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSocketNotifier>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// A folder of this user that nobody else can enter. Without followLink a symlink never counts,
// so one planted in the temporary folder is skipped.
bool isPrivateFolder(const QString &path, bool followLink) {
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    const int rc = followLink ? ::stat(native.constData(), &st) : ::lstat(native.constData(), &st);
    return rc == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

// How long a second start keeps knocking while the first copy is still starting up.
constexpr int kHandOverMs = 10000;
constexpr int kRetryMs = 100;
// How long a start waits to hand its message over, and a listener probes a leftover address.
constexpr int kConnectMs = 500;
constexpr int kSendMs = 1000;
constexpr int kProbeMs = 200;

// Room an address needs after its folder ("/Tavolin." and the server's name): a folder too long
// to leave it is not used, since a socket address has room for 107 bytes only.
constexpr qsizetype kNameRoom = 32;
bool roomForAddress(const QString &folder) {
    return QFile::encodeName(folder).size() + kNameRoom < qsizetype(sizeof(sockaddr_un::sun_path));
}

bool fillAddress(const QByteArray &path, sockaddr_un &addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (path.isEmpty() || std::size_t(path.size()) >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.constData(), std::size_t(path.size()));
    return true;
}

int newSocket() { return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0); }

int msLeft(const QDeadlineTimer &deadline) {
    return int(std::clamp<qint64>(deadline.remainingTime(), 0, 60000));
}

// Waits for events on fd until the deadline: the returned events, 0 on time-out, -1 on error.
int waitFor(int fd, short events, const QDeadlineTimer &deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int rc = ::poll(&p, 1, msLeft(deadline));
        if (rc < 0 && errno == EINTR) continue;
        return rc <= 0 ? rc : p.revents;
    }
}

// The connected socket, or -1 when nobody listens at path. A full queue (a copy too busy to
// take its connections) is tried again until the time-out. A stopped copy's socket connects
// too: the system queues the connection for it.
int connectTo(const QByteArray &path, int timeoutMs) {
    sockaddr_un addr{};
    if (!fillAddress(path, addr)) return -1;
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const int fd = newSocket();
        if (fd < 0) return -1;
        int rc = ::connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr);
        if (rc == 0) return fd;
        int err = errno;
        if (err == EINTR || err == EINPROGRESS) {
            // the connection goes on by itself: wait until it is made or refused
            if (waitFor(fd, POLLOUT, deadline) > 0) {
                socklen_t len = sizeof err;
                if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0) return fd;
            }
        }
        ::close(fd);
        if (err != EAGAIN || deadline.hasExpired()) return -1;
        QThread::msleep(10);
    }
}

bool sendAll(int fd, const QByteArray &data, const QDeadlineTimer &deadline) {
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::send(fd, data.constData() + done, std::size_t(data.size() - done),
                                 MSG_NOSIGNAL);
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (deadline.hasExpired() || waitFor(fd, POLLOUT, deadline) <= 0) return false;
        } else {
            return false;
        }
    }
    return true;
}

// Reads until the running copy's answer arrived, the other end closed or the time ran out.
bool awaitAnswer(int fd, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    QByteArray got;
    while (!got.contains(TSoloGuard::Answer())) {
        if (deadline.hasExpired() || waitFor(fd, POLLIN, deadline) <= 0) return false;
        char buf[64];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n > 0)
            got.append(buf, n);
        else if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
            return false;
    }
    return true;
}

// A listening socket bound at path, or -1 with errno set.
int bindAt(const QByteArray &path) {
    sockaddr_un addr{};
    if (!fillAddress(path, addr)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    const int fd = newSocket();
    if (fd < 0) return -1;
    // the socket file bind creates takes these bits (less the umask): the owner's only
    if (::fchmod(fd, 0600) != 0 ||
        ::bind(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) != 0) {
        const int err = errno;
        ::close(fd);
        errno = err;
        return -1;
    }
    if (::listen(fd, 16) != 0) {
        const int err = errno;
        ::close(fd);
        ::unlink(path.constData());
        errno = err;
        return -1;
    }
    return fd;
}

// Moves whatever is not a socket at path aside (a folder, a file, a link: nothing of it is
// lost) to the first free name path.alt, path.alt.1, ...; false when that fails.
bool moveAside(const QByteArray &path) {
    for (int i = 0; i < 100; ++i) {
        const QByteArray aside =
            path + (i == 0 ? QByteArray(".alt") : ".alt." + QByteArray::number(i));
        if (::renameat2(AT_FDCWD, path.constData(), AT_FDCWD, aside.constData(),
                        RENAME_NOREPLACE) == 0)
            return true;
        if (errno == EINVAL || errno == ENOSYS) {
            // a file system without the no-replace rename: look first (our own folder)
            struct stat st {};
            if (::lstat(aside.constData(), &st) == 0) continue;
            return ::rename(path.constData(), aside.constData()) == 0;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}
} // namespace

QString SoloFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && roomForAddress(runtime) && isPrivateFolder(runtime, true))
        return runtime;
    // The temporary folder is shared: take the first candidate that is our own private folder,
    // in a fixed order, so every copy of this user arrives at the same one. A temporary folder
    // too long for an address gives way to /tmp.
    QString temp = QDir::tempPath();
    if (!roomForAddress(temp + QStringLiteral("/Tavolin-4294967295.99")))
        temp = QStringLiteral("/tmp");
    const QString base = temp + QStringLiteral("/Tavolin-%1").arg(::getuid());
    for (int i = 0; i < 100; ++i) {
        const QString candidate = i == 0 ? base : base + QLatin1Char('.') + QString::number(i);
        ::mkdir(QFile::encodeName(candidate).constData(), 0700); // fails when it exists: fine
        if (isPrivateFolder(candidate, false)) return candidate;
    }
    return QString();
}

TSoloGuard::TSoloGuard() = default;
TSoloGuard::~TSoloGuard() = default;

bool TSoloGuard::IsAlreadyRunning(const QString &serverId, const QString &message) {
    if (m_lock) return false;
    const QString folder = SoloFolder();
    if (folder.isEmpty()) return false; // nowhere safe to guard: run unguarded
    const QString server = folder + QStringLiteral("/Tavolin.") + serverId;
    auto lock = std::make_unique<QLockFile>(server + QStringLiteral(".lock"));
    // A lock of a copy that is gone counts as stale (QLockFile checks the process); one left
    // unreadable by a crash, after a short while. A live holder keeps its lock either way:
    // QLockFile removes a stale lock only when it can flock() the file.
    lock->setStaleLockTime(2000);
    const QDeadlineTimer deadline(kHandOverMs);
    const QByteArray address = QFile::encodeName(server);
    for (;;) {
        if (lock->tryLock(0)) {
            m_lock = std::move(lock);
            return false;
        }
        if (lock->error() != QLockFile::LockFailedError) return false; // cannot lock: run
        const int fd = connectTo(address, kConnectMs);
        if (fd >= 0) {
            // a stopped copy's socket still takes the message: only its answer shows it lives
            m_answered = sendAll(fd, message.toUtf8(), QDeadlineTimer(kSendMs)) &&
                         awaitAnswer(fd, AnswerMs);
            ::close(fd);
            return true;
        }
        // the holder lives but does not answer (yet): never open a second window
        if (deadline.hasExpired()) return true;
        QThread::msleep(kRetryMs);
    }
}

struct TSoloServer::Client {
    int fd = -1;
    QSocketNotifier *notifier = nullptr;
};

TSoloServer::TSoloServer(QObject *parent) : QObject(parent) {}

TSoloServer::~TSoloServer() { close(); }

bool TSoloServer::listen(const QString &path) {
    if (isListening()) return false;
    const QByteArray native = QFile::encodeName(path);
    int fd = bindAt(native);
    if (fd < 0 && errno == EADDRINUSE) {
        struct stat st {};
        if (::lstat(native.constData(), &st) == 0 && S_ISSOCK(st.st_mode)) {
            // left by a crashed copy: replace it only when nobody answers on it
            const int probe = connectTo(native, kProbeMs);
            if (probe >= 0) {
                ::close(probe);
                return false;
            }
            ::unlink(native.constData());
        } else if (!moveAside(native)) {
            // no socket (a folder, a file, a link): nothing a copy listens on, kept aside
            return false;
        }
        fd = bindAt(native);
    }
    if (fd < 0) return false;
    m_fd = fd;
    m_path = native;
    m_notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TSoloServer::acceptPending);
    return true;
}

void TSoloServer::close() {
    for (const std::unique_ptr<Client> &c : m_clients) {
        c->notifier->setEnabled(false);
        c->notifier->deleteLater();
        ::close(c->fd);
    }
    m_clients.clear();
    if (m_fd < 0) return;
    m_notifier->setEnabled(false);
    m_notifier->deleteLater();
    m_notifier = nullptr;
    ::close(m_fd);
    m_fd = -1;
    ::unlink(m_path.constData());
    m_path.clear();
}

void TSoloServer::acceptPending() {
    for (;;) {
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return; // none left (or no descriptor free: the notifier comes back)
        }
        auto client = std::make_unique<Client>();
        client->fd = fd;
        client->notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
        Client *raw = client.get();
        connect(client->notifier, &QSocketNotifier::activated, this,
                [this, raw] { readClient(raw); });
        m_clients.push_back(std::move(client));
        emit newConnection();
    }
}

void TSoloServer::readClient(Client *client) {
    bool got = false;
    bool ended = false;
    for (;;) {
        char buf[512];
        const ssize_t n = ::recv(client->fd, buf, sizeof buf, 0);
        if (n > 0) {
            got = true;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            ended = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
            break;
        }
    }
    if (got) {
        // the second start waits for this to know the copy is alive
        const QByteArray answer = TSoloGuard::Answer();
        ssize_t w;
        do {
            w = ::send(client->fd, answer.constData(), std::size_t(answer.size()), MSG_NOSIGNAL);
        } while (w < 0 && errno == EINTR);
    }
    if (ended) dropClient(client);
    // last: a receiver may close the server, and with it every client
    if (got) emit messageReceived();
}

void TSoloServer::dropClient(Client *client) {
    const auto it = std::find_if(m_clients.begin(), m_clients.end(),
                                 [client](const auto &c) { return c.get() == client; });
    if (it == m_clients.end()) return;
    client->notifier->setEnabled(false);
    client->notifier->deleteLater();
    ::close(client->fd);
    m_clients.erase(it);
}
