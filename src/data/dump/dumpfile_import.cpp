#include "dumpfile.h"

#include "dateizugriff.h"
#include "dumpfile_guard.h"
#include "dumpfile_shared.h"
#include "kalcheck.h"
#include "kalender.h"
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
#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <sqlite3.h>
#include <vector>

using namespace TDumpShared;

namespace {

// Page cache while a dump is imported, negative: in KiB.
constexpr int kImportCacheKiB = -65536;

QString sqliteMessage(sqlite3 *h) {
    return TSqlite::ErrorText(h);
}

void execSql(sqlite3 *h, const QString &sql) {
    char *error = nullptr;
    if (const int rc = sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, &error);
        rc != SQLITE_OK) {
        const QString message =
            error ? TSqlite::ErrorText(sqlite3_extended_errcode(h), QString::fromUtf8(error))
                  : sqliteMessage(h);
        sqlite3_free(error);
        throw TavolinError(message);
    }
}

// The tables a dump fills, their columns in the order of the CREATE TABLE lines, and which of
// them take numbers: every other column takes text.
struct DumpTable {
    const char *name;
    QByteArray prefix; // the INSERT line up to its first value
    std::vector<const char *> columns;
    std::vector<bool> integer;
};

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
enum { kTagebuch = 0, kCategory = 1, kKontakte = 2 };

// Deeper nesting than the writer's balanced tree of a 10 MB text is no dump of ours.
constexpr int kMaxNesting = 64;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// Reads the values of one INSERT line. A value is an integer, or a text: a quoted literal or
// a || chain (in parentheses or not) of such literals and char(10). Nothing else is taken.
class ValueReader {
public:
    enum class Fault { None, Incomplete, NotAllowed, NotText, NotInteger };

    ValueReader(const char *p, const char *end) : m_p(p), m_end(end) {}

    const char *pos() const { return m_p; }
    void skipBlanks() {
        while (m_p < m_end && isBlank(*m_p))
            ++m_p;
    }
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

    Fault integer(qint64 &value) {
        skipBlanks();
        if (m_p >= m_end) return Fault::Incomplete;
        const char *start = m_p;
        bool negative = false;
        if (*m_p == '-') {
            negative = true;
            ++m_p;
        }
        // every value of a 64-bit integer, as the export writes it: down to -2^63
        const quint64 limit = quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
        quint64 v = 0;
        const char *digits = m_p;
        while (m_p < m_end && *m_p >= '0' && *m_p <= '9') {
            const auto digit = quint64(*m_p - '0');
            if (v > (limit - digit) / 10) return Fault::NotInteger;
            v = v * 10 + digit;
            ++m_p;
        }
        if (m_p == digits) {
            m_p = start;
            return Fault::NotInteger;
        }
        if (m_p < m_end && (std::isalnum(static_cast<unsigned char>(*m_p)) || *m_p == '.' ||
                            *m_p == '\'' || *m_p == '|'))
            return Fault::NotInteger;
        value = negative ? qint64(0 - v) : qint64(v); // 0 - v wraps: -2^63 stays exact
        return Fault::None;
    }

    // A text; `out` views the line itself when the value is one plain literal, else `scratch`.
    Fault text(QByteArrayView &out, QByteArray &scratch) {
        skipBlanks();
        if (m_p >= m_end) return Fault::Incomplete;
        if (*m_p == '\'') {
            // the common case: one literal without doubled quotes
            const char *begin = m_p + 1;
            const auto *close =
                static_cast<const char *>(std::memchr(begin, '\'', size_t(m_end - begin)));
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
        scratch.resize(0);
        const Fault f = chain(scratch, 0);
        out = scratch;
        return f;
    }

private:
    bool startsWithWord(const char *word) const {
        const size_t n = std::strlen(word);
        if (size_t(m_end - m_p) < n || qstrnicmp(m_p, word, n) != 0) return false;
        const char *after = m_p + n;
        return after >= m_end ||
               !(std::isalnum(static_cast<unsigned char>(*after)) || *after == '_');
    }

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
            if (depth >= kMaxNesting) return Fault::NotAllowed;
            ++m_p;
            const Fault f = chain(out, depth + 1);
            if (f != Fault::None) return f;
            if (!take(')')) return atEnd() ? Fault::Incomplete : Fault::NotAllowed;
            return Fault::None;
        }
        if (startsWithWord("char")) {
            m_p += 4;
            if (!take('(')) return atEnd() ? Fault::Incomplete : Fault::NotAllowed;
            skipBlanks();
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

struct DumpCounts {
    qint64 categories = 0;
    qint64 contacts = 0;
    qint64 entries = 0;
    qint64 special = 0;
    QByteArray sha256; // hex, lower case; empty in the previous version's closing line
};

// The numbers and the checksum of the closing line, false when the line is no closing line.
// Digits are ASCII digits only, the checksum lower-case hex only: a closing line has exactly
// one spelling, so a changed byte in it never goes unseen.
bool parseEndLine(QByteArrayView line, DumpCounts &c) {
    static const QRegularExpression pattern(
        QStringLiteral("^-- Ende des Tavolin-Dumps: ([0-9]{1,15}) Kategorien, ([0-9]{1,15}) "
                       "Kontakte, ([0-9]{1,15}) Einträge, davon ([0-9]{1,15}) besondere "
                       "Tage\\.(?: SHA-256: ([0-9a-f]{64}))?$"));
    const QRegularExpressionMatch m = pattern.match(QString::fromUtf8(line));
    if (!m.hasMatch()) return false;
    c.categories = m.captured(1).toLongLong();
    c.contacts = m.captured(2).toLongLong();
    c.entries = m.captured(3).toLongLong();
    c.special = m.captured(4).toLongLong();
    c.sha256 = m.captured(5).toLatin1();
    return true;
}

// A date in the form the export writes, yyyy-mm-dd: four digits, a dash, two digits, a dash,
// two digits. Such a value must name a real day of the years 0001 to 9999; any other value
// (a date another program stored in its own form, a number) is taken as it stands.
bool hasDateForm(QByteArrayView v) {
    if (v.size() != 10) return false;
    for (qsizetype i = 0; i < 10; ++i) {
        const char c = v[i];
        if (i == 4 || i == 7 ? c != '-' : (c < '0' || c > '9')) return false;
    }
    return true;
}

bool isRealDate(QByteArrayView v) {
    const auto number = [v](qsizetype from, qsizetype n) {
        int x = 0;
        for (qsizetype i = from; i < from + n; ++i)
            x = x * 10 + (v[i] - '0');
        return x;
    };
    const int year = number(0, 4);
    return year >= 1 && QDate(year, number(5, 2), number(8, 2)).isValid();
}

// The first row whose date has the date form but names no day.
struct BadDate {
    qint64 line = 0;
    QString column;
    QString value;
    QString text() const {
        return TDumpFile::tr("Zeile %1: In der Spalte %2 steht „%3“, das ist kein gültiges "
                             "Datum (erwartet wird ein Tag der Jahre 0001 bis 9999 in der "
                             "Form JJJJ-MM-TT).",
                             "err_dump_bad_date")
            .arg(line)
            .arg(column, value);
    }
};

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
    m_statements = 0;
    sqlite3 *h = Handle();
    // only a regular file: a FIFO would wait for a writer for good, a device never ends
    QFile file(fileName);
    QString why;
    if (!TDateiZugriff::OpenRegular(file, QIODevice::ReadOnly, &why)) {
        if (TDateiZugriff::IsOther(fileName))
            throw TavolinError(TDateiZugriff::NotRegularText(fileName));
        throw TavolinError(
            TDumpFile::tr("Die Datei \"%1\" kann nicht gelesen werden: %2", "err_read_dump")
                .arg(fileName, why));
    }
    const qint64 total = file.size();
    Step(0, total);

    // A large dump fills SQLite's small default page cache at once; a larger one for the
    // import's duration spares writing pages twice and sorts the new indexes in memory.
    const qint64 cacheSize = [h] {
        TSqlite::Statement q(h, QStringLiteral("PRAGMA cache_size;"));
        return q.next() ? q.int64(0) : qint64(-2000);
    }();
    execSql(h, QStringLiteral("PRAGMA cache_size = %1;").arg(kImportCacheKiB));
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
    Statement inserts[3];
    QByteArray scratch[15];
    QByteArrayView values[15];
    qint64 numbers[15] = {};

    execSql(h, QStringLiteral("BEGIN IMMEDIATE;"));
    ImportGuard guard(h, {m_options.TagTabName().toUtf8(), m_options.KatTabName().toUtf8(),
                          QByteArray(kKontakteTable)});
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
    BadDate badDate;

    // The checksum of every byte before the closing line, hashed beside the reading: the
    // lines of a buffer that were run are hashed while the next piece is read and run.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray buf;
    QByteArray spare;
    ChunkHasher hasher(hash); // after the buffers: waits before they go

    const auto runSchema = [&](const QByteArray &sql, qint64 no) {
        // a statement prepared before a table is dropped or made would have to be made anew
        for (Statement &s : inserts)
            s.reset();
        guard.beginStatement();
        char *error = nullptr;
        if (sqlite3_exec(h, sql.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            const QString message = error ? QString::fromUtf8(error) : sqliteMessage(h);
            sqlite3_free(error);
            if (guard.denied) throw notAllowed(no);
            throw lineError(no, message);
        }
    };

    const auto runInsert = [&](int t, const char *p, const char *end, qint64 no) {
        const DumpTable &table = tables[size_t(t)];
        const size_t n = table.columns.size();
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
            const char sep = i + 1 < n ? ',' : ')';
            if (r.take(sep)) continue;
            if (r.atEnd()) throw fault(ValueReader::Fault::Incomplete, i);
            if (r.take(i + 1 < n ? ')' : ','))
                throw lineError(no, TDumpFile::tr("Die Tabelle %1 hat %2 Spalten, die Zeile "
                                                  "bringt eine andere Zahl von Werten.",
                                                  "err_dump_value_count")
                                        .arg(QString::fromLatin1(table.name))
                                        .arg(n));
            throw notAllowed(no);
        }
        if (!r.take(';'))
            throw r.atEnd() ? fault(ValueReader::Fault::Incomplete, n - 1) : notAllowed(no);
        if (!r.atEnd())
            throw TavolinError(TDumpFile::tr("Zeile %1 enthält mehr als eine Anweisung.",
                                             "err_dump_two_statements")
                                   .arg(no));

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
        // a date the export wrote is yyyy-mm-dd of a real day, or a stored value that is
        // no date in that form; the checksum decides at the end about the rest
        const int dateColumn = t == kTagebuch ? 1 : t == kKontakte ? 4 : -1;
        if (dateColumn >= 0 && badDate.line == 0 && hasDateForm(values[dateColumn]) &&
            !isRealDate(values[dateColumn])) {
            badDate.line = no;
            badDate.column = QString::fromLatin1(table.columns[size_t(dateColumn)]);
            badDate.value = QString::fromLatin1(values[dateColumn]);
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
        const int rc = sqlite3_step(ins.st);
        sqlite3_reset(ins.st);
        if (rc != SQLITE_DONE) throw lineError(no, sqliteMessage(h));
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
            if (line.startsWith(kEndPrefix)) {
                // with a checksum the line has one spelling: not even a trailing blank
                if (!parseEndLine(line, want) ||
                    (!want.sha256.isEmpty() && line.size() != n))
                    throw TavolinError(TDumpFile::tr("Zeile %1: Die Schlusszeile des Dumps ist "
                                                     "beschädigt.",
                                                     "err_dump_end_damaged")
                                           .arg(no));
                hasEnd = true;
                // every line before this one: the pieces run before and this buffer up to here
                hasher.wait();
                hash.addData(QByteArrayView(buf.constData(), p - buf.constData()));
                got.sha256 = hash.result().toHex();
                return;
            }
            throw notAllowed(no);
        }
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
            // the cut last line moves to the other buffer; the lines run are hashed meanwhile
            hasher.wait();
            spare.resize(0);
            spare.append(buf.constData() + pos, buf.size() - pos);
            buf.swap(spare);
            hasher.add(QByteArrayView(spare.constData(), pos));
            pos = 0;
            const qsizetype kept = buf.size();
            buf.resize(kept + kChunk);
            const qint64 readNow = file.read(buf.data() + kept, kChunk);
            if (readNow < 0) throw TavolinError(TDateiZugriff::ErrorText(file));
            buf.resize(kept + readNow);
            read += readNow;
            atEnd = readNow == 0;
        }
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
            // a changed byte anywhere before the closing line
            if (!want.sha256.isEmpty() && want.sha256 != got.sha256) {
                QString text = TDumpFile::tr("Der Dump ist beschädigt oder verändert: Seine "
                                             "Prüfsumme (SHA-256) passt nicht zu seinem Inhalt.",
                                             "err_dump_checksum");
                if (badDate.line > 0) text += QLatin1Char(' ') + badDate.text();
                throw TavolinError(text + QLatin1Char(' ') +
                                   TDumpFile::tr("Der Kalender wurde nicht verändert.",
                                                 "err_dump_unchanged"));
            }
        } else if (hasHeader) {
            throw TavolinError(
                TDumpFile::tr("Der Dump ist unvollständig: Seine Schlusszeile fehlt, gelesen "
                              "wurden %1 und %2. Der Kalender wurde nicht verändert.",
                              "err_dump_no_end")
                    .arg(counted(got.entries, tr("%1 Eintrag"), tr("%1 Einträge")),
                         counted(got.contacts, tr("%1 Kontakt"), tr("%1 Kontakte"))));
        }
        // A checksum that matches proves the export wrote such a value as the calendar held
        // it; without one it is taken for damage.
        if (badDate.line > 0 && (!hasEnd || want.sha256.isEmpty()))
            throw TavolinError(badDate.text() + QLatin1Char(' ') +
                               TDumpFile::tr("Der Kalender wurde nicht verändert.",
                                             "err_dump_unchanged"));
        // a dump from before the closing line existed: the user decides
        if (!hasEnd) {
            if (!m_confirm)
                throw TavolinError(TDumpFile::tr("Der Dump hat keine Schlusszeile; ob er "
                                                 "vollständig ist, lässt sich nicht prüfen.",
                                                 "err_dump_unchecked"));
            if (!m_confirm(got.entries, got.contacts)) throw TAbbruch();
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
            TSqlite::Statement q(h, QString::fromLatin1(sql));
            return q.next() ? q.int64(0) : qint64(-1);
        };
        if (pragma("PRAGMA user_version;") != m_options.NutzerID() ||
            pragma("PRAGMA application_id;") != m_options.ProgrammID())
            throw TavolinError(TDumpFile::tr("Die Kennung des Kalenders ließ sich nicht setzen.",
                                             "err_dump_header"));
        execSql(h, QStringLiteral("COMMIT;"));
    } catch (...) {
        for (Statement &s : inserts)
            s.reset();
        guard.release();
        if (!sqlite3_get_autocommit(h)) sqlite3_exec(h, "ROLLBACK;", nullptr, nullptr, nullptr);
        throw;
    }
    // an encrypted calendar writes its file now; a failure leaves the import in memory
    TKalender::NachAenderung(m_db);
}
