#include "dumpfile.h"

#include "dateizugriff.h"
#include "dumpfile_shared.h"
#include "optionclass.h"
#include "sqlite.h"
#include "tavolinerror.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QDate>
#include <QIODevice>
#include <QList>
#include <QVariant>
#include <QFileDevice>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <limits>
#include <sqlite3.h>
#include <vector>

using namespace TDumpShared;

namespace {

// The empty birthday of the contacts dialog: day 0 of the date values.
const char kEmptyBirthday[] = "'1899-12-30'";

// One prepared query, read row by row; a missing column is a dump error.
class Query : public TSqlite::Statement {
public:
    using Statement::Statement;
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

// Collects lines and hands them to the device in large pieces; each piece is hashed while it
// is written, and the next lines go to the other buffer meanwhile.
class LineSink {
public:
    LineSink(QIODevice &out, QCryptographicHash &hash) : m_out(out), m_hasher(hash) {
        m_buf.reserve(kChunk + 4096);
    }
    QByteArray &buf() { return m_buf; }
    void endLine() {
        m_buf += '\n';
        if (m_buf.size() >= kChunk) flush();
    }
    void flush() {
        if (m_buf.isEmpty()) return;
        m_hasher.wait(); // the piece before is hashed: its buffer takes the next lines
        m_buf.swap(m_spare);
        m_hasher.add(m_spare);
        errno = 0;
        if (m_out.write(m_spare) != m_spare.size()) {
            const int err = errno;
            throw TavolinError(writeError(err));
        }
        m_buf.resize(0);
    }

private:
    // What went wrong, in German where the system names it ("Der Datenträger ist voll.").
    QString writeError(int err) const {
        if (const auto *file = qobject_cast<const QFileDevice *>(&m_out))
            return TDateiZugriff::ErrorText(*file, err);
        return TDateiZugriff::ErrnoText(err, m_out.errorString());
    }

    QIODevice &m_out;
    QByteArray m_buf;
    QByteArray m_spare;
    TDumpShared::ChunkHasher m_hasher; // last: waits before the buffers go
};

void appendInt(QByteArray &b, const Query &q, int col) {
    b += QByteArray::number(q.isNull(col) ? 0 : q.int64(col));
}

// One piece of a text without line feeds, in single quotes, inner quotes doubled.
void appendPiece(const char *p, const char *end, QByteArray &b) {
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
    QByteArray valid;
    if (!t.isEmpty() && !t.isValidUtf8()) {
        valid = QString::fromUtf8(t).toUtf8();
        t = valid;
    }
    const char *p = t.data();
    const char *const end = p + t.size();
    const char *lf =
        p == end ? nullptr : static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
    if (!lf) {
        appendPiece(p, end, b);
        return;
    }
    std::vector<TextItem> items;
    while (lf) {
        if (lf != p) items.push_back({p, lf});
        items.push_back({nullptr, nullptr});
        p = lf + 1;
        lf = p == end ? nullptr : static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
    }
    if (p != end) items.push_back({p, end});
    appendTree(items, 0, items.size(), b);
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

} // namespace

TDumpFile::TDumpFile(TOptionClass &options, const QSqlDatabase &db)
    : m_options(options), m_db(db) {}

sqlite3 *TDumpFile::Handle() const {
    sqlite3 *h = TSqlite::Handle(m_db);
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
    if (m_progress && !m_progress(done, total)) throw TAbbruch();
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

QByteArray TDumpFile::HeaderLine() {
    return QByteArrayLiteral("-- Tavolin-Dump: Die letzte Zeile nennt, was die Datei enthält.");
}

QByteArray TDumpFile::EndLine(qint64 categories, qint64 contacts, qint64 entries,
                              qint64 specialDays, QByteArrayView sha256Hex) {
    QByteArray line = QByteArray(kEndPrefix) + QByteArray::number(categories) +
                      QByteArrayLiteral(" Kategorien, ") + QByteArray::number(contacts) +
                      QByteArrayLiteral(" Kontakte, ") + QByteArray::number(entries) +
                      QByteArrayLiteral(" Einträge, davon ") + QByteArray::number(specialDays) +
                      QByteArrayLiteral(" besondere Tage.");
    if (!sha256Hex.isEmpty()) line += kHashLabel + sha256Hex.toByteArray();
    return line;
}

QStringList TDumpFile::SchemaLines() const {
    return {m_options.SQLTagDrop(),   m_options.SQLKatDrop(),   m_options.SQLKonDrop(),
            m_options.SQLTagCreate(), m_options.SQLKatCreate(), m_options.SQLKonCreate(),
            m_options.SQLTagIndex(),  m_options.SQLKatIndex(),  m_options.SQLKonIndex()};
}

void TDumpFile::WriteSchema(QIODevice &out) {
    const QStringList categories = m_options.SQLKatInsert();
    m_hash.reset();
    LineSink sink(out, m_hash);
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
    const int konIndex = q.column(QStringLiteral("KONINDEX"));
    LineSink sink(out, m_hash);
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
                if (q.isNull(c) || q.text(c).isEmpty()) {
                    b += kEmptyBirthday;
                } else if (!appendDate(q.text(c), b)) {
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

void TDumpFile::WriteTagebuch(QIODevice &out, TDumpKind kind) {
    const SlotText line(m_options.SQLTagInsert());
    if (line.slotCount() != 4) throw TavolinError(QStringLiteral("SQLTagInsert: 4 slots expected"));
    Query q(Handle(), EntriesQuery(kind));
    const int tagIndex = q.column(QStringLiteral("TAGINDEX"));
    const int datum = q.column(m_options.TagColDatum());
    const int kategorie = q.column(m_options.TagColKategorie());
    const int ereignis = q.column(m_options.TagColEreignis());
    LineSink sink(out, m_hash);
    qint64 n = 0;
    while (q.next()) {
        QByteArray &b = sink.buf();
        b += line.piece(0);
        b += QByteArray::number(++n);
        b += line.piece(1);
        if (!appendDate(q.text(datum), b)) {
            if (m_odd.entries++ == 0) m_odd.firstEntryIndex = q.int64(tagIndex);
        }
        b += line.piece(2);
        const qint64 cat = q.isNull(kategorie) ? 0 : q.int64(kategorie);
        b += QByteArray::number(cat);
        b += line.piece(3);
        appendMultiLine(q.text(ereignis), b);
        b += line.piece(4);
        sink.endLine();
        ++m_entriesWritten;
        if (cat == kSpecialCategory) ++m_specialWritten;
        Advance();
    }
    sink.flush();
}

void TDumpFile::WriteEnd(QIODevice &out) {
    // the closing line itself is outside the checksum it carries
    const QByteArray sum = m_hash.result().toHex();
    QCryptographicHash rest(QCryptographicHash::Sha256);
    LineSink sink(out, rest);
    sink.buf() += EndLine(m_categoriesWritten, m_contactsWritten, m_entriesWritten,
                          m_specialWritten, sum);
    sink.endLine();
    sink.flush();
}
