#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Points configuration, data and runtime folders of a program run into the test's own
// temporary folder, so no test touches the user's settings, backups or socket.
inline void UseTestFolders(const QTemporaryDir &tmp) {
    QDir(tmp.path()).mkpath(QStringLiteral("config"));
    QDir(tmp.path()).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(tmp.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(tmp.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(tmp.filePath(QStringLiteral("data"))));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(tmp.filePath(QStringLiteral("runtime"))));
}
