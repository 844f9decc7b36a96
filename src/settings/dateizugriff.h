#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QString>

// Opening files by name without surprises: only regular files are opened (a FIFO would block
// the program for good, a device or a directory is no file of ours), and a failed write says
// in German what happened.
class TDateiZugriff {
    Q_DECLARE_TR_FUNCTIONS(TDateiZugriff)

public:
    // True when `path` names a regular file (a symlink to one counts), false for anything
    // else and for a path that does not exist.
    static bool IsRegular(const QString &path);
    // True when something other than a regular file stands at `path` (a FIFO, a socket, a
    // device, a directory); false for a regular file and for nothing at all.
    static bool IsOther(const QString &path);

    // Opens `file` for reading without ever blocking: the name is opened non-blocking, the
    // opened thing is checked to be a regular file, and only then handed to `file`.
    // False with a German reason in `why` otherwise (nothing is left open). The opened file
    // keeps no name (QFile::open(fd)): messages take the path from the caller.
    static bool OpenRegular(QFile &file, QIODevice::OpenMode mode, QString *why);

    // "… ist keine gewöhnliche Datei …" for a path that is a FIFO, a directory or a device.
    static QString NotRegularText(const QString &path);

    // The German sentence for an errno value of a failed read or write ("Der Datenträger ist
    // voll."), or `fallback` when there is none for it.
    static QString ErrnoText(int err, const QString &fallback = QString());
    // The same for a file device that has just failed: the errno of the failing call when the
    // caller kept it (pass 0 otherwise), else the device's own text.
    static QString ErrorText(const QFileDevice &file, int err = 0);
};
