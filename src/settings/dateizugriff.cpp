/*
 * Decides what stands at a path with stat(), opens only regular files, and turns failures into
 * German sentences. OpenRegular opens the name itself with POSIX open() in non-blocking mode,
 * checks the opened descriptor with fstat(), switches it back to blocking and only then hands it
 * to the QFile. When open() fails, IsOther and NotRegularText replace the system message for
 * things that are no file. ErrnoText maps errno values to sentences. ErrorText uses it directly
 * when the caller kept errno, or else by finding the system text inside the device's own message.
 */
#include "dateizugriff.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool TDateiZugriff::IsRegular(const QString &path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool TDateiZugriff::IsOther(const QString &path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISREG(st.st_mode);
}

QString TDateiZugriff::NotRegularText(const QString &path) {
    return tr("„%1“ ist keine gewöhnliche Datei (etwa ein Ordner, eine Pipe oder ein Gerät) "
              "und wird nicht geöffnet.",
              "rsdatei_keine_datei")
        .arg(QFileInfo(path).fileName());
}

bool TDateiZugriff::OpenRegular(QFile &file, QIODevice::OpenMode mode, QString *why) {
    // ReadWrite sets both mode bits, so it is tested as a whole before WriteOnly alone; a mode
    // without WriteOnly opens read-only.
    int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    if ((mode & QIODevice::ReadWrite) == QIODevice::ReadWrite)
        flags |= O_RDWR;
    else if (mode & QIODevice::WriteOnly)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    // Plain WriteOnly becomes O_WRONLY|O_TRUNC|O_CREAT; WriteOnly|Append becomes
    // O_WRONLY|O_APPEND|O_CREAT and keeps the content; ReadWrite without Truncate keeps it too.
    if (mode & QIODevice::WriteOnly) {
        if (!(mode & (QIODevice::Append | QIODevice::ReadOnly | QIODevice::ExistingOnly)) ||
            (mode & QIODevice::Truncate))
            flags |= O_TRUNC;
        if (mode & QIODevice::Append) flags |= O_APPEND;
        if (!(mode & QIODevice::ExistingOnly)) flags |= O_CREAT;
        if (mode & QIODevice::NewOnly) flags |= O_EXCL;
    }
    const QString path = file.fileName();
    // The 0666 is still reduced by the process umask for a file that gets created.
    const int fd = ::open(QFile::encodeName(path).constData(), flags, 0666);
    if (fd < 0) {
        // errno is saved first because IsOther calls stat(), which may overwrite it.
        const int err = errno;
        // a socket cannot be opened at all (ENXIO): say what it is, not what open said
        if (why)
            *why = IsOther(path) ? NotRegularText(path)
                                 : ErrnoText(err, QString::fromLocal8Bit(::strerror(err)));
        return false;
    }
    struct stat st {};
    // The descriptor itself is checked, not the name again, so what is accepted is exactly what
    // was opened.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (why) *why = NotRegularText(path);
        return false;
    }
    // back to blocking reads and writes: the non-blocking open only kept a FIFO from hanging
    const int fl = ::fcntl(fd, F_GETFL);
    if (fl != -1) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    // On success the QFile owns the descriptor and closes it; on failure it is closed here, so
    // nothing stays open.
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (why) *why = file.errorString();
        return false;
    }
    return true;
}

// The default fallback is an empty string, which ErrorText tests to see that no sentence exists.
QString TDateiZugriff::ErrnoText(int err, const QString &fallback) {
    switch (err) {
    case ENOSPC:
        return tr("Der Datenträger ist voll.", "rsdatei_voll");
    case EDQUOT:
        return tr("Das Speicherkontingent auf dem Datenträger ist erschöpft.", "rsdatei_quota");
    case EROFS:
        return tr("Der Datenträger ist schreibgeschützt.", "rsdatei_rofs");
    case EACCES:
    case EPERM:
        return tr("Keine Berechtigung für diese Datei oder diesen Ordner.", "rsdatei_recht");
    case EIO:
        return tr("Der Datenträger meldet einen Lese- oder Schreibfehler.", "rsdatei_eio");
    case EFBIG:
        return tr("Die Datei ist zu groß für den Datenträger.", "rsdatei_gross");
    case ENOENT:
        return tr("Die Datei oder ihr Ordner existiert nicht.", "rsdatei_fehlt");
    default:
        return fallback;
    }
}

QString TDateiZugriff::ErrorText(const QFileDevice &file, int err) {
    if (err != 0) {
        const QString t = ErrnoText(err);
        if (!t.isEmpty()) return t;
    }
    // Qt's text is strerror() of the failing call; map the common ones back to German
    const QString own = file.errorString();
    // A substring match on each strerror() text in this order; the first hit wins, and a message
    // matching none is returned unchanged.
    for (const int e : {ENOSPC, EDQUOT, EROFS, EACCES, EIO, EFBIG}) {
        if (own.contains(QString::fromLocal8Bit(::strerror(e)))) return ErrnoText(e);
    }
    return own;
}
