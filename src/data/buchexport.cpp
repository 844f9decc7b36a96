#include "buchexport.h"

#include "datumclass.h"
#include "dumpfile.h"
#include "optionclass.h"
#include "sqlite.h"
#include "tavolinerror.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QIODevice>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QSqlDriver>
#include <QTextLayout>
#include <QVariant>
#include <sqlite3.h>

namespace {

// Progress is reported every this many entries.
constexpr qint64 kStepRows = 256;
// Text output is handed to the device in pieces of about this size.
constexpr qsizetype kChunk = 1 << 20;

using Query = TSqlite::Statement;

// yyyy-MM-dd as stored; an invalid date for anything else.
QDate storedDate(const QString &s) {
    if (s.size() != 10 || s.at(4) != QLatin1Char('-') || s.at(7) != QLatin1Char('-')) return {};
    bool okY = false, okM = false, okD = false;
    const int y = QStringView(s).mid(0, 4).toInt(&okY);
    const int m = QStringView(s).mid(5, 2).toInt(&okM);
    const int d = QStringView(s).mid(8, 2).toInt(&okD);
    return okY && okM && okD ? QDate(y, m, d) : QDate();
}

// --- text writers ---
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

// --- pages ---

class SeitenAusgabe : public TBuchExport::Ausgabe {
public:
    explicit SeitenAusgabe(QPagedPaintDevice &device) : m_device(device) {}
    ~SeitenAusgabe() override {
        // not ended: a cancel or an error; a printer job is dropped, not printed half
        if (auto *printer = dynamic_cast<QPrinter *>(&m_device); printer && m_painter.isActive())
            printer->abort();
        if (m_painter.isActive()) m_painter.end();
    }
    int seiten() const { return m_seite; }

    void Anfang(const QString &titel) override {
        m_titel = titel;
        if (!m_painter.begin(&m_device))
            throw TavolinError(TBuchExport::tr("Der Druck kann nicht beginnen.", "err_buch_druck"));
        m_area = QRectF(m_painter.viewport());
        m_text.setFamily(QStringLiteral("DejaVu Sans"));
        m_text.setPointSizeF(10);
        m_small = m_text;
        m_small.setPointSizeF(8);
        m_kat = m_text;
        m_kat.setBold(true);
        m_heading = m_text;
        m_heading.setPointSizeF(13);
        m_heading.setBold(true);
        m_note = m_text;
        m_note.setItalic(true);
        const QFontMetricsF small(m_small, &m_device);
        m_headerH = small.height() * 2;
        m_footerH = small.height() * 2;
        Kopf();
    }
    void NeuerTag(const TBuchExport::Tag &tag) override {
        const QFontMetricsF fm(m_heading, &m_device);
        const QFontMetricsF body(m_text, &m_device);
        // a heading never stands alone at the foot of a page
        Platz(fm.height() * 0.8 + fm.height() + body.height() * 2);
        if (m_y > m_top + 0.1) m_y += fm.height() * 0.8;
        Absatz(tag.Ueberschrift, m_heading, Qt::black);
        m_y += fm.height() * 0.2;
        for (const QString &line : tag.Notiz)
            Absatz(line, m_note, QColor(200, 0, 0));
    }
    void Eintrag(const QString &kategorie, QByteArrayView utf8) override {
        const QFontMetricsF body(m_text, &m_device);
        Platz(body.height() * 2.5);
        m_y += body.height() * 0.5;
        Absatz(kategorie, m_kat, Qt::black);
        const QString text = QString::fromUtf8(utf8);
        for (const QStringView line : QStringView(text).split(QLatin1Char('\n')))
            Absatz(line.toString(), m_text, Qt::black);
    }
    void Ende() override {
        Fuss();
        m_painter.end();
    }

private:
    void Kopf() {
        ++m_seite;
        m_painter.setFont(m_small);
        m_painter.setPen(Qt::darkGray);
        const QFontMetricsF fm(m_small, &m_device);
        m_painter.drawText(QRectF(m_area.left(), m_area.top(), m_area.width(), fm.height()),
                           Qt::AlignLeft | Qt::AlignTop,
                           fm.elidedText(m_titel, Qt::ElideRight, m_area.width()));
        const qreal rule = m_area.top() + fm.height() * 1.4;
        m_painter.drawLine(QPointF(m_area.left(), rule), QPointF(m_area.right(), rule));
        m_top = m_area.top() + m_headerH;
        m_y = m_top;
    }
    void Fuss() {
        m_painter.setFont(m_small);
        m_painter.setPen(Qt::darkGray);
        const QFontMetricsF fm(m_small, &m_device);
        m_painter.drawText(
            QRectF(m_area.left(), m_area.bottom() - fm.height(), m_area.width(), fm.height()),
            Qt::AlignHCenter | Qt::AlignBottom,
            TBuchExport::tr("Seite %1", "buch_seite").arg(m_seite));
    }
    void NeueSeite() {
        Fuss();
        if (!m_device.newPage())
            throw TavolinError(TBuchExport::tr("Der Druck kann nicht beginnen.", "err_buch_druck"));
        Kopf();
    }
    qreal Unten() const { return m_area.bottom() - m_footerH; }
    void Platz(qreal hoehe) {
        if (m_y + hoehe > Unten() && m_y > m_top + 0.1) NeueSeite();
    }
    // One paragraph, wrapped at the page width and broken across pages between its lines.
    void Absatz(const QString &text, const QFont &font, const QColor &color) {
        QTextLayout layout(text, font, &m_device);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.setCacheEnabled(false);
        const QFontMetricsF fm(font, &m_device);
        m_painter.setPen(color);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(m_area.width());
            line.setPosition(QPointF(0, 0));
            const qreal h = std::max(line.height(), fm.height());
            if (m_y + h > Unten()) NeueSeite();
            m_painter.setPen(color);
            line.draw(&m_painter, QPointF(m_area.left(), m_y));
            m_y += h;
        }
        layout.endLayout();
    }

    QPagedPaintDevice &m_device;
    QPainter m_painter;
    QString m_titel;
    QRectF m_area;
    QFont m_text, m_small, m_kat, m_heading, m_note;
    qreal m_headerH = 0, m_footerH = 0, m_top = 0, m_y = 0;
    int m_seite = 0;
};

} // namespace

TBuchExport::TBuchExport(TOptionClass &options, const TDatumClass &datum, const QSqlDatabase &db,
                         QLocale::Language sprache)
    : m_options(options), m_datum(datum), m_db(db),
      m_sprache(sprache == QLocale::English ? QLocale::English : QLocale::German) {}

QString TBuchExport::LangesDatum(const QDate &date, QLocale::Language sprache) {
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    static const QLocale german(QLocale::German, QLocale::Germany);
    if (sprache == QLocale::English)
        return english.toString(date, QStringLiteral("dddd, MMMM d, yyyy"));
    return german.toString(date, QStringLiteral("dddd, d. MMMM yyyy"));
}

QString TBuchExport::Titel(const TBuchAuswahl &auswahl) const {
    const QLocale locale = m_sprache == QLocale::English
                               ? QLocale(QLocale::English, QLocale::UnitedStates)
                               : QLocale(QLocale::German, QLocale::Germany);
    const QString format = m_sprache == QLocale::English ? QStringLiteral("MMMM d, yyyy")
                                                         : QStringLiteral("d. MMMM yyyy");
    return tr("Tagebuch „%1“, %2 bis %3", "buch_titel")
        .arg(m_name, locale.toString(auswahl.Von, format), locale.toString(auswahl.Bis, format));
}

sqlite3 *TBuchExport::Handle() const {
    if (!m_db.isOpen() || !m_db.driver())
        throw TavolinError(TDumpFile::tr("Kein Kalender geöffnet.", "err_no_calendar"));
    const QVariant v = m_db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        throw TavolinError(TDumpFile::tr("Kein Kalender geöffnet.", "err_no_calendar"));
    sqlite3 *h = *static_cast<sqlite3 *const *>(v.constData());
    if (!h) throw TavolinError(TDumpFile::tr("Kein Kalender geöffnet.", "err_no_calendar"));
    return h;
}

// The WHERE part; the two dates are parameters 1 and 2.
QString TBuchExport::Bedingung(const TBuchAuswahl &auswahl) const {
    QString sql =
        QStringLiteral(" WHERE ") + m_options.TagColDatum() + QStringLiteral(" BETWEEN ?1 AND ?2");
    if (!auswahl.Kategorien.isEmpty()) {
        QStringList numbers;
        for (const int k : auswahl.Kategorien)
            numbers << QString::number(k);
        sql += QStringLiteral(" AND ") + m_options.TagColKategorie() + QStringLiteral(" IN (") +
               numbers.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return sql;
}

qint64 TBuchExport::Zaehle(const TBuchAuswahl &auswahl) {
    Query q(Handle(),
            QStringLiteral("SELECT COUNT(*) FROM ") + m_options.TagTabName() + Bedingung(auswahl));
    q.bind(1, auswahl.Von.toString(QStringLiteral("yyyy-MM-dd")));
    q.bind(2, auswahl.Bis.toString(QStringLiteral("yyyy-MM-dd")));
    return q.next() ? q.int64(0) : 0;
}

// Holidays of the date, then the private special days, as the main window's note has them.
// The holidays are worked out once a year.
QStringList TBuchExport::Notiz(const QDate &date) const {
    const int y = date.year();
    if (y != m_feiertagJahr) {
        m_feiertagJahr = y;
        m_feiertage.clear();
        if (y >= 1583 && y <= 9999) {
            for (int h = 16; h <= 35; ++h)
                m_feiertage[TDatumClass::HolidayDate(y, h)] << TDatumClass::MovableHolidayText(h);
            for (int h = 0; h <= 15; ++h)
                m_feiertage[TDatumClass::HolidayDate(y, h)]
                    << TDatumClass::FixedHolidayText(h).mid(7);
        }
    }
    QStringList note = m_feiertage.value(date);
    if (m_options.FTageLoaded()) note << m_options.FTageOfDay(date.month(), date.day());
    return note;
}

void TBuchExport::Lese(const TBuchAuswahl &auswahl, Ausgabe &ausgabe) {
    if (!auswahl.Von.isValid() || !auswahl.Bis.isValid() || auswahl.Von > auswahl.Bis)
        throw TavolinError(tr("Der erste Tag liegt nach dem letzten.", "err_buch_bereich"));
    sqlite3 *h = Handle();
    const qint64 total = Zaehle(auswahl);

    // category names by number; an unknown number is shown as such
    QHash<qint64, QString> kategorien;
    {
        Query k(h, QStringLiteral("SELECT ") + m_options.KatColIndex() + QStringLiteral(", ") +
                       m_options.KatColKategorie() + QStringLiteral(" FROM ") +
                       m_options.KatTabName());
        while (k.next())
            kategorien.insert(k.int64(0), k.text(1));
    }
    const auto kategorie = [&](const Query &q) {
        if (q.isNull(1)) return tr("ohne Kategorie", "buch_ohne_kategorie");
        const qint64 no = q.int64(1);
        const auto it = kategorien.constFind(no);
        return it != kategorien.constEnd() ? *it : tr("Kategorie %1", "buch_kategorie").arg(no);
    };

    Query q(h, QStringLiteral("SELECT ") + m_options.TagColDatum() + QStringLiteral(", ") +
                   m_options.TagColKategorie() + QStringLiteral(", ") + m_options.TagColEreignis() +
                   QStringLiteral(" FROM ") + m_options.TagTabName() + Bedingung(auswahl) +
                   QStringLiteral(" ORDER BY ") + m_options.TagColDatum() + QStringLiteral(", ") +
                   m_options.TagColIndex());
    q.bind(1, auswahl.Von.toString(QStringLiteral("yyyy-MM-dd")));
    q.bind(2, auswahl.Bis.toString(QStringLiteral("yyyy-MM-dd")));

    m_eintraege = 0;
    if (m_progress && !m_progress(0, total)) throw TDumpCancelled();
    ausgabe.Anfang(Titel(auswahl));

    // days with only a holiday or special day are shown too when those are wanted
    QDate next = auswahl.Von; // the first day not yet looked at for a note
    const auto notesUntil = [&](const QDate &before) {
        if (!auswahl.Feiertage) return;
        for (; next.isValid() && next < before && next <= auswahl.Bis; next = next.addDays(1)) {
            const QStringList note = Notiz(next);
            if (!note.isEmpty()) ausgabe.NeuerTag({next, LangesDatum(next, m_sprache), note});
        }
    };

    QByteArray shownKey;
    bool anyDay = false;
    while (q.next()) {
        const QByteArrayView raw = q.bytes(0);
        if (!anyDay || raw != shownKey) {
            const QString key = QString::fromUtf8(raw);
            const QDate date = storedDate(key);
            Tag tag;
            tag.Datum = date;
            if (date.isValid()) {
                notesUntil(date);
                tag.Ueberschrift = LangesDatum(date, m_sprache);
                if (auswahl.Feiertage) tag.Notiz = Notiz(date);
                if (next <= date) next = date.addDays(1);
            } else {
                tag.Ueberschrift = key; // a malformed stored date is shown as it is
            }
            ausgabe.NeuerTag(tag);
            shownKey = raw.toByteArray();
            anyDay = true;
        }
        ausgabe.EintragGespeichert(kategorie(q), q.bytes(2));
        ++m_eintraege;
        if (m_progress && m_eintraege % kStepRows == 0 && !m_progress(m_eintraege, total))
            throw TDumpCancelled();
    }
    notesUntil(auswahl.Bis.addDays(1));
    ausgabe.Ende();
    if (m_progress && !m_progress(total, total)) throw TDumpCancelled();
}

qint64 TBuchExport::Schreibe(QIODevice &out, const TBuchAuswahl &auswahl) {
    switch (auswahl.Format) {
    case TBuchFormat::Html: {
        HtmlAusgabe a(out, m_sprache);
        Lese(auswahl, a);
        break;
    }
    case TBuchFormat::Markdown: {
        MarkdownAusgabe a(out);
        Lese(auswahl, a);
        break;
    }
    case TBuchFormat::Text: {
        TextAusgabe a(out);
        Lese(auswahl, a);
        break;
    }
    case TBuchFormat::Pdf:
    case TBuchFormat::Drucker:
        throw TavolinError(
            tr("Dieses Format wird gedruckt, nicht geschrieben.", "err_buch_format"));
    }
    return m_eintraege;
}

int TBuchExport::Drucke(QPagedPaintDevice &device, const TBuchAuswahl &auswahl) {
    SeitenAusgabe a(device);
    Lese(auswahl, a);
    m_seiten = a.seiten();
    return m_seiten;
}

qint64 TBuchExport::Exportiere(const QString &fileName, const TBuchAuswahl &auswahl) {
    if (auswahl.Format == TBuchFormat::Drucker)
        throw TavolinError(
            tr("Dieses Format wird gedruckt, nicht geschrieben.", "err_buch_format"));
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw TavolinError(
            tr("Die Datei \"%1\" kann nicht angelegt werden:", "err_buch_anlegen").arg(fileName) +
            QLatin1Char('\n') + file.errorString());
    try {
        if (auswahl.Format == TBuchFormat::Pdf) {
            QPdfWriter writer(&file);
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setPageMargins(QMarginsF(20, 15, 20, 15), QPageLayout::Millimeter);
            writer.setResolution(300);
            writer.setTitle(Titel(auswahl));
            writer.setCreator(m_options.ProgShrtName());
            Drucke(writer, auswahl);
        } else {
            Schreibe(file, auswahl);
        }
    } catch (...) {
        file.cancelWriting();
        throw;
    }
    if (!file.commit())
        throw TavolinError(
            tr("Die Datei \"%1\" kann nicht angelegt werden:", "err_buch_anlegen").arg(fileName) +
            QLatin1Char('\n') + file.errorString());
    return m_eintraege;
}
