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

// Checks the memo of the main window: that typed text reaches the TAGEBUCH table whichever way the
// user leaves it, that the memo's colour and modified flag follow edits and saves, and that copy,
// cut and paste through the memo's actions count as edits only when they change the text. Each
// test builds its own Env, fills a calendar file, selects a day, focuses the memo and types into
// it with QTest, then reads the table back with plain SQL. Every test ends by requiring that no
// message box is left open.
class TestMainWindowMemo : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void typedTextSurvives_data();
    void typedTextSurvives();
    void memoColours();
    void clipboardTracking_data();
    void clipboardTracking();
};

void TestMainWindowMemo::initTestCase() {
    // Several windows close during the run; the test program itself must keep going.
    QApplication::setQuitOnLastWindowClosed(false);
    // languages as at the program's start, so Qt's own dialogs speak German too
    InstallTranslator(QCoreApplication::arguments());
}

// --- typed text is never lost ---

void TestMainWindowMemo::typedTextSurvives_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("endsProgram");

    // Each row names one way of leaving the memo; endsProgram marks those that close the main
    // window, after which the settings file is checked too.
    QTest::newRow("Ctrl+S in the memo") << "ctrl+s" << false;
    QTest::newRow("close action") << "closeAction" << false;
    QTest::newRow("other day picked") << "day" << false;
    QTest::newRow("another calendar opened") << "open" << false;
    QTest::newRow("Ctrl+Q in the memo") << "ctrl+q" << true;
    QTest::newRow("Beenden button") << "exitButton" << true;
    QTest::newRow("Beenden menu item") << "exitMenu" << true;
    QTest::newRow("window closed") << "close" << true;
}

void TestMainWindowMemo::typedTextSurvives() {
    QFETCH(QString, how);
    QFETCH(bool, endsProgram);

    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    const QString other = env.path(QStringLiteral("anderer.db"));
    const QDate day(2024, 5, 17);
    // An empty second calendar is made first and closed, so the open row has a file to switch to.
    QVERIFY(env.calendarWith(other, {}));
    env.closeCalendar();
    QVERIFY(env.calendarWith(file, {insertRow(1, day, 1, QStringLiteral("vorher"))}));
    env.selectDay(day);

    QVERIFY(env.focusMemo());
    // Cursor to the end, so the typed words append to vorher.
    env.memo()->moveCursor(QTextCursor::End);
    QTest::keyClicks(env.memo(), QStringLiteral(" und nachher"));
    // The memo must be modified before leaving, or the saved text below would prove nothing.
    QVERIFY(env.win()->MemoModified());
    QVERIFY(env.memo()->hasFocus());

    if (how == QLatin1String("ctrl+s")) {
        QTest::keySequence(env.memo(), QKeySequence(QStringLiteral("Ctrl+S")));
    } else if (how == QLatin1String("ctrl+q")) {
        QTest::keySequence(env.memo(), QKeySequence(QStringLiteral("Ctrl+Q")));
    } else if (how == QLatin1String("closeAction")) {
        env.action("acliCloseDB")->trigger();
    } else if (how == QLatin1String("day")) {
        env.selectDay(day.addDays(1));
    } else if (how == QLatin1String("open")) {
        QVERIFY(env.openCalendar(other));
    } else if (how == QLatin1String("exitButton")) {
        env.click("bbt_Exit");
    } else if (how == QLatin1String("exitMenu")) {
        env.w<QAction>("mmd_Exit")->trigger();
    } else {
        env.win()->close();
    }

    // Every way out saves first: the row holds the old and the typed words together.
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT EREIGNIS FROM TAGEBUCH WHERE TAGINDEX = 1"))
                 .toString(),
             QStringLiteral("vorher und nachher"));
    QVERIFY(!env.win()->MemoModified());
    if (endsProgram) {
        QVERIFY(!env.win()->isVisible());
        QVERIFY(!env.opt().isDBOpen());
        const QString settings = env.opt().PrgConfFile();
        // The settings file lies inside the test's temporary directory and names the open calendar
        // under kalDatname.
        QVERIFY2(settings.startsWith(env.tmp.path()), qPrintable(settings));
        const QByteArray xml = fileBytes(settings);
        QVERIFY2(xml.contains("kalDatname"), xml.constData());
        QVERIFY2(xml.contains("k.db"), xml.constData());
    }
    // Ctrl+S in the memo, like the close action, saves and then closes the calendar, leaving the
    // memo empty.
    if (how == QLatin1String("ctrl+s") || how == QLatin1String("closeAction")) {
        QVERIFY(!env.opt().isDBOpen());
        QCOMPARE(env.memo()->toPlainText(), QString());
    }
    QVERIFY(env.noStrayBoxes());
}

void TestMainWindowMemo::memoColours() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    const QDate day(2024, 5, 17);
    QVERIFY(env.calendarWith(file, {insertRow(1, day, 1, QStringLiteral("eins")),
                                    insertRow(2, day, 2, QStringLiteral("zwei"))}));
    env.selectDay(day);
    QCOMPARE(env.memoColour(), kCream);
    QVERIFY(!env.win()->MemoModified());

    QVERIFY(env.focusMemo());
    // The cursor sits at the start after focusing, so x lands before eins and is saved below as
    // xeins.
    QTest::keyClicks(env.memo(), QStringLiteral("x"));
    QCOMPARE(env.memoColour(), kModified);
    QVERIFY(env.win()->MemoModified());

    // leaving the memo for a button saves the text first
    env.click("bbt_NextEntry");
    QCOMPARE(env.memoColour(), kCream);
    QVERIFY(!env.win()->MemoModified());
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT EREIGNIS FROM TAGEBUCH WHERE TAGINDEX = 1"))
                 .toString(),
             QStringLiteral("xeins"));
    // The next button then loaded the second entry, clean and cream.
    QCOMPARE(env.memo()->toPlainText(), QStringLiteral("zwei"));

    // a loaded entry is clean; the user's first keystroke after loading counts
    QVERIFY(env.focusMemo());
    env.memo()->moveCursor(QTextCursor::End);
    // Backspace at the end of zwei leaves zwe, which is what gets saved.
    QTest::keyClick(env.memo(), Qt::Key_Backspace);
    QCOMPARE(env.memoColour(), kModified);
    env.click("bbt_SaveEntry");
    QCOMPARE(env.memoColour(), kCream);
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT EREIGNIS FROM TAGEBUCH WHERE TAGINDEX = 2"))
                 .toString(),
             QStringLiteral("zwe"));
    QVERIFY(env.noStrayBoxes());
}

void TestMainWindowMemo::clipboardTracking_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("edits");
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<QString>("clipboardAfter");

    // Copy leaves the text and the memo clean and puts Brief on the clipboard.
    QTest::newRow("copy") << "pum_Kopieren" << false << "Brief an Anna"
                          << "Brief";
    // Cut removes Brief but not the blank after it, so the text starts with a space.
    QTest::newRow("cut") << "pum_Ausschneiden" << true << " an Anna"
                         << "Brief";
    // Paste replaces the selection with the clipboard's Notiz, which stays on the clipboard.
    QTest::newRow("paste") << "pum_Einfuegen" << true << "Notiz an Anna"
                           << "Notiz";
}

void TestMainWindowMemo::clipboardTracking() {
    QFETCH(QString, item);
    QFETCH(bool, edits);
    QFETCH(QString, textAfter);
    QFETCH(QString, clipboardAfter);

    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    const QDate day(2024, 5, 17);
    QVERIFY(env.calendarWith(file, {insertRow(1, day, 1, QStringLiteral("Brief an Anna"))}));
    env.selectDay(day);
    // A known clipboard content for the paste row; copy and cut overwrite it with Brief.
    QGuiApplication::clipboard()->setText(QStringLiteral("Notiz"));

    QVERIFY(env.focusMemo());
    QTextCursor c = env.memo()->textCursor();
    c.setPosition(0);
    c.setPosition(5, QTextCursor::KeepAnchor); // "Brief"
    env.memo()->setTextCursor(c);
    // The action is looked up by its object name from the data row.
    QAction *a = env.action(item.toLatin1().constData());
    QVERIFY(a);
    a->trigger();

    QCOMPARE(env.memo()->toPlainText(), textAfter);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboardAfter);
    // Only cut and paste change the text, so only they set the modified flag and its colour.
    QCOMPARE(env.win()->MemoModified(), edits);
    QCOMPARE(env.memoColour(), edits ? kModified : kCream);

    // after a copy the next keystroke is still an edit, and nothing typed is lost
    env.memo()->moveCursor(QTextCursor::End);
    QTest::keyClicks(env.memo(), QStringLiteral("!"));
    QVERIFY(env.win()->MemoModified());
    QCOMPARE(env.memoColour(), kModified);
    env.click("bbt_SaveEntry");
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT EREIGNIS FROM TAGEBUCH WHERE TAGINDEX = 1"))
                 .toString(),
             textAfter + QStringLiteral("!"));
    QVERIFY(env.noStrayBoxes());
}

QTEST_MAIN(TestMainWindowMemo)
#include "tst_mainwindow_memo.moc"
