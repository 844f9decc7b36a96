// The search dialog: conditions and hits on a small diary, the status while moving through the
// hits, the bulk operations reaching the file and the hand-back to the main window.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include "dlgsearchdb.h"
#include "dtavolin.h"
#include "kaldatmod.h"
#include "appenv.h"
#include "modalanswerer.h"
#include "optionclass.h"
#include "suchabfrage.h"
#include "suchliste.h"
#include "tavolinapp.h"
#include "tvmain.h"
#include "modalguard.h"
#include "sicherung.h"
#include "printanswer.h"
#include "sqldirect.h"
#include "testfolders.h"
#include "searchenv.h"

// Qt Test object whose private slots run as test functions; each test builds its own Env, so no
// state carries over from one test to the next.
class TestSearchHandBack : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void handBackFromGrid_data();
    void handBackFromGrid();
    void criteriaLine_data();
    void criteriaLine();
    void handBack();
    void handBackWithoutHit();
    void sessionProperties();
};

void TestSearchHandBack::initTestCase() {
    // The tests open and close dialogs themselves; without this, closing the last visible window
    // would quit the application in the middle of a run.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestSearchHandBack::handBack() {
    Env env;
    // day 2022-03-15 holds three entries; the hit is the middle one
    QVERIFY(env.openCalendar(fixtureRows()));
    // This start day is far from the hit, so the later KalDatum compare shows that the main window
    // moved to the hit's day.
    const QDate start(2024, 5, 17);
    env.win()->dtval->setKalDatum(start);

    // Set inside the callback while the search dialog is up: the calendar connection is closed and
    // the search connection is open during the search.
    bool calendarClosed = false;
    env.answers->answerWith([&env, &calendarClosed](QWidget *w) {
        calendarClosed = !env.opt().isDBOpen() && !env.app->dataModule()->kalConn().isOpen() &&
                         env.app->dataModule()->suchConn().isOpen();
        auto *d = qobject_cast<TDlgSuchen *>(w);
        // Any other widget handed to the callback is left alone.
        if (!d) return;
        env.w<QCheckBox>("chbSuDatum")->setChecked(true);
        env.w<QRadioButton>("rabGleich")->setChecked(true);
        env.w<QDateEdit>("dccDatumVon")->setDate(QDate(2022, 3, 15));
        env.w<QCheckBox>("chbSuEreignis")->setChecked(false);
        env.click("btnSuchen");
        // The grid starts on the first hit, entry 8; one row down selects entry 3, which btnBack
        // then hands back.
        QTest::keyClick(env.grid(), Qt::Key_Down); // 8, then 3
        env.click("btnBack");
    });
    env.win()->findChild<QAction *>(QStringLiteral("acliFindDB"))->trigger();
    QVERIFY(env.answers->waitDone());
    QTRY_VERIFY(!env.dlg()->isVisible());

    // Checked only after the dialog has gone, because the flag was filled inside it.
    QVERIFY(calendarClosed);
    // The roles swap back on return: the calendar is open again and the search connection is
    // closed.
    QVERIFY(env.opt().isDBOpen());
    QVERIFY(!env.app->dataModule()->suchConn().isOpen());
    QCOMPARE(env.win()->dtval->KalDatum(), QDate(2022, 3, 15));
    // Entry 3 is the middle one of the day's three entries, hence entry number 2 of 3.
    QCOMPARE(env.opt().TagAktIndex(), 3);
    QCOMPARE(env.win()->DayEntryNo(), 2);
    QCOMPARE(env.win()->DayEntryCount(), 3);
    QCOMPARE(
        env.win()->findChild<QPlainTextEdit *>(QStringLiteral("mem_Tageseintrag"))->toPlainText(),
        QStringLiteral("Arzttermin: 100% erledigt"));
    QVERIFY(env.noStrayBoxes());
}

// Double-click or Enter on a hit hands it back as "Beenden" does.
void TestSearchHandBack::handBackFromGrid_data() {
    // Each row runs the same search and hands back the second hit, either by mouse or by keyboard.
    QTest::addColumn<bool>("doubleClick");
    QTest::newRow("double-click") << true;
    QTest::newRow("Enter") << false;
}

void TestSearchHandBack::handBackFromGrid() {
    QFETCH(bool, doubleClick);
    Env env;
    QVERIFY(env.openCalendar(fixtureRows()));
    env.win()->dtval->setKalDatum(QDate(2024, 5, 17));
    bool stayedOpen = false;
    env.answers->answerWith([&env, doubleClick, &stayedOpen](QWidget *w) {
        if (!qobject_cast<TDlgSuchen *>(w)) return;
        env.w<QCheckBox>("chbSuDatum")->setChecked(true);
        env.w<QRadioButton>("rabGleich")->setChecked(true);
        env.w<QDateEdit>("dccDatumVon")->setDate(QDate(2022, 3, 15));
        env.w<QCheckBox>("chbSuEreignis")->setChecked(false);
        env.click("btnSuchen"); // 8, 3, 2
        QTableView *grid = env.grid();
        // Row 1 holds entry 3, the second hit; the click is aimed at the centre of a cell in that
        // row.
        const QModelIndex second = grid->model()->index(1, 3);
        if (doubleClick) {
            // a widget's double click arrives after the first click of the pair
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(second).center());
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {},
                               grid->visualRect(second).center());
        } else {
            grid->setFocus();
            // Down moves from the first hit to row 1 before Return hands it back.
            QTest::keyClick(grid, Qt::Key_Down);
            QTest::keyClick(grid, Qt::Key_Return);
        }
        // If neither gesture handed the hit back, the dialog is still visible; closing it lets the
        // test go on to the stayedOpen check.
        stayedOpen = w->isVisible();
        if (stayedOpen) w->close();
    });
    env.win()->findChild<QAction *>(QStringLiteral("acliFindDB"))->trigger();
    QVERIFY(env.answers->waitDone());
    QTRY_VERIFY(!env.dlg()->isVisible());
    QVERIFY(!stayedOpen);
    QVERIFY(env.opt().isDBOpen());
    // Both gestures must land on the same day and entry as the Beenden case.
    QCOMPARE(env.win()->dtval->KalDatum(), QDate(2022, 3, 15));
    QCOMPARE(env.opt().TagAktIndex(), 3);
    QCOMPARE(env.win()->DayEntryNo(), 2);
    QVERIFY(env.noStrayBoxes());
}

// The line under the printed list's header says what the hits were searched by.
void TestSearchHandBack::criteriaLine_data() {
    QTest::addColumn<bool>("datum");
    QTest::addColumn<QString>("radio");
    QTest::addColumn<int>("kategoriePos"); // -1: criterion off
    QTest::addColumn<QString>("text");     // null: criterion off
    QTest::addColumn<QString>("line");
    // A default QString is null, which marks the text criterion as off. The "empty text" row
    // passes an empty but non-null string, so the text box is ticked with nothing to find; both
    // give "alle Einträge".
    const QString off;
    QTest::newRow("nothing") << false << "" << -1 << off << "Gesucht: alle Einträge";
    QTest::newRow("empty text") << false << "" << -1 << "" << "Gesucht: alle Einträge";
    QTest::newRow("before") << true << "rabKleiner" << -1 << off
                            << "Gesucht: Datum vor dem 15.03.2022";
    QTest::newRow("on") << true << "rabGleich" << -1 << off << "Gesucht: Datum am 15.03.2022";
    QTest::newRow("after") << true << "rabGroesser" << -1 << off
                           << "Gesucht: Datum nach dem 15.03.2022";
    QTest::newRow("range") << true << "rabVonBis" << -1 << off
                           << "Gesucht: Datum vom 15.03.2022 bis 31.12.2022";
    // Position 4 in the category box is "Bank"; the text row also shows that "100%" is quoted as
    // it stands.
    QTest::newRow("all three") << true << "rabVonBis" << 4 << "100%"
                               << "Gesucht: Datum vom 15.03.2022 bis 31.12.2022; Kategorie "
                                  "„Bank“; Text enthält „100%“";
}

void TestSearchHandBack::criteriaLine() {
    QFETCH(bool, datum);
    QFETCH(QString, radio);
    QFETCH(int, kategoriePos);
    QFETCH(QString, text);
    QFETCH(QString, line);
    Env env;
    QVERIFY(env.showDialog(fixtureRows()));
    env.w<QCheckBox>("chbSuDatum")->setChecked(datum);
    // An empty radio name leaves the dialog's own choice of radio in place, which only matters
    // when the date box is ticked.
    if (!radio.isEmpty()) env.w<QRadioButton>(radio.toLatin1().constData())->setChecked(true);
    env.w<QDateEdit>("dccDatumVon")->setDate(QDate(2022, 3, 15));
    // Both dates are set for every row; only the range radio uses the end date, as in "bis
    // 31.12.2022".
    env.w<QDateEdit>("dccDatumBis")->setDate(QDate(2022, 12, 31));
    env.w<QCheckBox>("chbSuKatego")->setChecked(kategoriePos >= 0);
    if (kategoriePos >= 0) env.w<QComboBox>("cobKategorie")->setCurrentIndex(kategoriePos);
    // The text box is ticked for any non-null text, including the empty string.
    env.w<QCheckBox>("chbSuEreignis")->setChecked(!text.isNull());
    env.w<QLineEdit>("tfEreignis")->setText(text);
    env.click("btnSuchen");
    QCOMPARE(env.dlg()->DruckKriterien(), line);
    // the line belongs to the hits shown, not to what the controls say afterwards
    env.w<QLineEdit>("tfEreignis")->setText(QStringLiteral("später"));
    // Flipping the date box as well shows that the stored line follows the last search, not the
    // controls.
    env.w<QCheckBox>("chbSuDatum")->setChecked(!datum);
    QCOMPARE(env.dlg()->DruckKriterien(), line);
    QVERIFY(env.noStrayBoxes());
}

void TestSearchHandBack::handBackWithoutHit() {
    Env env;
    QVERIFY(env.openCalendar(fixtureRows()));
    env.win()->dtval->setKalDatum(QDate(2022, 6, 30));
    // The fixture holds entry 4 on this day, the day's only entry as DayEntryNo 1 confirms below.
    QCOMPARE(env.opt().TagAktIndex(), 4);
    env.answers->answerWith([](QWidget *w) {
        // The dialog is shut without Beenden, so there is nothing to hand back.
        if (auto *d = qobject_cast<QDialog *>(w)) d->close();
    });
    env.win()->findChild<QAction *>(QStringLiteral("acliFindDB"))->trigger();
    QVERIFY(env.answers->waitDone());
    QTRY_VERIFY(!env.dlg()->isVisible());
    // No search ran, so SuchIndex stays at 0 and the main window keeps its day and entry.
    QCOMPARE(env.opt().SuchIndex(), 0);
    QVERIFY(env.opt().isDBOpen());
    QCOMPARE(env.win()->dtval->KalDatum(), QDate(2022, 6, 30));
    QCOMPARE(env.opt().TagAktIndex(), 4);
    QCOMPARE(env.win()->DayEntryNo(), 1);
    QVERIFY(env.noStrayBoxes());
}

void TestSearchHandBack::sessionProperties() {
    QString settings;
    {
        Env env;
        QVERIFY(env.showDialog(fixtureRows()));
        env.w<QCheckBox>("chbSuDatum")->setChecked(true);
        env.w<QCheckBox>("chbSuEreignis")->setChecked(false);
        env.w<QRadioButton>("rabGroesser")->setChecked(true);
        // Closing the dialog stores its ticks, radio and size in the program's config file under a
        // Suchen element.
        env.dlg()->resize(700, 480);
        env.dlg()->close();
        settings = env.opt().PrgConfFile();
        QFile f(settings);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray xml = f.readAll();
        // On failure the whole file content is printed.
        QVERIFY2(xml.contains("<Suchen>"), xml.constData());

        // a new program run in the same folder restores them
        env.app.reset();
        // A fresh app object in the same Env uses the same folder, so it reads the config file
        // written just before.
        env.app = std::make_unique<TTavolinApp>();
        TDlgSuchen *d = env.dlg();
        QVERIFY(d->findChild<QCheckBox *>(QStringLiteral("chbSuDatum"))->isChecked());
        QVERIFY(!d->findChild<QCheckBox *>(QStringLiteral("chbSuEreignis"))->isChecked());
        // The category box was never ticked, so it must come back unticked too.
        QVERIFY(!d->findChild<QCheckBox *>(QStringLiteral("chbSuKatego"))->isChecked());
        QVERIFY(d->findChild<QRadioButton *>(QStringLiteral("rabGroesser"))->isChecked());
        QVERIFY(!d->findChild<QRadioButton *>(QStringLiteral("rabKleiner"))->isChecked());
        // The size set before closing is restored exactly.
        QCOMPARE(d->size(), QSize(700, 480));
        QVERIFY(env.noStrayBoxes());
    }
}

QTEST_MAIN(TestSearchHandBack)
#include "tst_search_handback.moc"
