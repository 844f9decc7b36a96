/*
 * Supplies the search: SQL conditions built from search criteria, a replacement for SQLite's
 * like() that compares case-folded Unicode, and bulk delete or category change on the hits.
 * RegisterUnicodeLike must run on a connection before any statement using TextBedingung, since the
 * condition relies on the replaced LIKE with an escape character. Each pattern is compiled once
 * into a TLikeMuster and kept by SQLite for the statement. A pattern of the form %text% takes a
 * fast substring path (containsFolded with matchesAt); every other pattern goes through the
 * wildcard matcher matchGeneral. Changes on the hits run one statement in their own immediate
 * transaction and roll back on failure.
 */
#include "suchabfrage.h"

#include "optionclass.h"
#include "tavolinerror.h"

#include <QChar>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// --- Unicode-aware LIKE ---

// Wildcards in a compiled pattern lie above the last code point.
constexpr char32_t kAny = 0x110000; // %
// Both lie outside the Unicode range, so a token list can hold characters and wildcards side by
// side.
constexpr char32_t kOne = 0x110001; // _

// Lowercases A–Z and leaves other ASCII as it is, so ASCII bytes never need the QChar lookup.
constexpr std::array<unsigned char, 128> makeAsciiFold() {
    std::array<unsigned char, 128> t{};
    for (int c = 0; c < 128; ++c)
        t[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return t;
}
constexpr std::array<unsigned char, 128> kAsciiFold = makeAsciiFold();

inline char32_t fold(char32_t c) {
    // QChar::toCaseFolded maps one code point to one code point, so multi-character foldings such
    // as ß to ss are not made.
    return c < 128 ? kAsciiFold[c] : QChar::toCaseFolded(c);
}

// Reads one code point; a malformed sequence reads as U+FFFD and one byte.
inline char32_t readUtf8(const unsigned char *&p, const unsigned char *end) {
    const unsigned char b = *p++;
    if (b < 0x80) return b;
    int extra = 0;
    char32_t c = 0;
    if ((b & 0xE0) == 0xC0) {
        extra = 1;
        c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        extra = 2;
        c = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        extra = 3;
        c = b & 0x07;
    } else {
        // A stray continuation byte or an invalid lead byte is consumed on its own.
        return 0xFFFD;
    }
    if (end - p < extra) return 0xFFFD;
    for (int i = 0; i < extra; ++i) {
        // On a bad continuation byte only the lead byte has been consumed, so the following bytes
        // are read again on the next call; for "\xC3A" this gives U+FFFD and then 'A'.
        if ((p[i] & 0xC0) != 0x80) return 0xFFFD;
        c = (c << 6) | (p[i] & 0x3F);
    }
    p += extra;
    return c;
}

// The lead byte of c's UTF-8 form, e.g. U+00C4 gives 0xC0 | (0xC4 >> 6) = 0xC3.
unsigned char firstUtf8Byte(char32_t c) {
    if (c < 0x80) return static_cast<unsigned char>(c);
    if (c < 0x800) return static_cast<unsigned char>(0xC0 | (c >> 6));
    if (c < 0x10000) return static_cast<unsigned char>(0xE0 | (c >> 12));
    return static_cast<unsigned char>(0xF0 | (c >> 18));
}

// Every code point whose folded form is the key (besides the key itself).
const std::unordered_map<char32_t, std::vector<char32_t>> &foldVariants() {
    static std::unordered_map<char32_t, std::vector<char32_t>> map;
    static std::once_flag once;
    std::call_once(once, [] {
        // One pass over every code point, done once per process; e.g. map['k'] ends up holding 'K'
        // and the Kelvin sign U+212A.
        for (char32_t c = 0; c < 0x110000; ++c) {
            // Surrogates are no scalar values and never occur in decoded UTF-8 text.
            if (c >= 0xD800 && c <= 0xDFFF) continue;
            const char32_t f = QChar::toCaseFolded(c);
            if (f != c) map[f].push_back(c);
        }
    });
    return map;
}

struct TLikeMuster {
    std::vector<char32_t> tokens; // folded code points and wildcards
    bool neverMatches = false;    // an escape character at the very end
    // %needle%: a plain substring search
    bool substring = false;
    std::vector<char32_t> needle;
    std::size_t anchor = 0; // the needle's character the scan looks for
    std::string stopBytes;  // first bytes of every spelling of the anchor, for strcspn
    int escape = -1;
};

// The scan stops at every byte that may start the anchor. Umlauts and ß all begin with the
// same byte, and e or a blank stand everywhere, so the rarest plain letter of the needle is
// the better anchor.
std::size_t anchorOf(const std::vector<char32_t> &needle) {
    // ASCII letters from most to least common, the index being the rank; for the needle "rot" the
    // ranks are r 5, o 15, t 7, so 'o' becomes the anchor.
    static const char *const kByFrequency = " enisratdhulcgmobwfkzpvjyxq";
    std::size_t best = 0;
    int bestRank = -2;
    for (std::size_t i = 0; i < needle.size(); ++i) {
        const char32_t c = needle[i];
        if (c >= 0x80) continue;
        const char *pos = std::strchr(kByFrequency, static_cast<int>(c));
        // ASCII outside the list (digits, punctuation) ranks 30, above every listed letter; c != 0
        // is needed because strchr would find the terminator for 0. A needle of only non-ASCII
        // keeps index 0.
        const int rank = (pos && c != 0) ? static_cast<int>(pos - kByFrequency) : 30;
        // Strictly greater keeps the first of equally rare characters.
        if (rank > bestRank) {
            bestRank = rank;
            best = i;
        }
    }
    return best;
}

std::unique_ptr<TLikeMuster> compile(const unsigned char *p, int len, int escape) {
    auto m = std::make_unique<TLikeMuster>();
    m->escape = escape;
    const unsigned char *end = p + len;
    while (p < end) {
        char32_t c = readUtf8(p, end);
        // The character after the escape is taken literally, folded like any other.
        if (escape >= 0 && c == static_cast<char32_t>(escape)) {
            if (p >= end) {
                // A trailing escape has nothing to escape, and the whole pattern then matches
                // nothing.
                m->neverMatches = true;
                break;
            }
            m->tokens.push_back(fold(readUtf8(p, end)));
        } else if (c == '%') {
            // Consecutive % collapse into one token: "a%%b" becomes a, kAny, b.
            if (m->tokens.empty() || m->tokens.back() != kAny) m->tokens.push_back(kAny);
        } else if (c == '_') {
            m->tokens.push_back(kOne);
        } else {
            m->tokens.push_back(fold(c));
        }
    }
    const auto &t = m->tokens;
    // At least three tokens means at least one character between the outer % signs; "%%" collapses
    // to one kAny and takes the general path.
    if (t.size() >= 3 && t.front() == kAny && t.back() == kAny) {
        bool plain = true;
        for (std::size_t i = 1; i + 1 < t.size(); ++i)
            plain = plain && t[i] != kAny && t[i] != kOne;
        if (plain) {
            m->substring = true;
            m->needle.assign(t.begin() + 1, t.end() - 1);
            m->anchor = anchorOf(m->needle);
            const char32_t a = m->needle[m->anchor];
            // The stop set holds the lead bytes of the anchor and of every code point folding to
            // it; for anchor 'k' these are 'k', 'K' and 0xE2 from U+212A.
            std::string stop(1, static_cast<char>(firstUtf8Byte(a)));
            const auto &variants = foldVariants();
            const auto it = variants.find(a);
            if (it != variants.end()) {
                for (char32_t v : it->second) {
                    const char b = static_cast<char>(firstUtf8Byte(v));
                    if (stop.find(b) == std::string::npos) stop += b;
                }
            }
            m->stopBytes = stop;
        }
    }
    return m;
}

// Does the needle stand at p, with its anchor character at p, compared case-folded?
inline bool matchesAt(const unsigned char *text, const unsigned char *p, const unsigned char *end,
                      const TLikeMuster &m) {
    const std::vector<char32_t> &needle = m.needle;
    const unsigned char *q = p;
    for (std::size_t i = m.anchor; i < needle.size(); ++i) {
        if (q >= end) return false;
        // ASCII bytes are folded through the table without decoding.
        const char32_t c = *q < 0x80 ? kAsciiFold[*q++] : fold(readUtf8(q, end));
        if (c != needle[i]) return false;
    }
    // the part before the anchor, read backwards
    const unsigned char *stop = p;
    // The part before the anchor is compared from the anchor backwards; running into the start of
    // the text means the needle cannot fit.
    for (std::size_t i = m.anchor; i-- > 0;) {
        if (stop <= text) return false;
        const unsigned char *start = stop - 1;
        // Steps back over at most three continuation bytes to reach the start of the previous
        // character.
        while (start > text && (*start & 0xC0) == 0x80 && stop - start < 4)
            --start;
        const unsigned char *r = start;
        const char32_t c = fold(readUtf8(r, stop));
        // If decoding from that start does not end exactly at stop, the bytes are malformed there
        // and the position does not match.
        if (r != stop || c != needle[i]) return false;
        stop = start;
    }
    return true;
}

bool containsFolded(const unsigned char *text, int len, const TLikeMuster &m) {
    const unsigned char *p = text;
    const unsigned char *end = text + len;
    const char *stop = m.stopBytes.c_str();
    while (p < end) {
        // the C library scans for the candidate bytes far faster than a loop here
        p += std::strcspn(reinterpret_cast<const char *>(p), stop);
        if (p >= end) return false;
        if (*p == 0) { // an embedded NUL byte is no candidate
            ++p;
            continue;
        }
        if (matchesAt(text, p, end, m)) return true;
        // Stepping one byte is enough: stop bytes are ASCII or lead bytes, never continuation
        // bytes, so the scan never halts inside a character.
        ++p;
    }
    return false;
}

bool matchGeneral(const unsigned char *text, int len, const TLikeMuster &m) {
    // Reused per thread so each row does not allocate; the whole text is decoded and folded first.
    thread_local std::vector<char32_t> hay;
    hay.clear();
    const unsigned char *end = text + len;
    for (const unsigned char *p = text; p < end;)
        hay.push_back(fold(readUtf8(p, end)));
    const auto &pat = m.tokens;
    std::size_t s = 0, p = 0, starP = std::string::npos, starS = 0;
    while (s < hay.size()) {
        // Greedy wildcard matching that remembers only the last % and backtracks to it.
        if (p < pat.size() && (pat[p] == kOne || pat[p] == hay[s])) {
            ++s;
            ++p;
        } else if (p < pat.size() && pat[p] == kAny) {
            starP = p++;
            starS = s;
        } else if (starP != std::string::npos) {
            // After a mismatch the last % absorbs one more character: for a%b on "axb", 'b' fails
            // against 'x', then % takes 'x' and 'b' matches.
            p = starP + 1;
            s = ++starS;
        } else {
            return false;
        }
    }
    // Trailing % tokens match the empty rest.
    while (p < pat.size() && pat[p] == kAny)
        ++p;
    return p == pat.size();
}

void deleteMuster(void *p) {
    delete static_cast<TLikeMuster *>(p);
}

// like(pattern, text [, escape]): the SQL form text LIKE pattern [ESCAPE escape].
void unicodeLike(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    // Returning without a result gives SQL NULL, as the built-in LIKE does for NULL operands.
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return; // NULL result
    int escape = -1;
    if (argc == 3) {
        const auto *e = sqlite3_value_text(argv[2]);
        const int elen = sqlite3_value_bytes(argv[2]);
        const unsigned char *ep = e;
        const char32_t c = elen > 0 ? readUtf8(ep, e + elen) : 0;
        // The escape argument must decode to exactly one code point, using all its bytes.
        if (elen == 0 || ep != e + elen) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = static_cast<int>(c);
    }
    // SQLite calls like(pattern, text), so the text is the second argument.
    const auto *text = sqlite3_value_text(argv[1]);
    const int len = sqlite3_value_bytes(argv[1]);
    const auto matches = [text, len](const TLikeMuster &m) {
        if (m.neverMatches) return false;
        return m.substring ? containsFolded(text, len, m) : matchGeneral(text, len, m);
    };
    // the pattern is compiled once per statement and kept with its argument
    const auto *kept = static_cast<const TLikeMuster *>(sqlite3_get_auxdata(ctx, 0));
    // The kept pattern was compiled for one escape, so a different escape compiles anew.
    if (kept && kept->escape == escape) {
        sqlite3_result_int(ctx, matches(*kept) ? 1 : 0);
        return;
    }
    std::unique_ptr<TLikeMuster> compiled =
        compile(sqlite3_value_text(argv[0]), sqlite3_value_bytes(argv[0]), escape);
    const bool hit = matches(*compiled);
    // Matching happens before the hand-over, because SQLite owns the pattern from here and frees
    // it through deleteMuster, possibly at once.
    sqlite3_set_auxdata(ctx, 0, compiled.release(), &deleteMuster);
    sqlite3_result_int(ctx, hit ? 1 : 0);
}

QString dbMessage(const QSqlError &e) {
    // SQLite's own message is preferred; the combined Qt text serves when it is empty.
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

void exec(QSqlQuery &q, const QString &sql) {
    if (!q.exec(sql)) throw TavolinError(dbMessage(q.lastError()));
}

// Runs one change statement on the condition's hits inside its own transaction.
qint64 changeHits(QSqlDatabase &db, const QString &sql, const QVariantList &values) {
    QSqlQuery q(db);
    // IMMEDIATE takes the write lock at the start, so a lock conflict fails before anything
    // changes.
    exec(q, QStringLiteral("BEGIN IMMEDIATE;"));
    try {
        if (!q.prepare(sql)) throw TavolinError(dbMessage(q.lastError()));
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        if (!q.exec()) throw TavolinError(dbMessage(q.lastError()));
        const qint64 n = q.numRowsAffected();
        // Releases the statement so nothing is left running when COMMIT is issued.
        q.finish();
        exec(q, QStringLiteral("COMMIT;"));
        return n;
    } catch (const TavolinError &) {
        // A fresh query is used for the rollback; its result is ignored and the original error is
        // rethrown.
        QSqlQuery r(db);
        r.exec(QStringLiteral("ROLLBACK;"));
        throw;
    }
}

} // namespace

QString TSuchAbfrage::TextBedingung(const TOptionClass &options) {
    // The SQL literal is a single backslash, the escape character LikePattern inserts; with ESCAPE
    // SQLite calls the three-argument like.
    return options.TagColEreignis() + QStringLiteral(" LIKE ? ESCAPE '\\'");
}

// Date and category are written into the SQL as literals; only the search text is bound, so Werte
// holds the values for the ? placeholders in their order.
TSuchBedingung TSuchAbfrage::BuildWhere(const TOptionClass &options, const TSuchKriterien &k) {
    TSuchBedingung b;
    QStringList parts;
    if (k.Datum) {
        const QString col = options.TagColDatum();
        const QString von = TOptionClass::SqlDate(k.Von);
        switch (k.Vergleich) {
        case TSuchKriterien::VonBis:
            parts << col + QStringLiteral(" >= ") + von + QStringLiteral(" AND ") + col +
                         QStringLiteral(" <= ") + TOptionClass::SqlDate(k.Bis);
            break;
        case TSuchKriterien::Groesser:
            parts << col + QStringLiteral(" > ") + von;
            break;
        case TSuchKriterien::Gleich:
            parts << col + QStringLiteral(" = ") + von;
            break;
        case TSuchKriterien::Kleiner:
            parts << col + QStringLiteral(" < ") + von;
            break;
        }
    }
    if (k.Kategorie)
        parts << options.TagColKategorie() +
                     TOptionClass::Format(QStringLiteral(" = '%d'"), {k.KategoriePos + 1});
    if (k.Ereignis && !k.Text.isEmpty()) {
        parts << TextBedingung(options);
        b.Werte << LikePattern(k.Text);
    }
    b.Where = parts.join(QStringLiteral(" AND "));
    b.Treffer = QStringLiteral("SELECT ") + options.TagColIndex() + QStringLiteral(" FROM ") +
                options.TagTabName();
    if (!b.Where.isEmpty())
        b.Treffer += QStringLiteral(" WHERE ") + b.Where + QStringLiteral(" ORDER BY ") +
                     options.TagColDatum() + QStringLiteral(", ") + options.KatColKategorie();
    else // the table's own order: TAGINDEX is its row id; a bare key query would use any index
        b.Treffer += QStringLiteral(" ORDER BY ") + options.TagColIndex();
    return b;
}

// Escapes the wildcards and the escape itself, then wraps in %, e.g. "50%" becomes "%50\%%", which
// compile turns into a plain substring search.
QString TSuchAbfrage::LikePattern(const QString &text) {
    QString escaped;
    escaped.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

void TSuchAbfrage::RegisterUnicodeLike(const QSqlDatabase &db) {
    // The same handle lookup as TSqlite::Handle, but a missing handle is an error here.
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    sqlite3 *handle = nullptr;
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        handle = *static_cast<sqlite3 *const *>(v.constData());
    if (!handle) throw TavolinError(tr("Die Suche braucht eine geöffnete SQLite-Datenbank."));
    // The map takes a pass over all code points; building it now keeps that cost away from the
    // first query.
    foldVariants(); // built once, before the first search needs it
    // Both arities are replaced, LIKE without ESCAPE (two arguments) and with it (three), for this
    // connection only.
    for (int args : {2, 3}) {
        const int rc =
            sqlite3_create_function_v2(handle, "like", args, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                       nullptr, &unicodeLike, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) throw TavolinError(QString::fromUtf8(sqlite3_errmsg(handle)));
    }
}

qint64 TSuchAbfrage::DeleteHits(QSqlDatabase db, const TOptionClass &options,
                                const TSuchBedingung &b) {
    // With an empty condition every row of the table is deleted.
    QString sql = QStringLiteral("DELETE FROM \"") + options.TagTabName() + QLatin1Char('"');
    if (!b.Where.isEmpty()) sql += QStringLiteral(" WHERE ") + b.Where;
    return changeHits(db, sql + QLatin1Char(';'), b.Werte);
}

qint64 TSuchAbfrage::ChangeCategory(QSqlDatabase db, const TOptionClass &options,
                                    const TSuchBedingung &b, int category) {
    QString sql = QStringLiteral("UPDATE \"") + options.TagTabName() + QStringLiteral("\" SET ") +
                  options.TagColKategorie() + QStringLiteral(" = ?");
    if (!b.Where.isEmpty()) sql += QStringLiteral(" WHERE ") + b.Where;
    // The category comes first because its ? in SET precedes the placeholders of the condition.
    QVariantList values{category};
    values += b.Werte;
    return changeHits(db, sql + QLatin1Char(';'), values);
}
