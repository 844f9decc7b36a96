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

class TestSearchConditions : public QObject {
    Q_OBJECT

private slots:
    // The application is kept from quitting when its last window closes, so the dialogs and boxes
    // that each test opens and closes do not end the test run.
    void initTestCase();
    void formControls();
    void enabling();
    void conditions_data();
    void conditions();
    void likeFunction_data();
    void likeFunction();
    void gridDisplay();
    void typedForms_data();
    void typedForms();
    void shownAsTyped_data();
    void shownAsTyped();
    void enterSearches();
};

void TestSearchConditions::initTestCase() {
    QApplication::setQuitOnLastWindowClosed(false);
}

// Checks every named control for its exact caption and tooltip, the cream edit background, the
// start values, and the settings of the hit grid.
void TestSearchConditions::formControls() {
    Env env;
    QVERIFY(env.showDialog(fixtureRows()));
    QCOMPARE(env.dlg()->windowTitle(), QStringLiteral("Tavolin — Tagebuch durchsuchen"));

    // An empty hint means the control must have no tooltip at all, because the comparison is
    // against the widget's full tooltip.
    struct Control {
        const char *name;
        const char *text;
        const char *hint;
    };
    const Control controls[] = {
        {"grbSuchNach", "Suchen nach...", ""},
        {"chbSuDatum", "...Datum", ""},
        {"chbSuKatego", "...Kategorie", ""},
        {"chbSuEreignis", "...Ereignis", ""},
        {"grbSuchDatum", "Gesuchtes Datum...", ""},
        {"rabKleiner", "...kleiner als", ""},
        {"rabGleich", "...gleich wie", ""},
        {"rabGroesser", "...größer als", ""},
        {"rabVonBis", "...von ...bis", ""},
        {"Label2", "Von...", ""},
        {"Label1", "...bis", ""},
        {"Label3", "Kategorie", ""},
        {"Label4", "Ereignis enthält Text...", ""},
        {"btnSuchen", "&Suchen", "... beginnen"},
        {"btnDelete", "&Löschen", "... aller gefundenen Einträge"},
        {"btnChgKat", "&Kategorie", "... in allen gefundenen Einträgen ersetzen"},
        {"btnDrucken", "&Drucken", "... aller gefundenen Einträge"},
        {"btnHilfe", "Hilfe", "... zum Suchen"},
        {"btnBack", "Beenden", "... und selektierten Datensatz übergeben"},
    };
    // The widget kind decides which text is read: a button's text, a label's text or a group box's
    // title. A widget of any other kind yields an empty text, so it can only pass with an empty
    // expected caption.
    for (const Control &c : controls) {
        QWidget *wdg = env.w<QWidget>(c.name);
        QVERIFY2(wdg, c.name);
        QString text;
        if (auto *b = qobject_cast<QAbstractButton *>(wdg)) text = b->text();
        if (auto *l = qobject_cast<QLabel *>(wdg)) text = l->text();
        if (auto *g = qobject_cast<QGroupBox *>(wdg)) text = g->title();
        QCOMPARE(text, QString::fromUtf8(c.text));
        QCOMPARE(wdg->toolTip(), QString::fromUtf8(c.hint));
    }
    // The Base palette role is the background colour of edits, lists and grids, so this checks the
    // fill behind typed text, not the window colour.
    const QColor cream(255, 251, 240);
    for (const char *name :
         {"chbSuDatum", "chbSuKatego", "chbSuEreignis", "rabKleiner", "rabGleich", "rabGroesser",
          "rabVonBis", "cobKategorie", "tfEreignis", "dbgSuchen"})
        QVERIFY2(env.w<QWidget>(name)->palette().color(QPalette::Base) == cream, name);

    // the categories of the calendar, the first one selected; both dates today
    auto *combo = env.w<QComboBox>("cobKategorie");
    // The combo shows as many items as it holds, so the whole category list opens without a scroll
    // bar.
    QCOMPARE(combo->count(), 22);
    QCOMPARE(combo->currentText(), QStringLiteral("Arbeit"));
    QCOMPARE(combo->maxVisibleItems(), 22);
    QCOMPARE(env.w<QDateEdit>("dccDatumVon")->date(), QDate::currentDate());
    QCOMPARE(env.w<QDateEdit>("dccDatumBis")->date(), QDate::currentDate());
    // the text criterion is on at first and its edit has the focus
    QVERIFY(env.w<QCheckBox>("chbSuEreignis")->isChecked());
    QVERIFY(env.w<QRadioButton>("rabKleiner")->isChecked());
    // Focus is only set once the event loop has run after showing the dialog, so the check is
    // retried until it holds or times out.
    QTRY_VERIFY(env.w<QLineEdit>("tfEreignis")->hasFocus());

    // a read-only grid of whole rows with movable, resizable columns
    env.search(QStringLiteral("a"));
    QTableView *grid = env.grid();
    QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    QVERIFY(grid->horizontalHeader()->sectionsMovable());
    QCOMPARE(grid->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    QCOMPARE(grid->model(), env.app->dataModule()->suchQry());
    QVERIFY(env.noStrayBoxes());
}

// Walks the checkbox and radio dependencies one by one, then checks that hits enable the bulk
// buttons and that the help box leaves the hits untouched.
void TestSearchConditions::enabling() {
    Env env;
    QVERIFY(env.showDialog(fixtureRows()));
    const auto enabled = [&env](const char *name) { return env.w<QWidget>(name)->isEnabled(); };
    // Before any search the status line reports zero for all three counts.
    QCOMPARE(env.status(), statusLine(0, 0, 0));
    for (const char *name : {"btnDelete", "btnChgKat", "btnDrucken", "rabKleiner", "dccDatumVon",
                             "dccDatumBis", "cobKategorie"})
        QVERIFY2(!enabled(name), name);
    for (const char *name : {"btnSuchen", "btnHilfe", "btnBack", "tfEreignis"})
        QVERIFY2(enabled(name), name);

    env.w<QCheckBox>("chbSuDatum")->setChecked(true);
    for (const char *name : {"rabKleiner", "rabGleich", "rabGroesser", "rabVonBis", "dccDatumVon"})
        QVERIFY2(enabled(name), name);
    // Only the "from ... to" radio needs a second date, so that edit stays disabled under the
    // default "before" radio.
    QVERIFY(!enabled("dccDatumBis"));
    env.w<QRadioButton>("rabVonBis")->setChecked(true);
    QVERIFY(enabled("dccDatumBis"));
    env.w<QCheckBox>("chbSuKatego")->setChecked(true);
    QVERIFY(enabled("cobKategorie"));
    env.w<QCheckBox>("chbSuEreignis")->setChecked(false);
    QVERIFY(!enabled("tfEreignis"));
    // Turning the date criterion off disables its radios and both date edits, even while the range
    // radio is still selected.
    env.w<QCheckBox>("chbSuDatum")->setChecked(false);
    QVERIFY(!enabled("dccDatumBis"));
    QVERIFY(!enabled("rabVonBis"));

    // hits enable the bulk buttons
    env.search(QStringLiteral("ärger"));
    for (const char *name : {"btnDelete", "btnChgKat", "btnDrucken"})
        QVERIFY2(enabled(name), name);

    // "Hilfe" explains the search in an info box and leaves the hits as they are
    const qint64 hits = env.dlg()->HitCount();
    QVERIFY(hits > 0);
    // The answer is arranged before the click, because the modal box opens while the click is
    // still being handled.
    env.answers->answerBox(QMessageBox::Ok);
    env.click("btnHilfe");
    QVERIFY(env.answers->waitDone());
    QCOMPARE(env.answers->seen().size(), 1);
    QCOMPARE(env.answers->seen().at(0).title, QStringLiteral("Tavolin"));
    const QString help = env.answers->seen().at(0).text;
    // The help must name each criterion, the case-insensitive matching, both bulk buttons in
    // German quotation marks and the Enter key.
    for (const char *part : {"Datum", "Kategorie", "Ereignis", "Groß- und Kleinschreibung",
                             "„Löschen“", "„Kategorie“", "Eingabetaste"})
        QVERIFY2(help.contains(QString::fromUtf8(part)), part);
    QCOMPARE(env.dlg()->HitCount(), hits);
    QVERIFY(env.noStrayBoxes());
}

// Each row sets the three criteria, then names the expected WHERE text and the TAGINDEX values in
// grid order. The grid order is the table order only while no criterion applies. Row "on, ordered
// by category" shows hits from one day coming back by category as 8, 3, 2.
void TestSearchConditions::conditions_data() {
    QTest::addColumn<bool>("datum");
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QDate>("von");
    QTest::addColumn<QDate>("bis");
    // The combo position is one below the stored category: position 2 gives KATEGORIE = '3' in the
    // row "third category".
    QTest::addColumn<int>("kategoriePos"); // -1: criterion off
    QTest::addColumn<QString>("text");     // null: criterion off
    QTest::addColumn<QString>("condition");
    QTest::addColumn<IndexList>("expected");

    // An invalid date leaves that edit unchanged. A null string turns the text criterion off,
    // while an empty but non-null string keeps it on with nothing to match.
    const QDate none;
    const QString off;
    const QString like = QStringLiteral("EREIGNIS LIKE ?");
    QTest::newRow("no criterion: table order")
        << false << "" << none << none << -1 << off << "" << IndexList{1, 2, 3, 4, 5, 6, 7, 8};
    // The text checkbox is on here, yet an empty text adds no clause at all, so every row comes
    // back.
    QTest::newRow("empty text: no condition") << false << "" << none << none << -1 << ""
                                              << "" << IndexList{1, 2, 3, 4, 5, 6, 7, 8};
    QTest::newRow("before") << true << "rabKleiner" << QDate(2022, 3, 15) << none << -1 << off
                            << "DATUM < '2022-03-15'" << IndexList{7, 1};
    QTest::newRow("on, ordered by category")
        << true << "rabGleich" << QDate(2022, 3, 15) << none << -1 << off << "DATUM = '2022-03-15'"
        << IndexList{8, 3, 2};
    QTest::newRow("after") << true << "rabGroesser" << QDate(2022, 6, 30) << none << -1 << off
                           << "DATUM > '2022-06-30'" << IndexList{5, 6};
    QTest::newRow("range, both ends included")
        << true << "rabVonBis" << QDate(2022, 1, 1) << QDate(2022, 12, 31) << -1 << off
        << "DATUM >= '2022-01-01' AND DATUM <= '2022-12-31'" << IndexList{1, 8, 3, 2, 4, 5};
    // The ends are not swapped: the statement keeps the reversed bounds and so matches no row.
    QTest::newRow("range backwards finds nothing")
        << true << "rabVonBis" << QDate(2022, 12, 31) << QDate(2022, 1, 1) << -1 << off
        << "DATUM >= '2022-12-31' AND DATUM <= '2022-01-01'" << IndexList{};
    QTest::newRow("third category")
        << false << "" << none << none << 2 << off << "KATEGORIE = '3'" << IndexList{2, 4, 6};
    // The apostrophe would break a quoted SQL literal. The text is bound to the placeholder
    // instead, so it needs no quoting and the condition stays the same for every text.
    QTest::newRow("single quote") << false << "" << none << none << -1 << "Peter's" << like
                                  << IndexList{1};
    QTest::newRow("percent is any run")
        << false << "" << none << none << -1 << "100%" << like << IndexList{3, 6};
    QTest::newRow("underscore is any one")
        << false << "" << none << none << -1 << "auto_w" << like << IndexList{7, 4};
    QTest::newRow("umlaut lower finds upper")
        << false << "" << none << none << -1 << "ärger" << like << IndexList{8, 2, 4};
    QTest::newRow("umlaut upper finds lower")
        << false << "" << none << none << -1 << "ÄRGERLICH" << like << IndexList{4};
    QTest::newRow("all three")
        << true << "rabVonBis" << QDate(2022, 1, 1) << QDate(2022, 12, 31) << 2 << "Ärger"
        << "DATUM >= '2022-01-01' AND DATUM <= '2022-12-31' AND KATEGORIE = '3' AND " + like
        << IndexList{2, 4};
}

// Sets up the criteria from the data row, searches, and compares the generated condition, the hit
// order and the hit count.
void TestSearchConditions::conditions() {
    QFETCH(bool, datum);
    QFETCH(QString, radio);
    QFETCH(QDate, von);
    QFETCH(QDate, bis);
    QFETCH(int, kategoriePos);
    QFETCH(QString, text);
    QFETCH(QString, condition);
    QFETCH(IndexList, expected);

    Env env;
    QVERIFY(env.showDialog(fixtureRows()));
    env.w<QCheckBox>("chbSuDatum")->setChecked(datum);
    // Widget lookup takes a C string, so the radio's object name is converted to Latin-1 bytes.
    if (!radio.isEmpty()) env.w<QRadioButton>(radio.toLatin1().constData())->setChecked(true);
    if (von.isValid()) env.w<QDateEdit>("dccDatumVon")->setDate(von);
    if (bis.isValid()) env.w<QDateEdit>("dccDatumBis")->setDate(bis);
    env.w<QCheckBox>("chbSuKatego")->setChecked(kategoriePos >= 0);
    if (kategoriePos >= 0) env.w<QComboBox>("cobKategorie")->setCurrentIndex(kategoriePos);
    // The checkbox follows isNull, not isEmpty, so the row "empty text" searches with the
    // criterion on.
    env.w<QCheckBox>("chbSuEreignis")->setChecked(!text.isNull());
    env.w<QLineEdit>("tfEreignis")->setText(text);
    env.click("btnSuchen");

    QCOMPARE(env.dlg()->Condition(), condition);
    QCOMPARE(env.hits(), expected);
    QCOMPARE(env.dlg()->HitCount(), expected.size());
    // the search text never becomes part of the statement
    if (!text.isEmpty()) QVERIFY(!env.dlg()->Condition().contains(text));
    QVERIFY(env.noStrayBoxes());
}

// Drives the registered LIKE replacement directly. The pattern is in typed form and the text in
// stored form. An expected null stands for an SQL NULL result.
void TestSearchConditions::likeFunction_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text"); // as stored
    QTest::addColumn<QString>("escape"); // null: no ESCAPE clause
    QTest::addColumn<QVariant>("expected");

    const QString none;
    const QString bs = QStringLiteral("\\");
    QTest::newRow("ascii case") << "%ARZT%"
                                << "Arzttermin" << none << QVariant(1);
    QTest::newRow("umlaut case") << "%öl%"
                                 << "ÖLWECHSEL" << none << QVariant(1);
    // Matching folds case only; an umlaut never matches its base letter.
    QTest::newRow("accents stay apart") << "%ä%"
                                        << "a" << none << QVariant(0);
    QTest::newRow("kelvin sign is k") << "%k%" << QStringLiteral("\u212A") << none << QVariant(1);
    QTest::newRow("anchor after an umlaut") << "%özlem%"
                                            << "Grüße an ÖZLEM!" << none << QVariant(1);
    QTest::newRow("nothing before the anchor") << "%öz%"
                                               << "zahl" << none << QVariant(0);
    QTest::newRow("wrong umlaut before the anchor") << "%öz%"
                                                    << "Äz öy" << none << QVariant(0);
    QTest::newRow("underscore is one character") << "_rger"
                                                 << "Ärger" << none << QVariant(1);
    QTest::newRow("underscore needs one") << "_Ärger"
                                          << "Ärger" << none << QVariant(0);
    QTest::newRow("prefix") << "über%"
                            << "Übermorgen" << none << QVariant(1);
    QTest::newRow("not a prefix") << "über%"
                                  << "drüber" << none << QVariant(0);
    QTest::newRow("inner wildcard") << "%a%b%"
                                    << "xAyyB" << none << QVariant(1);
    // In "%100%%" the middle percent may match a single "0", so "Seite 1000" matches.
    QTest::newRow("percent is any run") << "%100%%"
                                        << "Seite 1000" << none << QVariant(1);
    QTest::newRow("underscore is any one") << "%auto_w%"
                                           << "autoXwaschen" << none << QVariant(1);
    QTest::newRow("underscore is not none") << "%auto_w%"
                                            << "autowaschen" << none << QVariant(0);
    QTest::newRow("escaped percent") << "100\\%"
                                     << "100%" << bs << QVariant(1);
    QTest::newRow("escaped percent, other text") << "100\\%"
                                                 << "1000" << bs << QVariant(0);
    // A trailing escape character with nothing to escape yields no match rather than an error.
    QTest::newRow("escape at the end") << "abc\\"
                                       << "abc" << bs << QVariant(0);
    QTest::newRow("empty pattern") << ""
                                   << "" << none << QVariant(1);
    QTest::newRow("needle longer than text") << "%längertext%"
                                             << "läng" << none << QVariant(0);
    // A NULL text gives NULL, not 0, in line with SQL's LIKE.
    QTest::newRow("null text") << "%a%" << QString() << none << QVariant();

    // full case folding
    QTest::newRow("ss finds ß") << "%strasse%"
                                << "Hauptstraße 5" << none << QVariant(1);
    QTest::newRow("ß finds ss") << "%straße%"
                                << "HAUPTSTRASSE" << none << QVariant(1);
    QTest::newRow("capital ß finds ss") << QStringLiteral("%STRA\u1E9EE%") << "strasse" << none
                                        << QVariant(1);
    QTest::newRow("ss finds capital ß") << "%strasse%" << QStringLiteral("STRA\u1E9EE") << none
                                        << QVariant(1);
    QTest::newRow("ß anchors in a word") << "%grüße%"
                                         << "Viele GRÜSSE" << none << QVariant(1);
    QTest::newRow("one s is no ß") << "%strase%"
                                   << "Straße" << none << QVariant(0);
    QTest::newRow("fi finds the ligature") << "%finden%" << QStringLiteral("\uFB01nden") << none
                                           << QVariant(1);
    QTest::newRow("the ligature finds fi") << QStringLiteral("%\uFB01nden%") << "FINDEN" << none
                                           << QVariant(1);
    QTest::newRow("ligature inside a word") << "%offizier%" << QStringLiteral("O\uFB00izier")
                                            << none << QVariant(1);
    // The underscore matches one character of the text, so the single ß counts as one character
    // even though it folds to two letters.
    QTest::newRow("underscore is one typed ß") << "%stra_e%"
                                               << "Straße" << none << QVariant(1);
    QTest::newRow("ss through the general path") << "stra%sse"
                                                 << "Straße" << none << QVariant(1);
    // The dotless i is not folded to a plain i, so it stays a different letter.
    QTest::newRow("dotless i stays apart") << "%i%" << QStringLiteral("\u0131") << none
                                           << QVariant(0);

    // the stored form: backslash-backslash is a typed backslash, backslash-n a line break
    QTest::newRow("typed backslash before n") << "%C:\\neu%"
                                              << "C:\\\\neu datei" << none << QVariant(1);
    QTest::newRow("typed backslash before d") << "%neu\\datei%"
                                              << "C:\\\\neu\\datei" << none << QVariant(1);
    QTest::newRow("backslash-n is no line break") << "%\\n%"
                                                  << "Zeile eins\\nZeile zwei" << none
                                                  << QVariant(0);
    QTest::newRow("backslash-n finds itself") << "%\\n%"
                                              << "Pfad C:\\\\neu" << none << QVariant(1);
    QTest::newRow("a backslash is no line break") << "%\\%"
                                                  << "Zeile eins\\nZeile zwei" << none
                                                  << QVariant(0);
    QTest::newRow("a backslash finds a typed one") << "%\\%"
                                                   << "a\\b" << none << QVariant(1);
    QTest::newRow("two typed backslashes") << "%\\\\%"
                                           << "a\\\\\\b" << none << QVariant(1);
    // Worked example: the stored text x, three backslashes, n, "neu" reads as x, a typed
    // backslash, a line break, then "neu". The typed backslash is followed by a line break, not by
    // an n, so the result is 0.
    QTest::newRow("backslash before a line break") << "%\\n%"
                                                   << "x\\\\\\nneu" << none << QVariant(0);
    // The n of a stored backslash-n belongs to the line break, so "nneu" finds nothing, while
    // "neu" in the next row does.
    QTest::newRow("n of a line break is no n") << "%nneu%"
                                               << "eins\\nneu" << none << QVariant(0);
    QTest::newRow("n after a line break") << "%neu%"
                                          << "eins\\nneu" << none << QVariant(1);
    QTest::newRow("n after a typed backslash") << "%neu%"
                                               << "C:\\\\neu" << none << QVariant(1);
    QTest::newRow("n of a line break, wildcard path") << "%n_eu%"
                                                      << "eins\\nneu" << none << QVariant(0);
    QTest::newRow("words across a line break") << "%eins%zwei%"
                                               << "eins\\nzwei" << none << QVariant(1);
}

// Opens a private in-memory SQLite connection, registers the replacement LIKE on it, and evaluates
// one pattern against one text, with or without ESCAPE.
void TestSearchConditions::likeFunction() {
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(QString, escape);
    QFETCH(QVariant, expected);

    const QString name = QStringLiteral("tst_like");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(db.open());
        TSuchAbfrage::RegisterUnicodeLike(db);
        QSqlQuery q(db);
        QVERIFY(q.prepare(escape.isNull() ? QStringLiteral("SELECT ? LIKE ?")
                                          : QStringLiteral("SELECT ? LIKE ? ESCAPE ?")));
        // A QVariant that carries the QString type but no value is bound, so SQLite receives NULL
        // rather than an empty string.
        q.bindValue(0, text.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text));
        q.bindValue(1, pattern);
        if (!escape.isNull()) q.bindValue(2, escape);
        QVERIFY2(q.exec() && q.next(), qPrintable(q.lastError().text()));
        if (expected.isNull())
            QVERIFY(q.value(0).isNull());
        else
            QCOMPARE(q.value(0).toInt(), expected.toInt());
        // a bad escape is an error, as in SQLite's own LIKE
        QVERIFY(!q.exec(QStringLiteral("SELECT 'a' LIKE 'a' ESCAPE 'xy'")));
        // The query is finished before the connection is closed, so no statement stays open on it.
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Checks the columns the grid shows for one hit: raw field names as headers, the date as
// dd.MM.yyyy, the category by name rather than by number, and the event text on one line with its
// full form in the tooltip.
void TestSearchConditions::gridDisplay() {
    Env env;
    QVERIFY(env.showDialog(fixtureRows()));
    env.search(QStringLiteral("Silvester"));
    QCOMPARE(env.hits(), IndexList{5});
    QAbstractItemModel *m = env.grid()->model();
    QStringList headers;
    for (int c = 0; c < m->columnCount(); ++c)
        headers << m->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, QStringList({"TAGINDEX", "DATUM", "KATEGORIE", "EREIGNIS"}));
    QCOMPARE(env.cell(0, 1), QStringLiteral("31.12.2022"));
    QCOMPARE(env.cell(0, 2), QStringLiteral("Bank"));
    QCOMPARE(env.cell(0, 3), QStringLiteral("Silvester Feuerwerk"));
    // The cell shows a line break as a blank, while the tooltip keeps the line break itself.
    QCOMPARE(env.cell(0, 3, Qt::ToolTipRole), QStringLiteral("Silvester\nFeuerwerk"));
    QVERIFY(!env.grid()->wordWrap());
    QCOMPARE(env.grid()->textElideMode(), Qt::ElideRight);
    QVERIFY(env.noStrayBoxes());
}

// Texts with backslashes and line breaks, as the main window stores them.
QStringList storedFormRows() {
    // The new rows take indices 20 to 25 after the fixture rows, all in category 1 and on rising
    // dates, so they come back in index order.
    QStringList rows = fixtureRows();
    // typed: "C:\neu datei", "C:\neu\datei", "Pfad \n" + line break + "weiter", "a\\b"
    rows << row(20, QStringLiteral("2024-01-01"), 1, QStringLiteral("C:\\\\neu datei"))
         << row(21, QStringLiteral("2024-01-02"), 1, QStringLiteral("C:\\\\neu\\datei"))
         << row(22, QStringLiteral("2024-01-03"), 1, QStringLiteral("Pfad \\\\n\\nweiter"))
         << row(23, QStringLiteral("2024-01-04"), 1, QStringLiteral("a\\\\\\b"))
         << row(24, QStringLiteral("2024-01-05"), 1, QStringLiteral("Hauptstraße 5"))
         << row(25, QStringLiteral("2024-01-06"), 1, QStringLiteral("\uFB01nden"));
    return rows;
}

// What the user types finds what the user typed, never a stored pair.
void TestSearchConditions::typedForms_data() {
    // Each typed search text is listed with the indices it must find among the stored-form rows.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<IndexList>("expected");
    QTest::newRow("backslash before n") << "C:\\neu" << IndexList{20, 21};
    QTest::newRow("backslash before d") << "neu\\datei" << IndexList{21};
    // Typed backslash-n finds rows 20 and 21, whose typed text holds "\neu", and row 22, whose
    // typed text holds "\n". It never matches a stored line break.
    QTest::newRow("backslash-n") << "\\n" << IndexList{20, 21, 22};
    QTest::newRow("backslash-n and blank") << "Pfad \\n" << IndexList{22};
    // Row 22 has a line break, not an n, right after its typed backslash-n, so "\nweiter" matches
    // nothing.
    QTest::newRow("no line break across") << "\\nweiter" << IndexList{};
    // Rows 20 to 23 each hold at least one typed backslash; the fixture rows hold none.
    QTest::newRow("a backslash") << "\\" << IndexList{20, 21, 22, 23};
    QTest::newRow("two backslashes") << "\\\\" << IndexList{23};
    QTest::newRow("n of a line break") << "nweiter" << IndexList{};
    QTest::newRow("ss finds ß") << "STRASSE" << IndexList{24};
    QTest::newRow("fi finds the ligature") << "finden" << IndexList{25};
}

// Runs each typed text through the dialog's own search over the stored-form rows and compares the
// hits and their count.
void TestSearchConditions::typedForms() {
    QFETCH(QString, typed);
    QFETCH(IndexList, expected);
    Env env;
    QVERIFY(env.showDialog(storedFormRows()));
    env.search(typed);
    QCOMPARE(env.hits(), expected);
    QCOMPARE(env.dlg()->HitCount(), expected.size());
    QVERIFY(env.noStrayBoxes());
}

// The grid, its tooltip and the printed line show the text as typed.
void TestSearchConditions::shownAsTyped_data() {
    // Lists the cell text and tooltip expected for each stored-form row: the text as typed, with a
    // line break shown as a blank in the cell and kept in the tooltip.
    QTest::addColumn<qint64>("index");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("tooltip");
    QTest::newRow("backslash before n") << qint64(20) << "C:\\neu datei" << "C:\\neu datei";
    QTest::newRow("backslash before d") << qint64(21) << "C:\\neu\\datei" << "C:\\neu\\datei";
    QTest::newRow("backslash-n and a line break")
        << qint64(22) << "Pfad \\n weiter" << "Pfad \\n\nweiter";
    QTest::newRow("two backslashes") << qint64(23) << "a\\\\b" << "a\\\\b";
}

// All criteria off lists every row, so the row under test is found by its index rather than by its
// position in the grid.
void TestSearchConditions::shownAsTyped() {
    QFETCH(qint64, index);
    QFETCH(QString, cell);
    QFETCH(QString, tooltip);
    Env env;
    QVERIFY(env.showDialog(storedFormRows()));
    env.w<QCheckBox>("chbSuEreignis")->setChecked(false);
    env.click("btnSuchen");
    // indexOf returns -1 when the index is not among the hits, which the next check rejects.
    const int r = static_cast<int>(env.hits().indexOf(index));
    QVERIFY(r >= 0);
    QCOMPARE(env.cell(r, 3), cell);
    QCOMPARE(env.cell(r, 3, Qt::ToolTipRole), tooltip);

    // The PDF goes into the test's temporary directory, so printing leaves no file behind.
    const QString pdf = env.tmp.filePath(QStringLiteral("typed.pdf"));
    env.answers->answerWith(printToPdf(pdf));
    env.click("btnDrucken");
    QVERIFY(env.answers->waitDone());
    // Each printed line ends with three blanks and then the event text. Exactly one printed line
    // must carry the typed form, so the print uses the same form as the grid.
    const QStringList printed = env.dlg()->DruckListe().filter(QStringLiteral("   ") + cell);
    QCOMPARE(printed.size(), 1);
    QVERIFY(printed.first().endsWith(QStringLiteral("   ") + cell));
    QVERIFY(env.noStrayBoxes());
}

// Pressing Return in the text edit must run the search while the dialog stays open and keeps the
// typed text.
void TestSearchConditions::enterSearches() {
    Env env;
    QVERIFY(env.showDialog(fixtureRows()));
    auto *edit = env.w<QLineEdit>("tfEreignis");
    QTRY_VERIFY(edit->hasFocus());
    QTest::keyClicks(edit, QStringLiteral("auto"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(env.dlg()->HitCount(), 3); // 2, 4 and 7
    // The dialog must not close when Return is pressed, even though closing is what normally hands
    // the selected record back.
    QVERIFY(env.dlg()->isVisible());
    QCOMPARE(edit->text(), QStringLiteral("auto"));
    QVERIFY(env.noStrayBoxes());
}

// QTEST_MAIN creates a full QApplication, since these tests open widgets.
QTEST_MAIN(TestSearchConditions)
#include "tst_search_conditions.moc"
