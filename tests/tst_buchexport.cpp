// The diary as a readable book: TBuchExport on a calendar file, without a window (the
// command in the main window: tst_buchexport_window).

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

#include "buchexport.h"
#include "buchlesen.h"
#include "datumclass.h"
#include "geburtstage.h"
#include "dumpfile.h"
#include "optionclass.h"
#include "printanswer.h"
#include "sqldirect.h"
#include "tavolinerror.h"

namespace {

// A calendar made with the program's own schema statements, on a connection of its own.
class Calendar {
public:
    // Each Calendar takes its own connection name from the running g_connection counter, so every
    // test row opens a separate connection and never collides with another. A failed open only
    // warns here; the tests notice it later because exec then fails and add or contact return
    // false.
    Calendar(const QString &file, TOptionClass &o)
        : m_name(QStringLiteral("tst_buch_%1").arg(++g_connection)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        if (!db.open()) qWarning() << "open failed:" << file << db.lastError().text();
        // The table and index statements run before the category rows and lookup indexes, because
        // those need the tables. All of them go through exec in one transaction.
        QStringList sql = {o.SQLTagCreate(), o.SQLKatCreate(), o.SQLTagIndex(), o.SQLKatIndex(),
                           o.SQLKonCreate()};
        sql += o.SQLKatInsert();
        sql += o.SQLTagLookupIndexes();
        exec(sql);
    }
    // db() returns a temporary handle that is gone by the end of this statement. removeDatabase
    // therefore sees no live copy of the connection in this scope.
    ~Calendar() {
        db().close();
        QSqlDatabase::removeDatabase(m_name);
    }
    // The false argument looks the connection up without opening it, so a closed connection stays
    // closed.
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    // All statements run as one transaction. The first failure logs the statement, rolls back
    // everything before it and returns false. Success means COMMIT itself succeeded, so an empty
    // list returns whatever the bare BEGIN and COMMIT give.
    bool exec(const QStringList &statements) const {
        QSqlQuery q(db());
        q.exec(QStringLiteral("BEGIN;"));
        for (const QString &sql : statements) {
            if (!q.exec(sql)) {
                qWarning() << "statement failed:" << sql << q.lastError().text();
                q.exec(QStringLiteral("ROLLBACK;"));
                return false;
            }
        }
        return q.exec(QStringLiteral("COMMIT;"));
    }
    // A contact with a birthday (yyyy-MM-dd as stored, or whatever the test stores).
    bool contact(int index, const QString &name, const QString &first, const QString &born) const {
        // The contact always gets category 1. The three strings go into a single arg call, so a
        // %1-like marker inside an earlier value is not replaced by a later value.
        return exec({QStringLiteral("INSERT INTO KONTAKTE (KONINDEX, KNAME, KVORN, KKATEG, KGEB) "
                                    "VALUES (%1, '%2', '%3', 1, '%4')")
                         .arg(index)
                         .arg(name, first, born)});
    }
    // An entry as the memo would store the typed text.
    bool add(int index, const QDate &date, int category, const QString &typed) const {
        // The typed text goes through EscapeLineBreaks first, the way the memo stores it. The
        // tests can then compare the book's output against the text as typed.
        return exec({insertRow(index, date, category, TOptionClass::EscapeLineBreaks(typed))});
    }

private:
    // This is the connection name, unique per Calendar, used by db() and by the destructor.
    QString m_name;
};

// Every whitespace character is removed, including tabs, newlines and form feeds. This lets PDF
// text, which pdftotext breaks at the page width, be compared with the unbroken typed text.
QString withoutBlanks(QString s) {
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    return s;
}

// Characters a writer escapes, and stored backslash pairs, at each offset of a long run of
// plain letters: the writers look at many bytes at a time.
QString everyOffset() {
    // Line k has k%3 umlauts, k letters x, the mark run, 40-k letters y and a closing backslash.
    // For k=5 that is two umlauts, five x, the marks, 35 y and a backslash. Since an umlaut is two
    // bytes in UTF-8, the marks start at byte k+2·(k%3), which moves them across every alignment.
    QStringList lines;
    for (int k = 0; k < 40; ++k)
        lines << QStringLiteral("ä").repeated(k % 3) + QStringLiteral("x").repeated(k) +
                     QStringLiteral("<&*\\n_\"") + QStringLiteral("y").repeated(40 - k) +
                     QStringLiteral("\\");
    return lines.join(QLatin1Char('\n'));
}

// This is the default day for the tests, a Monday, as the German heading "Montag, 14. Dezember
// 2026" in longDate shows.
const QDate kDay(2026, 12, 14);

} // namespace

// Each test function, and each data row, gets a fresh temporary directory and calendar from init
// and is torn down by cleanup. Option and date objects are shared members.
class TstBuchExport : public QObject {
    Q_OBJECT

private slots:
    // A new directory and database file are made for every row, so entries added by one row never
    // show up in another.
    void init() {
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
        m_file = m_tmp->filePath(QStringLiteral("buch.db"));
        m_cal = std::make_unique<Calendar>(m_file, m_o);
    }
    // The calendar goes first so its connection is closed before the directory holding the file is
    // deleted. m_o outlives all tests, so the special-day list that some tests set is cleared
    // here.
    void cleanup() {
        m_cal.reset();
        m_tmp.reset();
        m_o.setFTageSorted({});
        m_o.setFTageLoaded(false);
    }

    // These are fixed expected headings in both languages, including a month with an umlaut and a
    // leap day.
    void longDate_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("expected");
        QTest::newRow("de") << kDay << int(QLocale::German) << "Montag, 14. Dezember 2026";
        QTest::newRow("en") << kDay << int(QLocale::English) << "Monday, December 14, 2026";
        QTest::newRow("de März") << QDate(2024, 3, 1) << int(QLocale::German)
                                 << "Freitag, 1. März 2024";
        QTest::newRow("en leap") << QDate(2024, 2, 29) << int(QLocale::English)
                                 << "Thursday, February 29, 2024";
    }
    // The language travels as an int column and is cast back to QLocale::Language.
    void longDate() {
        QFETCH(QDate, date);
        QFETCH(int, language);
        QFETCH(QString, expected);
        QCOMPARE(TBuchExport::LangesDatum(date, QLocale::Language(language)), expected);
    }

    // Every day of a span has the heading QLocale's long date pattern gives: day and month
    // names, day without a leading zero, the year in four digits.
    void longDateAsQLocale_data() {
        // The spans cover a whole leap year (366 days from 1 January 2024), a year change, dates
        // before 1583, a three-digit year, year 1, a negative year and the last days of year 9999.
        // Each span is checked in both languages.
        QTest::addColumn<QDate>("from");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("language");
        for (const auto &[name, language] : {std::pair{"de", QLocale::German},
                                             std::pair{"en", QLocale::English}}) {
            QTest::addRow("%s leap year", name) << QDate(2024, 1, 1) << 366 << int(language);
            QTest::addRow("%s across a year", name) << QDate(2026, 12, 20) << 20 << int(language);
            QTest::addRow("%s before 1583", name) << QDate(1111, 2, 20) << 20 << int(language);
            QTest::addRow("%s three-digit year", name) << QDate(999, 12, 25) << 10 << int(language);
            QTest::addRow("%s year 1", name) << QDate(1, 1, 1) << 3 << int(language);
            QTest::addRow("%s before Christ", name) << QDate(-45, 3, 10) << 3 << int(language);
            QTest::addRow("%s last year", name) << QDate(9999, 12, 29) << 3 << int(language);
        }
    }
    void longDateAsQLocale() {
        QFETCH(QDate, from);
        QFETCH(int, days);
        QFETCH(int, language);
        // The locale's country is fixed along with the language, and the pattern is written out,
        // so the comparison does not depend on the system's default locale or its own long format.
        const bool en = language == int(QLocale::English);
        const QLocale locale = en ? QLocale(QLocale::English, QLocale::UnitedStates)
                                  : QLocale(QLocale::German, QLocale::Germany);
        const QString pattern =
            en ? QStringLiteral("dddd, MMMM d, yyyy") : QStringLiteral("dddd, d. MMMM yyyy");
        // The loop runs from "from" up to from+days-1. For "year 1" with 3 days it checks 1, 2 and
        // 3 January of year 1.
        for (QDate d = from; d < from.addDays(days); d = d.addDays(1))
            QCOMPARE(TBuchExport::LangesDatum(d, QLocale::Language(language)),
                     locale.toString(d, pattern));
    }

    // The byte form of the stored-text rule gives what the text form gives.
    void unescapeBytes_data() {
        // The rows hold stored text in which a backslash pair stands for a break or a backslash.
        // They include doubled backslashes, a backslash before other letters, one at the very end,
        // multibyte characters and an empty text.
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain") << "ohne Zeichen";
        QTest::newRow("line breaks") << "eins\\nzwei\\n\\ndrei";
        QTest::newRow("doubled") << "C:\\\\neu und \\\\\\\\";
        QTest::newRow("lone backslash") << "a\\b \\x \\";
        QTest::newRow("at the end") << "Ende\\";
        QTest::newRow("umlauts emoji") << "Grüße\\n🎂 \\\\n Straße";
        QTest::newRow("empty") << "";
    }
    void unescapeBytes() {
        QFETCH(QString, stored);
        // The output buffer starts non-empty: the expected "vorher" prefix shows that
        // UnescapeStoredUtf8 appends to it rather than replacing it.
        QByteArray out("vorher");
        TOptionClass::UnescapeStoredUtf8(stored.toUtf8(), out);
        QCOMPARE(QString::fromUtf8(out), QStringLiteral("vorher") + TOptionClass::UnescapeStored(stored));
    }

    // Each awkward text through each format reads back exactly as typed.
    void awkwardText_data() {
        // Seven texts times four file formats give 28 rows, each named "format text".
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("typed");
        const QList<QPair<const char *, QString>> texts = {
            {"backslashes", QStringLiteral("C:\\neu\\temp und \\\\server\\n am Ende \\")},
            {"html", QStringLiteral("<b>fett</b> & &amp; \"zitat\" 'x' <script>alert(1)</script>")},
            {"markdown",
             QStringLiteral("*stern* _unter_ **fett** `code` ~~durch~~ [link](http://x.de)\n"
                            "# keine Überschrift\n- kein Punkt\n+ auch keiner\n1. keine Liste\n"
                            "> kein Zitat\n| a | b |\n---\n===\n![bild](x.png) <http://y.de>")},
            {"emoji", QStringLiteral("Geburtstag 🎂🎉 – Grüße, Straße, Ærø 😀 ☀ ♥ ☺")},
            {"long line", QStringLiteral("Wort ").repeated(1500).trimmed() + QStringLiteral(" ") +
                              QStringLiteral("x").repeated(5000)},
            {"indented", QStringLiteral("erste Zeile\n    eingerückt\n\tmit Tab\nletzte")},
            {"marks at every offset", everyOffset()},
        };
        // Drucker is left out because it prints through Drucke rather than writing a file.
        const QList<QPair<const char *, TBuchFormat>> formats = {
            {"text", TBuchFormat::Text},
            {"markdown", TBuchFormat::Markdown},
            {"html", TBuchFormat::Html},
            {"pdf", TBuchFormat::Pdf}};
        for (const auto &f : formats)
            for (const auto &t : texts)
                QTest::addRow("%s %s", f.first, t.first) << int(f.second) << t.second;
    }
    // Entry 1, category 3, carries the awkward text and entry 2, category 1, a plain one. The
    // expected output shows category 3 as [Auto] and category 1 as [Arbeit].
    void awkwardText() {
        QFETCH(int, format);
        QFETCH(QString, typed);
        const auto fmt = TBuchFormat(format);
        QVERIFY(m_cal->add(1, kDay, 3, typed));
        QVERIFY(m_cal->add(2, kDay, 1, QStringLiteral("zweiter Eintrag")));
        TBuchExport buch(m_o, m_datum, m_cal->db());
        TBuchAuswahl a{kDay, kDay, {}, false, fmt};
        const QString out = m_tmp->filePath(QStringLiteral("buch.out"));
        // Exportiere returns the number of entries written, here both entries of the one day.
        QCOMPARE(buch.Exportiere(out, a), qint64(2));
        const QString raw = QString::fromUtf8(fileBytes(out));
        switch (fmt) {
        case TBuchFormat::Text:
            // Plain text must carry the typed text verbatim, from the category marker to the end
            // of the line, with no escaping at all.
            QVERIFY(raw.contains(QStringLiteral("\n[Auto]\n") + typed + QStringLiteral("\n")));
            QVERIFY(raw.contains(QStringLiteral("Montag, 14. Dezember 2026\n")));
            // index order: the entry saved first comes first, whatever its category
            QVERIFY(raw.indexOf(QStringLiteral("[Auto]")) < raw.indexOf(QStringLiteral("[Arbeit]")));
            break;
        case TBuchFormat::Markdown: {
            // Markdown is checked as a reader sees it after rendering, not as raw escaped bytes.
            const QString shown = rendered(raw, fmt);
            // a tab that indents a line shows as four blanks
            QString expected = typed;
            // Only a tab right after a line break is replaced. A tab elsewhere in a line is
            // expected as typed.
            expected.replace(QStringLiteral("\n\t"), QStringLiteral("\n    "));
            QVERIFY2(shown.contains(QStringLiteral("Auto\n") + expected + QStringLiteral("\n")),
                     qPrintable(shown.left(2000)));
            // one heading per day and one per entry, nothing the text made
            QCOMPARE(raw.count(QRegularExpression(QStringLiteral("(?m)^## "))), 1);
            QCOMPARE(raw.count(QRegularExpression(QStringLiteral("(?m)^### "))), 2);
            break;
        }
        case TBuchFormat::Html: {
            const QString shown = rendered(raw, fmt);
            QVERIFY2(shown.contains(QStringLiteral("Auto\n") + typed + QStringLiteral("\n")),
                     qPrintable(shown.left(2000)));
            // Raw HTML from the text must appear only in escaped form, while the file is still a
            // full HTML document.
            QVERIFY(!raw.contains(QStringLiteral("<script>")));
            QVERIFY(!raw.contains(QStringLiteral("<b>fett")));
            QVERIFY(raw.startsWith(QStringLiteral("<!DOCTYPE html>")));
            break;
        }
        case TBuchFormat::Pdf: {
            // Without pdftotext the PDF cannot be read back, so the row is skipped rather than
            // failed.
            if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
                QSKIP("pdftotext is not installed");
            QString text = pdfText(out);
            // a text longer than a page goes on under the next page's title line
            text.remove(QRegularExpression(QStringLiteral("Seite \\d+\\s*\\f?Tagebuch, 14\\. "
                                                          "Dezember 2026 bis 14\\. Dezember 2026")));
            // Qt's PDF writer maps no characters beyond the 16-bit range back to text, so
            // pdftotext cannot read those emoji; every other character must come back
            QString readable = typed;
            // Drops every character above U+FFFF from the expectation. For example, 🎂 is removed
            // while ☀ and ♥ stay.
            readable.remove(QRegularExpression(QStringLiteral("[\\x{10000}-\\x{10FFFF}]")));
            // lines are wrapped at the page width: compare without blanks
            QVERIFY2(withoutBlanks(text).contains(withoutBlanks(readable)),
                     qPrintable(text.left(2000)));
            // The day heading must survive in the PDF too, in German by default.
            QVERIFY(text.contains(QStringLiteral("Montag, 14. Dezember 2026")));
            break;
        }
        // Listing Drucker keeps the switch complete over TBuchFormat. A row with that format would
        // be a mistake in the data.
        case TBuchFormat::Drucker:
            QFAIL("not a file format");
        }
    }

    // Nothing in the range: a title and no day; with holidays wanted, only holiday days.
    void emptyRange_data() {
        // The first row has no entries and no holidays wanted. The second wants holidays but has
        // none in 2–3 March. The third expects headings for both 2 and 3 October even though no
        // entry falls there.
        QTest::addColumn<QDate>("von");
        QTest::addColumn<QDate>("bis");
        QTest::addColumn<bool>("feiertage");
        QTest::addColumn<QStringList>("days");
        QTest::newRow("no entries") << QDate(2026, 3, 2) << QDate(2026, 3, 20) << false
                                    << QStringList();
        QTest::newRow("no entries, no holidays")
            << QDate(2026, 3, 2) << QDate(2026, 3, 3) << true << QStringList();
        QTest::newRow("holiday only")
            << QDate(2026, 10, 2) << QDate(2026, 10, 3) << true
            << QStringList{QStringLiteral("Freitag, 2. Oktober 2026"),
                           QStringLiteral("Samstag, 3. Oktober 2026")};
    }
    // The two entries sit just outside every range, on 1 March and 5 October, so the range limits
    // must keep them out.
    void emptyRange() {
        QFETCH(QDate, von);
        QFETCH(QDate, bis);
        QFETCH(bool, feiertage);
        QFETCH(QStringList, days);
        QVERIFY(m_cal->add(1, QDate(2026, 3, 1), 1, QStringLiteral("davor")));
        QVERIFY(m_cal->add(2, QDate(2026, 10, 5), 1, QStringLiteral("danach")));
        TBuchExport buch(m_o, m_datum, m_cal->db());
        buch.setKalenderName(QStringLiteral("Leer"));
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        const TBuchAuswahl a{von, bis, {}, feiertage, TBuchFormat::Text};
        // Schreibe returns the entry count, which is zero for every row, even when holiday days
        // get headings.
        QCOMPARE(buch.Schreibe(buf, a), qint64(0));
        const QStringList lines = QString::fromUtf8(buf.data()).split(QLatin1Char('\n'));
        // The first line is always the title, whether or not there are days.
        QCOMPARE(lines.first(), buch.Titel(a));
        QStringList headings;
        // A day heading is a line whose next line is non-empty and made only of '-'. The title's
        // '=' underline does not count. The loop stops one line early because it looks ahead.
        for (int i = 1; i + 1 < lines.size(); ++i)
            if (!lines.at(i + 1).isEmpty() && lines.at(i + 1).count(QLatin1Char('-')) ==
                                                  lines.at(i + 1).size())
                headings << lines.at(i);
        QCOMPARE(headings, days);
        QVERIFY(!buf.data().contains("davor"));
        QVERIFY(!buf.data().contains("danach"));

        // the PDF of an empty range is one page with its title
        const QString pdf = m_tmp->filePath(QStringLiteral("leer.pdf"));
        TBuchAuswahl p = a;
        p.Format = TBuchFormat::Pdf;
        // An empty book in PDF must still come out as exactly one page, both as seiten() reports
        // it and as the file holds it.
        buch.Exportiere(pdf, p);
        QCOMPARE(buch.seiten(), 1);
        QCOMPARE(pdfPages(pdf), 1);
    }

    // A range across a year: the days of both years, in date order, holidays beneath.
    void acrossYear() {
        // One special day falls on 1 January 2026. Entries on 30 December and 2 January lie
        // outside the range.
        m_o.setFTageSorted({QStringLiteral("2026-01-01: Jubiläum (2000).")});
        m_o.setFTageLoaded(true);
        QVERIFY(m_cal->add(1, QDate(2025, 12, 30), 1, QStringLiteral("zu früh")));
        QVERIFY(m_cal->add(2, QDate(2026, 1, 1), 4, QStringLiteral("Neujahr zweiter")));
        QVERIFY(m_cal->add(3, QDate(2025, 12, 31), 2, QStringLiteral("Silvester Text")));
        QVERIFY(m_cal->add(4, QDate(2026, 1, 1), 5, QStringLiteral("Neujahr dritter")));
        QVERIFY(m_cal->add(5, QDate(2026, 1, 2), 1, QStringLiteral("zu spät")));
        // Renumbering index 4 to 0 gives "Neujahr dritter" the lowest index of its day. It then
        // comes before "Neujahr zweiter" (index 2) although it was saved later, which shows that
        // order within a day follows the index.
        QVERIFY(m_cal->exec({QStringLiteral("UPDATE TAGEBUCH SET TAGINDEX = 0 WHERE TAGINDEX = 4")}));
        TBuchExport buch(m_o, m_datum, m_cal->db());
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        const TBuchAuswahl a{QDate(2025, 12, 31), QDate(2026, 1, 1), {}, true, TBuchFormat::Text};
        // Zaehle and Schreibe agree: three entries fall inside 31 December to 1 January.
        QCOMPARE(buch.Zaehle(a), qint64(3));
        QCOMPARE(buch.Schreibe(buf, a), qint64(3));
        const QString text = QString::fromUtf8(buf.data());
        // The title is underlined with '=' of its own length, and each heading with '-' of its own
        // length. The note lines (holiday, then special day) come before the entries. The entries
        // run [Bank] at index 0, then [Ämter] at index 2.
        const QString expected = buch.Titel(a) + QLatin1Char('\n') +
                                 QString(buch.Titel(a).size(), QLatin1Char('=')) +
                                 QStringLiteral("\n\n"
                                                "Mittwoch, 31. Dezember 2025\n"
                                                "---------------------------\n"
                                                "Silvester\n"
                                                "\n[Arzt]\nSilvester Text\n"
                                                "\n"
                                                "Donnerstag, 1. Januar 2026\n"
                                                "--------------------------\n"
                                                "Feiertag: Neujahr\n"
                                                "Jubiläum (2000).\n"
                                                "\n[Bank]\nNeujahr dritter\n"
                                                "\n[Ämter]\nNeujahr zweiter\n");
        QCOMPARE(text, expected);
    }

    // A day's note (holidays, then special days) in each format, in two years: the lines in
    // order, each on a line of its own, the same in both years.
    void notesInEachFormat_data() {
        // Three formats times three days. The note text holds <, &, *, _ and # so that escaping is
        // checked for each format.
        QTest::addColumn<int>("format");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QStringList>("note");
        const QList<QPair<const char *, TBuchFormat>> formats = {
            {"text", TBuchFormat::Text},
            {"markdown", TBuchFormat::Markdown},
            {"html", TBuchFormat::Html}};
        for (const auto &[name, f] : formats) {
            QTest::addRow("%s holiday and special days", name)
                << int(f) << QDate(2026, 12, 25)
                << QStringList{"Feiertag: Erster Weihnachtstag", "Fest <1> & *2*", "Zweites #3"};
            QTest::addRow("%s special days only", name)
                << int(f) << QDate(2026, 7, 14) << QStringList{"Sommer_fest", "Zweites #3"};
            QTest::addRow("%s holiday only", name)
                << int(f) << QDate(2026, 10, 3) << QStringList{"Feiertag: Tag der Deutschen Einheit"};
        }
    }
    void notesInEachFormat() {
        QFETCH(int, format);
        QFETCH(QDate, day);
        QFETCH(QStringList, note);
        // The special days carry the year 2000, yet the test expects them in both years it checks.
        // The year in the list does not limit the day they appear on.
        m_o.setFTageSorted({QStringLiteral("2000-12-25: Fest <1> & *2*"),
                            QStringLiteral("2000-07-14: Sommer_fest"),
                            QStringLiteral("2000-07-14: Zweites #3"),
                            QStringLiteral("2000-12-25: Zweites #3")});
        m_o.setFTageLoaded(true);
        const QDate later = day.addYears(1);
        QVERIFY(m_cal->add(1, day, 1, QStringLiteral("erster Tag")));
        QVERIFY(m_cal->add(2, later, 1, QStringLiteral("ein Jahr später")));
        TBuchExport buch(m_o, m_datum, m_cal->db());
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        const auto fmt = TBuchFormat(format);
        // The range runs from the day to the same day a year later. Only the two entries are
        // counted, whatever lies between.
        QCOMPARE(buch.Schreibe(buf, {day, later, {}, true, fmt}), qint64(2));
        const QString raw = QString::fromUtf8(buf.data());
        const QString shown = fmt == TBuchFormat::Text ? raw : rendered(raw, fmt);
        // For each year, the whole note must follow that day's heading, with its lines in order
        // and joined by single line breaks: holiday first, then special days in list order.
        for (const QDate &d : {day, later}) {
            const QString heading = TBuchExport::LangesDatum(d, QLocale::German);
            const qsizetype at = shown.indexOf(heading);
            QVERIFY2(at >= 0, qPrintable(heading));
            QVERIFY2(shown.indexOf(note.join(QLatin1Char('\n')) + QLatin1Char('\n'), at) > at,
                     qPrintable(shown.mid(at, 400)));
        }
    }

    // Only the chosen categories; an unknown category number is named by its number.
    void categoryFilter_data() {
        // The "shown" column lists the entry texts in book order. Category 22 turns out to be the
        // special-day category ("Besondere Tage"), 99 has no category row, and 7 has no entries.
        QTest::addColumn<QList<int>>("categories");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("all") << QList<int>{}
                             << QStringList{"eins", "zwei", "drei", "vier", "fremd"};
        QTest::newRow("two") << QList<int>{2, 5} << QStringList{"zwei", "vier"};
        QTest::newRow("one") << QList<int>{22} << QStringList{"drei"};
        QTest::newRow("unknown number") << QList<int>{99} << QStringList{"fremd"};
        QTest::newRow("none of them") << QList<int>{7} << QStringList{};
    }
    // The entries are spread over three days: day 0 has categories 1 and 2, day 1 has category 22,
    // day 2 has 5 and 99. Notes are off, so the category-22 entry is an ordinary entry.
    void categoryFilter() {
        QFETCH(QList<int>, categories);
        QFETCH(QStringList, shown);
        QVERIFY(m_cal->add(1, kDay, 1, QStringLiteral("eins")));
        QVERIFY(m_cal->add(2, kDay, 2, QStringLiteral("zwei")));
        QVERIFY(m_cal->add(3, kDay.addDays(1), 22, QStringLiteral("drei")));
        QVERIFY(m_cal->add(4, kDay.addDays(2), 5, QStringLiteral("vier")));
        QVERIFY(m_cal->add(5, kDay.addDays(2), 99, QStringLiteral("fremd")));
        TBuchExport buch(m_o, m_datum, m_cal->db());
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        const TBuchAuswahl a{kDay, kDay.addDays(2), categories, false, TBuchFormat::Markdown};
        // The returned count must equal the number of texts expected for the row.
        QCOMPARE(buch.Schreibe(buf, a), qint64(shown.size()));
        const QString md = QString::fromUtf8(buf.data());
        QStringList found;
        for (const char *t : {"eins", "zwei", "drei", "vier", "fremd"})
            if (md.contains(QLatin1Char('\n') + QLatin1String(t) + QLatin1Char('\n')))
                found << QLatin1String(t);
        QCOMPARE(found, shown);
        // An entry of an unknown category gets the heading "Kategorie" followed by its number.
        if (shown.contains(QStringLiteral("fremd"))) QVERIFY(md.contains("### Kategorie 99\n"));
        if (shown.contains(QStringLiteral("drei"))) QVERIFY(md.contains("### Besondere Tage\n"));
        // days without a chosen entry get no heading
        const QHash<QString, int> dayOf = {
            {"eins", 0}, {"zwei", 0}, {"drei", 1}, {"vier", 2}, {"fremd", 2}};
        QSet<int> days;
        for (const QString &t : shown)
            days << dayOf.value(t);
        // Counting "\n## " finds each day heading in the Markdown.
        QCOMPARE(md.count(QStringLiteral("\n## ")), days.size());
    }

    // Many pages: each has the title line and its number; the day heading is in the text.
    void pdfPagesAndTitle() {
        // Skipped without pdftotext, since both the titles and the page numbers are read from the
        // extracted text.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
        QStringList rows;
        // i/4 puts four entries on most days, ending with entry 120 on day 30. 1+i%22 cycles the
        // categories 1 to 22. The stored "\\n" is the escaped break between the two lines of each
        // entry.
        for (int i = 1; i <= 120; ++i)
            rows << insertRow(i, kDay.addDays(i / 4), 1 + i % 22,
                              QStringLiteral("Eintrag %1\\nzweite Zeile").arg(i));
        QVERIFY(m_cal->exec(rows));
        TBuchExport buch(m_o, m_datum, m_cal->db());
        buch.setKalenderName(QStringLiteral("Mein Buch"));
        const QString pdf = m_tmp->filePath(QStringLiteral("viele.pdf"));
        // kDay plus 40 days is 23 January 2027, the end date expected in the title on every page.
        const TBuchAuswahl a{kDay, kDay.addDays(40), {}, true, TBuchFormat::Pdf};
        QCOMPARE(buch.Exportiere(pdf, a), qint64(120));
        const int pages = buch.seiten();
        // 120 two-line entries must fill at least three pages, and the file must have exactly as
        // many pages as seiten() reports.
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        QCOMPARE(pdfPages(pdf), pages);
        // pdftotext separates pages with a form feed, so each part of the split is one page's
        // text.
        const QStringList pageTexts = pdfText(pdf).split(QLatin1Char('\f'));
        for (int p = 0; p < pages; ++p) {
            const QString &t = pageTexts.at(p);
            QVERIFY2(t.contains(QStringLiteral("Tagebuch: Mein Buch, 14. Dezember 2026 bis "
                                               "23. Januar 2027")),
                     qPrintable(t.left(300)));
            QVERIFY2(t.contains(QStringLiteral("Seite %1").arg(p + 1)), qPrintable(t.right(300)));
        }
        const QString all = pageTexts.join(QLatin1Char('\n'));
        // Each entry's first line must be followed by a line break, showing the stored break
        // became a new line.
        for (int i = 1; i <= 120; ++i)
            QVERIFY2(all.contains(QStringLiteral("Eintrag %1\n").arg(i)), qPrintable(QString::number(i)));
        // With notes wanted, 25 December 2026 gets its heading and the holiday line.
        QVERIFY(all.contains(QStringLiteral("Freitag, 25. Dezember 2026")));
        QVERIFY(all.contains(QStringLiteral("Feiertag: Erster Weihnachtstag")));
    }

    // A cancel or a failure leaves no file, and an existing file as it was.
    void cancelLeavesNoFile_data() {
        // Every file format is tried both with no target file and with an existing one.
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("existing");
        for (const auto &[name, f] : QList<QPair<const char *, TBuchFormat>>{
                 {"text", TBuchFormat::Text},
                 {"markdown", TBuchFormat::Markdown},
                 {"html", TBuchFormat::Html},
                 {"pdf", TBuchFormat::Pdf}}) {
            QTest::addRow("%s new", name) << int(f) << false;
            QTest::addRow("%s existing", name) << int(f) << true;
        }
    }
    void cancelLeavesNoFile() {
        QFETCH(int, format);
        QFETCH(bool, existing);
        QStringList rows;
        // 2000 entries, ten per day (i/10), over about 200 days, all inside the range of 300 days.
        for (int i = 1; i <= 2000; ++i)
            rows << insertRow(i, kDay.addDays(i / 10), 1, QStringLiteral("Text %1").arg(i));
        QVERIFY(m_cal->exec(rows));
        const QString out = m_tmp->filePath(QStringLiteral("abbruch.out"));
        // The old file holds "alt". It must still hold exactly that after the cancelled export.
        if (existing) {
            QFile f(out);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("alt");
        }
        TBuchExport buch(m_o, m_datum, m_cal->db());
        qint64 seen = 0;
        // The callback says go on only while fewer than 1000 entries are done and the total is
        // 2000. A wrong total stops at the first call, leaving seen below 1000 and failing the
        // check below.
        buch.setProgress([&seen](qint64 done, qint64 total) {
            seen = done;
            return total == 2000 && done < 1000;
        });
        const TBuchAuswahl a{kDay, kDay.addDays(300), {}, false, TBuchFormat(format)};
        QVERIFY_THROWS_EXCEPTION(TAbbruch, buch.Exportiere(out, a));
        QVERIFY(seen >= 1000 && seen < 2000);
        QCOMPARE(QFile::exists(out), existing);
        if (existing) QCOMPARE(fileBytes(out), QByteArray("alt"));
        // QDir lists by name, so the list is sorted. No temporary or partial file may remain
        // beside the database.
        const QStringList left =
            existing ? QStringList{"abbruch.out", "buch.db"} : QStringList{"buch.db"};
        QCOMPARE(QDir(m_tmp->path()).entryList(QDir::Files), left);
    }

    // The pages come from the paper; a book that ends unfinished (stopped, or a page the
    // paper refused) tells the paper to drop it, a finished one never does.
    void paperAsked_data() {
        // Three rows: finished, stopped after 512 entries, and the paper refusing page 3.
        QTest::addColumn<int>("stopAt");     // entries after which progress says stop; 0: never
        QTest::addColumn<int>("refuseFrom"); // the page the paper refuses; 0: none
        QTest::addColumn<bool>("finished");
        QTest::newRow("fertig") << 0 << 0 << true;
        QTest::newRow("abgebrochen") << 512 << 0 << false;
        QTest::newRow("seite verweigert") << 0 << 3 << false;
    }
    void paperAsked() {
        QFETCH(int, stopAt);
        QFETCH(int, refuseFrom);
        QFETCH(bool, finished);
        QStringList rows;
        for (int i = 1; i <= 1000; ++i)
            rows << insertRow(i, kDay.addDays(i / 10), 1, QStringLiteral("Text %1").arg(i));
        QVERIFY(m_cal->exec(rows));
        // a PDF writer as the printer: it can drop nothing, so the paper keeps count
        class Papier : public TBuchPapier {
        public:
            explicit Papier(QPagedPaintDevice &d) : m_d(d) {}
            QPagedPaintDevice &Geraet() override { return m_d; }
            bool NeueSeite() override {
                ++neu;
                return neu + 1 != refuseFrom && TBuchPapier::NeueSeite();
            }
            void Verwerfen() override { ++verworfen; }
            int refuseFrom = 0;
            int neu = 0;
            int verworfen = 0;

        private:
            QPagedPaintDevice &m_d;
        };
        const QString pdf = m_tmp->filePath(QStringLiteral("papier.pdf"));
        QPdfWriter writer(pdf);
        Papier papier(writer);
        papier.refuseFrom = refuseFrom;
        TBuchExport buch(m_o, m_datum, m_cal->db());
        // Stopping continues while done is below 512. Without a stop no callback is set.
        if (stopAt > 0) buch.setProgress([stopAt](qint64 done, qint64) { return done < stopAt; });
        // The Drucker format is the one that goes to a paper device through Drucke.
        const TBuchAuswahl a{kDay, kDay.addDays(120), {}, false, TBuchFormat::Drucker};
        int pages = -1;
        // Each outcome has its own branch. A result is only allowed for a finished row, TAbbruch
        // only for a stop, and TavolinError, with the German start message, only for a refused
        // page.
        try {
            pages = buch.Drucke(papier, a);
            QVERIFY(finished);
        } catch (const TAbbruch &) {
            QVERIFY(stopAt > 0);
        } catch (const TavolinError &e) {
            QVERIFY(refuseFrom > 0);
            QCOMPARE(e.message(), QStringLiteral("Der Druck kann nicht beginnen."));
        }
        // An unfinished book asks the paper to drop it exactly once, and a finished one never
        // does.
        QCOMPARE(papier.verworfen, finished ? 0 : 1);
        if (finished) {
            QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
            // every page after the first was asked of the paper
            QCOMPARE(papier.neu, pages - 1);
            QCOMPARE(pdfPages(pdf), pages);
        }
        // The refused request is the last one made: with refuseFrom 3, neu stops at 2.
        if (refuseFrom > 0) QCOMPARE(papier.neu, refuseFrom - 1);
    }

    // A CR ends a line in Markdown as LF does: in an entry it is a line break like LF (CR LF
    // one), and the line after it gets the same escapes; in a heading it stays inside the line.
    // No CR reaches the file, so no line of the text starts markup.
    void carriageReturnInMarkdown_data() {
        // Category is empty unless the row also renames category 3, so that the CR is checked
        // inside a heading.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("category"); // renamed to this when not empty
        QTest::newRow("CR before a list") << "eins\r- kein Punkt\r+ auch keiner" << "";
        QTest::newRow("CR LF before a heading") << "eins\r\n# keine Überschrift\r\n" << "";
        QTest::newRow("CR before a number") << "Liste:\r1. keine\r\n2) auch keine" << "";
        QTest::newRow("CR before underlines") << "vorher\r= keine Unterstreichung\r---" << "";
        QTest::newRow("CR before indent") << "eins\r    kein Code\r> kein Zitat" << "";
        QTest::newRow("CR before a stored break") << "eins\r\nzwei\r\\n drei" << "";
        QTest::newRow("CR in a category name") << "Text" << "Arbeit\r- Liste\r\n## Kopf";
    }
    void carriageReturnInMarkdown() {
        QFETCH(QString, typed);
        QFETCH(QString, category);
        QVERIFY(m_cal->add(1, kDay, 3, typed));
        QVERIFY(m_cal->add(2, kDay, 1, QStringLiteral("zweiter Eintrag")));
        // Category 3's name gets the CR and LF text, so the level-3 heading of entry 1 carries it.
        if (!category.isEmpty())
            QVERIFY(m_cal->exec({QStringLiteral("UPDATE CATEGORY SET KATEGORIE = '%1' WHERE "
                                                "CATINDEX = 3")
                                     .arg(category)}));
        TBuchExport buch(m_o, m_datum, m_cal->db());
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        // Entry 1 has category 3 and entry 2 plain text, both on kDay, so both are counted.
        QCOMPARE(buch.Schreibe(buf, {kDay, kDay, {}, false, TBuchFormat::Markdown}), qint64(2));
        const QString raw = QString::fromUtf8(buf.data());
        QVERIFY2(!raw.contains(QLatin1Char('\r')), qPrintable(raw));
        // one heading per day and per entry, nothing the text made
        QCOMPARE(raw.count(QRegularExpression(QStringLiteral("(?m)^## "))), 1);
        QCOMPARE(raw.count(QRegularExpression(QStringLiteral("(?m)^### "))), 2);
        // Parsing with QTextDocument finds any list item, block quote or fenced code block that a
        // CR-started line would have made.
        QTextDocument doc;
        doc.setMarkdown(raw);
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
            QVERIFY2(!b.textList(), qPrintable(b.text()));
            QVERIFY2(!b.blockFormat().hasProperty(QTextFormat::BlockQuoteLevel), qPrintable(b.text()));
            QVERIFY2(!b.blockFormat().hasProperty(QTextFormat::BlockCodeFence), qPrintable(b.text()));
        }
        // what a reader sees: every CR, CR LF and LF a line break, the text as typed
        const QString shown = rendered(raw, TBuchFormat::Markdown);
        if (category.isEmpty()) {
            // CR LF is replaced before a lone CR. Otherwise "eins\r\n# …" would become two breaks
            // instead of one.
            QString expected = typed;
            expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            expected.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            while (expected.endsWith(QLatin1Char('\n')))
                expected.chop(1); // the memo keeps no line break at the end
            QVERIFY2(shown.contains(QStringLiteral("Auto\n") + expected + QStringLiteral("\n")),
                     qPrintable(shown));
        } else {
            // In the category row, the list and heading markers inside the name must show as plain
            // text in the rendered heading.
            QVERIFY2(shown.contains(QStringLiteral("- Liste")), qPrintable(shown));
            QVERIFY2(shown.contains(QStringLiteral("## Kopf")), qPrintable(shown));
        }
    }

    // A write that fails says why in German, and leaves no file (nor half a book); a device
    // is never written to nor replaced.
    void writeFailure_data() {
        // "limit" lowers the process file size limit below the book's size. "limit-large" does the
        // same for a large book. A path starting with '/' is an export target that is not a
        // regular file, and "stream " plus a path writes to an opened device.
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("target"); // limit: a file size limit below the book's size
        QTest::addColumn<QString>("reason");
        const QString big = QStringLiteral("Die Datei ist zu groß für den Datenträger.");
        QTest::newRow("markdown, limit, last block") << int(TBuchFormat::Markdown) << "limit" << big;
        QTest::newRow("text, limit, large book") << int(TBuchFormat::Text) << "limit-large" << big;
        QTest::newRow("html, limit") << int(TBuchFormat::Html) << "limit" << big;
        QTest::newRow("pdf, limit") << int(TBuchFormat::Pdf) << "limit" << big;
        QTest::newRow("markdown onto /dev/full")
            << int(TBuchFormat::Markdown) << "/dev/full" << "keine gewöhnliche Datei";
        QTest::newRow("stream to /dev/full")
            << int(TBuchFormat::Text) << "stream /dev/full" << "Der Datenträger ist voll.";
    }
    void writeFailure() {
        QFETCH(int, format);
        QFETCH(QString, target);
        QFETCH(QString, reason);
        // A large book has 6000 entries of about 390 characters, roughly 2.3 MB against a 1.5 MiB
        // limit. A small one has 60 entries of about 40 characters, about 2400 bytes against 2000.
        const bool large = target == QLatin1String("limit-large");
        QStringList rows;
        for (int i = 1; i <= (large ? 6000 : 60); ++i)
            rows << insertRow(i, kDay.addDays(i / 10), 1,
                              QStringLiteral("Eintrag %1 mit etwas Text darin").arg(i) +
                                  QStringLiteral(" und mehr").repeated(large ? 40 : 1));
        QVERIFY(m_cal->exec(rows));
        TBuchExport buch(m_o, m_datum, m_cal->db());
        const TBuchAuswahl a{kDay, kDay.addDays(700), {}, false, TBuchFormat(format)};
        QString message;
        // A TavolinError leaves its message here. If nothing throws, the message stays empty and
        // the final check on the reason fails.
        const auto attempt = [&](const std::function<void()> &run) {
            try {
                run();
            } catch (const TavolinError &e) {
                message = e.message();
            }
        };
        if (target.startsWith(QLatin1String("stream "))) {
            // mid(7) drops the "stream " prefix, leaving the device path.
            QFile device(target.mid(7));
            if (!device.exists()) QSKIP("no /dev/full");
            QVERIFY(device.open(QIODevice::WriteOnly));
            attempt([&] { buch.Schreibe(device, a); });
        } else if (target.startsWith(QLatin1Char('/'))) {
            if (!QFileInfo::exists(target)) QSKIP("no /dev/full");
            // stat before and after must show the same mode and device number, so the target was
            // neither written over nor replaced by a regular file.
            struct stat before {};
            QVERIFY(::stat(QFile::encodeName(target).constData(), &before) == 0);
            attempt([&] { buch.Exportiere(target, a); });
            struct stat after {};
            QVERIFY(::stat(QFile::encodeName(target).constData(), &after) == 0);
            QCOMPARE(after.st_mode, before.st_mode);
            QCOMPARE(after.st_rdev, before.st_rdev);
        } else {
            const QString out = m_tmp->filePath(QStringLiteral("buch.out"));
            rlimit old{};
            QVERIFY(::getrlimit(RLIMIT_FSIZE, &old) == 0);
            // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. While
            // the signal is ignored, the write fails with an error instead. Limit and handler are
            // restored right after the attempt.
            const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
            rlimit tight = old;
            tight.rlim_cur = large ? 3 * 1024 * 1024 / 2 : 2000;
            QVERIFY(::setrlimit(RLIMIT_FSIZE, &tight) == 0);
            attempt([&] { buch.Exportiere(out, a); });
            QVERIFY(::setrlimit(RLIMIT_FSIZE, &old) == 0);
            std::signal(SIGXFSZ, oldSignal);
            // After the failed export only the database may remain: neither the target nor any
            // partial file.
            QCOMPARE(QDir(m_tmp->path()).entryList(QDir::Files), QStringList{"buch.db"});
        }
        QVERIFY2(message.contains(reason), qPrintable(message));
        // The message must not fall back to a generic text containing "Unknown".
        QVERIFY2(!message.contains(QStringLiteral("Unknown")), qPrintable(message));
    }

    // The title names the calendar, unless it is called "Tagebuch" anyway.
    void title_data() {
        // "Tagebuch" in any case, or no name, gives the plain title. Any other name, even
        // "Tagebücher", is named after a colon. English rows change only the dates, not "bis".
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("expected");
        QTest::newRow("named") << "Reise 2026" << int(QLocale::German)
                               << "Tagebuch: Reise 2026, 14. Dezember 2026 bis 1. Januar 2027";
        QTest::newRow("Tagebuch") << "Tagebuch" << int(QLocale::German)
                                  << "Tagebuch, 14. Dezember 2026 bis 1. Januar 2027";
        QTest::newRow("tagebuch") << "tagebuch" << int(QLocale::German)
                                  << "Tagebuch, 14. Dezember 2026 bis 1. Januar 2027";
        QTest::newRow("no name") << "" << int(QLocale::German)
                                 << "Tagebuch, 14. Dezember 2026 bis 1. Januar 2027";
        QTest::newRow("Tagebücher") << "Tagebücher" << int(QLocale::German)
                                    << "Tagebuch: Tagebücher, 14. Dezember 2026 bis 1. Januar 2027";
        QTest::newRow("english dates") << "Tagebuch" << int(QLocale::English)
                                       << "Tagebuch, December 14, 2026 bis January 1, 2027";
    }
    void title() {
        QFETCH(QString, name);
        QFETCH(int, language);
        QFETCH(QString, expected);
        // The language given to the constructor sets the date format of the title.
        TBuchExport buch(m_o, m_datum, m_cal->db(), QLocale::Language(language));
        buch.setKalenderName(name);
        const TBuchAuswahl a{kDay, QDate(2027, 1, 1), {}, true, TBuchFormat::Text};
        QCOMPARE(buch.Titel(a), expected);
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        buch.Schreibe(buf, a);
        // The written book starts with the same title that Titel returns.
        QCOMPARE(QString::fromUtf8(buf.data()).section(QLatin1Char('\n'), 0, 0), expected);
    }

    // The contacts' birthdays join the note after holidays and special days, with the age of
    // that year, as the main window's note has them; not before the year of birth, and not
    // when the notes are not wanted.
    void birthdaysInNote_data() {
        QTest::addColumn<int>("format");
        QTest::newRow("text") << int(TBuchFormat::Text);
        QTest::newRow("markdown") << int(TBuchFormat::Markdown);
        QTest::newRow("html") << int(TBuchFormat::Html);
    }
    void birthdaysInNote() {
        QFETCH(int, format);
        const auto fmt = TBuchFormat(format);
        // One special day, "Fest", falls on 25 December 2026, alongside the holiday.
        m_o.setFTageSorted({QStringLiteral("2026-12-25: Fest")});
        m_o.setFTageLoaded(true);
        // Anna turns 46 on 25 December 2026. Klein, with no first name, turns 1 on the 26th.
        // Später is born in 2030, after the book's year. Ohne's birthday, 30 December, lies
        // outside the range of 23 to 27 December.
        QVERIFY(m_cal->contact(1, QStringLiteral("Muster"), QStringLiteral("Anna"),
                               QStringLiteral("1980-12-25")));
        QVERIFY(m_cal->contact(2, QStringLiteral("Klein"), QString(),
                               QStringLiteral("2025-12-26")));
        QVERIFY(m_cal->contact(3, QStringLiteral("Später"), QStringLiteral("Paul"),
                               QStringLiteral("2030-12-24")));
        QVERIFY(m_cal->contact(4, QStringLiteral("Ohne"), QStringLiteral("Tag"),
                               QStringLiteral("1899-12-30")));
        QVERIFY(m_cal->add(1, QDate(2026, 12, 25), 1, QStringLiteral("Bescherung")));
        TBuchExport buch(m_o, m_datum, m_cal->db());
        // Writes 23 to 27 December with notes on or off and returns the text as shown, rendered
        // for Markdown and HTML.
        const auto export_ = [&](bool notes) {
            QBuffer buf;
            buf.open(QIODevice::WriteOnly);
            buch.Schreibe(buf, {QDate(2026, 12, 23), QDate(2026, 12, 27), {}, notes, fmt});
            const QString raw = QString::fromUtf8(buf.data());
            return fmt == TBuchFormat::Text ? raw : rendered(raw, fmt);
        };
        const QString shown = export_(true);
        // the same lines the window's note takes from the same source
        TGeburtstage kontakte;
        kontakte.Setzen(TGeburtstage::Lese(m_cal->db(), m_o));
        QCOMPARE(kontakte.Zeilen(QDate(2026, 12, 25)),
                 QStringList{QStringLiteral("Geburtstag: Anna Muster (1980, 46 Jahre)")});
        const QStringList christmas = {QStringLiteral("Feiertag: Erster Weihnachtstag"),
                                       QStringLiteral("Fest"),
                                       QStringLiteral("Geburtstag: Anna Muster (1980, 46 Jahre)")};
        // On Christmas Day the order is holiday, special day, birthday, each on its own line.
        const qsizetype at = shown.indexOf(QStringLiteral("Freitag, 25. Dezember 2026"));
        QVERIFY(at >= 0);
        QVERIFY2(shown.indexOf(christmas.join(QLatin1Char('\n')) + QLatin1Char('\n'), at) > at,
                 qPrintable(shown.mid(at, 400)));
        // a day with only a birthday gets its heading, "1 Jahr" in the singular
        const qsizetype boxing = shown.indexOf(QStringLiteral("Samstag, 26. Dezember 2026"));
        QVERIFY(boxing > at);
        QVERIFY2(shown.indexOf(QStringLiteral("Feiertag: Zweiter Weihnachtstag\n"
                                              "Geburtstag: Klein (2025, 1 Jahr)"),
                               boxing) > boxing,
                 qPrintable(shown.mid(boxing, 300)));
        // Später is born in 2030, after 2026, and Ohne's day lies outside the range, so neither
        // name may appear.
        QVERIFY(!shown.contains(QStringLiteral("Später")));
        QVERIFY(!shown.contains(QStringLiteral("Ohne")));
        // With notes off, no birthday line appears at all.
        QVERIFY(!export_(false).contains(QStringLiteral("Geburtstag")));
    }

    // A special day (an entry of the last category) stands in the note of its day, not once
    // more as an entry; without the notes it is an entry like any other.
    void specialDayOnce_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("notes");
        for (const auto &[name, f] : QList<QPair<const char *, TBuchFormat>>{
                 {"text", TBuchFormat::Text},
                 {"markdown", TBuchFormat::Markdown},
                 {"html", TBuchFormat::Html}}) {
            QTest::addRow("%s with notes", name) << int(f) << true;
            QTest::addRow("%s without notes", name) << int(f) << false;
        }
    }
    void specialDayOnce() {
        QFETCH(int, format);
        QFETCH(bool, notes);
        const auto fmt = TBuchFormat(format);
        // as the main window loads them from the calendar's special-day entries
        m_o.setFTageSorted({QStringLiteral("2026-12-14: Hochzeitstag (2010).")});
        m_o.setFTageLoaded(true);
        // The entry from 2010 lies outside the range. The kDay entry of category 22 is the special
        // day. Categories 1 and 99 are ordinary entries, 99 having no category row.
        QVERIFY(m_cal->add(1, QDate(2010, 12, 14), 22, QStringLiteral("Hochzeitstag")));
        QVERIFY(m_cal->add(2, kDay, 22, QStringLiteral("Hochzeitstag")));
        QVERIFY(m_cal->add(3, kDay, 1, QStringLiteral("Arbeit am Hochzeitstag")));
        QVERIFY(m_cal->add(4, kDay, 99, QStringLiteral("fremde Kategorie")));
        TBuchExport buch(m_o, m_datum, m_cal->db());
        const TBuchAuswahl a{kDay, kDay, {}, notes, fmt};
        // With notes, the special-day entry goes into the note and is not counted, giving 2.
        // Without notes it is an entry, giving 3.
        QCOMPARE(buch.Zaehle(a), qint64(notes ? 2 : 3));
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        QCOMPARE(buch.Schreibe(buf, a), qint64(notes ? 2 : 3));
        const QString raw = QString::fromUtf8(buf.data());
        const QString shown = fmt == TBuchFormat::Text ? raw : rendered(raw, fmt);
        QCOMPARE(shown.count(QStringLiteral("Hochzeitstag (2010).")), notes ? 1 : 0);
        QCOMPARE(shown.count(QStringLiteral("Besondere Tage")), notes ? 0 : 1);
        // Either way "Hochzeitstag" appears twice. With notes it is the note line plus "Arbeit am
        // Hochzeitstag"; without them it is the entry's own text plus that same line.
        QCOMPARE(shown.count(QStringLiteral("Hochzeitstag")), 2);
        QVERIFY(shown.contains(QStringLiteral("fremde Kategorie")));
    }

    // An end date one day before the start must throw TavolinError rather than write an empty
    // book.
    void badRange() {
        TBuchExport buch(m_o, m_datum, m_cal->db());
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        QVERIFY_THROWS_EXCEPTION(
            TavolinError,
            buch.Schreibe(buf, {kDay, kDay.addDays(-1), {}, false, TBuchFormat::Text}));
    }

private:
    // m_o is shared by all tests. cleanup resets the special-day list that acrossYear,
    // notesInEachFormat and others set.
    TOptionClass m_o;
    TDatumClass m_datum;
    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_file;
    // m_cal is declared after m_tmp, so destruction also removes the calendar, and closes its
    // connection, before the directory.
    std::unique_ptr<Calendar> m_cal;
};

// Runs every private slot as a test, with init and cleanup around each row.
QTEST_MAIN(TstBuchExport)
#include "tst_buchexport.moc"
