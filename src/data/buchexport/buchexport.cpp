#include "buchexport.h"

#include "buchexport_ausgabe.h"
#include "dateizugriff.h"
#include "datumclass.h"
#include "dumpfile.h"
#include "optionclass.h"
#include "sqlite.h"
#include "tavolinerror.h"

#include <QHash>
#include <QIODevice>
#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QSaveFile>
#include <cerrno>
#include <sqlite3.h>

namespace {

// Progress is reported every this many entries.
constexpr qint64 kStepRows = 256;

using Query = TSqlite::Statement;

// yyyy-MM-dd as stored; an invalid date for anything else.
QDate storedDate(QByteArrayView s) {
    if (s.size() != 10 || s.at(4) != '-' || s.at(7) != '-') return {};
    bool okY = false, okM = false, okD = false;
    const int y = s.first(4).toInt(&okY);
    const int m = s.sliced(5, 2).toInt(&okM);
    const int d = s.sliced(8, 2).toInt(&okD);
    return okY && okM && okD ? QDate(y, m, d) : QDate();
}

// The names QLocale puts into the long date, looked up once: a book has a heading a day, and
// QLocale's date formatting parses its pattern each time.
struct Datumsnamen {
    QString tag[8];
    QString monat[13];
    explicit Datumsnamen(const QLocale &locale) {
        for (int i = 1; i <= 7; ++i)
            tag[i] = locale.dayName(i, QLocale::LongFormat);
        for (int i = 1; i <= 12; ++i)
            monat[i] = locale.monthName(i, QLocale::LongFormat);
    }
};

// "yyyy": at least four digits, a minus sign before a year before Christ.
void appendJahr(QString &s, int year) {
    if (year < 0) s += QLatin1Char('-');
    const QString digits = QString::number(year < 0 ? -qint64(year) : qint64(year));
    for (qsizetype i = digits.size(); i < 4; ++i)
        s += QLatin1Char('0');
    s += digits;
}

} // namespace

TBuchExport::TBuchExport(TOptionClass &options, const TDatumClass &datum, const QSqlDatabase &db,
                         QLocale::Language sprache)
    : m_options(options), m_datum(datum), m_db(db),
      m_sprache(sprache == QLocale::English ? QLocale::English : QLocale::German) {}

QString TBuchExport::LangesDatum(const QDate &date, QLocale::Language sprache) {
    if (!date.isValid()) return {};
    static const Datumsnamen english(QLocale(QLocale::English, QLocale::UnitedStates));
    static const Datumsnamen german(QLocale(QLocale::German, QLocale::Germany));
    int y = 0, m = 0, d = 0;
    date.getDate(&y, &m, &d);
    QString s;
    s.reserve(40);
    if (sprache == QLocale::English) {
        // dddd, MMMM d, yyyy
        s += english.tag[date.dayOfWeek()];
        s += QLatin1String(", ");
        s += english.monat[m];
        s += QLatin1Char(' ');
        s += QString::number(d);
        s += QLatin1String(", ");
    } else {
        // dddd, d. MMMM yyyy
        s += german.tag[date.dayOfWeek()];
        s += QLatin1String(", ");
        s += QString::number(d);
        s += QLatin1String(". ");
        s += german.monat[m];
        s += QLatin1Char(' ');
    }
    appendJahr(s, y);
    return s;
}

QString TBuchExport::Titel(const TBuchAuswahl &auswahl) const {
    const QLocale locale = m_sprache == QLocale::English
                               ? QLocale(QLocale::English, QLocale::UnitedStates)
                               : QLocale(QLocale::German, QLocale::Germany);
    const QString format = m_sprache == QLocale::English ? QStringLiteral("MMMM d, yyyy")
                                                         : QStringLiteral("d. MMMM yyyy");
    const QString von = locale.toString(auswahl.Von, format);
    const QString bis = locale.toString(auswahl.Bis, format);
    // a calendar called "Tagebuch" (or nothing) would only say the word twice
    const QString name = m_name.trimmed();
    const QString wort = tr("Tagebuch", "buch_titel_wort");
    if (name.isEmpty() || name.compare(wort, Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1String("Tagebuch"), Qt::CaseInsensitive) == 0)
        return tr("Tagebuch, %1 bis %2", "buch_titel_ohne_name").arg(von, bis);
    return tr("Tagebuch: %1, %2 bis %3", "buch_titel").arg(name, von, bis);
}

sqlite3 *TBuchExport::Handle() const {
    sqlite3 *h = TSqlite::Handle(m_db);
    if (!h) throw TavolinError(TDumpFile::tr("Kein Kalender geöffnet.", "err_no_calendar"));
    return h;
}

// The WHERE part; the two dates are parameters 1 and 2.
QString TBuchExport::Bedingung(const TBuchAuswahl &auswahl) const {
    QString sql =
        QStringLiteral(" WHERE ") + m_options.TagColDatum() + QStringLiteral(" BETWEEN ?1 AND ?2");
    // a special day is in the note of its day (every year): not once more as an entry
    if (SpecialInNote(auswahl))
        sql += QStringLiteral(" AND ") + m_options.TagColKategorie() +
               QStringLiteral(" IS NOT ") + QString::number(m_options.KatMaxIndex());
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

// The special days of every month and day, as the main window's note has them.
void TBuchExport::BesondereTage() {
    m_besondere = QList<Notizzeilen>(13 * 32);
    if (!m_options.FTageLoaded()) return;
    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= 31; ++d)
            for (const QString &line : m_options.FTageOfDay(m, d))
                m_besondere[m * 32 + d].add(line);
}

void TBuchExport::Geburtstage() {
    m_kontakte.clear();
    // a calendar without a contacts table (made by hand) simply has no birthdays
    if (sqlite3_table_column_metadata(Handle(), "main", "KONTAKTE", "KGEB", nullptr, nullptr,
                                      nullptr, nullptr, nullptr) != SQLITE_OK)
        return;
    m_kontakte.Setzen(TGeburtstage::Lese(m_db, m_options));
}

// Holidays of the date, then the private special days, then the birthdays. Holidays and
// birthdays are worked out for a whole year when the export reaches it.
bool TBuchExport::Notiz(const QDate &date, Tag &tag) {
    const int y = date.year();
    if (!m_feiertageGemacht || y != m_feiertagJahr) {
        m_feiertageGemacht = true;
        m_feiertagJahr = y;
        m_feiertage = QList<Notizzeilen>(367);
        m_geburtstage = QList<Notizzeilen>(367);
        const auto add = [&](const QDate &day, const QString &text) {
            if (day.isValid() && day.year() == y) m_feiertage[day.dayOfYear()].add(text);
        };
        if (y >= 1583 && y <= 9999) {
            for (int h = 16; h <= 35; ++h)
                add(TDatumClass::HolidayDate(y, h), TDatumClass::MovableHolidayText(h));
            for (int h = 0; h <= 15; ++h)
                add(TDatumClass::HolidayDate(y, h), TDatumClass::FixedHolidayText(h).mid(7));
        }
        if (!m_kontakte.isEmpty()) {
            const QDate first(y, 1, 1);
            for (QDate d = first; d.isValid() && d.year() == y; d = d.addDays(1))
                for (const QString &line : m_kontakte.Zeilen(d))
                    m_geburtstage[d.dayOfYear()].add(line);
        }
    }
    const Notizzeilen &feiertage = m_feiertage.at(date.dayOfYear());
    const Notizzeilen &besondere = m_besondere.at(date.month() * 32 + date.day());
    const Notizzeilen &geburtstage = m_geburtstage.at(date.dayOfYear());
    tag.Feiertage = feiertage.isEmpty() ? nullptr : &feiertage;
    tag.Besondere = besondere.isEmpty() ? nullptr : &besondere;
    tag.Geburtstage = geburtstage.isEmpty() ? nullptr : &geburtstage;
    return tag.Feiertage || tag.Besondere || tag.Geburtstage;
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
    // the special days may have changed since the last export
    m_feiertageGemacht = false;
    BesondereTage();
    if (auswahl.Feiertage)
        Geburtstage();
    else
        m_kontakte.clear();
    if (m_progress && !m_progress(0, total)) throw TAbbruch();
    ausgabe.Anfang(Titel(auswahl));

    // days with only a holiday or special day are shown too when those are wanted
    QDate next = auswahl.Von; // the first day not yet looked at for a note
    const auto notesUntil = [&](const QDate &before) {
        if (!auswahl.Feiertage) return;
        for (; next.isValid() && next < before && next <= auswahl.Bis; next = next.addDays(1)) {
            Tag tag;
            if (Notiz(next, tag)) {
                tag.Datum = next;
                tag.Ueberschrift = LangesDatum(next, m_sprache);
                ausgabe.NeuerTag(tag);
            }
        }
    };

    QByteArray shownKey;
    bool anyDay = false;
    while (q.next()) {
        const QByteArrayView raw = q.bytes(0);
        if (!anyDay || raw != shownKey) {
            const QDate date = storedDate(raw);
            Tag tag;
            tag.Datum = date;
            if (date.isValid()) {
                notesUntil(date);
                tag.Ueberschrift = LangesDatum(date, m_sprache);
                if (auswahl.Feiertage) Notiz(date, tag);
                if (next <= date) next = date.addDays(1);
            } else {
                tag.Ueberschrift = QString::fromUtf8(raw); // a malformed date is shown as it is
            }
            ausgabe.NeuerTag(tag);
            shownKey.resize(0); // keeps its memory
            shownKey.append(raw);
            anyDay = true;
        }
        ausgabe.EintragGespeichert(kategorie(q), q.bytes(2));
        ++m_eintraege;
        if (m_progress && m_eintraege % kStepRows == 0 && !m_progress(m_eintraege, total))
            throw TAbbruch();
    }
    notesUntil(auswahl.Bis.addDays(1));
    ausgabe.Ende();
    if (m_progress && !m_progress(total, total)) throw TAbbruch();
}

qint64 TBuchExport::Schreibe(QIODevice &out, const TBuchAuswahl &auswahl) {
    std::unique_ptr<Ausgabe> a;
    switch (auswahl.Format) {
    case TBuchFormat::Html:
        a = TBuchAusgabe::Html(out, m_sprache);
        break;
    case TBuchFormat::Markdown:
        a = TBuchAusgabe::Markdown(out);
        break;
    case TBuchFormat::Text:
        a = TBuchAusgabe::Text(out);
        break;
    case TBuchFormat::Pdf:
    case TBuchFormat::Drucker:
        throw TavolinError(
            tr("Dieses Format wird gedruckt, nicht geschrieben.", "err_buch_format"));
    }
    Lese(auswahl, *a);
    return m_eintraege;
}

int TBuchExport::Drucke(TBuchPapier &papier, const TBuchAuswahl &auswahl) {
    int seiten = 0;
    {
        const std::unique_ptr<Ausgabe> a = TBuchAusgabe::Seiten(papier, seiten);
        Lese(auswahl, *a);
    }
    m_seiten = seiten;
    return m_seiten;
}

int TBuchExport::Drucke(QPagedPaintDevice &device, const TBuchAuswahl &auswahl) {
    class Blatt : public TBuchPapier {
    public:
        explicit Blatt(QPagedPaintDevice &d) : m_d(d) {}
        QPagedPaintDevice &Geraet() override { return m_d; }

    private:
        QPagedPaintDevice &m_d;
    } papier(device);
    return Drucke(papier, auswahl);
}

qint64 TBuchExport::Exportiere(const QString &fileName, const TBuchAuswahl &auswahl) {
    if (auswahl.Format == TBuchFormat::Drucker)
        throw TavolinError(
            tr("Dieses Format wird gedruckt, nicht geschrieben.", "err_buch_format"));
    // a FIFO would be replaced by a file, a device node too when run with the rights to
    if (TDateiZugriff::IsOther(fileName))
        throw TavolinError(TDateiZugriff::NotRegularText(fileName));
    const auto failed = [&fileName](const QSaveFile &file, int err) {
        return TavolinError(
            tr("Die Datei \"%1\" kann nicht angelegt werden:", "err_buch_anlegen").arg(fileName) +
            QLatin1Char('\n') + TBuchAusgabe::Schreibfehler(file, err));
    };
    QSaveFile file(fileName);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) throw failed(file, errno);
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
        // commit() does not report a last write that failed on its way to the disk: the
        // book would be cut short without a word
        errno = 0;
        if (!file.flush() || file.error() != QFileDevice::NoError) throw failed(file, errno);
    } catch (...) {
        file.cancelWriting();
        throw;
    }
    errno = 0;
    if (!file.commit()) throw failed(file, errno);
    return m_eintraege;
}
