// Backup copies: made on closing a changed calendar and before an import or a bulk delete,
// checked, named by calendar and time, the newest ten kept; a failure never blocks a close.

#include "mainenv.h"
#include "dlgcontacts.h"
#include "dlgsearchdb.h"
#include "dlgsicherungen.h"
#include "dumpfile.h"
#include "sicherung.h"
#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QDirIterator>
#include <QToolButton>
#include <QLineEdit>
#include <QTreeWidget>
#include <QRegularExpression>
#include <algorithm>
#include <sys/file.h>
#include "backupenv.h"

// Drives the main window end to end to test backup copies of a calendar. Copies should be made
// when a changed calendar is left (close, open, new or quit) and before an import or a bulk delete
// from the search dialog. The tests also cover how a failed copy is reported and how the copies
// dialog lists, checks, opens read-only and restores copies. Each slot builds a fresh Env, makes a
// calendar file, queues scripted answers in the order the dialogs and boxes will appear, triggers
// a menu action, and waits with waitDone. Results are then judged from disk (copiesIn, entryCount,
// sqlValue) and from the texts of the boxes shown. Every slot ends by checking that no message box
// was left behind.
class TestBackupWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void backupOnClose_data();
    void backupOnClose();
    void dialogChangesCount_data();
    void dialogChangesCount();
    void failedBackupStillCloses_data();
    void failedBackupStillCloses();
    void beforeImport_data();
    void beforeImport();
    void beforeBulkDelete_data();
    void beforeBulkDelete();
    void restoreDialog_data();
    void restoreDialog();
    void restoreDialogWithoutCopies();
    void restoreTellsTruth_data();
    void restoreTellsTruth();
    void refusedOpenOffersBackups_data();
    void refusedOpenOffersBackups();
    void closingDialogEndsChecks();
    void pipeInBackupFolderDoesNotHang();
    void openedCopyIsOnlyLookedAt_data();
    void openedCopyIsOnlyLookedAt();
    void dialogsOfCopyDoNotWrite();
    void copyWithJournalIsRefused();
    void copySavedAsNewCalendar_data();
    void copySavedAsNewCalendar();

private:
    // Replaced in init before every test function and data row; the previous QTemporaryDir is
    // destroyed then, and it removes its directory by default.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Path of a sicherungen subfolder inside the per-row temporary directory, so it is only valid
    // after init has set m_dir.
    QString folder() const { return m_dir->filePath(QStringLiteral("sicherungen")); }
    QString makeCalendar(const QString &name, const QStringList &rows);
};

// Qt Test calls init before each test function and before each of its data rows, so every row
// starts from a new, empty temporary directory.
void TestBackupWindow::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    // Fails the row at once if the temporary directory could not be created, instead of letting
    // later paths point nowhere.
    QVERIFY(m_dir->isValid());
    // QStandardPaths on Linux reads XDG_CONFIG_HOME and XDG_DATA_HOME, so settings and data files
    // written during the row land inside the temporary directory and not in the user's home.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("data"))));
}

// A calendar file as the program makes it, written directly.
QString TestBackupWindow::makeCalendar(const QString &name, const QStringList &rows) {
    TOptionClass o;
    const QString file = m_dir->filePath(name);
    // Returns the full path inside m_dir when makeCalendarFile succeeds and an empty QString when
    // it fails, so callers can check the result with isEmpty.
    return makeCalendarFile(o, file, rows, false) ? file : QString();
}

// --- on closing ---

void TestBackupWindow::backupOnClose_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("change");
    // Each of the four ways of leaving a calendar is paired with changed and unchanged, giving
    // eight rows such as "Schließen, geändert" and "Schließen, unverändert".
    for (const char *how : {"Schließen", "Öffnen", "Neu", "Beenden"}) {
        // fromUtf8 because the literals carry umlauts; addRow formats the row name from the same
        // bytes through %s.
        QTest::addRow("%s, geändert", how) << QString::fromUtf8(how) << true;
        QTest::addRow("%s, unverändert", how) << QString::fromUtf8(how) << false;
    }
}

void TestBackupWindow::backupOnClose() {
    QFETCH(QString, how);
    QFETCH(bool, change);
    // Env owns the main window and the answer queue for this row; everything below runs against it
    // and ends with it.
    Env env;
    QVERIFY(env.ready());
    const QString other = env.path(QStringLiteral("anderer.db"));
    // Made first so that Öffnen has a second calendar to switch to; creating Tagebuch.db
    // afterwards leaves Tagebuch.db as the open calendar when the leave happens.
    QVERIFY(env.newCalendar(other));
    const QString file = env.path(QStringLiteral("Tagebuch.db"));
    QVERIFY(env.calendarWith(file, dayRows()));
    // Loads kDay, so the memo shows that day's first entry, which the changed rows append to.
    env.selectDay(kDay);
    if (change) {
        // typed text saved with the button: a write of the day-entry store
        QVERIFY(env.focusMemo());
        // Ctrl+End puts the cursor at the end of the memo, so the typed words are appended and the
        // stored text becomes "erster Eintrag ergänzt".
        QTest::keyClick(env.memo(), Qt::Key_End, Qt::ControlModifier);
        typeText(env.memo(), QStringLiteral(" ergänzt"));
        env.click("bbt_SaveEntry");
    }
    // Copies live below the XDG data home set for this Env; copiesIn is asked for the ones
    // belonging to a single calendar file.
    const QString sicherungen = env.path(QStringLiteral("data/orvex/Tavolin/Sicherungen"));
    // No copy may exist before the leave, so any copy counted afterwards was made by the leave
    // itself and not by the save button.
    QCOMPARE(copiesIn(sicherungen, file).size(), 0);

    // The row name picks the way of leaving: close, open another calendar, create a new one, or
    // close the main window as on quitting.
    if (how == QStringLiteral("Schließen")) {
        env.closeCalendar();
    } else if (how == QStringLiteral("Öffnen")) {
        QVERIFY(env.openCalendar(other));
    } else if (how == QLatin1String("Neu")) {
        QVERIFY(env.newCalendar(env.path(QStringLiteral("neu.db"))));
    } else {
        env.win()->close();
    }
    // Each way has its own sign that Tagebuch.db was really left: no open database, a hidden
    // window, or another database name.
    if (how == QStringLiteral("Schließen"))
        QVERIFY(!env.opt().isDBOpen());
    else if (how == QLatin1String("Beenden"))
        QVERIFY(!env.win()->isVisible());
    else
        QVERIFY(env.opt().DatenbankName() != QLatin1String("Tagebuch.db"));

    // Counted again after the leave, in the same folder and for the same calendar as before.
    const QStringList copies = copiesIn(sicherungen, file);
    // Exactly one copy for a changed calendar and none for an unchanged one, whichever way it was
    // left.
    QCOMPARE(copies.size(), change ? 1 : 0);
    // the calendar that was opened on is never copied for that
    QCOMPARE(copiesIn(sicherungen, other).size(), 0);
    if (change) {
        // Only one copy exists in the changed rows, so first() is the copy made on leaving.
        const QString copy = copies.first();
        // quick_check answering "ok" shows the copy is a readable SQLite database as a whole.
        QCOMPARE(sqlValue(copy, QStringLiteral("PRAGMA quick_check")).toString(),
                 QStringLiteral("ok"));
        // The saved edit has to be in the copy, so the copy reflects the calendar's state at the
        // moment of leaving.
        QCOMPARE(sqlValue(copy, QStringLiteral("SELECT EREIGNIS FROM TAGEBUCH WHERE TAGINDEX = 1"))
                     .toString(),
                 QStringLiteral("erster Eintrag ergänzt"));
        // The edit changed text only; the three entries made by dayRows are all still there.
        QCOMPARE(entryCount(copy), 3);
        // and the program opens it like any calendar
        if (how != QLatin1String("Beenden")) {
            QVERIFY(env.openCalendar(copy));
            env.selectDay(kDay);
            // Two of the three dayRows entries fall on kDay, and the copy shows both, with the
            // edited text first.
            QCOMPARE(env.win()->DayEntryCount(), 2);
            QCOMPARE(env.memo()->toPlainText(), QStringLiteral("erster Eintrag ergänzt"));
        }
    }
    // A copy that succeeds raises no box at all, and no box may remain open.
    QVERIFY(env.boxTexts().isEmpty());
    QVERIFY(env.noStrayBoxes());
}

// Writes made in the search and contacts dialogs count; their short close does not.
void TestBackupWindow::dialogChangesCount_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<bool>("write");
    QTest::addColumn<int>("copies");
    // Searching without deleting writes nothing, so neither the dialog's short close nor leaving
    // later makes a copy.
    QTest::newRow("Suchen ohne Änderung") << QStringLiteral("Suchen") << false << 0;
    // one copy before the delete, one on closing
    QTest::newRow("Suchen mit Löschen") << QStringLiteral("Suchen") << true << 2;
    QTest::newRow("Kontakte ohne Änderung") << QStringLiteral("Kontakte") << false << 0;
    // Adding a contact is a write, so only leaving the calendar later makes one copy.
    QTest::newRow("Kontakte mit neuem Kontakt") << QStringLiteral("Kontakte") << true << 1;
}

void TestBackupWindow::dialogChangesCount() {
    QFETCH(QString, dialog);
    QFETCH(bool, write);
    QFETCH(int, copies);
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("d.db"));
    QVERIFY(env.calendarWith(file, dayRows()));
    const QString sicherungen = env.path(QStringLiteral("data/orvex/Tavolin/Sicherungen"));

    // Set inside the handler to prove that the widget it answered was the program's own dialog and
    // not some other modal window.
    bool inside = false;
    if (dialog == QLatin1String("Suchen")) {
        // Queued before the action; the handler runs once the modal search dialog shows and drives
        // it through object names.
        env.answers->answerWith([&](QWidget *w) {
            inside = w == env.app->dlgSuchen();
            // Search by event text for "Bank", which matches one of the three dayRows entries.
            w->findChild<QCheckBox *>(QStringLiteral("chbSuEreignis"))->setChecked(true);
            w->findChild<QLineEdit *>(QStringLiteral("tfEreignis"))
                ->setText(QStringLiteral("Bank"));
            button(w, "btnSuchen")->click();
            // The delete asks for confirmation, which the Yes queued below answers.
            if (write) button(w, "btnDelete")->click();
            button(w, "btnBack")->click();
        });
        // Only the delete raises a box, so a Yes is queued only when write is set.
        if (write) env.answers->answerBox(QMessageBox::Yes);
        env.action("acliFindDB")->trigger();
    } else {
        env.answers->answerWith([&](QWidget *w) {
            // Same check for the contacts dialog: the handler must have answered the program's own
            // contacts dialog.
            inside = w == env.app->dlgKontakte();
            if (write) button(w, "btnHinzuf")->click();
            button(w, "btnBack")->click();
        });
        env.action("acliKontakte")->trigger();
    }
    QVERIFY(env.answers->waitDone());
    QVERIFY(inside);
    // Polls until no modal widget is left, because the dialog closes through the event loop after
    // the handler returns.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY(env.opt().isDBOpen());
    // Only the search row with write set deletes entries; the contacts row writes without a
    // delete.
    const bool deleted = write && dialog == QLatin1String("Suchen");
    // the short close around the dialog makes no copy; only the delete does
    QCOMPARE(copiesIn(sicherungen, file).size(), deleted ? 1 : 0);

    // Closing now adds the second copy in the delete row and the only copy in the contact row.
    env.closeCalendar();
    const QStringList made = copiesIn(sicherungen, file);
    QCOMPARE(made.size(), copies);
    if (deleted) {
        // the copy before the delete holds the hit, the one on closing does not
        const QStringList newest = TSicherung(sicherungen).Kopien(file);
        // The copy before the delete still holds all three entries, the one after it only the two
        // left.
        QCOMPARE(entryCount(newest.at(1)), 3);
        QCOMPARE(entryCount(newest.at(0)), 2);
    } else if (write) {
        // The copy made on closing holds the contact added in the dialog.
        QCOMPARE(sqlValue(made.first(), QStringLiteral("SELECT COUNT(*) FROM KONTAKTE")).toInt(),
                 1);
    }
    QVERIFY(env.noStrayBoxes());
}

void TestBackupWindow::failedBackupStillCloses_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Schließen") << QStringLiteral("Schließen");
    QTest::newRow("Öffnen") << QStringLiteral("Öffnen");
    QTest::newRow("Beenden") << QStringLiteral("Beenden");
}

// With the backup folder blocked, leaving a changed calendar must show exactly one explanatory box
// and still complete the leave, for close, open and quit alike.
void TestBackupWindow::failedBackupStillCloses() {
    QFETCH(QString, how);
    Env env;
    QVERIFY(env.ready());
    const QString other = env.path(QStringLiteral("anderer.db"));
    QVERIFY(env.newCalendar(other));
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.calendarWith(file, dayRows()));
    env.selectDay(kDay);
    // Adding an entry marks the calendar changed, which is what makes leaving it attempt a copy.
    env.click("bbt_AddEntry");
    const QString sicherungen = env.path(QStringLiteral("data/orvex/Tavolin/Sicherungen"));
    // Judging by the check at the end, which reads "kein Ordner" from this path, blockFolder puts
    // a plain file where the folder should be.
    QVERIFY(blockFolder(sicherungen));

    // Answers are queued in the order the dialogs appear: the file chooser comes first, and only
    // Öffnen has one.
    if (how == QStringLiteral("Öffnen")) env.answers->answerFile(other);
    // The single box expected is the failure notice, acknowledged with Ok.
    env.answers->answerBox(QMessageBox::Ok);
    if (how == QStringLiteral("Schließen"))
        env.closeCalendar();
    else if (how == QStringLiteral("Öffnen"))
        env.action("acliOpenDB")->trigger();
    else
        env.win()->close();
    QVERIFY(env.answers->waitDone());

    const QStringList boxes = env.boxTexts();
    QCOMPARE(boxes.size(), 1);
    // The notice names the failure first and ends by saying the calendar itself is unchanged; the
    // middle, with the reason, is not checked.
    QVERIFY2(boxes.first().startsWith(
                 QStringLiteral("Die Sicherungskopie des Kalenders konnte nicht angelegt werden:")),
             qPrintable(boxes.first()));
    QVERIFY(boxes.first().endsWith(QStringLiteral("Der Kalender selbst ist unverändert.")));
    // the close went on
    if (how == QStringLiteral("Schließen")) {
        QVERIFY(!env.opt().isDBOpen());
    } else if (how == QStringLiteral("Öffnen")) {
        // After Öffnen the other calendar is open even though the copy of k.db failed.
        QVERIFY(env.opt().isDBOpen());
        QCOMPARE(env.opt().DatenbankName(), QStringLiteral("anderer.db"));
    } else {
        QVERIFY(!env.win()->isVisible());
    }
    // dayRows' three entries plus the added one: the calendar file kept its change even though no
    // copy of it was made.
    QCOMPARE(entryCount(file), 4);
    // The file standing in for the folder still holds its bytes, so the failed copy wrote nothing
    // over it.
    QCOMPARE(fileBytes(sicherungen), QByteArray("kein Ordner"));
    QVERIFY(env.noStrayBoxes());
}

// --- before a change that replaces or removes entries ---

void TestBackupWindow::beforeImport_data() {
    // blocked makes the copy fail, answer is the reply to the question that failure raises, after
    // is the entry count expected in the calendar.
    QTest::addColumn<bool>("blocked");
    QTest::addColumn<int>("answer");
    QTest::addColumn<qint64>("after");
    // With the copy made, the one-entry dump replaces dayRows' three entries, leaving 1.
    QTest::newRow("Sicherung gemacht") << false << 0 << qint64(1);
    // Saying No to importing without a copy leaves the three dayRows entries untouched.
    QTest::newRow("Sicherung gescheitert, Nein") << true << int(QMessageBox::No) << qint64(3);
    // Saying Yes imports anyway, so the calendar ends with the dump's single entry.
    QTest::newRow("Sicherung gescheitert, Ja") << true << int(QMessageBox::Yes) << qint64(1);
}

void TestBackupWindow::beforeImport() {
    QFETCH(bool, blocked);
    QFETCH(int, answer);
    QFETCH(qint64, after);
    Env env;
    QVERIFY(env.ready());
    // Built in the temporary folder from the program's own SQL pieces, so the import reads it like
    // a dump the program wrote.
    const QString dump = env.path(QStringLiteral("eins.sql"));
    {
        // a dump of one entry, as the program writes it
        TOptionClass o;
        // Drop, create and index statements for the three tables, taken from TOptionClass in this
        // order.
        QStringList lines = {o.SQLTagDrop(),   o.SQLKatDrop(),   o.SQLKonDrop(),
                             o.SQLTagCreate(), o.SQLKatCreate(), o.SQLKonCreate(),
                             o.SQLTagIndex(),  o.SQLKatIndex(),  o.SQLKonIndex()};
        // The category rows come from SQLKatInsert, after the table definitions.
        lines += o.SQLKatInsert();
        // One diary row on kDay with the text "importiert"; after an import it is the calendar's
        // only entry.
        lines << QStringLiteral("INSERT INTO \"TAGEBUCH\" VALUES(1,'%1',3,'importiert');")
                     .arg(kDay.toString(Qt::ISODate));
        // The header goes first and the end line last, framing the statements as TDumpFile writes
        // them.
        lines.prepend(QString::fromUtf8(TDumpFile::HeaderLine()));
        lines << QString::fromUtf8(TDumpFile::EndLine(22, 0, 1, 0));
        QFile f(dump);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Lines are joined with newlines, given one trailing newline, and written as UTF-8.
        f.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    }
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.calendarWith(file, dayRows()));
    const QString sicherungen = env.path(QStringLiteral("data/orvex/Tavolin/Sicherungen"));
    if (blocked) QVERIFY(blockFolder(sicherungen));

    // Queued in dialog order: the file chooser gets the dump, then the failure question when
    // blocked, then the success box when the import goes ahead.
    env.answers->answerFile(dump);
    if (blocked) env.answers->answerBox(answer);
    // The import runs unless the copy failed and the user answered No.
    const bool imports = !blocked || answer == QMessageBox::Yes;
    if (imports) env.answers->answerBox(QMessageBox::Ok);
    env.action("acliImportDB")->trigger();
    QVERIFY(env.answers->waitDone());

    QCOMPARE(entryCount(file), after);
    const QStringList boxes = env.boxTexts();
    if (blocked) {
        // In the blocked rows the failure question is always the first box.
        QVERIFY2(boxes.first().startsWith(QStringLiteral(
                     "Die Sicherungskopie des Kalenders konnte nicht angelegt werden:")),
                 qPrintable(boxes.first()));
        // The question ends with a blank line and "Trotzdem importieren?", asking whether to
        // import without a copy.
        QVERIFY(boxes.first().endsWith(QStringLiteral("\n\nTrotzdem importieren?")));
    } else {
        // the copy holds the calendar as it was before the import
        const QStringList copies = copiesIn(sicherungen, file);
        QCOMPARE(copies.size(), 1);
        QCOMPARE(entryCount(copies.first()), 3);
    }
    // Box count per row: copy made 0 + 1, blocked and No 1 + 0, blocked and Yes 1 + 1.
    QCOMPARE(boxes.size(), (blocked ? 1 : 0) + (imports ? 1 : 0));
    if (imports)
        QCOMPARE(boxes.last(), QStringLiteral("Der Kalender wurde erfolgreich importiert."));
    // The calendar stays open after the import and after a refused import alike.
    QVERIFY(env.opt().isDBOpen());
    QVERIFY(env.noStrayBoxes());
}

void TestBackupWindow::beforeBulkDelete_data() {
    QTest::addColumn<bool>("blocked");
    QTest::addColumn<int>("answer");
    QTest::addColumn<qint64>("after");
    // The search for "Bank" hits one of the three entries, so deleting it leaves 2.
    QTest::newRow("Sicherung gemacht") << false << 0 << qint64(2);
    // Refusing to delete without a copy leaves all three entries.
    QTest::newRow("Sicherung gescheitert, Nein") << true << int(QMessageBox::No) << qint64(3);
    QTest::newRow("Sicherung gescheitert, Ja") << true << int(QMessageBox::Yes) << qint64(2);
}

void TestBackupWindow::beforeBulkDelete() {
    QFETCH(bool, blocked);
    QFETCH(int, answer);
    QFETCH(qint64, after);
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.calendarWith(file, dayRows()));
    const QString sicherungen = env.path(QStringLiteral("data/orvex/Tavolin/Sicherungen"));
    if (blocked) QVERIFY(blockFolder(sicherungen));

    // Read inside the dialog, right after the delete, so it describes the copy made before the
    // delete rather than one made later; it stays -1 unless exactly one copy exists at that
    // moment.
    qint64 inCopy = -1;
    env.answers->answerWith([&](QWidget *w) {
        w->findChild<QCheckBox *>(QStringLiteral("chbSuEreignis"))->setChecked(true);
        w->findChild<QLineEdit *>(QStringLiteral("tfEreignis"))->setText(QStringLiteral("Bank"));
        button(w, "btnSuchen")->click();
        button(w, "btnDelete")->click();
        const QStringList copies = copiesIn(sicherungen, file);
        if (copies.size() == 1) inCopy = entryCount(copies.first());
        button(w, "btnBack")->click();
    });
    env.answers->answerBox(QMessageBox::Yes); // "Alle diese Einträge wirklich löschen?"
    // In the blocked rows the failure question comes after the confirmation, and its answer
    // decides whether the delete goes on.
    if (blocked) env.answers->answerBox(answer);
    env.action("acliFindDB")->trigger();
    QVERIFY(env.answers->waitDone());
    // Waits for the dialog to close through the event loop before the file is checked.
    QTRY_VERIFY(!QApplication::activeModalWidget());

    QCOMPARE(entryCount(file), after);
    const QStringList boxes = env.boxTexts();
    // The confirmation is always box 0; a failed copy adds its question as box 1.
    QCOMPARE(boxes.size(), blocked ? 2 : 1);
    if (blocked) {
        QVERIFY2(boxes.at(1).startsWith(QStringLiteral(
                     "Die Sicherungskopie des Kalenders konnte nicht angelegt werden:")),
                 qPrintable(boxes.at(1)));
        // The failure question ends with a blank line and "Trotzdem löschen?".
        QVERIFY(boxes.at(1).endsWith(QStringLiteral("\n\nTrotzdem löschen?")));
    } else {
        // made before the delete: the hit is still in it
        QCOMPARE(inCopy, 3);
    }
    QVERIFY(env.noStrayBoxes());
}

// --- the list of copies and restoring one ---

// The dialog as the user meets it: what each row shows, then one button pressed on one row.
struct SicherungenAnswer {
    QStringList rows;     // "time|size|entries|state" per row
    // Button states read after the pick and before any button is pressed.
    bool openEnabled = false;
    bool restoreEnabled = false;
    // Text of the dialog's header label, which names the calendar and its backup folder.
    QString header;
    int pick = -1;               // row to choose, -1: close the dialog
    const char *press = nullptr; // button to press on it
    bool checked = false;        // every row was checked before the answer

    // Returns a lambda that captures this, so the struct has to outlive the queued answer; each
    // test keeps it on the stack until waitDone has returned.
    std::function<void(QWidget *)> handler() {
        return [this](QWidget *w) {
            // Any widget that is not the copies dialog is ignored, so the handler acts only on the
            // dialog it was written for.
            auto *dlg = qobject_cast<TDlgSicherungen *>(w);
            if (!dlg) return;
            // the rows fill in as their copies are checked
            checked = QTest::qWaitFor([dlg] { return !dlg->PruefungLaeuft(); }, 20000);
            auto *list = dlg->findChild<QTreeWidget *>(QStringLiteral("tw_Sicherungen"));
            header = dlg->findChild<QLabel *>(QStringLiteral("lab_SicherungenKopf"))->text();
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                QStringList cols;
                // Four columns, time, size, entries and state, joined with "|" into one string per
                // row.
                for (int c = 0; c < 4; ++c)
                    cols << list->topLevelItem(i)->text(c);
                rows << cols.join(QLatin1Char('|'));
            }
            // The row is chosen before the buttons are read, so their states belong to that row.
            if (pick >= 0) list->setCurrentItem(list->topLevelItem(pick));
            openEnabled = button(dlg, "btn_SicherungOeffnen")->isEnabled();
            restoreEnabled = button(dlg, "btn_SicherungWiederherstellen")->isEnabled();
            // A button is pressed only when both a row and a button name are given; otherwise only
            // the list and buttons are read.
            if (pick >= 0 && press)
                button(dlg, press)->click();
            // Closes the dialog if the pressed button did not, so its modal loop ends on every
            // path.
            if (dlg->isVisible()) dlg->reject();
        };
    }
};

void TestBackupWindow::restoreDialog_data() {
    QTest::addColumn<QString>("what");
    QTest::newRow("Wiederherstellen") << QStringLiteral("restore");
    QTest::newRow("Wiederherstellen, Nein") << QStringLiteral("restore no");
    QTest::newRow("Wiederherstellen der ältesten von zehn") << QStringLiteral("restore oldest");
    QTest::newRow("Öffnen") << QStringLiteral("open");
    QTest::newRow("beschädigte Sicherung") << QStringLiteral("damaged");
    QTest::newRow("Schließen") << QStringLiteral("close");
    // The chosen copy gets another application_id, so the restore should refuse it as not being a
    // calendar.
    QTest::newRow("fremde Datei unter dem Namen einer Sicherung") << QStringLiteral("foreign");
}

void TestBackupWindow::restoreDialog() {
    QFETCH(QString, what);
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("Tagebuch.db"));
    QVERIFY(env.calendarWith(file, dayRows()));
    const QString sicherungen = env.path(QStringLiteral("data/orvex/Tavolin/Sicherungen"));
    // Used directly, outside the window, to make copies and to list them for comparison.
    TSicherung sicherung(sicherungen);
    // copies of 3, then (when asked for) more of 4 entries, newest first in the list
    const int older = what == QLatin1String("restore oldest") ? TSicherung::Behalten - 1 : 1;
    QString chosen;
    for (int i = 0; i < older; ++i)
        chosen = sicherung.Sichern(env.app->dataModule()->kalConn(), file);
    // Kopien lists newest first, so last() is the oldest copy.
    if (what == QLatin1String("restore oldest")) chosen = sicherung.Kopien(file).last();
    env.selectDay(kDay);
    env.click("bbt_AddEntry");
    QCOMPARE(entryCount(file), 4);
    // The newer copy holds four entries and becomes row 0, so chosen always lies at a row above 0.
    const QString newer = sicherung.Sichern(env.app->dataModule()->kalConn(), file);
    if (what == QLatin1String("damaged")) {
        // enough pages to overwrite one in the middle
        QStringList rows;
        // 290 rows, indexes 10 to 299, of 400 characters each make the file large enough that the
        // block written over below lies inside it.
        for (int i = 10; i < 300; ++i)
            rows << insertRow(i, kDay.addDays(i), 1, QString(400, QLatin1Char(static_cast<char>('a' + i % 26))));
        QVERIFY(sqlExec(chosen, rows));
        QFile f(chosen);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Offset 10 × 4096 = 40960: one 4096-byte block in the middle of the enlarged copy is
        // written over.
        QVERIFY(f.seek(10 * 4096));
        f.write(QByteArray(4096, '\x5a'));
    }
    if (what == QLatin1String("foreign"))
        QVERIFY(sqlExec(chosen, {QStringLiteral("PRAGMA application_id = 1;")}));
    const QStringList before = sicherung.Kopien(file);
    // The row the dialog should show for chosen, since the dialog and Kopien both list newest
    // first.
    const int row = int(before.indexOf(chosen));
    QVERIFY(row > 0);

    SicherungenAnswer dlg;
    // Closing picks no row, so the handler presses nothing and only reads the list.
    dlg.pick = what == QLatin1String("close") ? -1 : row;
    dlg.press = what == QLatin1String("open") ? "btn_SicherungOeffnen"
                                              : "btn_SicherungWiederherstellen";
    env.answers->answerWith(dlg.handler());
    // The foreign row expects a question answered Yes and then a refusal answered Ok, the second
    // box checked below.
    if (what == QLatin1String("foreign")) {
        env.answers->answerBox(QMessageBox::Yes);
        env.answers->answerBox(QMessageBox::Ok);
    }
    if (what.startsWith(QLatin1String("restore"))) {
        // Every restore row asks first; only after Yes does a final box follow, which Ok
        // acknowledges.
        env.answers->answerBox(what == QLatin1String("restore no") ? QMessageBox::No
                                                                   : QMessageBox::Yes);
        if (what != QLatin1String("restore no")) env.answers->answerBox(QMessageBox::Ok);
    }
    env.action("acliSicherungen")->trigger();
    QVERIFY(env.answers->waitDone());

    // newest first, each with its time, size, entries and state
    QCOMPARE(dlg.rows.size(), before.size());
    // The header names the calendar in German quotation marks and shows the folder its copies are
    // kept in.
    QVERIFY2(dlg.header.contains(QStringLiteral("„Tagebuch.db“")), qPrintable(dlg.header));
    QVERIFY(dlg.header.contains(sicherung.KalenderOrdner(file)));
    // Each row must read as date and time separated by two spaces, a size with a unit, an entry
    // count that may be empty, and a non-empty state.
    const QRegularExpression shape(QStringLiteral(
        "^\\d{2}\\.\\d{2}\\.\\d{4}  \\d{2}:\\d{2}:\\d{2}\\|[\\d,]+ (Byte|Bytes|bytes|kB|MB|GB)\\|\\d*\\|.+$"));
    for (const QString &r : dlg.rows)
        QVERIFY2(shape.match(r).hasMatch(), qPrintable(r));
    // Row 0 is the newer copy with four entries, checked and found in order.
    QVERIFY(dlg.rows.first().endsWith(QStringLiteral("|4|in Ordnung")));
    if (what == QLatin1String("damaged")) {
        // A damaged copy shows no entry count, hence the empty column before the state, and
        // neither button is enabled for it.
        QVERIFY2(dlg.rows.at(row).endsWith(QStringLiteral("||beschädigt")),
                 qPrintable(dlg.rows.at(row)));
        QVERIFY(!dlg.openEnabled);
        QVERIFY(!dlg.restoreEnabled);
    } else {
        QVERIFY2(dlg.rows.at(row).endsWith(QStringLiteral("|3|in Ordnung")),
                 qPrintable(dlg.rows.at(row)));
        // Button states only mean something when a row was picked.
        if (dlg.pick >= 0) {
            QVERIFY(dlg.openEnabled);
            QVERIFY(dlg.restoreEnabled);
        }
    }

    const QStringList boxes = env.boxTexts();
    if (what == QLatin1String("restore") || what == QLatin1String("restore oldest")) {
        QCOMPARE(boxes.size(), 2);
        QVERIFY2(boxes.first().startsWith(QStringLiteral(
                     "Den Inhalt von „Tagebuch.db“ durch die Sicherung vom ")),
                 qPrintable(boxes.first()));
        QVERIFY(boxes.last().startsWith(
            QStringLiteral("Der Kalender wurde aus der Sicherung vom ")));
        // the content is the copy's, the window shows it, and the state before is a copy
        QCOMPARE(entryCount(file), 3);
        QVERIFY(env.opt().isDBOpen());
        QCOMPARE(env.opt().DatenbankName(), QStringLiteral("Tagebuch.db"));
        QCOMPARE(env.calName(), QStringLiteral("Kalender: Tagebuch.db, 3 Einträge."));
        // The restore first copied the four-entry state as a new newest copy; chosen itself stays
        // in place.
        const QStringList after = sicherung.Kopien(file);
        QCOMPARE(entryCount(after.first()), 4);
        QVERIFY(!before.contains(after.first()));
        QVERIFY(QFileInfo::exists(chosen));
        QCOMPARE(sqlValue(file, QStringLiteral("PRAGMA quick_check")).toString(),
                 QStringLiteral("ok"));
    } else if (what == QLatin1String("open")) {
        QVERIFY(boxes.isEmpty());
        QVERIFY(env.opt().isDBOpen());
        // The copy is opened from its backup path, not copied into the calendar's place.
        QCOMPARE(env.opt().DatenbankVerz() + env.opt().DatenbankName(), chosen);
        QCOMPARE(env.calName(), QStringLiteral("Kalender: %1, 3 Einträge. Sicherung, nur lesen.")
                                    .arg(QFileInfo(chosen).fileName()));
        // Looking at the copy leaves the calendar file at four entries.
        QCOMPARE(entryCount(file), 4);
    } else {
        // Nein, a damaged copy, a foreign file, or closed: nothing changed
        if (what == QLatin1String("foreign"))
            QCOMPARE(boxes.value(1), QStringLiteral("Die Sicherung kann nicht wiederhergestellt "
                                                    "werden:\nDie Datei ist kein Kalender von "
                                                    "Tavolin."));
        else
            QCOMPARE(boxes.size(), what == QLatin1String("restore no") ? 1 : 0);
        // No restore took place: four entries, the same list of copies (so no copy was made
        // either), and the same calendar open.
        QCOMPARE(entryCount(file), 4);
        QCOMPARE(sicherung.Kopien(file), before);
        QCOMPARE(env.opt().DatenbankName(), QStringLiteral("Tagebuch.db"));
        QCOMPARE(env.calName(), QStringLiteral("Kalender: Tagebuch.db, 4 Einträge."));
    }
    Q_UNUSED(newer);
    QVERIFY(env.noStrayBoxes());
}

// A calendar without any copy: the dialog says so and offers nothing to choose.
void TestBackupWindow::restoreDialogWithoutCopies() {
    Env env;
    QVERIFY(env.ready());
    // An empty row list gives a calendar with no entries and no copies yet.
    QVERIFY(env.calendarWith(env.path(QStringLiteral("neu.db")), {}));
    SicherungenAnswer dlg;
    env.answers->answerWith(dlg.handler());
    env.action("acliSicherungen")->trigger();
    QVERIFY(env.answers->waitDone());
    QVERIFY(dlg.rows.isEmpty());
    QVERIFY2(dlg.header.startsWith(QStringLiteral("Von „neu.db“ gibt es noch keine Sicherung.")),
             qPrintable(dlg.header));
    // With no rows there is nothing to choose, so both buttons stay off.
    QVERIFY(!dlg.openEnabled && !dlg.restoreEnabled);
    QVERIFY(env.noStrayBoxes());
}

// The final box says where the state before the restore is, or that there is no copy of it;
// a copy of the former common folder is restored only after a question that says it may be
// another calendar's and what it holds.
void TestBackupWindow::restoreTellsTruth_data() {
    // former moves the copy into the shared folder used before, blocked makes the calendar's own
    // copy folder unusable, answer is the reply to the first question.
    QTest::addColumn<bool>("former");
    QTest::addColumn<bool>("blocked");
    QTest::addColumn<int>("answer");
    QTest::newRow("eigene Sicherung") << false << false << int(QMessageBox::Yes);
    QTest::newRow("alter Ort") << true << false << int(QMessageBox::Yes);
    QTest::newRow("alter Ort, Ordner gesperrt") << true << true << int(QMessageBox::Yes);
    QTest::newRow("alter Ort, Nein") << true << false << int(QMessageBox::No);
}

void TestBackupWindow::restoreTellsTruth() {
    QFETCH(bool, former);
    QFETCH(bool, blocked);
    QFETCH(int, answer);
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("Tagebuch.db"));
    QVERIFY(env.calendarWith(file, dayRows()));
    const QString sicherungen = env.path(QStringLiteral("data/orvex/Tavolin/Sicherungen"));
    TSicherung sicherung(sicherungen);
    // The copy holds dayRows' three entries.
    QString chosen = sicherung.Sichern(env.app->dataModule()->kalConn(), file);
    if (former) {
        // where older versions put every copy, under the name alone
        const QString old = sicherungen + QStringLiteral("/Tagebuch 2020-02-03 10-11-12.db");
        QVERIFY(QFile::rename(chosen, old));
        chosen = old;
    }
    env.selectDay(kDay);
    env.click("bbt_AddEntry");
    QCOMPARE(entryCount(file), 4);
    if (blocked) {
        // The calendar's own folder is removed and blocked, so the copy of the state before the
        // restore fails while the copy in the shared folder stays listed.
        QDir(sicherung.KalenderOrdner(file)).removeRecursively();
        QVERIFY(blockFolder(sicherung.KalenderOrdner(file)));
    }

    SicherungenAnswer dlg;
    // Only one copy is listed, so row 0 is the one to restore.
    dlg.pick = 0;
    dlg.press = "btn_SicherungWiederherstellen";
    env.answers->answerWith(dlg.handler());
    env.answers->answerBox(answer);
    const bool goesOn = answer == QMessageBox::Yes;
    // With the folder blocked, a question about going on without a copy comes between the first
    // question and the final box.
    if (goesOn && blocked) env.answers->answerBox(QMessageBox::Yes); // "Trotzdem wiederherstellen?"
    if (goesOn) env.answers->answerBox(QMessageBox::Ok);
    env.action("acliSicherungen")->trigger();
    QVERIFY(env.answers->waitDone());
    // The background checks finished before the handler read the rows.
    QVERIFY(dlg.checked);
    QCOMPARE(dlg.rows.size(), 1);
    // The state column gains ", alter Ablageort" only for a copy in the former shared folder.
    QCOMPARE(dlg.rows.first().endsWith(QStringLiteral(", alter Ablageort")), former);

    const QStringList boxes = env.boxTexts();
    if (former) {
        // The question gives the copy's time, where it lies, that it may belong to another
        // calendar of the same name, and its entry count and date range read from the copy.
        QCOMPARE(boxes.first(),
                 QStringLiteral("Die Sicherung vom 03.02.2020 10:11:12 liegt im früheren "
                                "gemeinsamen Ordner der Sicherungen. Sie kann von einem anderen "
                                "Kalender mit dem Namen „Tagebuch.db“ stammen. Sie enthält 3 "
                                "Einträge vom 12.04.2023 bis zum 13.04.2023.\nDen Inhalt von "
                                "„Tagebuch.db“ trotzdem durch sie ersetzen?"));
        // Enter alone does not take a copy that may be of another calendar
        const auto &seen = env.answers->seen();
        // seen() keeps every box shown together with its default button; the question about the
        // former-location copy must default to No.
        const auto question = std::find_if(seen.begin(), seen.end(), [](const auto &b) {
            return b.text.startsWith(QStringLiteral("Die Sicherung vom"));
        });
        QVERIFY(question != seen.end());
        QCOMPARE(question->vorgabe, int(QMessageBox::No));
    } else {
        QVERIFY(boxes.first().startsWith(QStringLiteral("Den Inhalt von „Tagebuch.db“ durch")));
    }
    // Declining ends the row after the single question, with the calendar still at four entries.
    if (!goesOn) {
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(entryCount(file), 4);
        QVERIFY(env.noStrayBoxes());
        return;
    }
    // Restored: the three entries of the copy.
    QCOMPARE(entryCount(file), 3);
    QVERIFY(env.opt().isDBOpen());
    const QString last = boxes.last();
    QVERIFY2(last.startsWith(QStringLiteral("Der Kalender wurde aus der Sicherung vom ")),
             qPrintable(last));
    if (blocked) {
        // The box before the last is the question about going on without a copy.
        QVERIFY(boxes.at(boxes.size() - 2).endsWith(QStringLiteral("\n\nTrotzdem wiederherstellen?")));
        // The final box says plainly that the state before the restore has no copy.
        QVERIFY2(last.endsWith(QStringLiteral("Von seinem vorigen Stand gibt es keine Sicherung: "
                                              "sie konnte nicht angelegt werden.")),
                 qPrintable(last));
        // With the folder blocked, the calendar has no copies of its own afterwards.
        QCOMPARE(sicherung.Kopien(file), QStringList());
    } else {
        const QStringList copies = sicherung.Kopien(file);
        // Own copy row: the first copy plus the new copy of the four-entry state; former row: only
        // the new one, because the renamed copy is not in the calendar's own list.
        QCOMPARE(copies.size(), former ? 1 : 2);
        QCOMPARE(entryCount(copies.first()), 4);
        // The final box ends with the path of the newest copy, which holds the state before the
        // restore.
        QVERIFY2(last.endsWith(QStringLiteral("Sein voriger Stand ist die neueste Sicherung:\n") +
                               copies.first()),
                 qPrintable(last));
    }
    QVERIFY(env.noStrayBoxes());
}

// Opening refuses a damaged calendar; its box offers the calendar's copies, and one of them
// replaces the file, which is kept in the backup folder as it was.
void TestBackupWindow::refusedOpenOffersBackups_data() {
    QTest::addColumn<QString>("what");
    QTest::newRow("Wiederherstellen") << QStringLiteral("restore");
    QTest::newRow("OK") << QStringLiteral("ok");
    QTest::newRow("Öffnen") << QStringLiteral("open");
    QTest::newRow("Wiederherstellen, Nein") << QStringLiteral("restore no");
    QTest::newRow("ohne Sicherung") << QStringLiteral("none");
}

void TestBackupWindow::refusedOpenOffersBackups() {
    QFETCH(QString, what);
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("Tagebuch.db"));
    {
        // made beside the program: this run has not checked it yet
        TOptionClass o;
        // 600 entries written outside the window, so this run has not opened the file yet.
        QVERIFY(makeCalendarFile(o, file, {bulkRows(1, 600, 'a')}));
    }
    const QString sicherungen = env.path(QStringLiteral("data/orvex/Tavolin/Sicherungen"));
    TSicherung sicherung(sicherungen);
    // SichernDatei takes a file path instead of a connection; the "none" row makes no copy, so the
    // box offers none.
    const QString copy = what == QLatin1String("none") ? QString() : sicherung.SichernDatei(file);
    const auto rows = [](const QString &f) {
        return sqlRows(f, QStringLiteral("SELECT TAGINDEX, EREIGNIS FROM TAGEBUCH ORDER BY 1"));
    };
    // The copy's rows are kept to compare with the calendar after a restore.
    const QList<QVariantList> copyRows = copy.isEmpty() ? QList<QVariantList>() : rows(copy);
    // changed since, then a crash left a journal and a broken disk a page outside it
    QVERIFY(sqlExec(file, {QStringLiteral("UPDATE TAGEBUCH SET EREIGNIS = printf('%.1000c', 'n') "
                                          "WHERE TAGINDEX > 500;")}));
    // Leaves a journal beside the file, as an interrupted change would.
    QVERIFY(leaveHotJournal(file, 100));
    // a page of entries in the middle, which the journal does not hold
    QVERIFY(overwritePage(file, QFileInfo(file).size() / 4096 / 2));

    SicherungenAnswer dlg;
    dlg.pick = 0;
    dlg.press = what == QLatin1String("open") ? "btn_SicherungOeffnen"
                                              : "btn_SicherungWiederherstellen";
    env.answers->answerFile(file);
    // Ok dismisses the refusal; the other rows press Open in it, which brings up the copies
    // dialog, answered by the handler.
    if (what == QLatin1String("ok") || what == QLatin1String("none")) {
        env.answers->answerBox(QMessageBox::Ok);
    } else {
        env.answers->answerBox(QMessageBox::Open);
        env.answers->answerWith(dlg.handler());
        if (what == QLatin1String("restore")) {
            env.answers->answerBox(QMessageBox::Yes);
            env.answers->answerBox(QMessageBox::Ok);
        } else if (what == QLatin1String("restore no")) {
            env.answers->answerBox(QMessageBox::No);
        }
    }
    env.action("acliOpenDB")->trigger();
    // A longer wait allows for checking the copy of 600 entries in the dialog.
    QVERIFY(env.answers->waitDone(20000));
    const QByteArray damaged = fileBytes(file);

    const QStringList boxes = env.boxTexts();
    QVERIFY2(boxes.first().startsWith(QStringLiteral("Fehler beim Öffnen des Kalenders:\nDer "
                                                     "Kalender ist beschädigt.")),
             qPrintable(boxes.first()));
    // Pressing Ok, having no copy, or saying No to the restore leaves no calendar open and the
    // damaged file as it is.
    if (what == QLatin1String("ok") || what == QLatin1String("none") ||
        what == QLatin1String("restore no")) {
        QVERIFY(!env.opt().isDBOpen());
        QCOMPARE(fileBytes(file), damaged);
        // No adds the restore question as a second box.
        QCOMPARE(boxes.size(), what == QLatin1String("restore no") ? 2 : 1);
    } else if (what == QLatin1String("open")) {
        QVERIFY(env.opt().isDBOpen());
        QCOMPARE(env.opt().DatenbankVerz() + env.opt().DatenbankName(), copy);
        QCOMPARE(env.calName(), QStringLiteral("Kalender: %1, 600 Einträge. Sicherung, nur lesen.")
                                    .arg(QFileInfo(copy).fileName()));
        // Opened from the list, the copy is read-only.
        QVERIFY(env.opt().KalNurLesen());
        QCOMPARE(fileBytes(file), damaged);
    } else {
        QVERIFY(dlg.checked);
        // The question names the copy's time as the dialog shows it, with the two spaces between
        // date and time reduced to one.
        QCOMPARE(boxes.at(1), QStringLiteral("„Tagebuch.db“ durch die Sicherung vom %1 ersetzen?\n"
                                             "Die jetzige Datei wird vorher im Ordner der "
                                             "Sicherungen aufbewahrt.")
                                  .arg(dlg.rows.first().section(QLatin1Char('|'), 0, 0)
                                           .replace(QStringLiteral("  "), QStringLiteral(" "))));
        // the copy is the calendar, whole, and the window shows it
        QVERIFY(env.opt().isDBOpen());
        QCOMPARE(env.opt().DatenbankName(), QStringLiteral("Tagebuch.db"));
        QCOMPARE(env.calName(), QStringLiteral("Kalender: Tagebuch.db, 600 Einträge."));
        // Closed before the file is read directly, so the window holds nothing open on it.
        env.closeCalendar();
        QCOMPARE(sqlValue(file, QStringLiteral("PRAGMA integrity_check")).toString(),
                 QStringLiteral("ok"));
        // The rows equal the copy's, so the restore replaced the file wholly, and the journal was
        // neither played back over it nor left behind.
        QCOMPARE(rows(file), copyRows);
        QVERIFY(!QFileInfo::exists(file + QStringLiteral("-journal")));
        // the refused file is kept, and the box says where
        const QStringList kept =
            QDir(sicherung.KalenderOrdner(file))
                .entryList({QStringLiteral("Tagebuch * vor Wiederherstellung.db")}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        const QString keptPath = QDir(sicherung.KalenderOrdner(file)).filePath(kept.first());
        QVERIFY2(boxes.last().contains(keptPath), qPrintable(boxes.last()));
        QVERIFY(boxes.last().startsWith(QStringLiteral("Der Kalender wurde aus der Sicherung vom ")));
        // The kept file is still the damaged one, not a repaired version.
        QVERIFY(sqlValue(keptPath, QStringLiteral("PRAGMA quick_check")).toString() !=
                QStringLiteral("ok"));
    }
    QVERIFY(env.noStrayBoxes());
}

// The list shows before its copies are checked; a row is chosen only once checked, and
// closing the dialog ends the checks still running.
void TestBackupWindow::closingDialogEndsChecks() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("gross.db"));
    QVERIFY(env.calendarWith(file, dayRows()));
    const QString sicherungen = env.path(QStringLiteral("data/orvex/Tavolin/Sicherungen"));
    TSicherung sicherung(sicherungen);
    // ten copies of some 40 MB (one file under ten names)
    const QString big = env.path(QStringLiteral("gross-kopie.db"));
    {
        TOptionClass o;
        // 40000 entries make a large file, so checking ten of them takes long enough for the
        // dialog to be closed midway.
        QVERIFY(makeCalendarFile(o, big, {bulkRows(1, 40000, 'g')}, false));
    }
    const QString own = sicherung.KalenderOrdner(file);
    QVERIFY(QDir().mkpath(own));
    for (int i = 0; i < 10; ++i) {
        const QString name =
            own + QStringLiteral("/gross 2024-01-01 10-00-%1-000.db").arg(i, 2, 10, QLatin1Char('0'));
        // Hard links give one file ten names without using ten times the disk space; link returns
        // 0 on success.
        QCOMPARE(::link(QFile::encodeName(big).constData(), QFile::encodeName(name).constData()), 0);
    }

    int rows = 0;
    QString firstState;
    bool buttonsOff = false;
    bool runningAfter = true;
    qsizetype checkedAfter = -1;
    // Runs as soon as the dialog shows, without waiting for the checks.
    env.answers->answerWith([&](QWidget *w) {
        auto *dlg = qobject_cast<TDlgSicherungen *>(w);
        if (!dlg) return;
        auto *list = dlg->findChild<QTreeWidget *>(QStringLiteral("tw_Sicherungen"));
        rows = list->topLevelItemCount();
        // The last row is chosen while still unchecked.
        list->setCurrentItem(list->topLevelItem(rows - 1));
        firstState = list->topLevelItem(rows - 1)->text(3);
        buttonsOff = !button(dlg, "btn_SicherungOeffnen")->isEnabled() &&
                     !button(dlg, "btn_SicherungWiederherstellen")->isEnabled();
        // PruefungLaeuft read right after reject must be false, so closing the dialog stopped the
        // checks.
        dlg->reject();
        runningAfter = dlg->PruefungLaeuft();
        // Fewer than ten checked copies show that the checks did not all finish before the close.
        checkedAfter = std::count_if(dlg->kopien().begin(), dlg->kopien().end(),
                                     [](const TSicherung::Kopie &k) { return k.geprueft; });
    });
    env.action("acliSicherungen")->trigger();
    QVERIFY(env.answers->waitDone(20000));
    QCOMPARE(rows, 10);
    // the last row is checked last: it was still waiting
    QCOMPARE(firstState, QStringLiteral("wird geprüft …"));
    QVERIFY(buttonsOff);
    QVERIFY(!runningAfter);
    QVERIFY2(checkedAfter < 10, qPrintable(QString::number(checkedAfter)));
    QVERIFY(env.noStrayBoxes());
}

// A pipe named like a copy in the making waits for a reader that never comes: closing a
// changed calendar passes it by.
void TestBackupWindow::pipeInBackupFolderDoesNotHang() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.calendarWith(file, dayRows()));
    const QString sicherungen = env.path(QStringLiteral("data/orvex/Tavolin/Sicherungen"));
    const QString own = TSicherung(sicherungen).KalenderOrdner(file);
    QVERIFY(QDir().mkpath(own));
    // FIFOs named like copies in the making, one in the calendar's folder and one in the common
    // folder; opening a FIFO for writing blocks until a reader opens it.
    QVERIFY(makeOdd(QStringLiteral("fifo"), own + QStringLiteral("/.Sicherung-x.tmp")));
    QVERIFY(makeOdd(QStringLiteral("fifo"), sicherungen + QStringLiteral("/.Sicherung-y.tmp")));
    env.selectDay(kDay);
    env.click("bbt_AddEntry");
    {
        // The close is the only step within the Watchdog's lifetime, which ends with this block.
        Watchdog watchdog;
        env.closeCalendar();
    }
    // One copy is still made despite the pipes.
    QCOMPARE(copiesIn(sicherungen, file).size(), 1);
    // The pipe in the calendar's folder is left where it was.
    QVERIFY(isOddThere(own + QStringLiteral("/.Sicherung-x.tmp")));
    QVERIFY(env.boxTexts().isEmpty());
    QVERIFY(env.noStrayBoxes());
}

// --- a copy opened from the list is looked at, never written ---

namespace {
// Every file under a folder, hidden ones too, with size and modification time.
QStringList tree(const QString &folder) {
    QStringList l;
    // Hidden and System include dotfiles and special files such as pipes, and Subdirectories walks
    // the whole tree.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo i(it.next());
        // Each entry is path|size|modification time in milliseconds, so any new, removed, resized
        // or touched file changes the list.
        l << i.filePath() + QLatin1Char('|') + QString::number(i.size()) + QLatin1Char('|') +
                 QString::number(i.lastModified().toMSecsSinceEpoch());
    }
    // Sorted because QDirIterator gives no fixed order, which makes two snapshots comparable.
    l.sort();
    return l;
}

// Opens the newest copy of the list with "Öffnen"; the boxes to answer after the dialog
// follow its answer.
bool openNewestCopy(Env &env, const QList<int> &boxes = {}) {
    SicherungenAnswer dlg;
    dlg.pick = 0;
    dlg.press = "btn_SicherungOeffnen";
    env.answers->answerWith(dlg.handler());
    // Boxes are queued after the dialog's answer, in the order they will appear.
    for (const int b : boxes)
        env.answers->answerBox(b);
    env.action("acliSicherungen")->trigger();
    // True only if every queued answer was used and the open button was enabled for row 0.
    return env.answers->waitDone(20000) && dlg.openEnabled;
}

QWidget *named(Env &env, const char *name) {
    // Finds a child of the main window by object name; a name that does not exist gives nullptr.
    return env.win()->findChild<QWidget *>(QString::fromLatin1(name));
}
} // namespace

void TestBackupWindow::openedCopyIsOnlyLookedAt_data() {
    QTest::addColumn<QString>("how");
    for (const char *how : {"Schließen", "Öffnen", "Neu", "Beenden"})
        QTest::newRow(how) << QString::fromUtf8(how);
}

void TestBackupWindow::openedCopyIsOnlyLookedAt() {
    QFETCH(QString, how);
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("Tagebuch.db"));
    QVERIFY(env.calendarWith(file, dayRows()));
    const QString sicherungen = env.path(QStringLiteral("data/orvex/Tavolin/Sicherungen"));
    const QString copy = TSicherung(sicherungen).Sichern(env.app->dataModule()->kalConn(), file);
    const QByteArray copyBytes = fileBytes(copy);
    // Snapshot of the whole backup folder, used at the end to show that looking at the copy added
    // or changed nothing there.
    const QStringList before = tree(sicherungen);

    QVERIFY(openNewestCopy(env));
    QVERIFY(env.opt().isDBOpen());
    QVERIFY(env.opt().KalNurLesen());
    QCOMPARE(env.opt().DatenbankVerz() + env.opt().DatenbankName(), copy);
    const QString name = QFileInfo(copy).fileName();
    // The title shows the copy's file name and that it is read-only.
    QCOMPARE(env.win()->windowTitle(),
             QStringLiteral("Tavolin — %1 (Sicherung, nur lesen)").arg(name));
    QCOMPARE(env.calName(),
             QStringLiteral("Kalender: %1, 3 Einträge. Sicherung, nur lesen.").arg(name));
    // The hint explains how to edit: restore the copy, or save it as a new calendar.
    auto *hint = env.w<QLabel>("lab_NurLesen");
    QVERIFY(hint->isVisibleTo(env.win()));
    QVERIFY2(hint->text().contains(QStringLiteral(
                 "Zum Bearbeiten: Wiederherstellen oder als neuen Kalender speichern…")),
             qPrintable(hint->text()));
    // writing is off, looking, searching and exporting are on
    for (const char *off : {"bbt_AddEntry", "bbt_SaveEntry", "bbt_DelEntry", "chb_Kategorie"})
        QVERIFY2(!named(env, off)->isEnabled(), off);
    for (const char *on : {"bbt_NextEntry", "bbt_PrevEntry", "mem_Tageseintrag"})
        QVERIFY2(named(env, on)->isEnabled(), on);
    // Import and the copies dialog are also off while a copy is shown, along with paste and cut in
    // the popup menu.
    for (const char *off : {"acliImportDB", "acliSicherungen", "pum_Einfuegen", "pum_Ausschneiden"})
        QVERIFY2(!env.action(off)->isEnabled(), off);
    for (const char *on : {"acliExportDB", "acliFindDB", "acliKontakte", "acliCloseDB",
                           "acliAlsNeuSpeichern"})
        QVERIFY2(env.action(on)->isEnabled(), on);

    // typed, pasted, saved, added, deleted: nothing reaches the copy
    env.selectDay(kDay);
    QCOMPARE(env.win()->DayEntryCount(), 2);
    const QString shown = env.memo()->toPlainText();
    QCOMPARE(shown, QStringLiteral("erster Eintrag"));
    // The memo itself is read-only, on top of the disabled buttons.
    QVERIFY(env.memo()->isReadOnly());
    QVERIFY(env.focusMemo());
    QTest::keyClick(env.memo(), Qt::Key_End, Qt::ControlModifier);
    // Typing, Return, the paste action and Ctrl+V all go to the read-only memo; its text must stay
    // as shown.
    QTest::keyClicks(env.memo(), QStringLiteral(" getippt"));
    QTest::keyClick(env.memo(), Qt::Key_Return);
    QGuiApplication::clipboard()->setText(QStringLiteral("eingefügt"));
    env.action("pum_Einfuegen")->trigger();
    QTest::keyClick(env.memo(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(env.memo()->toPlainText(), shown);
    QVERIFY(!env.win()->MemoModified());
    // The slots are called directly, past the disabled buttons, to show they refuse on their own
    // as well.
    env.win()->bbt_SaveEntryClick();
    env.win()->bbt_AddEntryClick();
    env.win()->bbt_DelEntryClick();
    env.action("acliImportDB")->trigger();
    env.action("acliSicherungen")->trigger();
    QCOMPARE(env.win()->DayEntryCount(), 2);
    // No change flag is set, so leaving the copy will not make a copy of it.
    QVERIFY(!env.opt().KalGeaendert());
    QVERIFY(env.boxTexts().isEmpty());

    const QString other = env.path(QStringLiteral("anderer.db"));
    if (how == QStringLiteral("Schließen")) {
        env.closeCalendar();
        QVERIFY(!env.opt().isDBOpen());
    } else if (how == QStringLiteral("Öffnen")) {
        TOptionClass o;
        QVERIFY(makeCalendarFile(o, other, dayRows(), false));
        QVERIFY(env.openCalendar(other));
        QCOMPARE(env.opt().DatenbankName(), QStringLiteral("anderer.db"));
    } else if (how == QLatin1String("Neu")) {
        QVERIFY(env.newCalendar(other));
    } else {
        env.win()->close();
        QVERIFY(!env.win()->isVisible());
        // the next start offers the calendar the copy was chosen from
        QCOMPARE(env.win()->xmlMainForm.ReadString(QStringLiteral("kalDatname")),
                 QStringLiteral("Tagebuch.db"));
    }
    if (how != QLatin1String("Beenden")) {
        // the state ended with the view: the window writes again, the title is plain
        QVERIFY(!env.opt().KalNurLesen());
        QCOMPARE(env.win()->windowTitle(), QStringLiteral("Tavolin"));
        QVERIFY(!hint->isVisibleTo(env.win()));
        // Add is enabled exactly when a calendar is open again: true after Öffnen and Neu, false
        // after Schließen.
        QCOMPARE(env.w<QToolButton>("bbt_AddEntry")->isEnabled(), env.opt().isDBOpen());
    }
    // the copy byte for byte, and no copy of the copy, nor anything else, in the folder
    QCOMPARE(fileBytes(copy), copyBytes);
    QCOMPARE(tree(sicherungen), before);
    QVERIFY(env.boxTexts().isEmpty());
    QVERIFY(env.noStrayBoxes());
}

// The search and contacts dialogs open the copy read-only and offer no change.
void TestBackupWindow::dialogsOfCopyDoNotWrite() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("Tagebuch.db"));
    QStringList rows = dayRows();
    // One contact, so the contacts dialog has a record to show and to try to change.
    rows << QStringLiteral("INSERT INTO KONTAKTE (KONINDEX, KNAME, KVORN, KKATEG) VALUES (1, "
                           "'Muster', 'Anna', 1);");
    QVERIFY(env.calendarWith(file, rows));
    const QString sicherungen = env.path(QStringLiteral("data/orvex/Tavolin/Sicherungen"));
    const QString copy = TSicherung(sicherungen).Sichern(env.app->dataModule()->kalConn(), file);
    const QByteArray copyBytes = fileBytes(copy);
    const QStringList before = tree(sicherungen);
    QVERIFY(openNewestCopy(env));

    bool searched = false, deleteOff = false, categoryOff = false;
    env.answers->answerWith([&](QWidget *w) {
        w->findChild<QCheckBox *>(QStringLiteral("chbSuEreignis"))->setChecked(true);
        w->findChild<QLineEdit *>(QStringLiteral("tfEreignis"))->setText(QStringLiteral("Bank"));
        button(w, "btnSuchen")->click();
        // One hit: searching itself works on the copy.
        searched = env.app->dlgSuchen()->HitCount() == 1;
        deleteOff = !button(w, "btnDelete")->isEnabled();
        categoryOff = !button(w, "btnChgKat")->isEnabled();
        // even pressed, they do nothing
        QMetaObject::invokeMethod(w, "btnDeleteClick");
        QMetaObject::invokeMethod(w, "btnChgKatClick");
        button(w, "btnBack")->click();
    });
    env.action("acliFindDB")->trigger();
    QVERIFY(env.answers->waitDone());
    QVERIFY(searched);
    QVERIFY(deleteOff);
    QVERIFY(categoryOff);

    bool shown = false, addOff = false, nameLocked = false, stillOne = false;
    env.answers->answerWith([&](QWidget *w) {
        auto *name = w->findChild<QLineEdit *>(QStringLiteral("ediName"));
        shown = name->text() == QLatin1String("Muster");
        addOff = !button(w, "btnHinzuf")->isEnabled() && !button(w, "btnUpdate")->isEnabled() &&
                 !button(w, "btnDelete")->isEnabled();
        nameLocked = name->isReadOnly();
        // Typing into the read-only name field must change nothing.
        QTest::keyClicks(name, QStringLiteral("frau"));
        QMetaObject::invokeMethod(w, "btnHinzufClick");
        QMetaObject::invokeMethod(w, "btnUpdateClick");
        // KonAnzSatz is still 1, so neither add nor update made or changed a contact.
        stillOne = env.opt().KonAnzSatz() == 1;
        button(w, "btnBack")->click();
    });
    env.action("acliKontakte")->trigger();
    QVERIFY(env.answers->waitDone());
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY(shown);
    QVERIFY(addOff);
    QVERIFY(nameLocked);
    QVERIFY(stillOne);
    // back in the window, still looking at the copy
    QVERIFY(env.opt().isDBOpen());
    // After both dialogs the window still shows the copy read-only, with adding disabled.
    QVERIFY(env.opt().KalNurLesen());
    QVERIFY(!env.w<QToolButton>("bbt_AddEntry")->isEnabled());
    env.closeCalendar();
    QCOMPARE(fileBytes(copy), copyBytes);
    QCOMPARE(tree(sicherungen), before);
    QVERIFY(env.boxTexts().isEmpty());
    QVERIFY(env.noStrayBoxes());
}

// A copy with a journal left beside it cannot be read read-only without playing that back:
// the user is told, and the copy, its journal and the open calendar stay as they are.
void TestBackupWindow::copyWithJournalIsRefused() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("Tagebuch.db"));
    QVERIFY(env.calendarWith(file, {bulkRows(1, 600, 'a')}));
    const QString sicherungen = env.path(QStringLiteral("data/orvex/Tavolin/Sicherungen"));
    const QString copy = TSicherung(sicherungen).Sichern(env.app->dataModule()->kalConn(), file);
    QVERIFY(sqlExec(copy, {QStringLiteral("UPDATE TAGEBUCH SET EREIGNIS = printf('%.1000c', 'n') "
                                          "WHERE TAGINDEX > 500;")}));
    // Leaves a journal beside the copy, as an interrupted change would.
    QVERIFY(leaveHotJournal(copy, 100));
    const QByteArray copyBytes = fileBytes(copy);
    const QByteArray journalBytes = fileBytes(copy + QStringLiteral("-journal"));
    // NurLesenGrund gives a reason not to open the copy read-only, the same condition the open
    // below must refuse on.
    QVERIFY(!TSicherung::NurLesenGrund(copy).isEmpty());

    // The refusal box is answered Ok after the dialog.
    QVERIFY(openNewestCopy(env, {QMessageBox::Ok}));
    const QStringList boxes = env.boxTexts();
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().startsWith(QStringLiteral(
                 "Die Sicherung kann nicht zum Ansehen geöffnet werden:\nNeben der Sicherung "
                 "liegt das Journal einer unterbrochenen Änderung.")),
             qPrintable(boxes.first()));
    // the calendar it was chosen from is still open, for writing
    QVERIFY(env.opt().isDBOpen());
    QVERIFY(!env.opt().KalNurLesen());
    QCOMPARE(env.opt().DatenbankName(), QStringLiteral("Tagebuch.db"));
    // Neither the copy nor its journal was touched, so the journal was not played back.
    QCOMPARE(fileBytes(copy), copyBytes);
    QCOMPARE(fileBytes(copy + QStringLiteral("-journal")), journalBytes);
    QVERIFY(env.noStrayBoxes());
}

void TestBackupWindow::copySavedAsNewCalendar_data() {
    QTest::addColumn<bool>("exists");
    QTest::newRow("neue Datei") << false;
    QTest::newRow("Datei gibt es schon") << true;
}

void TestBackupWindow::copySavedAsNewCalendar() {
    QFETCH(bool, exists);
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("Tagebuch.db"));
    QVERIFY(env.calendarWith(file, dayRows()));
    const QString sicherungen = env.path(QStringLiteral("data/orvex/Tavolin/Sicherungen"));
    const QString copy = TSicherung(sicherungen).Sichern(env.app->dataModule()->kalConn(), file);
    const QByteArray copyBytes = fileBytes(copy);
    QVERIFY(openNewestCopy(env));
    // The copy is open read-only before it is saved as a new calendar.
    QVERIFY(env.opt().KalNurLesen());

    const QString target = env.path(QStringLiteral("gerettet.db"));
    if (exists) {
        QFile f(target);
        // NewOnly fails if the file is already there, so this text really is the only content of
        // the target.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::NewOnly));
        f.write("schon da");
    }
    env.answers->answerFile(target);
    // An existing target brings a box naming the problem, answered Ok, after which nothing may be
    // written.
    if (exists) env.answers->answerBox(QMessageBox::Ok);
    env.action("acliAlsNeuSpeichern")->trigger();
    QVERIFY(env.answers->waitDone());
    QCOMPARE(fileBytes(copy), copyBytes);
    if (exists) {
        QVERIFY2(env.boxTexts().value(0).contains(QStringLiteral("gibt es schon")),
                 qPrintable(env.boxTexts().value(0)));
        // The existing file keeps its own bytes, and the copy stays open read-only.
        QCOMPARE(fileBytes(target), QByteArray("schon da"));
        QVERIFY(env.opt().KalNurLesen());
        QCOMPARE(env.opt().DatenbankVerz() + env.opt().DatenbankName(), copy);
        // nothing half-made left beside it
        QCOMPARE(QDir(env.path(QString())).entryList({QStringLiteral(".Kalender-*")},
                                                     QDir::Files | QDir::Hidden),
                 QStringList());
    } else {
        QVERIFY(env.boxTexts().isEmpty());
        // the new calendar is open for writing, with the copy's content
        QVERIFY(env.opt().isDBOpen());
        QVERIFY(!env.opt().KalNurLesen());
        // The new calendar is open for writing from the target path and heads the recent files
        // list.
        QCOMPARE(env.opt().DatenbankVerz() + env.opt().DatenbankName(), target);
        QCOMPARE(env.calName(), QStringLiteral("Kalender: gerettet.db, 3 Einträge."));
        QCOMPARE(env.win()->RecentFiles().value(0), target);
        env.selectDay(kDay);
        // An added entry goes into the new file only; the copy keeps its three entries and its
        // bytes.
        env.click("bbt_AddEntry");
        QCOMPARE(entryCount(target), 4);
        QCOMPARE(entryCount(copy), 3);
        QCOMPARE(fileBytes(copy), copyBytes);
    }
    QVERIFY(env.noStrayBoxes());
}

BACKUP_TEST_MAIN(TestBackupWindow)
#include "tst_backup_window.moc"
