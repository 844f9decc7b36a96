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

class TestSearchHits : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void statusWhileMoving();
    void largeHitListReadInChunks();
    void noHitsKeepsSuchIndex();
    void bulkDelete_data();
    void bulkDelete();
    void bulkCategoryChange_data();
    void bulkCategoryChange();
    void work_data();
    void work();
    void printHits();
    void failures();
};

void TestSearchHits::initTestCase() {
    QApplication::setQuitOnLastWindowClosed(false);
}

// The hit list through the printer dialog into a PDF file: header, one line per hit with date,
// category and the text on one line, long texts cut at the page width, page footers.
void TestSearchHits::printHits() {
    Env env;
    QStringList rows = fixtureRows();
    rows << row(9, QStringLiteral("2022-05-01"), 2, QStringLiteral("Langer Text ").repeated(300));
    for (int i = 0; i < 120; ++i)
        rows << row(100 + i, QStringLiteral("2023-02-01"), 4,
                    QStringLiteral("Viele Treffer %1").arg(i));
    QVERIFY(env.showDialog(rows));
    const QStringList kat = env.opt().Kategorie();

    // a few hits fit on one page
    env.search(QStringLiteral("Jahr"));
    QCOMPARE(env.dlg()->HitCount(), 2);
    const QString onePage = env.tmp.filePath(QStringLiteral("treffer eins.pdf"));
    QString dialogName;
    QString proposedFile;
    env.answers->answerWith([&](QWidget *w) {
        if (auto *name = w->findChild<QLineEdit *>(QStringLiteral("filename")))
            proposedFile = name->text();
        printToPdf(onePage, &dialogName)(w);
    });
    env.click("btnDrucken");
    QVERIFY(env.answers->waitDone());
    QCOMPARE(dialogName, QStringLiteral("dlg_Printer"));
    QCOMPARE(env.dlg()->DruckListe(),
             QStringList({QStringLiteral("01.01.2022   ") + kat.at(0) +
                              QStringLiteral("   Neujahr mit Peter's Familie"),
                          QStringLiteral("01.01.2023   ") + kat.at(2) +
                              QStringLiteral("   Neues Jahr, 100 Prozent")}));
    QCOMPARE(env.dlg()->Printer().docName(), QStringLiteral("Suchergebnisse"));
    // the proposal was named after the list and the day, in the documents (else the home)
    // folder the first time
    QCOMPARE(proposedFile, QDir(TOptionClass::StartVerz(QString()))
                               .filePath(QStringLiteral("Suchergebnisse %1.pdf")
                                             .arg(QDate::currentDate().toString(Qt::ISODate))));
    QCOMPARE(pdfPages(onePage), 1);
    const QString text = pdfText(onePage);
    QVERIFY2(text.contains(QStringLiteral("Suchergebnisse")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("01.01.2022 ") + kat.at(0) +
                           QStringLiteral(" Neujahr mit Peter's Familie")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Seite 1 von 1")), qPrintable(text));
    // the criteria under the header, above the first hit
    const qsizetype header = text.indexOf(QStringLiteral("Suchergebnisse"));
    const qsizetype criteria = text.indexOf(QStringLiteral("Gesucht: Text enthält „Jahr“"));
    const qsizetype firstHit = text.indexOf(QStringLiteral("01.01.2022"));
    QVERIFY2(header >= 0 && header < criteria && criteria < firstHit, qPrintable(text));

    // line breaks become blanks, a long text ends at the page width
    env.w<QCheckBox>("chbSuEreignis")->setChecked(false);
    env.click("btnSuchen");
    QCOMPARE(env.dlg()->HitCount(), 129);
    const QString more = env.tmp.filePath(QStringLiteral("treffer alle.pdf"));
    env.answers->answerWith(printToPdf(more));
    env.click("btnDrucken");
    QVERIFY(env.answers->waitDone());
    const QStringList lines = env.dlg()->DruckListe();
    QCOMPARE(lines.size(), 129);
    QVERIFY(lines.contains(QStringLiteral("31.12.2022   ") + kat.at(4) +
                           QStringLiteral("   Silvester Feuerwerk")));
    const QString cut = lines.at(8);
    QVERIFY2(cut.startsWith(QStringLiteral("01.05.2022   ") + kat.at(1) +
                            QStringLiteral("   Langer Text Langer Text")),
             qPrintable(cut));
    QVERIFY2(cut.endsWith(QChar(0x2026)) && cut.size() < 600, qPrintable(cut));
    const int pages = pdfPages(more);
    QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));
    const QString all = pdfText(more);
    QVERIFY2(all.contains(QStringLiteral("Viele Treffer 119")), qPrintable(all));
    QVERIFY(all.contains(QStringLiteral("Seite %1 von %1").arg(pages)));
    QCOMPARE(all.count(QStringLiteral("Suchergebnisse")), pages);

    // printing reads the hits anew: the grid keeps its place and the status its hit
    QCOMPARE(env.status(), statusLine(1, 129, 1));
    QVERIFY(env.noStrayBoxes());
}

void TestSearchHits::statusWhileMoving() {
    // 12 hits from index 407 on, spread over days in reverse table order
    QStringList rows = fixtureRows();
    for (int i = 0; i < 12; ++i)
        rows << row(407 + i, QDate(2020, 1, 1).addDays(i).toString(Qt::ISODate), 1 + i % 3,
                    QStringLiteral("Termin %1").arg(i));
    Env env;
    QVERIFY(env.showDialog(rows));
    env.search(QStringLiteral("termin")); // also finds "Arzttermin" (3) on 2022-03-15, the last
    QCOMPARE(env.dlg()->HitCount(), 13);
    QCOMPARE(env.status(), statusLine(1, 13, 407));
    QCOMPARE(env.opt().SuchIndex(), 407);
    QCOMPARE(env.opt().aktSrchRecord, 1);

    // by keys: two rows down
    env.grid()->setFocus();
    QTest::keyClick(env.grid(), Qt::Key_Down);
    QTest::keyClick(env.grid(), Qt::Key_Down);
    QCOMPARE(env.status(), statusLine(3, 13, 409));
    QCOMPARE(env.opt().SuchIndex(), 409);
    QCOMPARE(env.opt().aktSrchRecord, 3);
    QCOMPARE(TOptionClass::SerialToDate(env.opt().SuchDatum()), QDate(2020, 1, 3));

    // by mouse: the last row
    const QModelIndex last = env.grid()->model()->index(12, 3);
    env.grid()->scrollTo(last);
    QTest::mouseClick(env.grid()->viewport(), Qt::LeftButton, {},
                      env.grid()->visualRect(last).center());
    QCOMPARE(env.status(), statusLine(13, 13, 3));
    QCOMPARE(TOptionClass::SerialToDate(env.opt().SuchDatum()), QDate(2022, 3, 15));
    QVERIFY(env.noStrayBoxes());
}

void TestSearchHits::largeHitListReadInChunks() {
    QStringList rows;
    const int total = 3 * TSuchListe::kChunk + 5;
    for (int i = 1; i <= total; ++i)
        rows << row(i, QDate(2000, 1, 1).addDays(i).toString(Qt::ISODate), 1,
                    QStringLiteral("Eintrag %1").arg(i));
    Env env;
    QVERIFY(env.showDialog(rows));
    env.search(QStringLiteral("eintrag"));
    // counted exactly, read only as far as the grid needs
    QCOMPARE(env.dlg()->HitCount(), total);
    QCOMPARE(env.status(), statusLine(1, total, 1));
    QCOMPARE(env.grid()->model()->rowCount(), TSuchListe::kChunk);

    // scrolling to the bottom reads the next rows
    env.grid()->verticalScrollBar()->setValue(env.grid()->verticalScrollBar()->maximum());
    QTRY_VERIFY(env.grid()->model()->rowCount() > TSuchListe::kChunk);

    // End in the grid walks on until the real last hit
    env.grid()->setFocus();
    for (int i = 0; i < 10 && env.opt().aktSrchRecord < total; ++i)
        QTest::keyClick(env.grid(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(env.status(), statusLine(total, total, total));
    QCOMPARE(env.hits().size(), total);
    QVERIFY(env.noStrayBoxes());
}

void TestSearchHits::noHitsKeepsSuchIndex() {
    Env env;
    QVERIFY(env.showDialog(fixtureRows()));
    env.search(QStringLiteral("Peter"));
    QCOMPARE(env.opt().SuchIndex(), 1);
    const double datum = env.opt().SuchDatum();
    env.search(QStringLiteral("gibt es nicht"));
    QCOMPARE(env.dlg()->HitCount(), 0);
    QCOMPARE(env.status(), statusLine(0, 0, 1));
    QCOMPARE(env.opt().SuchIndex(), 1);
    QCOMPARE(env.opt().SuchDatum(), datum);
    for (const char *name : {"btnDelete", "btnChgKat", "btnDrucken"})
        QVERIFY2(!env.w<QWidget>(name)->isEnabled(), name);
    QVERIFY(env.noStrayBoxes());
}

void TestSearchHits::bulkDelete_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("count");
    QTest::addColumn<IndexList>("remaining");
    const QString three = QStringLiteral("Es sind 3 Einträge.");
    QTest::newRow("no") << "ÄRGER" << int(QMessageBox::No) << three
                        << IndexList{1, 2, 3, 4, 5, 6, 7, 8};
    QTest::newRow("yes") << "ÄRGER" << int(QMessageBox::Yes) << three
                         << IndexList{1, 3, 5, 6, 7};
    QTest::newRow("one hit") << "Peter" << int(QMessageBox::Yes) << "Es ist 1 Eintrag."
                             << IndexList{2, 3, 4, 5, 6, 7, 8};
}

void TestSearchHits::bulkDelete() {
    QFETCH(QString, text);
    QFETCH(int, answer);
    QFETCH(QString, count);
    QFETCH(IndexList, remaining);
    Env env;
    QVERIFY(env.showDialog(fixtureRows()));
    env.search(text);
    const qint64 hits = env.dlg()->HitCount();
    env.answers->answerBox(answer);
    env.click("btnDelete");
    // the number on its own line, and Enter answers No
    QCOMPARE(env.boxTexts(),
             QStringList{QStringLiteral("Alle diese Einträge wirklich löschen?\n") + count});
    QCOMPARE(env.answers->seen().last().vorgabe, int(QMessageBox::No));

    IndexList inFile;
    for (const QVariantList &r :
         sqlRows(env.file, QStringLiteral("SELECT TAGINDEX FROM TAGEBUCH ORDER BY TAGINDEX")))
        inFile << r.first().toLongLong();
    QCOMPARE(inFile, remaining);
    if (answer == QMessageBox::Yes) {
        // the hit list is gone and hands back nothing
        QCOMPARE(env.grid()->model()->rowCount(), 0);
        QCOMPARE(env.status(), statusLine(0, 0, 0));
        QVERIFY(!env.w<QWidget>("btnDelete")->isEnabled());
    } else {
        QCOMPARE(env.dlg()->HitCount(), hits);
    }
    QVERIFY(env.noStrayBoxes());
}

void TestSearchHits::bulkCategoryChange_data() {
    QTest::addColumn<bool>("boxOn"); // "...Kategorie" ticked, so the target box is enabled
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QList<int>>("categories"); // of entries 1..8 afterwards
    QTest::addColumn<int>("copies");
    const QString question = QStringLiteral(
        "Alle diese Kategorien wirklich ändern?\nEs sind 3 Einträge.\n\nNeue Kategorie: „Bank“");
    const QList<int> before{1, 3, 2, 3, 5, 3, 1, 1};
    QTest::newRow("no") << true << int(QMessageBox::No) << question << before << 0;
    QTest::newRow("yes") << true << int(QMessageBox::Yes) << question
                         << QList<int>{1, 5, 2, 5, 5, 3, 1, 5} << 1;
    // a box that is switched off has no target, whatever it shows
    QTest::newRow("box off") << false << int(QMessageBox::Ok)
                             << QStringLiteral("Bitte kreuzen Sie „...Kategorie“ an und wählen "
                                               "Sie die Kategorie, die alle gefundenen Einträge "
                                               "erhalten sollen.")
                             << before << 0;
}

void TestSearchHits::bulkCategoryChange() {
    QFETCH(bool, boxOn);
    QFETCH(int, answer);
    QFETCH(QString, box);
    QFETCH(QList<int>, categories);
    QFETCH(int, copies);
    Env env;
    QVERIFY(env.showDialog(fixtureRows()));
    env.search(QStringLiteral("ärger"));
    QCOMPARE(env.hits(), IndexList({8, 2, 4}));
    // the target category is chosen after the search
    env.w<QComboBox>("cobKategorie")->setCurrentIndex(4); // Bank
    env.w<QCheckBox>("chbSuKatego")->setChecked(boxOn);
    env.answers->answerBox(answer);
    env.click("btnChgKat");
    QCOMPARE(env.boxTexts(), QStringList{box});
    // a question whose Yes changes every hit waits for a Yes: Enter answers No
    if (boxOn) QCOMPARE(env.answers->seen().last().vorgabe, int(QMessageBox::No));

    QList<int> inFile;
    const QString byIndex = QStringLiteral("SELECT KATEGORIE FROM TAGEBUCH ORDER BY TAGINDEX");
    for (const QVariantList &r : sqlRows(env.file, byIndex))
        inFile << r.first().toInt();
    QCOMPARE(inFile, categories);
    // a copy of the calendar as it was before the change
    const QStringList made = TSicherung().Kopien(env.file);
    QCOMPARE(made.size(), copies);
    if (copies > 0) {
        QList<int> inCopy;
        for (const QVariantList &r : sqlRows(made.first(), byIndex))
            inCopy << r.first().toInt();
        QCOMPARE(inCopy, QList<int>({1, 3, 2, 3, 5, 3, 1, 1}));
    }
    // the same search again shows the stored values (8 and 2 share a day and now a category)
    IndexList hits = env.hits();
    std::sort(hits.begin(), hits.end());
    QCOMPARE(hits, IndexList({2, 4, 8}));
    if (answer == QMessageBox::Yes)
        for (int r = 0; r < 3; ++r)
            QCOMPARE(env.cell(r, 2), QStringLiteral("Bank"));
    QVERIFY(env.noStrayBoxes());
}

// The work beside the GUI thread: a change is one transaction, a stop leaves the file as it was.
void TestSearchHits::work_data() {
    QTest::addColumn<QString>("what"); // "delete" or "category"
    QTest::addColumn<bool>("stopFirst");
    QTest::addColumn<bool>("failOn4"); // a trigger refuses the change of entry 4
    QTest::addColumn<qint64>("result"); // -1: throws
    QTest::addColumn<QList<int>>("categories"); // of entries 1..8 afterwards, 0: deleted

    const QList<int> before{1, 3, 2, 3, 5, 3, 1, 1};
    QTest::newRow("delete") << "delete" << false << false << qint64(3)
                            << QList<int>{1, 0, 2, 0, 5, 3, 1, 0};
    QTest::newRow("delete, one refused") << "delete" << false << true << qint64(-1) << before;
    QTest::newRow("delete, stopped") << "delete" << true << false << qint64(-1) << before;
    QTest::newRow("category") << "category" << false << false << qint64(3)
                              << QList<int>{1, 7, 2, 7, 5, 3, 1, 7};
    QTest::newRow("category, one refused") << "category" << false << true << qint64(-1) << before;
    QTest::newRow("category, stopped") << "category" << true << false << qint64(-1) << before;
}

void TestSearchHits::work() {
    QFETCH(QString, what);
    QFETCH(bool, stopFirst);
    QFETCH(bool, failOn4);
    QFETCH(qint64, result);
    QFETCH(QList<int>, categories);
    Env env;
    QVERIFY(env.openCalendar(fixtureRows()));
    env.win()->CloseCalendar();
    if (failOn4)
        QVERIFY(sqlExec(env.file, {QStringLiteral(
                                      "CREATE TRIGGER nein4 BEFORE %1 ON TAGEBUCH WHEN OLD.TAGINDEX "
                                      "= 4 BEGIN SELECT RAISE(ABORT, 'nicht 4'); END;")
                                      .arg(what == QLatin1String("delete") ? "DELETE" : "UPDATE")}));

    TSuchSteuerung steuerung;
    if (stopFirst) steuerung.Abbrechen();
    const std::vector<qint64> keys{8, 2, 4};
    qint64 done = -1;
    try {
        done = what == QLatin1String("delete")
                   ? TSuchArbeit::Loeschen(env.file, env.opt(), keys, steuerung)
                   : TSuchArbeit::KategorieSetzen(env.file, env.opt(), keys, 7, steuerung);
    } catch (const TAbbruch &) {
        QVERIFY(stopFirst);
    } catch (const TavolinError &e) {
        QVERIFY(!stopFirst);
        QVERIFY2(e.message().contains(QStringLiteral("nicht 4")), qPrintable(e.message()));
    }
    QCOMPARE(done, result);
    QList<int> inFile;
    for (int i = 1; i <= 8; ++i) {
        const QList<QVariantList> r = sqlRows(
            env.file, QStringLiteral("SELECT KATEGORIE FROM TAGEBUCH WHERE TAGINDEX = %1").arg(i));
        inFile << (r.isEmpty() ? 0 : r.first().first().toInt());
    }
    QCOMPARE(inFile, categories);

    // a search told to stop ends without hits
    TSuchSteuerung stop;
    stop.Abbrechen();
    TSuchKriterien k;
    k.Ereignis = true;
    k.Text = QStringLiteral("a");
    QVERIFY_THROWS_EXCEPTION(
        TAbbruch,
        TSuchArbeit::Treffer(env.file, env.opt(), TSuchAbfrage::BuildWhere(env.opt(), k), stop));
    // and one that runs reports its end
    TSuchSteuerung run;
    QVERIFY(!TSuchArbeit::Treffer(env.file, env.opt(), TSuchAbfrage::BuildWhere(env.opt(), k), run)
                 .empty());
    QCOMPARE(run.Promille(), 1000);
}

void TestSearchHits::failures() {
    Env env;
    QVERIFY(env.openCalendar(fixtureRows()));
    env.win()->CloseCalendar();

    // a search the file cannot answer: its table is gone
    env.answers->skip = env.guard->skip;
    env.dlg()->show();
    QVERIFY(QTest::qWaitForWindowExposed(env.dlg()));
    QVERIFY(sqlExec(env.file, {QStringLiteral("DROP TABLE TAGEBUCH;")}));
    env.answers->answerBox(QMessageBox::Ok);
    env.search(QStringLiteral("ärger"));
    QVERIFY(env.answers->waitDone());
    QCOMPARE(env.boxTexts().size(), 1);
    QVERIFY2(env.boxTexts().first().startsWith(
                 QStringLiteral("Fehler beim Laden der Suchergebnisse:\n")),
             qPrintable(env.boxTexts().first()));
    QCOMPARE(env.dlg()->HitCount(), 0);
    QVERIFY(env.dlg()->isVisible());
    env.dlg()->close();

    // the calendar file vanished: one box, the dialog stays usable and searches nothing
    QVERIFY(QFile::remove(env.file));
    env.answers->answerBox(QMessageBox::Ok);
    env.dlg()->show();
    QVERIFY(env.answers->waitDone());
    QCOMPARE(env.boxTexts().size(), 2);
    QVERIFY2(
        env.boxTexts().last().startsWith(QStringLiteral("Fehler beim Öffnen des Kalenders:\n")),
        qPrintable(env.boxTexts().last()));
    QVERIFY(!env.dlg()->Connected());
    env.search(QStringLiteral("x"));
    QCOMPARE(env.dlg()->HitCount(), 0);
    QVERIFY(!env.w<QWidget>("btnDelete")->isEnabled());
    QVERIFY(!QFile::exists(env.file));
    QVERIFY(env.noStrayBoxes());
}

QTEST_MAIN(TestSearchHits)
#include "tst_search_hits.moc"
