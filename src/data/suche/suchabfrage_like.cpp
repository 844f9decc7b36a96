// The program's LIKE on the entries' texts: Unicode full case folding with an ASCII fast path,
// compared with the text as the user typed it.
#include "suchabfrage.h"

#include "sqlite.h"
#include "tavolinerror.h"

#include <QChar>
#include <QString>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// --- Unicode-aware LIKE on the entries' texts ---
//
// The pattern is compared with the text as the user typed it: the stored backslash pairs are
// read back first (backslash-backslash is one backslash, backslash-n a line break), and both
// sides are compared in Unicode full case folding, so ß, ss and ẞ are the same and so are a
// ligature and its letters.

// Wildcards in a compiled pattern lie above the last code point.
constexpr char32_t kAny = 0x110000; // %
constexpr char32_t kOne = 0x110001; // _

constexpr std::array<unsigned char, 128> makeAsciiFold() {
    std::array<unsigned char, 128> t{};
    for (int c = 0; c < 128; ++c)
        t[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return t;
}
constexpr std::array<unsigned char, 128> kAsciiFold = makeAsciiFold();

// The same for every byte: a byte of a longer character stays as it is and so never equals
// a plain letter.
constexpr std::array<unsigned char, 256> makeByteFold() {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[static_cast<std::size_t>(c)] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return t;
}
constexpr std::array<unsigned char, 256> kByteFold = makeByteFold();

// The full case folding of one code point: one to three code points.
struct TGefaltet {
    std::array<char32_t, 3> cp{};
    int n = 0;
};

// Full case folding of the Basic Multilingual Plane as one table (every character that folds
// to more than one lies there); above it simple folding is full folding.
class TFaltung {
public:
    static const TFaltung &Get() {
        static const TFaltung instance;
        return instance;
    }

    TGefaltet Fold(char32_t c) const {
        TGefaltet f;
        if (c < 0x10000) {
            const std::uint32_t v = m_bmp[c];
            if (v & kMehrfach) return m_mehrfach[v & ~kMehrfach];
            f.cp[0] = v;
        } else {
            f.cp[0] = c <= 0x10FFFF ? QChar::toCaseFolded(c) : c;
        }
        f.n = 1;
        return f;
    }

    // Every code point besides c whose folding holds c.
    const std::vector<char32_t> *Varianten(char32_t c) const {
        const auto it = m_varianten.find(c);
        return it == m_varianten.end() ? nullptr : &it->second;
    }

private:
    static constexpr std::uint32_t kMehrfach = 0x80000000u;

    TFaltung() : m_bmp(0x10000) {
        for (char32_t c = 0; c < 0x110000; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF) {
                if (c < 0x10000) m_bmp[c] = c;
                continue;
            }
            const TGefaltet f = Berechne(c);
            if (c < 0x10000) {
                if (f.n == 1) {
                    m_bmp[c] = f.cp[0];
                } else {
                    m_bmp[c] = kMehrfach | static_cast<std::uint32_t>(m_mehrfach.size());
                    m_mehrfach.push_back(f);
                }
            }
            for (int i = 0; i < f.n; ++i) {
                if (f.cp[i] == c) continue;
                std::vector<char32_t> &v = m_varianten[f.cp[i]];
                if (std::find(v.begin(), v.end(), c) == v.end()) v.push_back(c);
            }
        }
    }

    // Qt folds one code point to one; the characters whose full folding is longer are those
    // whose upper or lower case is longer (ß -> SS, ﬁ -> FI, İ -> i + dot above).
    static TGefaltet Berechne(char32_t c) {
        TGefaltet f;
        if (c < 128) {
            f.cp[0] = kAsciiFold[c];
            f.n = 1;
            return f;
        }
        const char32_t simple = QChar::toCaseFolded(c);
        if (c >= 0x10000) {
            f.cp[0] = simple;
            f.n = 1;
            return f;
        }
        const QString s = QString(QChar(static_cast<char16_t>(simple)));
        QString full = s;
        const QString upper = s.toUpper();
        if (upper.size() > s.size()) {
            full = upper.toLower().toCaseFolded();
        } else {
            const QString lower = s.toLower();
            if (lower.size() > s.size()) full = lower.toCaseFolded();
        }
        const QList<uint> cps = full.toUcs4();
        if (cps.isEmpty() || cps.size() > 3) {
            f.cp[0] = simple;
            f.n = 1;
            return f;
        }
        for (qsizetype i = 0; i < cps.size(); ++i)
            f.cp[static_cast<std::size_t>(i)] = cps.at(i);
        f.n = static_cast<int>(cps.size());
        return f;
    }

    std::vector<std::uint32_t> m_bmp;
    std::vector<TGefaltet> m_mehrfach;
    std::unordered_map<char32_t, std::vector<char32_t>> m_varianten;
};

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
        return 0xFFFD;
    }
    if (end - p < extra) return 0xFFFD;
    for (int i = 0; i < extra; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0xFFFD;
        c = (c << 6) | (p[i] & 0x3F);
    }
    p += extra;
    return c;
}

// Reads one character of a stored entry text as the user typed it.
inline char32_t readStored(const unsigned char *&p, const unsigned char *end) {
    if (*p == '\\' && end - p >= 2) {
        if (p[1] == '\\') {
            p += 2;
            return U'\\';
        }
        if (p[1] == 'n') {
            p += 2;
            return U'\n';
        }
    }
    return readUtf8(p, end);
}

// The folded form of the character at p; p moves past it.
inline TGefaltet foldNext(const unsigned char *&p, const unsigned char *end, const TFaltung &f) {
    if (*p < 0x80) {
        TGefaltet g;
        g.cp[0] = kAsciiFold[*p++];
        g.n = 1;
        return g;
    }
    return f.Fold(readUtf8(p, end));
}

unsigned char firstUtf8Byte(char32_t c) {
    if (c < 0x80) return static_cast<unsigned char>(c);
    if (c < 0x800) return static_cast<unsigned char>(0xC0 | (c >> 6));
    if (c < 0x10000) return static_cast<unsigned char>(0xE0 | (c >> 12));
    return static_cast<unsigned char>(0xF0 | (c >> 18));
}

struct TLikeMuster {
    std::vector<char32_t> tokens; // folded code points and wildcards
    bool neverMatches = false;    // an escape character at the very end
    // %needle%, the needle free of wildcards and backslashes: a substring search on the
    // stored bytes, with no need to read the stored pairs back
    bool substring = false;
    std::vector<char32_t> needle;
    std::size_t anchor = 0; // the needle's character the scan looks for
    std::string stopBytes;  // first bytes of every character whose folding holds the anchor
    // The needle is plain ASCII: the stored bytes are scanned for two of its letters at
    // their distance, and only a text with a byte that may start another spelling of one
    // of its letters (ß, ſ, ﬁ, the Kelvin sign ...) needs the scan above.
    bool ascii = false;
    std::string asciiNeedle;         // folded
    std::size_t paarA = 0, paarB = 0; // the two letters' places in it, paarA <= paarB
    std::string fremd;               // first bytes of those other spellings
    int escape = -1;
};

std::string stopBytesOf(char32_t a, const TFaltung &f) {
    std::string stop(1, static_cast<char>(firstUtf8Byte(a)));
    if (const std::vector<char32_t> *variants = f.Varianten(a)) {
        for (char32_t v : *variants) {
            const char b = static_cast<char>(firstUtf8Byte(v));
            if (stop.find(b) == std::string::npos) stop += b;
        }
    }
    return stop;
}

// The scan stops at every byte that may start the anchor. Umlauts and ß all begin with the
// same byte, and e or a blank stand everywhere, so the rarest plain letter of the needle whose
// other spellings are rare too is the better anchor.
// How rare a plain character is in German text: higher is rarer.
int asciiRank(char32_t c) {
    static const char *const kByFrequency = " enisratdhulcgmobwfkzpvjyxq";
    const char *pos = c != 0 ? std::strchr(kByFrequency, static_cast<int>(c)) : nullptr;
    return pos ? static_cast<int>(pos - kByFrequency) : 30;
}

std::size_t anchorOf(const std::vector<char32_t> &needle, const TFaltung &f) {
    std::size_t best = 0;
    int bestRank = -1000;
    for (std::size_t i = 0; i < needle.size(); ++i) {
        const char32_t c = needle[i];
        int rank = 0;
        if (c < 0x80) rank = asciiRank(c);
        const std::string stop = stopBytesOf(c, f);
        if (c >= 0x80 || stop.find('\xC3') != std::string::npos) rank -= 40; // umlauts, ß
        if (stop.find('\xE2') != std::string::npos) rank -= 10;              // dashes and quotes
        if (rank > bestRank) {
            bestRank = rank;
            best = i;
        }
    }
    return best;
}

void pushFolded(std::vector<char32_t> &out, char32_t c, const TFaltung &f) {
    const TGefaltet g = f.Fold(c);
    out.insert(out.end(), g.cp.begin(), g.cp.begin() + g.n);
}

void prepareAscii(TLikeMuster &m, const TFaltung &f) {
    for (char32_t c : m.needle)
        if (c == 0 || c >= 0x80) return;
    std::string fremd;
    for (char32_t c : m.needle)
        for (char b : stopBytesOf(c, f))
            if (static_cast<unsigned char>(b) >= 0x80 && fremd.find(b) == std::string::npos)
                fremd += b;
    // ß begins with the byte of every umlaut: a German text without a plain match would
    // mostly be scanned twice
    if (fremd.find('\xC3') != std::string::npos) return;
    m.ascii = true;
    m.fremd = std::move(fremd);
    m.asciiNeedle.assign(m.needle.begin(), m.needle.end());
    // the two rarest letters; a one-letter needle pairs with itself
    std::size_t first = 0;
    for (std::size_t i = 1; i < m.needle.size(); ++i)
        if (asciiRank(m.needle[i]) > asciiRank(m.needle[first])) first = i;
    std::size_t second = first;
    for (std::size_t i = 0; i < m.needle.size(); ++i)
        if (i != first && (second == first || asciiRank(m.needle[i]) > asciiRank(m.needle[second])))
            second = i;
    m.paarA = std::min(first, second);
    m.paarB = std::max(first, second);
}

std::unique_ptr<TLikeMuster> compile(const unsigned char *p, int len, int escape) {
    const TFaltung &f = TFaltung::Get();
    auto m = std::make_unique<TLikeMuster>();
    m->escape = escape;
    const unsigned char *end = p + len;
    while (p < end) {
        char32_t c = readUtf8(p, end);
        if (escape >= 0 && c == static_cast<char32_t>(escape)) {
            if (p >= end) {
                m->neverMatches = true;
                break;
            }
            pushFolded(m->tokens, readUtf8(p, end), f);
        } else if (c == '%') {
            if (m->tokens.empty() || m->tokens.back() != kAny) m->tokens.push_back(kAny);
        } else if (c == '_') {
            m->tokens.push_back(kOne);
        } else {
            pushFolded(m->tokens, c, f);
        }
    }
    const auto &t = m->tokens;
    if (t.size() >= 3 && t.front() == kAny && t.back() == kAny) {
        bool plain = true;
        for (std::size_t i = 1; i + 1 < t.size(); ++i)
            plain = plain && t[i] != kAny && t[i] != kOne && t[i] != U'\\' && t[i] != U'\n';
        if (plain) {
            m->substring = true;
            m->needle.assign(t.begin() + 1, t.end() - 1);
            m->anchor = anchorOf(m->needle, f);
            m->stopBytes = stopBytesOf(m->needle[m->anchor], f);
            prepareAscii(*m, f);
        }
    }
    return m;
}

// Is the byte at q an n that a stored backslash turns into a line break?
inline bool escapedN(const unsigned char *text, const unsigned char *q) {
    if (*q != 'n') return false;
    std::size_t run = 0;
    while (q - run > text && q[-1 - static_cast<std::ptrdiff_t>(run)] == '\\')
        ++run;
    return run % 2 == 1;
}

// Does the needle stand around the character at p, its anchor being the folded code point
// at offset j of that character? The needle holds no backslash, so a stored pair never lies
// inside a match; only an n that starts the match may belong to one.
bool matchesAt(const unsigned char *text, const unsigned char *p, const unsigned char *end,
               const TGefaltet &atP, int j, const TLikeMuster &m, const TFaltung &f) {
    const std::vector<char32_t> &needle = m.needle;
    // forward from the anchor
    std::size_t i = m.anchor;
    for (int k = j; k < atP.n && i < needle.size(); ++k, ++i)
        if (atP.cp[static_cast<std::size_t>(k)] != needle[i]) return false;
    const unsigned char *q = p;
    readUtf8(q, end);
    while (i < needle.size()) {
        if (q >= end) return false;
        if (*q < 0x80) { // plain letters need no folding table
            if (kAsciiFold[*q++] != needle[i++]) return false;
            continue;
        }
        const TGefaltet g = foldNext(q, end, f);
        for (int k = 0; k < g.n && i < needle.size(); ++k, ++i)
            if (g.cp[static_cast<std::size_t>(k)] != needle[i]) return false;
    }
    // backward from the anchor; the match starts in the character at `first`
    std::size_t before = m.anchor;
    const unsigned char *first = p;
    for (int k = j - 1; k >= 0 && before > 0; --k) {
        if (atP.cp[static_cast<std::size_t>(k)] != needle[--before]) return false;
    }
    const unsigned char *stop = p;
    while (before > 0) {
        if (stop <= text) return false;
        const unsigned char *start = stop - 1;
        while (start > text && (*start & 0xC0) == 0x80 && stop - start < 4)
            --start;
        const unsigned char *r = start;
        const char32_t c = readUtf8(r, stop);
        if (r != stop) return false;
        const TGefaltet g = c < 0x80 ? TGefaltet{{kAsciiFold[c], 0, 0}, 1} : f.Fold(c);
        for (int k = g.n - 1; k >= 0 && before > 0; --k)
            if (g.cp[static_cast<std::size_t>(k)] != needle[--before]) return false;
        stop = start;
        first = start;
    }
    return !escapedN(text, first);
}

bool containsFolded(const unsigned char *text, int len, const TLikeMuster &m) {
    const TFaltung &f = TFaltung::Get();
    const unsigned char *p = text;
    const unsigned char *end = text + len;
    const char *stop = m.stopBytes.c_str();
    const char32_t anchor = m.needle[m.anchor];
    while (p < end) {
        // the C library scans for the candidate bytes far faster than a loop here
        p += std::strcspn(reinterpret_cast<const char *>(p), stop);
        if (p >= end) return false;
        if (*p == 0) { // an embedded NUL byte is no candidate
            ++p;
            continue;
        }
        if (*p < 0x80) {
            // strcspn stopped at one of the anchor's plain spellings
            const TGefaltet g{{kAsciiFold[*p], 0, 0}, 1};
            if (g.cp[0] == anchor && matchesAt(text, p, end, g, 0, m, f)) return true;
            ++p;
            continue;
        }
        const unsigned char *q = p;
        const TGefaltet g = foldNext(q, end, f);
        for (int j = 0; j < g.n; ++j)
            if (g.cp[static_cast<std::size_t>(j)] == anchor && matchesAt(text, p, end, g, j, m, f))
                return true;
        ++p;
    }
    return false;
}

// Does the folded ASCII needle stand at s? The caller keeps s + needle length within the text.
inline bool asciiAt(const unsigned char *s, const std::string &needle) {
    for (std::size_t i = 0; i < needle.size(); ++i)
        if (kByteFold[s[i]] != static_cast<unsigned char>(needle[i])) return false;
    return true;
}

// 1 or 0 for a text of plain spellings, -1 when the text holds no plain match but a byte that
// may start another spelling of one of the needle's letters, so the full scan must decide.
int containsAscii(const unsigned char *text, std::size_t len, const TLikeMuster &m) {
    const std::string &needle = m.asciiNeedle;
    const std::size_t n = needle.size();
    const auto hitAt = [&](std::size_t s) {
        return s + n <= len && asciiAt(text + s, needle) && !escapedN(text, text + s);
    };
    std::size_t s = 0; // where the needle would start
#if defined(__SSE2__)
    // sixteen starts at once: both letters folded (a letter's upper case differs by the 0x20
    // bit, other characters must be equal)
    const auto letter = [](unsigned char c) { return c >= 'a' && c <= 'z'; };
    const auto a = static_cast<unsigned char>(needle[m.paarA]);
    const auto b = static_cast<unsigned char>(needle[m.paarB]);
    const __m128i wantA = _mm_set1_epi8(static_cast<char>(a));
    const __m128i wantB = _mm_set1_epi8(static_cast<char>(b));
    const __m128i foldA = _mm_set1_epi8(letter(a) ? 0x20 : 0);
    const __m128i foldB = _mm_set1_epi8(letter(b) ? 0x20 : 0);
    for (; s + m.paarB + 16 <= len; s += 16) {
        const __m128i atA = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + s + m.paarA));
        const __m128i atB = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + s + m.paarB));
        auto candidates = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(atA, foldA), wantA),
                          _mm_cmpeq_epi8(_mm_or_si128(atB, foldB), wantB))));
        while (candidates) {
            if (hitAt(s + static_cast<std::size_t>(__builtin_ctz(candidates)))) return 1;
            candidates &= candidates - 1;
        }
    }
#endif
    for (; s + n <= len; ++s)
        if (hitAt(s)) return 1;
    for (char f : m.fremd)
        if (std::memchr(text, f, len)) return -1;
    return 0;
}

bool matchGeneral(const unsigned char *text, int len, const TLikeMuster &m) {
    const TFaltung &f = TFaltung::Get();
    // the folded text, and where each typed character begins in it
    thread_local std::vector<char32_t> hay;
    thread_local std::vector<unsigned char> begins;
    hay.clear();
    begins.clear();
    const unsigned char *end = text + len;
    for (const unsigned char *p = text; p < end;) {
        const TGefaltet g = f.Fold(readStored(p, end));
        for (int k = 0; k < g.n; ++k) {
            hay.push_back(g.cp[static_cast<std::size_t>(k)]);
            begins.push_back(k == 0 ? 1 : 0);
        }
    }
    const auto &pat = m.tokens;
    const std::size_t n = hay.size();
    std::size_t s = 0, p = 0, starP = std::string::npos, starS = 0;
    while (s < n) {
        if (p < pat.size() && pat[p] == kOne && begins[s]) {
            // _ takes one typed character, whatever its folding's length
            ++s;
            while (s < n && !begins[s])
                ++s;
            ++p;
        } else if (p < pat.size() && pat[p] == hay[s]) {
            ++s;
            ++p;
        } else if (p < pat.size() && pat[p] == kAny) {
            starP = p++;
            starS = s;
        } else if (starP != std::string::npos) {
            p = starP + 1;
            s = ++starS;
        } else {
            return false;
        }
    }
    while (p < pat.size() && pat[p] == kAny)
        ++p;
    return p == pat.size();
}

void deleteMuster(void *p) {
    delete static_cast<TLikeMuster *>(p);
}

// like(pattern, text [, escape]): the SQL form text LIKE pattern [ESCAPE escape].
void unicodeLike(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return; // NULL result
    int escape = -1;
    if (argc == 3) {
        const auto *e = sqlite3_value_text(argv[2]);
        const int elen = sqlite3_value_bytes(argv[2]);
        const unsigned char *ep = e;
        const char32_t c = elen > 0 ? readUtf8(ep, e + elen) : 0;
        if (elen == 0 || ep != e + elen) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = static_cast<int>(c);
    }
    const auto *text = sqlite3_value_text(argv[1]);
    const int len = sqlite3_value_bytes(argv[1]);
    const auto matches = [text, len](const TLikeMuster &m) {
        if (m.neverMatches) return false;
        if (m.ascii) {
            const int plain = containsAscii(text, static_cast<std::size_t>(len), m);
            if (plain >= 0) return plain == 1;
        }
        return m.substring ? containsFolded(text, len, m) : matchGeneral(text, len, m);
    };
    // the pattern is compiled once per statement and kept with its argument
    const auto *kept = static_cast<const TLikeMuster *>(sqlite3_get_auxdata(ctx, 0));
    if (kept && kept->escape == escape) {
        sqlite3_result_int(ctx, matches(*kept) ? 1 : 0);
        return;
    }
    std::unique_ptr<TLikeMuster> compiled =
        compile(sqlite3_value_text(argv[0]), sqlite3_value_bytes(argv[0]), escape);
    const bool hit = matches(*compiled);
    sqlite3_set_auxdata(ctx, 0, compiled.release(), &deleteMuster);
    sqlite3_result_int(ctx, hit ? 1 : 0);
}

} // namespace

void TSuchAbfrage::RegisterUnicodeLike(const QSqlDatabase &db) {
    sqlite3 *handle = TSqlite::Handle(db);
    if (!handle) throw TavolinError(tr("Die Suche braucht eine geöffnete SQLite-Datenbank."));
    RegisterUnicodeLike(handle);
}

void TSuchAbfrage::RegisterUnicodeLike(sqlite3 *handle) {
    TFaltung::Get();
    for (int args : {2, 3}) {
        const int rc =
            sqlite3_create_function_v2(handle, "like", args, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                       nullptr, &unicodeLike, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) throw TavolinError(TSqlite::ErrorText(handle));
    }
}

