// The diary store without a window: opening and its refusals, the day's entries, changes by
// index, special days, marked days and birthdays, and the state the calendar object keeps
// for the options.
#include "kaldatmod.h"
#include "kalender.h"
#include "optionclass.h"
#include "sqldirect.h"
#include "sqlite.h"
#include "tagebuchstore.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <limits>
#include <memory>
#include <sqlite3.h>

namespace {
// A store on a fresh calendar file in its own folder.
struct Fixture {
    // Each fixture gets its own folder, removed with it, so no calendar file is shared between
    // tests or data rows; it is declared first because the file path below is taken from it.
    QTemporaryDir dir;
    // Declared before the store, which is built with a reference to these options, so they exist
    // first and are destroyed after it.
    TOptionClass options;
    Tkdmod kdmod;
    std::unique_ptr<TTagebuchStore> store = std::make_unique<TTagebuchStore>(options);
    // Initialised after dir because it is declared later; both the store and the direct SQL
    // helpers work on this path.
    QString file = dir.filePath(QStringLiteral("Tagebuch.db"));

    // Connects the data module before creating the file, then copies the new file's categories
    // into the options and sets their top index to the category count; with a fresh calendar that
    // is 22, so 1 to 22 count as known categories.
    Fixture() {
        store->setDataModule(&kdmod);
        store->Create(file);
        options.setKategorie(store->Categories());
        options.setKatMaxIndex(static_cast<qint32>(options.Kategorie().size()));
    }
    // Closes the store so the statements run on the file without its connection open, then reopens
    // it so later calls see the changed file; if sqlExec fails, QVERIFY leaves only this function
    // and the store stays closed.
    void exec(const QStringList &statements) {
        store->Close();
        QVERIFY(sqlExec(file, statements));
        store->Open(file);
    }
};

// Runs the body and returns the message of a TavolinError it throws, or an empty string when
// nothing is thrown; other exceptions pass through, and a failing QVERIFY inside the body only
// leaves the body.
QString thrown(const std::function<void()> &body) {
    try {
        body();
    } catch (const TavolinError &e) {
        return e.message();
    }
    return QString();
}
} // namespace

class TestTagebuchStore : public QObject {
    Q_OBJECT

private slots:
    void newCalendarOpensEmpty();
    void openRefuses_data();
    void openRefuses();
    void lockedFileIsNotReadOnly_data();
    void lockedFileIsNotReadOnly();
    void changeByIndex_data();
    void changeByIndex();
    void oddCategories_data();
    void oddCategories();
    void updateKeepsAnUnknownCategory();
    void largestIndex();
    void specialDaysOrder();
    void specialDayLine_data();
    void specialDayLine();
    void markedDaysAndBirthdays();
    void stateLivesInTheCalendar();
    void quickCheckFindsDamage();
};

// A freshly created file must reopen and pass the schema and writability checks without throwing,
// and must hold the 22 default categories but no entries, no index and no empty-day results.
void TestTagebuchStore::newCalendarOpensEmpty() {
    Fixture f;
    f.store->Close();
    f.store->Open(f.file);
    QVERIFY(f.store->IsOpen());
    f.store->CheckSchema();
    f.store->CheckWritable();
    QCOMPARE(f.store->Categories().size(), 22);
    QCOMPARE(f.store->MaxIndex(), 0);
    QCOMPARE(f.store->Count(), 0);
    QVERIFY(!f.store->LookupIndexesMissing());
    QVERIFY(f.store->LoadDay(QDate(2024, 2, 29)).empty());
}

// The step column tells openRefuses how far to go: "open" stops after Open, "schema" after
// CheckSchema, "indexes" goes on to recreate the lookup indexes; an empty message means no error
// may be thrown at all.
void TestTagebuchStore::openRefuses_data() {
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("message");
    QTest::newRow("fremde Kennung") << QStringList{QStringLiteral("PRAGMA application_id = 7;")}
                                    << "open" << "stammt nicht von Tavolin";
    QTest::newRow("fremde Version") << QStringList{QStringLiteral("PRAGMA user_version = 1;")}
                                    << "open" << "stammt nicht von Tavolin";
    QTest::newRow("Tabelle fehlt") << QStringList{QStringLiteral("DROP TABLE CATEGORY;")}
                                   << "schema" << "„CATEGORY“";
    QTest::newRow("Spalte fehlt")
        << QStringList{QStringLiteral("DROP TABLE KONTAKTE;"),
                       QStringLiteral("CREATE TABLE KONTAKTE(KONINDEX INTEGER, KNAME TEXT);")}
        << "schema" << "„KONTAKTE.KVORN“";
    QTest::newRow("Sicht statt Tabelle")
        << QStringList{QStringLiteral("ALTER TABLE TAGEBUCH RENAME TO ALT;"),
                       QStringLiteral("CREATE VIEW TAGEBUCH AS SELECT * FROM ALT;")}
        << "schema" << "„TAGEBUCH“";
    QTest::newRow("Lookup-Indizes fehlen")
        << QStringList{QStringLiteral("DROP INDEX TAGDATUM;")} << "indexes" << "";
    QTest::newRow("Index der besonderen Tage fehlt")
        << QStringList{QStringLiteral("DROP INDEX TAGBESONDERE;")} << "indexes" << "";
}

// Damages the closed file with the row's statements, then runs the opening sequence in the order
// the store needs it: header check on Open, then schema, then the lookup indexes.
void TestTagebuchStore::openRefuses() {
    QFETCH(QStringList, statements);
    QFETCH(QString, step);
    QFETCH(QString, message);
    Fixture f;
    f.store->Close();
    QVERIFY(sqlExec(f.file, statements));
    const QString error = thrown([&] {
        f.store->Open(f.file);
        if (step == QLatin1String("open")) return;
        f.store->CheckSchema();
        if (step == QLatin1String("schema")) return;
        QVERIFY(f.store->LookupIndexesMissing());
        f.store->CreateLookupIndexes();
        QVERIFY(!f.store->LookupIndexesMissing());
    });
    // Only the index rows have no message: a missing index is not an error, it is reported by
    // LookupIndexesMissing and made again by CreateLookupIndexes.
    if (message.isEmpty()) {
        QCOMPARE(error, QString());
        return;
    }
    QVERIFY2(error.contains(message), qPrintable(error));
    // a refused header leaves nothing connected
    if (step == QLatin1String("open")) QVERIFY(!f.store->IsOpen());
}

// The lock is taken by a second, raw SQLite connection; opens says whether the store's Open is
// expected to succeed despite it.
void TestTagebuchStore::lockedFileIsNotReadOnly_data() {
    QTest::addColumn<QString>("lock");
    QTest::addColumn<bool>("opens");
    // another program writing: the store can read but not write
    QTest::newRow("schreibt") << "BEGIN IMMEDIATE;" << true;
    // another program holding the file whole: not even the header can be read
    QTest::newRow("exklusiv") << "BEGIN EXCLUSIVE;" << false;
}

// In both rows the error must blame the other program and not claim the file is read-only: the
// write lock must fail in CheckWritable, the exclusive lock already in Open, and QVERIFY(opens)
// fails the row if Open gets through the exclusive lock.
void TestTagebuchStore::lockedFileIsNotReadOnly() {
    QFETCH(QString, lock);
    QFETCH(bool, opens);
    Fixture f;
    f.store->Close();
    sqlite3 *other = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(f.file).constData(), &other), SQLITE_OK);
    QCOMPARE(sqlite3_exec(other, lock.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    const QString error = thrown([&] {
        f.store->Open(f.file);
        QVERIFY(opens);
        f.store->CheckWritable();
    });
    // The lock is released before the checks below, so a failing check cannot leave the file held
    // for the fixture's cleanup.
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    QVERIFY2(error.contains(QStringLiteral("von einem anderen Programm benutzt")), qPrintable(error));
    QVERIFY2(!error.contains(QStringLiteral("schreibgeschützt")), qPrintable(error));
}

// Each row names the change, how many rows carry index 5 and the expected error text; with two
// copies an error is still reported, yet the calendar counts as changed.
void TestTagebuchStore::changeByIndex_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("copies"); // rows carrying index 5
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("changed"); // the calendar counts as changed afterwards
    QTest::newRow("ändern") << "update" << 1 << "" << true;
    QTest::newRow("löschen") << "delete" << 1 << "" << true;
    QTest::newRow("ändern verschwunden") << "update" << 0 << "steht nicht mehr im Kalender" << false;
    QTest::newRow("löschen verschwunden") << "delete" << 0 << "steht nicht mehr im Kalender" << false;
    QTest::newRow("ändern doppelt") << "update" << 2 << "steht 2-mal im Kalender" << true;
    QTest::newRow("löschen doppelt") << "delete" << 2 << "steht 2-mal im Kalender" << true;
}

void TestTagebuchStore::changeByIndex() {
    QFETCH(QString, change);
    QFETCH(int, copies);
    QFETCH(QString, message);
    QFETCH(bool, changed);
    Fixture f;
    // an older file without the key on TAGINDEX can hold an index twice
    QStringList statements = {
        QStringLiteral("DROP TABLE TAGEBUCH;"),
        QStringLiteral("CREATE TABLE TAGEBUCH(TAGINDEX INTEGER, DATUM DATE, KATEGORIE INT, "
                       "EREIGNIS VARCHAR(10000));"),
        QStringLiteral("INSERT INTO TAGEBUCH VALUES (4, '2024-05-01', 1, 'bleibt');")};
    // Zero copies gives an index that no longer exists; two copies need the table rebuilt without
    // its key, as done above.
    for (int i = 0; i < copies; ++i)
        statements << QStringLiteral("INSERT INTO TAGEBUCH VALUES (5, '2024-05-01', 1, 'alt');");
    f.exec(statements);
    const QString error = thrown([&] {
        // The new text holds a real line break and the new category is 2, so the stored form of
        // both can be checked below.
        if (change == QLatin1String("update")) f.store->Update(5, QStringLiteral("neu\nZeile"), 2);
        else f.store->Delete(5);
    });
    if (message.isEmpty()) QCOMPARE(error, QString());
    else QVERIFY2(error.contains(message), qPrintable(error));
    // A change that found no row must leave the changed flag unset; any row that was touched sets
    // it.
    QCOMPARE(f.options.KalGeaendert(), changed);
    // the neighbour is never touched
    QCOMPARE(sqlRows(f.file, QStringLiteral("SELECT EREIGNIS FROM TAGEBUCH WHERE TAGINDEX = 4"))
                 .value(0)
                 .value(0)
                 .toString(),
             QStringLiteral("bleibt"));
    // Checked only for a single updated row: the category becomes 2 and the line break is stored
    // as a backslash followed by n, so "neu\nZeile" is saved as the nine characters neu\nZeile.
    if (change == QLatin1String("update") && copies == 1) {
        const auto row = sqlRows(
            f.file, QStringLiteral("SELECT KATEGORIE, EREIGNIS FROM TAGEBUCH WHERE TAGINDEX = 5"));
        QCOMPARE(row.value(0).value(0).toInt(), 2);
        QCOMPARE(row.value(0).value(1).toString(), QStringLiteral("neu\\nZeile"));
    }
}

// stored is written into KATEGORIE as it stands; category is what LoadDay must report and known
// whether it lies in the range 1 to 22 set up by the fixture; text and NULL both load as 0.
void TestTagebuchStore::oddCategories_data() {
    QTest::addColumn<QString>("stored"); // SQL literal
    QTest::addColumn<int>("category");
    QTest::addColumn<bool>("known");
    QTest::newRow("erste") << "1" << 1 << true;
    QTest::newRow("letzte") << "22" << 22 << true;
    QTest::newRow("null") << "0" << 0 << false;
    QTest::newRow("dahinter") << "23" << 23 << false;
    QTest::newRow("negativ") << "-1" << -1 << false;
    QTest::newRow("Text") << "'Urlaub'" << 0 << false;
    QTest::newRow("NULL") << "NULL" << 0 << false;
}

void TestTagebuchStore::oddCategories() {
    QFETCH(QString, stored);
    QFETCH(int, category);
    QFETCH(bool, known);
    Fixture f;
    // The table is rebuilt with INT affinity but no check, so text and NULL can be stored as the
    // category.
    f.exec({QStringLiteral("DROP TABLE TAGEBUCH;"),
            QStringLiteral("CREATE TABLE TAGEBUCH(TAGINDEX INTEGER PRIMARY KEY, DATUM DATE, "
                           "KATEGORIE INT, EREIGNIS VARCHAR(10000));"),
            QStringLiteral("INSERT INTO TAGEBUCH VALUES (9, '2024-05-01', %1, 'x');").arg(stored)});
    const std::vector<TDayEntry> rows = f.store->LoadDay(QDate(2024, 5, 1));
    QCOMPARE(rows.size(), std::size_t(1));
    QCOMPARE(rows[0].TagIndex, 9);
    QCOMPARE(rows[0].Kategorie, category);
    QCOMPARE(rows[0].KategorieKnown, known);
}

// Category 0 given to Update leaves the stored 40, unknown to the options, in place while the text
// is still replaced.
void TestTagebuchStore::updateKeepsAnUnknownCategory() {
    Fixture f;
    f.exec({QStringLiteral("INSERT INTO TAGEBUCH VALUES (3, '2024-05-01', 40, 'x');")});
    f.store->Update(3, QStringLiteral("neu"), 0);
    const auto row =
        sqlRows(f.file, QStringLiteral("SELECT KATEGORIE, EREIGNIS FROM TAGEBUCH WHERE TAGINDEX = 3"));
    QCOMPARE(row.value(0).value(0).toInt(), 40);
    QCOMPARE(row.value(0).value(1).toString(), QStringLiteral("neu"));
}

// The next index is the options' top index plus one: starting from the largest qint64 minus one,
// Insert hands out the largest qint64 and records it, and a further Insert must refuse with
// "keinen freien Index" instead of wrapping around.
void TestTagebuchStore::largestIndex() {
    Fixture f;
    const qint64 top = std::numeric_limits<qint64>::max();
    f.exec({QStringLiteral("INSERT INTO TAGEBUCH VALUES (%1, '2024-05-01', 1, 'x');").arg(top - 1)});
    QCOMPARE(f.store->MaxIndex(), top - 1);
    f.options.setTagMaxIndex(f.store->MaxIndex());
    QCOMPARE(f.store->Insert(QDate(2024, 5, 2)), top);
    QCOMPARE(f.options.TagMaxIndex(), top);
    const QString error = thrown([&] { f.store->Insert(QDate(2024, 5, 2)); });
    QVERIFY2(error.contains(QStringLiteral("keinen freien Index")), qPrintable(error));
    // The refused Insert adds no row: the calendar keeps the original entry and the one made on 2
    // May.
    QCOMPARE(f.store->Count(), 2);
    QCOMPARE(f.store->LoadDay(QDate(2024, 5, 2)).size(), std::size_t(1));
}

// Only category 22 counts as a special day; each is moved into the selected year 2026 with its own
// year in brackets, and the two on 24 December come out as A (2021) before b (2019).
void TestTagebuchStore::specialDaysOrder() {
    Fixture f;
    f.options.setAktJahr(2026);
    f.exec({QStringLiteral("INSERT INTO TAGEBUCH VALUES (1, '2019-12-24', 22, 'b');"),
            QStringLiteral("INSERT INTO TAGEBUCH VALUES (2, '2020-01-05', 22, 'Zweite\\nZeile\\n');"),
            QStringLiteral("INSERT INTO TAGEBUCH VALUES (3, '2021-12-24', 22, 'A');"),
            QStringLiteral("INSERT INTO TAGEBUCH VALUES (4, '2021-12-24', 3, 'kein Tag');")});
    // The stored text Zweite\nZeile\n is unescaped, its trailing break dropped and the inner one
    // made a blank, giving "Zweite Zeile".
    f.options.setFTageSorted(f.store->SpecialDays());
    QCOMPARE(f.options.FTageSorted(),
             (QStringList{QStringLiteral("2026-01-05: Zweite Zeile (2020)."),
                          QStringLiteral("2026-12-24: A (2021)."),
                          QStringLiteral("2026-12-24: b (2019).")}));
    // FTageOfDay returns the lines of one month and day without their date prefix, in the same
    // order.
    QCOMPARE(f.options.FTageOfDay(12, 24),
             (QStringList{QStringLiteral("A (2021)."), QStringLiteral("b (2019).")}));
}

// One stored special day and its line, loaded while 2026 was selected: the text unescaped,
// blanks and control characters at its end dropped, a line break inside made a blank; the
// date's parts taken by position, whatever the column holds.
void TestTagebuchStore::specialDayLine_data() {
    QTest::addColumn<QString>("datum"); // SQL values
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");
    // The date used by most rows; its year 1990 appears in brackets and its month and day are
    // moved into 2026.
    const QString may = QStringLiteral("'1990-05-17'");
    QTest::newRow("Umlaute, Blank am Ende")
        << may << QStringLiteral("'Hochzeit Jürgen & Käthe '")
        << QStringLiteral("2026-05-17: Hochzeit Jürgen & Käthe (1990).");
    QTest::newRow("Zeilenumbrüche") << may << QStringLiteral("'Erste\nZweite\n\n'")
                                    << QStringLiteral("2026-05-17: Erste Zweite (1990).");
    // Stored as a\\b\x\: the doubled backslash becomes one, while the backslashes before x and at
    // the end stay as they are, giving a\b\x\.
    QTest::newRow("Rückstriche") << may << QStringLiteral("'a\\\\b\\x\\'")
                                 << QStringLiteral("2026-05-17: a\\b\\x\\ (1990).");
    QTest::newRow("Tab und Wagenrücklauf am Ende")
        << may << QStringLiteral("'Ende' || char(9) || char(13)")
        << QStringLiteral("2026-05-17: Ende (1990).");
    QTest::newRow("ein Zeichen") << may << QStringLiteral("'x'")
                                 << QStringLiteral("2026-05-17: x (1990).");
    // Empty text still produces the separator and the year, so two blanks stand between the colon
    // and the bracket.
    QTest::newRow("leer") << may << QStringLiteral("''")
                          << QStringLiteral("2026-05-17:  (1990).");
    QTest::newRow("nur Umbrüche") << may << QStringLiteral("'\n\n'")
                                  << QStringLiteral("2026-05-17:  (1990).");
    QTest::newRow("Zahl als Text") << may << QStringLiteral("42")
                                   << QStringLiteral("2026-05-17: 42 (1990).");
    QTest::newRow("Emoji") << may << QStringLiteral("'🎂 Torte'")
                           << QStringLiteral("2026-05-17: 🎂 Torte (1990).");
    // The date is cut by fixed positions: from the text 20240517 the year is the first four
    // characters 2024, the month the two from position 5, "51", and the day the two from position
    // 8, empty.
    QTest::newRow("Datum als Zahl") << QStringLiteral("20240517") << QStringLiteral("'x'")
                                    << QStringLiteral("2026-51-: x (2024).");
    // The text 1.5 is shorter than four characters, so it becomes the whole year and month and day
    // are empty.
    QTest::newRow("Datum als Kommazahl") << QStringLiteral("1.5") << QStringLiteral("'x'")
                                         << QStringLiteral("2026--: x (1.5).");
    // From 2024-5-7 the month slice at position 5 is "5-" and the day slice at position 8 is
    // empty, giving 2026-5--.
    QTest::newRow("Datum zu kurz") << QStringLiteral("'2024-5-7'") << QStringLiteral("'x'")
                                   << QStringLiteral("2026-5--: x (2024).");
}

void TestTagebuchStore::specialDayLine() {
    QFETCH(QString, datum);
    QFETCH(QString, text);
    QFETCH(QString, line);
    Fixture f;
    f.options.setAktJahr(2026);
    // The second row on the same date has category 21 and must not appear, so the result is
    // exactly the one line.
    f.exec({QStringLiteral("INSERT INTO TAGEBUCH VALUES (1, %1, 22, %2);").arg(datum, text),
            QStringLiteral("INSERT INTO TAGEBUCH VALUES (2, %1, 21, 'kein Tag');").arg(datum)});
    QCOMPARE(f.store->SpecialDays(), QStringList{line});
}

void TestTagebuchStore::markedDaysAndBirthdays() {
    Fixture f;
    f.exec({QStringLiteral("INSERT INTO TAGEBUCH VALUES (1, '2024-04-30', 1, 'davor');"),
            QStringLiteral("INSERT INTO TAGEBUCH VALUES (2, '2024-05-01', 1, 'erster');"),
            QStringLiteral("INSERT INTO TAGEBUCH VALUES (3, '2024-05-31', 1, 'letzter');"),
            QStringLiteral("INSERT INTO TAGEBUCH VALUES (4, '2024-05-31', 2, 'zweiter');"),
            QStringLiteral("INSERT INTO TAGEBUCH VALUES (5, '2024-06-01', 1, 'danach');"),
            QStringLiteral("INSERT INTO KONTAKTE (KONINDEX, KNAME, KVORN, KKATEG, KGEB) VALUES "
                           "(1, ' Muster ', 'Eva', 0, '1980-03-04'), (2, 'Nur', '', 0, "
                           "'1990-07-08'), (3, 'Leer', 'X', 0, '1899-12-30'), "
                           "(4, 'Kaputt', 'Y', 0, 'gestern'), (5, 'Ohne', 'Z', 0, NULL);")});
    // The range includes both ends, two entries on 31 May still give one date, and 30 April and 1
    // June fall outside.
    QCOMPARE(f.store->MarkedDays(QDate(2024, 5, 1), QDate(2024, 5, 31)),
             (QSet<QDate>{QDate(2024, 5, 1), QDate(2024, 5, 31)}));
    QStringList birthdays;
    // Each birthday is turned into name and date text and the list is sorted, since Birthdays'
    // order is not checked.
    for (const TGeburtstag &g : f.store->Birthdays())
        birthdays << g.Name + QLatin1Char('@') + g.Geboren.toString(Qt::ISODate);
    birthdays.sort();
    // The name is first name, blank and trimmed surname, or the surname alone when the first name
    // is empty; the contacts with 1899-12-30, an unreadable date or NULL are left out.
    QCOMPARE(birthdays, (QStringList{QStringLiteral("Eva Muster@1980-03-04"),
                                     QStringLiteral("Nur@1990-07-08")}));
}

// While a calendar exists the options read and write its state, starting from the values the
// options held before; once it is destroyed the options keep the last values.
void TestTagebuchStore::stateLivesInTheCalendar() {
    TOptionClass options;
    options.setTagMaxIndex(7);
    {
        TKalender kalender(options);
        QVERIFY(options.ZustandBoundTo(&kalender.Zustand()));
        // the values so far carry over, and the options write into the calendar's state
        QCOMPARE(options.TagMaxIndex(), 7);
        options.setKalGeaendert(true);
        options.setFTageSorted({QStringLiteral("2026-02-03: x")});
        QVERIFY(kalender.Zustand().KalGeaendert());
    }
    // the calendar gone, the options keep what it held
    QVERIFY(options.KalGeaendert());
    QCOMPARE(options.TagMaxIndex(), 7);
    // FTageOfDay finds the line stored under 2 February and returns its text after the date
    // prefix.
    QCOMPARE(options.FTageOfDay(2, 3), QStringList{QStringLiteral("x")});
}

void TestTagebuchStore::quickCheckFindsDamage() {
    Fixture f;
    f.exec({QStringLiteral("INSERT INTO TAGEBUCH VALUES (1, '2024-05-01', 1, 'x');")});
    // A sound file must let the quick check run to the end with no findings.
    const TSqlite::QuickCheckResult sound = TSqlite::QuickCheck(TSqlite::Handle(f.store->Connection()));
    QVERIFY(sound.finished);
    QCOMPARE(sound.findings, QStringList());
    f.store->Close();
    QFile file(f.file);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // The file is opened without truncation, so only the first 16 bytes at the start are
    // overwritten and the rest stays.
    QVERIFY(file.write(QByteArray(16, 'x')) == 16); // the header's magic string
    file.close();
    sqlite3 *db = nullptr;
    // The read-only open is still expected to give a connection; the damage is left for the quick
    // check to report.
    sqlite3_open_v2(QFile::encodeName(f.file).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const TSqlite::QuickCheckResult damaged = TSqlite::QuickCheck(db);
    sqlite3_close(db);
    // The check must still finish and report the damage as exactly one finding.
    QVERIFY(damaged.finished);
    QCOMPARE(damaged.findings.size(), 1);
    QVERIFY2(damaged.findings.first().contains(QStringLiteral("not a database")),
             qPrintable(damaged.findings.first()));
}

// The store is tested without a GUI application, unlike the window test.
QTEST_GUILESS_MAIN(TestTagebuchStore)
#include "tst_tagebuchstore.moc"
