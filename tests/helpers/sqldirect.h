/*
 * Reads and writes a calendar file through short-lived SQLite connections, apart from the
 * program's own connection. Each helper takes a fresh connection name from g_connection, opens the
 * file, runs its SQL, closes the connection and removes it before returning. Because of this, no
 * handle stays open or holds the file between calls. sqlValue builds on sqlRows. makeCalendarFile
 * assembles the program's schema statements and hands them to sqlExec, and insertRow produces the
 * INSERT text that callers pass as rows.
 */
#pragma once
// Direct access to a calendar file beside the program's own connection.

#include <QByteArray>
#include <QDate>
#include <QDebug>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "optionclass.h"

// Inline, so every test file that includes this header shares one counter and connection names
// never repeat within a run.
inline int g_connection = 0;

inline QList<QVariantList> sqlRows(const QString &file, const QString &sql) {
    const QString name = QStringLiteral("tst_direct_%1").arg(++g_connection);
    QList<QVariantList> rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        // A failed open or a failed statement gives an empty list plus a warning in the test log,
        // so an empty result alone does not show which one happened.
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql)) {
                while (q.next()) {
                    QVariantList row;
                    for (int i = 0; i < q.record().count(); ++i)
                        row << q.value(i);
                    rows << row;
                }
            } else {
                qWarning() << "direct query failed:" << sql << q.lastError().text();
            }
        } else {
            qWarning() << "direct open failed:" << file << db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

inline bool sqlExec(const QString &file, const QStringList &statements) {
    const QString name = QStringLiteral("tst_direct_%1").arg(++g_connection);
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        // A failed open returns false without running anything. The first failing statement stops
        // the loop, and the statements after it are not run.
        ok = db.open();
        QSqlQuery q(db);
        for (const QString &sql : statements) {
            if (!ok) break;
            ok = q.exec(sql);
            if (!ok) qWarning() << "direct statement failed:" << sql << q.lastError().text();
        }
        // finish releases the last statement before close, so the file is not held by an
        // unfinished query.
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

inline QVariant sqlValue(const QString &file, const QString &sql) {
    const QList<QVariantList> rows = sqlRows(file, sql);
    // An empty result, or a first row without columns, gives an invalid QVariant. toString turns
    // that into an empty string and toLongLong into 0.
    return rows.isEmpty() || rows.first().isEmpty() ? QVariant() : rows.first().first();
}

inline QByteArray fileBytes(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    return f.readAll();
}

// A calendar file as the program makes it, with these rows, written in one transaction (a
// commit per statement would wait for the disk each time).
inline bool makeCalendarFile(TOptionClass &o, const QString &file, const QStringList &rows,
                             bool lookupIndexes = true) {
    QStringList sql = {QStringLiteral("BEGIN;"), o.NutzerPragma(), o.ProgramPragma(),
                       o.SQLTagCreate(),         o.SQLKatCreate(), o.SQLKonCreate(),
                       o.SQLTagIndex(),          o.SQLKatIndex(),  o.SQLKonIndex()};
    sql += o.SQLKatInsert();
    if (lookupIndexes) sql += o.SQLTagLookupIndexes();
    sql += rows;
    sql += QStringLiteral("COMMIT;");
    return sqlExec(file, sql);
}

inline QString insertRow(int index, const QDate &date, int category, const QString &storedText) {
    QString text = storedText;
    // Single quotes are doubled so the text fits inside an SQL string literal, for example Peter's
    // becomes Peter''s.
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QStringLiteral("INSERT INTO TAGEBUCH VALUES(%1,'%2',%3,'%4');")
        .arg(index)
        .arg(date.toString(QStringLiteral("yyyy-MM-dd")))
        .arg(category)
        .arg(text);
}

// Rows with their column names.
inline QList<QVariantMap> sqlRecords(const QString &file, const QString &sql) {
    const QString name = QStringLiteral("tst_direct_%1").arg(++g_connection);
    QList<QVariantMap> rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            if (!q.exec(sql)) qWarning() << "direct query failed:" << sql << q.lastError().text();
            while (q.next()) {
                QVariantMap row;
                for (int i = 0; i < q.record().count(); ++i)
                    row.insert(q.record().fieldName(i), q.value(i));
                rows << row;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}
