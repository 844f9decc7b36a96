/*
 * Gives the stores access to the native sqlite3 handle behind a Qt connection, strips text that
 * SQLite would misread in a statement, and turns SQLite failures into German messages for the
 * user. All three ErrorText overloads feed the one taking a code and texts. That overload picks a
 * sentence through Sentence and appends SQLite's own text. When the driver gave no numeric code,
 * codeFromText recovers one from SQLite's message.
 */
#include "sqlite.h"

#include <QCoreApplication>
#include <QSqlDriver>
#include <QVariant>
#include <sqlite3.h>

namespace TSqlite {

sqlite3 *Handle(const QSqlDatabase &db) {
    if (!db.isOpen() || !db.driver()) return nullptr;
    const QVariant v = db.driver()->handle();
    // The Qt SQLite driver hands out its connection as a QVariant holding an sqlite3 pointer; the
    // type name check makes sure the cast only happens for that driver, so any other driver yields
    // null.
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

void UseExtendedCodes(const QSqlDatabase &db) {
    if (sqlite3 *h = Handle(db)) sqlite3_extended_result_codes(h, 1);
}

QString CleanText(const QString &text) {
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        // NUL code units are dropped entirely rather than replaced.
        if (c.unicode() == 0) continue;
        // A proper pair is copied as two units, and the pre-increment skips the low half so it is
        // not seen again as a lone surrogate.
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
        } else if (c.isSurrogate()) {
            out += QChar(QChar::ReplacementCharacter);
        } else {
            out += c;
        }
    }
    return out;
}

namespace {
QString tr(const char *text, const char *disambiguation) {
    return QCoreApplication::translate("TSqlite", text, disambiguation);
}

int codeFromText(const QString &text) {
    // drivers that hand no code over still carry SQLite's text
    if (text.contains(QLatin1String("database is locked"))) return SQLITE_BUSY;
    if (text.contains(QLatin1String("database table is locked"))) return SQLITE_LOCKED;
    if (text.contains(QLatin1String("database or disk is full"))) return SQLITE_FULL;
    if (text.contains(QLatin1String("readonly database"))) return SQLITE_READONLY;
    return 0;
}
} // namespace

QString Sentence(int code) {
    // Tested before masking, because this extended code's low byte is SQLITE_READONLY and would
    // otherwise read as a write-protected file.
    if (code == SQLITE_READONLY_DBMOVED)
        return tr("Die Kalenderdatei wurde verschoben oder durch eine andere Datei ersetzt.",
                  "rssqlite_ersetzt");
    // Extended codes keep the primary code in their low 8 bits, so for example
    // SQLITE_BUSY_SNAPSHOT gets the same sentence as SQLITE_BUSY.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return tr("Der Kalender wird von einem anderen Programm benutzt.", "rssqlite_gesperrt");
    case SQLITE_FULL:
        return tr("Der Datenträger ist voll.", "rssqlite_voll");
    case SQLITE_READONLY:
        return tr("Die Kalenderdatei ist schreibgeschützt.", "rssqlite_schreibgeschuetzt");
    default:
        return QString();
    }
}

QString ErrorText(int code, const QString &sqliteText, const QString &driverText) {
    const QString own = sqliteText.trimmed();
    // SQLite's text for "no error": the statement failed without a reason of SQLite's own
    if (own.isEmpty() || own == QLatin1String("not an error")) {
        const QString why = tr("Die Datenbank hat den Befehl ohne Angabe eines Grundes abgelehnt.",
                               "rssqlite_ohnegrund");
        const QString driver = driverText.trimmed();
        return driver.isEmpty() ? why : why + QStringLiteral("\n(") + driver + QLatin1Char(')');
    }
    // Code 0 means the caller had no number, so the English message is searched for a known phrase
    // instead.
    if (code == 0) code = codeFromText(own);
    const QString sentence = Sentence(code);
    // For codes without a sentence the user sees SQLite's text alone.
    if (sentence.isEmpty()) return own;
    return sentence + QStringLiteral("\n(SQLite: ") + own + QLatin1Char(')');
}

QString ErrorText(sqlite3 *db) {
    // Without a connection there is nothing to ask, so the out-of-memory code and SQLite's
    // standard text for it are reported.
    if (!db) return ErrorText(SQLITE_NOMEM, QString::fromUtf8(sqlite3_errstr(SQLITE_NOMEM)));
    return ErrorText(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
}

QString ErrorText(const QSqlError &error) {
    bool ok = false;
    // The native code arrives as a string; if it is not a number, 0 is passed on and the message
    // text decides.
    const int code = error.nativeErrorCode().toInt(&ok);
    return ErrorText(ok ? code : 0, error.databaseText(), error.driverText());
}

} // namespace TSqlite
