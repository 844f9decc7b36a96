/*
 * Helpers for the reliability tests. A Locker holds a calendar file under an exclusive SQLite
 * transaction on a connection of its own. storedText reads one entry's text straight from the
 * file. oneEntryCalendar builds a calendar with one entry on kDay and opens it on that day.
 * typeInMemo appends typed text at the memo's end. Locker takes its connection names from the same
 * g_connection counter as the direct-SQL helpers, so the names stay unique.
 */
#pragma once
// The reliability tests' calendars, locks and typing helpers.

#include <QProgressDialog>
#include <QTextBlock>
#include <QtTest>
#include <limits>
#include <unistd.h>

#include "dtavolin.h"
#include "kalcheck.h"
#include "mainenv.h"
#include "modalanswerer.h"
#include "optionclass.h"
#include "sqlite.h"
#include "tavolinapp.h"
#include "tvmain.h"

inline const QDate kDay(2024, 5, 17);

// A second connection that holds the calendar locked, as another program would.
class Locker {
public:
    // Each Locker takes a fresh number from the shared counter. If BEGIN EXCLUSIVE fails, for
    // example because another connection already holds the file, locked() reports false and the
    // caller learns that no lock is held.
    explicit Locker(const QString &file) : m_name(QStringLiteral("locker_%1").arg(++g_connection)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        db.open();
        QSqlQuery q(db);
        m_locked = q.exec(QStringLiteral("BEGIN EXCLUSIVE;"));
    }
    ~Locker() { release(); }
    bool locked() const { return m_locked; }
    void release() {
        // An empty name marks a Locker that was already released, so the destructor does nothing
        // after an explicit release.
        if (m_name.isEmpty()) return;
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            QSqlQuery q(db);
            q.exec(QStringLiteral("ROLLBACK;"));
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
        m_name.clear();
    }

private:
    QString m_name;
    bool m_locked = false;
};

inline QString storedText(const QString &file, qint64 index) {
    return sqlValue(file,
                    QStringLiteral("SELECT EREIGNIS FROM TAGEBUCH WHERE TAGINDEX = %1").arg(index))
        .toString();
}

// The program's own calendar with one entry on kDay, opened on that day.
inline bool oneEntryCalendar(Env &env, const QString &file,
                      const QString &stored = QStringLiteral("alt")) {
    if (!env.calendarWith(file, {insertRow(1, kDay, 1, stored)})) return false;
    env.selectDay(kDay);
    // The day view must show exactly the one inserted entry; otherwise the setup counts as failed.
    return env.win()->DayEntryCount() == 1;
}

inline void typeInMemo(Env &env, const QString &text) {
    QTextCursor c = env.memo()->textCursor();
    c.movePosition(QTextCursor::End);
    env.memo()->setTextCursor(c);
    typeText(env.memo(), text);
}
