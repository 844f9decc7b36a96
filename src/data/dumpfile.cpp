#include "dumpfile.h"

#include "kalcheck.h"
#include "optionclass.h"
#include "sqlite.h"
#include "tavolinerror.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QIODevice>
#include <QList>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QVariant>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <sqlite3.h>
#include <vector>

namespace {

// Flushed to the file in pieces of about this size; a line is never split.
constexpr qsizetype kChunk = 1 << 20;
// Progress is reported every this many rows or lines.
constexpr qint64 kStepRows = 512;
// Page cache while a dump is imported, negative: in KiB.
constexpr int kImportCacheKiB = -65536;

// The contacts table has a fixed name, unlike the diary and category tables, whose names come from
// the options; BeginExport counts it and Import lets the guard touch it.
const char kKontakteTable[] = "KONTAKTE";
// The category of the special days in the default category list.
constexpr qint64 kSpecialCategory = 22;

// The empty birthday of the contacts dialog: day 0 of the date values.
const char kEmptyBirthday[] = "'1899-12-30'";

QString sqliteMessage(sqlite3 *h) {
    return TSqlite::ErrorText(h);
}

// Runs SQL through sqlite3_exec without a row callback; any result other than SQLITE_OK becomes a
// TavolinError.
void execSql(sqlite3 *h, const QString &sql) {
    char *error = nullptr;
    if (const int rc = sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, &error);
        rc != SQLITE_OK) {
        // The text sqlite3_exec hands back is preferred, paired with the extended error code;
        // without it the handle's current message is used.
        const QString message =
            error ? TSqlite::ErrorText(sqlite3_extended_errcode(h), QString::fromUtf8(error))
                  : sqliteMessage(h);
        // The message was copied into a QString above, so the SQLite buffer can be freed before
        // the throw; sqlite3_free of a null pointer does nothing.
        sqlite3_free(error);
        throw TavolinError(message);
    }
}

// One prepared query, read row by row; a missing column is a dump error.
class Query : public TSqlite::Statement {
public:
    using Statement::Statement;
    // A negative index from columnIndex means the column is absent; the writers resolve all their
    // columns before the first line, so a changed table stops an export before any row is written.
    int column(const QString &name) const {
        const int i = columnIndex(name);
        if (i < 0)
            throw TavolinError(TDumpFile::tr("Die Spalte %1 fehlt.", "err_dump_column").arg(name));
        return i;
    }
    QByteArrayView text(int col) const { return bytes(col); }
};

// A statement text with %s and %d slots, cut at the slots once, so a row only appends.
class SlotText {
public:
    // Example: "INSERT INTO T VALUES(%d,%s);" gives the pieces "INSERT INTO T VALUES(", "," and
    // ");", so two slots. A % followed by anything else, or standing last, stays in the text.
    explicit SlotText(const QString &format) {
        const QByteArray f = format.toUtf8();
        qsizetype start = 0;
        for (qsizetype i = 0; i + 1 < f.size(); ++i) {
            if (f.at(i) == '%' && (f.at(i + 1) == 's' || f.at(i + 1) == 'd')) {
                m_pieces << f.mid(start, i - start);
                start = i + 2;
                // Skips the slot letter, so "%s%d" gives two slots with an empty piece between
                // them.
                ++i;
            }
        }
        m_pieces << f.mid(start);
    }
    // A text without slots has one piece and a count of 0; the writers compare this count with the
    // number of values they will append before using the text.
    qsizetype slotCount() const { return m_pieces.size() - 1; }
    const QByteArray &piece(qsizetype i) const { return m_pieces.at(i); }

private:
    QList<QByteArray> m_pieces;
};

// Collects lines and hands them to the device in large pieces.
class LineSink {
public:
    // A line is appended whole before the size check, so the buffer may pass kChunk; the extra
    // reserve absorbs that, and a single longer line simply makes the buffer grow.
    explicit LineSink(QIODevice &out) : m_out(out) { m_buf.reserve(kChunk + 4096); }
    QByteArray &buf() { return m_buf; }
    // The size check happens only at a line end, which keeps each line inside one write.
    void endLine() {
        m_buf += '\n';
        if (m_buf.size() >= kChunk) flush();
    }
    // The sink has no destructor that writes, so each writer calls flush at its end; anything
    // still buffered when a writer throws is not written.
    void flush() {
        if (m_buf.isEmpty()) return;
        // A write of fewer bytes than the buffer holds counts as a failure and carries the
        // device's error text.
        if (m_out.write(m_buf) != m_buf.size()) throw TavolinError(m_out.errorString());
        m_buf.resize(0);
    }

private:
    QIODevice &m_out;
    QByteArray m_buf;
};

// NULL is written as 0 because the import reads only integers in these columns.
void appendInt(QByteArray &b, const Query &q, int col) {
    b += QByteArray::number(q.isNull(col) ? 0 : q.int64(col));
}

// One piece of a text without line feeds, in single quotes, inner quotes doubled.
void appendPiece(const char *p, const char *end, QByteArray &b) {
    // Example: it's becomes 'it''s': each found quote is appended together with the text before
    // it, then doubled.
    b += '\'';
    // quotes are rare: find them with the fast library scan (an empty value may come
    // without any buffer at all)
    while (p != end) {
        const auto *quote = static_cast<const char *>(std::memchr(p, '\'', size_t(end - p)));
        if (!quote) break;
        b.append(p, quote - p + 1);
        b += '\'';
        p = quote + 1;
    }
    // The rest after the last quote, or the whole text when it has none.
    b.append(p, end - p);
    b += '\'';
}

// The pieces and line feeds of a text, joined as a balanced tree of ||: its depth grows with
// the logarithm of the number of line feeds, so SQLite's limit of expression depth is never
// reached, and any SQL shell reads it.
struct TextItem {
    const char *begin; // nullptr: a line feed
    const char *end;
};

// Halves [lo, hi) recursively; it needs at least one item, and appendQuoted calls it only after a
// line feed, which always adds one. Example: items A, line feed, B give mid 1 and
// ('A'||(char(10)||'B')).
void appendTree(const std::vector<TextItem> &items, size_t lo, size_t hi, QByteArray &b) {
    if (hi - lo == 1) {
        const TextItem &item = items[lo];
        if (item.begin)
            appendPiece(item.begin, item.end, b);
        else
            b += "char(10)";
        return;
    }
    const size_t mid = lo + (hi - lo) / 2;
    b += '(';
    appendTree(items, lo, mid, b);
    b += "||";
    appendTree(items, mid, hi, b);
    b += ')';
}

// A text value in single quotes, inner quotes doubled. A line feed would end the statement's
// line; one that a single-line column holds anyway is written as char(10). Bytes that are no
// UTF-8 become replacement characters: a dump is UTF-8 text.
void appendQuoted(QByteArrayView t, QByteArray &b) {
    // Invalid UTF-8 is repaired by a round trip through QString; valid holds the repaired bytes
    // while t views them.
    QByteArray valid;
    if (!t.isEmpty() && !t.isValidUtf8()) {
        valid = QString::fromUtf8(t).toUtf8();
        t = valid;
    }
    const char *p = t.data();
    const char *const end = p + t.size();
    // memchr is called only on a non-empty view, since an empty one may have no buffer at all.
    const char *lf =
        p == end ? nullptr : static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
    // The common case: no line feed, one literal.
    if (!lf) {
        appendPiece(p, end, b);
        return;
    }
    std::vector<TextItem> items;
    while (lf) {
        // The text between two adjacent line feeds is empty and gets no item, so "a\n\nb" gives
        // 'a', line feed, line feed, 'b'.
        if (lf != p) items.push_back({p, lf});
        items.push_back({nullptr, nullptr});
        p = lf + 1;
        lf = p == end ? nullptr : static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
    }
    // A text after the last line feed; "x\n" ends with the line feed and gives ('x'||char(10)).
    if (p != end) items.push_back({p, end});
    appendTree(items, 0, items.size(), b);
}

// A multi-line text as stored: line breaks are already backslash-n pairs. Trailing blanks and
// control characters are cut; a raw line feed (written by another program) gets the stored
// form the program itself would give the text.
void appendMultiLine(QByteArrayView t, QByteArray &b) {
    // This branch returns without the trailing cut below; the stored form comes from the options'
    // split and escape helpers.
    if (!t.isEmpty() && std::memchr(t.data(), '\n', size_t(t.size())) != nullptr) {
        const QString text = QString::fromUtf8(t);
        const QByteArray stored = TOptionClass::EscapeLineBreaks(
                                      TOptionClass::SplitEscapedLines(text).join(QLatin1Char('\n')))
                                      .toUtf8();
        appendQuoted(stored, b);
        return;
    }
    // Cuts every trailing byte below 33, that is spaces and control characters: "abc \t" becomes
    // "abc". Bytes of multi-byte UTF-8 characters are 128 or more as unsigned and stay.
    qsizetype end = t.size();
    while (end > 0 && static_cast<unsigned char>(t.at(end - 1)) < 33)
        --end;
    appendQuoted(t.first(end), b);
}

// yyyy-mm-dd with at most four year digits, a real day; anything else is no date.
bool parseDate(QByteArrayView t, int &y, int &m, int &d) {
    // A dash moves to the next part only while fewer than two dashes have been seen and the
    // current part has a digit, so "--", a leading dash or a third part fail at once. Each part
    // takes at most four digits.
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
    // Month and day need one or two digits; a year of 0 or a day that QDate rejects, such as day
    // 30 of month 2, is no date. An empty text ends in part 0 and fails here.
    if (part != 2 || digits[2] == 0 || digits[1] > 2 || digits[2] > 2) return false;
    y = parts[0];
    m = parts[1];
    d = parts[2];
    return y > 0 && QDate(y, m, d).isValid();
}

// Writes exactly width digits from the right, padding with zeros, so a one-digit month becomes two
// digits and a short year four; the buffer holds four, and parseDate never passes a wider value.
void appendDigits(QByteArray &b, int value, int width) {
    char digits[4];
    for (int i = width - 1; i >= 0; --i, value /= 10)
        digits[i] = char('0' + value % 10);
    b.append(digits, width);
}

// The stored date again as '%.4d-%.2d-%.2d'. A value that is no date is written as stored,
// so an import gives it back unchanged; false tells the caller.
bool appendDate(QByteArrayView t, QByteArray &b) {
    int y = 0, m = 0, d = 0;
    if (!parseDate(t, y, m, d)) {
        appendQuoted(t, b);
        return false;
    }
    b += '\'';
    appendDigits(b, y, 4);
    b += '-';
    appendDigits(b, m, 2);
    b += '-';
    appendDigits(b, d, 2);
    b += '\'';
    return true;
}

// Compared without case, as SQL names are; the authorizer passes null for arguments an action does
// not have.
bool isCalendarTable(const char *name, const QList<QByteArray> &tables) {
    if (!name) return false;
    for (const QByteArray &t : tables)
        if (qstricmp(name, t.constData()) == 0) return true;
    return false;
}

// Both names under which SQLite's schema table can appear.
bool isSchemaTable(const char *name) {
    return name && (qstricmp(name, "sqlite_master") == 0 || qstricmp(name, "sqlite_schema") == 0);
}

// SQLite's authorizer while a dump runs: what a dump may do to the calendar's own tables,
// nothing else (no other file, database, setting, function or statement kind).
struct ImportGuard {
    sqlite3 *h = nullptr;
    QList<QByteArray> tables;
    QByteArray dropping; // the table the current DROP TABLE removes
    // Set by authorize on any refusal; after a failing exec or prepare it tells a forbidden
    // statement from any other SQLite error.
    bool denied = false;

    // The guard's own address is the authorizer's user data, so it must stay where it is while
    // installed; the authorizer lasts until release or destruction.
    ImportGuard(sqlite3 *handle, QList<QByteArray> names) : h(handle), tables(std::move(names)) {
        sqlite3_set_authorizer(h, &ImportGuard::authorize, this);
    }
    ~ImportGuard() { release(); }
    void release() {
        if (h) sqlite3_set_authorizer(h, nullptr, nullptr);
        h = nullptr;
    }
    // Called before each exec or prepare, so the table named by an earlier DROP no longer permits
    // deletes and denied reflects only the statement at hand.
    void beginStatement() {
        dropping.clear();
        denied = false;
    }

    // The static function SQLite calls; SQLITE_DENY makes the whole statement fail with an error,
    // which runSchema and runInsert then report.
    static int authorize(void *user, int action, const char *a1, const char *a2, const char *db,
                         const char *trigger) {
        auto *g = static_cast<ImportGuard *>(user);
        if (g->allows(action, a1, a2, db, trigger)) return SQLITE_OK;
        g->denied = true;
        return SQLITE_DENY;
    }

    bool allows(int action, const char *a1, const char *a2, const char *db, const char *trigger) {
        // Any action that comes from a trigger is refused.
        if (trigger) return false;
        // Only the main database; actions that carry no database name pass this check.
        if (db && qstricmp(db, "main") != 0) return false;
        switch (action) {
        case SQLITE_CREATE_TABLE:
            return isCalendarTable(a1, tables);
        case SQLITE_DROP_TABLE:
            if (!isCalendarTable(a1, tables)) return false;
            // Remembers the table being dropped, so the DELETE on its rows that SQLite asks for
            // while dropping it can be granted for that table alone.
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
            // Reads of the calendar tables and of the schema table, which creating, dropping and
            // inserting need.
            return isCalendarTable(a1, tables) || isSchemaTable(a1);
        case SQLITE_FUNCTION: // how a line feed in a single-line text is written
            // For SQLITE_FUNCTION the second argument is the function's name; only char is
            // granted.
            return a2 && qstricmp(a2, "char") == 0;
        default:
            return false;
        }
    }
};

} // namespace

TDumpFile::TDumpFile(TOptionClass &options, const QSqlDatabase &db)
    : m_options(options), m_db(db) {}

// The Qt driver handle is a QVariant; its type name must be "sqlite3*" before its content is read
// as a sqlite3 pointer. A closed database, another driver and a null handle all give the same
// error.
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

// Selects every entry, or only the special days for KontakteFeiertage; rows are sorted by the date
// column first.
QString TDumpFile::EntriesQuery(TDumpKind kind) const {
    QString sql = m_options.SelectStar() + m_options.TagTabName();
    // the special days are category 22 of the default categories, whatever the table holds
    if (kind == TDumpKind::KontakteFeiertage)
        sql += QStringLiteral(" WHERE ") + m_options.TagColKategorie() + QStringLiteral(" = 22");
    return sql + QStringLiteral(" ORDER BY ") + m_options.TagColDatum() + QStringLiteral(", ") +
           m_options.KatColKategorie();
}

// Without a callback nothing happens; with one, false throws TDumpCancelled and ends the running
// export or import.
void TDumpFile::Step(qint64 done, qint64 total) const {
    if (m_progress && !m_progress(done, total)) throw TDumpCancelled();
}

// Reports every 512th row only: 1000 rows give one report, at 512; the rest is left to the caller.
void TDumpFile::Advance() {
    ++m_done;
    if (m_done % kStepRows == 0) Step(m_done, m_total);
}

// The total counts contacts and entries, the rows for which the writers call Advance; categories
// are not counted, since WriteSchema does not advance. The entries filter is the one EntriesQuery
// uses.
void TDumpFile::BeginExport(TDumpKind kind) {
    sqlite3 *h = Handle();
    const auto count = [h](const QString &sql) {
        Query q(h, sql);
        // A query without a row counts as 0.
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

QByteArray TDumpFile::HeaderLine() {
    return QByteArrayLiteral("-- Tavolin-Dump: Die letzte Zeile nennt, was die Datei enthält.");
}

// Its form must match the pattern in parseEndLine; if one of them changes alone, import takes the
// closing line of a dump for a stray comment and refuses it.
QByteArray TDumpFile::EndLine(qint64 categories, qint64 contacts, qint64 entries,
                              qint64 specialDays) {
    return QByteArrayLiteral("-- Ende des Tavolin-Dumps: ") + QByteArray::number(categories) +
           QByteArrayLiteral(" Kategorien, ") + QByteArray::number(contacts) +
           QByteArrayLiteral(" Kontakte, ") + QByteArray::number(entries) +
           QByteArrayLiteral(" Einträge, davon ") + QByteArray::number(specialDays) +
           QByteArrayLiteral(" besondere Tage.");
}

// Drops, creations and indexes, in this order. Import runs a schema line only when it equals one
// of these exactly, so export and import must see the same options.
QStringList TDumpFile::SchemaLines() const {
    return {m_options.SQLTagDrop(),   m_options.SQLKatDrop(),   m_options.SQLKonDrop(),
            m_options.SQLTagCreate(), m_options.SQLKatCreate(), m_options.SQLKonCreate(),
            m_options.SQLTagIndex(),  m_options.SQLKatIndex(),  m_options.SQLKonIndex()};
}

// The categories come from the options' insert lines, not from the database, and count as written
// at once. Resetting the counters and m_odd makes this the first writing step of each export.
void TDumpFile::WriteSchema(QIODevice &out) {
    const QStringList categories = m_options.SQLKatInsert();
    LineSink sink(out);
    sink.buf() += HeaderLine();
    sink.endLine();
    for (const QString &line : SchemaLines() + categories) {
        sink.buf() += line.toUtf8();
        sink.endLine();
    }
    sink.flush();
    m_categoriesWritten = categories.size();
    m_contactsWritten = m_entriesWritten = m_specialWritten = 0;
    m_odd = OddValues();
}

// Each cols entry matches the slot that follows the running number in SQLKonExport; its form
// decides how the value is written.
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
    // One running number and fourteen column values make 15 slots.
    if (line.slotCount() != 15)
        throw TavolinError(QStringLiteral("SQLKonExport: 15 slots expected"));
    Query q(Handle(), m_options.SQLKonEntries());
    int index[14];
    for (int i = 0; i < 14; ++i)
        index[i] = q.column(QLatin1String(cols[i].name));
    // KONINDEX is read only to name the first contact whose birthday is no date.
    const int konIndex = q.column(QStringLiteral("KONINDEX"));
    LineSink sink(out);
    qint64 n = 0;
    while (q.next()) {
        QByteArray &b = sink.buf();
        b += line.piece(0);
        // Contacts are numbered from 1 in the order of the query, so the stored KONINDEX is not
        // written.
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
                if (q.isNull(c) || q.text(c).isEmpty()) {
                    b += kEmptyBirthday;
                } else if (!appendDate(q.text(c), b)) {
                    // The value itself has already been written as stored; only the first such
                    // contact's index is kept, the count goes on.
                    if (m_odd.contacts++ == 0) m_odd.firstContactIndex = q.int64(konIndex);
                }
                break;
            }
        }
        b += line.piece(15);
        sink.endLine();
        ++m_contactsWritten;
        Advance();
    }
    sink.flush();
}

// Four slots: running number, date, category, text.
void TDumpFile::WriteTagebuch(QIODevice &out, TDumpKind kind) {
    const SlotText line(m_options.SQLTagInsert());
    if (line.slotCount() != 4) throw TavolinError(QStringLiteral("SQLTagInsert: 4 slots expected"));
    Query q(Handle(), EntriesQuery(kind));
    const int tagIndex = q.column(QStringLiteral("TAGINDEX"));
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
        // An entry whose date is not a date is written as stored, and the first one's TAGINDEX is
        // kept.
        if (!appendDate(q.text(datum), b)) {
            if (m_odd.entries++ == 0) m_odd.firstEntryIndex = q.int64(tagIndex);
        }
        b += line.piece(2);
        // A NULL category is written and counted as 0.
        const qint64 cat = q.isNull(kategorie) ? 0 : q.int64(kategorie);
        b += QByteArray::number(cat);
        b += line.piece(3);
        appendMultiLine(q.text(ereignis), b);
        b += line.piece(4);
        sink.endLine();
        ++m_entriesWritten;
        // Counted by the written number, as Import counts numbers[2], so both sides of the closing
        // line's special-day count agree.
        if (cat == kSpecialCategory) ++m_specialWritten;
        Advance();
    }
    sink.flush();
}

// Must come last: it writes the counts the earlier steps collected.
void TDumpFile::WriteEnd(QIODevice &out) {
    LineSink sink(out);
    sink.buf() +=
        EndLine(m_categoriesWritten, m_contactsWritten, m_entriesWritten, m_specialWritten);
    sink.endLine();
    sink.flush();
}

// --- import ---

namespace {

// The tables a dump fills, their columns in the order of the CREATE TABLE lines, and which of
// them take numbers: every other column takes text.
struct DumpTable {
    const char *name;
    QByteArray prefix; // the INSERT line up to its first value
    std::vector<const char *> columns;
    std::vector<bool> integer;
};

// The column order follows the CREATE TABLE lines; the integer flags choose ValueReader::integer
// or text per column. The prefix, quotes included, is also how runLine picks a table, byte for
// byte.
const std::vector<DumpTable> &dumpTables() {
    static const std::vector<DumpTable> tables = {
        {"TAGEBUCH",
         "INSERT INTO \"TAGEBUCH\" VALUES(",
         {"TAGINDEX", "DATUM", "KATEGORIE", "EREIGNIS"},
         {true, false, true, false}},
        {"CATEGORY", "INSERT INTO \"CATEGORY\" VALUES(", {"CATINDEX", "KATEGORIE"}, {true, false}},
        {"KONTAKTE",
         "INSERT INTO \"KONTAKTE\" VALUES(",
         {"KONINDEX", "KNAME", "KVORN", "KKATEG", "KGEB", "KNOTIZ", "KFEMME", "KPRIVAT", "KTEL",
          "KFUNK", "KMAIL", "KWEB", "KPLZ", "KORT", "KSTRASSE"},
         {true, false, false, true, false, false, true, true, false, false, false, false, false,
          false, false}},
    };
    return tables;
}
// Indexes into dumpTables and into Import's prepared statements.
enum { kTagebuch = 0, kCategory = 1, kKontakte = 2 };

// Deeper nesting than the writer's balanced tree of a 10 MB text is no dump of ours.
constexpr int kMaxNesting = 64;

// No line feed: the reader sees one line at a time.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// Reads the values of one INSERT line. A value is an integer, or a text: a quoted literal or
// a || chain (in parentheses or not) of such literals and char(10). Nothing else is taken.
class ValueReader {
public:
    // Incomplete: the line ended inside a value; NotAllowed: a form outside those taken; NotText
    // and NotInteger: the wrong kind of value for the column.
    enum class Fault { None, Incomplete, NotAllowed, NotText, NotInteger };

    ValueReader(const char *p, const char *end) : m_p(p), m_end(end) {}

    const char *pos() const { return m_p; }
    void skipBlanks() {
        while (m_p < m_end && isBlank(*m_p))
            ++m_p;
    }
    // Blanks are skipped first, so "1 , 2" takes its comma.
    bool take(char c) {
        skipBlanks();
        if (m_p < m_end && *m_p == c) {
            ++m_p;
            return true;
        }
        return false;
    }
    bool atEnd() {
        skipBlanks();
        return m_p >= m_end;
    }

    // An optional minus, then digits; the caller passes the column's slot in numbers.
    Fault integer(qint64 &value) {
        skipBlanks();
        if (m_p >= m_end) return Fault::Incomplete;
        const char *start = m_p;
        bool negative = false;
        if (*m_p == '-') {
            negative = true;
            ++m_p;
        }
        quint64 v = 0;
        const char *digits = m_p;
        while (m_p < m_end && *m_p >= '0' && *m_p <= '9') {
            // Before each digit v must be at most (max - 9) / 10, so v * 10 + 9 never passes
            // qint64's maximum; a longer number is refused.
            if (v > (quint64(std::numeric_limits<qint64>::max()) - 9) / 10)
                return Fault::NotInteger;
            v = v * 10 + quint64(*m_p - '0');
            ++m_p;
        }
        // A minus alone or no digit at all: the position goes back and the value is no integer.
        if (m_p == digits) {
            m_p = start;
            return Fault::NotInteger;
        }
        // A number running straight into a letter, dot, quote or | is refused whole: 1.5, 1e3,
        // 0x10 and 12abc are NotInteger, not 1 followed by other text.
        if (m_p < m_end && (std::isalnum(static_cast<unsigned char>(*m_p)) || *m_p == '.' ||
                            *m_p == '\'' || *m_p == '|'))
            return Fault::NotInteger;
        value = negative ? -qint64(v) : qint64(v);
        return Fault::None;
    }

    // A text; `out` views the line itself when the value is one plain literal, else `scratch`.
    Fault text(QByteArrayView &out, QByteArray &scratch) {
        skipBlanks();
        if (m_p >= m_end) return Fault::Incomplete;
        if (*m_p == '\'') {
            // the common case: one literal without doubled quotes
            const char *begin = m_p + 1;
            // The first quote after the opening one closes the literal only if a comma or )
            // follows; 'a''b' or 'a'||char(10) fall through to the chain.
            const auto *close =
                static_cast<const char *>(std::memchr(begin, '\'', size_t(m_end - begin)));
            // A literal that never closes is Incomplete before any chain is tried.
            if (!close) return Fault::Incomplete;
            const char *after = close + 1;
            while (after < m_end && isBlank(*after))
                ++after;
            if (after < m_end && (*after == ',' || *after == ')')) {
                out = QByteArrayView(begin, close - begin);
                m_p = close + 1;
                return Fault::None;
            }
        }
        const char c = *m_p;
        if (c != '\'' && c != '(' && !startsWithWord("char")) {
            // what else a value could be: tell the user what it is when we can
            if (c == '-' || (c >= '0' && c <= '9') || startsWithWord("NULL")) return Fault::NotText;
            if ((c == 'x' || c == 'X') && m_p + 1 < m_end && m_p[1] == '\'') return Fault::NotText;
            return Fault::NotAllowed;
        }
        // scratch belongs to the column and is reused line after line.
        scratch.resize(0);
        const Fault f = chain(scratch, 0);
        out = scratch;
        return f;
    }

private:
    // Compared without case and only as a whole word: "CHAR(" matches char, "charx" does not, and
    // "NULLABLE" is not NULL.
    bool startsWithWord(const char *word) const {
        const size_t n = std::strlen(word);
        if (size_t(m_end - m_p) < n || qstrnicmp(m_p, word, n) != 0) return false;
        const char *after = m_p + n;
        return after >= m_end ||
               !(std::isalnum(static_cast<unsigned char>(*after)) || *after == '_');
    }

    // Reads term (|| term)*, appending each term's text to out.
    Fault chain(QByteArray &out, int depth) {
        for (;;) {
            const Fault f = term(out, depth);
            if (f != Fault::None) return f;
            skipBlanks();
            if (m_end - m_p >= 2 && m_p[0] == '|' && m_p[1] == '|') {
                m_p += 2;
                continue;
            }
            return Fault::None;
        }
    }

    Fault term(QByteArray &out, int depth) {
        skipBlanks();
        if (m_p >= m_end) return Fault::Incomplete;
        // Doubled quotes become one: 'it''s' gives it's.
        if (*m_p == '\'') {
            ++m_p;
            for (;;) {
                const auto *close =
                    static_cast<const char *>(std::memchr(m_p, '\'', size_t(m_end - m_p)));
                if (!close) return Fault::Incomplete;
                out.append(m_p, close - m_p);
                m_p = close + 1;
                if (m_p < m_end && *m_p == '\'') { // a doubled quote
                    out += '\'';
                    ++m_p;
                    continue;
                }
                return Fault::None;
            }
        }
        if (*m_p == '(') {
            // Each parenthesis adds one level; at 64 the value is refused, which bounds the
            // recursion.
            if (depth >= kMaxNesting) return Fault::NotAllowed;
            ++m_p;
            const Fault f = chain(out, depth + 1);
            if (f != Fault::None) return f;
            // A missing ) is Incomplete at the line's end and NotAllowed anywhere else.
            if (!take(')')) return atEnd() ? Fault::Incomplete : Fault::NotAllowed;
            return Fault::None;
        }
        if (startsWithWord("char")) {
            m_p += 4;
            if (!take('(')) return atEnd() ? Fault::Incomplete : Fault::NotAllowed;
            skipBlanks();
            // Only char(10) is taken and gives a line feed; char(9) or char(100) are not allowed.
            if (m_end - m_p < 2 || m_p[0] != '1' || m_p[1] != '0') return Fault::NotAllowed;
            m_p += 2;
            if (!take(')')) return atEnd() ? Fault::Incomplete : Fault::NotAllowed;
            out += '\n';
            return Fault::None;
        }
        // a number, NULL or a blob inside a chain is no text of ours either
        return Fault::NotAllowed;
    }

    const char *m_p;
    const char *m_end;
};

// "1 Eintrag" / "2 Einträge"
QString counted(qint64 n, const QString &one, const QString &many) {
    return (n == 1 ? one : many).arg(n);
}

// want holds the numbers of the closing line, got what the lines run actually inserted.
struct DumpCounts {
    qint64 categories = 0;
    qint64 contacts = 0;
    qint64 entries = 0;
    qint64 special = 0;
};

// The numbers of the closing line, false when the line is no closing line.
bool parseEndLine(QByteArrayView line, DumpCounts &c) {
    // At most 15 digits, so toLongLong cannot overflow; the pattern is compiled once.
    static const QRegularExpression pattern(
        QStringLiteral("^-- Ende des Tavolin-Dumps: (\\d{1,15}) Kategorien, (\\d{1,15}) Kontakte, "
                       "(\\d{1,15}) Einträge, davon (\\d{1,15}) besondere Tage\\.$"));
    const QRegularExpressionMatch m = pattern.match(QString::fromUtf8(line));
    if (!m.hasMatch()) return false;
    c.categories = m.captured(1).toLongLong();
    c.contacts = m.captured(2).toLongLong();
    c.entries = m.captured(3).toLongLong();
    c.special = m.captured(4).toLongLong();
    return true;
}

// What differs between the closing line and the lines run, as the user reads it.
QString missingText(const DumpCounts &want, const DumpCounts &got) {
    QStringList parts;
    const auto compare = [&parts](qint64 w, qint64 g, const QString &one, const QString &many) {
        if (g < w)
            parts << (w - g == 1 ? TDumpFile::tr("es fehlt %1", "rs_dump_fehlt")
                                 : TDumpFile::tr("es fehlen %1", "rs_dump_fehlen"))
                         .arg(counted(w - g, one, many));
        else if (g > w)
            parts << TDumpFile::tr("%1 zu viel", "rs_dump_zuviel").arg(counted(g - w, one, many));
    };
    compare(want.entries, got.entries, TDumpFile::tr("%1 Eintrag"), TDumpFile::tr("%1 Einträge"));
    compare(want.special, got.special, TDumpFile::tr("%1 besonderer Tag"),
            TDumpFile::tr("%1 besondere Tage"));
    compare(want.contacts, got.contacts, TDumpFile::tr("%1 Kontakt"), TDumpFile::tr("%1 Kontakte"));
    compare(want.categories, got.categories, TDumpFile::tr("%1 Kategorie"),
            TDumpFile::tr("%1 Kategorien"));
    return parts.join(QStringLiteral(", "));
}

// Owns one prepared statement; reset finalizes it, and finalizing null does nothing.
struct Statement {
    sqlite3_stmt *st = nullptr;
    ~Statement() { reset(); }
    void reset() {
        sqlite3_finalize(st);
        st = nullptr;
    }
};

} // namespace

void TDumpFile::Import(const QString &fileName) {
    // Counts the statements actually run; a file without any is refused.
    m_statements = 0;
    sqlite3 *h = Handle();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw TavolinError(
            TDumpFile::tr("Die Datei \"%1\" kann nicht gelesen werden: %2", "err_read_dump")
                .arg(fileName, file.errorString()));
    // Progress is counted in bytes of the file.
    const qint64 total = file.size();
    Step(0, total);

    // A large dump fills SQLite's small default page cache at once; a larger one for the
    // import's duration spares writing pages twice and sorts the new indexes in memory.
    const qint64 cacheSize = [h] {
        Query q(h, QStringLiteral("PRAGMA cache_size;"));
        return q.next() ? q.int64(0) : qint64(-2000);
    }();
    execSql(h, QStringLiteral("PRAGMA cache_size = %1;").arg(kImportCacheKiB));
    // The scope guard restores the size on every exit, a rethrown error included; a failure there
    // is ignored.
    const auto restoreCache = qScopeGuard([h, cacheSize] {
        sqlite3_exec(h,
                     QStringLiteral("PRAGMA cache_size = %1;").arg(cacheSize).toUtf8().constData(),
                     nullptr, nullptr, nullptr);
    });

    QList<QByteArray> schema;
    for (const QString &line : SchemaLines())
        schema << line.toUtf8();
    const QByteArray header = HeaderLine();
    const std::vector<DumpTable> &tables = dumpTables();
    // Fifteen is the widest table, KONTAKTE; values views either the line buffer or the column's
    // scratch.
    Statement inserts[3];
    QByteArray scratch[15];
    QByteArrayView values[15];
    qint64 numbers[15] = {};

    // The whole import is one transaction, so a failure leaves the calendar as it was, as the
    // messages say.
    execSql(h, QStringLiteral("BEGIN IMMEDIATE;"));
    // Installed after BEGIN: the authorizer refuses transaction statements, as it refuses every
    // action not granted.
    ImportGuard guard(h, {m_options.TagTabName().toUtf8(), m_options.KatTabName().toUtf8(),
                          QByteArray(kKontakteTable)});
    // Both helpers return the error so the caller decides where to throw.
    const auto notAllowed = [](qint64 no) {
        return TavolinError(
            TDumpFile::tr("Zeile %1: Diese Anweisung ist in einem Kalender-Dump nicht erlaubt.",
                          "err_dump_statement")
                .arg(no));
    };
    const auto lineError = [](qint64 no, const QString &what) {
        return TavolinError(TDumpFile::tr("Zeile %1: %2", "err_dump_line").arg(no).arg(what));
    };

    bool hasHeader = false;
    bool hasEnd = false;
    DumpCounts want;
    DumpCounts got;

    const auto runSchema = [&](const QByteArray &sql, qint64 no) {
        // a statement prepared before a table is dropped or made would have to be made anew
        for (Statement &s : inserts)
            s.reset();
        guard.beginStatement();
        char *error = nullptr;
        if (sqlite3_exec(h, sql.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            const QString message = error ? QString::fromUtf8(error) : sqliteMessage(h);
            sqlite3_free(error);
            // A refusal by the guard is reported as a statement not allowed in a dump rather than
            // with SQLite's own text.
            if (guard.denied) throw notAllowed(no);
            throw lineError(no, message);
        }
    };

    const auto runInsert = [&](int t, const char *p, const char *end, qint64 no) {
        const DumpTable &table = tables[size_t(t)];
        const size_t n = table.columns.size();
        // The reader starts right after the table's prefix, which runLine has already matched.
        ValueReader r(p + table.prefix.size(), end);
        const auto fault = [&](ValueReader::Fault f, size_t col) -> TavolinError {
            const QString column = QString::fromLatin1(table.columns[col]);
            switch (f) {
            case ValueReader::Fault::Incomplete:
                return TavolinError(
                    TDumpFile::tr("Zeile %1 ist unvollständig.", "err_dump_incomplete").arg(no));
            case ValueReader::Fault::NotText:
                return lineError(
                    no, TDumpFile::tr("In der Spalte %1 steht kein Text.", "err_dump_not_text")
                            .arg(column));
            case ValueReader::Fault::NotInteger:
                return lineError(no, TDumpFile::tr("In der Spalte %1 steht keine ganze Zahl.",
                                                   "err_dump_not_integer")
                                         .arg(column));
            default:
                return notAllowed(no);
            }
        };
        for (size_t i = 0; i < n; ++i) {
            const ValueReader::Fault f =
                table.integer[i] ? r.integer(numbers[i]) : r.text(values[i], scratch[i]);
            if (f != ValueReader::Fault::None) throw fault(f, i);
            // A comma must follow every value but the last, and ) the last.
            const char sep = i + 1 < n ? ',' : ')';
            if (r.take(sep)) continue;
            if (r.atEnd()) throw fault(ValueReader::Fault::Incomplete, i);
            // The other separator means a wrong number of values: a TAGEBUCH line with three
            // values meets ) where a comma is due.
            if (r.take(i + 1 < n ? ')' : ','))
                throw lineError(no, TDumpFile::tr("Die Tabelle %1 hat %2 Spalten, die Zeile "
                                                  "bringt eine andere Zahl von Werten.",
                                                  "err_dump_value_count")
                                        .arg(QString::fromLatin1(table.name))
                                        .arg(n));
            throw notAllowed(no);
        }
        // After ) only a ; and blanks may follow.
        if (!r.take(';'))
            throw r.atEnd() ? fault(ValueReader::Fault::Incomplete, n - 1) : notAllowed(no);
        if (!r.atEnd())
            throw TavolinError(TDumpFile::tr("Zeile %1 enthält mehr als eine Anweisung.",
                                             "err_dump_two_statements")
                                   .arg(no));

        // Prepared on first use per table and reused for every line until runSchema finalizes it;
        // the prepare also passes the authorizer.
        Statement &ins = inserts[t];
        if (!ins.st) {
            QByteArray sql = "INSERT INTO \"" + QByteArray(table.name) + "\" VALUES(";
            for (size_t i = 0; i < n; ++i)
                sql += i ? ",?" : "?";
            sql += ");";
            guard.beginStatement();
            if (sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &ins.st, nullptr) !=
                SQLITE_OK) {
                ins.reset();
                if (guard.denied) throw notAllowed(no);
                throw lineError(no, sqliteMessage(h));
            }
        }
        for (size_t i = 0; i < n; ++i) {
            const int slot = int(i) + 1;
            if (table.integer[i])
                sqlite3_bind_int64(ins.st, slot, numbers[i]);
            else
                // the view lives until the step below; an empty text must not become NULL
                sqlite3_bind_text(ins.st, slot, values[i].isEmpty() ? "" : values[i].data(),
                                  int(values[i].size()), SQLITE_STATIC);
        }
        // Reset right after the step, so the statement can run for the next line and the bound
        // views are no longer needed.
        const int rc = sqlite3_step(ins.st);
        sqlite3_reset(ins.st);
        if (rc != SQLITE_DONE) throw lineError(no, sqliteMessage(h));
        // Counted only after a successful insert.
        switch (t) {
        case kTagebuch:
            ++got.entries;
            if (numbers[2] == kSpecialCategory) ++got.special;
            break;
        case kCategory:
            ++got.categories;
            break;
        default:
            ++got.contacts;
        }
    };

    // Checks in order: empty, after the closing line, invalid UTF-8; then trailing blanks are cut,
    // so the carriage return of a CRLF file goes too.
    const auto runLine = [&](const char *p, qsizetype n, qint64 no) {
        if (n == 0)
            throw TavolinError(TDumpFile::tr("Zeile %1 ist leer.", "err_dump_empty_line").arg(no));
        if (hasEnd)
            throw TavolinError(TDumpFile::tr("Zeile %1 steht nach der Schlusszeile des Dumps.",
                                             "err_dump_after_end")
                                   .arg(no));
        if (!QByteArrayView(p, n).isValidUtf8())
            throw TavolinError(
                TDumpFile::tr("Zeile %1 ist kein gültiger UTF-8-Text.", "err_dump_utf8").arg(no));
        const char *end = p + n;
        while (end > p && isBlank(end[-1]))
            --end;
        const QByteArrayView line(p, end - p);
        if (line.startsWith("INSERT INTO \"")) {
            for (int t = 0; t < 3; ++t) {
                // Only the full prefix of one of the three tables; any other INSERT is refused.
                if (line.startsWith(tables[size_t(t)].prefix)) {
                    runInsert(t, p, end, no);
                    ++m_statements;
                    return;
                }
            }
            throw notAllowed(no);
        }
        if (line.startsWith("--")) {
            if (no == 1 && line == header) {
                hasHeader = true;
                return;
            }
            // A second closing line is refused earlier, by the check on hasEnd.
            if (parseEndLine(line, want)) {
                hasEnd = true;
                return;
            }
            throw notAllowed(no);
        }
        // A schema line must equal one of the expected lines exactly.
        for (const QByteArray &sql : schema) {
            if (line == sql) {
                runSchema(sql, no);
                ++m_statements;
                return;
            }
        }
        throw notAllowed(no);
    };

    try {
        QByteArray buf;
        qsizetype pos = 0;
        qint64 read = 0;
        qint64 no = 0;
        bool atEnd = false;
        for (;;) {
            // runLine gets a view into buf, which does not change until the line is done.
            const qsizetype nl = buf.indexOf('\n', pos);
            if (nl >= 0) {
                runLine(buf.constData() + pos, nl - pos, ++no);
                pos = nl + 1;
                // Bytes consumed are the bytes read less those still waiting in buf.
                if (no % kStepRows == 0) Step(read - (buf.size() - pos), total);
                continue;
            }
            if (atEnd) {
                // a last line without its line feed still counts
                if (pos < buf.size()) runLine(buf.constData() + pos, buf.size() - pos, ++no);
                break;
            }
            // Processed lines are dropped and an unfinished line is kept; a line longer than a
            // chunk grows buf over several reads.
            buf.remove(0, pos);
            pos = 0;
            const qsizetype kept = buf.size();
            buf.resize(kept + kChunk);
            // This got, a byte count, hides the DumpCounts of the same name only inside the loop
            // body; a read of 0 bytes marks the end.
            const qint64 got = file.read(buf.data() + kept, kChunk);
            if (got < 0) throw TavolinError(file.errorString());
            buf.resize(kept + got);
            read += got;
            atEnd = got == 0;
        }
        // Statements are finalized and the guard removed before the closing checks run more SQL.
        for (Statement &s : inserts)
            s.reset();
        guard.release();
        if (m_statements == 0)
            throw TavolinError(
                TDumpFile::tr("Die Datei enthält keine SQL-Anweisungen.", "err_dump_empty"));
        Step(total, total);

        // a cut file: what its closing line promises did not all arrive
        if (hasEnd) {
            const QString missing = missingText(want, got);
            if (!missing.isEmpty())
                throw TavolinError(TDumpFile::tr("Der Dump ist unvollständig oder verändert: %1. "
                                                 "Der Kalender wurde nicht verändert.",
                                                 "err_dump_mismatch")
                                       .arg(missing));
        } else if (hasHeader) {
            // A header without a closing line: a dump of this program that was cut.
            throw TavolinError(
                TDumpFile::tr("Der Dump ist unvollständig: Seine Schlusszeile fehlt, gelesen "
                              "wurden %1 und %2. Der Kalender wurde nicht verändert.",
                              "err_dump_no_end")
                    .arg(counted(got.entries, tr("%1 Eintrag"), tr("%1 Einträge")),
                         counted(got.contacts, tr("%1 Kontakt"), tr("%1 Kontakte"))));
        } else if (!m_confirm) {
            throw TavolinError(TDumpFile::tr("Der Dump hat keine Schlusszeile; ob er vollständig "
                                             "ist, lässt sich nicht prüfen.",
                                             "err_dump_unchecked"));
        } else if (!m_confirm(got.entries, got.contacts)) {
            // Cancelled by the user; the catch below rolls back.
            throw TDumpCancelled();
        }

        // what opening a calendar checks: a dump that dropped or changed a table is no calendar
        const QString lacking = TKalenderCheck::MissingSchema(m_db);
        if (!lacking.isEmpty())
            throw TavolinError(TDumpFile::tr("Nach dem Import fehlte dem Kalender „%1“. Der "
                                             "Kalender wurde nicht verändert.",
                                             "err_dump_schema")
                                   .arg(lacking));

        // a day click on an imported diary must not read the whole table
        for (const QString &sql : m_options.SQLTagLookupIndexes())
            execSql(h, sql);
        execSql(h, m_options.NutzerPragma());
        execSql(h, m_options.ProgramPragma());
        const auto pragma = [h](const char *sql) {
            Query q(h, QString::fromLatin1(sql));
            return q.next() ? q.int64(0) : qint64(-1);
        };
        if (pragma("PRAGMA user_version;") != m_options.NutzerID() ||
            pragma("PRAGMA application_id;") != m_options.ProgrammID())
            throw TavolinError(TDumpFile::tr("Die Kennung des Kalenders ließ sich nicht setzen.",
                                             "err_dump_header"));
        // Committed only after every check has passed.
        execSql(h, QStringLiteral("COMMIT;"));
    } catch (...) {
        // Statements are finalized and the guard removed before the rollback, which runs only if a
        // transaction is open; its own failure is ignored and the first error is rethrown.
        for (Statement &s : inserts)
            s.reset();
        guard.release();
        if (!sqlite3_get_autocommit(h)) sqlite3_exec(h, "ROLLBACK;", nullptr, nullptr, nullptr);
        throw;
    }
}
