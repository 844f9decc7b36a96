// The search as it runs: the order of the hits the work function sorts itself, and a running
// search cancelled through its progress window in the real dialog.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>

#include "dlgsearchdb.h"
#include "mainenv.h"
#include "suchabfrage.h"
#include "suchliste.h"

namespace {

using IndexList = QList<qint64>;

QString row(qint64 index, const QString &datum, const QString &kategorie, const QString &text) {
    return QStringLiteral("INSERT INTO TAGEBUCH VALUES(%1,%2,%3,'%4');")
        .arg(index)
        .arg(datum, kategorie, text);
}

QString statusLine(qint64 no, qint64 count, qint64 index) {
    return QStringLiteral("Eintrag %1 von %2, Index: %3").arg(no).arg(count).arg(index);
}

} // namespace

class TestSuchlauf : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void order_data();
    void order();
    void firstRows_data();
    void firstRows();
    void cancel_data();
    void cancel();
};

void TestSuchlauf::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

// The hits come in date and category order, equal ones by their key; a date or category the
// program never writes still finds every hit, in SQLite's order of such values.
void TestSuchlauf::order_data() {
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<IndexList>("expected");

    const QString d1 = QStringLiteral("'2022-03-15'");
    const QString d2 = QStringLiteral("'2021-12-31'");
    const QString d3 = QStringLiteral("'0999-01-01'");
    QTest::newRow("dates, then categories, then keys")
        << QStringList{row(1, d1, "3", "x"), row(2, d2, "5", "x"), row(3, d1, "1", "x"),
                       row(4, d1, "3", "x"), row(5, d3, "9", "x"), row(6, d1, "12", "x"),
                       row(7, d2, "5", "x"), row(8, d1, "2", "ohne")}
        << IndexList{5, 2, 7, 3, 1, 4, 6};
    QTest::newRow("a date without leading zeros")
        << QStringList{row(1, d1, "3", "x"), row(2, "'2022-3-1'", "1", "x"), row(3, d2, "1", "x")}
        << IndexList{3, 1, 2};
    QTest::newRow("a date of ten characters that is none")
        << QStringList{row(1, d1, "3", "x"), row(2, "'2022-03-1 '", "1", "x"),
                       row(3, "'2022/03/14'", "1", "x"), row(4, d2, "1", "x")}
        << IndexList{4, 2, 1, 3};
    QTest::newRow("a date stored as a number sorts first")
        << QStringList{row(1, d1, "3", "x"), row(2, "20990101", "1", "x"), row(3, d2, "1", "x")}
        << IndexList{2, 3, 1};
    QTest::newRow("a category stored as text sorts last on its day")
        << QStringList{row(1, d1, "'Arzt'", "x"), row(2, d1, "7", "x"), row(3, d2, "1", "x")}
        << IndexList{3, 2, 1};
    QTest::newRow("a category with a fraction")
        << QStringList{row(1, d1, "2", "x"), row(2, d1, "1.5", "x"), row(3, d1, "1", "x")}
        << IndexList{3, 2, 1};
    QTest::newRow("no hit") << QStringList{row(1, d1, "2", "ohne")} << IndexList{};
}

void TestSuchlauf::order() {
    QFETCH(QStringList, rows);
    QFETCH(IndexList, expected);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    TOptionClass options;
    const QString file = tmp.filePath(QStringLiteral("ordnung.db"));
    QVERIFY(makeCalendarFile(options, file, rows));

    TSuchKriterien k;
    k.Ereignis = true;
    k.Text = QStringLiteral("X");
    TSuchSteuerung steuerung;
    const std::vector<qint64> keys =
        TSuchArbeit::Treffer(file, options, TSuchAbfrage::BuildWhere(options, k), steuerung);
    QCOMPARE(IndexList(keys.begin(), keys.end()), expected);
    QCOMPARE(steuerung.Promille(), 1000);
}

// The first rows read beside the GUI thread show the same as the rows the list reads itself:
// every column, a key whose row is gone, and more hits than one read takes.
void TestSuchlauf::firstRows_data() {
    QTest::addColumn<int>("entries");
    QTest::addColumn<IndexList>("gone"); // keys of hits deleted after the search

    QTest::newRow("a few hits") << 3 << IndexList{};
    QTest::newRow("a hit gone since the search") << 3 << IndexList{2};
    QTest::newRow("more hits than one read") << TSuchListe::kChunk + 5 << IndexList{7};
    QTest::newRow("no hit") << 0 << IndexList{};
}

void TestSuchlauf::firstRows() {
    QFETCH(int, entries);
    QFETCH(IndexList, gone);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    TOptionClass options;
    const QString file = tmp.filePath(QStringLiteral("erste.db"));
    QStringList rows{row(100000, QStringLiteral("'2020-02-02'"), QStringLiteral("1"), "ohne")};
    for (int i = 1; i <= entries; ++i)
        rows << row(i, QStringLiteral("'2021-03-%1'").arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
                    QString::number(i % 5 + 1), QStringLiteral("Zeile %1 mit x\\n").arg(i));
    QVERIFY(makeCalendarFile(options, file, rows));
    TSuchKriterien k;
    k.Ereignis = true;
    k.Text = QStringLiteral("x");
    TSuchSteuerung steuerung;
    std::vector<qint64> keys =
        TSuchArbeit::Treffer(file, options, TSuchAbfrage::BuildWhere(options, k), steuerung);
    QCOMPARE(static_cast<int>(keys.size()), entries);

    const QString name = QStringLiteral("tst_erste");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        QVERIFY(db.open());
        for (qint64 key : gone)
            QVERIFY(QSqlQuery(db).exec(
                QStringLiteral("DELETE FROM TAGEBUCH WHERE TAGINDEX = %1").arg(key)));
        const TSuchListe::TErsteZeilen first = TSuchListe::ErsteZeilen(file, keys, options);
        TSuchListe ahead, self, before;
        // no connection: the first rows must come from what was read before
        ahead.Open(QSqlDatabase(), keys, options, first);
        self.Open(db, keys, options);
        QCOMPARE(ahead.rowCount(), self.rowCount());
        QCOMPARE(ahead.rowCount(), std::min(entries, TSuchListe::kChunk));
        QCOMPARE(ahead.columnCount(), 4);
        for (int r = 0; r < self.rowCount(); ++r)
            for (int c = 0; c < self.columnCount(); ++c)
                for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole)})
                    QCOMPARE(ahead.data(ahead.index(r, c), role),
                             self.data(self.index(r, c), role));
        QCOMPARE(ahead.CurrentIndexText(), self.CurrentIndexText());
        ahead.Close();
        before.Open(db, keys, options, first);
        // the rows further down come from the connection, as before
        before.MoveTo(entries - 1);
        self.MoveTo(entries - 1);
        QCOMPARE(before.rowCount(), self.rowCount());
        if (entries > 0) QCOMPARE(before.CurrentIndexText(), QString::number(keys.back()));
        before.Close();
        self.Close();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// A search long enough to show its progress window, cancelled there or by closing the dialog:
// the hits of the search before stay (or none), the progress window goes, and the dialog
// takes the next search.
void TestSuchlauf::cancel_data() {
    QTest::addColumn<bool>("searchFirst");
    QTest::addColumn<bool>("closeDialog");

    QTest::newRow("cancel button, earlier hits stay") << true << false;
    QTest::newRow("cancel button, no hits before") << false << false;
    QTest::newRow("dialog closed while searching") << true << true;
}

void TestSuchlauf::cancel() {
    QFETCH(bool, searchFirst);
    QFETCH(bool, closeDialog);
    Env env;
    QVERIFY(env.ready());
    TDlgSuchen *dlg = env.app->dlgSuchen();
    const auto isSearchDialog = [](QWidget *w) { return qobject_cast<TDlgSuchen *>(w) != nullptr; };
    env.guard->skip = isSearchDialog;
    env.answers->skip = isSearchDialog;

    // Long entries of one letter and a pattern that fits each of them almost everywhere but
    // never at its end: every entry costs the comparison some milliseconds, so the whole
    // search runs far longer than the progress window's delay on any machine.
    const QString lang(8000, QLatin1Char('a'));
    QStringList rows;
    for (int i = 1; i <= 1500; ++i)
        rows << row(i, QStringLiteral("'2020-01-01'"), QStringLiteral("1"), lang);
    rows << row(2001, QStringLiteral("'2023-05-02'"), QStringLiteral("2"), "Kurzer Eintrag")
         << row(2002, QStringLiteral("'2023-05-01'"), QStringLiteral("3"), "Noch ein kurzer");
    const QString file = env.path(QStringLiteral("lang.db"));
    QVERIFY(makeCalendarFile(env.opt(), file, rows));
    env.opt().setDatenbankVerz(env.tmp.path() + QLatin1Char('/'));
    env.opt().setDatenbankName(QStringLiteral("lang.db"));

    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg));
    QVERIFY(dlg->Connected());
    auto *grid = dlg->findChild<QTableView *>(QStringLiteral("dbgSuchen"));
    auto *status = dlg->findChild<QLabel *>(QStringLiteral("lbSatzAnzahl"));
    auto *text = dlg->findChild<QLineEdit *>(QStringLiteral("tfEreignis"));
    auto *suchen = dlg->findChild<QPushButton *>(QStringLiteral("btnSuchen"));
    dlg->findChild<QCheckBox *>(QStringLiteral("chbSuDatum"))->setChecked(false);
    dlg->findChild<QCheckBox *>(QStringLiteral("chbSuKatego"))->setChecked(false);
    dlg->findChild<QCheckBox *>(QStringLiteral("chbSuEreignis"))->setChecked(true);
    const auto gridKeys = [grid] {
        IndexList l;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            l << grid->model()->index(r, 0).data().toLongLong();
        return l;
    };

    IndexList before;
    if (searchFirst) {
        text->setText(QStringLiteral("kurz"));
        QTest::mouseClick(suchen, Qt::LeftButton);
        before = {2002, 2001};
        QCOMPARE(gridKeys(), before);
    }
    const QString statusBefore = status->text();

    bool progressSeen = false;
    env.answers->answerWith([&](QWidget *w) {
        auto *progress = qobject_cast<QProgressDialog *>(w);
        if (!progress) return;
        progressSeen = true;
        if (closeDialog) {
            dlg->reject();
        } else {
            auto *button = progress->findChild<QPushButton *>(QStringLiteral("btnAbbrechen"));
            if (button) QTest::mouseClick(button, Qt::LeftButton);
        }
    });
    QString slow;
    for (int i = 0; i < 200; ++i)
        slow += QStringLiteral("a_");
    text->setText(slow + QLatin1Char('b'));
    QTest::mouseClick(suchen, Qt::LeftButton);
    QVERIFY(env.answers->waitDone());
    QVERIFY(progressSeen);
    QCoreApplication::processEvents();

    QTRY_VERIFY(dlg->findChildren<QProgressDialog *>().isEmpty());
    if (closeDialog) {
        // closing waits for the search to end, then the dialog goes
        QTRY_VERIFY(!dlg->isVisible());
        QVERIFY(!dlg->Connected());
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg));
        QVERIFY(dlg->Connected());
    } else {
        // a finished search would have emptied the grid; a cancelled one keeps what was there
        QVERIFY(dlg->isVisible());
        QCOMPARE(gridKeys(), before);
        QCOMPARE(status->text(), statusBefore);
        QCOMPARE(dlg->HitCount(), qint64(before.size()));
        for (const char *name : {"btnDelete", "btnChgKat", "btnDrucken"})
            QCOMPARE(dlg->findChild<QPushButton *>(QString::fromLatin1(name))->isEnabled(),
                     searchFirst);
    }
    text->setText(QStringLiteral("noch"));
    QTest::mouseClick(suchen, Qt::LeftButton);
    QCOMPARE(gridKeys(), IndexList{2002});
    QCOMPARE(status->text(), statusLine(1, 1, 2002));
    QVERIFY(env.noStrayBoxes());
    dlg->close();
}

QTEST_MAIN(TestSuchlauf)
#include "tst_suchlauf.moc"
