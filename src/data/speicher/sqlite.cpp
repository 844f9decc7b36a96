#include "sqlite.h"

#include "tavolinerror.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDriver>
#include <QVariant>
#include <algorithm>
#include <cstring>
#include <sodium.h>
#include <sqlite3.h>

namespace TSqlite {

// The driver's handle is a QVariant holding the sqlite3 pointer. The type-name check keeps another
// driver's handle from being read as one, and a closed connection gives null.
sqlite3 *Handle(const QSqlDatabase &db) {
    if (!db.isOpen() || !db.driver()) return nullptr;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

// Both ends must match, so a path that merely starts with the prefix is still treated as a file.
bool IstSpeicherName(const QString &name) {
    return name.startsWith(QLatin1String("file:/tavolin-")) &&
           name.endsWith(QLatin1String("?vfs=memdb"));
}

void SpeicherEinstellen(sqlite3 *db, const QString &name) {
    if (!db || !IstSpeicherName(name)) return;
    // sorting, index building and statement journals would otherwise use files in /var/tmp;
    // the memory database's journal stays in memory only while nobody changes the mode
    sqlite3_exec(db, "PRAGMA temp_store = MEMORY; PRAGMA journal_mode = MEMORY;", nullptr,
                 nullptr, nullptr);
}

// The URI flag is set only for a memory name, whose ?vfs= part needs it; the memory settings are
// applied only after SQLITE_OK.
int Oeffnen(const QString &name, int flags, sqlite3 **db) {
    const bool speicher = IstSpeicherName(name);
    if (speicher) flags |= SQLITE_OPEN_URI;
    const int rc = sqlite3_open_v2(QFile::encodeName(name).constData(), db, flags, nullptr);
    if (rc == SQLITE_OK) SpeicherEinstellen(*db, name);
    return rc;
}

void UseExtendedCodes(const QSqlDatabase &db) {
    if (sqlite3 *h = Handle(db)) sqlite3_extended_result_codes(h, 1);
}

// A valid high-low pair is copied as one unit by advancing i past its low half. Any other
// surrogate, such as a lone high one at the end or a low one without a high before it, becomes
// U+FFFD. For example, "a", NUL, "b" gives "ab".
QString CleanText(const QString &text) {
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c.unicode() == 0) continue;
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

// Qt keeps SQLite's code as text; a missing or non-numeric code becomes 0, for which Sentence
// gives no sentence and Art gives Sonstiges.
int nativeCode(const QSqlError &error) {
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? code : 0;
}
} // namespace

// SQLITE_READONLY_DBMOVED is tested on the full extended code before masking, because its low byte
// alone reads as a plain SQLITE_READONLY. Every other extended code falls back to its primary
// code; for example, SQLITE_BUSY_SNAPSHOT gets the busy sentence.
QString Sentence(int code) {
    if (code == SQLITE_READONLY_DBMOVED)
        return tr("Die Kalenderdatei wurde verschoben oder durch eine andere Datei ersetzt.",
                  "rssqlite_ersetzt");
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

// Classifies by the primary code only, so every extended variant of SQLITE_IOERR counts as
// Unlesbar; codes not listed give Sonstiges.
TFehlerArt Art(int code) {
    switch (code & 0xff) {
    case SQLITE_CORRUPT:
        return TFehlerArt::Beschaedigt;
    case SQLITE_NOTADB:
        return TFehlerArt::KeinKalender;
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
        return TFehlerArt::Unlesbar;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return TFehlerArt::Gesperrt;
    case SQLITE_READONLY:
        return TFehlerArt::NurLesen;
    case SQLITE_FULL:
        return TFehlerArt::KeinPlatz;
    case SQLITE_INTERRUPT:
        return TFehlerArt::Abgebrochen;
    default:
        return TFehlerArt::Sonstiges;
    }
}

// Without a usable SQLite text, the driver text is appended in parentheses. Otherwise the known
// sentence comes first with SQLite's text after it, or SQLite's text alone when there is no
// sentence. For example, SQLITE_FULL with text T gives the disk-full sentence, a line break and
// "(SQLite: T)".
QString ErrorText(int code, const QString &sqliteText, const QString &driverText) {
    const QString own = sqliteText.trimmed();
    // SQLite's text for "no error": the statement failed without a reason of SQLite's own
    if (own.isEmpty() || own == QLatin1String("not an error")) {
        const QString why = tr("Die Datenbank hat den Befehl ohne Angabe eines Grundes abgelehnt.",
                               "rssqlite_ohnegrund");
        const QString driver = driverText.trimmed();
        return driver.isEmpty() ? why : why + QStringLiteral("\n(") + driver + QLatin1Char(')');
    }
    const QString sentence = Sentence(code);
    if (sentence.isEmpty()) return own;
    return sentence + QStringLiteral("\n(SQLite: ") + own + QLatin1Char(')');
}

// With no handle, SQLite's out-of-memory text is used; that is the case in which sqlite3_open_v2
// leaves no handle.
QString ErrorText(sqlite3 *db) {
    if (!db) return ErrorText(SQLITE_NOMEM, QString::fromUtf8(sqlite3_errstr(SQLITE_NOMEM)));
    return ErrorText(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
}

QString ErrorText(const QSqlError &error) {
    return ErrorText(nativeCode(error), error.databaseText(), error.driverText());
}

TavolinError Error(int code, const QString &sqliteText, const QString &driverText) {
    return TavolinError(ErrorText(code, sqliteText, driverText), Art(code));
}

TavolinError Error(const QSqlError &error) {
    return Error(nativeCode(error), error.databaseText(), error.driverText());
}

TavolinError Error(sqlite3 *db) {
    if (!db) return Error(SQLITE_NOMEM, QString::fromUtf8(sqlite3_errstr(SQLITE_NOMEM)));
    return Error(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
}

void Exec(QSqlQuery &q, const QString &sql) {
    if (!q.exec(sql)) throw Error(q.lastError());
}

// Forward-only keeps Qt from caching rows for stepping back; the returned query has run and stands
// before its first row.
QSqlQuery Run(const QSqlDatabase &db, const QString &sql) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    Exec(q, sql);
    return q;
}

void Prepare(QSqlQuery &q, const QString &sql) {
    if (!q.prepare(sql)) throw Error(q.lastError());
}

void ExecPrepared(QSqlQuery &q) {
    if (!q.exec()) throw Error(q.lastError());
}

// For example, changed 2 for key 7 throws the message that index 7 is in the calendar twice.
void ExpectOneRow(int changed, qint64 key, const QString &missing) {
    if (changed == 1) return;
    if (changed == 0) throw TavolinError(missing);
    throw TavolinError(tr("Der Index %1 steht %2-mal im Kalender; der Kalender ist beschädigt.",
                          "rssqlite_doppelt")
                           .arg(key)
                           .arg(changed));
}

QuickCheckResult QuickCheck(sqlite3 *db) {
    QuickCheckResult result;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check;", -1, &st, nullptr) != SQLITE_OK) {
        // a file SQLite cannot even read or parse is damaged; a lock or an interrupt says
        // nothing about the file
        const TFehlerArt art = Art(sqlite3_extended_errcode(db));
        const QString why = ErrorText(db);
        // sqlite3_finalize accepts a null statement, so this runs whether or not prepare left one.
        sqlite3_finalize(st);
        if (art == TFehlerArt::Beschaedigt || art == TFehlerArt::KeinKalender ||
            art == TFehlerArt::Unlesbar) {
            result.finished = true;
            result.findings << why;
        } else {
            result.stopped = why;
        }
        return result;
    }
    int rc;
    // Each result row is one finding; a NULL text is kept as an empty finding.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
        result.findings << QString::fromUtf8(text ? text : "");
    }
    // A lone "ok" row means a sound file and leaves no findings; a run that ended without any row
    // gets the marker "?", so it still counts as a finding.
    if (rc == SQLITE_DONE) {
        result.finished = true;
        if (result.findings == QStringList{QStringLiteral("ok")}) result.findings.clear();
        else if (result.findings.isEmpty()) result.findings << QStringLiteral("?");
    } else if (Art(rc) == TFehlerArt::Beschaedigt || Art(rc) == TFehlerArt::KeinKalender) {
        // the check itself cannot read on where the file is damaged: that is its finding
        result.finished = true;
        result.findings = QStringList{ErrorText(db)};
    } else {
        // Any other step error, such as a lock or an interrupt, leaves the check unfinished and
        // drops the findings so far, so a stopped check reports none.
        result.stopped = ErrorText(db);
        result.findings.clear();
    }
    sqlite3_finalize(st);
    return result;
}

// Each failing step closes the connection and frees the buffer before throwing, so a half-built
// object never leaks the image.
AbbildVerbindung::AbbildVerbindung(QByteArrayView image) {
    if (sqlite3_open_v2(":memory:", &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // The error is taken before freigeben closes m_db, since closing discards its message.
        const TavolinError e = Error(m_db);
        freigeben();
        throw e;
    }
    sqlite3_extended_result_codes(m_db, 1);
    m_groesse = image.size();
    // At least one byte is allocated so that an empty image still gets a buffer pointer.
    m_puffer = static_cast<unsigned char *>(
        sqlite3_malloc64(quint64(std::max<qsizetype>(m_groesse, 1))));
    if (!m_puffer) {
        freigeben();
        throw Error(SQLITE_NOMEM, QString::fromUtf8(sqlite3_errstr(SQLITE_NOMEM)));
    }
    if (m_groesse > 0) std::memcpy(m_puffer, image.data(), std::size_t(m_groesse));
    // read in place: SQLite neither copies nor frees the buffer
    if (sqlite3_deserialize(m_db, "main", m_puffer, m_groesse, m_groesse,
                            SQLITE_DESERIALIZE_READONLY) != SQLITE_OK) {
        const TavolinError e = Error(m_db);
        freigeben();
        throw e;
    }
    // Sorting and temporary indexes on this connection stay in memory instead of going to
    // temporary files.
    sqlite3_exec(m_db, "PRAGMA temp_store = MEMORY;", nullptr, nullptr, nullptr);
}

AbbildVerbindung::~AbbildVerbindung() {
    freigeben();
}

// The connection is closed before the wipe because the deserialized database reads from the
// buffer. The buffer is zeroed with sodium_memzero before sqlite3_free so the decrypted bytes do
// not remain in freed memory. Both pointers are reset, so a second call does nothing.
void AbbildVerbindung::freigeben() {
    if (m_db) sqlite3_close(m_db);
    m_db = nullptr;
    if (m_puffer) {
        sodium_memzero(m_puffer, std::size_t(m_groesse));
        sqlite3_free(m_puffer);
    }
    m_puffer = nullptr;
}

// The UTF-8 byte length is passed, so the text needs no terminating NUL; a failed prepare throws
// with the connection's error.
Statement::Statement(sqlite3 *db, const QString &sql) : m_db(db) {
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_st, nullptr) != SQLITE_OK)
        throw Error(db);
}

Statement::~Statement() {
    sqlite3_finalize(m_st);
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 is gone when bind returns; parameter
// numbers start at 1.
void Statement::bind(int no, const QString &text) {
    const QByteArray utf8 = text.toUtf8();
    if (sqlite3_bind_text(m_st, no, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK)
        throw Error(m_db);
}

// Any result other than a row or the end, busy included, throws.
bool Statement::next() {
    const int rc = sqlite3_step(m_st);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw Error(m_db);
}

// Names are compared case-insensitively against the result columns, and the first match wins.
int Statement::columnIndex(const QString &name) const {
    const QByteArray wanted = name.toUtf8();
    for (int i = 0; i < sqlite3_column_count(m_st); ++i)
        if (qstricmp(sqlite3_column_name(m_st, i), wanted.constData()) == 0) return i;
    return -1;
}

bool Statement::isNull(int col) const {
    return sqlite3_column_type(m_st, col) == SQLITE_NULL;
}

qint64 Statement::int64(int col) const {
    return sqlite3_column_int64(m_st, col);
}

// sqlite3_column_text is called before sqlite3_column_bytes so that the count is that of the UTF-8
// text; a NULL column gives an empty view with null data.
QByteArrayView Statement::bytes(int col) const {
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_st, col));
    return QByteArrayView(p, p ? sqlite3_column_bytes(m_st, col) : 0);
}

// A NULL column gives a null QString.
QString Statement::text(int col) const {
    const QByteArrayView b = bytes(col);
    return b.data() ? QString::fromUtf8(b) : QString();
}

} // namespace TSqlite
