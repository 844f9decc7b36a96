#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

struct sqlite3;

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

} // namespace TSqlite
