// The book as streamed UTF-8: plain text, Markdown and HTML.
#include "buchexport_ausgabe.h"

#include "optionclass.h"
#include "tavolinerror.h"

#include <QHash>
#include <QIODevice>

namespace {

// Text output is handed to the device in pieces of about this size.
constexpr qsizetype kChunk = 1 << 20;

// They work on the UTF-8 bytes of the texts: every character they escape is ASCII, so the
// bytes of all other characters pass through as they are.

class Stream {
public:
    explicit Stream(QIODevice &out) : m_out(out) { m_buf.reserve(kChunk + 65536); }
    QByteArray &buf() { return m_buf; }
    void maybeFlush() {
        if (m_buf.size() >= kChunk) flush();
    }
    void flush() {
        if (m_buf.isEmpty()) return;
        // as bytes, so no device keeps a share of the buffer, which is then used again
        if (m_out.write(m_buf.constData(), m_buf.size()) != m_buf.size())
            throw TavolinError(
                TBuchExport::tr("Die Datei kann nicht geschrieben werden:", "err_buch_schreiben") +
                QLatin1Char('\n') + m_out.errorString());
        m_buf.resize(0);
    }

private:
    QIODevice &m_out;
    QByteArray m_buf;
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

class TextAusgabe : public TBuchExport::Ausgabe {
public:
    explicit TextAusgabe(QIODevice &out) : m_s(out) {}
    void Anfang(const QString &titel) override {
        m_s.buf() += titel.toUtf8() + '\n' + QByteArray(titel.size(), '=') + '\n';
    }
    void NeuerTag(const TBuchExport::Tag &tag) override {
        QByteArray &b = m_s.buf();
        b += '\n' + tag.Ueberschrift.toUtf8() + '\n' + QByteArray(tag.Ueberschrift.size(), '-') +
             '\n';
        for (const QString &line : tag.Notiz)
            b += line.toUtf8() + '\n';
        m_s.maybeFlush();
    }
    void Eintrag(const QString &kategorie, QByteArrayView text) override {
        QByteArray &b = m_s.buf();
        b += m_namen.get(kategorie, [](const QString &k) { return "\n[" + k.toUtf8() + "]\n"; });
        b += text;
        if (!text.isEmpty()) b += '\n';
        m_s.maybeFlush();
    }
    // the text goes out as typed: the stored form is resolved straight into the output
    void EintragGespeichert(const QString &kategorie, QByteArrayView stored) override {
        QByteArray &b = m_s.buf();
        b += m_namen.get(kategorie, [](const QString &k) { return "\n[" + k.toUtf8() + "]\n"; });
        const qsizetype before = b.size();
        TOptionClass::UnescapeStoredUtf8(stored, b);
        if (b.size() > before) b += '\n';
        m_s.maybeFlush();
    }
    void Ende() override { m_s.flush(); }

private:
    Stream m_s;
    Namen m_namen;
};

// Bytes that a writer has to escape, looked up instead of compared one by one.
struct Besondere {
    bool is[256] = {};
    constexpr explicit Besondere(const char *chars) {
        for (; *chars; ++chars)
            is[static_cast<unsigned char>(*chars)] = true;
    }
    qsizetype next(QByteArrayView text, qsizetype from) const {
        const auto *p = reinterpret_cast<const unsigned char *>(text.data());
        while (from < text.size() && !is[p[from]])
            ++from;
        return from;
    }
};
constexpr Besondere kMarkdown("\\`*_[]<>#|~&!");
constexpr Besondere kHtml("&<>\"");

// CommonMark: every character that could start markup is escaped with a backslash, line
// breaks become hard breaks, leading blanks stay blanks instead of starting a code block.
void appendMarkdownLine(QByteArray &b, QByteArrayView line) {
    qsizetype i = 0;
    for (; i < line.size(); ++i) {
        if (line.at(i) == ' ')
            b += "&nbsp;";
        else if (line.at(i) == '\t') // readers drop a tab's entity at a line start
            b += "&nbsp;&nbsp;&nbsp;&nbsp;";
        else
            break;
    }
    // a list, heading underline or numbered list is only markup at the line's start
    if (i < line.size() && (line.at(i) == '-' || line.at(i) == '+' || line.at(i) == '=')) b += '\\';
    qsizetype digitsEnd = i;
    while (digitsEnd < line.size() && line.at(digitsEnd) >= '0' && line.at(digitsEnd) <= '9')
        ++digitsEnd;
    if (digitsEnd > i && digitsEnd < line.size() &&
        (line.at(digitsEnd) == '.' || line.at(digitsEnd) == ')')) {
        b.append(line.data() + i, digitsEnd - i);
        b += '\\';
        i = digitsEnd;
    }
    qsizetype run = i; // bytes not yet copied
    for (i = kMarkdown.next(line, i); i < line.size(); i = kMarkdown.next(line, i + 1)) {
        b.append(line.data() + run, i - run);
        b += '\\';
        run = i;
    }
    b.append(line.data() + run, line.size() - run);
}

class MarkdownAusgabe : public TBuchExport::Ausgabe {
public:
    explicit MarkdownAusgabe(QIODevice &out) : m_s(out) {}
    void Anfang(const QString &titel) override {
        m_s.buf() += "# ";
        appendMarkdownLine(m_s.buf(), titel.toUtf8());
        m_s.buf() += '\n';
    }
    void NeuerTag(const TBuchExport::Tag &tag) override {
        QByteArray &b = m_s.buf();
        b += "\n## ";
        appendMarkdownLine(b, tag.Ueberschrift.toUtf8());
        b += '\n';
        if (!tag.Notiz.isEmpty()) {
            b += '\n';
            for (qsizetype i = 0; i < tag.Notiz.size(); ++i) {
                b += '*';
                appendMarkdownLine(b, tag.Notiz.at(i).toUtf8());
                b += i + 1 < tag.Notiz.size() ? "*\\\n" : "*\n";
            }
        }
        m_s.maybeFlush();
    }
    void Eintrag(const QString &kategorie, QByteArrayView text) override {
        QByteArray &b = m_s.buf();
        b += m_namen.get(kategorie, [](const QString &k) {
            QByteArray h = "\n### ";
            appendMarkdownLine(h, k.toUtf8());
            return h + "\n\n";
        });
        qsizetype pos = 0;
        bool previousEmpty = true;
        while (pos <= text.size()) {
            qsizetype nl = text.indexOf('\n', pos);
            if (nl < 0) nl = text.size();
            const QByteArrayView line = text.sliced(pos, nl - pos);
            // a hard break between two lines; an empty line parts paragraphs
            if (pos > 0) b += !previousEmpty && !line.isEmpty() ? "\\\n" : "\n";
            appendMarkdownLine(b, line);
            previousEmpty = line.isEmpty();
            pos = nl + 1;
        }
        b += '\n';
        m_s.maybeFlush();
    }
    void Ende() override { m_s.flush(); }

private:
    Stream m_s;
    Namen m_namen;
};

void appendHtml(QByteArray &b, QByteArrayView text) {
    qsizetype run = 0;
    for (qsizetype i = kHtml.next(text, 0); i < text.size(); i = kHtml.next(text, i + 1)) {
        b.append(text.data() + run, i - run);
        switch (text.at(i)) {
        case '&':
            b += "&amp;";
            break;
        case '<':
            b += "&lt;";
            break;
        case '>':
            b += "&gt;";
            break;
        default:
            b += "&quot;";
            break;
        }
        run = i + 1;
    }
    b.append(text.data() + run, text.size() - run);
}

class HtmlAusgabe : public TBuchExport::Ausgabe {
public:
    HtmlAusgabe(QIODevice &out, QLocale::Language sprache) : m_s(out), m_sprache(sprache) {}
    void Anfang(const QString &titel) override {
        QByteArray &b = m_s.buf();
        const QByteArray t = titel.toUtf8();
        b += "<!DOCTYPE html>\n<html lang=\"";
        b += m_sprache == QLocale::English ? "en" : "de";
        b += "\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
        appendHtml(b, t);
        b += "</title>\n<style>\nbody { font-family: sans-serif; max-width: 50em; margin: auto; }\n"
             "h2 { border-bottom: 1px solid #999; }\n.notiz { color: #c00; }\n"
             "h3 { font-size: 1em; margin-bottom: 0.2em; }\n</style>\n</head>\n<body>\n<h1>";
        appendHtml(b, t);
        b += "</h1>\n";
    }
    void NeuerTag(const TBuchExport::Tag &tag) override {
        QByteArray &b = m_s.buf();
        b += "<h2>";
        appendHtml(b, tag.Ueberschrift.toUtf8());
        b += "</h2>\n";
        if (!tag.Notiz.isEmpty()) {
            b += "<p class=\"notiz\">";
            for (qsizetype i = 0; i < tag.Notiz.size(); ++i) {
                if (i > 0) b += "<br>\n";
                appendHtml(b, tag.Notiz.at(i).toUtf8());
            }
            b += "</p>\n";
        }
        m_s.maybeFlush();
    }
    void Eintrag(const QString &kategorie, QByteArrayView text) override {
        QByteArray &b = m_s.buf();
        // the text's own blanks and line breaks stay as typed
        b += m_namen.get(kategorie, [](const QString &k) {
            QByteArray h = "<h3>";
            appendHtml(h, k.toUtf8());
            return h + "</h3>\n<div style=\"white-space: pre-wrap\">";
        });
        appendHtml(b, text);
        b += "</div>\n";
        m_s.maybeFlush();
    }
    void Ende() override {
        m_s.buf() += "</body>\n</html>\n";
        m_s.flush();
    }

private:
    Stream m_s;
    QLocale::Language m_sprache;
    Namen m_namen;
};

} // namespace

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
