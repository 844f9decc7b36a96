// The main window on top of the diary store: a failure while the calendar is being loaded
// is told once, whichever loaders it hits.
#include "mainenv.h"

#include <sqlite3.h>

class TestTagebuchFenster : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void loadFailureToldOnce_data();
    void loadFailureToldOnce();
};

void TestTagebuchFenster::loadFailureToldOnce_data() {
    QTest::addColumn<bool>("withSpecialDays");
    QTest::newRow("mit besonderen Tagen") << true;
    QTest::newRow("ohne besondere Tage") << false;
}

void TestTagebuchFenster::loadFailureToldOnce() {
    QFETCH(bool, withSpecialDays);
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("Gesperrt.db"));
    QVERIFY(env.calendarWith(
        file, {QStringLiteral("INSERT INTO TAGEBUCH VALUES (1, '%1', 1, 'heute');")
                   .arg(QDate::currentDate().toString(Qt::ISODate))}));
    // another program holds the whole file: every loader of the open fails alike
    sqlite3 *other = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(file).constData(), &other), SQLITE_OK);
    QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    auto release = qScopeGuard([&] {
        sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    });
    env.answers->answerBox(QMessageBox::Ok);
    env.win()->OpenSequence(0, withSpecialDays);
    QVERIFY(env.answers->waitDone());
    QTRY_VERIFY(env.noStrayBoxes());
    const QStringList boxes = env.boxTexts();
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().startsWith(QStringLiteral("Fehler beim Laden der Kategorie:")),
             qPrintable(boxes.first()));
    QVERIFY2(boxes.first().contains(QStringLiteral("von einem anderen Programm benutzt")),
             qPrintable(boxes.first()));
    // the calendar stays open; once the other program lets go, a day loads again
    release.dismiss();
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    QVERIFY(env.opt().isDBOpen());
    QVERIFY(env.win()->LoadDayEntries(0));
    QCOMPARE(env.memo()->toPlainText(), QStringLiteral("heute"));
    QVERIFY(env.noStrayBoxes());
}

QTEST_MAIN(TestTagebuchFenster)
#include "tst_tagebuchfenster.moc"
