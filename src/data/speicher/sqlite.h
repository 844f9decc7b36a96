#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <QByteArrayView>
#include <QSqlQuery>
#include <QStringList>

#include "tavolinerror.h"

struct sqlite3;
struct sqlite3_stmt;

// SQLite plumbing shared by the stores: the native handle of a connection, texts made safe
// for an SQL literal, and SQLite's errors in words a user understands.
namespace TSqlite {

// The sqlite3 handle behind an open Qt connection, null when there is none.
sqlite3 *Handle(const QSqlDatabase &db);

// What SQLite opens for a calendar is a file path, or for an encrypted calendar the name of
// its image in SQLite's memory database ("file:/tavolin-<n>?vfs=memdb"), which every
// connection of this process reaches by that name. True for such a name.
bool IstSpeicherName(const QString &name);
// Opens a native connection on a path or a memory name (sqlite3_open_v2 with the URI flag a
// memory name needs); a memory name's connection keeps its temporary data and journal in
// memory. Returns SQLite's result code; *db must be closed by the caller in any case.
int Oeffnen(const QString &name, int flags, sqlite3 **db);
// The same settings on a connection opened otherwise (Qt's): nothing of a memory image may
// reach a temporary file. Does nothing for a file path.
void SpeicherEinstellen(sqlite3 *db, const QString &name);

// Error codes with their detail (a file moved away, a read-only file) from now on.
void UseExtendedCodes(const QSqlDatabase &db);

// A text as it can go into a statement: NUL removed (SQLite would end the statement there),
// a surrogate without its partner replaced by U+FFFD (SQLite would swallow the next
// character with it). Everything else stays.
QString CleanText(const QString &text);

// The German sentence for a common SQLite error code (primary or extended), empty for others.
QString Sentence(int code);

// What an SQLite result code (primary or extended) means for the calendar file.
TFehlerArt Art(int code);

// An error for the user: the German sentence when there is one, then SQLite's own text.
// Never the bare "not an error" SQLite reports when it has nothing to say.
QString ErrorText(const QSqlError &error);
QString ErrorText(int code, const QString &sqliteText, const QString &driverText = QString());
// The same for the last error on a native connection.
QString ErrorText(sqlite3 *db);

// The error to throw: ErrorText with the kind of SQLite's result code.
TavolinError Error(const QSqlError &error);
TavolinError Error(int code, const QString &sqliteText, const QString &driverText = QString());
TavolinError Error(sqlite3 *db);

// Runs sql on q; a failure throws Error.
void Exec(QSqlQuery &q, const QString &sql);
// A forward-only query on db that has run sql; throws like Exec.
QSqlQuery Run(const QSqlDatabase &db, const QString &sql);
// Prepares sql on q for bound values, and runs what was prepared; both throw like Exec.
void Prepare(QSqlQuery &q, const QString &sql);
void ExecPrepared(QSqlQuery &q);

// A change by key must reach exactly one row. None: throws `missing` (the caller's words for
// the vanished row); more than one: the key is in the file twice, which only a damaged file
// allows.
void ExpectOneRow(int changed, qint64 key, const QString &missing);

// What PRAGMA quick_check said about a file.
struct QuickCheckResult {
    bool finished = false; // it ran to its end, or the file could not be read at all
    QStringList findings;  // empty when the file is sound
    QString stopped;       // why it stopped early (interrupted, locked), when not finished
};
// Runs PRAGMA quick_check on a native connection. A file SQLite cannot even read yields its
// error text as the one finding.
QuickCheckResult QuickCheck(sqlite3 *db);

// A private connection on an image in memory (an encrypted calendar decrypted), read-only;
// the image is copied into SQLite's memory, and wiped and freed with the connection.
// Throws Error when SQLite cannot take it.
class AbbildVerbindung {
public:
    explicit AbbildVerbindung(QByteArrayView image);
    ~AbbildVerbindung();
    AbbildVerbindung(const AbbildVerbindung &) = delete;
    AbbildVerbindung &operator=(const AbbildVerbindung &) = delete;
    sqlite3 *db() const { return m_db; }

private:
    void freigeben();
    sqlite3 *m_db = nullptr;
    unsigned char *m_puffer = nullptr;
    qint64 m_groesse = 0;
};

// One prepared statement on a native connection, stepped row by row; every failure throws
// Error.
class Statement {
public:
    Statement(sqlite3 *db, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    void bind(int no, const QString &text);
    // True while there is a row.
    bool next();
    // The column of that name (case ignored), -1 when there is none.
    int columnIndex(const QString &name) const;
    bool isNull(int col) const;
    qint64 int64(int col) const;
    // The column's UTF-8 text, valid until the next step.
    QByteArrayView bytes(int col) const;
    QString text(int col) const;

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_st = nullptr;
};

} // namespace TSqlite
