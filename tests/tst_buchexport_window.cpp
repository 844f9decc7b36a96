// The book export as the main window offers it: the menu item, the dialog, the files and the
// printer.

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QScopeGuard>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinterInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

#include "buchexport.h"
#include "buchlesen.h"
#include "dlgbuchexport.h"
#include "mainenv.h"
#include "optionclass.h"
#include "printanswer.h"

namespace {

// What the print and export dialog showed when it opened.
struct DialogSeen {
    // von and bis are the first and last day the two date fields held when the dialog opened.
    QDate von, bis;
    // ticked and categories stay at -1 unless answerBuch got a non-null seen, since only that
    // branch sets them.
    int ticked = -1;
    int categories = -1;
    bool feiertage = false;
    // format is the visible text of the output combo box, such as "PDF-Datei", not its item data.
    QString format;
};

// Answers the print and export dialog: notes its defaults, then sets what `change` sets and
// clicks OK.
std::function<void(QWidget *)> answerBuch(DialogSeen *seen,
                                          std::function<void(TDlgBuchExport *)> change) {
    // The returned function is given to env.answers->answerWith, and it keeps seen as a pointer.
    // So the DialogSeen must live until waitDone returns, as it does on the stack in
    // exportCommand.
    return [seen, change](QWidget *w) {
        auto *dlg = qobject_cast<TDlgBuchExport *>(w);
        // Any widget that is not the book dialog is left untouched, with nothing read and nothing
        // clicked.
        if (!dlg) return;
        auto *list = dlg->findChild<QListWidget *>(QStringLiteral("lst_Kategorien"));
        // The defaults are read before change runs, so seen records what the dialog opened with,
        // not what the test then set.
        if (seen) {
            seen->von = dlg->findChild<QDateEdit *>(QStringLiteral("dte_Von"))->date();
            seen->bis = dlg->findChild<QDateEdit *>(QStringLiteral("dte_Bis"))->date();
            seen->categories = list->count();
            seen->ticked = 0;
            // Each comparison adds 1 for a checked item and 0 otherwise. With 22 categories all
            // checked, ticked ends at 22.
            for (int i = 0; i < list->count(); ++i)
                seen->ticked += list->item(i)->checkState() == Qt::Checked;
            seen->feiertage = dlg->findChild<QCheckBox *>(QStringLiteral("cb_Feiertage"))->isChecked();
            seen->format = dlg->findChild<QComboBox *>(QStringLiteral("cob_Ausgabe"))->currentText();
        }
        // change runs before OK, so whatever it sets is what the dialog accepts. A null change
        // keeps the defaults.
        if (change) change(dlg);
        // OK is clicked through the button box, as a user would, so the dialog's own checks run;
        // dialogRefuses depends on this.
        dlg->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    };
}

// The item is found by its data, which is the enum value as int. If no item matches, findData
// gives -1.
void chooseFormat(TDlgBuchExport *dlg, TBuchFormat f) {
    auto *combo = dlg->findChild<QComboBox *>(QStringLiteral("cob_Ausgabe"));
    combo->setCurrentIndex(combo->findData(int(f)));
}

// Five diary rows: one on the day before December 2026, three inside it and one on the day after.
// The 24 December text carries <, >, & and *, which each format must bring back unchanged.
const QStringList kBuchRows = {
    insertRow(1, QDate(2026, 11, 30), 1, QStringLiteral("November")),
    insertRow(2, QDate(2026, 12, 1), 2, QStringLiteral("Dezember erster")),
    insertRow(3, QDate(2026, 12, 24), 3, QStringLiteral("Heiligabend <Feier> & *Gans*")),
    insertRow(4, QDate(2026, 12, 31), 4, QStringLiteral("Dezember letzter")),
    insertRow(5, QDate(2027, 1, 1), 5, QStringLiteral("Januar")),
};

// Turns an exported file back into text so one set of checks serves every format. PDF goes through
// pdfText, plain text is its UTF-8 bytes, and any other format is passed through rendered.
QString readBack(const QString &file, TBuchFormat f) {
    if (f == TBuchFormat::Pdf) return pdfText(file);
    const QString raw = QString::fromUtf8(fileBytes(file));
    return f == TBuchFormat::Text ? raw : rendered(raw, f);
}

} // namespace

// Every slot except typedDates builds its own Env, and with it a fresh window and temp folder.
class TstBuchExportWindow : public QObject {
    Q_OBJECT

private slots:
    // In the first menu after the dump import and the backups, usable only with an open calendar.
    void menuItem() {
        Env env;
        QVERIFY(env.ready());
        auto *menu = env.win()->findChild<QMenu *>(QStringLiteral("mm_Datenbank"));
        QVERIFY(menu);
        const QList<QAction *> items = menu->actions();
        QAction *item = env.action("mmd_Buch");
        QVERIFY(item);
        // The book item must come directly after mmd_Sicherungen. If that item were missing,
        // indexOf would give -1 and the book item would have to be at index 0.
        QCOMPARE(items.indexOf(item), items.indexOf(env.action("mmd_Sicherungen")) + 1);
        QCOMPARE(item->text(), QStringLiteral("Tagebuch drucken / exportieren…"));
        // The menu item and the acliBuchExport action are both off without a calendar, and the
        // menu item turns off again when the calendar is closed.
        QVERIFY(!item->isEnabled());
        QVERIFY(!env.action("acliBuchExport")->isEnabled());
        QVERIFY(env.newCalendar(env.path(QStringLiteral("m.db"))));
        QVERIFY(item->isEnabled());
        env.closeCalendar();
        QVERIFY(!item->isEnabled());
        QVERIFY(env.noStrayBoxes());
    }

    // The dialog opens on the shown month with every category; the file holds that month.
    void exportCommand_data() {
        // The format is kept as int in the data table and turned back with TBuchFormat(format).
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("name");
        // Each row pairs a format with the file name the save dialog is given, with the suffix
        // matching that format.
        QTest::newRow("markdown") << int(TBuchFormat::Markdown) << "buch.md";
        QTest::newRow("html") << int(TBuchFormat::Html) << "buch.html";
        QTest::newRow("text") << int(TBuchFormat::Text) << "buch.txt";
        QTest::newRow("pdf") << int(TBuchFormat::Pdf) << "buch.pdf";
    }
    void exportCommand() {
        QFETCH(int, format);
        QFETCH(QString, name);
        Env env;
        QVERIFY(env.ready());
        QVERIFY(env.calendarWith(env.path(QStringLiteral("k.db")), kBuchRows));
        // Showing 14 December 2026 is what makes the dialog open on 1 to 31 December.
        env.selectDay(QDate(2026, 12, 14));
        DialogSeen seen;
        const QString target = env.path(QStringLiteral("out/") + name);
        // The out folder is fresh, so the entry list check later sees only what the export wrote.
        QVERIFY(QDir().mkpath(env.path(QStringLiteral("out"))));
        // The answers are queued in the order the windows come: the book dialog, then the save
        // dialog gets target, then the message box gets OK.
        env.answers->answerWith(answerBuch(&seen, [format](TDlgBuchExport *d) {
            chooseFormat(d, TBuchFormat(format));
        }));
        env.answers->answerFile(target);
        env.answers->answerBox(QMessageBox::Ok);
        env.action("acliBuchExport")->trigger();
        QVERIFY(env.answers->waitDone());
        QCOMPARE(seen.von, QDate(2026, 12, 1));
        QCOMPARE(seen.bis, QDate(2026, 12, 31));
        QCOMPARE(seen.categories, 22);
        QCOMPARE(seen.ticked, 22);
        QVERIFY(seen.feiertage);
        // The dialog opened on PDF in every row, because seen is read before chooseFormat changes
        // the combo box.
        QCOMPARE(seen.format, QStringLiteral("PDF-Datei"));
        QCOMPARE(env.boxTexts(), QStringList{QStringLiteral("Das Tagebuch wurde exportiert.")});
        QCOMPARE(QDir(env.path(QStringLiteral("out"))).entryList(QDir::Files), QStringList{name});
        const QString text = readBack(target, TBuchFormat(format));
        // Besides the three December entries, the day heading with its weekday and the title line
        // with the calendar name k must be in the read-back text.
        for (const char *in : {"Dezember erster", "Heiligabend <Feier> & *Gans*",
                               "Dezember letzter", "Donnerstag, 24. Dezember 2026",
                               "Heiligabend", "Tagebuch: k, 1. Dezember 2026 bis 31. Dezember 2026"})
            QVERIFY2(text.contains(QString::fromUtf8(in)), in);
        // The 30 November and 1 January entries lie outside the range and must not appear.
        QVERIFY(!text.contains(QStringLiteral("November")));
        QVERIFY(!text.contains(QStringLiteral("Januar")));
        // After the save, the export folder option becomes the target's folder, with a trailing
        // slash.
        QCOMPARE(env.opt().ExportVerz(), env.path(QStringLiteral("out/")));
        QVERIFY(env.opt().isDBOpen());
        QVERIFY(env.noStrayBoxes());
    }

    // An existing file is left as it is, as the dump export does, and the user is told.
    void exportOntoExistingFile() {
        Env env;
        QVERIFY(env.ready());
        QVERIFY(env.calendarWith(env.path(QStringLiteral("k.db")), kBuchRows));
        const QString target = env.path(QStringLiteral("da.txt"));
        {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("schon da");
        }
        // No DialogSeen is passed, because only the outcome matters here.
        env.answers->answerWith(answerBuch(nullptr, [](TDlgBuchExport *d) {
            chooseFormat(d, TBuchFormat::Text);
        }));
        env.answers->answerFile(target);
        env.answers->answerBox(QMessageBox::Ok);
        env.action("acliBuchExport")->trigger();
        QVERIFY(env.answers->waitDone());
        // The only box is the refusal with the full path; the success box does not come. The
        // queued OK dismisses the refusal.
        QCOMPARE(env.boxTexts(),
                 QStringList{QStringLiteral("Die Datei \"%1\" gibt es schon. Es wurde nichts "
                                            "exportiert.")
                                 .arg(target)});
        // The bytes are unchanged, so the file was neither overwritten nor appended to.
        QCOMPARE(fileBytes(target), QByteArray("schon da"));
        QVERIFY(env.opt().isDBOpen());
        QVERIFY(env.noStrayBoxes());
    }

    // Printing: the printer dialog, then pages with the title line and page numbers.
    void printCommand() {
        // The printed PDF is read back as text, so without pdftotext the test is skipped, not
        // failed.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
        Env env;
        QVERIFY(env.ready());
        QVERIFY(env.calendarWith(env.path(QStringLiteral("k.db")), kBuchRows));
        env.selectDay(QDate(2026, 12, 14));
        QVERIFY(QDir().mkpath(env.path(QStringLiteral("gedruckt"))));
        const QString pdf = env.path(QStringLiteral("gedruckt/druck.pdf"));
        QString printerName;
        QString proposed;
        // The export folder is set first, so the proposed file name can be checked against out/.
        env.opt().setExportVerz(env.path(QStringLiteral("out/")));
        QVERIFY(QDir().mkpath(env.path(QStringLiteral("out"))));
        env.answers->answerWith(answerBuch(nullptr, [](TDlgBuchExport *d) {
            chooseFormat(d, TBuchFormat::Drucker);
        }));
        // This second answer handles the printer dialog. It notes the proposed name, if there is a
        // line edit called filename, and then prints to pdf.
        env.answers->answerWith([&](QWidget *w) {
            if (auto *name = w->findChild<QLineEdit *>(QStringLiteral("filename")))
                proposed = name->text();
            printToPdf(pdf, &printerName)(w);
        });
        env.action("acliBuchExport")->trigger();
        QVERIFY(env.answers->waitDone());
        // printed to a file, the book is proposed where the exports go, and the folder chosen
        // is where the next one goes
        if (QPrinterInfo::availablePrinterNames().isEmpty())
            QCOMPARE(proposed, env.path(QStringLiteral("out/k 2026-12-01 2026-12-31.pdf")));
        // Printing into gedruckt/ moves the export folder there, although out/ was proposed.
        QCOMPARE(env.opt().ExportVerz(), env.path(QStringLiteral("gedruckt/")));
        // Waits up to 5000 ms for the PDF to have exactly one page, as it may be finished only
        // after waitDone.
        QVERIFY(QTest::qWaitFor([&] { return pdfPages(pdf) == 1; }, 5000));
        QCOMPARE(printerName, QStringLiteral("dlg_Printer"));
        const QString text = pdfText(pdf);
        QVERIFY(text.contains(QStringLiteral("Seite 1")));
        QVERIFY(text.contains(QStringLiteral("Heiligabend <Feier> & *Gans*")));
        QVERIFY(text.contains(QStringLiteral("Tagebuch: k, 1. Dezember 2026 bis")));
        QVERIFY(env.noStrayBoxes());
    }

    // The note under a day's heading is the note the window shows under the calendar:
    // holidays, the special day once, the contacts' birthdays.
    void noteAsInWindow() {
        Env env;
        QVERIFY(env.ready());
        const QString file = env.path(QStringLiteral("Tagebuch.db"));
        QStringList rows = kBuchRows;
        // Adds an entry on 24 December 2001 and a contact born on 24 December 1980. 2026 minus
        // 1980 gives the 46 Jahre checked below.
        rows << insertRow(6, QDate(2001, 12, 24), 22, QStringLiteral("Verlobung"))
             << QStringLiteral("INSERT INTO KONTAKTE (KONINDEX, KNAME, KVORN, KKATEG, KGEB) "
                               "VALUES (1, 'Muster', 'Anna', 1, '1980-12-24')");
        QVERIFY(env.calendarWith(file, rows));
        env.selectDay(QDate(2026, 12, 24));
        // The note is taken from the window first, so the export is compared with what the window
        // shows, not with a fixed text.
        const QString note = env.note();
        QVERIFY2(note.contains(QStringLiteral("Geburtstag: Anna Muster (1980, 46 Jahre)")),
                 qPrintable(note));
        QVERIFY2(note.contains(QStringLiteral("Verlobung")), qPrintable(note));
        const QString target = env.path(QStringLiteral("buch.txt"));
        env.answers->answerWith(answerBuch(nullptr, [](TDlgBuchExport *d) {
            chooseFormat(d, TBuchFormat::Text);
        }));
        env.answers->answerFile(target);
        env.answers->answerBox(QMessageBox::Ok);
        env.action("acliBuchExport")->trigger();
        QVERIFY(env.answers->waitDone());
        const QString text = QString::fromUtf8(fileBytes(target));
        const QString heading = QStringLiteral("Donnerstag, 24. Dezember 2026");
        // "Donnerstag, 24. Dezember 2026" has 29 characters, so the underline is 29 dashes.
        const QString underline(heading.size(), QLatin1Char('-'));
        // Expects the heading, a newline, the underline, a newline, the whole window note and a
        // newline, in one piece.
        QVERIFY2(text.contains(heading + QLatin1Char('\n') + underline + QLatin1Char('\n') +
                               note + QLatin1Char('\n')),
                 qPrintable(text));
        // The 2001 entry lies outside December 2026, so it can appear only through the note. A
        // count of 1 also rules out printing it twice.
        QCOMPARE(text.count(QStringLiteral("Verlobung")), 1);
        QVERIFY(!text.contains(QStringLiteral("[Besondere Tage]")));
        // the calendar is called Tagebuch: the word is not said twice
        QVERIFY(text.startsWith(
            QStringLiteral("Tagebuch, 1. Dezember 2026 bis 31. Dezember 2026\n")));
        QVERIFY(env.noStrayBoxes());
    }

    // Dates typed into the date fields are taken as typed, however the field got the focus.
    void typedDates_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("focus"); // 0 by Tab, 1 by the mouse, 2 Home first
        // Six inputs times three ways of focusing give 18 rows. The row name ends with the focus
        // number.
        for (int focus = 0; focus < 3; ++focus) {
            QTest::addRow("dots %d", focus) << "01.03.2024" << QDate(2024, 3, 1) << focus;
            QTest::addRow("short %d", focus) << "1.3.2024" << QDate(2024, 3, 1) << focus;
            QTest::addRow("digits only %d", focus) << "01032024" << QDate(2024, 3, 1) << focus;
            // The fields start in December 2026, and typing must replace day, month and year
            // together to reach 29 February 2024.
            QTest::addRow("leap day over December %d", focus)
                << "29.02.2024" << QDate(2024, 2, 29) << focus;
            QTest::addRow("end of year %d", focus) << "31.12.1999" << QDate(1999, 12, 31) << focus;
            // Dashes are read day first, so "5-11-2030" is 5 November 2030.
            QTest::addRow("dashes %d", focus) << "5-11-2030" << QDate(2030, 11, 5) << focus;
        }
    }
    void typedDates() {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        QFETCH(int, focus);
        // The dialog is used on its own, without Env or the main window.
        TDlgBuchExport dlg;
        dlg.Vorbelegen(QDate(2026, 12, 14), {QStringLiteral("Arbeit")});
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // The window must be active for the key clicks to reach the focused field.
        dlg.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        for (const char *name : {"dte_Von", "dte_Bis"}) {
            auto *edit = dlg.findChild<QDateEdit *>(QLatin1String(name));
            QVERIFY(edit);
            // Focus 2 also uses the mouse reason, but then presses Home before typing.
            edit->setFocus(focus == 0 ? Qt::TabFocusReason : Qt::MouseFocusReason);
            QTRY_VERIFY(edit->hasFocus());
            if (focus == 2) QTest::keyClick(edit, Qt::Key_Home);
            QTest::keyClicks(edit, typed);
            // Tab leaves the field, so the typed text is taken before date() is read.
            QTest::keyClick(edit, Qt::Key_Tab);
            QCOMPARE(edit->date(), date);
        }
        // Both fields were typed alike, so the selection gives the same day as first and last.
        QCOMPARE(dlg.Auswahl().Von, date);
        QCOMPARE(dlg.Auswahl().Bis, date);
    }

    // The save dialogs of the book and of the dump start in the documents folder the first
    // time, then in the folder last used, also after a restart.
    void saveDialogStartFolder_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("book") << "acliBuchExport" << "txt";
        QTest::newRow("dump") << "acliExportDB" << "sql";
    }
    void saveDialogStartFolder() {
        QFETCH(QString, action);
        QFETCH(QString, suffix);
        Env env;
        QVERIFY(env.ready());
        // HOME is moved into the temp folder so the documents folder is home/Documents there. The
        // guard restores HOME on every exit, including a failed QVERIFY.
        const QByteArray home = qgetenv("HOME");
        const auto restore = qScopeGuard([home] { qputenv("HOME", home); });
        const QString documents = env.path(QStringLiteral("home/Documents"));
        const QString woanders = env.path(QStringLiteral("woanders"));
        QVERIFY(QDir().mkpath(documents));
        QVERIFY(QDir().mkpath(woanders));
        qputenv("HOME", QFile::encodeName(env.path(QStringLiteral("home"))));
        QStringList started;
        // Only the book command gets a dialog answer before the save dialog; for the dump nothing
        // is queued.
        const auto chooseText = [&env, &action] {
            if (action == QLatin1String("acliBuchExport"))
                env.answers->answerWith(answerBuch(nullptr, [](TDlgBuchExport *d) {
                    chooseFormat(d, TBuchFormat::Text);
                }));
        };
        // notes where the save dialog starts and cancels it
        const auto look = [&] {
            chooseText();
            // A QFileDialog is also a QDialog, so after its folder is noted it is rejected too,
            // which cancels the run.
            env.answers->answerWith([&started](QWidget *w) {
                if (auto *fd = qobject_cast<QFileDialog *>(w))
                    started << QDir(fd->directory()).absolutePath();
                if (auto *d = qobject_cast<QDialog *>(w)) d->reject();
            });
            env.action(action.toLatin1().constData())->trigger();
            return env.answers->waitDone();
        };
        const auto save = [&](const QString &target) {
            chooseText();
            env.answers->answerFile(target);
            env.answers->answerBox(QMessageBox::Ok);
            env.action(action.toLatin1().constData())->trigger();
            // true only if every answer was used and the file now exists.
            return env.answers->waitDone() && QFileInfo::exists(target);
        };
        QVERIFY(env.calendarWith(env.path(QStringLiteral("k.db")), kBuchRows));
        // First look starts in documents, save goes to woanders, second look starts in woanders;
        // the third look after the restart should also start there.
        QVERIFY(look());
        QVERIFY(save(woanders + QStringLiteral("/eins.") + suffix));
        QVERIFY(look());
        QVERIFY(env.noStrayBoxes());
        env.win()->close(); // the settings are written

        // The application is dropped and started again, so the third look can only learn the
        // folder from the settings written on close.
        env.app.reset();
        env.start();
        QVERIFY(env.ready());
        QVERIFY(env.openCalendar(env.path(QStringLiteral("k.db"))));
        QVERIFY(look());
        QVERIFY(env.noStrayBoxes());
        const QString last = QDir(woanders).absolutePath();
        QCOMPARE(started, (QStringList{QDir(documents).absolutePath(), last, last}));
    }

    // A choice that cannot be run is refused with a box, and the dialog stays open.
    void dialogRefuses_data() {
        QTest::addColumn<int>("what");
        QTest::addColumn<QString>("box");
        // what 0 sets the last day before the first; what 1 clicks btnKeine to untick every
        // category.
        QTest::newRow("last before first") << 0 << "Der erste Tag liegt nach dem letzten.";
        QTest::newRow("no category") << 1 << "Bitte mindestens eine Kategorie wählen.";
    }
    void dialogRefuses() {
        QFETCH(int, what);
        QFETCH(QString, box);
        Env env;
        QVERIFY(env.ready());
        QVERIFY(env.calendarWith(env.path(QStringLiteral("k.db")), kBuchRows));
        env.answers->answerWith(answerBuch(nullptr, [what](TDlgBuchExport *d) {
            if (what == 0)
                d->findChild<QDateEdit *>(QStringLiteral("dte_Bis"))->setDate(QDate(2000, 1, 1));
            else
                d->findChild<QPushButton *>(QStringLiteral("btnKeine"))->click();
        }));
        // The box is answered with OK. The next answer then sees whatever window is shown after
        // it.
        env.answers->answerBox(QMessageBox::Ok);
        bool stillOpen = false;
        // stillOpen is true only if the window after the box is the book dialog. It is then
        // rejected to end the run.
        env.answers->answerWith([&stillOpen](QWidget *w) {
            stillOpen = qobject_cast<TDlgBuchExport *>(w) != nullptr;
            if (auto *d = qobject_cast<QDialog *>(w)) d->reject();
        });
        env.action("acliBuchExport")->trigger();
        QVERIFY(env.answers->waitDone());
        QCOMPARE(env.boxTexts(), QStringList{box});
        QVERIFY(stillOpen);
        // The dialog opens on PDF, so a refused run must leave no PDF in the temp folder.
        QVERIFY(QDir(env.tmp.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty());
        QVERIFY(env.noStrayBoxes());
    }
};

// QTEST_MAIN creates the application and runs every slot. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TstBuchExportWindow)
#include "tst_buchexport_window.moc"
