#pragma once
// The backup tests' look into backup folders and calendar files.

#include "mainenv.h"

#include "dlgcontacts.h"
#include "dlgsearchdb.h"
#include "dlgsicherungen.h"
#include "dumpfile.h"
#include "sicherung.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QTreeWidget>
#include <QRegularExpression>
#include <algorithm>
#include <sys/file.h>

inline const QDate kDay(2023, 4, 12);

inline QStringList dayRows() {
    return {insertRow(1, kDay, 1, QStringLiteral("erster Eintrag")),
            insertRow(2, kDay, 5, QStringLiteral("Ärger mit der Bank")),
            insertRow(3, kDay.addDays(1), 22, QStringLiteral("Geburtstag"))};
}

// The copies of one calendar file, by the name pattern alone, in its own folder inside the
// backup folder, oldest first.
inline QStringList copiesIn(const QString &folder, const QString &calendarFile) {
    const QString own = TSicherung(folder).KalenderOrdner(calendarFile);
    const QRegularExpression re(QLatin1Char('^') +
                                QRegularExpression::escape(QFileInfo(calendarFile).completeBaseName()) +
                                QStringLiteral(" \\d{4}-\\d{2}-\\d{2} \\d{2}-\\d{2}-\\d{2}-\\d{3}\\.db$"));
    QStringList l;
    for (const QString &f : QDir(own).entryList(QDir::Files | QDir::Hidden, QDir::Name))
        if (re.match(f).hasMatch()) l << QDir(own).filePath(f);
    return l;
}

inline qint64 entryCount(const QString &file) {
    return sqlValue(file, QStringLiteral("SELECT COUNT(*) FROM TAGEBUCH")).toLongLong();
}

// Makes the backup folder impossible: a file stands where it would be.
inline bool blockFolder(const QString &folder) {
    if (!QDir().mkpath(QFileInfo(folder).absolutePath())) return false;
    QFile f(folder);
    return f.open(QIODevice::WriteOnly) && f.write("kein Ordner") > 0;
}

inline QAbstractButton *button(QWidget *dialog, const char *name) {
    return dialog->findChild<QAbstractButton *>(QString::fromLatin1(name));
}
