// Looking back without a window: the word rule, "An diesem Tag", a year's days and the figures.
#include <QtTest>

#include "optionclass.h"
#include "rueckblick.h"
#include "sqldirect.h"

#include <QTemporaryDir>
#include <sqlite3.h>

using namespace TRueckblick;

namespace {
// Parses strict ISO dates; any other form gives an invalid QDate.
QDate D(const char *iso) {
    return QDate::fromString(QLatin1String(iso), Qt::ISODate);
}

// rows as "yyyy-mm-dd|category|stored text"
QStringList Zeilen(const QStringList &eintraege) {
    QStringList rows;
    int index = 0;
    for (const QString &s : eintraege) {
        const QStringList p = s.split(QLatin1Char('|'));
        QString datum = p.at(0);
        QString text = p.value(2, QStringLiteral("Text"));
        // Doubling single quotes keeps a text with an apostrophe inside its SQL literal. Date and
        // category are inserted as given, which lets tests store broken dates and odd category
        // numbers.
        text.replace(QLatin1Char('\''), QStringLiteral("''"));
        rows << QStringLiteral("INSERT INTO TAGEBUCH VALUES(%1,'%2',%3,'%4');")
                    .arg(++index)
                    .arg(datum, p.value(1, QStringLiteral("1")), text);
    }
    return rows;
}
} // namespace

class TestRueckblick : public QObject {
    Q_OBJECT

private:
    // The temporary folder lives as long as the test object. m_n numbers the files k1.db, k2.db
    // and so on, so every call gets a new file.
    QTemporaryDir m_tmp;
    TOptionClass m_o;
    int m_n = 0;
    // a calendar file with these rows, and a read-only connection to it
    std::unique_ptr<TRueckblickVerbindung> Kalender(const QStringList &eintraege,
                                                    const QStringList &extra = {}) {
        const QString file = m_tmp.filePath(QStringLiteral("k%1.db").arg(++m_n));
        // Returns null when the file cannot be made, which the callers catch with QVERIFY(k).
        if (!makeCalendarFile(m_o, file, Zeilen(eintraege) + extra)) return nullptr;
        return std::make_unique<TRueckblickVerbindung>(file);
    }

private slots:
    void woerter_data();
    void woerter();
    void gespeicherteForm();
    void anDiesemTag_data();
    void anDiesemTag();
    void anDiesemTagNutztIndex();
    void ersteZeilen();
    void jahr_data();
    void jahr();
    void statistik();
    void statistikLeer();
    void kategorienMitSonderzeichen();
    void statistikAbbruch();
    void verbindungNurRegulaer();
};

void TestRueckblick::woerter_data() {
    // zeichen counts all code points except line breaks. "Zeile eins\nZeile zwei" has 21 but
    // counts 20, and the emoji row counts 5 because the emoji is one character. A tab is still
    // counted, as in "a\tb" with 3.
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("woerter");
    QTest::addColumn<qint64>("zeichen");
    QTest::newRow("leer") << QString() << qint64(0) << qint64(0);
    QTest::newRow("zwei Wörter") << QStringLiteral("Hallo Welt") << qint64(2) << qint64(10);
    QTest::newRow("Bindestrich, Apostroph")
        << QStringLiteral("Karl-Heinz geht's gut") << qint64(3) << qint64(21);
    QTest::newRow("typografischer Apostroph")
        << QStringLiteral("Rock’n’Roll") << qint64(1) << qint64(11);
    QTest::newRow("Zahlen, Strich allein")
        << QStringLiteral("Das kostet 3,50 € – ehrlich!") << qint64(4) << qint64(28);
    QTest::newRow("URL ein Wort") << QStringLiteral("Siehe https://example.org/a-b?c=d&e=f.")
                                  << qint64(2) << qint64(38);
    QTest::newRow("Adresse, Telefon")
        << QStringLiteral("E-Mail: max@example.de, Tel. 0049-30-123") << qint64(4) << qint64(40);
    QTest::newRow("Zeilenumbruch trennt")
        << QStringLiteral("Zeile eins\nZeile zwei") << qint64(4) << qint64(20);
    QTest::newRow("leere Zeilen") << QStringLiteral("eins\n\n\nzwei") << qint64(2) << qint64(8);
    QTest::newRow("getippter Backslash vor n")
        << QStringLiteral("C:\\neu und C:\\\\alt") << qint64(3) << qint64(18);
    QTest::newRow("nur Zeichen") << QStringLiteral(" - „ “ … ") << qint64(0) << qint64(8);
    QTest::newRow("Umlaute") << QStringLiteral("Ä Ö ü ß") << qint64(4) << qint64(7);
    QTest::newRow("geschütztes Leerzeichen")
        << QStringLiteral("z.\u00A0B. so") << qint64(3) << qint64(8);
    QTest::newRow("Tabulator") << QStringLiteral("a\tb") << qint64(2) << qint64(3);
    QTest::newRow("Emoji") << QStringLiteral("😀 gut") << qint64(1) << qint64(5);
}

void TestRueckblick::woerter() {
    QFETCH(QString, text);
    QFETCH(qint64, woerter);
    QFETCH(qint64, zeichen);
    const TZaehlung z = ZaehleText(text);
    QCOMPARE(z.Woerter, woerter);
    QCOMPARE(z.Zeichen, zeichen);
}

// The stored form directly: backslash-n breaks, a doubled backslash is one typed backslash.
void TestRueckblick::gespeicherteForm() {
    // The stored "Eins" backslash-n "Zwei" has a break that counts as no character, giving 8. With
    // a doubled backslash the typed text has 10 characters and a single word.
    QCOMPARE(ZaehleGespeichert("Eins\\nZwei").Woerter, qint64(2));
    QCOMPARE(ZaehleGespeichert("Eins\\nZwei").Zeichen, qint64(8));
    // typed "Eins\nZwei" with a real backslash: one word of ten characters
    QCOMPARE(ZaehleGespeichert("Eins\\\\nZwei").Woerter, qint64(1));
    QCOMPARE(ZaehleGespeichert("Eins\\\\nZwei").Zeichen, qint64(10));
    // a lone backslash at the end, a broken UTF-8 byte
    QCOMPARE(ZaehleGespeichert("a \\").Woerter, qint64(1));
    // A byte that is no valid UTF-8 still lets the two words around it count separately.
    QCOMPARE(ZaehleGespeichert("a \xff b").Woerter, qint64(2));
    // an old text with a raw line end
    QCOMPARE(ZaehleGespeichert("mit\r\nCR").Woerter, qint64(2));
    // CR and LF are both left out of the characters: "mitCR" gives 5.
    QCOMPARE(ZaehleGespeichert("mit\r\nCR").Zeichen, qint64(5));
}

void TestRueckblick::anDiesemTag_data() {
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QDate>("datum");
    QTest::addColumn<QStringList>("erwartet"); // "yyyy-mm-dd/category" newest first

    // with stored dates that are no day: 29 February of a common year, year 0, letters, a blank
    const QStringList viele = {"2024-02-29|3", "2020-02-29|5", "2020-02-29|2", "2016-02-29|1",
                               "2023-02-28|1", "2023-03-01|1", "2019-02-28|4", "2025-02-28|1",
                               "2023-02-28|9", "01.02.1970|1", "1583-02-28|1", "2024-02-28|1",
                               "2021-02-29|1", "0000-02-29|1", "1x99-02-29|1", "2020-02-29 |1",
                               "0000-02-28|1", "2022-02-28 |1"};
    QTest::newRow("29. Februar nur 29. Februar")
        << viele << D("2024-02-29") << QStringList{"2020-02-29/2", "2020-02-29/5", "2016-02-29/1"};
    QTest::newRow("28. Februar ohne 29., ohne später, ohne heute")
        << viele << D("2024-02-28")
        << QStringList{"2023-02-28/1", "2023-02-28/9", "2019-02-28/4", "1583-02-28/1"};
    // 2024-02-29 does not stand in for 28 February 2025; only rows that are really on 28 February
    // count.
    QTest::newRow("28. Februar im Jahr nach einem Schaltjahr")
        << viele << D("2025-02-28")
        << QStringList{"2024-02-28/1", "2023-02-28/1", "2023-02-28/9", "2019-02-28/4",
                       "1583-02-28/1"};
    QTest::newRow("ein Eintrag, derselbe Tag")
        << QStringList{"2024-06-01|1"} << D("2024-06-01") << QStringList{};
    QTest::newRow("ein Eintrag, ein Jahr davor")
        << QStringList{"2023-06-01|7"} << D("2024-06-01") << QStringList{"2023-06-01/7"};
    QTest::newRow("nur das laufende Jahr")
        << QStringList{"2024-01-05|1", "2024-06-01|1", "2024-06-02|1"} << D("2024-06-01")
        << QStringList{};
    // 1582 is an earlier year and counts; 1584 is later and is left out.
    QTest::newRow("1583") << QStringList{"1583-10-20|1", "1582-10-20|1", "1584-10-20|1"}
                          << D("1583-10-20") << QStringList{"1582-10-20/1"};
    QTest::newRow("9999") << QStringList{"9999-12-31|1", "9998-12-31|2", "0001-12-31|3"}
                          << D("9999-12-31") << QStringList{"9998-12-31/2", "0001-12-31/3"};
    QTest::newRow("leerer Kalender") << QStringList{} << D("2024-06-01") << QStringList{};
}

void TestRueckblick::anDiesemTag() {
    QFETCH(QStringList, rows);
    QFETCH(QDate, datum);
    QFETCH(QStringList, erwartet);
    const auto k = Kalender(rows);
    QVERIFY(k);
    const auto text = [](const std::vector<TFrueher> &liste) {
        QStringList t;
        for (const TFrueher &f : liste)
            t << f.Datum.toString(Qt::ISODate) + QLatin1Char('/') + QString::number(f.Kategorie);
        return t;
    };
    const std::vector<TFrueher> alle = TRueckblick::AnDiesemTag(k->db(), datum);
    QCOMPARE(text(alle), erwartet);
    // the count is that of the rows, and the rows read in parts are the same rows
    QCOMPARE(TRueckblick::AnDiesemTagAnzahl(k->db(), datum), qint64(erwartet.size()));
    // Pages of 1, 2 and 3 rows are read from growing offsets until an empty page comes back.
    // Joined together they must equal the full list, index by index, so paging neither skips nor
    // repeats a row.
    for (qint64 stueck = 1; stueck <= 3; ++stueck) {
        std::vector<TFrueher> teile;
        for (qint64 von = 0;; von += stueck) {
            const std::vector<TFrueher> teil = TRueckblick::AnDiesemTag(k->db(), datum, von, stueck);
            QVERIFY(qint64(teil.size()) <= stueck);
            if (teil.empty()) break;
            teile.insert(teile.end(), teil.begin(), teil.end());
        }
        QCOMPARE(text(teile), erwartet);
        for (std::size_t i = 0; i < teile.size(); ++i)
            QCOMPARE(teile[i].Index, alle[i].Index);
    }
    // A negative count with offset 1 is expected to return everything after the first row.
    QCOMPARE(TRueckblick::AnDiesemTag(k->db(), datum, 1, -1).size(),
             alle.empty() ? std::size_t(0) : alle.size() - 1);
    QVERIFY(TRueckblick::AnDiesemTag(k->db(), datum, 0, 0).empty());
}

// The count and the rows are served by the month-day index alone, not a scan of the table:
// the plan of each statement the lookups run.
void TestRueckblick::anDiesemTagNutztIndex() {
    const auto k = Kalender({"2020-05-01|1", "2020-02-29|1"});
    QVERIFY(k);
    QStringList sqls;
    // With SQLITE_TRACE_STMT the last pointer is the statement's SQL text. Each text is collected
    // so its plan can be asked for below.
    sqlite3_trace_v2(
        k->db(), SQLITE_TRACE_STMT,
        [](unsigned, void *ctx, void *, void *x) {
            static_cast<QStringList *>(ctx)->append(QString::fromUtf8(static_cast<const char *>(x)));
            return 0;
        },
        &sqls);
    QCOMPARE(TRueckblick::AnDiesemTagAnzahl(k->db(), D("2024-05-01")), qint64(1));
    QCOMPARE(TRueckblick::AnDiesemTag(k->db(), D("2024-05-01"), 0, 5).size(), std::size_t(1));
    QCOMPARE(TRueckblick::AnDiesemTag(k->db(), D("2024-02-29")).size(), std::size_t(1));
    // Tracing is switched off before the plans are read. Otherwise stepping the EXPLAIN statements
    // would append to sqls while the loop runs over it.
    sqlite3_trace_v2(k->db(), 0, nullptr, nullptr);
    // Three lookups giving three texts means each lookup ran one statement.
    QCOMPARE(sqls.size(), 3);
    for (const QString &sql : sqls) {
        sqlite3_stmt *st = nullptr;
        QCOMPARE(sqlite3_prepare_v2(k->db(), ("EXPLAIN QUERY PLAN " + sql).toUtf8().constData(), -1,
                                    &st, nullptr),
                 SQLITE_OK);
        QString plan;
        // Column 3 of EXPLAIN QUERY PLAN is the detail text. Every step is joined so that any step
        // using the index is found.
        while (sqlite3_step(st) == SQLITE_ROW)
            plan += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 3))) +
                    QLatin1Char(';');
        sqlite3_finalize(st);
        QVERIFY2(plan.contains(QLatin1String("COVERING INDEX TAGMONATTAG")), qPrintable(plan));
    }
}

void TestRueckblick::ersteZeilen() {
    const QString lang = QString(300, QLatin1Char('x'));
    // Row 1 holds a stored break, a line of blanks and a double space before "Erste"; row 3 holds
    // a doubled backslash; row 4 has an empty text.
    const auto k = Kalender({"2020-05-01|1|\\n  \\nErste  Zeile\\nZweite", "2020-05-01|1|" + lang,
                             "2020-05-01|1|C:\\\\neu ist kein Umbruch", "2020-05-01|1|"});
    QVERIFY(k);
    // 99 is no stored index. The result keeps one slot per asked index, in the asked order, empty
    // where nothing fits.
    const QStringList lines = TRueckblick::ErsteZeilen(k->db(), {1, 2, 3, 4, 99}, 40);
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.at(0), QStringLiteral("Erste Zeile"));
    // The 300 x are cut to 39 and an ellipsis, filling the limit of 40.
    QCOMPARE(lines.at(1), QString(39, QLatin1Char('x')) + QChar(0x2026));
    // The doubled backslash turns into one typed backslash, so "\neu" stays text and is no line
    // break.
    QCOMPARE(lines.at(2), QStringLiteral("C:\\neu ist kein Umbruch"));
    QCOMPARE(lines.at(3), QString());
    QCOMPARE(lines.at(4), QString());
}

void TestRueckblick::jahr_data() {
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("jahr");
    QTest::addColumn<int>("tage");
    QTest::addColumn<QStringList>("erwartet"); // "yyyy-mm-dd entries words" of the days with any

    // Two entries on 29 February give 2 entries and 2+1 = 3 words; "a-b c" is 2 words. Rows from
    // other years and the invalid month 13 are left out.
    QTest::newRow("Schaltjahr") << QStringList{"2024-02-29|1|eins zwei", "2024-02-29|2|drei",
                                               "2024-12-31|1|a-b c",     "2023-12-31|1|nicht",
                                               "2025-01-01|1|nicht",     "2024-13-01|1|kaputt"}
                                << 2024 << 366 << QStringList{"2024-02-29 2 3", "2024-12-31 1 2"};
    QTest::newRow("Gemeinjahr") << QStringList{"2023-03-01|1|x\\ny"} << 2023 << 365
                                << QStringList{"2023-03-01 1 2"};
    QTest::newRow("1583") << QStringList{"1583-01-01|1|Anfang", "1582-12-31|1|vorher"} << 1583
                          << 365 << QStringList{"1583-01-01 1 1"};
    QTest::newRow("9999") << QStringList{"9999-12-31|22|Ende der Zeit"} << 9999 << 365
                          << QStringList{"9999-12-31 1 3"};
    QTest::newRow("leer") << QStringList{} << 2024 << 366 << QStringList{};
}

void TestRueckblick::jahr() {
    QFETCH(QStringList, rows);
    QFETCH(int, jahr);
    QFETCH(int, tage);
    QFETCH(QStringList, erwartet);
    const auto k = Kalender(rows);
    QVERIFY(k);
    TJahr j = TRueckblick::JahrEintraege(k->db(), jahr);
    // Tage has one slot per day of the year, 366 or 365, indexed by days since 1 January.
    QCOMPARE(int(j.Tage.size()), tage);
    // Words are only counted by JahrWoerter, and WoerterGezaehlt shows whether that has happened.
    QVERIFY(!j.WoerterGezaehlt);
    TRueckblick::JahrWoerter(k->db(), j);
    QVERIFY(j.WoerterGezaehlt);
    QStringList got;
    int maxE = 0;
    qint64 maxW = 0;
    for (int i = 0; i < tage; ++i) {
        const TTagZahl &t = j.Tage.at(std::size_t(i));
        // Days with neither entries nor words are skipped, which keeps the list down to the rows
        // given in the data.
        if (t.Eintraege == 0 && t.Woerter == 0) continue;
        got << QStringLiteral("%1 %2 %3")
                   .arg(QDate(jahr, 1, 1).addDays(i).toString(Qt::ISODate))
                   .arg(t.Eintraege)
                   .arg(t.Woerter);
        maxE = std::max(maxE, t.Eintraege);
        maxW = std::max(maxW, t.Woerter);
    }
    QCOMPARE(got, erwartet);
    QCOMPARE(j.MaxEintraege, maxE);
    QCOMPARE(j.MaxWoerter, maxW);
}

void TestRueckblick::statistik() {
    // a run of 3 days in 2022 (Mon 3 Jan .. Wed 5 Jan), a run of 4 ending yesterday
    const auto k = Kalender({"2022-01-03|1|Montag eins", "2022-01-04|2|Dienstag", "2022-01-04|2|x",
                             "2022-01-05|1|Mittwoch", "2022-01-10|3|allein", "2024-05-27|1|a",
                             "2024-05-28|1|b", "2024-05-29|1|c",
                             "2024-05-30|99|Kategorie unbekannt", "kein Datum|1|nix"});
    QVERIFY(k);
    const TStatistik s = TRueckblick::Statistik(k->db(), D("2024-05-31"));
    // All 10 rows count, the undated one included. The words are 2+1+1+1+1+3+2+1 = 12.
    QCOMPARE(s.Gesamt.Eintraege, qint64(10));
    QCOMPARE(s.Gesamt.Woerter, qint64(12));
    QCOMPARE(s.Gesamt.Zeichen, qint64(11 + 8 + 1 + 8 + 6 + 1 + 1 + 1 + 19 + 3));
    QCOMPARE(s.OhneDatum, qint64(1));
    // The undated row is counted in OhneDatum and in no year, so only 2022 and 2024 appear. 2022
    // has 5 entries with 2+1+1+1+1 = 6 words.
    QCOMPARE(s.JeJahr.size(), std::size_t(2));
    QCOMPARE(s.JeJahr.at(2022).Eintraege, qint64(5));
    QCOMPARE(s.JeJahr.at(2022).Woerter, qint64(6));
    QCOMPARE(s.JeJahr.at(2024).Eintraege, qint64(4));
    // Category 1 has 6 rows, the undated one among them, and the unknown category 99 is still
    // counted.
    QCOMPARE(s.JeKategorie.at(1), qint64(6));
    QCOMPARE(s.JeKategorie.at(2), qint64(2));
    QCOMPARE(s.JeKategorie.at(99), qint64(1));
    // Months are keyed as year times 12 plus month minus 1: January 2022 is 2022*12+0 and May 2024
    // is 2024*12+4.
    QCOMPARE(s.JeMonat.at(2022 * 12 + 0), qint64(5));
    QCOMPARE(s.JeMonat.at(2024 * 12 + 4), qint64(4));
    // The 8 distinct dates are 3, 4, 5 and 10 January 2022 and 27 to 30 May 2024; the longest run
    // is the 4 days from 27 May.
    QCOMPARE(s.Tage, qint64(8));
    QCOMPARE(s.LaengsteSerie, 4);
    QCOMPARE(s.LaengsteVon, D("2024-05-27"));
    // today (31 May) is not written yet: the run up to yesterday counts
    QCOMPARE(s.AktuelleSerie, 4);
    QCOMPARE(s.AktuellVon, D("2024-05-27"));
    // Monday and Tuesday 3 entries each: the earlier day of the week wins
    QCOMPARE(s.JeWochentag[0], qint64(3));
    QCOMPARE(s.JeWochentag[1], qint64(3));
    QCOMPARE(s.JeWochentag[2], qint64(2));
    QCOMPARE(s.LiebsterWochentag, 1);
    // The calendar made here holds 22 category names, and "Arbeit" is the first.
    QCOMPARE(s.Kategorien.size(), 22);
    QCOMPARE(s.Kategorien.first(), QStringLiteral("Arbeit"));
    // two days later the run is over
    QCOMPARE(TRueckblick::Statistik(k->db(), D("2024-06-01")).AktuelleSerie, 0);
}

void TestRueckblick::statistikLeer() {
    const auto k = Kalender({});
    QVERIFY(k);
    const TStatistik s = TRueckblick::Statistik(k->db(), D("2024-05-31"));
    QCOMPARE(s.Gesamt.Eintraege, qint64(0));
    QCOMPARE(s.Tage, qint64(0));
    QCOMPARE(s.LaengsteSerie, 0);
    QCOMPARE(s.AktuelleSerie, 0);
    // With no entries at all there is no favourite day, which is given as 0.
    QCOMPARE(s.LiebsterWochentag, 0);
    QVERIFY(s.JeJahr.empty());
}

// Category names come back exactly as stored, whatever they hold.
void TestRueckblick::kategorienMitSonderzeichen() {
    const QStringList names = {
        QStringLiteral("A & B"),        QStringLiteral("<b>fett</b>"),
        QStringLiteral("zwei\nZeilen"), QStringLiteral("100 % \"echt\""),
        QStringLiteral("😀 ünïcödé"),    QStringLiteral("'; DROP TABLE x; --")};
    // The default categories are removed first, so only these names are compared. QuotedStr puts
    // each name into the SQL as a literal, and they must come back in insert order.
    QStringList sql = {QStringLiteral("DELETE FROM CATEGORY;")};
    for (int i = 0; i < names.size(); ++i)
        sql << QStringLiteral("INSERT INTO CATEGORY VALUES(%1, %2);")
                   .arg(i + 1)
                   .arg(TOptionClass::QuotedStr(names.at(i)));
    const auto k = Kalender({}, sql);
    QVERIFY(k);
    QCOMPARE(TRueckblick::Kategorien(k->db()), names);
}

void TestRueckblick::statistikAbbruch() {
    QStringList rows;
    // 5000 rows give Statistik enough work to check for cancellation and report progress.
    for (int i = 0; i < 5000; ++i)
        rows << QStringLiteral("2020-01-01|1|x");
    const auto k = Kalender(rows);
    QVERIFY(k);
    TSteuerung s;
    // Cancelled before the call, the control makes Statistik throw TAbbruch rather than return
    // partial figures.
    s.Abbrechen();
    QVERIFY_THROWS_EXCEPTION(TAbbruch, TRueckblick::Statistik(k->db(), D("2024-01-01"), &s));
    TSteuerung weiter;
    QCOMPARE(TRueckblick::Statistik(k->db(), D("2024-01-01"), &weiter).Gesamt.Eintraege,
             qint64(5000));
    // A fresh control lets the run finish with all 5000 entries and reports 1000 per mille.
    QCOMPARE(weiter.Promille(), 1000);
}

void TestRueckblick::verbindungNurRegulaer() {
    // Both a folder and a missing file make the constructor throw TavolinError.
    QVERIFY_THROWS_EXCEPTION(TavolinError, TRueckblickVerbindung(m_tmp.path()));
    QVERIFY_THROWS_EXCEPTION(TavolinError,
                             TRueckblickVerbindung(m_tmp.filePath(QStringLiteral("fehlt.db"))));
}

QTEST_GUILESS_MAIN(TestRueckblick)
#include "tst_rueckblick.moc"
