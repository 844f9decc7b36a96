#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QString>
#include <exception>
#include <functional>

class QIODevice;
class TOptionClass;
struct sqlite3;

// What an export holds besides the schema and the contacts.
enum class TDumpKind {
    Kalender,          // every diary entry
    KontakteFeiertage, // only the special days (category 22)
};

// Thrown when the progress callback asked to stop; whatever was begun is undone.
class TDumpCancelled : public std::exception {
public:
    const char *what() const noexcept override { return "cancelled"; }
};

// Writes a calendar as an SQL dump (one statement a line, UTF-8) and runs such a dump on a
// calendar. Knows no windows: the main window, tests and the bench all use it the same way.
// Works on an open calendar connection through SQLite's own interface, which the large
// diaries need for speed. Every error is a TavolinError.
class TDumpFile {
    Q_DECLARE_TR_FUNCTIONS(TDumpFile)

public:
    // done and total in rows (export) or bytes (import); returns false to stop.
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    TDumpFile(TOptionClass &options, const QSqlDatabase &db);

    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // Counts the rows an export of this kind will write, so that progress has a total.
    void BeginExport(TDumpKind kind);

    // The 9 schema statements and the 22 default categories.
    void WriteSchema(QIODevice &out);
    // One line per contact, ordered by name and first name, numbered from 1.
    void WriteKontakte(QIODevice &out);
    // One line per entry (all of them, or the special days only), ordered by date and
    // category, numbered from 1.
    void WriteTagebuch(QIODevice &out, TDumpKind kind);

    // Runs every line of the file in one transaction, then makes the lookup indexes and sets
    // the header values. Only DROP TABLE, CREATE TABLE, CREATE INDEX and INSERT on the
    // calendar's three tables are allowed, one statement a line. On any error or a cancel
    // everything is rolled back and the calendar is as it was.
    void Import(const QString &fileName);

    // Statements run by the last Import, for tests and the bench.
    qint64 importedStatements() const { return m_statements; }

private:
    sqlite3 *Handle() const;
    QString EntriesQuery(TDumpKind kind) const;
    void Step(qint64 done, qint64 total) const;
    void Advance(); // one row written

    TOptionClass &m_options;
    QSqlDatabase m_db;
    Progress m_progress;
    qint64 m_total = 0;
    qint64 m_done = 0;
    qint64 m_statements = 0;
};
