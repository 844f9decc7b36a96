// Workflow tests of the main window, driven through its real widgets, actions and dialogs.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QToolButton>
#include <QtTest>
#include <memory>
#include <unistd.h>

#include "dtavolin.h"
#include "mainenv.h"
#include "modalanswerer.h"
#include "optionclass.h"
#include "tavolinapp.h"
#include "tvmain.h"

// Each test builds its own Env, checks ready(), and drives the window through its acliOpenDB
// action or menu items. The file-dialog path and the message-box buttons are registered on
// env.answers before trigger(), so they are in place when the dialogs open. waitDone() is then
// verified before any state is inspected.
class TestMainWindowOpen : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void openRefused_data();
    void openRefused();
    void openMissingFile();
    void openTypedNameWithoutExtension_data();
    void openTypedNameWithoutExtension();
    void openLockedFile();
    void openReadOnlyFile();
    void openSameFileTwice();
    void recentCalendars();
};

// Runs once before every test slot, so both settings hold for each Env created later.
void TestMainWindowOpen::initTestCase() {
    // Several windows close during the run; the test program itself must keep going.
    QApplication::setQuitOnLastWindowClosed(false);
    // languages as at the program's start, so Qt's own dialogs speak German too
    InstallTranslator(QCoreApplication::arguments());
}

// --- opening ---

void TestMainWindowOpen::openRefused_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expectedText"); // whole text, or first line when it ends with '\n'

    // Every row's expected text starts with this heading; only the "text file" row stops at it, so
    // its box is checked as a prefix and must carry more text.
    const QString head = QStringLiteral("Fehler beim Öffnen des Kalenders:\n");
    QTest::newRow("foreign SQLite") << "foreign" << head + "Der Kalender stammt nicht von Tavolin.";
    // Setting only the application id still gives the same refusal as setting nothing.
    QTest::newRow("only application id")
        << "appid" << head + "Der Kalender stammt nicht von Tavolin.";
    // Setting only the user version likewise gives the same refusal.
    QTest::newRow("only user version")
        << "userversion" << head + "Der Kalender stammt nicht von Tavolin.";
    // A zero-byte file gets the same refusal as a foreign database.
    QTest::newRow("empty file") << "empty" << head + "Der Kalender stammt nicht von Tavolin.";
    // Ends in '\n', so openRefused compares it as a prefix and demands further text after it.
    QTest::newRow("text file") << "text" << head;
}

void TestMainWindowOpen::openRefused() {
    QFETCH(QString, kind);
    QFETCH(QString, expectedText);

    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("fremd.db"));
    // The text and empty kinds go through QFile; f closes at the end of this block, so the bytes
    // are on disk before the open.
    if (kind == QLatin1String("text") || kind == QLatin1String("empty")) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The empty kind writes nothing and leaves a zero-byte file.
        if (kind == QLatin1String("text"))
            f.write("Liebes Tagebuch,\nheute war ein schöner Tag.\n" + QByteArray(600, 'x'));
    } else {
        // Every other kind makes a real SQLite database with one table and one row.
        QStringList sql = {QStringLiteral("CREATE TABLE TAGEBUCH(TAGINDEX INTEGER, DATUM DATE);"),
                           QStringLiteral("INSERT INTO TAGEBUCH VALUES(1, '2024-05-17');")};
        if (kind == QLatin1String("appid"))
            sql << QStringLiteral("PRAGMA application_id = 233706320;");
        if (kind == QLatin1String("userversion"))
            sql << QStringLiteral("PRAGMA user_version = 233706332;");
        QVERIFY(sqlExec(file, sql));
    }
    // A snapshot of the bytes, compared at the end to show that the refused open left the file
    // unchanged.
    const QByteArray before = fileBytes(file);

    env.answers->answerFile(file);
    env.answers->answerBox(QMessageBox::Ok);
    env.action("acliOpenDB")->trigger();
    QVERIFY(env.answers->waitDone());

    // Exactly one box is expected: the refusal, with no second box after it.
    const QStringList boxes = env.boxTexts();
    QCOMPARE(boxes.size(), 1);
    // In the prefix case the box must begin with the heading and be longer than it, so a database
    // message follows.
    if (expectedText.endsWith(QLatin1Char('\n'))) {
        QVERIFY2(boxes.first().startsWith(expectedText), qPrintable(boxes.first()));
        QVERIFY2(boxes.first().size() > expectedText.size(),
                 "the database's own message is missing");
    } else {
        QCOMPARE(boxes.first(), expectedText);
    }
    // The last box seen carries the error title, so the refusal is shown as an error box.
    QCOMPARE(env.answers->seen().last().title, QStringLiteral("Tavolin — Fehler"));
    // After a refusal, neither the option flag nor the data module's connection may stay open.
    QVERIFY(!env.opt().isDBOpen());
    QVERIFY(!env.app->dataModule()->kalConn().isOpen());
    QCOMPARE(env.calName(), QStringLiteral("Kalender: nicht geöffnet, 0 Einträge."));
    // Every entry widget and every calendar action must be disabled, just as when no calendar was
    // ever opened.
    for (const char *name : kEntryWidgets)
        QVERIFY2(!env.w<QWidget>(name)->isEnabled(), name);
    for (const char *name : kCalendarActions)
        QVERIFY2(!env.action(name)->isEnabled(), name);
    QCOMPARE(fileBytes(file), before);

    // the window still works: a real calendar opens afterwards
    QVERIFY(env.newCalendar(env.path(QStringLiteral("echt.db"))));
    // The new calendar is closed first, so openCalendar really opens the file from disk.
    env.closeCalendar();
    QVERIFY(env.openCalendar(env.path(QStringLiteral("echt.db"))));
    // The combo is filled again after a successful open, with the same count that
    // openSameFileTwice expects.
    QCOMPARE(env.combo()->count(), 22);
    QVERIFY(env.noStrayBoxes());
}

void TestMainWindowOpen::openMissingFile() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("gibtsnicht.db"));
    // the file dialog refuses a name that does not exist; the user then gives up
    env.answers->answerFile(file);
    env.answers->answerBox(QMessageBox::Ok);
    env.answers->cancel();
    env.action("acliOpenDB")->trigger();
    QVERIFY(env.answers->waitDone());

    // Only the file dialog's box appears; the program shows no error of its own, because nothing
    // was chosen.
    QCOMPARE(env.boxTexts().size(), 1);
    const QString text = env.boxTexts().first();
    QVERIFY2(text.contains(QStringLiteral("gibtsnicht.db")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("nicht gefunden")),
             qPrintable(text)); // German, as at start
    // A failed open must create neither the typed name nor that name with ".db" added.
    QVERIFY(!QFileInfo::exists(file));
    QVERIFY(!QFileInfo::exists(file + QStringLiteral(".db")));
    QVERIFY(!env.opt().isDBOpen());
    QCOMPARE(env.calName(), QStringLiteral("Kalender: nicht geöffnet, 0 Einträge."));
    QVERIFY(!env.memo()->isEnabled());
    QVERIFY(env.noStrayBoxes());
}

// "Öffnen" with a name typed without ".db": the name with ".db" first, else the name as typed
// (a calendar made by "Neu" with exactly that name).
void TestMainWindowOpen::openTypedNameWithoutExtension_data() {
    // files are copies of one fresh calendar, typed is what goes into the file dialog, and opened
    // is the name the window reports afterwards.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("opened"); // empty: refused by the dialog

    // Only the bare file exists, so the fallback to the name as typed opens it.
    QTest::newRow("only the bare name") << QStringList{"Tagebuch"} << "Tagebuch"
                                        << "Tagebuch";
    QTest::newRow("only with .db") << QStringList{"Tagebuch.db"} << "Tagebuch"
                                   << "Tagebuch.db";
    // When both files exist, the ".db" name is tried first and wins.
    QTest::newRow("both: .db wins") << QStringList{"Tagebuch", "Tagebuch.db"} << "Tagebuch"
                                    << "Tagebuch.db";
    // A name typed with ".db" is not stripped, so the bare file alone does not satisfy it and the
    // dialog refuses.
    QTest::newRow("typed with .db, only bare exists")
        << QStringList{"Tagebuch"} << "Tagebuch.db" << QString();
    QTest::newRow("neither") << QStringList{"Anderes"} << "Tagebuch" << QString();
    // A name with an umlaut takes the same path as the bare-name row.
    QTest::newRow("umlaut name") << QStringList{"Übersicht"} << "Übersicht"
                                 << "Übersicht";
}

void TestMainWindowOpen::openTypedNameWithoutExtension() {
    QFETCH(QStringList, files);
    QFETCH(QString, typed);
    QFETCH(QString, opened);

    Env env;
    QVERIFY(env.ready());
    // calendars under these names, bare ones included (as made by earlier versions, or
    // renamed by hand): "Neu" itself adds ".db" to a bare name
    {
        // The template is made in its own temporary directory, so only the copies lie under env's
        // path; QTemporaryDir removes it at the end of the block.
        QTemporaryDir other;
        const QString made = other.filePath(QStringLiteral("vorlage.db"));
        QVERIFY(env.newCalendar(made));
        // Closed before the copies are made, so no calendar is open when the action runs.
        env.closeCalendar();
        for (const QString &f : files)
            QVERIFY2(QFile::copy(made, env.path(f)), qPrintable(f));
    }
    env.answers->answerFile(env.path(typed));
    // For refused rows, Ok answers the dialog's not-found box and the dialog is then cancelled, as
    // in openMissingFile.
    if (opened.isEmpty()) {
        env.answers->answerBox(QMessageBox::Ok); // the dialog's "not found"
        env.answers->cancel();
    }
    env.action("acliOpenDB")->trigger();
    QVERIFY(env.answers->waitDone());
    if (opened.isEmpty()) {
        QVERIFY(!env.opt().isDBOpen());
        QVERIFY(env.boxTexts().last().contains(QStringLiteral("nicht gefunden")));
    } else {
        QVERIFY(env.opt().isDBOpen());
        // DatenbankName is compared with the bare or ".db" name, so it shows which file was
        // picked.
        QCOMPARE(env.opt().DatenbankName(), opened);
        // Zero entries, because every copy comes from an empty new calendar.
        QCOMPARE(env.calName(), statusLine(opened, 0));
    }
    for (const QString &f : files)
        QVERIFY2(QFileInfo::exists(env.path(f)), qPrintable(f)); // nothing renamed or made
    // A ".db" file beside the typed name may exist only if the row created it itself.
    QVERIFY(!QFileInfo::exists(env.path(typed + QStringLiteral(".db"))) ||
            files.contains(typed + QStringLiteral(".db")));
    QVERIFY(env.noStrayBoxes());
}

void TestMainWindowOpen::openLockedFile() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    // This entry for 2024-05-17 is read back after the lock is gone.
    QVERIFY(env.calendarWith(file, {insertRow(1, QDate(2024, 5, 17), 1, QStringLiteral("da"))}));
    env.closeCalendar();

    // The connection name of a second, separate SQLite connection that holds the file while the
    // window tries to open it.
    const QString lockName = QStringLiteral("tst_lock");
    QStringList boxes;
    // lets go of the file also when a check below fails
    auto release = qScopeGuard([&lockName] {
        // database(lockName, false) looks up the connection without opening it again.
        QSqlDatabase::database(lockName, false).close();
        QSqlDatabase::removeDatabase(lockName);
    });
    {
        // Kept in its own block, so locker and q are destroyed before removeDatabase, which Qt
        // warns about while a handle to the connection still exists.
        QSqlDatabase locker = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), lockName);
        locker.setDatabaseName(file);
        QVERIFY(locker.open());
        QSqlQuery q(locker);
        // BEGIN EXCLUSIVE takes the lock at once, so the window's open meets a locked database
        // until the rollback.
        QVERIFY2(q.exec(QStringLiteral("BEGIN EXCLUSIVE;")), qPrintable(q.lastError().text()));

        env.answers->answerFile(file);
        env.answers->answerBox(QMessageBox::Ok);
        env.action("acliOpenDB")->trigger();
        QVERIFY(env.answers->waitDone());

        // The texts are kept here and checked only at the end, after the calendar has been opened
        // normally.
        boxes = env.boxTexts();
        QCOMPARE(boxes.size(), 1);
        QVERIFY(!env.opt().isDBOpen());
        QVERIFY(!env.app->dataModule()->kalConn().isOpen());
        QCOMPARE(env.calName(), QStringLiteral("Kalender: nicht geöffnet, 0 Einträge."));
        QVERIFY(!env.memo()->isEnabled());

        // Rollback, finish and close, in this order, end the transaction and release the statement
        // before the connection closes.
        QVERIFY(q.exec(QStringLiteral("ROLLBACK;")));
        q.finish();
        locker.close();
    }
    // The connection is already closed, so the guard is dismissed and removeDatabase runs here,
    // after locker and q are gone.
    release.dismiss();
    QSqlDatabase::removeDatabase(lockName);

    // once the other program lets go, the calendar opens
    QVERIFY(env.openCalendar(file));
    // The entry written before the lock is still there, so the failed open did not damage the
    // file.
    env.selectDay(QDate(2024, 5, 17));
    QCOMPARE(env.memo()->toPlainText(), QStringLiteral("da"));
    QVERIFY(env.noStrayBoxes());

    // the program's own words for a calendar in use, not the database layer's English
    QCOMPARE(boxes.first(),
             QStringLiteral("Fehler beim Öffnen des Kalenders:\n"
                            "Der Kalender wird von einem anderen Programm benutzt.\n"
                            "(SQLite: database is locked)"));
}

// A calendar the program cannot write to would lose every change: it is refused.
void TestMainWindowOpen::openReadOnlyFile() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.calendarWith(file, {insertRow(1, QDate(2024, 5, 17), 1, QStringLiteral("da"))}));
    env.closeCalendar();
    // Compared after the refusal to show that nothing was written.
    const QByteArray before = fileBytes(file);

    // root writes through file modes; the immutable flag stops it too
    const bool root = ::geteuid() == 0;
    // protect(true) makes the file unwritable and protect(false) undoes it. As root, chattr sets
    // or clears the immutable flag, and only exit code 0 counts as success; otherwise owner
    // permissions switch between read-only and read-write.
    const auto protect = [&](bool on) {
        if (root)
            return QProcess::execute(QStringLiteral("chattr"),
                                     {on ? QStringLiteral("+i") : QStringLiteral("-i"), file}) == 0;
        return QFile::setPermissions(file,
                                     on ? QFile::ReadOwner : QFile::ReadOwner | QFile::WriteOwner);
    };
    // Skipped rather than failed where neither way succeeds, for example when chattr cannot run.
    if (!protect(true)) QSKIP("cannot make the file read-only here");
    // Restores writability if a check fails, because an immutable file could not be deleted with
    // the temporary directory.
    auto unprotect = qScopeGuard([&] { protect(false); });

    env.answers->answerFile(file);
    env.answers->answerBox(QMessageBox::Ok);
    env.action("acliOpenDB")->trigger();
    QVERIFY(env.answers->waitDone());
    // The whole list is compared, so the result must be exactly one box with exactly this text.
    QCOMPARE(env.boxTexts(), QStringList{QStringLiteral("Fehler beim Öffnen des Kalenders:\n"
                                                        "Die Datei ist schreibgeschützt.")});
    QVERIFY(!env.opt().isDBOpen());
    QVERIFY(!env.memo()->isEnabled());
    QCOMPARE(fileBytes(file), before);

    // Checked here, with the guard dismissed, so a failed restore fails the test instead of going
    // unnoticed.
    QVERIFY(protect(false));
    unprotect.dismiss();
    QVERIFY(env.openCalendar(file));
    QVERIFY(env.noStrayBoxes());
}

void TestMainWindowOpen::openSameFileTwice() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    const QDate day(2024, 5, 17);
    QVERIFY(env.calendarWith(file, {insertRow(1, day, 2, QStringLiteral("Zahnarzt"))}));
    env.selectDay(day);
    QCOMPARE(env.memo()->toPlainText(), QStringLiteral("Zahnarzt"));

    // The calendar is opened again while it is still open: no box may appear, and the status line
    // still counts one entry.
    QVERIFY(env.openCalendar(file));
    QCOMPARE(env.boxTexts(), QStringList());
    QCOMPARE(env.calName(), statusLine(QStringLiteral("k.db"), 1));
    QCOMPARE(env.combo()->count(), 22);
    QCOMPARE(env.memo()->toPlainText(), QStringLiteral("Zahnarzt"));
    QCOMPARE(env.combo()->currentText(), QStringLiteral("Arzt"));
    QCOMPARE(env.entryLine(), entryLine(1, 1, 1));
    // and it is still writable
    env.click("bbt_AddEntry");
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT COUNT(*) FROM TAGEBUCH")).toInt(), 2);
    QVERIFY(env.noStrayBoxes());
}

// "Zuletzt geöffnet": the last eight calendars, newest first, kept over a restart; a missing
// one is shown disabled and can be removed; nothing is opened at start.
void TestMainWindowOpen::recentCalendars() {
    Env env;
    QVERIFY(env.ready());
    QStringList made;
    // Nine calendars, one more than the list keeps, so k1, the first one made, drops out.
    for (int i = 1; i <= 9; ++i) {
        made << env.path(QStringLiteral("k%1.db").arg(i));
        QVERIFY(env.newCalendar(made.last()));
    }
    // newest first, eight of them
    QStringList expected;
    // i runs from 9 down to 2, giving k9 to k2; made.at(i - 1) turns the 1-based name into the
    // 0-based index.
    for (int i = 9; i >= 2; --i)
        expected << made.at(i - 1);
    QCOMPARE(env.win()->RecentFiles(), expected);
    // opening one again moves it to the front, once
    QVERIFY(env.openCalendar(made.at(2)));
    expected.removeAll(made.at(2));
    expected.prepend(made.at(2));
    QCOMPARE(env.win()->RecentFiles(), expected);
    // a refused open is not remembered
    const QString foreign = env.path(QStringLiteral("fremd.db"));
    // One table but not a calendar of the program's, so the open is refused as in openRefused.
    QVERIFY(sqlExec(foreign, {QStringLiteral("CREATE TABLE x(a);")}));
    env.answers->answerFile(foreign);
    env.answers->answerBox(QMessageBox::Ok);
    env.action("acliOpenDB")->trigger();
    QVERIFY(env.answers->waitDone());
    QCOMPARE(env.win()->RecentFiles(), expected);

    // restart: the list comes back from the settings file, no calendar is open
    QVERIFY(QFile::remove(made.at(4))); // k5 is gone meanwhile
    env.win()->close();
    // reset() destroys the old application before the new one is built, so the two never exist at
    // the same time.
    env.app.reset();
    env.app = std::make_unique<TTavolinApp>();
    env.win()->show();
    QVERIFY(env.ready());
    QVERIFY(!env.opt().isDBOpen());
    QCOMPARE(env.win()->RecentFiles(), expected);

    auto *menu = env.w<QMenu>("mmd_Zuletzt");
    QVERIFY(menu);
    // Emitting aboutToShow by hand makes the menu build its items without showing it on screen.
    emit menu->aboutToShow();
    QList<QAction *> items;
    // mid(11) drops the 11-character prefix "mmd_Zuletzt"; names such as mmd_ZuletztLeeren, and
    // the menu's own name, give toInt() 0 and are left out.
    for (QAction *a : menu->actions())
        if (a->objectName().startsWith(QLatin1String("mmd_Zuletzt")) &&
            a->objectName().mid(11).toInt() > 0)
            items << a;
    QCOMPARE(items.size(), 8);
    // Item i + 1 stands for expected.at(i); k5 sits at index 5, so the sixth item must be disabled
    // and end in "nicht gefunden".
    for (int i = 0; i < items.size(); ++i) {
        const QFileInfo file(expected.at(i));
        QVERIFY2(items.at(i)->text().startsWith(
                     QStringLiteral("&%1 %2  (").arg(i + 1).arg(file.fileName())),
                 qPrintable(items.at(i)->text()));
        QCOMPARE(items.at(i)->isEnabled(), file.exists());
        QCOMPARE(items.at(i)->text().endsWith(QStringLiteral("nicht gefunden")), !file.exists());
    }
    QAction *removeMissing = env.w<QAction>("mmd_ZuletztFehlende");
    QVERIFY(removeMissing && removeMissing->isEnabled());
    // Only k5 is removed; afterwards the action is disabled, because nothing is missing any more.
    removeMissing->trigger();
    expected.removeAll(made.at(4));
    QCOMPARE(env.win()->RecentFiles(), expected);
    emit menu->aboutToShow();
    QVERIFY(!env.w<QAction>("mmd_ZuletztFehlende")->isEnabled());

    // an item opens its calendar
    QAction *third = env.w<QAction>("mmd_Zuletzt3");
    QVERIFY(third);
    third->trigger();
    QVERIFY(env.opt().isDBOpen());
    QCOMPARE(env.opt().DatenbankName(), QFileInfo(expected.at(2)).fileName());
    QCOMPARE(env.win()->RecentFiles().first(), expected.at(2));

    // a file that went away after the menu was shown: told, nothing opened
    emit menu->aboutToShow();
    // expected keeps the order from before k8 moved; with seven entries the last item is
    // mmd_Zuletzt7, and expected.last() is k2, which the live list also holds last.
    QAction *last =
        env.w<QAction>(qPrintable(QStringLiteral("mmd_Zuletzt%1").arg(expected.size())));
    QVERIFY(last && last->isEnabled());
    // The file is deleted after the menu showed it as enabled, so only the check when the item
    // fires can catch it; one Ok answers the box.
    QVERIFY(QFile::remove(expected.last()));
    env.answers->answerBox(QMessageBox::Ok);
    last->trigger();
    QVERIFY(env.answers->waitDone());
    // After this failed open, the calendar opened from item 3 is no longer open either.
    QVERIFY(!env.opt().isDBOpen());
    QVERIFY(!QFile::exists(expected.last())); // not made anew

    env.w<QAction>("mmd_ZuletztLeeren")->trigger();
    QVERIFY(env.win()->RecentFiles().isEmpty());
    QVERIFY(env.noStrayBoxes());
}

QTEST_MAIN(TestMainWindowOpen)
#include "tst_mainwindow_open.moc"
