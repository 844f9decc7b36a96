#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

#include "abbruch.h"

class QIODevice;
class TOptionClass;
struct sqlite3;

// What an export holds besides the schema and the contacts.
enum class TDumpKind {
    Kalender,          // every diary entry
    KontakteFeiertage, // only the special days (category 22)
};

// Writes a calendar as an SQL dump (one statement a line, UTF-8) and runs such a dump on a
// calendar. Knows no windows: the main window, tests and the bench all use it the same way.
// Works on an open calendar connection through SQLite's own interface, which the large
// diaries need for speed. Every error is a TavolinError; a stop through the progress callback
// (or a No to ConfirmUnchecked) throws TAbbruch.
class TDumpFile {
    Q_DECLARE_TR_FUNCTIONS(TDumpFile)

public:
    // done and total in rows (export) or bytes (import); returns false to stop.
    using Progress = std::function<bool(qint64 done, qint64 total)>;
    // Asked for a dump without the closing line (written before the line existed), after
    // every line ran and before anything is committed; true imports it.
    using ConfirmUnchecked = std::function<bool(qint64 entries, qint64 contacts)>;

    // The first and the last line of every dump: comments, so any SQL shell still reads it.
    // The last one proves the file is whole and unchanged: it counts the lines of each kind
    // and carries the SHA-256 (64 lower-case hex digits) of every byte of the file before it,
    // from the first byte up to and including the line feed of the line above it. Without
    // `sha256Hex` it is the closing line of the previous version, which counted only.
    // The first line tells a cut file from an old one.
    static QByteArray HeaderLine();
    static QByteArray EndLine(qint64 categories, qint64 contacts, qint64 entries,
                              qint64 specialDays, QByteArrayView sha256Hex = {});

    // Stored values the export wrote unchanged because they are no date.
    struct OddValues {
        qint64 entries = 0;
        qint64 firstEntryIndex = 0;
        qint64 contacts = 0;
        qint64 firstContactIndex = 0;
        qint64 count() const { return entries + contacts; }
    };

    TDumpFile(TOptionClass &options, const QSqlDatabase &db);

    void setProgress(Progress progress) { m_progress = std::move(progress); }
    void setConfirmUnchecked(ConfirmUnchecked confirm) { m_confirm = std::move(confirm); }

    // Counts the rows an export of this kind will write, so that progress has a total.
    void BeginExport(TDumpKind kind);

    // The first line, the 9 schema statements and the 22 default categories.
    void WriteSchema(QIODevice &out);
    // One line per contact, ordered by name and first name, numbered from 1.
    void WriteKontakte(QIODevice &out);
    // One line per entry (all of them, or the special days only), ordered by date and
    // category, numbered from 1.
    void WriteTagebuch(QIODevice &out, TDumpKind kind);
    // The closing line with the number of lines of each kind the writers above wrote and the
    // checksum of every byte they wrote since WriteSchema.
    void WriteEnd(QIODevice &out);
    // What the writers kept as stored because it is no date.
    const OddValues &oddValues() const { return m_odd; }

    // Runs every line of the file in one transaction, then makes the lookup indexes and sets
    // the header values. Only a regular file is read. Only the statements the writers above
    // write are allowed, one a line: the schema lines as written, and INSERT ... VALUES with
    // literal values, texts as texts. Before the commit the lines run are checked against
    // the closing line, its counts and its checksum (a dump without the first and the last
    // line is imported only when ConfirmUnchecked says so), the dates against the calendar
    // (a value of the form yyyy-mm-dd must be a real day of the years 0001 to 9999, unless
    // the checksum proves the export wrote it so) and the calendar against the schema the
    // program needs. On any error, a No or a cancel everything is rolled back and the
    // calendar is as it was.
    void Import(const QString &fileName);

    // Statements run by the last Import, for tests and the bench.
    qint64 importedStatements() const { return m_statements; }

private:
    sqlite3 *Handle() const;
    // The 9 schema statements, the same for writing and for reading.
    QStringList SchemaLines() const;
    QString EntriesQuery(TDumpKind kind) const;
    void Step(qint64 done, qint64 total) const;
    void Advance(); // one row written

    TOptionClass &m_options;
    QSqlDatabase m_db;
    Progress m_progress;
    ConfirmUnchecked m_confirm;
    OddValues m_odd;
    qint64 m_categoriesWritten = 0;
    qint64 m_contactsWritten = 0;
    qint64 m_entriesWritten = 0;
    qint64 m_specialWritten = 0;
    QCryptographicHash m_hash{QCryptographicHash::Sha256}; // of every byte since WriteSchema
    qint64 m_total = 0;
    qint64 m_done = 0;
    qint64 m_statements = 0;
};
