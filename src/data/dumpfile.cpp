#include "dumpfile.h"

#include "optionclass.h"
#include "tavolinerror.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QIODevice>
#include <QList>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QVariant>
#include <algorithm>
#include <cstring>
#include <sqlite3.h>

namespace {

// Flushed to the file in pieces of about this size; a line is never split.
constexpr qsizetype kChunk = 1 << 20;
// Progress is reported every this many rows or lines.
constexpr qint64 kStepRows = 512;
// Page cache while a dump is imported, negative: in KiB.
constexpr int kImportCacheKiB = -65536;

const char kKontakteTable[] = "KONTAKTE";

// The empty birthday of the contacts dialog: day 0 of the date values.
const char kEmptyBirthday[] = "'1899-12-30'";

QString sqliteMessage(sqlite3 *h) {
    return QString::fromUtf8(sqlite3_errmsg(h));
}

void execSql(sqlite3 *h, const QString &sql) {
    char *error = nullptr;
    if (sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = error ? QString::fromUtf8(error) : sqliteMessage(h);
        sqlite3_free(error);
        throw TavolinError(message);
    }
}

// One prepared query, read row by row.
class Query {
public:
    Query(sqlite3 *h, const QString &sql) : m_h(h) {
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v2(h, utf8.constData(), int(utf8.size()), &m_st, nullptr) != SQLITE_OK)
            throw TavolinError(sqliteMessage(h));
    }
    ~Query() { sqlite3_finalize(m_st); }
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    bool next() {
        const int rc = sqlite3_step(m_st);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw TavolinError(sqliteMessage(m_h));
    }
    int column(const QString &name) const {
        const QByteArray wanted = name.toUtf8();
        for (int i = 0; i < sqlite3_column_count(m_st); ++i)
            if (qstricmp(sqlite3_column_name(m_st, i), wanted.constData()) == 0) return i;
        throw TavolinError(TDumpFile::tr("Die Spalte %1 fehlt.", "err_dump_column").arg(name));
    }
    bool isNull(int col) const { return sqlite3_column_type(m_st, col) == SQLITE_NULL; }
    qint64 int64(int col) const { return sqlite3_column_int64(m_st, col); }
    QByteArrayView text(int col) const {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_st, col));
        return QByteArrayView(p, p ? sqlite3_column_bytes(m_st, col) : 0);
    }

private:
    sqlite3 *m_h;
    sqlite3_stmt *m_st = nullptr;
};

// A statement text with %s and %d slots, cut at the slots once, so a row only appends.
class SlotText {
public:
    explicit SlotText(const QString &format) {
        const QByteArray f = format.toUtf8();
        qsizetype start = 0;
        for (qsizetype i = 0; i + 1 < f.size(); ++i) {
            if (f.at(i) == '%' && (f.at(i + 1) == 's' || f.at(i + 1) == 'd')) {
                m_pieces << f.mid(start, i - start);
                start = i + 2;
                ++i;
            }
        }
        m_pieces << f.mid(start);
    }
    qsizetype slotCount() const { return m_pieces.size() - 1; }
    const QByteArray &piece(qsizetype i) const { return m_pieces.at(i); }

private:
    QList<QByteArray> m_pieces;
};

// Collects lines and hands them to the device in large pieces.
class LineSink {
public:
    explicit LineSink(QIODevice &out) : m_out(out) { m_buf.reserve(kChunk + 4096); }
    QByteArray &buf() { return m_buf; }
    void endLine() {
        m_buf += '\n';
        if (m_buf.size() >= kChunk) flush();
    }
    void flush() {
        if (m_buf.isEmpty()) return;
        if (m_out.write(m_buf) != m_buf.size()) throw TavolinError(m_out.errorString());
        m_buf.resize(0);
    }

private:
    QIODevice &m_out;
    QByteArray m_buf;
};

void appendInt(QByteArray &b, const Query &q, int col) {
    b += QByteArray::number(q.isNull(col) ? 0 : q.int64(col));
}

// A text value in single quotes, inner quotes doubled. A line feed would end the statement's
// line; one that a single-line column holds anyway is kept as char(10).
void appendQuoted(QByteArrayView t, QByteArray &b) {
    const char *p = t.data();
    const char *const end = p + t.size();
    // quotes and line feeds are rare: find them with the fast library scan
    const auto find = [end](const char *from, char c) -> const char * {
        // an empty value may come without any buffer at all
        if (from == end) return nullptr;
        return static_cast<const char *>(std::memchr(from, c, size_t(end - from)));
    };
    const char *quote = find(p, '\'');
    const char *lf = find(p, '\n');
    b += '\'';
    for (;;) {
        const char *stop = !quote ? lf : !lf ? quote : std::min(quote, lf);
        if (!stop) break;
        b.append(p, stop - p);
        p = stop + 1;
        if (stop == quote) {
            b += "''";
            quote = find(p, '\'');
        } else {
            b += "'||char(10)||'";
            lf = find(p, '\n');
        }
    }
    b.append(p, end - p);
    b += '\'';
}

// A multi-line text as stored: line breaks are already backslash-n pairs. Trailing blanks and
// control characters are cut; a raw line feed (written by another program) gets the stored
// form the program itself would give the text.
void appendMultiLine(QByteArrayView t, QByteArray &b) {
    if (!t.isEmpty() && std::memchr(t.data(), '\n', size_t(t.size())) != nullptr) {
        const QString text = QString::fromUtf8(t);
        const QByteArray stored = TOptionClass::EscapeLineBreaks(
                                      TOptionClass::SplitEscapedLines(text).join(QLatin1Char('\n')))
                                      .toUtf8();
        appendQuoted(stored, b);
        return;
    }
    qsizetype end = t.size();
    while (end > 0 && static_cast<unsigned char>(t.at(end - 1)) < 33)
        --end;
    appendQuoted(t.first(end), b);
}

// yyyy-mm-dd with at most four year digits, a real day; anything else is no date.
bool parseDate(QByteArrayView t, int &y, int &m, int &d) {
    int parts[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int part = 0;
    for (const char c : t) {
        if (c == '-' && part < 2 && digits[part] > 0) {
            ++part;
        } else if (c >= '0' && c <= '9' && digits[part] < 4) {
            parts[part] = parts[part] * 10 + (c - '0');
            ++digits[part];
        } else {
            return false;
        }
    }
    if (part != 2 || digits[2] == 0 || digits[1] > 2 || digits[2] > 2) return false;
    y = parts[0];
    m = parts[1];
    d = parts[2];
    return y > 0 && QDate(y, m, d).isValid();
}

void appendDigits(QByteArray &b, int value, int width) {
    char digits[4];
    for (int i = width - 1; i >= 0; --i, value /= 10)
        digits[i] = char('0' + value % 10);
    b.append(digits, width);
}

// The stored date again as '%.4d-%.2d-%.2d'.
void appendDate(QByteArrayView t, QByteArray &b) {
    int y = 0, m = 0, d = 0;
    if (!parseDate(t, y, m, d))
        throw TavolinError(
            TDumpFile::tr("Kein gültiges Datum: %1", "err_dump_date").arg(QString::fromUtf8(t)));
    b += '\'';
    appendDigits(b, y, 4);
    b += '-';
    appendDigits(b, m, 2);
    b += '-';
    appendDigits(b, d, 2);
    b += '\'';
}

bool isCalendarTable(const char *name, const QList<QByteArray> &tables) {
    if (!name) return false;
    for (const QByteArray &t : tables)
        if (qstricmp(name, t.constData()) == 0) return true;
    return false;
}

bool isSchemaTable(const char *name) {
    return name && (qstricmp(name, "sqlite_master") == 0 || qstricmp(name, "sqlite_schema") == 0);
}

// SQLite's authorizer while a dump runs: what a dump may do to the calendar's own tables,
// nothing else (no other file, database, setting, function or statement kind).
struct ImportGuard {
    sqlite3 *h = nullptr;
    QList<QByteArray> tables;
    QByteArray dropping; // the table the current DROP TABLE removes
    bool denied = false;

    ImportGuard(sqlite3 *handle, QList<QByteArray> names) : h(handle), tables(std::move(names)) {
        sqlite3_set_authorizer(h, &ImportGuard::authorize, this);
    }
    ~ImportGuard() { release(); }
    void release() {
        if (h) sqlite3_set_authorizer(h, nullptr, nullptr);
        h = nullptr;
    }
    void beginStatement() {
        dropping.clear();
        denied = false;
    }

    static int authorize(void *user, int action, const char *a1, const char *a2, const char *db,
                         const char *trigger) {
        auto *g = static_cast<ImportGuard *>(user);
        if (g->allows(action, a1, a2, db, trigger)) return SQLITE_OK;
        g->denied = true;
        return SQLITE_DENY;
    }

    bool allows(int action, const char *a1, const char *a2, const char *db, const char *trigger) {
        if (trigger) return false;
        if (db && qstricmp(db, "main") != 0) return false;
        switch (action) {
        case SQLITE_CREATE_TABLE:
            return isCalendarTable(a1, tables);
        case SQLITE_DROP_TABLE:
            if (!isCalendarTable(a1, tables)) return false;
            dropping = a1;
            return true;
        case SQLITE_CREATE_INDEX: // a1 index, a2 table
            return isCalendarTable(a2, tables);
        case SQLITE_REINDEX: // part of CREATE UNIQUE INDEX
            return true;
        case SQLITE_INSERT:
            return isCalendarTable(a1, tables) || isSchemaTable(a1);
        case SQLITE_DELETE: // the schema rows of CREATE and DROP, the rows of a dropped table
            return isSchemaTable(a1) ||
                   (!dropping.isEmpty() && a1 && qstricmp(a1, dropping.constData()) == 0);
        case SQLITE_UPDATE:
            return isSchemaTable(a1);
        case SQLITE_READ:
            return isCalendarTable(a1, tables) || isSchemaTable(a1);
        case SQLITE_FUNCTION: // how a line feed in a single-line text is written
            return a2 && qstricmp(a2, "char") == 0;
        default:
            return false;
        }
    }
};

// A dump line begins with one of these words; everything else (PRAGMA, VACUUM, REINDEX,
// transactions, SELECT, UPDATE, ...) is refused before SQLite sees it.
bool startsLikeDumpStatement(QByteArrayView line) {
    qsizetype i = 0;
    while (i < line.size() && (line.at(i) == ' ' || line.at(i) == '\t'))
        ++i;
    qsizetype j = i;
    while (j < line.size() &&
           ((line.at(j) >= 'A' && line.at(j) <= 'Z') || (line.at(j) >= 'a' && line.at(j) <= 'z')))
        ++j;
    const QByteArray word = line.sliced(i, j - i).toByteArray().toUpper();
    return word == "CREATE" || word == "DROP" || word == "INSERT";
}

bool onlyBlanks(const char *p, const char *end) {
    for (; p < end; ++p)
        if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\f' && *p != '\v') return false;
    return true;
}

} // namespace

TDumpFile::TDumpFile(TOptionClass &options, const QSqlDatabase &db)
    : m_options(options), m_db(db) {}

sqlite3 *TDumpFile::Handle() const {
    if (!m_db.isOpen() || !m_db.driver())
        throw TavolinError(TDumpFile::tr("Kein Kalender geöffnet.", "err_no_calendar"));
    const QVariant v = m_db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        throw TavolinError(TDumpFile::tr("Kein Kalender geöffnet.", "err_no_calendar"));
    sqlite3 *h = *static_cast<sqlite3 *const *>(v.constData());
    if (!h) throw TavolinError(TDumpFile::tr("Kein Kalender geöffnet.", "err_no_calendar"));
    return h;
}

QString TDumpFile::EntriesQuery(TDumpKind kind) const {
    QString sql = m_options.SelectStar() + m_options.TagTabName();
    // the special days are category 22 of the default categories, whatever the table holds
    if (kind == TDumpKind::KontakteFeiertage)
        sql += QStringLiteral(" WHERE ") + m_options.TagColKategorie() + QStringLiteral(" = 22");
    return sql + QStringLiteral(" ORDER BY ") + m_options.TagColDatum() + QStringLiteral(", ") +
           m_options.KatColKategorie();
}

void TDumpFile::Step(qint64 done, qint64 total) const {
    if (m_progress && !m_progress(done, total)) throw TDumpCancelled();
}

void TDumpFile::Advance() {
    ++m_done;
    if (m_done % kStepRows == 0) Step(m_done, m_total);
}

void TDumpFile::BeginExport(TDumpKind kind) {
    sqlite3 *h = Handle();
    const auto count = [h](const QString &sql) {
        Query q(h, sql);
        return q.next() ? q.int64(0) : qint64(0);
    };
    QString entries = QStringLiteral("SELECT COUNT(*) FROM ") + m_options.TagTabName();
    if (kind == TDumpKind::KontakteFeiertage)
        entries +=
            QStringLiteral(" WHERE ") + m_options.TagColKategorie() + QStringLiteral(" = 22");
    m_done = 0;
    m_total = count(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(kKontakteTable)) +
              count(entries);
    Step(0, m_total);
}

void TDumpFile::WriteSchema(QIODevice &out) {
    QStringList lines = {
        m_options.SQLTagDrop(),   m_options.SQLKatDrop(),   m_options.SQLKonDrop(),
        m_options.SQLTagCreate(), m_options.SQLKatCreate(), m_options.SQLKonCreate(),
        m_options.SQLTagIndex(),  m_options.SQLKatIndex(),  m_options.SQLKonIndex()};
    lines += m_options.SQLKatInsert();
    LineSink sink(out);
    for (const QString &line : lines) {
        sink.buf() += line.toUtf8();
        sink.endLine();
    }
    sink.flush();
}

void TDumpFile::WriteKontakte(QIODevice &out) {
    enum Form { Text, Int, Date, MultiLine };
    struct Col {
        const char *name;
        Form form;
    };
    // the value slots of the contact line after the running number, in their order
    static const Col cols[] = {{"KNAME", Text},  {"KVORN", Text},       {"KKATEG", Int},
                               {"KGEB", Date},   {"KNOTIZ", MultiLine}, {"KFEMME", Int},
                               {"KPRIVAT", Int}, {"KTEL", Text},        {"KFUNK", Text},
                               {"KMAIL", Text},  {"KWEB", Text},        {"KPLZ", Text},
                               {"KORT", Text},   {"KSTRASSE", Text}};
    const SlotText line(m_options.SQLKonExport());
    if (line.slotCount() != 15)
        throw TavolinError(QStringLiteral("SQLKonExport: 15 slots expected"));
    Query q(Handle(), m_options.SQLKonEntries());
    int index[14];
    for (int i = 0; i < 14; ++i)
        index[i] = q.column(QLatin1String(cols[i].name));
    LineSink sink(out);
    qint64 n = 0;
    while (q.next()) {
        QByteArray &b = sink.buf();
        b += line.piece(0);
        b += QByteArray::number(++n);
        for (int i = 0; i < 14; ++i) {
            b += line.piece(i + 1);
            const int c = index[i];
            switch (cols[i].form) {
            case Text:
                appendQuoted(q.text(c), b);
                break;
            case Int:
                appendInt(b, q, c);
                break;
            case MultiLine:
                appendMultiLine(q.text(c), b);
                break;
            case Date:
                // a birthday never saved in the contacts dialog is the empty birthday
                if (q.isNull(c) || q.text(c).isEmpty())
                    b += kEmptyBirthday;
                else
                    appendDate(q.text(c), b);
                break;
            }
        }
        b += line.piece(15);
        sink.endLine();
        Advance();
    }
    sink.flush();
}

void TDumpFile::WriteTagebuch(QIODevice &out, TDumpKind kind) {
    const SlotText line(m_options.SQLTagInsert());
    if (line.slotCount() != 4) throw TavolinError(QStringLiteral("SQLTagInsert: 4 slots expected"));
    Query q(Handle(), EntriesQuery(kind));
    const int datum = q.column(m_options.TagColDatum());
    const int kategorie = q.column(m_options.TagColKategorie());
    const int ereignis = q.column(m_options.TagColEreignis());
    LineSink sink(out);
    qint64 n = 0;
    while (q.next()) {
        QByteArray &b = sink.buf();
        b += line.piece(0);
        b += QByteArray::number(++n);
        b += line.piece(1);
        appendDate(q.text(datum), b);
        b += line.piece(2);
        appendInt(b, q, kategorie);
        b += line.piece(3);
        appendMultiLine(q.text(ereignis), b);
        b += line.piece(4);
        sink.endLine();
        Advance();
    }
    sink.flush();
}

void TDumpFile::Import(const QString &fileName) {
    m_statements = 0;
    sqlite3 *h = Handle();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw TavolinError(
            TDumpFile::tr("Die Datei \"%1\" kann nicht gelesen werden: %2", "err_read_dump")
                .arg(fileName, file.errorString()));
    const qint64 total = file.size();
    Step(0, total);

    // A large dump fills SQLite's small default page cache at once; a larger one for the
    // import's duration spares writing pages twice and sorts the new indexes in memory.
    const qint64 cacheSize = [h] {
        Query q(h, QStringLiteral("PRAGMA cache_size;"));
        return q.next() ? q.int64(0) : qint64(-2000);
    }();
    execSql(h, QStringLiteral("PRAGMA cache_size = %1;").arg(kImportCacheKiB));
    const auto restoreCache = qScopeGuard([h, cacheSize] {
        sqlite3_exec(h,
                     QStringLiteral("PRAGMA cache_size = %1;").arg(cacheSize).toUtf8().constData(),
                     nullptr, nullptr, nullptr);
    });

    execSql(h, QStringLiteral("BEGIN IMMEDIATE;"));
    ImportGuard guard(h, {m_options.TagTabName().toUtf8(), m_options.KatTabName().toUtf8(),
                          QByteArray(kKontakteTable)});
    const auto notAllowed = [](qint64 no) {
        return TavolinError(
            TDumpFile::tr("Zeile %1: Diese Anweisung ist in einem Kalender-Dump nicht erlaubt.",
                          "err_dump_statement")
                .arg(no));
    };
    const auto runLine = [&](const char *p, qsizetype n, qint64 no) {
        const QByteArrayView text(p, n);
        if (n == 0)
            throw TavolinError(TDumpFile::tr("Zeile %1 ist leer.", "err_dump_empty_line").arg(no));
        if (!text.isValidUtf8())
            throw TavolinError(
                TDumpFile::tr("Zeile %1 ist kein gültiger UTF-8-Text.", "err_dump_utf8").arg(no));
        if (!startsLikeDumpStatement(text)) throw notAllowed(no);
        guard.beginStatement();
        sqlite3_stmt *st = nullptr;
        const char *tail = nullptr;
        const int rc = sqlite3_prepare_v2(h, p, int(n), &st, &tail);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(st);
            if (guard.denied || rc == SQLITE_AUTH) throw notAllowed(no);
            throw TavolinError(
                TDumpFile::tr("Zeile %1: %2", "err_dump_line").arg(no).arg(sqliteMessage(h)));
        }
        if (!st)
            throw TavolinError(
                TDumpFile::tr("Zeile %1 enthält keine Anweisung.", "err_dump_no_statement")
                    .arg(no));
        if (!onlyBlanks(tail, p + n)) {
            sqlite3_finalize(st);
            throw TavolinError(TDumpFile::tr("Zeile %1 enthält mehr als eine Anweisung.",
                                             "err_dump_two_statements")
                                   .arg(no));
        }
        int step = SQLITE_ROW;
        while (step == SQLITE_ROW)
            step = sqlite3_step(st);
        if (step != SQLITE_DONE) {
            const QString message = sqliteMessage(h);
            sqlite3_finalize(st);
            throw TavolinError(TDumpFile::tr("Zeile %1: %2", "err_dump_line").arg(no).arg(message));
        }
        sqlite3_finalize(st);
        ++m_statements;
    };

    try {
        QByteArray buf;
        qsizetype pos = 0;
        qint64 read = 0;
        qint64 no = 0;
        bool atEnd = false;
        for (;;) {
            const qsizetype nl = buf.indexOf('\n', pos);
            if (nl >= 0) {
                runLine(buf.constData() + pos, nl - pos, ++no);
                pos = nl + 1;
                if (no % kStepRows == 0) Step(read - (buf.size() - pos), total);
                continue;
            }
            if (atEnd) {
                // a last line without its line feed still counts
                if (pos < buf.size()) runLine(buf.constData() + pos, buf.size() - pos, ++no);
                break;
            }
            buf.remove(0, pos);
            pos = 0;
            const qsizetype kept = buf.size();
            buf.resize(kept + kChunk);
            const qint64 got = file.read(buf.data() + kept, kChunk);
            if (got < 0) throw TavolinError(file.errorString());
            buf.resize(kept + got);
            read += got;
            atEnd = got == 0;
        }
        guard.release();
        if (m_statements == 0)
            throw TavolinError(
                TDumpFile::tr("Die Datei enthält keine SQL-Anweisungen.", "err_dump_empty"));
        Step(total, total);
        // a day click on an imported diary must not read the whole table
        for (const QString &sql : m_options.SQLTagLookupIndexes())
            execSql(h, sql);
        execSql(h, m_options.NutzerPragma());
        execSql(h, m_options.ProgramPragma());
        execSql(h, QStringLiteral("COMMIT;"));
    } catch (...) {
        guard.release();
        if (!sqlite3_get_autocommit(h)) sqlite3_exec(h, "ROLLBACK;", nullptr, nullptr, nullptr);
        throw;
    }
}
