// What the user typed must reach the file or stay in front of him: failing saves, odd and
// damaged calendar files, texts SQLite or the memo could garble.

#include <QProgressDialog>
#include <QTextBlock>
#include <QtTest>
#include <limits>
#include <unistd.h>
#include "dtavolin.h"
#include "kalcheck.h"
#include "mainenv.h"
#include "modalanswerer.h"
#include "optionclass.h"
#include "sqlite.h"
#include "tavolinapp.h"
#include "tvmain.h"
#include "reliabilityenv.h"

class TestReliabilityDamage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QApplication::setQuitOnLastWindowClosed(false);
        InstallTranslator(QCoreApplication::arguments());
    }
    void damagedCalendars_data();
    void damagedCalendars();
    void damageFoundLate();
    void damagedBetweenOpens();
    void unwritableFolderRefused();
    void backgroundCheck();
    void writesDuringCheck_data();
    void writesDuringCheck();
    void importDuringCheck();
    void viewedCalendarGetsIndexesOnlyWhenWritable();
};

namespace {
// 300 entries of 3000 characters: enough b-tree pages to damage some of them.
bool fillPages(const QString &file) {
    QStringList fill;
    const QString text(3000, QLatin1Char('t'));
    for (int i = 1; i <= 300; ++i)
        fill << insertRow(i, kDay.addDays(i % 40), 1 + i % 22, text);
    return sqlExec(file, fill);
}

// Scrambles the middle of every seventh page from the fourth on.
bool scramblePages(const QString &file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite)) return false;
    for (qint64 p = 3; p * 4096 < f.size(); p += 7) {
        f.seek(p * 4096 + 8);
        f.write(QByteArray(64, '\xA5'));
    }
    return true;
}
} // namespace

// Damaged or incomplete calendars are refused with one box and left byte for byte.
void TestReliabilityDamage::damagedCalendars_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("boxPart");
    QTest::newRow("truncated") << "truncate"
                               << "beschädigt";
    QTest::newRow("page flipped") << "flip"
                                  << "beschädigt";
    QTest::newRow("no CATEGORY table") << "DROP TABLE CATEGORY;"
                                       << "„CATEGORY“";
    QTest::newRow("TAGEBUCH is a view") << "view"
                                        << "„TAGEBUCH“";
    QTest::newRow("KONTAKTE is a view") << "view KONTAKTE"
                                        << "„KONTAKTE“";
    // the index of the special days names the column: a file without it has no such index
    QTest::newRow("no EREIGNIS column")
        << "DROP INDEX TAGBESONDERE; ALTER TABLE TAGEBUCH DROP COLUMN EREIGNIS;"
                                        << "„TAGEBUCH.EREIGNIS“";
}

void TestReliabilityDamage::damagedCalendars() {
    QFETCH(QString, damage);
    QFETCH(QString, boxPart);
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.newCalendar(file));
    env.closeCalendar();
    QVERIFY(fillPages(file));
    if (damage == QLatin1String("truncate")) {
        QFile f(file);
        QVERIFY(f.resize(f.size() / 2));
    } else if (damage == QLatin1String("flip")) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // scramble the middle of a b-tree page of the diary
        const qint64 page = 4096;
        for (qint64 p = 3; p * page < f.size(); p += 7) {
            f.seek(p * page + 8);
            f.write(QByteArray(64, '\xA5'));
        }
        f.close();
    } else if (damage.startsWith(QLatin1String("view"))) {
        // the columns are all there, but nothing can be written through them
        const QString table = damage.size() > 5 ? damage.mid(5) : QStringLiteral("TAGEBUCH");
        QVERIFY(sqlExec(file, {QStringLiteral("ALTER TABLE %1 RENAME TO ALT;").arg(table),
                               QStringLiteral("CREATE VIEW %1 AS SELECT * FROM ALT;").arg(table)}));
    } else {
        QStringList statements;
        for (const QString &sql : damage.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!sql.trimmed().isEmpty()) statements << sql.trimmed() + QLatin1Char(';');
        QVERIFY(sqlExec(file, statements));
    }
    const QByteArray before = fileBytes(file);
    env.answers->answerFile(file);
    env.answers->answerBox(QMessageBox::Ok);
    env.action("acliOpenDB")->trigger();
    QVERIFY(env.answers->waitDone());
    QVERIFY(!env.opt().isDBOpen());
    QCOMPARE(env.boxTexts().size(), 1);
    QVERIFY2(env.boxTexts().first().contains(boxPart), qPrintable(env.boxTexts().first()));
    QVERIFY(fileBytes(file) == before);
    QVERIFY(!QFile::exists(file + QStringLiteral("-journal")));
    QVERIFY(env.noStrayBoxes());
}

// A large calendar is not checked whole while opening; when reading it then finds the damage,
// that is one box, and the calendar is closed.
void TestReliabilityDamage::damageFoundLate() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.newCalendar(file));
    env.closeCalendar();
    QVERIFY(fillPages(file));
    QVERIFY(scramblePages(file));
    env.win()->setWholeCheckLimit(1024);
    env.answers->answerFile(file);
    env.answers->answerBox(QMessageBox::Ok);
    env.action("acliOpenDB")->trigger();
    QVERIFY(env.answers->waitDone());
    // the background check's own finding of the same damage adds nothing
    QTest::qWait(1000);
    QCOMPARE(env.boxTexts().size(), 1);
    QVERIFY2(env.boxTexts().first().contains(QStringLiteral("beschädigt und wurde geschlossen")),
             qPrintable(env.boxTexts().first()));
    QVERIFY(!env.opt().isDBOpen());
    QVERIFY(!env.memo()->isEnabled());
    QVERIFY(env.noStrayBoxes());
}

// A file checked at its first opening is checked again once it changed on disk: damage that
// a sync tool or a crash brought in between two opens is found before anything is written.
void TestReliabilityDamage::damagedBetweenOpens() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.newCalendar(file));
    env.closeCalendar();
    QVERIFY(fillPages(file));
    env.answers->answerFile(file);
    env.action("acliOpenDB")->trigger();
    QVERIFY(env.answers->waitDone());
    QVERIFY(env.opt().isDBOpen());
    QVERIFY(env.boxTexts().isEmpty());
    env.closeCalendar();

    QVERIFY(scramblePages(file));
    const QByteArray before = fileBytes(file);
    env.answers->answerFile(file);
    env.answers->answerBox(QMessageBox::Ok);
    env.action("acliOpenDB")->trigger();
    QVERIFY(env.answers->waitDone());
    QVERIFY(!env.opt().isDBOpen());
    QCOMPARE(env.boxTexts().size(), 1);
    QVERIFY2(env.boxTexts().first().contains(QStringLiteral("beschädigt")),
             qPrintable(env.boxTexts().first()));
    QVERIFY(fileBytes(file) == before);
    QVERIFY(env.noStrayBoxes());
}

// The open check writes for real: a writable file in a folder without room for its journal
// is refused.
void TestReliabilityDamage::unwritableFolderRefused() {
    Env env;
    QVERIFY(env.ready());
    const QString folder = env.path(QStringLiteral("ro"));
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/k.db");
    QVERIFY(env.newCalendar(file));
    env.closeCalendar();
    const QByteArray before = fileBytes(file);
    // root writes anywhere; only an immutable folder stops it
    const bool root = ::geteuid() == 0;
    const auto lock = [&](bool on) {
        if (root)
            return QProcess::execute(QStringLiteral("chattr"),
                                     {on ? QStringLiteral("+i") : QStringLiteral("-i"), folder}) ==
                   0;
        return QFile::setPermissions(folder, on ? QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                                : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner);
    };
    if (!lock(true)) QSKIP("cannot make a folder read-only here");
    auto unlock = qScopeGuard([&] { lock(false); });
    QVERIFY(QFileInfo(file).isWritable());
    env.answers->answerFile(file);
    env.answers->answerBox(QMessageBox::Ok);
    env.action("acliOpenDB")->trigger();
    QVERIFY(env.answers->waitDone());
    QVERIFY(!env.opt().isDBOpen());
    QVERIFY2(env.boxTexts().value(0).contains(QStringLiteral("Die Datei ist schreibgeschützt.")),
             qPrintable(env.boxTexts().value(0)));
    QCOMPARE(env.boxTexts().size(), 1);
    QVERIFY(fileBytes(file) == before);
    QVERIFY(env.noStrayBoxes());
}

// An older calendar gets the lookup indexes on opening, a refused one is not touched.
void TestReliabilityDamage::viewedCalendarGetsIndexesOnlyWhenWritable() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.newCalendar(file));
    env.closeCalendar();
    QVERIFY(sqlExec(file, {QStringLiteral("DROP INDEX TAGDATUM;"),
                           QStringLiteral("DROP INDEX TAGKATEGORIE;"),
                           QStringLiteral("ALTER TABLE KONTAKTE DROP COLUMN KWEB;")}));
    const QByteArray before = fileBytes(file);
    env.answers->answerFile(file);
    env.answers->answerBox(QMessageBox::Ok);
    env.action("acliOpenDB")->trigger();
    QVERIFY(env.answers->waitDone());
    QVERIFY(fileBytes(file) == before);

    QVERIFY(sqlExec(file, {QStringLiteral("ALTER TABLE KONTAKTE ADD COLUMN KWEB VARCHAR(100);")}));
    QVERIFY(env.openCalendar(file));
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name IN "
                                           "('TAGDATUM', 'TAGKATEGORIE')"))
                 .toInt(),
             2);
    QVERIFY(env.noStrayBoxes());
}

// The whole-file check of large calendars runs beside the window and can be called off.
void TestReliabilityDamage::backgroundCheck() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.newCalendar(file));
    env.closeCalendar();
    QStringList fill;
    for (int i = 1; i <= 200; ++i)
        fill << insertRow(i, kDay.addDays(i), 1, QString(2000, QLatin1Char('z')));
    fill << QStringLiteral("INSERT INTO TAGEBUCH VALUES(900, '2024-13-01', 1, 'x');");
    QVERIFY(sqlExec(file, fill));

    TKalenderPruefung check;
    QSignalSpy done(&check, &TKalenderPruefung::Finished);
    check.Start(file);
    QVERIFY(done.wait(10000));
    auto result = done.takeFirst().at(1).value<TKalenderCheck::Result>();
    QVERIFY(result.finished);
    QVERIFY(result.damage.isEmpty());
    QCOMPARE(result.badDates.count, 1);
    QCOMPARE(result.badDates.firstIndex, 900);

    // a cancelled check reports nothing
    check.Start(file);
    check.Cancel();
    QVERIFY(!check.isRunning());
    QVERIFY(!done.wait(500));

    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadWrite));
    for (qint64 p = 4096 * 3; p < f.size(); p += 4096 * 5) {
        f.seek(p + 8);
        f.write(QByteArray(64, '\x5A'));
    }
    f.close();
    check.Start(file);
    QVERIFY(done.wait(10000));
    result = done.takeFirst().at(1).value<TKalenderCheck::Result>();
    QVERIFY(!result.damage.isEmpty());
}

namespace {
// Some 50 MB, so the whole-file check takes a while; the row without a day makes it report.
bool largeCalendar(Env &env, const QString &file) {
    if (!env.newCalendar(file)) return false;
    env.closeCalendar();
    return sqlExec(
        file, {QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                              "WHERE i < 12000) INSERT INTO TAGEBUCH SELECT i, date('2000-01-01', "
                              "'+' || (i % 4000) || ' days'), 1 + i % 21, "
                              "replace(hex(zeroblob(1500)), '0', 'x') FROM n;"),
               insertRow(20000, kDay, 1, QStringLiteral("heute")),
               QStringLiteral("INSERT INTO TAGEBUCH VALUES(20001, '2024-02-30', 1, 'ohne Tag');")});
}
} // namespace

// A save, "neu" or "löschen" never waits on the program's own whole-file check of a large
// calendar: the check gives way at once, starts again after a pause, and still reports, at
// the latest when the calendar is closed.
void TestReliabilityDamage::writesDuringCheck_data() {
    QTest::addColumn<QString>("write");
    QTest::addColumn<bool>("closeAtOnce");
    QTest::newRow("neu, then a pause") << "neu" << false;
    QTest::newRow("speichern, then a pause") << "speichern" << false;
    QTest::newRow("löschen, then closing") << "löschen" << true;
    QTest::newRow("neu, then closing") << "neu" << true;
}

void TestReliabilityDamage::writesDuringCheck() {
    QFETCH(QString, write);
    QFETCH(bool, closeAtOnce);
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("gross.db"));
    QVERIFY(largeCalendar(env, file));
    // a small limit stands in for the 64 MB of a real diary
    env.win()->setWholeCheckLimit(1024 * 1024);
    // the check's progress window is no question; on a slow run it shows before the report
    env.answers->skip = [](QWidget *w) { return qobject_cast<QProgressDialog *>(w) != nullptr; };
    QVERIFY(env.openCalendar(file));
    env.selectDay(kDay);
    QVERIFY(env.win()->CheckRunning());

    const auto onDay = [&] {
        return sqlValue(file, QStringLiteral("SELECT COUNT(*) FROM TAGEBUCH WHERE DATUM = "
                                             "'2024-05-17'"))
            .toInt();
    };
    if (write == QLatin1String("neu")) {
        env.click("bbt_AddEntry");
        QCOMPARE(onDay(), 2);
    } else if (write == QLatin1String("speichern")) {
        QVERIFY(env.focusMemo());
        typeInMemo(env, QStringLiteral("!"));
        env.click("bbt_SaveEntry");
        QCOMPARE(storedText(file, 20000), QStringLiteral("heute!"));
    } else {
        env.answers->answerBox(QMessageBox::Yes);
        env.click("bbt_DelEntry");
        QVERIFY(env.answers->waitDone());
        QCOMPARE(onDay(), 0);
    }
    // written at once, without an error box: the check gave way
    QVERIFY(!env.win()->CheckRunning());
    const int boxes = write == QStringLiteral("löschen") ? 1 : 0;
    QCOMPARE(env.boxTexts().size(), boxes);

    env.answers->answerBox(QMessageBox::Ok);
    if (closeAtOnce) env.closeCalendar();
    QVERIFY(env.answers->waitDone(TtvMainForm::CheckRestartDelayMs + 30000));
    QCOMPARE(env.boxTexts().size(), boxes + 1);
    QVERIFY2(env.boxTexts().last().contains(QStringLiteral("ohne gültiges Datum: 1.")) &&
                 env.boxTexts().last().contains(QStringLiteral("Index 20001")),
             qPrintable(env.boxTexts().last()));
    QCOMPARE(env.opt().isDBOpen(), !closeAtOnce);
    // told once: a later close owes nothing
    if (!closeAtOnce) {
        QTRY_VERIFY(!env.win()->CheckRunning());
        env.closeCalendar();
        QCOMPARE(env.boxTexts().size(), boxes + 1);
    }
    QVERIFY(env.noStrayBoxes());
}

// An import owns the connection until it ends: the background check neither holds it up nor
// reports (and closes the calendar) while the import turns the event loop.
void TestReliabilityDamage::importDuringCheck() {
    Env env;
    QVERIFY(env.ready());
    const QString small = env.path(QStringLiteral("klein.db"));
    QVERIFY(env.calendarWith(small, {insertRow(1, kDay, 1, QStringLiteral("aus dem Dump"))}));
    const QString dump = env.path(QStringLiteral("k.sql"));
    QVERIFY(env.win()->ExportKalender(dump));
    env.closeCalendar();
    const QString file = env.path(QStringLiteral("gross.db"));
    QVERIFY(largeCalendar(env, file));
    env.win()->setWholeCheckLimit(1024 * 1024);
    env.answers->skip = [](QWidget *w) { return qobject_cast<QProgressDialog *>(w) != nullptr; };
    QVERIFY(env.openCalendar(file));
    QVERIFY(env.win()->CheckRunning());

    bool openAtEnd = false;
    bool checkAtEnd = true;
    env.answers->answerFile(dump);
    env.answers->answerWith([&](QWidget *w) {
        openAtEnd = env.opt().isDBOpen();
        checkAtEnd = env.win()->CheckRunning();
        if (auto *box = qobject_cast<QMessageBox *>(w)) box->button(QMessageBox::Ok)->click();
    });
    env.action("acliImportDB")->trigger();
    QVERIFY(env.answers->waitDone(30000));
    QCOMPARE(env.boxTexts(),
             QStringList{QStringLiteral("Der Kalender wurde erfolgreich importiert.")});
    QVERIFY(openAtEnd);
    QVERIFY(!checkAtEnd);
    QVERIFY(env.opt().isDBOpen());
    QCOMPARE(storedText(file, 1), QStringLiteral("aus dem Dump"));
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT COUNT(*) FROM TAGEBUCH")).toInt(), 1);
    QVERIFY(env.noStrayBoxes());
}

QTEST_MAIN(TestReliabilityDamage)
#include "tst_reliability_damage.moc"
