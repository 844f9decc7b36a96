#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <QByteArrayView>

struct sqlite3;
struct sqlite3_stmt;

// SQLite plumbing shared by the stores: the native handle of a connection, texts made safe
// for an SQL literal, and SQLite's errors in words a user understands.
namespace TSqlite {

// The sqlite3 handle behind an open Qt connection, null when there is none.
sqlite3 *Handle(const QSqlDatabase &db);

// Error codes with their detail (a file moved away, a read-only file) from now on.
void UseExtendedCodes(const QSqlDatabase &db);

// A text as it can go into a statement: NUL removed (SQLite would end the statement there),
// a surrogate without its partner replaced by U+FFFD (SQLite would swallow the next
// character with it). Everything else stays.
QString CleanText(const QString &text);

// The German sentence for a common SQLite error code (primary or extended), empty for others.
QString Sentence(int code);

// An error for the user: the German sentence when there is one, then SQLite's own text.
// Never the bare "not an error" SQLite reports when it has nothing to say.
QString ErrorText(const QSqlError &error);
QString ErrorText(int code, const QString &sqliteText, const QString &driverText = QString());
// The same for the last error on a native connection.
QString ErrorText(sqlite3 *db);

// One prepared statement on a native connection, stepped row by row; every failure throws
// TavolinError with ErrorText.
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
