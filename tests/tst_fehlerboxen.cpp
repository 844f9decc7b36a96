// One failure, one box: whatever the user does on a calendar another program holds, the
// step tells its first failure once and the window keeps working; an error of any kind that
// reaches a guarded slot is one box, not the end of the program.
#include "mainenv.h"
#include "reliabilityenv.h"

#include <QPushButton>
#include <new>
#include <stdexcept>

class TestFehlerboxen : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void lockedCalendarOneBox_data();
    void lockedCalendarOneBox();
    void anyExceptionOneBox_data();
    void anyExceptionOneBox();
};

namespace {
const QString kOther = QStringLiteral("von einem anderen Programm benutzt");
} // namespace

// Each row is one gesture on a calendar locked by another program.
void TestFehlerboxen::lockedCalendarOneBox_data() {
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QString>("firstLine");
    QTest::newRow("neu") << "neu"
                         << "Fehler beim Einfügen eines neuen Eintrages:";
    QTest::newRow("anderer Monat") << "monat"
                                   << "Fehler beim Laden der Tageseinträge:";
    QTest::newRow("anderer Tag") << "tag"
                                 << "Fehler beim Laden der Tageseinträge:";
    QTest::newRow("löschen") << "loeschen"
                             << "Fehler beim Löschen eines Eintrages:";
    QTest::newRow("speichern") << "speichern"
                               << "Fehler beim Ändern des Tageseintrages:";
    QTest::newRow("exportieren") << "export"
                                 << "Fehler beim Exportieren des Kalenders.";
}

void TestFehlerboxen::lockedCalendarOneBox() {
    QFETCH(QString, gesture);
    QFETCH(QString, firstLine);
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(oneEntryCalendar(env, file));
    if (gesture == QLatin1String("speichern")) {
        QVERIFY(env.focusMemo());
        typeInMemo(env, QStringLiteral(" neu"));
    }
    Locker lock(file);
    QVERIFY(lock.locked());

    if (gesture == QLatin1String("loeschen")) env.answers->answerBox(QMessageBox::Yes);
    if (gesture == QLatin1String("export"))
        env.answers->answerFile(env.path(QStringLiteral("k.sql")));
    env.answers->answerBox(QMessageBox::Ok);
    if (gesture == QLatin1String("neu")) {
        env.click("bbt_AddEntry");
    } else if (gesture == QLatin1String("monat")) {
        // the calendar's own button: the month's marks are read before the day changes
        QTest::mouseClick(env.cal()->findChild<QPushButton *>(QStringLiteral("bbt_MonthNext")),
                          Qt::LeftButton);
    } else if (gesture == QLatin1String("tag")) {
        env.cal()->setKalDatum(kDay.addDays(1));
    } else if (gesture == QLatin1String("loeschen")) {
        env.click("bbt_DelEntry");
    } else if (gesture == QLatin1String("speichern")) {
        env.click("bbt_SaveEntry");
    } else {
        env.action("acliExportDB")->trigger();
    }
    QVERIFY(env.answers->waitDone(15000));
    // a box put off to the next turn of the event loop would come now
    QTest::qWait(50);
    QVERIFY(env.noStrayBoxes());
    const QList<ModalAnswerer::Seen> seen = env.answers->seen();
    QStringList errors;
    for (const ModalAnswerer::Seen &s : seen)
        if (s.title.endsWith(QStringLiteral("Fehler"))) errors << s.text;
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(firstLine), qPrintable(errors.first()));
    if (gesture != QLatin1String("export"))
        QVERIFY2(errors.first().contains(kOther), qPrintable(errors.first()));

    // once the other program lets go, the window works on
    lock.release();
    QVERIFY(env.opt().isDBOpen());
    env.selectDay(kDay);
    const int before = env.win()->DayEntryCount();
    const QString count = QStringLiteral("SELECT COUNT(*) FROM TAGEBUCH");
    const int stored = sqlValue(file, count).toInt();
    env.click("bbt_AddEntry");
    QCOMPARE(env.win()->DayEntryCount(), before + 1);
    QCOMPARE(sqlValue(file, count).toInt(), stored + 1);
    QVERIFY(env.noStrayBoxes());
}

// A command whose work throws: the guard of the command shows one box, the status line is
// written, and the window answers the next command.
void TestFehlerboxen::anyExceptionOneBox_data() {
    QTest::addColumn<int>("what");
    QTest::addColumn<QString>("text");
    QTest::newRow("TavolinError") << 0 << "Datei fehlt.";
    QTest::newRow("std::runtime_error")
        << 1 << "Ein unerwarteter Fehler ist aufgetreten:\nkaputt";
    QTest::newRow("kein Speicher")
        << 2 << "Für diesen Schritt reicht der Arbeitsspeicher nicht; er wurde abgebrochen.";
    QTest::newRow("keine std::exception") << 3 << "Ein unerwarteter Fehler ist aufgetreten.";
}

void TestFehlerboxen::anyExceptionOneBox() {
    QFETCH(int, what);
    QFETCH(QString, text);
    Env env;
    QVERIFY(env.ready());
    // the help command hands its work to whoever serves it; here that work fails
    QObject::disconnect(env.win(), &TtvMainForm::hilfeRequested, nullptr, nullptr);
    int calls = 0;
    QObject::connect(env.win(), &TtvMainForm::hilfeRequested, env.win(), [&calls, what] {
        if (++calls > 1) return;
        if (what == 0) throw TavolinError(QStringLiteral("Datei fehlt."));
        if (what == 1) throw std::runtime_error("kaputt");
        if (what == 2) throw std::bad_alloc();
        throw 42;
    });
    env.answers->answerBox(QMessageBox::Ok);
    env.action("acliHilfe")->trigger();
    QVERIFY(env.answers->waitDone());
    QCOMPARE(env.boxTexts(), QStringList{text});
    QCOMPARE(env.answers->seen().constFirst().title, QStringLiteral("Tavolin — Fehler"));
    // the same command runs again, without a box
    env.action("acliHilfe")->trigger();
    QCOMPARE(calls, 2);
    QVERIFY(env.noStrayBoxes());
    QVERIFY(env.action("acliHilfe")->isEnabled());
}

QTEST_MAIN(TestFehlerboxen)
#include "tst_fehlerboxen.moc"
