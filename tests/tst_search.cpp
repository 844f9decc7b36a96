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

namespace {

// Builds one INSERT for the TAGEBUCH table. Only the text is escaped: each single quote is doubled
// so that it stays inside the SQL literal. The date goes in quoted as given, and the index and
// category go in unquoted. Example: row(1, "2022-01-01", 1, "Peter's") gives INSERT INTO TAGEBUCH
// VALUES(1,'2022-01-01',1,'Peter''s');
QString row(qint64 index, const QString &date, int category, const QString &storedText) {
    QString text = storedText;
    // Without the doubling, the apostrophe in "Peter's Familie" would end the literal early and
    // the whole calendar script would fail.
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QStringLiteral("INSERT INTO TAGEBUCH VALUES(%1,'%2',%3,'%4');")
        .arg(index)
        .arg(date)
        .arg(category)
        .arg(text);
}

// The fixture diary: rows in table order, not in date order.
QStringList fixtureRows() {
    // The expected hit lists in the tests rest on these rows. Three entries share 2022-03-15 with
    // categories 3, 2 and 1. Entry 7 is the earliest date but comes late in the table. Entry 5
    // stores a line break as backslash-n. Entries 3 and 6 differ by a percent sign, and entries 4
    // and 7 by an underscore.
    return {
        row(1, QStringLiteral("2022-01-01"), 1, QStringLiteral("Neujahr mit Peter's Familie")),
        row(2, QStringLiteral("2022-03-15"), 3, QStringLiteral("Ärger mit dem Auto")),
        row(3, QStringLiteral("2022-03-15"), 2, QStringLiteral("Arzttermin: 100% erledigt")),
        row(4, QStringLiteral("2022-06-30"), 3, QStringLiteral("auto_waschen, ärgerlich")),
        row(5, QStringLiteral("2022-12-31"), 5, QStringLiteral("Silvester\\nFeuerwerk")),
        row(6, QStringLiteral("2023-01-01"), 3, QStringLiteral("Neues Jahr, 100 Prozent")),
        row(7, QStringLiteral("2021-12-31"), 1, QStringLiteral("autoXwaschen")),
        row(8, QStringLiteral("2022-03-15"), 1, QStringLiteral("ÄRGER im Büro")),
    };
}

// One program run in its own folder with one calendar file.
struct Env {
    // Declared first, so it is destroyed last. The temporary folder still exists while the program
    // run inside it is being torn down.
    QTemporaryDir tmp;
    std::unique_ptr<TTavolinApp> app;
    std::unique_ptr<ModalAnswerer> answers;
    std::unique_ptr<ModalGuard> guard;
    QString file;

    Env() {
        // Runs before any program object exists, so everything built afterwards meets the
        // temporary folders.
        UseTestFolders(tmp);
        answers = std::make_unique<ModalAnswerer>();
        // The guard holds a reference to the answerer. The destructor therefore resets the guard
        // before the answerer.
        guard = std::make_unique<ModalGuard>(*answers);
        // the search dialog itself is modal while a test drives it
        guard->skip = [](QWidget *w) { return qobject_cast<TDlgSuchen *>(w) != nullptr; };
        // The application is built only after the answerer and guard are in place, and the
        // destructor removes it before both of them.
        app = std::make_unique<TTavolinApp>();
        win()->show();
        // Only the path is set here. The file itself is written by openCalendar.
        file = tmp.filePath(QStringLiteral("suche.db"));
    }
    ~Env() {
        // The dialog is closed while the application object still exists. Its close handling (for
        // example, storing the dialog settings that sessionProperties reads) can then still reach
        // the options.
        if (dlg()->isVisible()) dlg()->close();
        // Teardown order is application, guard, then answerer. Windows the application closes on
        // its way out are still watched and answered.
        app.reset();
        guard.reset();
        answers.reset();
    }

    // These accessors forward to the current application object. After sessionProperties replaces
    // app, they point into the new run.
    TtvMainForm *win() const { return app->mainForm(); }
    TDlgSuchen *dlg() const { return app->dlgSuchen(); }
    TOptionClass &opt() const { return app->options(); }

    // A calendar as the program makes it, with these rows, opened in the main window.
    bool openCalendar(const QStringList &rows) {
        // Writes a complete calendar file with the program's own statements, then opens it the way
        // the main window does. It returns false if either step fails.
        TOptionClass &o = opt();
        // one transaction: a commit per statement would wait for the disk each time
        QStringList sql = {QStringLiteral("BEGIN;"), o.NutzerPragma(), o.ProgramPragma(),
                           o.SQLTagCreate(),         o.SQLKatCreate(), o.SQLKonCreate(),
                           o.SQLTagIndex(),          o.SQLKatIndex(),  o.SQLKonIndex()};
        // Categories and lookup indexes come after the CREATE statements they need. The test rows
        // come last, so they land in finished tables.
        sql += o.SQLKatInsert();
        sql += o.SQLTagLookupIndexes();
        sql += rows;
        sql += QStringLiteral("COMMIT;");
        // If the script fails, the options are left untouched and no calendar is opened.
        if (!sqlExec(file, sql)) return false;
        // The folder and the file name are set separately, with the folder carrying its trailing
        // slash.
        o.setDatenbankVerz(tmp.path() + QLatin1Char('/'));
        o.setDatenbankName(QStringLiteral("suche.db"));
        // The result of opening is stored in the options, and later checks read it back from
        // there.
        o.setisDBOpen(win()->OpenCalendar());
        win()->OpenSequence(0, true);
        win()->ShowStatus(o.isDBOpen());
        return o.isDBOpen();
    }

    // The dialog shown the way the search command shows it, with the calendar closed.
    bool showDialog(const QStringList &rows) {
        // The calendar is opened and closed first, so the dialog starts in the state the search
        // command leaves behind: calendar closed, search connection of its own.
        if (!openCalendar(rows)) return false;
        win()->CloseCalendar();
        // shown by the test, so it takes no queued answer
        answers->skip = guard->skip;
        dlg()->show();
        // True only if the dialog got on screen and holds its own connection to the file.
        return QTest::qWaitForWindowExposed(dlg()) && dlg()->Connected();
    }

    // Looks up a dialog child by object name. It returns nullptr when no child of that type has
    // the name; formControls checks for this with QVERIFY2.
    template <typename T> T *w(const char *name) const {
        return dlg()->findChild<T *>(QString::fromLatin1(name));
    }
    // The hit grid. Its model is the data module's search query, as formControls checks.
    QTableView *grid() const { return w<QTableView>("dbgSuchen"); }
    QString status() const { return w<QLabel>("lbSatzAnzahl")->text(); }
    void click(const char *name) { QTest::mouseClick(w<QPushButton>(name), Qt::LeftButton); }

    // Ticks only the text criterion and presses "Suchen". Date and category boxes keep whatever
    // state the test left them in.
    void search(const QString &text) {
        w<QCheckBox>("chbSuEreignis")->setChecked(true);
        w<QLineEdit>("tfEreignis")->setText(text);
        click("btnSuchen");
    }

    // TAGINDEX of every hit, reading the grid to its end.
    QList<qint64> hits() const {
        // The model reads hits in chunks (see largeHitListReadInChunks). It is fetched to the end
        // so that the list covers every hit, not just the loaded part.
        QAbstractItemModel *m = grid()->model();
        while (m->canFetchMore(QModelIndex()))
            m->fetchMore(QModelIndex());
        QList<qint64> l;
        // Column 0 holds TAGINDEX, so the list is the hit indexes in grid order.
        for (int r = 0; r < m->rowCount(); ++r)
            l << m->index(r, 0).data().toLongLong();
        return l;
    }
    // Reads one grid cell. With Qt::ToolTipRole it returns the unshortened text, which may contain
    // real line breaks.
    QString cell(int r, int c, int role = Qt::DisplayRole) const {
        return grid()->model()->index(r, c).data(role).toString();
    }

    // Texts of every window the answerer has handled, in order. Windows without a text are left
    // out.
    QStringList boxTexts() const {
        QStringList l;
        for (const ModalAnswerer::Seen &s : answers->seen())
            if (!s.text.isEmpty()) l << s.text;
        return l;
    }
    // True only when no window came up without a queued answer and no queued answer was left over.
    // A test that queues an answer its code never uses fails here.
    bool noStrayBoxes() const {
        if (!guard->unexpected.isEmpty()) qWarning() << "unanswered windows:" << guard->unexpected;
        return guard->unexpected.isEmpty() && answers->pending() == 0;
    }
};

// The text of a PDF file as poppler reads it in its layout, blanks and line ends folded to
// single blanks.
QString pdfText(const QString &file) {
    // Runs poppler's pdftotext in layout mode with UTF-8 output to standard output ("-").
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                          QStringLiteral("UTF-8"), file, QStringLiteral("-")});
    // A timeout or a nonzero exit gives a marker text instead of an empty string. The following
    // contains checks then fail and print that marker.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return QStringLiteral("<pdftotext failed>");
    // the PDF may set "ff" as one ligature glyph
    return QString::fromUtf8(p.readAllStandardOutput())
        .normalized(QString::NormalizationForm_KC)
        .simplified();
}

// The status label text, for example statusLine(1, 13, 407) gives "Eintrag 1 von 13, Index: 407".
QString statusLine(qint64 no, qint64 count, qint64 index) {
    return QStringLiteral("Eintrag %1 von %2, Index: %3").arg(no).arg(count).arg(index);
}

using IndexList = QList<qint64>;

} // namespace

// QtTest runs these private slots one after another. Each test builds its own Env in a fresh
// temporary folder, so no calendar, settings or dialog state carries from one test to the next.
class TestSearch : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test.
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
    void statusWhileMoving();
    void largeHitListReadInChunks();
    void noHitsKeepsSuchIndex();
    void enterSearches();
    void bulkDelete_data();
    void bulkDelete();
    void bulkCategoryChange_data();
    void bulkCategoryChange();
    void work_data();
    void work();
    void handBackFromGrid_data();
    void handBackFromGrid();
    void criteriaLine_data();
    void criteriaLine();
    void handBack();
    void handBackWithoutHit();
    void printHits();
    void sessionProperties();
    void failures();
};

void TestSearch::initTestCase() {
    // Otherwise, closing the last visible window (a test dialog or the main window during
    // teardown) could end the application's event loop while tests are still running.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestSearch::formControls() {
    // Checks the dialog's static look: captions, tooltips, colours, category list, start values
    // and grid behaviour.
    Env env;
    QVERIFY(env.showDialog(fixtureRows()));
    QCOMPARE(env.dlg()->windowTitle(), QStringLiteral("Tavolin — Tagebuch durchsuchen"));

    struct Control {
        const char *name;
        const char *text;
        const char *hint;
    };
    // An empty hint means the control must have no tooltip at all.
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
    for (const Control &c : controls) {
        QWidget *wdg = env.w<QWidget>(c.name);
        QVERIFY2(wdg, c.name);
        QString text;
        // The caption comes from whichever widget type matches. A widget of another type leaves
        // the text empty, and the comparison then fails for any caption expected.
        if (auto *b = qobject_cast<QAbstractButton *>(wdg)) text = b->text();
        if (auto *l = qobject_cast<QLabel *>(wdg)) text = l->text();
        if (auto *g = qobject_cast<QGroupBox *>(wdg)) text = g->title();
        QCOMPARE(text, QString::fromUtf8(c.text));
        QCOMPARE(wdg->toolTip(), QString::fromUtf8(c.hint));
    }
    // Every input control and the grid must use this colour as their base (background) colour.
    const QColor cream(255, 251, 240);
    for (const char *name :
         {"chbSuDatum", "chbSuKatego", "chbSuEreignis", "rabKleiner", "rabGleich", "rabGroesser",
          "rabVonBis", "cobKategorie", "tfEreignis", "dbgSuchen"})
        QVERIFY2(env.w<QWidget>(name)->palette().color(QPalette::Base) == cream, name);

    // the categories of the calendar, the first one selected; both dates today
    auto *combo = env.w<QComboBox>("cobKategorie");
    // This calendar has 22 categories. maxVisibleItems equal to the count lets the open list show
    // all of them without scrolling.
    QCOMPARE(combo->count(), 22);
    QCOMPARE(combo->currentText(), QStringLiteral("Arbeit"));
    QCOMPARE(combo->maxVisibleItems(), 22);
    QCOMPARE(env.w<QDateEdit>("dccDatumVon")->date(), QDate::currentDate());
    QCOMPARE(env.w<QDateEdit>("dccDatumBis")->date(), QDate::currentDate());
    // the text criterion is on at first and its edit has the focus
    QVERIFY(env.w<QCheckBox>("chbSuEreignis")->isChecked());
    // The date mode starts on "kleiner als", although the date criterion itself is off.
    QVERIFY(env.w<QRadioButton>("rabKleiner")->isChecked());
    QTRY_VERIFY(env.w<QLineEdit>("tfEreignis")->hasFocus());

    // a read-only grid of whole rows with movable, resizable columns
    env.search(QStringLiteral("a"));
    QTableView *grid = env.grid();
    QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    QVERIFY(grid->horizontalHeader()->sectionsMovable());
    QCOMPARE(grid->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    // The grid shows the data module's search query directly, with no proxy in between.
    QCOMPARE(grid->model(), env.app->dataModule()->suchQry());
    QVERIFY(env.noStrayBoxes());
}

void TestSearch::enabling() {
    Env env;
    QVERIFY(env.showDialog(fixtureRows()));
    const auto enabled = [&env](const char *name) { return env.w<QWidget>(name)->isEnabled(); };
    // Before any search the status reads zero of zero with index 0.
    QCOMPARE(env.status(), statusLine(0, 0, 0));
    for (const char *name : {"btnDelete", "btnChgKat", "btnDrucken", "rabKleiner", "dccDatumVon",
                             "dccDatumBis", "cobKategorie"})
        QVERIFY2(!enabled(name), name);
    for (const char *name : {"btnSuchen", "btnHilfe", "btnBack", "tfEreignis"})
        QVERIFY2(enabled(name), name);

    env.w<QCheckBox>("chbSuDatum")->setChecked(true);
    for (const char *name : {"rabKleiner", "rabGleich", "rabGroesser", "rabVonBis", "dccDatumVon"})
        QVERIFY2(enabled(name), name);
    // The end date belongs only to the "von ...bis" mode, so it stays off under "kleiner als".
    QVERIFY(!enabled("dccDatumBis"));
    env.w<QRadioButton>("rabVonBis")->setChecked(true);
    QVERIFY(enabled("dccDatumBis"));
    env.w<QCheckBox>("chbSuKatego")->setChecked(true);
    QVERIFY(enabled("cobKategorie"));
    env.w<QCheckBox>("chbSuEreignis")->setChecked(false);
    QVERIFY(!enabled("tfEreignis"));
    // Unticking the date box switches off all date controls, even with "von ...bis" still chosen.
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
    // The answer is queued before the click: the info box is modal and would otherwise block the
    // click until someone closes it.
    env.answers->answerBox(QMessageBox::Ok);
    env.click("btnHilfe");
    QVERIFY(env.answers->waitDone());
    QCOMPARE(env.answers->seen().size(), 1);
    QCOMPARE(env.answers->seen().at(0).title, QStringLiteral("Tavolin"));
    const QString help = env.answers->seen().at(0).text;
    // The help text must name each criterion, the case rule, both bulk buttons and the Enter key.
    for (const char *part : {"Datum", "Kategorie", "Ereignis", "Groß- und Kleinschreibung",
                             "„Löschen“", "„Kategorie“", "Eingabetaste"})
        QVERIFY2(help.contains(QString::fromUtf8(part)), part);
    // Showing the help must not rerun or clear the search.
    QCOMPARE(env.dlg()->HitCount(), hits);
    QVERIFY(env.noStrayBoxes());
}

// The hit list through the printer dialog into a PDF file: header, one line per hit with date,
// category and the text on one line, long texts cut at the page width, page footers.
void TestSearch::printHits() {
    // Checks that printing sends the hit list through the printer dialog into a PDF.
    Env env;
    QStringList rows = fixtureRows();
    // Entry 9 repeats "Langer Text " 300 times, 3600 characters in all. The 120 entries from index
    // 100 make the list run over more than one page.
    rows << row(9, QStringLiteral("2022-05-01"), 2, QStringLiteral("Langer Text ").repeated(300));
    for (int i = 0; i < 120; ++i)
        rows << row(100 + i, QStringLiteral("2023-02-01"), 4,
                    QStringLiteral("Viele Treffer %1").arg(i));
    QVERIFY(env.showDialog(rows));
    // Category names by position: kat.at(n) is the name of category n + 1.
    const QStringList kat = env.opt().Kategorie();

    // a few hits fit on one page
    env.search(QStringLiteral("Jahr"));
    // "Jahr" matches "Neujahr" (entry 1) and "Neues Jahr" (entry 6), nothing else.
    QCOMPARE(env.dlg()->HitCount(), 2);
    const QString onePage = env.tmp.filePath(QStringLiteral("treffer eins.pdf"));
    QString dialogName;
    QString proposedFile;
    // The callback reads the file name the printer dialog proposes before printToPdf overwrites it
    // with the test's own path.
    env.answers->answerWith([&](QWidget *w) {
        if (auto *name = w->findChild<QLineEdit *>(QStringLiteral("filename")))
            proposedFile = name->text();
        printToPdf(onePage, &dialogName)(w);
    });
    env.click("btnDrucken");
    QVERIFY(env.answers->waitDone());
    QCOMPARE(dialogName, QStringLiteral("dlg_Printer"));
    // Each print line is the date as dd.MM.yyyy, three blanks, the category name, three blanks and
    // the text.
    QCOMPARE(env.dlg()->DruckListe(),
             QStringList({QStringLiteral("01.01.2022   ") + kat.at(0) +
                              QStringLiteral("   Neujahr mit Peter's Familie"),
                          QStringLiteral("01.01.2023   ") + kat.at(2) +
                              QStringLiteral("   Neues Jahr, 100 Prozent")}));
    QCOMPARE(env.dlg()->Printer().docName(), QStringLiteral("Suchergebnisse"));
    // the proposal was named after the list and the day, in the home folder the first time
    QCOMPARE(proposedFile, QDir(QDir::homePath())
                               .filePath(QStringLiteral("Suchergebnisse %1.pdf")
                                             .arg(QDate::currentDate().toString(Qt::ISODate))));
    // Two hits fit on a single page.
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
    // Entry 5 stores its line break as backslash-n, and the print line shows it as one blank.
    QVERIFY(lines.contains(QStringLiteral("31.12.2022   ") + kat.at(4) +
                           QStringLiteral("   Silvester Feuerwerk")));
    // Index 8 in table order is entry 9, the one with the 3600-character text.
    const QString cut = lines.at(8);
    QVERIFY2(cut.startsWith(QStringLiteral("01.05.2022   ") + kat.at(1) +
                            QStringLiteral("   Langer Text Langer Text")),
             qPrintable(cut));
    // The cut line ends with a horizontal ellipsis and stays far below the stored length.
    QVERIFY2(cut.endsWith(QChar(0x2026)) && cut.size() < 600, qPrintable(cut));
    const int pages = pdfPages(more);
    QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));
    const QString all = pdfText(more);
    QVERIFY2(all.contains(QStringLiteral("Viele Treffer 119")), qPrintable(all));
    // The last page's footer names the total, and the header is repeated once on every page.
    QVERIFY(all.contains(QStringLiteral("Seite %1 von %1").arg(pages)));
    QCOMPARE(all.count(QStringLiteral("Suchergebnisse")), pages);

    // printing reads the hits anew: the grid keeps its place and the status its hit
    QCOMPARE(env.status(), statusLine(1, 129, 1));
    QVERIFY(env.noStrayBoxes());
}

void TestSearch::conditions_data() {
    // Each row sets the dialog's controls and names the WHERE text and the hits expected. The
    // expected hits come in date order and, within one day, by category, or in table order when
    // there is no condition.
    QTest::addColumn<bool>("datum");
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QDate>("von");
    QTest::addColumn<QDate>("bis");
    QTest::addColumn<int>("kategoriePos"); // -1: criterion off
    QTest::addColumn<QString>("text");     // null: criterion off
    QTest::addColumn<QString>("condition");
    QTest::addColumn<IndexList>("expected");

    // An invalid date leaves the date edit as it is.
    const QDate none;
    // A null text unticks the text box. An empty but non-null text ticks it with nothing typed,
    // which adds no condition.
    const QString off;
    // The text criterion always shows up as a bound parameter, never as its value.
    const QString like = QStringLiteral("EREIGNIS LIKE ?");
    QTest::newRow("no criterion: table order")
        << false << "" << none << none << -1 << off << "" << IndexList{1, 2, 3, 4, 5, 6, 7, 8};
    QTest::newRow("empty text: no condition") << false << "" << none << none << -1 << ""
                                              << "" << IndexList{1, 2, 3, 4, 5, 6, 7, 8};
    // The date goes into the statement as an ISO literal with a strict comparison. Entry 7
    // (2021-12-31) comes before entry 1 (2022-01-01).
    QTest::newRow("before") << true << "rabKleiner" << QDate(2022, 3, 15) << none << -1 << off
                            << "DATUM < '2022-03-15'" << IndexList{7, 1};
    // All three entries of 2022-03-15 hit: 8 (category 1), 3 (category 2), then 2 (category 3).
    QTest::newRow("on, ordered by category")
        << true << "rabGleich" << QDate(2022, 3, 15) << none << -1 << off << "DATUM = '2022-03-15'"
        << IndexList{8, 3, 2};
    QTest::newRow("after") << true << "rabGroesser" << QDate(2022, 6, 30) << none << -1 << off
                           << "DATUM > '2022-06-30'" << IndexList{5, 6};
    QTest::newRow("range, both ends included")
        << true << "rabVonBis" << QDate(2022, 1, 1) << QDate(2022, 12, 31) << -1 << off
        << "DATUM >= '2022-01-01' AND DATUM <= '2022-12-31'" << IndexList{1, 8, 3, 2, 4, 5};
    // The bounds are not swapped, so a "from" date after the "to" date matches no day.
    QTest::newRow("range backwards finds nothing")
        << true << "rabVonBis" << QDate(2022, 12, 31) << QDate(2022, 1, 1) << -1 << off
        << "DATUM >= '2022-12-31' AND DATUM <= '2022-01-01'" << IndexList{};
    // Position 2 in the list stands for category '3'.
    QTest::newRow("third category")
        << false << "" << none << none << 2 << off << "KATEGORIE = '3'" << IndexList{2, 4, 6};
    // A quote in the search text needs no doubling, because the text is bound as a parameter.
    QTest::newRow("single quote") << false << "" << none << none << -1 << "Peter's" << like
                                  << IndexList{1};
    // A typed percent sign keeps its wildcard meaning. "100%" also matches "100 Prozent" in entry
    // 6.
    QTest::newRow("percent is any run")
        << false << "" << none << none << -1 << "100%" << like << IndexList{3, 6};
    // A typed underscore matches one character: "_" in entry 4 and "X" in entry 7.
    QTest::newRow("underscore is any one")
        << false << "" << none << none << -1 << "auto_w" << like << IndexList{7, 4};
    // Case folding covers umlauts too. "ärger" finds ÄRGER (8), Ärger (2) and ärgerlich (4).
    QTest::newRow("umlaut lower finds upper")
        << false << "" << none << none << -1 << "ärger" << like << IndexList{8, 2, 4};
    QTest::newRow("umlaut upper finds lower")
        << false << "" << none << none << -1 << "ÄRGERLICH" << like << IndexList{4};
    // The criteria are joined with AND in the order date, category, text. Entry 8 also contains
    // "Ärger" but has category 1.
    QTest::newRow("all three")
        << true << "rabVonBis" << QDate(2022, 1, 1) << QDate(2022, 12, 31) << 2 << "Ärger"
        << "DATUM >= '2022-01-01' AND DATUM <= '2022-12-31' AND KATEGORIE = '3' AND " + like
        << IndexList{2, 4};
}

void TestSearch::conditions() {
    QFETCH(bool, datum);
    QFETCH(QString, radio);
    QFETCH(QDate, von);
    QFETCH(QDate, bis);
    QFETCH(int, kategoriePos);
    QFETCH(QString, text);
    QFETCH(QString, condition);
    QFETCH(IndexList, expected);

    // Builds a fresh calendar for each row and sets the controls in the same order a user would.
    Env env;
    QVERIFY(env.showDialog(fixtureRows()));
    env.w<QCheckBox>("chbSuDatum")->setChecked(datum);
    // The radio name is passed on as the Latin-1 object name w() expects.
    if (!radio.isEmpty()) env.w<QRadioButton>(radio.toLatin1().constData())->setChecked(true);
    if (von.isValid()) env.w<QDateEdit>("dccDatumVon")->setDate(von);
    if (bis.isValid()) env.w<QDateEdit>("dccDatumBis")->setDate(bis);
    env.w<QCheckBox>("chbSuKatego")->setChecked(kategoriePos >= 0);
    if (kategoriePos >= 0) env.w<QComboBox>("cobKategorie")->setCurrentIndex(kategoriePos);
    // The box is ticked for any non-null text, including the empty one.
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

void TestSearch::likeFunction_data() {
    // Each row evaluates one LIKE in a bare in-memory database through the program's LIKE
    // function. A null expected value means the result must be SQL NULL.
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text"); // as stored
    QTest::addColumn<QString>("escape"); // null: no ESCAPE clause
    QTest::addColumn<QVariant>("expected");

    const QString none;
    const QString bs = QStringLiteral("\\");
    // Plain ASCII letters match regardless of case.
    QTest::newRow("ascii case") << "%ARZT%"
                                << "Arzttermin" << none << QVariant(1);
    QTest::newRow("umlaut case") << "%öl%"
                                 << "ÖLWECHSEL" << none << QVariant(1);
    // Letters differing only in accent or umlaut are not equal: "ä" does not match "a".
    QTest::newRow("accents stay apart") << "%ä%"
                                        << "a" << none << QVariant(0);
    // The Kelvin sign case-folds to an ordinary k under Unicode case folding, so it matches "k".
    QTest::newRow("kelvin sign is k") << "%k%" << QStringLiteral("\u212A") << none << QVariant(1);
    // A pattern starting with an umlaut is found after earlier umlauts in the text.
    QTest::newRow("anchor after an umlaut") << "%özlem%"
                                            << "Grüße an ÖZLEM!" << none << QVariant(1);
    // A match needs the first pattern letter itself, so "z" alone does not match "%öz%".
    QTest::newRow("nothing before the anchor") << "%öz%"
                                               << "zahl" << none << QVariant(0);
    // Another umlaut before the z is not enough: Ä does not stand in for ö.
    QTest::newRow("wrong umlaut before the anchor") << "%öz%"
                                                    << "Äz öy" << none << QVariant(0);
    // The underscore matches exactly one character, here Ä.
    QTest::newRow("underscore is one character") << "_rger"
                                                 << "Ärger" << none << QVariant(1);
    // The extra underscore needs one more character than "Ärger" has.
    QTest::newRow("underscore needs one") << "_Ärger"
                                          << "Ärger" << none << QVariant(0);
    // Without a leading percent sign the pattern is tied to the start of the text.
    QTest::newRow("prefix") << "über%"
                            << "Übermorgen" << none << QVariant(1);
    QTest::newRow("not a prefix") << "über%"
                                  << "drüber" << none << QVariant(0);
    QTest::newRow("inner wildcard") << "%a%b%"
                                    << "xAyyB" << none << QVariant(1);
    // The last percent sign matches the trailing "0", and the one after "100" matches nothing.
    QTest::newRow("percent is any run") << "%100%%"
                                        << "Seite 1000" << none << QVariant(1);
    QTest::newRow("underscore is any one") << "%auto_w%"
                                           << "autoXwaschen" << none << QVariant(1);
    QTest::newRow("underscore is not none") << "%auto_w%"
                                            << "autowaschen" << none << QVariant(0);
    // With ESCAPE '\' the percent sign after the backslash is a literal percent sign.
    QTest::newRow("escaped percent") << "100\\%"
                                     << "100%" << bs << QVariant(1);
    QTest::newRow("escaped percent, other text") << "100\\%"
                                                 << "1000" << bs << QVariant(0);
    // A pattern ending in the escape character has nothing left to escape and matches nothing. It
    // gives 0, not an error.
    QTest::newRow("escape at the end") << "abc\\"
                                       << "abc" << bs << QVariant(0);
    QTest::newRow("empty pattern") << ""
                                   << "" << none << QVariant(1);
    QTest::newRow("needle longer than text") << "%längertext%"
                                             << "läng" << none << QVariant(0);
    // As with SQL's own LIKE, a NULL text gives NULL.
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
    // A single s is not ß, because ß folds to two letters.
    QTest::newRow("one s is no ß") << "%strase%"
                                   << "Straße" << none << QVariant(0);
    QTest::newRow("fi finds the ligature") << "%finden%" << QStringLiteral("\uFB01nden") << none
                                           << QVariant(1);
    QTest::newRow("the ligature finds fi") << QStringLiteral("%\uFB01nden%") << "FINDEN" << none
                                           << QVariant(1);
    QTest::newRow("ligature inside a word") << "%offizier%" << QStringLiteral("O\uFB00izier")
                                            << none << QVariant(1);
    // The underscore stands for one character of the text as written. A single ß fills it, even
    // though ß folds to two letters.
    QTest::newRow("underscore is one typed ß") << "%stra_e%"
                                               << "Straße" << none << QVariant(1);
    // The percent sign matches nothing here, and "sse" in the pattern meets "ße" in the text.
    QTest::newRow("ss through the general path") << "stra%sse"
                                                 << "Straße" << none << QVariant(1);
    // The dotless ı has no case folding to i, so the two stay apart.
    QTest::newRow("dotless i stays apart") << "%i%" << QStringLiteral("\u0131") << none
                                           << QVariant(0);

    // the stored form: backslash-backslash is a typed backslash, backslash-n a line break
    QTest::newRow("typed backslash before n") << "%C:\\neu%"
                                              << "C:\\\\neu datei" << none << QVariant(1);
    QTest::newRow("typed backslash before d") << "%neu\\datei%"
                                              << "C:\\\\neu\\datei" << none << QVariant(1);
    // A typed backslash-n never matches a stored line break.
    QTest::newRow("backslash-n is no line break") << "%\\n%"
                                                  << "Zeile eins\\nZeile zwei" << none
                                                  << QVariant(0);
    // A typed backslash followed by n is found where the text has a typed backslash before n.
    QTest::newRow("backslash-n finds itself") << "%\\n%"
                                              << "Pfad C:\\\\neu" << none << QVariant(1);
    // The backslash of a stored line break is not a typed backslash.
    QTest::newRow("a backslash is no line break") << "%\\%"
                                                  << "Zeile eins\\nZeile zwei" << none
                                                  << QVariant(0);
    QTest::newRow("a backslash finds a typed one") << "%\\%"
                                                   << "a\\b" << none << QVariant(1);
    // The stored text holds two typed backslashes: a doubled one, then a single backslash before
    // b, which also stands for itself.
    QTest::newRow("two typed backslashes") << "%\\\\%"
                                           << "a\\\\\\b" << none << QVariant(1);
    // Typed backslash, then line break, then "neu": the n belongs to the line break, so "\n" does
    // not match.
    QTest::newRow("backslash before a line break") << "%\\n%"
                                                   << "x\\\\\\nneu" << none << QVariant(0);
    // In "eins", line break, "neu", the first n is part of the line break and not a letter.
    QTest::newRow("n of a line break is no n") << "%nneu%"
                                               << "eins\\nneu" << none << QVariant(0);
    QTest::newRow("n after a line break") << "%neu%"
                                          << "eins\\nneu" << none << QVariant(1);
    QTest::newRow("n after a typed backslash") << "%neu%"
                                               << "C:\\\\neu" << none << QVariant(1);
    // The wildcard path keeps the same rule as the plain substring path.
    QTest::newRow("n of a line break, wildcard path") << "%n_eu%"
                                                      << "eins\\nneu" << none << QVariant(0);
    // A percent sign spans a line break.
    QTest::newRow("words across a line break") << "%eins%zwei%"
                                               << "eins\\nzwei" << none << QVariant(1);
}

// Runs one LIKE statement outside the program, directly on the function registered for the
// connection.
void TestSearch::likeFunction() {
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(QString, escape);
    QFETCH(QVariant, expected);

    // The block scope destroys the database handle and query before removeDatabase. Qt warns
    // about, and keeps, a connection that is still in use.
    const QString name = QStringLiteral("tst_like");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(db.open());
        // SQLite's built-in LIKE folds only ASCII letters, so the umlaut and ß rows pass only
        // through the registered function.
        TSuchAbfrage::RegisterUnicodeLike(db);
        QSqlQuery q(db);
        QVERIFY(q.prepare(escape.isNull() ? QStringLiteral("SELECT ? LIKE ?")
                                          : QStringLiteral("SELECT ? LIKE ? ESCAPE ?")));
        // The null QString variant is bound as SQL NULL, which the "null text" row needs.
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
        // finish() releases the statement before the connection is closed.
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void TestSearch::gridDisplay() {
    // Checks how a single hit is shown in the grid.
    Env env;
    QVERIFY(env.showDialog(fixtureRows()));
    env.search(QStringLiteral("Silvester"));
    QCOMPARE(env.hits(), IndexList{5});
    QAbstractItemModel *m = env.grid()->model();
    QStringList headers;
    for (int c = 0; c < m->columnCount(); ++c)
        headers << m->headerData(c, Qt::Horizontal).toString();
    // The headers are the raw column names of the query.
    QCOMPARE(headers, QStringList({"TAGINDEX", "DATUM", "KATEGORIE", "EREIGNIS"}));
    // The date is shown as dd.MM.yyyy and the category by its name: category 5 is "Bank".
    QCOMPARE(env.cell(0, 1), QStringLiteral("31.12.2022"));
    QCOMPARE(env.cell(0, 2), QStringLiteral("Bank"));
    // The cell shows the stored line break as a blank, and the tooltip shows it as a real line
    // break.
    QCOMPARE(env.cell(0, 3), QStringLiteral("Silvester Feuerwerk"));
    QCOMPARE(env.cell(0, 3, Qt::ToolTipRole), QStringLiteral("Silvester\nFeuerwerk"));
    // With no wrapping and right elision, long texts stay on one line per hit and end in an
    // ellipsis.
    QVERIFY(!env.grid()->wordWrap());
    QCOMPARE(env.grid()->textElideMode(), Qt::ElideRight);
    QVERIFY(env.noStrayBoxes());
}

// Texts with backslashes and line breaks, as the main window stores them.
QStringList storedFormRows() {
    // Comes after the fixture rows, so entries 1 to 8 keep their positions.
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
void TestSearch::typedForms_data() {
    // The expected lists come in date order: entries 20 to 25 lie on consecutive days.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<IndexList>("expected");
    QTest::newRow("backslash before n") << "C:\\neu" << IndexList{20, 21};
    QTest::newRow("backslash before d") << "neu\\datei" << IndexList{21};
    // Only typed backslash-n counts. Entry 5, whose backslash-n is a line break, is not found.
    QTest::newRow("backslash-n") << "\\n" << IndexList{20, 21, 22};
    QTest::newRow("backslash-n and blank") << "Pfad \\n" << IndexList{22};
    // In entry 22 a line break, not a typed n, stands between the typed backslash-n and "weiter".
    QTest::newRow("no line break across") << "\\nweiter" << IndexList{};
    // Entries 20 to 23 contain a typed backslash. Entry 5 holds only the backslash of a stored
    // line break.
    QTest::newRow("a backslash") << "\\" << IndexList{20, 21, 22, 23};
    // Only entry 23 has two typed backslashes in a row.
    QTest::newRow("two backslashes") << "\\\\" << IndexList{23};
    QTest::newRow("n of a line break") << "nweiter" << IndexList{};
    QTest::newRow("ss finds ß") << "STRASSE" << IndexList{24};
    QTest::newRow("fi finds the ligature") << "finden" << IndexList{25};
}

// Searches the text through the dialog and compares both the grid and the hit count.
void TestSearch::typedForms() {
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
void TestSearch::shownAsTyped_data() {
    // For each entry: the grid cell as expected, and the tooltip with real line breaks.
    QTest::addColumn<qint64>("index");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("tooltip");
    QTest::newRow("backslash before n") << qint64(20) << "C:\\neu datei" << "C:\\neu datei";
    QTest::newRow("backslash before d") << qint64(21) << "C:\\neu\\datei" << "C:\\neu\\datei";
    // The typed backslash-n stays visible, and the stored line break shows as a blank in the cell
    // and as a line break in the tooltip.
    QTest::newRow("backslash-n and a line break")
        << qint64(22) << "Pfad \\n weiter" << "Pfad \\n\nweiter";
    QTest::newRow("two backslashes") << qint64(23) << "a\\\\b" << "a\\\\b";
}

// Lists every entry, finds the row of the given index, and checks the cell, the tooltip and the
// printed line.
void TestSearch::shownAsTyped() {
    QFETCH(qint64, index);
    QFETCH(QString, cell);
    QFETCH(QString, tooltip);
    Env env;
    QVERIFY(env.showDialog(storedFormRows()));
    // With no criterion all entries are hits, so the index is found wherever it lies.
    env.w<QCheckBox>("chbSuEreignis")->setChecked(false);
    env.click("btnSuchen");
    const int r = static_cast<int>(env.hits().indexOf(index));
    QVERIFY(r >= 0);
    QCOMPARE(env.cell(r, 3), cell);
    QCOMPARE(env.cell(r, 3, Qt::ToolTipRole), tooltip);

    const QString pdf = env.tmp.filePath(QStringLiteral("typed.pdf"));
    env.answers->answerWith(printToPdf(pdf));
    env.click("btnDrucken");
    QVERIFY(env.answers->waitDone());
    // Exactly one print line carries the cell text after the column gap, and it ends there.
    const QStringList printed = env.dlg()->DruckListe().filter(QStringLiteral("   ") + cell);
    QCOMPARE(printed.size(), 1);
    QVERIFY(printed.first().endsWith(QStringLiteral("   ") + cell));
    QVERIFY(env.noStrayBoxes());
}

void TestSearch::statusWhileMoving() {
    // 12 hits from index 407 on, spread over days in reverse table order
    QStringList rows = fixtureRows();
    // Entries 407 to 418 fall on 2020-01-01 to 2020-01-12, one per day, with categories 1 to 3 in
    // turn. They come before every fixture date.
    for (int i = 0; i < 12; ++i)
        rows << row(407 + i, QDate(2020, 1, 1).addDays(i).toString(Qt::ISODate), 1 + i % 3,
                    QStringLiteral("Termin %1").arg(i));
    Env env;
    QVERIFY(env.showDialog(rows));
    env.search(QStringLiteral("termin")); // also finds "Arzttermin" (3) on 2022-03-15, the last
    QCOMPARE(env.dlg()->HitCount(), 13);
    // Search results start on the first hit, and its index and number go into the options at once.
    QCOMPARE(env.status(), statusLine(1, 13, 407));
    QCOMPARE(env.opt().SuchIndex(), 407);
    QCOMPARE(env.opt().aktSrchRecord, 1);

    // by keys: two rows down
    env.grid()->setFocus();
    // Each Down key makes the next row current. Two of them reach the third hit, entry 409 on
    // 2020-01-03.
    QTest::keyClick(env.grid(), Qt::Key_Down);
    QTest::keyClick(env.grid(), Qt::Key_Down);
    QCOMPARE(env.status(), statusLine(3, 13, 409));
    QCOMPARE(env.opt().SuchIndex(), 409);
    QCOMPARE(env.opt().aktSrchRecord, 3);
    // SuchDatum is held as a serial number and converted back to a date for the check.
    QCOMPARE(TOptionClass::SerialToDate(env.opt().SuchDatum()), QDate(2020, 1, 3));

    // by mouse: the last row
    const QModelIndex last = env.grid()->model()->index(12, 3);
    // Scrolled into view first, so the row's visual rect lies inside the viewport the click goes
    // to.
    env.grid()->scrollTo(last);
    QTest::mouseClick(env.grid()->viewport(), Qt::LeftButton, {},
                      env.grid()->visualRect(last).center());
    // The thirteenth hit is entry 3, the Arzttermin on 2022-03-15.
    QCOMPARE(env.status(), statusLine(13, 13, 3));
    QCOMPARE(TOptionClass::SerialToDate(env.opt().SuchDatum()), QDate(2022, 3, 15));
    QVERIFY(env.noStrayBoxes());
}

void TestSearch::largeHitListReadInChunks() {
    QStringList rows;
    // Five hits more than three chunks, so the list cannot be loaded in one step.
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
    // Ctrl+End jumps to the last loaded row, and this may load further rows. It is repeated, up to
    // ten times, until the status reaches the real end.
    for (int i = 0; i < 10 && env.opt().aktSrchRecord < total; ++i)
        QTest::keyClick(env.grid(), Qt::Key_End, Qt::ControlModifier);
    // Dates grow with the index, so hit number n is entry n, and the last one reads total, total,
    // total.
    QCOMPARE(env.status(), statusLine(total, total, total));
    QCOMPARE(env.hits().size(), total);
    QVERIFY(env.noStrayBoxes());
}

void TestSearch::noHitsKeepsSuchIndex() {
    // Checks that a search without hits keeps the previous hit's index and date.
    Env env;
    QVERIFY(env.showDialog(fixtureRows()));
    env.search(QStringLiteral("Peter"));
    QCOMPARE(env.opt().SuchIndex(), 1);
    const double datum = env.opt().SuchDatum();
    env.search(QStringLiteral("gibt es nicht"));
    QCOMPARE(env.dlg()->HitCount(), 0);
    // The count drops to zero but the index shown is still entry 1.
    QCOMPARE(env.status(), statusLine(0, 0, 1));
    QCOMPARE(env.opt().SuchIndex(), 1);
    QCOMPARE(env.opt().SuchDatum(), datum);
    for (const char *name : {"btnDelete", "btnChgKat", "btnDrucken"})
        QVERIFY2(!env.w<QWidget>(name)->isEnabled(), name);
    QVERIFY(env.noStrayBoxes());
}

// Checks that pressing Return in the text edit runs the search instead of closing the dialog.
void TestSearch::enterSearches() {
    Env env;
    QVERIFY(env.showDialog(fixtureRows()));
    auto *edit = env.w<QLineEdit>("tfEreignis");
    QTRY_VERIFY(edit->hasFocus());
    QTest::keyClicks(edit, QStringLiteral("auto"));
    QTest::keyClick(edit, Qt::Key_Return);
    // "auto" finds "Auto" (2), "auto_waschen" (4) and "autoXwaschen" (7).
    QCOMPARE(env.dlg()->HitCount(), 3); // 2, 4 and 7
    QVERIFY(env.dlg()->isVisible());
    QCOMPARE(edit->text(), QStringLiteral("auto"));
    QVERIFY(env.noStrayBoxes());
}

void TestSearch::bulkDelete_data() {
    // The answer given to the confirmation box, and the indexes left in the file afterwards.
    QTest::addColumn<int>("answer");
    QTest::addColumn<IndexList>("remaining");
    QTest::newRow("no") << int(QMessageBox::No) << IndexList{1, 2, 3, 4, 5, 6, 7, 8};
    // Yes removes the three "ärger" hits 2, 4 and 8.
    QTest::newRow("yes") << int(QMessageBox::Yes) << IndexList{1, 3, 5, 6, 7};
}

void TestSearch::bulkDelete() {
    QFETCH(int, answer);
    QFETCH(IndexList, remaining);
    Env env;
    QVERIFY(env.showDialog(fixtureRows()));
    env.search(QStringLiteral("ÄRGER"));
    QCOMPARE(env.dlg()->HitCount(), 3);
    // The answer is queued before the click, because the confirmation box is modal.
    env.answers->answerBox(answer);
    env.click("btnDelete");
    QCOMPARE(env.boxTexts(), QStringList{QStringLiteral("Alle diese Einträge wirklich löschen?")});

    // The file is read over a separate connection, so the check does not rely on the dialog's view
    // of it.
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
        QCOMPARE(env.dlg()->HitCount(), 3);
    }
    QVERIFY(env.noStrayBoxes());
}

void TestSearch::bulkCategoryChange_data() {
    // The confirmation question names the hit count and the new category.
    QTest::addColumn<bool>("boxOn"); // "...Kategorie" ticked, so the target box is enabled
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QList<int>>("categories"); // of entries 1..8 afterwards
    QTest::addColumn<int>("copies");
    const QString question = QStringLiteral(
        "Alle diese Kategorien wirklich ändern?\n\nGefundene Einträge: 3\nNeue Kategorie: „Bank“");
    // Categories of entries 1 to 8 as the fixture sets them.
    const QList<int> before{1, 3, 2, 3, 5, 3, 1, 1};
    QTest::newRow("no") << true << int(QMessageBox::No) << question << before << 0;
    // Yes gives category 5 to the hits 2, 4 and 8 and makes one copy of the file first.
    QTest::newRow("yes") << true << int(QMessageBox::Yes) << question
                         << QList<int>{1, 5, 2, 5, 5, 3, 1, 5} << 1;
    // a box that is switched off has no target, whatever it shows
    QTest::newRow("box off") << false << int(QMessageBox::Ok)
                             << QStringLiteral("Bitte kreuzen Sie „...Kategorie“ an und wählen "
                                               "Sie die Kategorie, die alle gefundenen Einträge "
                                               "erhalten sollen.")
                             << before << 0;
}

// Checks the bulk category change against the file, its backup copy and the grid.
void TestSearch::bulkCategoryChange() {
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
void TestSearch::work_data() {
    // Runs the work functions directly on the file, without the dialog.
    QTest::addColumn<QString>("what"); // "delete" or "category"
    QTest::addColumn<bool>("stopFirst");
    // A trigger aborts the statement when it reaches entry 4.
    QTest::addColumn<bool>("failOn4"); // a trigger refuses the change of entry 4
    // The result is the number of entries changed. -1 means an exception left the variable unset.
    QTest::addColumn<qint64>("result"); // -1: throws
    QTest::addColumn<QList<int>>("categories"); // of entries 1..8 afterwards, 0: deleted

    const QList<int> before{1, 3, 2, 3, 5, 3, 1, 1};
    QTest::newRow("delete") << "delete" << false << false << qint64(3)
                            << QList<int>{1, 0, 2, 0, 5, 3, 1, 0};
    // A refusal on entry 4 leaves entries 2 and 8 unchanged too. The whole batch is all or
    // nothing.
    QTest::newRow("delete, one refused") << "delete" << false << true << qint64(-1) << before;
    QTest::newRow("delete, stopped") << "delete" << true << false << qint64(-1) << before;
    QTest::newRow("category") << "category" << false << false << qint64(3)
                              << QList<int>{1, 7, 2, 7, 5, 3, 1, 7};
    QTest::newRow("category, one refused") << "category" << false << true << qint64(-1) << before;
    QTest::newRow("category, stopped") << "category" << true << false << qint64(-1) << before;
}

// Runs one bulk operation on the file directly and checks what it returns or throws and what the
// file holds afterwards.
void TestSearch::work() {
    QFETCH(QString, what);
    QFETCH(bool, stopFirst);
    QFETCH(bool, failOn4);
    QFETCH(qint64, result);
    QFETCH(QList<int>, categories);
    Env env;
    QVERIFY(env.openCalendar(fixtureRows()));
    // The main window releases the file, as it does while the dialog works.
    env.win()->CloseCalendar();
    if (failOn4)
        QVERIFY(sqlExec(env.file, {QStringLiteral(
                                      "CREATE TRIGGER nein4 BEFORE %1 ON TAGEBUCH WHEN OLD.TAGINDEX "
                                      "= 4 BEGIN SELECT RAISE(ABORT, 'nicht 4'); END;")
                                      .arg(what == QLatin1String("delete") ? "DELETE" : "UPDATE")}));

    TSuchSteuerung steuerung;
    // A stop requested before the call makes the operation throw TSuchAbbruch.
    if (stopFirst) steuerung.Abbrechen();
    // The keys are given as the grid lists them, not sorted.
    const std::vector<qint64> keys{8, 2, 4};
    qint64 done = -1;
    try {
        done = what == QLatin1String("delete")
                   ? TSuchArbeit::Loeschen(env.file, env.opt(), keys, steuerung)
                   : TSuchArbeit::KategorieSetzen(env.file, env.opt(), keys, 7, steuerung);
    } catch (const TSuchAbbruch &) {
        // A stop throws TSuchAbbruch. A database error throws TavolinError carrying SQLite's
        // message.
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
        // A missing row counts as 0, the mark for a deleted entry.
        inFile << (r.isEmpty() ? 0 : r.first().first().toInt());
    }
    QCOMPARE(inFile, categories);

    // a search told to stop ends without hits
    TSuchSteuerung stop;
    stop.Abbrechen();
    TSuchKriterien k;
    k.Ereignis = true;
    k.Text = QStringLiteral("a");
    // Treffer also checks the stop flag, and throws instead of returning an empty list.
    QVERIFY_THROWS_EXCEPTION(
        TSuchAbbruch,
        TSuchArbeit::Treffer(env.file, env.opt(), TSuchAbfrage::BuildWhere(env.opt(), k), stop));
    // and one that runs reports its end
    TSuchSteuerung run;
    QVERIFY(!TSuchArbeit::Treffer(env.file, env.opt(), TSuchAbfrage::BuildWhere(env.opt(), k), run)
                 .empty());
    // Progress is counted in per mille, so 1000 marks a finished run.
    QCOMPARE(run.Promille(), 1000);
}

void TestSearch::handBack() {
    // Checks the round trip from the search command back to the main window with a hit.
    Env env;
    // day 2022-03-15 holds three entries; the hit is the middle one
    QVERIFY(env.openCalendar(fixtureRows()));
    const QDate start(2024, 5, 17);
    // A date far from every hit, so the hand-back has to move the calendar.
    env.win()->dtval->setKalDatum(start);

    bool calendarClosed = false;
    env.answers->answerWith([&env, &calendarClosed](QWidget *w) {
        // Evaluated while the dialog is up: the calendar connection closed and only the search
        // connection open.
        calendarClosed = !env.opt().isDBOpen() && !env.app->dataModule()->kalConn().isOpen() &&
                         env.app->dataModule()->suchConn().isOpen();
        auto *d = qobject_cast<TDlgSuchen *>(w);
        // Windows other than the search dialog are passed over.
        if (!d) return;
        env.w<QCheckBox>("chbSuDatum")->setChecked(true);
        env.w<QRadioButton>("rabGleich")->setChecked(true);
        env.w<QDateEdit>("dccDatumVon")->setDate(QDate(2022, 3, 15));
        env.w<QCheckBox>("chbSuEreignis")->setChecked(false);
        env.click("btnSuchen");
        // The hits of 2022-03-15 are 8, 3 and 2 by category, so one step down selects entry 3.
        QTest::keyClick(env.grid(), Qt::Key_Down); // 8, then 3
        env.click("btnBack");
    });
    // The main window's search command opens the dialog modally. The callback drives it from
    // inside that call.
    env.win()->findChild<QAction *>(QStringLiteral("acliFindDB"))->trigger();
    QVERIFY(env.answers->waitDone());
    QTRY_VERIFY(!env.dlg()->isVisible());

    QVERIFY(calendarClosed);
    QVERIFY(env.opt().isDBOpen());
    // Closing the dialog closes its connection and reopens the calendar.
    QVERIFY(!env.app->dataModule()->suchConn().isOpen());
    QCOMPARE(env.win()->dtval->KalDatum(), QDate(2022, 3, 15));
    QCOMPARE(env.opt().TagAktIndex(), 3);
    // Entry 3 is the second of the three entries of that day.
    QCOMPARE(env.win()->DayEntryNo(), 2);
    QCOMPARE(env.win()->DayEntryCount(), 3);
    QCOMPARE(
        env.win()->findChild<QPlainTextEdit *>(QStringLiteral("mem_Tageseintrag"))->toPlainText(),
        QStringLiteral("Arzttermin: 100% erledigt"));
    QVERIFY(env.noStrayBoxes());
}

// Double-click or Enter on a hit hands it back as "Beenden" does.
void TestSearch::handBackFromGrid_data() {
    // The same hand-back runs through either gesture.
    QTest::addColumn<bool>("doubleClick");
    QTest::newRow("double-click") << true;
    QTest::newRow("Enter") << false;
}

// Hands back the second hit by double-click or by Enter, and expects the dialog to close without
// "Beenden".
void TestSearch::handBackFromGrid() {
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
        // The second row is entry 3.
        const QModelIndex second = grid->model()->index(1, 3);
        if (doubleClick) {
            // a widget's double click arrives after the first click of the pair
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(second).center());
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {},
                               grid->visualRect(second).center());
        } else {
            grid->setFocus();
            // Down moves from the first hit to the second before Return hands it back.
            QTest::keyClick(grid, Qt::Key_Down);
            QTest::keyClick(grid, Qt::Key_Return);
        }
        // If the gesture did not close the dialog, the callback closes it so the test ends, and
        // the check below then fails.
        stayedOpen = w->isVisible();
        if (stayedOpen) w->close();
    });
    env.win()->findChild<QAction *>(QStringLiteral("acliFindDB"))->trigger();
    QVERIFY(env.answers->waitDone());
    QTRY_VERIFY(!env.dlg()->isVisible());
    QVERIFY(!stayedOpen);
    QVERIFY(env.opt().isDBOpen());
    QCOMPARE(env.win()->dtval->KalDatum(), QDate(2022, 3, 15));
    QCOMPARE(env.opt().TagAktIndex(), 3);
    QCOMPARE(env.win()->DayEntryNo(), 2);
    QVERIFY(env.noStrayBoxes());
}

// The line under the printed list's header says what the hits were searched by.
void TestSearch::criteriaLine_data() {
    // The criteria line for the printout, built from the controls in force at the time of the
    // search.
    QTest::addColumn<bool>("datum");
    QTest::addColumn<QString>("radio");
    QTest::addColumn<int>("kategoriePos"); // -1: criterion off
    QTest::addColumn<QString>("text");     // null: criterion off
    QTest::addColumn<QString>("line");
    const QString off;
    QTest::newRow("nothing") << false << "" << -1 << off << "Gesucht: alle Einträge";
    // An empty text adds no criterion, exactly as in conditions.
    QTest::newRow("empty text") << false << "" << -1 << "" << "Gesucht: alle Einträge";
    QTest::newRow("before") << true << "rabKleiner" << -1 << off
                            << "Gesucht: Datum vor dem 15.03.2022";
    QTest::newRow("on") << true << "rabGleich" << -1 << off << "Gesucht: Datum am 15.03.2022";
    QTest::newRow("after") << true << "rabGroesser" << -1 << off
                           << "Gesucht: Datum nach dem 15.03.2022";
    QTest::newRow("range") << true << "rabVonBis" << -1 << off
                           << "Gesucht: Datum vom 15.03.2022 bis 31.12.2022";
    // Position 4 is "Bank". The search text is quoted as typed, with the percent sign unchanged.
    QTest::newRow("all three") << true << "rabVonBis" << 4 << "100%"
                               << "Gesucht: Datum vom 15.03.2022 bis 31.12.2022; Kategorie "
                                  "„Bank“; Text enthält „100%“";
}

// Sets both dates for every row and lets the radio button decide which of them appear.
void TestSearch::criteriaLine() {
    QFETCH(bool, datum);
    QFETCH(QString, radio);
    QFETCH(int, kategoriePos);
    QFETCH(QString, text);
    QFETCH(QString, line);
    Env env;
    QVERIFY(env.showDialog(fixtureRows()));
    env.w<QCheckBox>("chbSuDatum")->setChecked(datum);
    if (!radio.isEmpty()) env.w<QRadioButton>(radio.toLatin1().constData())->setChecked(true);
    env.w<QDateEdit>("dccDatumVon")->setDate(QDate(2022, 3, 15));
    env.w<QDateEdit>("dccDatumBis")->setDate(QDate(2022, 12, 31));
    env.w<QCheckBox>("chbSuKatego")->setChecked(kategoriePos >= 0);
    if (kategoriePos >= 0) env.w<QComboBox>("cobKategorie")->setCurrentIndex(kategoriePos);
    env.w<QCheckBox>("chbSuEreignis")->setChecked(!text.isNull());
    env.w<QLineEdit>("tfEreignis")->setText(text);
    env.click("btnSuchen");
    // The line is taken at the search and does not follow later edits.
    QCOMPARE(env.dlg()->DruckKriterien(), line);
    // the line belongs to the hits shown, not to what the controls say afterwards
    env.w<QLineEdit>("tfEreignis")->setText(QStringLiteral("später"));
    env.w<QCheckBox>("chbSuDatum")->setChecked(!datum);
    QCOMPARE(env.dlg()->DruckKriterien(), line);
    QVERIFY(env.noStrayBoxes());
}

// Checks that closing the dialog without a hit leaves the calendar where it was.
void TestSearch::handBackWithoutHit() {
    Env env;
    QVERIFY(env.openCalendar(fixtureRows()));
    env.win()->dtval->setKalDatum(QDate(2022, 6, 30));
    // Entry 4 is the only entry of 2022-06-30.
    QCOMPARE(env.opt().TagAktIndex(), 4);
    env.answers->answerWith([](QWidget *w) {
        // Any dialog handed to the callback is closed straight away, without a search.
        if (auto *d = qobject_cast<QDialog *>(w)) d->close();
    });
    env.win()->findChild<QAction *>(QStringLiteral("acliFindDB"))->trigger();
    QVERIFY(env.answers->waitDone());
    QTRY_VERIFY(!env.dlg()->isVisible());
    // With no hit chosen the search index stays 0, and the calendar keeps its day and entry.
    QCOMPARE(env.opt().SuchIndex(), 0);
    QVERIFY(env.opt().isDBOpen());
    QCOMPARE(env.win()->dtval->KalDatum(), QDate(2022, 6, 30));
    QCOMPARE(env.opt().TagAktIndex(), 4);
    QCOMPARE(env.win()->DayEntryNo(), 1);
    QVERIFY(env.noStrayBoxes());
}

// Checks that the dialog's settings survive into a new program run in the same folder.
void TestSearch::sessionProperties() {
    QString settings;
    {
        Env env;
        QVERIFY(env.showDialog(fixtureRows()));
        env.w<QCheckBox>("chbSuDatum")->setChecked(true);
        env.w<QCheckBox>("chbSuEreignis")->setChecked(false);
        env.w<QRadioButton>("rabGroesser")->setChecked(true);
        // The size and the ticked boxes are stored when the dialog closes.
        env.dlg()->resize(700, 480);
        env.dlg()->close();
        // The program's configuration file is XML, and the dialog writes its own "Suchen" element
        // into it.
        settings = env.opt().PrgConfFile();
        QFile f(settings);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray xml = f.readAll();
        QVERIFY2(xml.contains("<Suchen>"), xml.constData());

        // a new program run in the same folder restores them
        env.app.reset();
        env.app = std::make_unique<TTavolinApp>();
        TDlgSuchen *d = env.dlg();
        QVERIFY(d->findChild<QCheckBox *>(QStringLiteral("chbSuDatum"))->isChecked());
        QVERIFY(!d->findChild<QCheckBox *>(QStringLiteral("chbSuEreignis"))->isChecked());
        // The category box was never ticked and must come back unticked.
        QVERIFY(!d->findChild<QCheckBox *>(QStringLiteral("chbSuKatego"))->isChecked());
        QVERIFY(d->findChild<QRadioButton *>(QStringLiteral("rabGroesser"))->isChecked());
        QVERIFY(!d->findChild<QRadioButton *>(QStringLiteral("rabKleiner"))->isChecked());
        // The stored size is applied to the new dialog.
        QCOMPARE(d->size(), QSize(700, 480));
        QVERIFY(env.noStrayBoxes());
    }
}

void TestSearch::failures() {
    // Checks two failures: a table missing at search time and a file missing when the dialog
    // opens.
    Env env;
    QVERIFY(env.openCalendar(fixtureRows()));
    env.win()->CloseCalendar();

    // a search the file cannot answer: its table is gone
    env.answers->skip = env.guard->skip;
    env.dlg()->show();
    QVERIFY(QTest::qWaitForWindowExposed(env.dlg()));
    // The table is dropped over a separate connection while the dialog's own connection stays
    // open.
    QVERIFY(sqlExec(env.file, {QStringLiteral("DROP TABLE TAGEBUCH;")}));
    env.answers->answerBox(QMessageBox::Ok);
    env.search(QStringLiteral("ärger"));
    QVERIFY(env.answers->waitDone());
    // The failed search shows exactly one error box, and the dialog stays open with no hits.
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
    // Without a connection, the search does nothing and the bulk buttons stay off.
    QVERIFY(!env.dlg()->Connected());
    env.search(QStringLiteral("x"));
    QCOMPARE(env.dlg()->HitCount(), 0);
    QVERIFY(!env.w<QWidget>("btnDelete")->isEnabled());
    // The failed open has not created a new, empty file.
    QVERIFY(!QFile::exists(env.file));
    QVERIFY(env.noStrayBoxes());
}

// Creates the QApplication the widgets need and runs the test slots in declaration order.
QTEST_MAIN(TestSearch)
#include "tst_search.moc"
