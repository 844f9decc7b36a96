// The holidays-of-a-year dialog and the program information dialog, driven through the
// main window's commands and their own controls.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "dlgfeiertag.h"
#include "dlgproginfo.h"
#include "dtavolin.h"
#include "appenv.h"
#include "modalanswerer.h"
#include "optionclass.h"
#include "tavolinapp.h"
#include "tvmain.h"

#include "modalguard.h"
#include "printanswer.h"
#include "sqldirect.h"

namespace {

// One program run in its own configuration folder.
struct Env : AppEnv {
    // Each Env starts the program with its settings and files under the given temporary folder, so
    // a second Env on the same folder sees what the first one saved; sessionProperties and
    // printSuggestsName rely on this.
    explicit Env(QTemporaryDir &dir) : AppEnv(dir) {}

    // ftage and info hand out the application's two dialogs; f and i then look up their child
    // widgets by object name, and findChild gives null when no child of that name and type exists.
    TDlgFTage *ftage() const { return app->dlgFTage(); }
    TdlgProgramInfo *info() const { return app->dlgProgramInfo(); }
    template <typename T> T *f(const char *name) const {
        return ftage()->findChild<T *>(QString::fromLatin1(name));
    }
    template <typename T> T *i(const char *name) const {
        return info()->findChild<T *>(QString::fromLatin1(name));
    }
    // QString::split turns an empty text into one empty string, so the empty case is handled
    // apart: an empty memo gives zero lines, and a memo of "a\nb" gives two.
    QStringList memoLines() const {
        const QString text = f<QPlainTextEdit>("memErgebnis")->toPlainText();
        return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    }
    // The label reads like "20 Feier- und Gedenktage", with the number of listed lines in front.
    QString count() const { return f<QLabel>("labAnzGefunden")->text(); }
    // The order of the arguments follows the three boxes: fixed holidays, movable holidays,
    // private special days.
    void check(bool fixed, bool movable, bool priv) const {
        f<QCheckBox>("cbFesteFTage")->setChecked(fixed);
        f<QCheckBox>("cbBweglicheFTage")->setChecked(movable);
        f<QCheckBox>("cbPrivateFTage")->setChecked(priv);
    }
};

} // namespace

// Every slot gets a fresh configuration folder from init, so no setting or calendar file carries
// over from one test to the next.
class TestDialogs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void holidaysCommand();
    void calculate_data();
    void calculate();
    void enterInYearCalculates();
    void specialDaysOfAnotherYear();
    void sessionProperties();
    void printerCombo();
    void printing();
    void printingCancelled_data();
    void printingCancelled();
    void printSuggestsName();

    void infoPages_data();
    void infoPages();
    void operatingPage();
    void programPage();
    void versionReadOnce();

private:
    // Replaced in init before each test; the folder it held before is removed when the old
    // QTemporaryDir is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDialogs::initTestCase() {
    // Closing the main window in printSuggestsName must not end the application while further
    // tests still run.
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt's own dialogs in German, as at the program's start
    InstallTranslator(QCoreApplication::arguments());
}

void TestDialogs::init() {
    // A folder that cannot be created fails the test at once, before any Env is built on it.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// The command shows the dialog fresh for the main window's year and brings back the entry
// that was shown before.
void TestDialogs::holidaysCommand() {
    Env env(*m_dir);
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(
        env.calendarWith(file, {insertRow(1, QDate(2019, 3, 4), 1, QStringLiteral("erster")),
                                insertRow(2, QDate(2019, 3, 4), 2, QStringLiteral("zweiter"))}));
    // Setting the date and stepping to the next entry leaves entry 2 shown, a state other than the
    // first entry, so the check after the dialog shows that it is brought back.
    env.win()->dtval->setKalDatum(QDate(2019, 3, 4));
    env.win()->findChild<QToolButton *>(QStringLiteral("bbt_NextEntry"))->click();
    QCOMPARE(env.win()->DayEntryNo(), 2);

    // The second round shows that the list calculated in the first round is gone when the dialog
    // is opened again.
    for (int round = 0; round < 2; ++round) {
        QString title, year, count, memo;
        bool yearFocused = false;
        // The handler runs while the dialog is up modally; it reads the state first and only then
        // calculates and closes, so the captured values are those of a fresh opening.
        env.answers->answerWith([&](QWidget *w) {
            title = w->windowTitle();
            year = env.f<QLineEdit>("teJahr")->text();
            count = env.count();
            memo = env.f<QPlainTextEdit>("memErgebnis")->toPlainText();
            yearFocused = w->focusWidget() == env.f<QLineEdit>("teJahr");
            env.f<QPushButton>("btnCalc")->click(); // leaves a list behind for the next round
            env.f<QPushButton>("btnBack")->click();
        });
        // Triggering the command opens the dialog modally; the queued handler answers it from
        // inside that modal run.
        env.action("acliFeiertage")->trigger();
        QVERIFY(env.answers->waitDone());
        // QTRY_VERIFY keeps processing events until the dialog is hidden or its timeout runs out.
        QTRY_VERIFY(!env.ftage()->isVisible());
        QCOMPARE(title, QStringLiteral("Tavolin — Feiertage berechnen"));
        QCOMPARE(year, QStringLiteral("2019"));
        // Zero lines and an empty memo in both rounds, although each round calculates a list just
        // before closing.
        QCOMPARE(count, QStringLiteral("0 Feier- und Gedenktage"));
        QCOMPARE(memo, QString());
        QVERIFY(yearFocused);
        // The entry number and its text must both be back at the second entry of that day after
        // the dialog closes.
        QCOMPARE(env.win()->DayEntryNo(), 2);
        QCOMPARE(env.win()
                     ->findChild<QPlainTextEdit *>(QStringLiteral("mem_Tageseintrag"))
                     ->toPlainText(),
                 QStringLiteral("zweiter"));
    }
    QVERIFY(env.noStrayBoxes());
}

// Rows give the boxes, the typed year, the number of lines, the first and last line, and the error
// text (empty when none is expected). Movable alone gives 20 lines and both together 36, which
// leaves 16 for the fixed days, as the 1583 row shows.
void TestDialogs::calculate_data() {
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<bool>("movable");
    QTest::addColumn<QString>("yearText");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("error");

    QTest::newRow("movable only") << false << true << "2024" << 20
                                  << "2024-02-12: Rosenmontag (nicht Berlin)"
                                  << "2024-12-22: Feiertag: Vierter Advent" << QString();
    QTest::newRow("fixed and movable")
        << true << true << "2024" << 36 << "2024-01-01: Feiertag: Neujahr"
        << "2024-12-31: Silvester" << QString();
    QTest::newRow("fixed only, first year")
        << true << false << "1583" << 16 << "1583-01-01: Feiertag: Neujahr"
        << "1583-12-31: Silvester" << QString();
    QTest::newRow("nothing chosen")
        << false << false << "2024" << 0 << QString() << QString() << QString();
    QTest::newRow("1582") << true << true << "1582" << 0 << QString() << QString()
                          << "Vor 1583 funktionieren die Berechnungen nicht.";
    QTest::newRow("three digits") << true << true << "202" << 0 << QString() << QString()
                                  << "Das Jahr muss aus vier Ziffern bestehen.";
    QTest::newRow("five digits") << true << true << "20245" << 0 << QString() << QString()
                                 << "Das Jahr muss aus vier Ziffern bestehen.";
    // "20ä" is three characters, yet it gets the number error and not the four-digit error, so the
    // umlaut must count as two in the length check.
    QTest::newRow("umlaut counts twice") << true << true << "20ä" << 0 << QString() << QString()
                                         << "„20ä“ ist keine gültige ganze Zahl.";
    QTest::newRow("not a number") << true << true << "12a4" << 0 << QString() << QString()
                                  << "„12a4“ ist keine gültige ganze Zahl.";
}

void TestDialogs::calculate() {
    QFETCH(bool, fixed);
    QFETCH(bool, movable);
    QFETCH(QString, yearText);
    QFETCH(int, lines);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, error);

    Env env(*m_dir);
    // The dialog takes its starting year from the option, so Year() reads 2030 before anything is
    // typed.
    env.opt().setAktJahr(2030);
    env.ftage()->show();
    QCOMPARE(env.ftage()->Year(), 2030);
    // Private days are checked, but none are loaded, so they add no lines and raise no error.
    env.check(fixed, movable, true); // no special days loaded: no lines, no error
    // a list of an earlier calculation must not survive
    env.f<QLineEdit>("teJahr")->setText(QStringLiteral("2031"));
    env.f<QPushButton>("btnCalc")->click();
    QCOMPARE(env.memoLines().isEmpty(), !fixed && !movable);

    // The answer is queued before the click, because the error box is modal and would otherwise
    // block click().
    if (!error.isEmpty()) env.answers->answerBox(QMessageBox::Ok);
    env.f<QLineEdit>("teJahr")->setText(yearText);
    env.f<QPushButton>("btnCalc")->click();
    QVERIFY(env.answers->waitDone());

    const QStringList memo = env.memoLines();
    QCOMPARE(memo.size(), lines);
    QCOMPARE(env.count(), QStringLiteral("%1 Feier- und Gedenktage").arg(lines));
    if (lines > 0) {
        QCOMPARE(memo.first(), first);
        QCOMPARE(memo.last(), last);
        // Every line starts with a YYYY-MM-DD date, so a case-insensitive text sort equals the
        // date order the memo must already have.
        QStringList sorted = memo;
        sorted.sort(Qt::CaseInsensitive);
        QCOMPARE(memo, sorted);
        // Muttertag is listed once, and only when movable holidays are chosen.
        QCOMPARE(memo.filter(QStringLiteral("Muttertag")).size(), movable ? 1 : 0);
        // Each line must be a four-digit year, month and day, a colon and a space, and then text
        // that does not start with a digit.
        for (const QString &line : memo)
            QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d: [^0-9]"))
                         .match(line)
                         .hasMatch(),
                     qPrintable(line)); // no MM-DD prefix left over
    }
    if (error.isEmpty()) {
        QVERIFY(env.answers->seen().isEmpty());
        // On success the dialog's year follows the typed text, e.g. 1583 for the first-year row.
        QCOMPARE(env.ftage()->Year(), yearText.toInt());
    } else {
        QCOMPARE(env.answers->seen().size(), 1);
        QCOMPARE(env.answers->seen().first().title, QStringLiteral("Tavolin — Fehler"));
        QCOMPARE(env.answers->seen().first().text, error);
        // The 2031 of the first calculation stays, and the dialog stays open for a corrected
        // entry.
        QCOMPARE(env.ftage()->Year(), 2031); // the last good year stays
        QVERIFY(env.ftage()->isVisible());
    }
    QVERIFY(env.noStrayBoxes());
}

void TestDialogs::enterInYearCalculates() {
    Env env(*m_dir);
    // open() shows the dialog window-modally and returns at once, so the test can type into it
    // without a handler.
    env.ftage()->open();
    QVERIFY(QTest::qWaitForWindowExposed(env.ftage()));
    env.f<QLineEdit>("teJahr")->setText(QStringLiteral("2024"));
    // Return in the year field calculates: 20 lines for 2024 with the default choice of movable
    // days only.
    QTest::keyClick(env.f<QLineEdit>("teJahr"), Qt::Key_Return);
    QCOMPARE(env.memoLines().size(), 20);
    QVERIFY(env.ftage()->isVisible()); // Enter pressed no button
    // The keypad Enter key behaves the same and does not close the dialog either.
    QTest::keyClick(env.f<QLineEdit>("teJahr"), Qt::Key_Enter);
    QCOMPARE(env.memoLines().size(), 20);
    QVERIFY(env.ftage()->isVisible());
    QVERIFY(env.noStrayBoxes());
}

// Special days keep the year they were loaded in; the list shows them in the asked year,
// and lines that become equal but for letter case are listed once.
void TestDialogs::specialDaysOfAnotherYear() {
    Env env(*m_dir);
    const QString file = env.path(QStringLiteral("k.db"));
    // Three private rows of category 22 with different years of loading, one on 29 February.
    QVERIFY(env.calendarWith(file,
                             {insertRow(1, QDate(1990, 5, 14), 22, QStringLiteral("Hochzeitstag")),
                              insertRow(2, QDate(2000, 2, 29), 22, QStringLiteral("Schalttag")),
                              // stored form of the typed "C:\neu" and a line break
                              insertRow(3, QDate(2001, 3, 3), 22,
                                        QStringLiteral("Pfad C:\\\\neu\\nzweite Zeile"))}));
    env.win()->dtval->setKalDatum(QDate(2022, 6, 1));
    // two lines that differ in the year of loading and in letter case only
    env.opt().setFTageSorted({QStringLiteral("2022-05-14: Hochzeitstag (1990)."),
                              QStringLiteral("2023-05-14: HOCHZEITSTAG (1990)."),
                              QStringLiteral("2022-01-01: Feiertag: Neujahr (2000).")});
    QCOMPARE(env.opt().FTageSorted().size(), 3);
    env.opt().setFTageLoaded(true);

    env.ftage()->show();
    env.check(true, false, true);
    env.f<QLineEdit>("teJahr")->setText(QStringLiteral("2030"));
    env.f<QPushButton>("btnCalc")->click();
    const QStringList memo = env.memoLines();
    // 18 lines = 16 fixed holidays + one Hochzeitstag line (the two case variants merged) + the
    // private Neujahr line.
    QCOMPARE(memo.size(), 18);
    QVERIFY(memo.contains(QStringLiteral("2030-05-14: Hochzeitstag (1990).")));
    QCOMPARE(memo.filter(QStringLiteral("HOCHZEITSTAG"), Qt::CaseInsensitive).size(), 1);
    // in date order among the holidays: after Neujahr, its own line and four more days
    QCOMPARE(memo.indexOf(QStringLiteral("2030-01-01: Feiertag: Neujahr (2000).")), 1);
    QCOMPARE(memo.indexOf(QStringLiteral("2030-05-14: Hochzeitstag (1990).")), 6);

    // the loaded list, not the one set by hand, after reloading the calendar
    env.win()->LoadSpecialDays();
    env.f<QPushButton>("btnCalc")->click();
    QVERIFY(env.memoLines().contains(QStringLiteral("2030-05-14: Hochzeitstag (1990).")));
    // The day is moved into 2030 as month and day only, so 02-29 is listed although 2030 has no 29
    // February.
    QVERIFY(env.memoLines().contains(QStringLiteral("2030-02-29: Schalttag (2000).")));
    // The stored doubled backslash shows as one, and the stored line break as a space.
    QVERIFY(env.memoLines().contains(
        QStringLiteral("2030-03-03: Pfad C:\\neu zweite Zeile (2001).")));

    // not loaded: no private lines even though the list still holds some
    env.opt().setFTageLoaded(false);
    env.f<QPushButton>("btnCalc")->click();
    // 16 lines: only the fixed holidays once the loaded flag is off.
    QCOMPARE(env.memoLines().size(), 16);
    QVERIFY(env.noStrayBoxes());
}

void TestDialogs::sessionProperties() {
    {
        Env env(*m_dir);
        // A fresh folder gives the default position (50, 50) and movable days as the only checked
        // box.
        QCOMPARE(env.ftage()->pos(), QPoint(50, 50));
        QVERIFY(!env.f<QCheckBox>("cbFesteFTage")->isChecked());
        QVERIFY(env.f<QCheckBox>("cbBweglicheFTage")->isChecked());
        QVERIFY(!env.f<QCheckBox>("cbPrivateFTage")->isChecked());
        env.ftage()->show();
        env.check(true, false, true);
        env.ftage()->setGeometry(120, 130, 700, 400);
        // Closing with btnBack is what the second Env reads back from the shared folder: the three
        // boxes and the size set by setGeometry.
        env.f<QPushButton>("btnBack")->click();
        QVERIFY(!env.ftage()->isVisible());
    }
    Env env(*m_dir);
    QVERIFY(env.f<QCheckBox>("cbFesteFTage")->isChecked());
    QVERIFY(!env.f<QCheckBox>("cbBweglicheFTage")->isChecked());
    QVERIFY(env.f<QCheckBox>("cbPrivateFTage")->isChecked());
    QCOMPARE(env.ftage()->size(), QSize(700, 400));
    QVERIFY(env.noStrayBoxes());
}

// Without an installed printer Qt's PDF output is what is offered.
void TestDialogs::printerCombo() {
    Env env(*m_dir);
    auto *combo = env.f<QComboBox>("cb_SelectPrt");
    const QStringList names = QPrinterInfo::availablePrinterNames();
    // One entry per installed printer plus one PDF entry, which is last; with no printer installed
    // the PDF entry is the only one.
    QCOMPARE(combo->count(), names.size() + 1);
    QCOMPARE(combo->currentIndex(), 0);
    QCOMPARE(combo->itemText(static_cast<int>(names.size())), QStringLiteral("In PDF-Datei drucken"));
    // Switching to the native format first shows that choosing the PDF entry sets the PDF format,
    // and not that the format was PDF from the start.
    env.ftage()->Printer().setOutputFormat(QPrinter::NativeFormat);
    combo->setCurrentIndex(static_cast<int>(names.size()));
    QCOMPARE(env.ftage()->Printer().outputFormat(), QPrinter::PdfFormat);
}

// Printer dialog, font dialog, then the memo as it stands under the dialog's year.
void TestDialogs::printing() {
    Env env(*m_dir);
    env.ftage()->show();
    env.f<QLineEdit>("teJahr")->setText(QStringLiteral("2024"));
    env.f<QPushButton>("btnCalc")->click();
    auto *memo = env.f<QPlainTextEdit>("memErgebnis");
    // A line typed into the memo and a new year left uncalculated: the print must still name the
    // year of the last calculation, 2024.
    memo->appendPlainText(QStringLiteral("Eigene Zeile"));
    env.f<QLineEdit>("teJahr")->setText(QStringLiteral("2030")); // not calculated

    const QString pdf = env.path(QStringLiteral("feiertage 2024.pdf"));
    QString printerName, fontName;
    // Two answers are queued in order, first for the printer dialog and then for the font dialog;
    // the font handler does nothing for any other widget.
    env.answers->answerWith(printToPdf(pdf, &printerName));
    env.answers->answerWith([&fontName](QWidget *w) {
        auto *dlg = qobject_cast<QFontDialog *>(w);
        if (!dlg) return;
        fontName = dlg->objectName();
        dlg->setCurrentFont(QFont(QStringLiteral("DejaVu Sans"), 11));
        dlg->accept();
    });
    env.f<QPushButton>("btnDrucken")->click();
    QVERIFY(env.answers->waitDone());
    // The object names show which dialog each handler was given.
    QCOMPARE(printerName, QStringLiteral("dlg_Printer"));
    QCOMPARE(fontName, QStringLiteral("dlg_Font"));
    QCOMPARE(pdfPages(pdf), 1);
    QCOMPARE(env.ftage()->Printer().docName(),
             QStringLiteral("Feier- und Gedenktage des Jahres 2024"));

    // a failed calculation leaves an empty list, which prints as an empty job
    env.answers->answerBox(QMessageBox::Ok);
    env.f<QLineEdit>("teJahr")->setText(QStringLiteral("1492"));
    env.f<QPushButton>("btnCalc")->click();
    QVERIFY(env.answers->waitDone());
    const QString empty = env.path(QStringLiteral("leer.pdf"));
    env.answers->answerWith(printToPdf(empty));
    env.answers->answerWith([](QWidget *w) {
        if (auto *dlg = qobject_cast<QFontDialog *>(w)) dlg->accept();
    });
    env.f<QPushButton>("btnDrucken")->click();
    QVERIFY(env.answers->waitDone());
    QCOMPARE(pdfPages(empty), 1);
    QVERIFY(env.noStrayBoxes());
}

void TestDialogs::printingCancelled_data() {
    // Cancel at the printer dialog, or print to a PDF file and then cancel the font dialog.
    QTest::addColumn<bool>("atPrinter");
    QTest::newRow("printer dialog") << true;
    QTest::newRow("font dialog") << false;
}

void TestDialogs::printingCancelled() {
    QFETCH(bool, atPrinter);
    Env env(*m_dir);
    env.ftage()->show();
    env.f<QPushButton>("btnCalc")->click();
    const QString pdf = env.path(QStringLiteral("nie.pdf"));
    // The queued answers stand in for the user's choice; with the cancel answer first, no font
    // dialog is expected.
    if (atPrinter) {
        env.answers->cancel();
    } else {
        env.answers->answerWith(printToPdf(pdf));
        env.answers->cancel();
    }
    env.f<QPushButton>("btnDrucken")->click();
    QVERIFY(env.answers->waitDone());
    // The short wait gives any late write a chance to appear before the file is checked to be
    // absent.
    QTest::qWait(100);
    QVERIFY(!QFile::exists(pdf));
    QVERIFY(env.noStrayBoxes());
}

// The printer dialog proposes a file named after the list, in the folder printed to last,
// also after a restart; never "print.pdf".
void TestDialogs::printSuggestsName() {
    const QString folder = m_dir->filePath(QStringLiteral("Ausdrucke"));
    QVERIFY(QDir().mkpath(folder));
    QStringList proposed;
    // reads the proposal, then prints where the user says
    const auto printInto = [&proposed](const QString &file) {
        return [&proposed, file](QWidget *w) {
            auto *name = w->findChild<QLineEdit *>(QStringLiteral("filename"));
            proposed << (name ? name->text() : QString());
            printToPdf(file)(w);
        };
    };
    const auto anyFont = [](QWidget *w) {
        if (auto *dlg = qobject_cast<QFontDialog *>(w)) dlg->accept();
    };
    // Calculates the year, queues the printer and font answers in that order, prints, and reports
    // whether the answers were used up.
    const auto print = [&](Env &env, const QString &year, const QString &file) {
        env.f<QLineEdit>("teJahr")->setText(year);
        env.f<QPushButton>("btnCalc")->click();
        env.answers->answerWith(printInto(file));
        env.answers->answerWith(anyFont);
        env.f<QPushButton>("btnDrucken")->click();
        return env.answers->waitDone();
    };
    {
        Env env(*m_dir);
        env.ftage()->show();
        QVERIFY(print(env, QStringLiteral("2028"), folder + QStringLiteral("/erste.pdf")));
        QVERIFY(print(env, QStringLiteral("2029"), folder + QStringLiteral("/zweite.pdf")));
        QVERIFY(env.noStrayBoxes());
        env.ftage()->hide();
        // Closing the main window writes the settings, so the last folder printed to reaches the
        // second Env.
        env.win()->close(); // the settings are written
    }
    {
        Env env(*m_dir);
        env.ftage()->show();
        QVERIFY(print(env, QStringLiteral("2031"), folder + QStringLiteral("/dritte.pdf")));
        QVERIFY(env.noStrayBoxes());
    }
    // The first proposal lies in the start folder, as no folder was printed to yet; the next two
    // lie in the folder printed to last, each named after the list's year.
    QCOMPARE(proposed,
             QStringList({QDir(TOptionClass::StartVerz(QString()))
                              .filePath(QStringLiteral("Feiertage 2028.pdf")),
                          folder + QStringLiteral("/Feiertage 2029.pdf"),
                          folder + QStringLiteral("/Feiertage 2031.pdf")}));
    for (const char *name : {"erste.pdf", "zweite.pdf", "dritte.pdf"})
        QCOMPARE(pdfPages(folder + QLatin1Char('/') + QLatin1String(name)), 1);
}

void TestDialogs::infoPages_data() {
    QTest::addColumn<QString>("actionName");
    QTest::addColumn<QString>("page");
    // Each row names a command and the tab that command must bring up.
    QTest::newRow("Info") << "acliInfo"
                          << "tsProgramm";
    QTest::newRow("Hilfe") << "acliHilfe"
                           << "tsHilfe";
}

// Each command shows its page, whatever page was shown last.
void TestDialogs::infoPages() {
    QFETCH(QString, actionName);
    QFETCH(QString, page);

    Env env(*m_dir);
    // The other command is run first and between, so each run of the tested command starts from
    // the other page.
    const QString other =
        page == QLatin1String("tsHilfe") ? QStringLiteral("acliInfo") : QStringLiteral("acliHilfe");
    QStringList shown, titles;
    for (const QString &name : {other, actionName, other, actionName}) {
        env.answers->answerWith([&](QWidget *w) {
            titles << w->windowTitle();
            // Records the current tab at the moment the dialog is up, then closes it so the next
            // command can run.
            shown << env.i<QTabWidget>("pcProgInfo")->currentWidget()->objectName();
            env.i<QPushButton>("btn_Back")->click();
        });
        env.action(name.toLatin1().constData())->trigger();
        QVERIFY(env.answers->waitDone());
        QTRY_VERIFY(!env.info()->isVisible());
    }
    QCOMPARE(shown.at(1), page);
    QCOMPARE(shown.at(3), page);
    // The other command shows a different page, so the checks of entries 1 and 3 do not pass only
    // because nothing changes.
    QVERIFY(shown.at(0) != page);
    QCOMPARE(titles.at(1), QStringLiteral("Tavolin — über das Programm"));
    QVERIFY(env.noStrayBoxes());
}

// "Bedienung": short help on using the program, after the eleven lines of "Hilfe"; its key
// list names every key of the command table with the command's caption.
void TestDialogs::operatingPage() {
    Env env(*m_dir);
    env.info()->show();
    auto *tabs = env.i<QTabWidget>("pcProgInfo");
    // Three tabs: "Bedienung" is third, right after "Hilfe".
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(tabs->widget(1)->objectName(), QStringLiteral("tsHilfe"));
    QCOMPARE(tabs->widget(2)->objectName(), QStringLiteral("tsBedienung"));
    QCOMPARE(tabs->tabText(2), QStringLiteral("Bedienung"));
    // The "Hilfe" text has eleven lines, as programPage checks in detail.
    QCOMPARE(env.i<QPlainTextEdit>("memHilfe")->toPlainText().split(QLatin1Char('\n')).size(), 11);
    auto *page = env.i<QPlainTextEdit>("memBedienung");
    QVERIFY(page->isReadOnly());
    const QString text = page->toPlainText();
    for (const char *topic : {"Einträge und Kategorien", "Gespeichert wird von selbst",
                              "Besondere Tage", "Suchen", "Platzhalter", "Sicherungen",
                              "Wiederherstellen", "Tastenkürzel"})
        QVERIFY2(text.contains(QString::fromUtf8(topic)), topic);
    for (const char *name : {"acliOpenDB", "acliNewDB", "acliCloseDB", "acliExportDB",
                             "acliImportDB", "acliExit", "acliFindDB", "acliFeiertage",
                             "acliKontakte", "acliHilfe", "acliInfo"}) {
        QAction *a = env.action(name);
        QVERIFY2(a && !a->shortcut().isEmpty(), name);
        // The key list entry is the shortcut in native text, a space and the action's caption;
        // every command in the list must have a shortcut.
        const QString entry =
            a->shortcut().toString(QKeySequence::NativeText) + QLatin1Char(' ') + a->text();
        QVERIFY2(text.contains(entry), qPrintable(entry));
    }
    // The keys for moving by month and by year are listed too, although they are not among the
    // commands above.
    QVERIFY(text.contains(QStringLiteral("Bild auf/ab Monat")));
    QVERIFY(text.contains(QStringLiteral("Strg+Bild auf/ab Jahr")));
}

void TestDialogs::programPage() {
    Env env(*m_dir);
    env.info()->show();
    QCOMPARE(env.i<QLabel>("lbProgName")->text(), QStringLiteral("Tavolin"));
    QCOMPARE(env.i<QLabel>("lbProgVers")->text(),
             QStringLiteral(TAVOLIN_VERSION) + QStringLiteral(" vom 21.07.2022"));
    QVERIFY(env.i<QLabel>("lbCopyright")->text().startsWith(QStringLiteral("Copyright © 2022")));
    // The "built with" label equals the option's text and names the compiler, as the build passes
    // it in.
    QCOMPARE(env.i<QLabel>("lbErstelltMit")->text(), env.opt().ProgErstellt());
    QVERIFY(env.i<QLabel>("lbErstelltMit")->text().contains(QStringLiteral(TAVOLIN_COMPILER)));
    QVERIFY(env.i<QLabel>("lbHilfeVon1")->text().contains(QStringLiteral(TAVOLIN_QT_VERSION)));
    QCOMPARE(env.i<QLabel>("lbHilfeVon2")->text(), QStringLiteral("libsqlite3.so.0.8.6"));
    QCOMPARE(env.i<QLabel>("lbBeschreibung")->text(),
             QStringLiteral("Ein Kalender als Tagebuch\nmit eigener Kalenderkomponente\nund "
                            "umfangreichen Suchfunktionen."));
    // The program image is loaded at 128 by 125 pixels.
    QCOMPARE(env.i<QLabel>("piImage")->pixmap().size(), QSize(128, 125));

    auto *help = env.i<QPlainTextEdit>("memHilfe");
    const QStringList lines = help->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 11);
    QCOMPARE(lines.at(0), QStringLiteral("Tavolin gibt es nur in 64 Bit-Versionen für Microsoft "
                                         "Windows 10 und für Fedora Linux 32. Vermutlich wird es "
                                         "auch auf weiteren Linux Versionen laufen, aber das "
                                         "konnte nicht getestet werden."));
    QCOMPARE(lines.at(1), QString());
    QCOMPARE(lines.at(3), QString());
    QCOMPARE(lines.at(7), QString());
    QCOMPARE(lines.at(6),
             QStringLiteral("- Unter Fedora 32 das Verzeichnis ›/lib64/libsqlite3.so.0.8.6‹."));
    QCOMPARE(lines.at(9), QStringLiteral("- Unter Windows im User-Verzeichnis "
                                         "›AppData\\Roaming\\orvex\\Tavolin‹."));
    QCOMPARE(lines.at(10),
             QStringLiteral("- Unter Linux im User-Verzeichnis ›.config/orvex/Tavolin‹."));

    // the help cannot be edited
    QVERIFY(help->isReadOnly());
    // The help tab is made current and focused, so typed keys reach the read-only text, which must
    // keep all eleven lines unchanged.
    env.i<QTabWidget>("pcProgInfo")->setCurrentIndex(1);
    help->setFocus();
    QTest::keyClicks(help, QStringLiteral("xyz"));
    QCOMPARE(help->toPlainText().split(QLatin1Char('\n')), lines);
}

// The labels are filled on the first showing and kept afterwards.
void TestDialogs::versionReadOnce() {
    Env env(*m_dir);
    auto *version = env.i<QLabel>("lbProgVers");
    // Before the first showing the version label is empty.
    QCOMPARE(version->text(), QString());
    env.info()->show();
    QVERIFY(!version->text().isEmpty());
    env.info()->hide();
    // After the first showing, the label is changed and the title cleared: the label must keep the
    // changed text and the title must be set again, so the title is filled on every showing and
    // the labels only once.
    version->setText(QStringLiteral("unverändert"));
    env.info()->setWindowTitle(QString());
    env.info()->show();
    QCOMPARE(version->text(), QStringLiteral("unverändert"));
    QCOMPARE(env.info()->windowTitle(), QStringLiteral("Tavolin — über das Programm"));
}

// QTEST_MAIN builds the QApplication and runs the slots; the moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
