// The book as streamed UTF-8: plain text, Markdown and HTML.
//
// The writers work on the UTF-8 bytes of the texts: every character they escape is ASCII, so
// the bytes of all other characters pass through as they are, copied in runs. Markdown and
// HTML have to look at every byte anyway, so they resolve the stored form (a doubled
// backslash, backslash-n for a line break) in the same pass.
#include "buchexport_ausgabe.h"

#include "dateizugriff.h"
#include "optionclass.h"
#include "tavolinerror.h"

#include <QFileDevice>
#include <QHash>
#include <QIODevice>
#include <bit>
#include <cerrno>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define TAVOLIN_HALBBYTES 1
#endif

namespace {

// The output is gathered in a block of this size and handed to the device whole.
constexpr qsizetype kChunk = 1 << 20;

class Stream {
public:
    explicit Stream(QIODevice &out)
        : m_out(out), m_buf(kChunk, Qt::Uninitialized), m_data(m_buf.data()) {}
    void put(QByteArrayView v) {
        if (v.size() > kChunk - m_len) {
            flush();
            if (v.size() > kChunk) return write(v.data(), v.size());
        }
        std::memcpy(m_data + m_len, v.data(), size_t(v.size()));
        m_len += v.size();
    }
    void put(char c) {
        if (m_len == kChunk) flush();
        m_data[m_len++] = c;
    }
    void flush() {
        if (m_len > 0) write(m_data, m_len);
        m_len = 0;
    }
    // The end: a file's own buffer is emptied too, so a full disk shows here and not later.
    void finish() {
        flush();
        if (auto *file = qobject_cast<QFileDevice *>(&m_out)) {
            errno = 0;
            if (!file->flush()) fail(errno);
        }
    }

private:
    void write(const char *p, qsizetype n) {
        errno = 0;
        // a short write is a failure too: its reason is only in errno
        if (m_out.write(p, n) != n) fail(errno);
    }
    [[noreturn]] void fail(int err) {
        throw TavolinError(
            TBuchExport::tr("Die Datei kann nicht geschrieben werden:", "err_buch_schreiben") +
            QLatin1Char('\n') + TBuchAusgabe::Schreibfehler(m_out, err));
    }

    QIODevice &m_out;
    QByteArray m_buf;
    char *m_data;
    qsizetype m_len = 0;
};

// The same calls into a byte array, for the parts made once (category headings).
struct Bytes {
    QByteArray &b;
    void put(QByteArrayView v) { b.append(v); }
    void put(char c) { b.append(c); }
};

// A category's name as a writer puts it, made once per name.
class Namen {
public:
    template <typename F> const QByteArray &get(const QString &name, F make) {
        auto it = m_made.constFind(name);
        if (it == m_made.constEnd()) it = m_made.insert(name, make(name));
        return *it;
    }

private:
    QHash<QString, QByteArray> m_made;
};

#ifdef TAVOLIN_HALBBYTES
// A set of ASCII bytes as two tables of sixteen: a byte is in the set when the entries for
// its low and its high half share a bit. A shuffle looks up sixteen bytes at once.
template <char... C> struct Halbbytes {
    static_assert(((C > 0) && ...), "ASCII only");
    alignas(16) unsigned char lo[16] = {};
    alignas(16) unsigned char hi[16] = {};
    constexpr Halbbytes() {
        for (unsigned h = 0; h < 8; ++h)
            hi[h] = static_cast<unsigned char>(1u << h);
        ((lo[C & 15] = static_cast<unsigned char>(lo[C & 15] | (1u << (C >> 4)))), ...);
    }
};

// The first byte of the set from i on, or where fewer than sixteen bytes are left.
template <char... C>
__attribute__((target("ssse3"))) qsizetype nextOfHalbbytes(const char *p, qsizetype i,
                                                           qsizetype n) {
    static constexpr Halbbytes<C...> t;
    const __m128i lo = _mm_load_si128(reinterpret_cast<const __m128i *>(t.lo));
    const __m128i hi = _mm_load_si128(reinterpret_cast<const __m128i *>(t.hi));
    const __m128i halb = _mm_set1_epi8(0x0F);
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        const __m128i l = _mm_shuffle_epi8(lo, _mm_and_si128(v, halb));
        const __m128i h = _mm_shuffle_epi8(hi, _mm_and_si128(_mm_srli_epi16(v, 4), halb));
        const int miss = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(l, h), _mm_setzero_si128()));
        if (miss != 0xFFFF) return i + std::countr_zero(static_cast<unsigned>(~miss));
    }
    return i;
}

bool halbbytesMoeglich() {
    static const bool ok = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("ssse3") != 0;
    }();
    return ok;
}
#endif

// A day's special days as a writer puts them, made once an export: they repeat every year, and
// the same lines stay at the same place while the export runs.
class Bloecke {
public:
    template <typename F>
    const QByteArray &get(const TBuchExport::Notizzeilen *zeilen, F make) {
        auto it = m_made.constFind(zeilen);
        if (it == m_made.constEnd()) it = m_made.insert(zeilen, make(*zeilen));
        return *it;
    }

private:
    QHash<const TBuchExport::Notizzeilen *, QByteArray> m_made;
};

// The first position from i on whose byte is one of C, or n. Most texts have few such bytes,
// so they are looked for sixteen at a time where the processor can.
template <char... C> qsizetype nextOf(const char *p, qsizetype i, qsizetype n) {
#ifdef TAVOLIN_HALBBYTES
    if (halbbytesMoeglich()) i = nextOfHalbbytes<C...>(p, i, n);
#endif
    for (; i < n; ++i)
        if (((p[i] == C) || ...)) return i;
    return n;
}

// --- plain text ---

class TextAusgabe : public TBuchExport::Ausgabe {
public:
    explicit TextAusgabe(QIODevice &out) : m_s(out) {}
    void Anfang(const QString &titel) override {
        m_s.put(titel.toUtf8());
        m_s.put('\n');
        m_s.put(QByteArray(titel.size(), '='));
        m_s.put('\n');
    }
    void NeuerTag(const TBuchExport::Tag &tag) override {
        m_s.put('\n');
        m_s.put(tag.Ueberschrift.toUtf8());
        m_s.put('\n');
        m_s.put(QByteArray(tag.Ueberschrift.size(), '-'));
        m_s.put('\n');
        tag.jedeNotiz([this](const QString &, QByteArrayView line, bool) {
            m_s.put(line);
            m_s.put('\n');
        });
    }
    void Eintrag(const QString &kategorie, QByteArrayView text) override {
        m_s.put(m_namen.get(kategorie, [](const QString &k) { return "\n[" + k.toUtf8() + "]\n"; }));
        m_s.put(text);
        if (!text.isEmpty()) m_s.put('\n');
    }
    void EintragGespeichert(const QString &kategorie, QByteArrayView stored) override {
        m_text.resize(0); // keeps its memory for the next entry
        TOptionClass::UnescapeStoredUtf8(stored, m_text);
        Eintrag(kategorie, m_text);
    }
    void Ende() override { m_s.finish(); }

private:
    Stream m_s;
    Namen m_namen;
    QByteArray m_text;
};

// --- Markdown ---

// Where a line of the text has its break: a raw line break (LF, CR or CR LF, as CommonMark
// reads them), and in the stored form also backslash-n. Ohne: a text of one line (a heading).
enum class Zeile { Ohne, Getippt, Gespeichert };

// Bytes that could start CommonMark markup, and the line breaks.
qsizetype nextMarkdown(const char *p, qsizetype i, qsizetype n) {
    return nextOf<'\\', '`', '*', '_', '[', ']', '<', '>', '#', '|', '~', '&', '!', '\n', '\r'>(
        p, i, n);
}

// One line from i on: every character that could start markup is escaped with a backslash,
// leading blanks stay blanks instead of starting a code block. Returns where the next line
// starts, or -1 at the end of the text. Zeile::Ohne keeps a line break inside the line as a
// character reference, so it starts no Markdown line of its own.
template <typename Sink>
qsizetype markdownLine(Sink &s, const char *p, qsizetype n, qsizetype i, Zeile art) {
    for (; i < n; ++i) {
        if (p[i] == ' ')
            s.put("&nbsp;");
        else if (p[i] == '\t') // readers drop a tab's entity at a line start
            s.put("&nbsp;&nbsp;&nbsp;&nbsp;");
        else
            break;
    }
    // a list, heading underline or numbered list is only markup at the line's start
    if (i < n && (p[i] == '-' || p[i] == '+' || p[i] == '=')) s.put('\\');
    qsizetype digitsEnd = i;
    while (digitsEnd < n && p[digitsEnd] >= '0' && p[digitsEnd] <= '9')
        ++digitsEnd;
    if (digitsEnd > i && digitsEnd < n && (p[digitsEnd] == '.' || p[digitsEnd] == ')')) {
        s.put(QByteArrayView(p + i, digitsEnd - i));
        s.put('\\');
        i = digitsEnd;
    }
    qsizetype run = i; // bytes not yet copied
    for (i = nextMarkdown(p, i, n); i < n; i = nextMarkdown(p, i, n)) {
        s.put(QByteArrayView(p + run, i - run));
        const char c = p[i];
        if (c == '\n' || c == '\r') {
            if (art == Zeile::Ohne) {
                s.put(c == '\n' ? "&#10;" : "&#13;");
                run = ++i;
                continue;
            }
            // CR LF is one break, also before a stored line break
            if (c == '\r' && i + 1 < n && p[i + 1] == '\n') return i + 2;
            if (c == '\r' && art == Zeile::Gespeichert && i + 2 < n && p[i + 1] == '\\' &&
                p[i + 2] == 'n')
                return i + 3;
            return i + 1;
        }
        if (c == '\\' && art == Zeile::Gespeichert && i + 1 < n) {
            if (p[i + 1] == 'n') return i + 2;
            if (p[i + 1] == '\\') ++i; // a doubled backslash is one
        }
        s.put('\\');
        s.put(c);
        run = ++i;
    }
    s.put(QByteArrayView(p + run, n - run));
    return -1;
}

template <typename Sink> void markdownInline(Sink &s, QByteArrayView text) {
    markdownLine(s, text.data(), text.size(), 0, Zeile::Ohne);
}

class MarkdownAusgabe : public TBuchExport::Ausgabe {
public:
    explicit MarkdownAusgabe(QIODevice &out) : m_s(out) {}
    void Anfang(const QString &titel) override {
        m_s.put("# ");
        markdownInline(m_s, titel.toUtf8());
        m_s.put('\n');
    }
    void NeuerTag(const TBuchExport::Tag &tag) override {
        m_s.put("\n## ");
        markdownInline(m_s, tag.Ueberschrift.toUtf8());
        m_s.put('\n');
        if (tag.notizen() > 0) {
            m_s.put('\n');
            const auto zeile = [](auto &sink, QByteArrayView line, bool last) {
                sink.put('*');
                markdownInline(sink, line);
                sink.put(last ? "*\n" : "*\\\n");
            };
            if (tag.Feiertage) {
                const QList<QByteArray> &lines = tag.Feiertage->Utf8;
                for (qsizetype i = 0; i < lines.size(); ++i)
                    zeile(m_s, lines.at(i), i + 1 == lines.size() && !tag.Besondere &&
                                                !tag.Geburtstage);
            }
            if (tag.Besondere && !tag.Geburtstage)
                m_s.put(m_bloecke.get(tag.Besondere, [&](const TBuchExport::Notizzeilen &z) {
                    QByteArray block;
                    Bytes b{block};
                    for (qsizetype i = 0; i < z.Utf8.size(); ++i)
                        zeile(b, z.Utf8.at(i), i + 1 == z.Utf8.size());
                    return block;
                }));
            // the birthdays follow: the special days' lines are not the note's last here
            if (tag.Besondere && tag.Geburtstage)
                for (const QByteArray &line : tag.Besondere->Utf8)
                    zeile(m_s, line, false);
            if (tag.Geburtstage) {
                const QList<QByteArray> &lines = tag.Geburtstage->Utf8;
                for (qsizetype i = 0; i < lines.size(); ++i)
                    zeile(m_s, lines.at(i), i + 1 == lines.size());
            }
        }
    }
    void Eintrag(const QString &kategorie, QByteArrayView text) override {
        Text(kategorie, text, Zeile::Getippt);
    }
    void EintragGespeichert(const QString &kategorie, QByteArrayView stored) override {
        Text(kategorie, stored, Zeile::Gespeichert);
    }
    void Ende() override { m_s.finish(); }

private:
    void Text(const QString &kategorie, QByteArrayView text, Zeile art) {
        m_s.put(m_namen.get(kategorie, [](const QString &k) {
            QByteArray h = "\n### ";
            Bytes b{h};
            markdownInline(b, k.toUtf8());
            return h + "\n\n";
        }));
        const char *p = text.data();
        const qsizetype n = text.size();
        const auto leer = [&](qsizetype i) {
            return i >= n || p[i] == '\n' || p[i] == '\r' ||
                   (art == Zeile::Gespeichert && p[i] == '\\' && i + 1 < n && p[i + 1] == 'n');
        };
        // a hard break between two lines; an empty line parts paragraphs
        bool previousEmpty = leer(0);
        qsizetype pos = markdownLine(m_s, p, n, 0, art);
        while (pos >= 0) {
            const bool empty = leer(pos);
            m_s.put(!previousEmpty && !empty ? "\\\n" : "\n");
            previousEmpty = empty;
            pos = markdownLine(m_s, p, n, pos, art);
        }
        m_s.put('\n');
    }

    Stream m_s;
    Namen m_namen;
    Bloecke m_bloecke;
};

// --- HTML ---

// Gespeichert: the text is in its stored form.
template <typename Sink> void appendHtml(Sink &s, QByteArrayView text, bool gespeichert = false) {
    const char *p = text.data();
    const qsizetype n = text.size();
    qsizetype run = 0;
    for (qsizetype i = nextOf<'&', '<', '>', '"', '\\'>(p, 0, n); i < n;
         i = nextOf<'&', '<', '>', '"', '\\'>(p, i, n)) {
        s.put(QByteArrayView(p + run, i - run));
        switch (p[i]) {
        case '&':
            s.put("&amp;");
            break;
        case '<':
            s.put("&lt;");
            break;
        case '>':
            s.put("&gt;");
            break;
        case '"':
            s.put("&quot;");
            break;
        default: // the backslash
            if (gespeichert && i + 1 < n && (p[i + 1] == '\\' || p[i + 1] == 'n'))
                ++i;
            s.put(p[i] == 'n' ? '\n' : '\\');
            break;
        }
        run = ++i;
    }
    s.put(QByteArrayView(p + run, n - run));
}

class HtmlAusgabe : public TBuchExport::Ausgabe {
public:
    HtmlAusgabe(QIODevice &out, QLocale::Language sprache) : m_s(out), m_sprache(sprache) {}
    void Anfang(const QString &titel) override {
        const QByteArray t = titel.toUtf8();
        m_s.put("<!DOCTYPE html>\n<html lang=\"");
        m_s.put(m_sprache == QLocale::English ? "en" : "de");
        m_s.put("\">\n<head>\n<meta charset=\"utf-8\">\n<title>");
        appendHtml(m_s, t);
        m_s.put("</title>\n<style>\nbody { font-family: sans-serif; max-width: 50em; margin: auto; }\n"
                "h2 { border-bottom: 1px solid #999; }\n.notiz { color: #c00; }\n"
                "h3 { font-size: 1em; margin-bottom: 0.2em; }\n</style>\n</head>\n<body>\n<h1>");
        appendHtml(m_s, t);
        m_s.put("</h1>\n");
    }
    void NeuerTag(const TBuchExport::Tag &tag) override {
        m_s.put("<h2>");
        appendHtml(m_s, tag.Ueberschrift.toUtf8());
        m_s.put("</h2>\n");
        if (tag.notizen() > 0) {
            m_s.put("<p class=\"notiz\">");
            if (tag.Feiertage) {
                const QList<QByteArray> &lines = tag.Feiertage->Utf8;
                for (qsizetype i = 0; i < lines.size(); ++i) {
                    appendHtml(m_s, lines.at(i));
                    if (i + 1 < lines.size() || tag.Besondere || tag.Geburtstage)
                        m_s.put("<br>\n");
                }
            }
            if (tag.Besondere)
                m_s.put(m_bloecke.get(tag.Besondere, [](const TBuchExport::Notizzeilen &z) {
                    QByteArray block;
                    Bytes b{block};
                    for (qsizetype i = 0; i < z.Utf8.size(); ++i) {
                        if (i > 0) b.put("<br>\n");
                        appendHtml(b, z.Utf8.at(i));
                    }
                    return block;
                }));
            if (tag.Geburtstage) {
                if (tag.Besondere) m_s.put("<br>\n");
                const QList<QByteArray> &lines = tag.Geburtstage->Utf8;
                for (qsizetype i = 0; i < lines.size(); ++i) {
                    if (i > 0) m_s.put("<br>\n");
                    appendHtml(m_s, lines.at(i));
                }
            }
            m_s.put("</p>\n");
        }
    }
    void Eintrag(const QString &kategorie, QByteArrayView text) override {
        Text(kategorie, text, false);
    }
    void EintragGespeichert(const QString &kategorie, QByteArrayView stored) override {
        Text(kategorie, stored, true);
    }
    void Ende() override {
        m_s.put("</body>\n</html>\n");
        m_s.finish();
    }

private:
    void Text(const QString &kategorie, QByteArrayView text, bool gespeichert) {
        // the text's own blanks and line breaks stay as typed
        m_s.put(m_namen.get(kategorie, [](const QString &k) {
            QByteArray h = "<h3>";
            Bytes b{h};
            appendHtml(b, k.toUtf8());
            return h + "</h3>\n<div style=\"white-space: pre-wrap\">";
        }));
        appendHtml(m_s, text, gespeichert);
        m_s.put("</div>\n");
    }

    Stream m_s;
    QLocale::Language m_sprache;
    Namen m_namen;
    Bloecke m_bloecke;
};

} // namespace

QString TBuchAusgabe::Schreibfehler(const QIODevice &out, int err) {
    if (const auto *file = qobject_cast<const QFileDevice *>(&out))
        return TDateiZugriff::ErrorText(*file, err);
    return TDateiZugriff::ErrnoText(err, out.errorString());
}

std::unique_ptr<TBuchExport::Ausgabe> TBuchAusgabe::Text(QIODevice &out) {
    return std::make_unique<TextAusgabe>(out);
}

std::unique_ptr<TBuchExport::Ausgabe> TBuchAusgabe::Markdown(QIODevice &out) {
    return std::make_unique<MarkdownAusgabe>(out);
}

std::unique_ptr<TBuchExport::Ausgabe> TBuchAusgabe::Html(QIODevice &out,
                                                         QLocale::Language sprache) {
    return std::make_unique<HtmlAusgabe>(out, sprache);
}
