// The start page in the entry area while no calendar is open: its buttons, the calendars opened
// last, the way to the help page "Bedienung", and the very first calendar's suggested place.

#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>

#include "dlgproginfo.h"
#include "mainenv.h"

#include <QMessageBox>

namespace {
// recentList, recentLines and the two page checks only read the window's widgets;
// useDocumentsFolder is the one helper here that writes files, all under env's own folder.
QListWidget *recentList(const Env &env) {
    return env.w<QListWidget>("lst_Zuletzt");
}
// Collects the recent list's texts from top to bottom, so one QCOMPARE checks both order and
// wording; an empty list gives an empty QStringList.
QStringList recentLines(const Env &env) {
    QStringList lines;
    QListWidget *list = recentList(env);
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}
// Each check tests both widgets against each other, so a state where the entry box and the start
// panel show together, or neither shows, fails both helpers.
bool entryAreaShown(const Env &env) {
    return env.w<QWidget>("gb_Tageseintrag")->isVisible() &&
           !env.w<QWidget>("pan_Start")->isVisible();
}
// The window's own flag StartSeiteSichtbar must agree with the visible widgets, so a flag left
// stale after a page switch also fails.
bool startPageShown(const Env &env) {
    return env.win()->StartSeiteSichtbar() && env.w<QWidget>("pan_Start")->isVisible() &&
           !env.w<QWidget>("gb_Tageseintrag")->isVisible();
}
// The folder QStandardPaths names as the user's documents, set for this run.
QString useDocumentsFolder(const Env &env, bool make) {
    const QString docs = env.path(QStringLiteral("Dokumente"));
    // With make false the folder is only named and never created, which is the "no documents
    // folder" row of firstCalendarSuggested.
    if (make) QDir().mkpath(docs);
    QFile dirs(env.path(QStringLiteral("config/user-dirs.dirs")));
    // An empty result means the config file could not be written; callers test it with isEmpty.
    if (!dirs.open(QIODevice::WriteOnly)) return {};
    // One line in the XDG user-dirs form, with the path quoted and encoded for the file system.
    dirs.write("XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(docs) + "\"\n");
    return docs;
}
} // namespace

// Every slot except initTestCase builds its own Env; those that reuse a QTemporaryDir close the
// first Env's window before building a second one on the same folder, which acts as a program
// restart.
class TestStartseite : public QObject {
    Q_OBJECT

private slots:
    // Tests close the main window and then build another Env in the same run; without this the
    // application would quit when that window closes.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void shownWhileNoCalendar();
    void buttonsTriggerActions();
    void firstCalendarSuggested_data();
    void firstCalendarSuggested();
    void recentListEnterOpensFirst();
    void missingCalendarsInList();
    void helpLinkOpensBedienung();
    void laterButtonHook();
};

void TestStartseite::shownWhileNoCalendar() {
    Env env;
    QVERIFY(env.ready());
    QVERIFY(startPageShown(env));
    QVERIFY(!env.opt().isDBOpen());
    // German texts, no calendar line yet
    QCOMPARE(env.w<QLabel>("lab_StartTitel")->text(), QStringLiteral("Willkommen bei Tavolin"));
    QCOMPARE(env.w<QPushButton>("btn_StartNeu")->text(), QStringLiteral("Neuer Kalender…"));
    QCOMPARE(env.w<QPushButton>("btn_StartOeffnen")->text(), QStringLiteral("Kalender öffnen…"));
    // The recent list and its label stay hidden while the list has no lines.
    QVERIFY(!recentList(env)->isVisible());
    QVERIFY(!env.w<QLabel>("lab_StartZuletzt")->isVisible());
    // nothing of an import shows yet
    QVERIFY(!env.win()->findChild<QPushButton *>(QStringLiteral("btn_StartImport")));

    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.newCalendar(file));
    QVERIFY(entryAreaShown(env));
    env.closeCalendar();
    QVERIFY(startPageShown(env));
    // After closing, the calendar just made is the list's only line, and the list becomes visible.
    QCOMPARE(recentList(env)->count(), 1);
    QVERIFY(recentList(env)->isVisible());
    QVERIFY(env.noStrayBoxes());
}

void TestStartseite::buttonsTriggerActions() {
    Env env;
    QVERIFY(env.ready());
    // The spies prove that the start buttons work through the menu actions and not through slots
    // of their own.
    QSignalSpy newSpy(env.action("acliNewDB"), &QAction::triggered);
    QSignalSpy openSpy(env.action("acliOpenDB"), &QAction::triggered);
    // Answers are queued before the click in the order in which the file dialog and then the
    // encryption question appear.
    env.answers->answerFile(env.path(QStringLiteral("neu.db")));
    env.answers->answerBox(QMessageBox::No); // not encrypted
    QTest::mouseClick(env.w<QPushButton>("btn_StartNeu"), Qt::LeftButton);
    QVERIFY(env.answers->waitDone());
    QCOMPARE(newSpy.count(), 1);
    QVERIFY(env.opt().isDBOpen());
    QCOMPARE(env.opt().DatenbankName(), QStringLiteral("neu.db"));
    QVERIFY(entryAreaShown(env));

    env.closeCalendar();
    // the open button asks with the open command's own dialog
    env.answers->cancel();
    QTest::mouseClick(env.w<QPushButton>("btn_StartOeffnen"), Qt::LeftButton);
    QVERIFY(env.answers->waitDone());
    QCOMPARE(openSpy.count(), 1);
    QCOMPARE(env.answers->seen().last().title, QStringLiteral("Tavolin öffnen"));
    QVERIFY(startPageShown(env));
    // Opens neu.db, which was made above.
    env.answers->answerFile(env.path(QStringLiteral("neu.db")));
    QTest::mouseClick(env.w<QPushButton>("btn_StartOeffnen"), Qt::LeftButton);
    QVERIFY(env.answers->waitDone());
    QVERIFY(env.opt().isDBOpen());
    QVERIFY(entryAreaShown(env));
    // the buttons follow their actions' enabled state
    env.action("acliNewDB")->setEnabled(false);
    QVERIFY(!env.w<QPushButton>("btn_StartNeu")->isEnabled());
    env.action("acliNewDB")->setEnabled(true);
    QVERIFY(env.w<QPushButton>("btn_StartNeu")->isEnabled());
    QVERIFY(env.noStrayBoxes());
}

// The very first "Neu" suggests Tagebuch.db in the documents folder (home when there is none);
// once a calendar was made, the dialog starts where that one is, without a name.
void TestStartseite::firstCalendarSuggested_data() {
    QTest::addColumn<bool>("docsExist");
    QTest::newRow("documents folder") << true;
    QTest::newRow("no documents folder") << false;
}

void TestStartseite::firstCalendarSuggested() {
    QFETCH(bool, docsExist);
    // Removed with its contents when the test function returns.
    QTemporaryDir dir;
    // a home of the test's own: the suggestion may fall back to it
    const QByteArray home = qgetenv("HOME");
    // The guard puts HOME back on every exit, including an early return from a failed QVERIFY.
    const auto restore = qScopeGuard([home] { qputenv("HOME", home); });
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("home")));
    const QString homePath = dir.filePath(QStringLiteral("home"));
    qputenv("HOME", QFile::encodeName(homePath));
    QString folder;
    QString name;
    // Records the folder and the text of the dialog's child line edit named fileNameEdit; widgets
    // that are not a QFileDialog return without doing anything.
    const auto look = [&folder, &name](QWidget *w) {
        auto *dlg = qobject_cast<QFileDialog *>(w);
        if (!dlg) return;
        folder = dlg->directory().absolutePath();
        name = dlg->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
        // accepted as suggested
        QMetaObject::invokeMethod(dlg, "accept");
    };
    QString made;
    {
        Env env(dir);
        QVERIFY(env.ready());
        const QString docs = useDocumentsFolder(env, docsExist);
        QVERIFY(!docs.isEmpty());
        QVERIFY(env.win()->ErsterStart());
        env.answers->answerWith(look);
        env.answers->answerBox(QMessageBox::No); // not encrypted
        QTest::mouseClick(env.w<QPushButton>("btn_StartNeu"), Qt::LeftButton);
        QVERIFY(env.answers->waitDone());
        // In the "no documents folder" row, docs was never created, so the expected folder is
        // homePath, that is dir/home.
        const QString expected = docsExist ? docs : homePath;
        QCOMPARE(folder, QDir(expected).absolutePath());
        QCOMPARE(name, QStringLiteral("Tagebuch.db"));
        made = QDir(expected).filePath(QStringLiteral("Tagebuch.db"));
        // QTRY lets the calendar finish opening after the dialogs are done.
        QTRY_VERIFY(env.opt().isDBOpen());
        // Comparing QFileInfo objects checks the file the program opened against the file made in
        // the suggested place.
        QCOMPARE(QFileInfo(env.opt().DatenbankVerz() + env.opt().DatenbankName()),
                 QFileInfo(made));
        QVERIFY(QFileInfo(made).isFile());
        // The first-start state ends once a calendar has been made.
        QVERIFY(!env.win()->ErsterStart());
        env.win()->close();
    }
    // the next start: no calendar opened by itself; "Neu" starts in the calendar's folder
    Env env(dir);
    QVERIFY(env.ready());
    QVERIFY(!env.opt().isDBOpen());
    QVERIFY(!env.win()->ErsterStart());
    // This time the dialog is rejected, so nothing is created; only the suggested folder and name
    // are checked.
    env.answers->answerWith([&](QWidget *w) {
        if (auto *dlg = qobject_cast<QFileDialog *>(w)) {
            folder = dlg->directory().absolutePath();
            name = dlg->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
            dlg->reject();
        }
    });
    env.action("acliNewDB")->trigger();
    QVERIFY(env.answers->waitDone());
    QCOMPARE(folder, QFileInfo(made).absolutePath());
    // After the first start no file name is suggested, only the folder.
    QCOMPARE(name, QString());
    QVERIFY(env.noStrayBoxes());
}

void TestStartseite::recentListEnterOpensFirst() {
    QTemporaryDir dir;
    QStringList made;
    {
        Env env(dir);
        QVERIFY(env.ready());
        // The calendars are made in this order, so neu.db is the newest and alt.db the oldest.
        for (const char *n : {"alt.db", "mittel.db", "neu.db"}) {
            made << env.path(QString::fromLatin1(n));
            QVERIFY(env.newCalendar(made.last()));
        }
        env.closeCalendar();
        env.win()->close();
    }
    Env env(dir);
    QVERIFY(env.ready());
    // not opened by itself
    QVERIFY(!env.opt().isDBOpen());
    QVERIFY(startPageShown(env));
    // newest first, with the folder
    const QString folder = QDir::toNativeSeparators(QFileInfo(made.first()).absolutePath());
    QCOMPARE(recentLines(env), (QStringList{QStringLiteral("neu.db  —  ") + folder,
                                            QStringLiteral("mittel.db  —  ") + folder,
                                            QStringLiteral("alt.db  —  ") + folder}));
    // The newest line starts out as the current row, so Enter opens it.
    QCOMPARE(recentList(env)->currentRow(), 0);
    // Enter where the keyboard focus is opens the first
    QVERIFY(env.activate());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(recentList(env)));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(env.opt().isDBOpen());
    QCOMPARE(env.opt().DatenbankName(), QStringLiteral("neu.db"));
    QVERIFY(entryAreaShown(env));

    // a line further down, chosen with the arrow keys
    env.closeCalendar();
    QVERIFY(startPageShown(env));
    QVERIFY(env.activate());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(recentList(env)));
    // Two Down presses go from row 0 to row 2, alt.db; Key_Enter opens just as Return does.
    QTest::keyClick(recentList(env), Qt::Key_Down);
    QTest::keyClick(recentList(env), Qt::Key_Down);
    QTest::keyClick(recentList(env), Qt::Key_Enter);
    QTRY_VERIFY(env.opt().isDBOpen());
    QCOMPARE(env.opt().DatenbankName(), QStringLiteral("alt.db"));
    // Opening alt.db moves it to the front of RecentFiles, and the list follows once the calendar
    // is closed.
    QCOMPARE(env.win()->RecentFiles().first(), made.first());
    env.closeCalendar();
    QVERIFY(recentLines(env).first().startsWith(QStringLiteral("alt.db")));

    // emptied from the menu: the list goes with it
    emit env.w<QMenu>("mmd_Zuletzt")->aboutToShow();
    env.w<QAction>("mmd_ZuletztLeeren")->trigger();
    QCOMPARE(recentList(env)->count(), 0);
    QVERIFY(!recentList(env)->isVisible());
    QVERIFY(env.noStrayBoxes());
}

void TestStartseite::missingCalendarsInList() {
    QTemporaryDir dir;
    QStringList made;
    {
        Env env(dir);
        QVERIFY(env.ready());
        for (const char *n : {"da.db", "weg.db"}) {
            made << env.path(QString::fromLatin1(n));
            QVERIFY(env.newCalendar(made.last()));
        }
        env.closeCalendar();
        env.win()->close();
    }
    // weg.db was made last, so the missing calendar is the top line after the restart.
    QVERIFY(QFile::remove(made.last())); // the newest went away
    Env env(dir);
    QVERIFY(env.ready());
    QListWidget *list = recentList(env);
    QCOMPARE(list->count(), 2);
    // The missing line is marked and disabled, so it cannot be chosen.
    QVERIFY(list->item(0)->text().endsWith(QStringLiteral("– nicht gefunden")));
    QVERIFY(!(list->item(0)->flags() & Qt::ItemIsEnabled));
    // Enter opens the first calendar that is there
    QCOMPARE(list->currentRow(), 1);
    QVERIFY(env.activate());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(list));
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_VERIFY(env.opt().isDBOpen());
    QCOMPARE(env.opt().DatenbankName(), QStringLiteral("da.db"));
    // Opening from the list did not create the missing file again.
    QVERIFY(!QFileInfo::exists(made.last())); // not made anew
    env.closeCalendar();
    emit env.w<QMenu>("mmd_Zuletzt")->aboutToShow();
    // Removing the missing calendars leaves only da.db: two lines become one.
    env.w<QAction>("mmd_ZuletztFehlende")->trigger();
    QCOMPARE(recentLines(env).size(), 1);
    QVERIFY(env.noStrayBoxes());
}

// The link opens the help dialog on "Bedienung"; F1 still opens the page it always opened.
void TestStartseite::helpLinkOpensBedienung() {
    Env env;
    QVERIFY(env.ready());
    QString page;
    const auto seePage = [&page](QWidget *w) {
        auto *dlg = qobject_cast<TdlgProgramInfo *>(w);
        if (!dlg) return;
        // Records the object name of the help dialog's current page, then closes the dialog.
        page = dlg->pcProgInfo()->currentWidget()->objectName();
        dlg->reject();
    };
    auto *link = env.w<QLabel>("lab_StartBedienung");
    // The label is rich text whose link target is "bedienung"; the signal below sends the same
    // target.
    QVERIFY(link->text().contains(QStringLiteral("href=\"bedienung\"")));
    QVERIFY(link->text().contains(QStringLiteral("„neu“")));
    env.answers->answerWith(seePage);
    emit link->linkActivated(QStringLiteral("bedienung"));
    QVERIFY(env.answers->waitDone());
    QCOMPARE(page, QStringLiteral("tsBedienung"));
    // The dialog is still reachable through the app after reject, and its current tab is labelled
    // Bedienung.
    QCOMPARE(env.app->dlgProgramInfo()
                 ->pcProgInfo()
                 ->tabText(env.app->dlgProgramInfo()->pcProgInfo()->currentIndex()),
             QStringLiteral("Bedienung"));

    env.answers->answerWith(seePage);
    // The help action is triggered separately to show that it still opens tsHilfe and not the page
    // the link opened.
    env.action("acliHilfe")->trigger();
    QVERIFY(env.answers->waitDone());
    QCOMPARE(page, QStringLiteral("tsHilfe"));
    QVERIFY(env.noStrayBoxes());
}

// A later command puts its own button on the start page; it follows its action.
void TestStartseite::laterButtonHook() {
    Env env;
    QVERIFY(env.ready());
    // The action is parented to the window and is destroyed with this test's scope.
    QAction later(QStringLiteral("Später"), env.win());
    QSignalSpy spy(&later, &QAction::triggered);
    QPushButton *b = env.win()->AddStartButton(&later, QStringLiteral("Importieren aus…"),
                                               "btn_StartSpaeter");
    // QTRY waits until the new button has been laid out and shown.
    QTRY_VERIFY(b->isVisible());
    QCOMPARE(b->text(), QStringLiteral("Importieren aus…"));
    // in the row of the other two, after them
    QVERIFY(b->x() > env.w<QPushButton>("btn_StartOeffnen")->x());
    QCOMPARE(b->y(), env.w<QPushButton>("btn_StartNeu")->y());
    later.setEnabled(false);
    QVERIFY(!b->isEnabled());
    later.setEnabled(true);
    // After it is enabled again, one click triggers the action once.
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
}

QTEST_MAIN(TestStartseite)
#include "tst_startseite.moc"
