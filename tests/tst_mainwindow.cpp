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

// Each test function builds its own Env and checks ready before anything else. Each _data slot
// fills the rows for the function of the same name, and most tests end with noStrayBoxes.
class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void closedWindowState();
    void firstStartFitsScreen_data();
    void firstStartFitsScreen();
    void commandTable_data();
    void commandTable();
    void shortcutsWithoutCalendar_data();
    void shortcutsWithoutCalendar();
    void shortcutsAfterMenu_data();
    void shortcutsAfterMenu();
    void menuOrder();

    void newCalendarDefaults();
    void newCalendarKeepsTypedName_data();
    void newCalendarKeepsTypedName();
    void newCalendarOverExistingFile();
    void closeCommand();

    void threeEntriesBrowse();
    void saveQuotesAndLines();
    void categoryChangeMovesEntry();
    void emptyDayKeepsIndex();
    void addEntry();
    void deleteEntry_data();
    void deleteEntry();
    void indicesAfterDelete();
    void countAfterAddsAndDeletes();

    void openRefused_data();
    void openRefused();
    void openMissingFile();
    void openTypedNameWithoutExtension_data();
    void openTypedNameWithoutExtension();
    void openLockedFile();
    void openReadOnlyFile();
    void openSameFileTwice();

    void typedTextSurvives_data();
    void typedTextSurvives();
    void memoColours();
    void clipboardTracking_data();
    void clipboardTracking();

    void holidayNote_data();
    void holidayNote();
    void specialDays_data();
    void specialDays();
    void specialDayEnteredInWindow();
    void specialDayShownAtOnce_data();
    void specialDayShownAtOnce();
    void markedDays();
    void daysThatMatter_data();
    void daysThatMatter();
    void birthdaysReadAfterContacts();
    void recentCalendars();
};

void TestMainWindow::initTestCase() {
    // Several windows close during the run; the test program itself must keep going.
    QApplication::setQuitOnLastWindowClosed(false);
    // languages as at the program's start, so Qt's own dialogs speak German too
    InstallTranslator(QCoreApplication::arguments());
}

// --- no calendar open ---

void TestMainWindow::closedWindowState() {
    Env env;
    QVERIFY(env.ready());
    // These are the exact status and entry lines with no calendar; later tests compare against the
    // same strings or against the statusLine and entryLine helpers.
    QCOMPARE(env.calName(), QStringLiteral("Kalender: nicht geöffnet, 0 Einträge."));
    QCOMPARE(env.entryLine(), QStringLiteral("Eintrag 0 von 0, Index: 0"));
    // Each widget and calendar-only action is checked to exist before its state is read, so a
    // renamed object fails with its name instead of crashing on a null pointer.
    for (const char *name : kEntryWidgets) {
        QWidget *wdg = env.w<QWidget>(name);
        QVERIFY2(wdg, name);
        QVERIFY2(!wdg->isEnabled(), name);
    }
    for (const char *name : kCalendarActions) {
        QVERIFY2(env.action(name), name);
        QVERIFY2(!env.action(name)->isEnabled(), name);
    }
    for (const char *name : kAlwaysActions) {
        QVERIFY2(env.action(name), name);
        QVERIFY2(env.action(name)->isEnabled(), name);
    }
    QCOMPARE(env.win()->windowTitle(), QStringLiteral("Tavolin"));
    QCOMPARE(env.button("bbt_Exit")->text(), QStringLiteral("Beenden"));
    QVERIFY(env.noStrayBoxes());
}

// The first window fits the screen's free area with its frame, the buttons at the bottom
// included; on a large screen it has the size it always had.
void TestMainWindow::firstStartFitsScreen_data() {
    // Each row gives the screen's free area and the exact bounds expected. On the first row the
    // window is 1221 x 744 at 50,50. On 1366 x 738 it keeps width 1221 and x 50, but starts at y
    // 32 and is only 702 high. The second-screen row is the first row shifted by that screen's x
    // of 1920.
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("bounds");
    QTest::newRow("1920 x 1080, panel at the bottom")
        << QRect(0, 0, 1920, 1050) << QRect(50, 50, 1221, 744);
    QTest::newRow("1366 x 768") << QRect(0, 0, 1366, 738) << QRect(50, 32, 1221, 702);
    QTest::newRow("1024 x 600, panel at the top")
        << QRect(0, 24, 1024, 576) << QRect(4, 56, 1016, 540);
    QTest::newRow("1920 x 1080 at scale 2") << QRect(0, 0, 960, 516) << QRect(4, 32, 952, 480);
    QTest::newRow("second screen right of the first")
        << QRect(1920, 0, 1280, 1024) << QRect(1970, 50, 1221, 744);
}

void TestMainWindow::firstStartFitsScreen() {
    QFETCH(QRect, available);
    QFETCH(QRect, bounds);
    // FirstStartBounds is static and needs no window. Grown by the frame on each side, its result
    // must still lie inside the free area.
    const QRect got = TtvMainForm::FirstStartBounds(available);
    QCOMPARE(got, bounds);
    const QRect framed = got.adjusted(-TtvMainForm::FrameLeft, -TtvMainForm::FrameTop,
                                      TtvMainForm::FrameRight, TtvMainForm::FrameBottom);
    QVERIFY(available.contains(framed));

    // the window's layout does not force it larger than that
    Env env;
    QVERIFY(env.ready());
    // The layout's least size must fit inside every row's bounds; otherwise a small screen would
    // force the window larger than computed.
    const QSize least = env.win()->minimumSizeHint();
    QVERIFY2(least.width() <= got.width() && least.height() <= got.height(),
             qPrintable(QStringLiteral("%1 x %2").arg(least.width()).arg(least.height())));
    // without stored bounds the program starts with the bounds for its screen (the test
    // screen is 800 pixels wide, less than the layout's least width)
    const QRect first =
        TtvMainForm::FirstStartBounds(QGuiApplication::primaryScreen()->availableGeometry());
    // The bounds for the real test screen are computed again. The window starts at their corner,
    // and its size is widened to the layout's least size where the screen is narrower.
    QCOMPARE(env.win()->geometry().topLeft(), first.topLeft());
    QCOMPARE(env.win()->size(), first.size().expandedTo(least));
    // Resizing to a row's bounds must be accepted unchanged, which the least-size check above
    // makes possible.
    env.win()->resize(got.size());
    QCOMPARE(env.win()->size(), got.size());
}

// One row per action: object name, caption, key sequence, and whether it needs an open calendar.
// An empty QKeySequence means no key.
void TestMainWindow::commandTable_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<bool>("calendarOnly");

    QTest::newRow("acliOpenDB") << "acliOpenDB"
                                << "Öffnen" << QKeySequence("Ctrl+O") << false;
    QTest::newRow("acliCloseDB") << "acliCloseDB"
                                 << "Schließen" << QKeySequence("Ctrl+S") << true;
    QTest::newRow("acliNewDB") << "acliNewDB"
                               << "Neu" << QKeySequence("Ctrl+N") << false;
    QTest::newRow("acliExportDB") << "acliExportDB"
                                  << "Export" << QKeySequence("Ctrl+E") << true;
    QTest::newRow("acliImportDB") << "acliImportDB"
                                  << "Import" << QKeySequence("Ctrl+M") << true;
    QTest::newRow("acliExit") << "acliExit"
                              << "Beenden" << QKeySequence("Ctrl+Q") << false;
    QTest::newRow("acliFindDB") << "acliFindDB"
                                << "Suchen" << QKeySequence("Ctrl+F") << true;
    QTest::newRow("acliFeiertage") << "acliFeiertage"
                                   << "Feiertage" << QKeySequence("Ctrl+T") << true;
    QTest::newRow("acliKontakte") << "acliKontakte"
                                  << "Kontakte" << QKeySequence("Ctrl+K") << true;
    QTest::newRow("acliHilfe") << "acliHilfe"
                               << "Hilfe" << QKeySequence("F1") << false;
    QTest::newRow("acliInfo") << "acliInfo"
                              << "Info" << QKeySequence("Ctrl+I") << false;
    QTest::newRow("mms_ExportKontakte") << "mms_ExportKontakte"
                                        << "Export Kontakte/Feiertage" << QKeySequence() << true;
    QTest::newRow("pum_Kopieren") << "pum_Kopieren"
                                  << "Text kopieren" << QKeySequence("Ctrl+C") << false;
    QTest::newRow("pum_Ausschneiden") << "pum_Ausschneiden"
                                      << "Text ausschneiden" << QKeySequence("Ctrl+X") << false;
    QTest::newRow("pum_Einfuegen") << "pum_Einfuegen"
                                   << "Text einfügen" << QKeySequence("Ctrl+V") << false;
}

void TestMainWindow::commandTable() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    QFETCH(bool, calendarOnly);

    Env env;
    QVERIFY(env.ready());
    // Action names are plain ASCII, so toLatin1 gives the char pointer the lookup takes.
    QAction *a = env.action(name.toLatin1().constData());
    QVERIFY(a);
    QCOMPARE(a->text(), caption);
    QCOMPARE(a->shortcut(), shortcut);
    QVERIFY(!a->icon().isNull());
    // Without a calendar only the calendar-independent actions are enabled. With one, every listed
    // action is enabled, and closing restores the first state.
    QCOMPARE(a->isEnabled(), !calendarOnly);

    QVERIFY(env.newCalendar(env.path(QStringLiteral("k.db"))));
    QVERIFY(a->isEnabled());
    env.closeCalendar();
    QCOMPARE(a->isEnabled(), !calendarOnly);
    QVERIFY(env.noStrayBoxes());
}

// "works" means the action fires; "opensWindow" means exactly one dialog appears. Disabled
// calendar actions must ignore their keys, and Ctrl+Q fires without a dialog.
void TestMainWindow::shortcutsWithoutCalendar_data() {
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("actionName");
    QTest::addColumn<bool>("works");
    QTest::addColumn<bool>("opensWindow");

    QTest::newRow("Ctrl+S") << QKeySequence("Ctrl+S") << "acliCloseDB" << false << false;
    QTest::newRow("Ctrl+E") << QKeySequence("Ctrl+E") << "acliExportDB" << false << false;
    QTest::newRow("Ctrl+M") << QKeySequence("Ctrl+M") << "acliImportDB" << false << false;
    QTest::newRow("Ctrl+F") << QKeySequence("Ctrl+F") << "acliFindDB" << false << false;
    QTest::newRow("Ctrl+T") << QKeySequence("Ctrl+T") << "acliFeiertage" << false << false;
    QTest::newRow("Ctrl+K") << QKeySequence("Ctrl+K") << "acliKontakte" << false << false;
    QTest::newRow("Ctrl+O") << QKeySequence("Ctrl+O") << "acliOpenDB" << true << true;
    QTest::newRow("Ctrl+N") << QKeySequence("Ctrl+N") << "acliNewDB" << true << true;
    QTest::newRow("Ctrl+I") << QKeySequence("Ctrl+I") << "acliInfo" << true << true;
    QTest::newRow("F1") << QKeySequence("F1") << "acliHilfe" << true << true;
    QTest::newRow("Ctrl+Q") << QKeySequence("Ctrl+Q") << "acliExit" << true << false;
}

void TestMainWindow::shortcutsWithoutCalendar() {
    QFETCH(QKeySequence, keys);
    QFETCH(QString, actionName);
    QFETCH(bool, works);
    QFETCH(bool, opensWindow);

    Env env;
    QVERIFY(env.ready());
    QAction *a = env.action(actionName.toLatin1().constData());
    QVERIFY(a);
    QSignalSpy spy(a, &QAction::triggered);
    // The answerer is told to cancel before the key is sent, because the dialog runs inside the
    // key handling. waitDone then waits until the queued answers are used up.
    if (opensWindow) env.answers->cancel();
    QTest::keySequence(env.win(), keys);
    QVERIFY(env.answers->waitDone());
    // A disabled action must not fire, and seen counts the dialogs the answerer met.
    QCOMPARE(spy.count(), works ? 1 : 0);
    QCOMPARE(env.answers->seen().size(), opensWindow ? 1 : 0);
    // Even after New or Open was cancelled, no calendar is open.
    QVERIFY(!env.opt().isDBOpen());
    QCOMPARE(env.calName(), QStringLiteral("Kalender: nicht geöffnet, 0 Einträge."));
    QVERIFY(env.noStrayBoxes());
}

// Each shortcut is bound once: it works from the start and after a menu was opened from the
// keyboard and closed again with Esc (the menu bar then holds the focus).
void TestMainWindow::shortcutsAfterMenu_data() {
    // Four menu settings times eleven rows give 44 rows, tagged like "Ctrl+O after Alt+D". The
    // rows with no menu end in "Alt+".
    QTest::addColumn<QString>("menuKey");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("actionName");
    QTest::addColumn<bool>("opensWindow");

    struct Row {
        const char *keys;
        const char *action;
        bool opensWindow;
    };
    // With a calendar open, Export and Import now open a dialog too. Ctrl+S closes the calendar,
    // and Ctrl+Q ends without a dialog.
    const Row rows[] = {
        {"Ctrl+O", "acliOpenDB", true},   {"Ctrl+S", "acliCloseDB", false},
        {"Ctrl+N", "acliNewDB", true},    {"Ctrl+E", "acliExportDB", true},
        {"Ctrl+M", "acliImportDB", true}, {"Ctrl+Q", "acliExit", false},
        {"Ctrl+F", "acliFindDB", true},   {"Ctrl+T", "acliFeiertage", true},
        {"Ctrl+K", "acliKontakte", true}, {"F1", "acliHilfe", true},
        {"Ctrl+I", "acliInfo", true},
    };
    // "" = no menu opened before
    for (const char *menu : {"", "D", "E", "I"}) {
        for (const Row &r : rows) {
            const QString tag = QStringLiteral("%1 after Alt+%2").arg(r.keys, menu);
            QTest::newRow(qPrintable(tag)) << QString::fromLatin1(menu) << QKeySequence(r.keys)
                                           << QString::fromLatin1(r.action) << r.opensWindow;
        }
    }
}

void TestMainWindow::shortcutsAfterMenu() {
    QFETCH(QString, menuKey);
    QFETCH(QKeySequence, keys);
    QFETCH(QString, actionName);
    QFETCH(bool, opensWindow);

    // Qt warns "Ambiguous shortcut" when one key sequence reaches more than one enabled action in
    // the same context. Turning that warning into a failure makes every row check that its key is
    // bound once.
    QTest::failOnWarning(QRegularExpression("Ambiguous shortcut"));
    Env env;
    QVERIFY(env.ready());
    QVERIFY(env.newCalendar(env.path(QStringLiteral("k.db"))));
    // The window must be active, or the key events would not reach its shortcuts.
    QVERIFY(env.activate());
    if (!menuKey.isEmpty()) {
        auto *bar = env.w<QMenuBar>("mm_MainMenu");
        // Qt::Key values for letters equal the upper-case character codes, so "D", "E" and "I"
        // become Alt+D, Alt+E and Alt+I: the mnemonics of the three menu titles.
        QTest::keyClick(env.win(), Qt::Key(menuKey.at(0).unicode()), Qt::AltModifier);
        QVERIFY(QTest::qWaitFor(
            [bar] { return bar->activeAction() && bar->activeAction()->menu()->isVisible(); }));
        // The menu the key opened is taken from the bar's active action and closed with Esc. The
        // wait ends only once it is hidden.
        QMenu *open = bar->activeAction()->menu();
        QTest::keyClick(open, Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([open] { return !open->isVisible(); }));
    }
    QAction *a = env.action(actionName.toLatin1().constData());
    QVERIFY(a);
    QSignalSpy spy(a, &QAction::triggered);
    // Dialogs met while the calendar was being created are already counted, so only the difference
    // is compared.
    const qsizetype windowsBefore = env.answers->seen().size();
    if (opensWindow) env.answers->cancel();
    // Keys go to whichever widget holds the focus after the menu closed, falling back to the
    // window.
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : env.win();
    QTest::keySequence(target, keys);
    QVERIFY(env.answers->waitDone());
    // Exactly one trigger is expected. A key bound on both an action and a menu item would be
    // ambiguous, and Qt would activate neither.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(env.answers->seen().size() - windowsBefore, opensWindow ? 1 : 0);
}

void TestMainWindow::menuOrder() {
    Env env;
    QVERIFY(env.ready());
    auto *bar = env.w<QMenuBar>("mm_MainMenu");
    QVERIFY(bar);
    QStringList tops;
    // Top-level entries are named by their menu where they have one, otherwise by the action.
    for (QAction *a : bar->actions())
        tops << (a->menu() ? a->menu()->objectName() : a->objectName());
    QCOMPARE(tops, (QStringList{"mm_Datenbank", "mm_Eintrag", "mm_Info"}));

    // item name and the action it follows ("-" for a separator)
    using Items = QList<QPair<QString, QString>>;
    struct Expected {
        const char *menu;
        const char *title;
        Items items;
    };
    const Expected menus[] = {
        {"mm_Datenbank",
         "&Datenbank",
         {{"mmd_Open", "acliOpenDB"},
          {"mmd_Zuletzt", ">"},
          {"mmd_Close", "acliCloseDB"},
          {"mmd_Neu", "acliNewDB"},
          {"mmd_Trenner1", "-"},
          {"mmd_Export", "acliExportDB"},
          {"mmd_Import", "acliImportDB"},
          {"mmd_Sicherungen", "acliSicherungen"},

          {"mmd_Buch", "acliBuchExport"},
          {"mmd_Trenner2", "-"},
          {"mmd_Exit", "acliExit"}}},
        {"mm_Eintrag",
         "&Eintrag",
         {{"mms_Suchen", "acliFindDB"},
          {"mms_Feiertage", "acliFeiertage"},
          {"mms_Kontakte", "acliKontakte"},
          {"mms_Trenner1", "-"},
          {"mms_ExportKontakte", "mms_ExportKontakte"},
          {"mms_Trenner2", "-"},
          {"mms_Rechtschreibung", "mms_Rechtschreibung"}}},
        {"mm_Info", "&Info", {{"mmi_Hilfe", "acliHilfe"}, {"mmi_Info", "acliInfo"}}},
    };
    // The same item checks run with the calendar open and then closed, so each item's enabled
    // state must follow its action both ways.
    QVERIFY(env.newCalendar(env.path(QStringLiteral("k.db"))));
    for (bool open : {true, false}) {
        if (!open) env.closeCalendar();
        for (const Expected &m : menus) {
            auto *menu = env.w<QMenu>(m.menu);
            QVERIFY2(menu, m.menu);
            QCOMPARE(menu->title(), QString::fromUtf8(m.title));
            const QList<QAction *> actions = menu->actions();
            QCOMPARE(actions.size(), m.items.size());
            for (int i = 0; i < actions.size(); ++i) {
                QAction *item = actions.at(i);
                const auto &[itemName, actionName] = m.items.at(i);
                QCOMPARE(item->objectName(), itemName);
                if (actionName == QLatin1String("-")) {
                    QVERIFY2(item->isSeparator(), qPrintable(itemName));
                    continue;
                }
                // The submenu is checked by name and caption, and it stays enabled even without a
                // calendar.
                if (actionName == QLatin1String(">")) { // a submenu
                    QVERIFY2(item->menu(), qPrintable(itemName));
                    QCOMPARE(item->menu()->objectName(), itemName);
                    QCOMPARE(item->text(), QStringLiteral("Zuletzt geöffnet"));
                    QVERIFY(item->isEnabled());
                    continue;
                }
                QAction *a = env.action(actionName.toLatin1().constData());
                QVERIFY2(a, qPrintable(actionName));
                // the caption, then the action's key after a tab; the item binds no key
                const QString keys = a->shortcut().toString(QKeySequence::NativeText);
                QCOMPARE(item->text(),
                         keys.isEmpty() ? a->text() : a->text() + QLatin1Char('\t') + keys);
                // The item binds no key of its own; binding it too would make the action's key
                // ambiguous.
                QVERIFY(item->shortcut().isEmpty());
                // Besides matching its action's enabled state, an item without an icon passes only
                // if it is checkable.
                QCOMPARE(item->isEnabled(), a->isEnabled());
                // a switch shows its check mark in place of an icon
                QVERIFY2(!item->icon().isNull() || item->isCheckable(), qPrintable(itemName));
            }
        }
    }
    QCOMPARE(env.w<QAction>("mmd_Exit")->text(), QStringLiteral("Beenden\tStrg+Q"));
    // The loops end with the calendar closed, so the calendar-only export item is disabled here.
    QVERIFY(!env.w<QAction>("mms_ExportKontakte")->isEnabled());

    // an item does what its action does
    QSignalSpy spy(env.action("acliNewDB"), &QAction::triggered);
    // Triggering the menu item must fire the action's triggered signal once. The title of the
    // cancelled dialog shows it was New.
    env.answers->cancel();
    env.w<QAction>("mmd_Neu")->trigger();
    QVERIFY(env.answers->waitDone());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(env.answers->seen().last().title, QStringLiteral("Tavolin neu anlegen"));
    QVERIFY(env.noStrayBoxes());
}

// --- creating and closing ---

void TestMainWindow::newCalendarDefaults() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("tagebuch.db"));
    QVERIFY(env.newCalendar(file));

    // A new calendar carries 22 categories in kCategories order, with "Arbeit" first and current.
    QCOMPARE(env.combo()->count(), 22);
    QStringList items;
    for (int i = 0; i < env.combo()->count(); ++i)
        items << env.combo()->itemText(i);
    QCOMPARE(items, kCategories);
    QCOMPARE(env.combo()->currentText(), QStringLiteral("Arbeit"));
    QCOMPARE(env.calName(), statusLine(QStringLiteral("tagebuch.db"), 0));
    QCOMPARE(env.entryLine(), entryLine(0, 0, 0));
    for (const char *name : kEntryWidgets)
        QVERIFY2(env.w<QWidget>(name)->isEnabled(), name);
    for (const char *name : kCalendarActions)
        QVERIFY2(env.action(name)->isEnabled(), name);

    // Both markers are written into every new file; openRefused builds files that carry only one
    // of them and expects a refusal.
    QCOMPARE(sqlValue(file, QStringLiteral("PRAGMA user_version;")).toLongLong(), 233706332LL);
    QCOMPARE(sqlValue(file, QStringLiteral("PRAGMA application_id;")).toLongLong(), 233706320LL);
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT COUNT(*) FROM CATEGORY")).toInt(), 22);
    // Category 22 is "Besondere Tage", where the special-day tests store their entries. The combo
    // counts from 0, so it sits at index 21 there.
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT KATEGORIE FROM CATEGORY WHERE CATINDEX = 22"))
                 .toString(),
             QStringLiteral("Besondere Tage"));
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT COUNT(*) FROM TAGEBUCH")).toInt(), 0);
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT COUNT(*) FROM KONTAKTE")).toInt(), 0);
    // Creating a calendar shows no message box at all.
    QCOMPARE(env.boxTexts(), QStringList());
    QVERIFY(env.noStrayBoxes());
}

// Each row gives the typed name and the name that would exist had ".db" been appended. No row may
// gain a second suffix.
void TestMainWindow::newCalendarKeepsTypedName_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("notCreated");
    QTest::newRow("without extension") << "tagebuch"
                                       << "tagebuch.db";
    QTest::newRow("with extension") << "tagebuch.db"
                                    << "tagebuch.db.db";
    QTest::newRow("other extension") << "tagebuch.sqlite"
                                     << "tagebuch.sqlite.db";
}

void TestMainWindow::newCalendarKeepsTypedName() {
    QFETCH(QString, typed);
    QFETCH(QString, notCreated);
    Env env;
    QVERIFY(env.ready());
    // The file exists under exactly the typed name; the options hold that name and the status line
    // shows it.
    QVERIFY(env.newCalendar(env.path(typed)));
    QVERIFY(QFileInfo::exists(env.path(typed)));
    QVERIFY(!QFileInfo::exists(env.path(notCreated)));
    QCOMPARE(env.opt().DatenbankName(), typed);
    QCOMPARE(env.calName(), statusLine(typed, 0));
    QCOMPARE(sqlValue(env.path(typed), QStringLiteral("PRAGMA user_version;")).toLongLong(),
             233706332LL);
}

void TestMainWindow::newCalendarOverExistingFile() {
    Env env;
    QVERIFY(env.ready());
    const QString first = env.path(QStringLiteral("erster.db"));
    const QString other = env.path(QStringLiteral("vorhanden.db"));
    QVERIFY(env.calendarWith(first,
                             {insertRow(1, QDate(2024, 5, 17), 1, QStringLiteral("Eintrag A"))}));
    {
        // The other file is plain text, not a calendar. Its bytes are kept to show that New leaves
        // it untouched.
        QFile f(other);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("schon da\n");
    }
    const QByteArray before = fileBytes(other);
    env.selectDay(QDate(2024, 5, 17));
    QCOMPARE(env.memo()->toPlainText(), QStringLiteral("Eintrag A"));

    // The file dialog gets the existing name, and the box that follows is answered Ok. Both
    // answers are queued before the trigger because the dialogs open inside it.
    env.answers->answerFile(other);
    env.answers->answerBox(QMessageBox::Ok);
    env.action("acliNewDB")->trigger();
    QVERIFY(env.answers->waitDone());

    // New refuses an existing file with one box under the error title. The calendar that was open
    // stays open with its one entry.
    QCOMPARE(env.boxTexts(), QStringList{QStringLiteral("Dieser Kalender existiert schon!")});
    QCOMPARE(env.answers->seen().last().title, QStringLiteral("Tavolin — Fehler"));
    QCOMPARE(fileBytes(other), before);
    QVERIFY(env.opt().isDBOpen());
    QCOMPARE(env.opt().DatenbankName(), QStringLiteral("erster.db"));
    QCOMPARE(env.calName(), statusLine(QStringLiteral("erster.db"), 1));
    // the first calendar still works
    env.selectDay(QDate(2024, 5, 18));
    env.selectDay(QDate(2024, 5, 17));
    QCOMPARE(env.memo()->toPlainText(), QStringLiteral("Eintrag A"));
    QCOMPARE(env.entryLine(), entryLine(1, 1, 1));
    QVERIFY(env.noStrayBoxes());
}

void TestMainWindow::closeCommand() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    // Category 3 shows as "Auto" in the combo.
    QVERIFY(env.calendarWith(
        file, {insertRow(1, QDate(2024, 5, 17), 3, QStringLiteral("Auto gewaschen"))}));
    env.selectDay(QDate(2024, 5, 17));
    QCOMPARE(env.combo()->currentText(), QStringLiteral("Auto"));

    // Closing empties the memo and resets the combo to index 0 but keeps its 22 items; every entry
    // widget and calendar action is disabled.
    env.closeCalendar();
    QVERIFY(!env.opt().isDBOpen());
    QCOMPARE(env.memo()->toPlainText(), QString());
    QCOMPARE(env.combo()->count(), 22);
    QCOMPARE(env.combo()->currentIndex(), 0);
    QCOMPARE(env.calName(), QStringLiteral("Kalender: nicht geöffnet, 0 Einträge."));
    QCOMPARE(env.entryLine(), entryLine(0, 0, 0));
    for (const char *name : kEntryWidgets)
        QVERIFY2(!env.w<QWidget>(name)->isEnabled(), name);
    for (const char *name : kCalendarActions)
        QVERIFY2(!env.action(name)->isEnabled(), name);
    QVERIFY(env.noStrayBoxes());
}

// --- the entries of a day ---

void TestMainWindow::threeEntriesBrowse() {
    Env env;
    QVERIFY(env.ready());
    const QDate day(2024, 5, 17);
    // Three entries on one day with categories 5, 1 and 3, and one on the next day that does not
    // count for this day. The status line counts all four.
    QVERIFY(env.calendarWith(env.path(QStringLiteral("k.db")),
                             {insertRow(1, day, 5, QStringLiteral("Bank")),
                              insertRow(2, day, 1, QStringLiteral("Arbeit")),
                              insertRow(3, day, 3, QStringLiteral("Auto")),
                              insertRow(4, day.addDays(1), 2, QStringLiteral("anderer Tag"))}));
    env.selectDay(day);
    // A day's entries are ordered by category, not by index: "Arbeit" (category 1, index 2), then
    // "Auto" (3, index 3), then "Bank" (5, index 1). entryLine takes number, count and index.
    QCOMPARE(env.memo()->toPlainText(), QStringLiteral("Arbeit"));
    QCOMPARE(env.combo()->currentText(), QStringLiteral("Arbeit"));
    QCOMPARE(env.entryLine(), entryLine(1, 3, 2));
    QCOMPARE(env.calName(), statusLine(QStringLiteral("k.db"), 4));

    // "voriger" on the first entry changes nothing
    env.click("bbt_PrevEntry");
    QCOMPARE(env.memo()->toPlainText(), QStringLiteral("Arbeit"));
    QCOMPARE(env.entryLine(), entryLine(1, 3, 2));

    struct Step {
        const char *text;
        const char *category;
        int no;
        int index;
    };
    // Each step is one Next click and what it must show. The repeated last step proves Next stops
    // at the last entry.
    const Step steps[] = {
        {"Auto", "Auto", 2, 3},
        {"Bank", "Bank", 3, 1},
        {"Bank", "Bank", 3, 1}, // no wrap-around past the last entry
    };
    for (const Step &s : steps) {
        env.click("bbt_NextEntry");
        QCOMPARE(env.memo()->toPlainText(), QString::fromUtf8(s.text));
        QCOMPARE(env.combo()->currentText(), QString::fromUtf8(s.category));
        QCOMPARE(env.entryLine(), entryLine(s.no, 3, s.index));
    }
    env.click("bbt_PrevEntry");
    QCOMPARE(env.memo()->toPlainText(), QStringLiteral("Auto"));
    QCOMPARE(env.entryLine(), entryLine(2, 3, 3));
    // browsing is not editing
    QVERIFY(!env.win()->MemoModified());
    QCOMPARE(env.memoColour(), kCream);
    QVERIFY(env.noStrayBoxes());
}

void TestMainWindow::saveQuotesAndLines() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    const QDate day(2024, 5, 17);
    QVERIFY(env.calendarWith(file, {insertRow(1, day, 1, QStringLiteral("alt"))}));
    env.selectDay(day);
    QVERIFY(env.focusMemo());
    // Ctrl+A selects the old text, so the typing replaces it.
    QTest::keyClick(env.memo(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(env.memo(), QStringLiteral("Peter's Geburtstag"));
    QTest::keyClick(env.memo(), Qt::Key_Return);
    // The line with umlauts goes through the typeText helper; the plain ASCII lines go through
    // keyClicks.
    typeText(env.memo(), QStringLiteral("Grüße an 'alle'"));
    QTest::keyClick(env.memo(), Qt::Key_Return);
    QTest::keyClicks(env.memo(), QStringLiteral("Ende"));
    const QString typed = QStringLiteral("Peter's Geburtstag\nGrüße an 'alle'\nEnde");
    QCOMPARE(env.memo()->toPlainText(), typed);

    env.click("bbt_SaveEntry");
    // The file holds each line break as a backslash followed by n, and the quotes as typed. The
    // count stays 1, so saving updated the entry instead of adding one.
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT EREIGNIS FROM TAGEBUCH WHERE TAGINDEX = 1"))
                 .toString(),
             QStringLiteral("Peter's Geburtstag\\nGrüße an 'alle'\\nEnde"));
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT COUNT(*) FROM TAGEBUCH")).toInt(), 1);
    QCOMPARE(env.memo()->toPlainText(), typed);
    QCOMPARE(env.entryLine(), entryLine(1, 1, 1));
    QCOMPARE(env.memoColour(), kCream);

    // read back after reopening the file
    env.closeCalendar();
    QVERIFY(env.openCalendar(file));
    env.selectDay(day);
    QCOMPARE(env.memo()->toPlainText(), typed);
    QVERIFY(env.noStrayBoxes());
}

void TestMainWindow::categoryChangeMovesEntry() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    const QDate day(2024, 5, 17);
    QVERIFY(env.calendarWith(file, {insertRow(1, day, 1, QStringLiteral("wandert")),
                                    insertRow(2, day, 3, QStringLiteral("bleibt"))}));
    env.selectDay(day);
    QCOMPARE(env.memo()->toPlainText(), QStringLiteral("wandert"));
    QCOMPARE(env.entryLine(), entryLine(1, 2, 1));

    // The combo counts from 0, so index 4 is category 5.
    env.combo()->setCurrentIndex(4); // Bank, category 5
    env.click("bbt_SaveEntry");
    QCOMPARE(
        sqlValue(file, QStringLiteral("SELECT KATEGORIE FROM TAGEBUCH WHERE TAGINDEX = 1")).toInt(),
        5);
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT EREIGNIS FROM TAGEBUCH WHERE TAGINDEX = 1"))
                 .toString(),
             QStringLiteral("wandert"));
    // shown again, now behind the category-3 entry
    QCOMPARE(env.memo()->toPlainText(), QStringLiteral("wandert"));
    QCOMPARE(env.combo()->currentText(), QStringLiteral("Bank"));
    // After the save the entry keeps index 1 but is number 2 of 2, behind the category-3 entry.
    QCOMPARE(env.entryLine(), entryLine(2, 2, 1));
    env.click("bbt_PrevEntry");
    QCOMPARE(env.memo()->toPlainText(), QStringLiteral("bleibt"));
    QCOMPARE(env.entryLine(), entryLine(1, 2, 2));
    QVERIFY(env.noStrayBoxes());
}

void TestMainWindow::emptyDayKeepsIndex() {
    Env env;
    QVERIFY(env.ready());
    const QDate day(2024, 5, 17);
    QVERIFY(env.calendarWith(env.path(QStringLiteral("k.db")),
                             {insertRow(1, day, 1, QStringLiteral("eins")),
                              insertRow(7, day, 6, QStringLiteral("Tante Erna"))}));
    env.selectDay(day);
    // Next moves to the category-6 entry, whose index is 7.
    env.click("bbt_NextEntry");
    QCOMPARE(env.combo()->currentText(), QStringLiteral("Bekannte/Verwandte"));
    QCOMPARE(env.entryLine(), entryLine(2, 2, 7));

    // An empty day shows entry 0 of 0 but keeps index 7 from the entry shown last. The status line
    // still counts the calendar's two entries.
    env.selectDay(QDate(2024, 6, 3));
    QCOMPARE(env.memo()->toPlainText(), QString());
    QCOMPARE(env.combo()->currentIndex(), 0);
    QCOMPARE(env.entryLine(), entryLine(0, 0, 7));
    QCOMPARE(env.win()->DayEntryCount(), 0);
    QCOMPARE(env.win()->DayEntryNo(), 0);
    QCOMPARE(env.calName(), statusLine(QStringLiteral("k.db"), 2));
    // typing here would have nowhere to go, so the memo takes no text until "neu"
    QVERIFY(env.memo()->isReadOnly());
    // nothing to move to
    env.click("bbt_NextEntry");
    env.click("bbt_PrevEntry");
    // Next and Prev on the empty day change nothing.
    QCOMPARE(env.entryLine(), entryLine(0, 0, 7));
    env.selectDay(day);
    // Back on a day with entries, the memo takes text again.
    QVERIFY(!env.memo()->isReadOnly());
    QVERIFY(env.noStrayBoxes());
}

void TestMainWindow::addEntry() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.newCalendar(file));
    const QDate day(2024, 5, 17);
    env.selectDay(day);
    QCOMPARE(env.calName(), statusLine(QStringLiteral("k.db"), 0));

    // A new entry starts with the text "Kalendereintrag" in category "Arbeit" and gets index 1 in
    // an empty calendar. Its date is stored as ISO text.
    env.click("bbt_AddEntry");
    QCOMPARE(env.memo()->toPlainText(), QStringLiteral("Kalendereintrag"));
    QCOMPARE(env.combo()->currentText(), QStringLiteral("Arbeit"));
    QCOMPARE(env.calName(), statusLine(QStringLiteral("k.db"), 1));
    QCOMPARE(env.entryLine(), entryLine(1, 1, 1));
    const QList<QVariantList> rows =
        sqlRows(file, QStringLiteral("SELECT TAGINDEX, DATUM, KATEGORIE, EREIGNIS FROM TAGEBUCH"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().at(0).toInt(), 1);
    QCOMPARE(rows.first().at(1).toString(), QStringLiteral("2024-05-17"));
    QCOMPARE(rows.first().at(2).toInt(), 1);
    QCOMPARE(rows.first().at(3).toString(), QStringLiteral("Kalendereintrag"));

    // the next one, on another day, gets the next index; the memo's text is not used
    env.selectDay(QDate(2023, 1, 2));
    QVERIFY(env.focusMemo());
    QTest::keyClicks(env.memo(), QStringLiteral("getippt"));
    // The text typed before "neu" is replaced by the new entry's default text. The entry gets
    // index 2 and the date of 2 January 2023.
    env.click("bbt_AddEntry");
    QCOMPARE(env.memo()->toPlainText(), QStringLiteral("Kalendereintrag"));
    QCOMPARE(env.calName(), statusLine(QStringLiteral("k.db"), 2));
    QCOMPARE(env.entryLine(), entryLine(1, 1, 2));
    QCOMPARE(
        sqlValue(file, QStringLiteral("SELECT DATUM FROM TAGEBUCH WHERE TAGINDEX = 2")).toString(),
        QStringLiteral("2023-01-02"));
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT COUNT(*) FROM TAGEBUCH")).toInt(), 2);

    // a second entry on the same day joins it
    env.click("bbt_AddEntry");
    // The third entry raises the status count to 3 and makes index 3 the current one; the day now
    // has two entries.
    QCOMPARE(env.calName(), statusLine(QStringLiteral("k.db"), 3));
    QCOMPARE(env.win()->DayEntryCount(), 2);
    QCOMPARE(env.opt().TagAktIndex(), 3);
    QVERIFY(env.noStrayBoxes());
}

// With No nothing is deleted and the second entry stays shown. With Yes, index 2 goes and the
// first entry is shown as number 1 of 2.
void TestMainWindow::deleteEntry_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("shownText");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("rowsLeft");

    QTest::newRow("No") << int(QMessageBox::No) << "Zweiter" << entryLine(2, 3, 2) << 3;
    QTest::newRow("Yes") << int(QMessageBox::Yes) << "Erster" << entryLine(1, 2, 1) << 2;
}

void TestMainWindow::deleteEntry() {
    QFETCH(int, answer);
    QFETCH(QString, shownText);
    QFETCH(QString, line);
    QFETCH(int, rowsLeft);

    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    const QDate day(2024, 5, 17);
    QVERIFY(env.calendarWith(file, {insertRow(1, day, 1, QStringLiteral("Erster")),
                                    insertRow(2, day, 2, QStringLiteral("Zweiter")),
                                    insertRow(3, day, 3, QStringLiteral("Dritter"))}));
    env.selectDay(day);
    env.click("bbt_NextEntry");
    QCOMPARE(env.memo()->toPlainText(), QStringLiteral("Zweiter"));

    // The answer to the confirmation box is queued before the click. The box text and title are
    // then checked against what the answerer saw.
    env.answers->answerBox(answer);
    env.click("bbt_DelEntry");
    QVERIFY(env.answers->waitDone());
    QCOMPARE(env.boxTexts(), QStringList{QStringLiteral("Diesen Eintrag wirklich löschen?")});
    QCOMPARE(env.answers->seen().last().title, QStringLiteral("Tavolin"));

    QCOMPARE(env.memo()->toPlainText(), shownText);
    QCOMPARE(env.entryLine(), line);
    QCOMPARE(env.calName(), statusLine(QStringLiteral("k.db"), rowsLeft));
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT COUNT(*) FROM TAGEBUCH")).toInt(), rowsLeft);
    // A row with index 2 remains only when the delete was refused.
    QCOMPARE(
        sqlValue(file, QStringLiteral("SELECT COUNT(*) FROM TAGEBUCH WHERE TAGINDEX = 2")).toInt(),
        rowsLeft == 3 ? 1 : 0);
    QVERIFY(env.noStrayBoxes());
}

// The entry count of the status line is kept across adds and deletes, not counted again:
// it must still be what the file holds.
void TestMainWindow::countAfterAddsAndDeletes() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    const QDate day(2024, 5, 17);
    QVERIFY(env.calendarWith(file, {insertRow(1, day, 1, QStringLiteral("Erster")),
                                    insertRow(7, QDate(2020, 1, 1), 3, QStringLiteral("Alt")),
                                    insertRow(9, day, 2, QStringLiteral("Zweiter"))}));
    // Counts the file's diary rows afresh on each call.
    const auto fileCount = [&file] {
        return sqlValue(file, QStringLiteral("SELECT COUNT(*) FROM TAGEBUCH")).toInt();
    };
    env.selectDay(day);
    QCOMPARE(env.calName(), statusLine(QStringLiteral("k.db"), 3));
    const QList<QDate> days = {day, QDate(2024, 5, 18), QDate(2020, 1, 1)};
    // Each round adds two entries, deletes one and adds another, a net gain of two. The rounds run
    // on a day with entries, on an empty day and on an old day, so the file ends with 3 + 3 * 2 =
    // 9 rows.
    for (int round = 0; round < 3; ++round) {
        env.selectDay(days.at(round));
        env.click("bbt_AddEntry");
        env.click("bbt_AddEntry");
        QCOMPARE(env.calName(), statusLine(QStringLiteral("k.db"), fileCount()));
        env.answers->answerBox(QMessageBox::Yes);
        env.click("bbt_DelEntry");
        QVERIFY(env.answers->waitDone());
        QCOMPARE(env.calName(), statusLine(QStringLiteral("k.db"), fileCount()));
        // the index after a delete comes from the file: the next entry takes the next free one
        env.click("bbt_AddEntry");
        // After the add, the current index equals the file's highest, so the new entry took the
        // number right after the highest one left.
        QCOMPARE(env.opt().TagAktIndex(),
                 sqlValue(file, QStringLiteral("SELECT MAX(TAGINDEX) FROM TAGEBUCH")).toInt());
    }
    QCOMPARE(fileCount(), 3 + 3 * 2);
    QCOMPARE(env.calName(), statusLine(QStringLiteral("k.db"), fileCount()));
    // closed and opened again, the count read from the file is the same
    env.closeCalendar();
    QVERIFY(env.openCalendar(file));
    // Reopened, the count read from the file matches the count kept through the rounds.
    QCOMPARE(env.calName(), statusLine(QStringLiteral("k.db"), 9));
    QVERIFY(env.noStrayBoxes());
}

void TestMainWindow::indicesAfterDelete() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.newCalendar(file));
    const QDate dayA(2024, 5, 17);
    const QDate dayB(2024, 8, 1);

    env.selectDay(dayA);
    env.click("bbt_AddEntry");
    QCOMPARE(env.opt().TagAktIndex(), 1);
    env.selectDay(dayB);
    env.click("bbt_AddEntry");
    // The second entry, on another day, gets index 2.
    QCOMPARE(env.entryLine(), entryLine(1, 1, 2));

    // the highest index goes, and comes back with the next new entry
    env.answers->answerBox(QMessageBox::Yes);
    env.click("bbt_DelEntry");
    QVERIFY(env.answers->waitDone());
    QCOMPARE(env.calName(), statusLine(QStringLiteral("k.db"), 1));
    env.click("bbt_AddEntry");
    // Deleting index 2 and adding again gives index 2 again, so the next index follows the file's
    // highest index rather than a running counter.
    QCOMPARE(env.entryLine(), entryLine(1, 1, 2));
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT MAX(TAGINDEX) FROM TAGEBUCH")).toInt(), 2);

    // emptying the diary counts 0 entries, and the next entry starts at 1 again
    for (const QDate &d : {dayB, dayA}) {
        // Both entries are deleted, the later day first; the next new entry then takes index 1.
        env.selectDay(d);
        env.answers->answerBox(QMessageBox::Yes);
        env.click("bbt_DelEntry");
        QVERIFY(env.answers->waitDone());
    }
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT COUNT(*) FROM TAGEBUCH")).toInt(), 0);
    QCOMPARE(env.calName(), statusLine(QStringLiteral("k.db"), 0));
    QCOMPARE(env.entryLine(), entryLine(0, 0, 0));
    env.click("bbt_AddEntry");
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT TAGINDEX FROM TAGEBUCH")).toInt(), 1);
    QCOMPARE(env.calName(), statusLine(QStringLiteral("k.db"), 1));
    QVERIFY(env.noStrayBoxes());
}

// --- opening ---

void TestMainWindow::openRefused_data() {
    // Each row names how the file is made and the box text expected. An expected text ending in a
    // line break fixes only the head, and the database's own message must follow it.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expectedText"); // whole text, or first line when it ends with '\n'

    const QString head = QStringLiteral("Fehler beim Öffnen des Kalenders:\n");
    // "foreign" is a SQLite file with a diary table but neither marker. "appid" and "userversion"
    // each carry only one of the two markers newCalendarDefaults reads.
    QTest::newRow("foreign SQLite") << "foreign" << head + "Der Kalender stammt nicht von Tavolin.";
    QTest::newRow("only application id")
        << "appid" << head + "Der Kalender stammt nicht von Tavolin.";
    QTest::newRow("only user version")
        << "userversion" << head + "Der Kalender stammt nicht von Tavolin.";
    QTest::newRow("empty file") << "empty" << head + "Der Kalender stammt nicht von Tavolin.";
    QTest::newRow("text file") << "text" << head;
}

void TestMainWindow::openRefused() {
    QFETCH(QString, kind);
    QFETCH(QString, expectedText);

    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("fremd.db"));
    // Opened WriteOnly with nothing written, the "empty" file has zero bytes. The "text" file gets
    // readable lines plus 600 bytes of 'x'.
    if (kind == QLatin1String("text") || kind == QLatin1String("empty")) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (kind == QLatin1String("text"))
            f.write("Liebes Tagebuch,\nheute war ein schöner Tag.\n" + QByteArray(600, 'x'));
    } else {
        QStringList sql = {QStringLiteral("CREATE TABLE TAGEBUCH(TAGINDEX INTEGER, DATUM DATE);"),
                           QStringLiteral("INSERT INTO TAGEBUCH VALUES(1, '2024-05-17');")};
        if (kind == QLatin1String("appid"))
            sql << QStringLiteral("PRAGMA application_id = 233706320;");
        if (kind == QLatin1String("userversion"))
            sql << QStringLiteral("PRAGMA user_version = 233706332;");
        QVERIFY(sqlExec(file, sql));
    }
    // The bytes before opening; a refused open must leave the file unchanged.
    const QByteArray before = fileBytes(file);

    env.answers->answerFile(file);
    env.answers->answerBox(QMessageBox::Ok);
    env.action("acliOpenDB")->trigger();
    QVERIFY(env.answers->waitDone());

    const QStringList boxes = env.boxTexts();
    QCOMPARE(boxes.size(), 1);
    // For the text file only the head is fixed, and the box text must be longer than the head.
    if (expectedText.endsWith(QLatin1Char('\n'))) {
        QVERIFY2(boxes.first().startsWith(expectedText), qPrintable(boxes.first()));
        QVERIFY2(boxes.first().size() > expectedText.size(),
                 "the database's own message is missing");
    } else {
        QCOMPARE(boxes.first(), expectedText);
    }
    QCOMPARE(env.answers->seen().last().title, QStringLiteral("Tavolin — Fehler"));
    QVERIFY(!env.opt().isDBOpen());
    // The refusal leaves the calendar connection closed and every calendar widget and action
    // disabled.
    QVERIFY(!env.app->dataModule()->kalConn().isOpen());
    QCOMPARE(env.calName(), QStringLiteral("Kalender: nicht geöffnet, 0 Einträge."));
    for (const char *name : kEntryWidgets)
        QVERIFY2(!env.w<QWidget>(name)->isEnabled(), name);
    for (const char *name : kCalendarActions)
        QVERIFY2(!env.action(name)->isEnabled(), name);
    QCOMPARE(fileBytes(file), before);

    // the window still works: a real calendar opens afterwards
    QVERIFY(env.newCalendar(env.path(QStringLiteral("echt.db"))));
    env.closeCalendar();
    QVERIFY(env.openCalendar(env.path(QStringLiteral("echt.db"))));
    QCOMPARE(env.combo()->count(), 22);
    QVERIFY(env.noStrayBoxes());
}

void TestMainWindow::openMissingFile() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("gibtsnicht.db"));
    // the file dialog refuses a name that does not exist; the user then gives up
    env.answers->answerFile(file);
    env.answers->answerBox(QMessageBox::Ok);
    env.answers->cancel();
    env.action("acliOpenDB")->trigger();
    QVERIFY(env.answers->waitDone());

    QCOMPARE(env.boxTexts().size(), 1);
    const QString text = env.boxTexts().first();
    // The box names the file and is in German, because initTestCase installed the translator.
    QVERIFY2(text.contains(QStringLiteral("gibtsnicht.db")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("nicht gefunden")),
             qPrintable(text)); // German, as at start
    // Neither the typed name nor that name with ".db" is created.
    QVERIFY(!QFileInfo::exists(file));
    QVERIFY(!QFileInfo::exists(file + QStringLiteral(".db")));
    QVERIFY(!env.opt().isDBOpen());
    QCOMPARE(env.calName(), QStringLiteral("Kalender: nicht geöffnet, 0 Einträge."));
    QVERIFY(!env.memo()->isEnabled());
    QVERIFY(env.noStrayBoxes());
}

// "Öffnen" with a name typed without ".db": the name with ".db" first, else the name as typed
// (a calendar made by "Neu" with exactly that name).
void TestMainWindow::openTypedNameWithoutExtension_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("opened"); // empty: refused by the dialog

    // "files" is what New makes first, "typed" is the name given to "Öffnen", and "opened" is the
    // file expected open. A name typed with ".db" is not stripped to find the bare file.
    QTest::newRow("only the bare name") << QStringList{"Tagebuch"} << "Tagebuch"
                                        << "Tagebuch";
    QTest::newRow("only with .db") << QStringList{"Tagebuch.db"} << "Tagebuch"
                                   << "Tagebuch.db";
    QTest::newRow("both: .db wins") << QStringList{"Tagebuch", "Tagebuch.db"} << "Tagebuch"
                                    << "Tagebuch.db";
    QTest::newRow("typed with .db, only bare exists")
        << QStringList{"Tagebuch"} << "Tagebuch.db" << QString();
    QTest::newRow("neither") << QStringList{"Anderes"} << "Tagebuch" << QString();
    QTest::newRow("umlaut name") << QStringList{"Übersicht"} << "Übersicht"
                                 << "Übersicht";
}

void TestMainWindow::openTypedNameWithoutExtension() {
    QFETCH(QStringList, files);
    QFETCH(QString, typed);
    QFETCH(QString, opened);

    Env env;
    QVERIFY(env.ready());
    // Each file is made by New under exactly its name and closed again.
    for (const QString &f : files) {
        QVERIFY(env.newCalendar(env.path(f)));
        QCOMPARE(env.opt().DatenbankName(), f);
        env.closeCalendar();
    }
    env.answers->answerFile(env.path(typed));
    // When nothing should open, the dialog's "not found" box is answered and the dialog cancelled.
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
        QCOMPARE(env.opt().DatenbankName(), opened);
        QCOMPARE(env.calName(), statusLine(opened, 0));
    }
    // Every file still exists, and the name plus ".db" exists only if it was one of the files
    // made.
    for (const QString &f : files)
        QVERIFY2(QFileInfo::exists(env.path(f)), qPrintable(f)); // nothing renamed or made
    QVERIFY(!QFileInfo::exists(env.path(typed + QStringLiteral(".db"))) ||
            files.contains(typed + QStringLiteral(".db")));
    QVERIFY(env.noStrayBoxes());
}

void TestMainWindow::openLockedFile() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.calendarWith(file, {insertRow(1, QDate(2024, 5, 17), 1, QStringLiteral("da"))}));
    env.closeCalendar();

    // A second connection under its own name holds an exclusive transaction on the file, so the
    // program's open meets a locked database.
    const QString lockName = QStringLiteral("tst_lock");
    QStringList boxes;
    // lets go of the file also when a check below fails
    auto release = qScopeGuard([&lockName] {
        // database(name, false) fetches the connection without opening it, so the guard only
        // closes and removes it.
        QSqlDatabase::database(lockName, false).close();
        QSqlDatabase::removeDatabase(lockName);
    });
    {
        // The locking connection lives only inside this block. It must be gone before
        // removeDatabase, because Qt warns when a connection that is still in use is removed.
        QSqlDatabase locker = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), lockName);
        locker.setDatabaseName(file);
        QVERIFY(locker.open());
        QSqlQuery q(locker);
        QVERIFY2(q.exec(QStringLiteral("BEGIN EXCLUSIVE;")), qPrintable(q.lastError().text()));

        env.answers->answerFile(file);
        env.answers->answerBox(QMessageBox::Ok);
        env.action("acliOpenDB")->trigger();
        QVERIFY(env.answers->waitDone());

        // The box text is kept and compared only at the very end, so the reopening checks run even
        // if the wording differs.
        boxes = env.boxTexts();
        QCOMPARE(boxes.size(), 1);
        QVERIFY(!env.opt().isDBOpen());
        QVERIFY(!env.app->dataModule()->kalConn().isOpen());
        QCOMPARE(env.calName(), QStringLiteral("Kalender: nicht geöffnet, 0 Einträge."));
        QVERIFY(!env.memo()->isEnabled());

        // Rollback ends the transaction, and finish frees the query, before the connection closes.
        QVERIFY(q.exec(QStringLiteral("ROLLBACK;")));
        q.finish();
        locker.close();
    }
    // The cleanup is done by hand here, so the guard is dismissed.
    release.dismiss();
    QSqlDatabase::removeDatabase(lockName);

    // once the other program lets go, the calendar opens
    QVERIFY(env.openCalendar(file));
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
void TestMainWindow::openReadOnlyFile() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.calendarWith(file, {insertRow(1, QDate(2024, 5, 17), 1, QStringLiteral("da"))}));
    env.closeCalendar();
    const QByteArray before = fileBytes(file);

    // root writes through file modes; the immutable flag stops it too
    const bool root = ::geteuid() == 0;
    // For root, the immutable flag is set or cleared with chattr; otherwise the owner's write
    // permission is removed or given back. Returns whether that worked.
    const auto protect = [&](bool on) {
        if (root)
            return QProcess::execute(QStringLiteral("chattr"),
                                     {on ? QStringLiteral("+i") : QStringLiteral("-i"), file}) == 0;
        return QFile::setPermissions(file,
                                     on ? QFile::ReadOwner : QFile::ReadOwner | QFile::WriteOwner);
    };
    // Where neither works, the test is skipped rather than failed.
    if (!protect(true)) QSKIP("cannot make the file read-only here");
    // Restores write access if a check below returns early.
    auto unprotect = qScopeGuard([&] { protect(false); });

    env.answers->answerFile(file);
    env.answers->answerBox(QMessageBox::Ok);
    env.action("acliOpenDB")->trigger();
    QVERIFY(env.answers->waitDone());
    QCOMPARE(env.boxTexts(), QStringList{QStringLiteral("Fehler beim Öffnen des Kalenders:\n"
                                                        "Die Datei ist schreibgeschützt.")});
    QVERIFY(!env.opt().isDBOpen());
    QVERIFY(!env.memo()->isEnabled());
    // The refused file stays exactly as it was, byte for byte.
    QCOMPARE(fileBytes(file), before);

    // Write access is given back by hand and checked; after that the calendar must open.
    QVERIFY(protect(false));
    unprotect.dismiss();
    QVERIFY(env.openCalendar(file));
    QVERIFY(env.noStrayBoxes());
}

void TestMainWindow::openSameFileTwice() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    const QDate day(2024, 5, 17);
    QVERIFY(env.calendarWith(file, {insertRow(1, day, 2, QStringLiteral("Zahnarzt"))}));
    env.selectDay(day);
    QCOMPARE(env.memo()->toPlainText(), QStringLiteral("Zahnarzt"));

    // Opening the file that is already open shows no box and comes back on the same entry.
    // Category 2 shows as "Arzt".
    QVERIFY(env.openCalendar(file));
    QCOMPARE(env.boxTexts(), QStringList());
    QCOMPARE(env.calName(), statusLine(QStringLiteral("k.db"), 1));
    QCOMPARE(env.combo()->count(), 22);
    QCOMPARE(env.memo()->toPlainText(), QStringLiteral("Zahnarzt"));
    QCOMPARE(env.combo()->currentText(), QStringLiteral("Arzt"));
    QCOMPARE(env.entryLine(), entryLine(1, 1, 1));
    // and it is still writable
    env.click("bbt_AddEntry");
    // The add reaches the file, which now holds two rows.
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT COUNT(*) FROM TAGEBUCH")).toInt(), 2);
    QVERIFY(env.noStrayBoxes());
}

// --- typed text is never lost ---

void TestMainWindow::typedTextSurvives_data() {
    // "how" picks the way the typed text is left behind; "endsProgram" marks the ways that end the
    // program.
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("endsProgram");

    QTest::newRow("Ctrl+S in the memo") << "ctrl+s" << false;
    QTest::newRow("close action") << "closeAction" << false;
    QTest::newRow("other day picked") << "day" << false;
    QTest::newRow("another calendar opened") << "open" << false;
    QTest::newRow("Ctrl+Q in the memo") << "ctrl+q" << true;
    QTest::newRow("Beenden button") << "exitButton" << true;
    QTest::newRow("Beenden menu item") << "exitMenu" << true;
    QTest::newRow("window closed") << "close" << true;
}

void TestMainWindow::typedTextSurvives() {
    QFETCH(QString, how);
    QFETCH(bool, endsProgram);

    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    const QString other = env.path(QStringLiteral("anderer.db"));
    const QDate day(2024, 5, 17);
    // The second calendar exists only for the "open" row and is closed before the real one is
    // made.
    QVERIFY(env.calendarWith(other, {}));
    env.closeCalendar();
    QVERIFY(env.calendarWith(file, {insertRow(1, day, 1, QStringLiteral("vorher"))}));
    env.selectDay(day);

    // Text is typed at the end of the loaded entry, so the memo is modified and still holds the
    // focus when the action comes.
    QVERIFY(env.focusMemo());
    env.memo()->moveCursor(QTextCursor::End);
    QTest::keyClicks(env.memo(), QStringLiteral(" und nachher"));
    QVERIFY(env.win()->MemoModified());
    QVERIFY(env.memo()->hasFocus());

    // Ctrl+S is the close shortcut, not save, as commandTable shows.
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

    // Whichever way was taken, the typed text is in the file and the memo counts as clean.
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT EREIGNIS FROM TAGEBUCH WHERE TAGINDEX = 1"))
                 .toString(),
             QStringLiteral("vorher und nachher"));
    QVERIFY(!env.win()->MemoModified());
    // The ways that end the program hide the window, close the calendar, and write the settings
    // file inside the test's temporary folder, naming the calendar.
    if (endsProgram) {
        QVERIFY(!env.win()->isVisible());
        QVERIFY(!env.opt().isDBOpen());
        const QString settings = env.opt().PrgConfFile();
        QVERIFY2(settings.startsWith(env.tmp.path()), qPrintable(settings));
        const QByteArray xml = fileBytes(settings);
        QVERIFY2(xml.contains("kalDatname"), xml.constData());
        QVERIFY2(xml.contains("k.db"), xml.constData());
    }
    // Ctrl+S and the close action close the calendar and also empty the memo.
    if (how == QLatin1String("ctrl+s") || how == QLatin1String("closeAction")) {
        QVERIFY(!env.opt().isDBOpen());
        QCOMPARE(env.memo()->toPlainText(), QString());
    }
    QVERIFY(env.noStrayBoxes());
}

void TestMainWindow::memoColours() {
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
    // Typing marks the memo modified and turns it kModified. The cursor is at the start, so the
    // text becomes "xeins".
    QTest::keyClicks(env.memo(), QStringLiteral("x"));
    QCOMPARE(env.memoColour(), kModified);
    QVERIFY(env.win()->MemoModified());

    // leaving the memo for a button saves the text first
    env.click("bbt_NextEntry");
    // Clicking Next saves first, then shows the second entry, "zwei".
    QCOMPARE(env.memoColour(), kCream);
    QVERIFY(!env.win()->MemoModified());
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT EREIGNIS FROM TAGEBUCH WHERE TAGINDEX = 1"))
                 .toString(),
             QStringLiteral("xeins"));
    QCOMPARE(env.memo()->toPlainText(), QStringLiteral("zwei"));

    // a loaded entry is clean; the user's first keystroke after loading counts
    QVERIFY(env.focusMemo());
    env.memo()->moveCursor(QTextCursor::End);
    // Backspace at the end of "zwei" counts as an edit. The save restores the clean colour and
    // writes "zwe".
    QTest::keyClick(env.memo(), Qt::Key_Backspace);
    QCOMPARE(env.memoColour(), kModified);
    env.click("bbt_SaveEntry");
    QCOMPARE(env.memoColour(), kCream);
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT EREIGNIS FROM TAGEBUCH WHERE TAGINDEX = 2"))
                 .toString(),
             QStringLiteral("zwe"));
    QVERIFY(env.noStrayBoxes());
}

// Copy leaves the text alone, and cut moves "Brief" into the clipboard. Paste puts the preset
// clipboard text "Notiz" over the selection.
void TestMainWindow::clipboardTracking_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("edits");
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<QString>("clipboardAfter");

    QTest::newRow("copy") << "pum_Kopieren" << false << "Brief an Anna"
                          << "Brief";
    QTest::newRow("cut") << "pum_Ausschneiden" << true << " an Anna"
                         << "Brief";
    QTest::newRow("paste") << "pum_Einfuegen" << true << "Notiz an Anna"
                           << "Notiz";
}

void TestMainWindow::clipboardTracking() {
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
    // The clipboard is preset so that paste has a known text.
    QGuiApplication::clipboard()->setText(QStringLiteral("Notiz"));

    QVERIFY(env.focusMemo());
    QTextCursor c = env.memo()->textCursor();
    c.setPosition(0);
    c.setPosition(5, QTextCursor::KeepAnchor); // "Brief"
    env.memo()->setTextCursor(c);
    QAction *a = env.action(item.toLatin1().constData());
    QVERIFY(a);
    a->trigger();

    QCOMPARE(env.memo()->toPlainText(), textAfter);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboardAfter);
    // Only cut and paste mark the memo modified.
    QCOMPARE(env.win()->MemoModified(), edits);
    QCOMPARE(env.memoColour(), edits ? kModified : kCream);

    // after a copy the next keystroke is still an edit, and nothing typed is lost
    env.memo()->moveCursor(QTextCursor::End);
    QTest::keyClicks(env.memo(), QStringLiteral("!"));
    QVERIFY(env.win()->MemoModified());
    QCOMPARE(env.memoColour(), kModified);
    env.click("bbt_SaveEntry");
    // The saved text is the action's result plus the typed "!".
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT EREIGNIS FROM TAGEBUCH WHERE TAGINDEX = 1"))
                 .toString(),
             textAfter + QStringLiteral("!"));
    QVERIFY(env.noStrayBoxes());
}

// --- holiday note and special days ---

void TestMainWindow::holidayNote_data() {
    // Public holidays start with "Feiertag:", and other notes for the same day follow on their own
    // lines. A plain day has an empty note.
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("note");

    QTest::newRow("24.12.2023") << QDate(2023, 12, 24) << "Feiertag: Vierter Advent\nHeiligabend";
    QTest::newRow("31.03.2024")
        << QDate(2024, 3, 31) << "Feiertag: Ostersonntag\nBeginn der Sommerzeit (Uhren vorstellen)";
    QTest::newRow("01.01.2025") << QDate(2025, 1, 1) << "Feiertag: Neujahr";
    QTest::newRow("plain day") << QDate(2024, 5, 17) << "";
}

void TestMainWindow::holidayNote() {
    QFETCH(QDate, date);
    QFETCH(QString, note);

    Env env;
    QVERIFY(env.ready());
    env.selectDay(date);
    QCOMPARE(env.note(), note);
    // the same with a calendar open that has no special days
    QVERIFY(env.newCalendar(env.path(QStringLiteral("k.db"))));
    env.selectDay(date);
    QCOMPARE(env.note(), note);
    QVERIFY(env.noStrayBoxes());
}

// Entries of category 22 appear on their day in every year, as the text, the year in parentheses
// and a full stop.
void TestMainWindow::specialDays_data() {
    QTest::addColumn<QStringList>("inserts");
    QTest::addColumn<QDate>("shown");
    QTest::addColumn<QString>("note");

    const QString hochzeit = insertRow(1, QDate(1990, 5, 17), 22, QStringLiteral("Hochzeit"));
    QTest::newRow("text kept whole")
        << QStringList{hochzeit} << QDate(2024, 5, 17) << "Hochzeit (1990).";
    QTest::newRow("other year, same day")
        << QStringList{hochzeit} << QDate(2031, 5, 17) << "Hochzeit (1990).";
    QTest::newRow("other day") << QStringList{hochzeit} << QDate(2024, 5, 18) << "";
    // The stored text ends in an escaped line break, which the note leaves out.
    QTest::newRow("old line end cut")
        << QStringList{insertRow(1, QDate(2001, 6, 9), 22, QStringLiteral("Jahrestag\\n"))}
        << QDate(2024, 6, 9) << "Jahrestag (2001).";
    // Category 21 is not a special day, so the same entry shows nothing.
    QTest::newRow("other category ignored")
        << QStringList{insertRow(1, QDate(1990, 5, 17), 21, QStringLiteral("Hochzeit"))}
        << QDate(2024, 5, 17) << "";

    const QString leap =
        insertRow(1, QDate(1992, 2, 29), 22, QStringLiteral("Schalttag-Geburtstag"));
    // A 29 February special day shows only on 29 February, not on 28 February or 1 March of a
    // common year.
    QTest::newRow("29.02. in a leap year")
        << QStringList{leap} << QDate(2024, 2, 29) << "Schalttag-Geburtstag (1992).";
    QTest::newRow("28.02. without leap day") << QStringList{leap} << QDate(2025, 2, 28) << "";
    QTest::newRow("01.03. without leap day") << QStringList{leap} << QDate(2025, 3, 1) << "";

    // Special days follow the holiday lines.
    QTest::newRow("after the holidays")
        << QStringList{insertRow(1, QDate(1950, 12, 24), 22, QStringLiteral("Geburtstag Oma"))}
        << QDate(2023, 12, 24) << "Feiertag: Vierter Advent\nHeiligabend\nGeburtstag Oma (1950).";
    // Two special days on one date are sorted by text, "Anton" before "Zoe", whatever their
    // indices. The category-1 entry on that date is left out.
    QTest::newRow("same day twice, text order")
        << QStringList{insertRow(1, QDate(1980, 7, 3), 22, QStringLiteral("Zoe")),
                       insertRow(2, QDate(1975, 7, 3), 22, QStringLiteral("Anton")),
                       insertRow(3, QDate(1980, 7, 3), 1, QStringLiteral("Arbeit"))}
        << QDate(2024, 7, 3) << "Anton (1975).\nZoe (1980).";
    QTest::newRow("duplicate listed once")
        << QStringList{insertRow(1, QDate(1990, 5, 17), 22, QStringLiteral("Hochzeit")),
                       insertRow(2, QDate(1990, 5, 17), 22, QStringLiteral("Hochzeit"))}
        << QDate(2024, 5, 17) << "Hochzeit (1990).";
    QTest::newRow("quote") << QStringList{insertRow(1, QDate(1985, 9, 1), 22,
                                                    QStringLiteral("Peter's Tag"))}
                           << QDate(2024, 9, 1) << "Peter's Tag (1985).";
    // shown as typed: stored backslash pairs read back, a line break inside becomes a blank
    QTest::newRow("typed backslash before n")
        << QStringList{insertRow(1, QDate(1990, 5, 17), 22, QStringLiteral("C:\\\\neu"))}
        << QDate(2024, 5, 17) << "C:\\neu (1990).";
    // The stored text holds two backslashes before the n, a backslash the user typed, so the note
    // shows one backslash and the n rather than a line break. The row before it shows the same
    // inside the text.
    QTest::newRow("typed backslash-n at the end")
        << QStringList{insertRow(1, QDate(1990, 5, 17), 22, QStringLiteral("Pfad \\\\n"))}
        << QDate(2024, 5, 17) << "Pfad \\n (1990).";
    // An escaped line break inside the text shows as a blank.
    QTest::newRow("line break inside")
        << QStringList{insertRow(1, QDate(1990, 5, 17), 22, QStringLiteral("Oma\\nund Opa"))}
        << QDate(2024, 5, 17) << "Oma und Opa (1990).";
}

void TestMainWindow::specialDays() {
    QFETCH(QStringList, inserts);
    QFETCH(QDate, shown);
    QFETCH(QString, note);

    Env env;
    QVERIFY(env.ready());
    QVERIFY(env.calendarWith(env.path(QStringLiteral("k.db")), inserts));
    env.selectDay(shown);
    QCOMPARE(env.note(), note);
    // closed again, only the computed holidays stay
    env.closeCalendar();
    env.selectDay(shown);
    // Once the calendar is closed, no year from 19xx or 20xx may remain in parentheses.
    QVERIFY(!env.note().contains(QStringLiteral("(19")));
    QVERIFY(!env.note().contains(QStringLiteral("(20")));
    QVERIFY(env.noStrayBoxes());
}

void TestMainWindow::specialDayEnteredInWindow() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.newCalendar(file));
    const QDate day(1992, 2, 29);
    env.selectDay(day);
    env.click("bbt_AddEntry");
    // Combo index 21 is category 22. The typed text ends with Return, a line break the note must
    // not show.
    env.combo()->setCurrentIndex(21); // Besondere Tage
    QVERIFY(env.focusMemo());
    QTest::keyClick(env.memo(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(env.memo(), QStringLiteral("Hochzeit"));
    QTest::keyClick(env.memo(), Qt::Key_Return);
    env.click("bbt_SaveEntry");
    QCOMPARE(
        sqlValue(file, QStringLiteral("SELECT KATEGORIE FROM TAGEBUCH WHERE TAGINDEX = 1")).toInt(),
        22);

    // the list is read when the calendar opens
    env.closeCalendar();
    QVERIFY(env.openCalendar(file));
    // Reopened, the 1992 leap-day entry shows on 29 February 2024 only.
    env.selectDay(QDate(2024, 2, 29));
    QCOMPARE(env.note(), QStringLiteral("Hochzeit (1992)."));
    env.selectDay(QDate(2025, 2, 28));
    QCOMPARE(env.note(), QString());
    env.selectDay(QDate(2025, 3, 1));
    QCOMPARE(env.note(), QString());
    QVERIFY(env.noStrayBoxes());
}
// A special day written, changed or deleted in the window shows at once: in the holiday note,
// in the holidays-of-a-year list and in the calendar, without reopening anything.
void TestMainWindow::specialDayShownAtOnce_data() {
    // "inserts" is the file's starting content and "action" the change made in the window. "note"
    // is what the day must show afterwards, and "listed" whether it is still a special day.
    QTest::addColumn<QStringList>("inserts");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("note");
    QTest::addColumn<bool>("listed");

    const QDate day(1990, 5, 17);
    const QStringList none;
    const QStringList special = {insertRow(1, day, 22, QStringLiteral("Hochzeit"))};
    QTest::newRow("new, saved by the button") << none << "new+button"
                                              << "Hochzeit (1990)." << true;
    QTest::newRow("new, saved on leaving the memo") << none << "new+leave"
                                                    << "Hochzeit (1990)." << true;
    QTest::newRow("text changed") << special << "retext"
                                  << "Silberhochzeit (1990)." << true;
    QTest::newRow("moved to another category") << special << "recategorise"
                                               << "" << false;
    QTest::newRow("deleted") << special << "delete"
                             << "" << false;
}

void TestMainWindow::specialDayShownAtOnce() {
    QFETCH(QStringList, inserts);
    QFETCH(QString, action);
    QFETCH(QString, note);
    QFETCH(bool, listed);

    Env env;
    QVERIFY(env.ready());
    const QDate day(1990, 5, 17);
    // The day is selected before the calendar opens and again after.
    env.selectDay(day);
    QVERIFY(env.calendarWith(env.path(QStringLiteral("k.db")), inserts));
    env.selectDay(day);
    // Selects the memo's text and types over it; returns false when the memo cannot take the
    // focus.
    const auto type = [&env](const QString &text) {
        if (!env.focusMemo()) return false;
        QTest::keyClick(env.memo(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(env.memo(), text);
        return true;
    };
    if (action.startsWith(QLatin1String("new"))) {
        env.click("bbt_AddEntry");
        env.combo()->setCurrentIndex(21); // Besondere Tage
        QVERIFY(type(QStringLiteral("Hochzeit")));
        if (action.endsWith(QLatin1String("button")))
            env.click("bbt_SaveEntry");
        else
            env.w<QWidget>("sgr_Kalender")->setFocus(Qt::MouseFocusReason);
    } else if (action == QLatin1String("retext")) {
        QCOMPARE(env.note(), QStringLiteral("Hochzeit (1990)."));
        QVERIFY(type(QStringLiteral("Silberhochzeit")));
        env.click("bbt_SaveEntry");
    } else if (action == QLatin1String("recategorise")) {
        QCOMPARE(env.note(), QStringLiteral("Hochzeit (1990)."));
        // Index 0 is category 1, so the entry stops being a special day.
        env.combo()->setCurrentIndex(0);
        env.click("bbt_SaveEntry");
    } else if (action == QLatin1String("delete")) {
        QCOMPARE(env.note(), QStringLiteral("Hochzeit (1990)."));
        env.answers->answerBox(QMessageBox::Yes);
        env.click("bbt_DelEntry");
        QVERIFY(env.answers->waitDone());
    }
    // Polls until the memo is clean, so a save set off by the focus change may finish after the
    // call returns.
    QTRY_COMPARE(env.win()->MemoModified(), false);
    QCOMPARE(env.cal()->KalDatum(), day);
    QCOMPARE(env.note(), note);
    // the calendar marks it, naming it in the tooltip
    QCOMPARE(env.cal()->DayMarkOf(day).Special, listed);
    // The day mark's tooltip carries the same text as the note.
    QCOMPARE(env.cal()->DayMarkOf(day).Tip, note);
    // the same day in another year, after a day change
    env.selectDay(QDate(2031, 5, 17));
    QCOMPARE(env.note(), note);

    // the holidays of 2031 with the private days
    QString list;
    // Answers the holidays dialog by ticking the private days, computing the list and copying the
    // result, then rejecting the dialog.
    env.answers->answerWith([&list](QWidget *w) {
        auto *privat = w->findChild<QCheckBox *>(QStringLiteral("cbPrivateFTage"));
        auto *calc = w->findChild<QPushButton *>(QStringLiteral("btnCalc"));
        auto *result = w->findChild<QPlainTextEdit *>(QStringLiteral("memErgebnis"));
        if (privat && calc && result) {
            privat->setChecked(true);
            calc->click();
            list = result->toPlainText();
        }
        static_cast<QDialog *>(w)->reject();
    });
    env.action("acliFeiertage")->trigger();
    QVERIFY(env.answers->waitDone());
    // Easter Sunday 2031 proves the list was computed at all. The day's own line is present only
    // while it is a special day.
    QVERIFY2(list.contains(QStringLiteral("2031-04-13: Feiertag: Ostersonntag")), qPrintable(list));
    QCOMPARE(list.contains(QStringLiteral("2031-05-17: ") + note), listed);
    QVERIFY(env.noStrayBoxes());
}

// The month calendar marks the shown days that have entries, and follows every change.
void TestMainWindow::markedDays() {
    Env env;
    QVERIFY(env.ready());
    // Collects the marked days among all the days the month view shows.
    auto marked = [&env] {
        QList<QDate> l;
        for (QDate d = env.cal()->FirstShownDay(); d <= env.cal()->LastShownDay(); d = d.addDays(1))
            if (env.cal()->IsMarked(d)) l << d;
        return l;
    };
    using Days = QList<QDate>;

    // a second calendar, exported for the import at the end
    const QString other = env.path(QStringLiteral("anderer.db"));
    // The other calendar is exported now and then closed; its dump is imported at the end.
    QVERIFY(env.calendarWith(other, {insertRow(1, QDate(2024, 3, 12), 2, QStringLiteral("x"))}));
    const QString dump = env.path(QStringLiteral("anderer.sql"));
    QVERIFY(env.win()->ExportKalender(dump));
    env.closeCalendar();

    const QString file = env.path(QStringLiteral("marken.db"));
    // Selecting 10 March before opening makes March the shown month. 10 May lies outside that view
    // and is not marked.
    env.selectDay(QDate(2024, 3, 10));
    QVERIFY(env.calendarWith(file, {insertRow(1, QDate(2024, 3, 5), 1, QStringLiteral("a")),
                                    insertRow(2, QDate(2024, 3, 5), 2, QStringLiteral("b")),
                                    insertRow(3, QDate(2024, 3, 20), 1, QStringLiteral("c")),
                                    insertRow(4, QDate(2024, 4, 2), 1, QStringLiteral("d")),
                                    insertRow(5, QDate(2024, 5, 10), 1, QStringLiteral("e"))}));
    // opening: March 2024 is shown from 26 February to 7 April
    QCOMPARE(env.cal()->KalDatum(), QDate(2024, 3, 10));
    // Two entries on 5 March give a single mark.
    QCOMPARE(marked(), Days({QDate(2024, 3, 5), QDate(2024, 3, 20), QDate(2024, 4, 2)}));

    // "neu" on an empty day marks it, "löschen" of its only entry unmarks it
    env.click("bbt_AddEntry");
    QCOMPARE(marked(),
             Days({QDate(2024, 3, 5), QDate(2024, 3, 10), QDate(2024, 3, 20), QDate(2024, 4, 2)}));
    env.answers->answerBox(QMessageBox::Yes);
    env.click("bbt_DelEntry");
    QVERIFY(env.answers->waitDone());
    QCOMPARE(marked(), Days({QDate(2024, 3, 5), QDate(2024, 3, 20), QDate(2024, 4, 2)}));
    // deleting one of two entries of a day keeps the mark
    env.selectDay(QDate(2024, 3, 5));
    env.answers->answerBox(QMessageBox::Yes);
    env.click("bbt_DelEntry");
    QVERIFY(env.answers->waitDone());
    QCOMPARE(env.win()->DayEntryCount(), 1);
    QVERIFY(env.cal()->IsMarked(QDate(2024, 3, 5)));

    // another month
    env.cal()->bbt_MonthNextClick();
    // The next month keeps the day of the month, 5. Its view reaches 10 May but no longer shows 20
    // March as marked.
    QCOMPARE(env.cal()->KalDatum(), QDate(2024, 4, 5));
    QCOMPARE(marked(), Days({QDate(2024, 4, 2), QDate(2024, 5, 10)}));

    // closing leaves nothing marked, opening brings the marks back
    env.closeCalendar();
    QCOMPARE(marked(), Days());
    QVERIFY(env.openCalendar(file));
    QCOMPARE(marked(), Days({QDate(2024, 4, 2), QDate(2024, 5, 10)}));

    // an import replaces the diary, and the marks with it
    env.cal()->bbt_MonthPrevClick();
    // Back in March, the import replaces every entry, so only the dump's 12 March is marked.
    QVERIFY(env.win()->ImportDump(dump));
    QCOMPARE(marked(), Days({QDate(2024, 3, 12)}));
    QVERIFY(env.noStrayBoxes());
}

// Holidays red, special days and birthdays with a dot, each named in the tooltip and, for the
// selected day, in the holiday note.
namespace {
// Builds a contact insert with category 1. A null first name is written as SQL NULL and any other
// first name is quoted; the surname and birthday are quoted as given.
QString contactRow(int index, const QString &name, const QString &first, const QString &born) {
    return QStringLiteral("INSERT INTO KONTAKTE (KONINDEX, KNAME, KVORN, KKATEG, KGEB) "
                          "VALUES(%1, '%2', %3, 1, '%4');")
        .arg(index)
        .arg(name,
             first.isNull() ? QStringLiteral("NULL")
                            : QLatin1Char('\'') + first + QLatin1Char('\''),
             born);
}
} // namespace

// "holiday" is the red public-holiday mark and "special" the dot. "tip" is both the tooltip and
// the note text.
void TestMainWindow::daysThatMatter_data() {
    QTest::addColumn<QDate>("day");
    QTest::addColumn<bool>("holiday");
    QTest::addColumn<bool>("special");
    QTest::addColumn<QString>("tip");

    QTest::newRow("Christmas Day")
        << QDate(2024, 12, 25) << true << false << "Feiertag: Erster Weihnachtstag";
    // Christmas Eve and the regional 1 November are named in the tip but not marked red.
    QTest::newRow("Christmas Eve: memorial, not public")
        << QDate(2024, 12, 24) << false << false << "Heiligabend";
    QTest::newRow("German Unity Day")
        << QDate(2024, 10, 3) << true << false << "Feiertag: Tag der Deutschen Einheit";
    QTest::newRow("Easter Sunday and summer time")
        << QDate(2024, 3, 31) << true << false
        << "Feiertag: Ostersonntag\nBeginn der Sommerzeit (Uhren vorstellen)";
    QTest::newRow("regional only")
        << QDate(2024, 11, 1) << false << false << "Allerheiligen (nicht Berlin)";
    // The tip gives the birth year and the age reached that year: 2024 - 1970 = 54. A first
    // birthday reads "1 Jahr".
    QTest::newRow("birthday") << QDate(2024, 12, 14) << false << true
                              << "Geburtstag: Anna Beispiel (1970, 54 Jahre)";
    QTest::newRow("first birthday")
        << QDate(1971, 12, 14) << false << true << "Geburtstag: Anna Beispiel (1970, 1 Jahr)";
    // On the day of birth itself, and before it, nothing is shown.
    QTest::newRow("day of birth") << QDate(1970, 12, 14) << false << false << "";
    QTest::newRow("before birth") << QDate(1960, 12, 14) << false << false << "";
    QTest::newRow("special day and birthday on one day")
        << QDate(2024, 5, 17) << false << true
        << "Hochzeit (1990).\nGeburtstag: Muster (1980, 44 Jahre)";
    // Without a first name the surname stands alone; 2030 - 1980 = 50.
    QTest::newRow("birthday without first name, years later")
        << QDate(2030, 5, 17) << false << true
        << "Hochzeit (1990).\nGeburtstag: Muster (1980, 50 Jahre)";
    QTest::newRow("29 February in a leap year")
        << QDate(2024, 2, 29) << false << true << "Geburtstag: Bert Schaltjahr (2000, 24 Jahre)";
    // A 29 February birthday is not moved to 28 February in a common year.
    QTest::newRow("no 29 February: nothing on the 28th")
        << QDate(2023, 2, 28) << false << false << "";
    QTest::newRow("plain day") << QDate(2024, 12, 10) << false << false << "";
    QTest::newRow("holiday and birthday")
        << QDate(2025, 1, 1) << true << true
        << "Feiertag: Neujahr\nGeburtstag: Carla Neujahr (2001, 24 Jahre)";
}

void TestMainWindow::daysThatMatter() {
    QFETCH(QDate, day);
    QFETCH(bool, holiday);
    QFETCH(bool, special);
    QFETCH(QString, tip);

    Env env;
    QVERIFY(env.ready());
    // The calendar holds one special day and five contacts. The contact "Ohne", born 1899-12-30,
    // appears in no row's tip.
    QVERIFY(env.calendarWith(
        env.path(QStringLiteral("k.db")),
        {insertRow(1, QDate(1990, 5, 17), 22, QStringLiteral("Hochzeit")),
         contactRow(1, QStringLiteral("Beispiel"), QStringLiteral("Anna"),
                    QStringLiteral("1970-12-14")),
         contactRow(2, QStringLiteral("Muster"), QString(), QStringLiteral("1980-05-17")),
         contactRow(3, QStringLiteral("Schaltjahr"), QStringLiteral("Bert"),
                    QStringLiteral("2000-02-29")),
         contactRow(4, QStringLiteral("Neujahr"), QStringLiteral("Carla"),
                    QStringLiteral("2001-01-01")),
         contactRow(5, QStringLiteral("Ohne"), QStringLiteral("Geburtstag"),
                    QStringLiteral("1899-12-30"))}));
    env.selectDay(day);
    QCOMPARE(env.note(), tip);
    const TDayMark mark = env.cal()->DayMarkOf(day);
    QCOMPARE(mark.Holiday, holiday);
    QCOMPARE(mark.Special, special);
    QCOMPARE(mark.Tip, tip);
    // the cell of the day, seen from the grid
    for (int row = 1; row <= 6; ++row) {
        // Visits every cell of rows 1 to 6 and checks only the one showing the day.
        for (int col = 0; col < 7; ++col) {
            if (env.cal()->CellDate(col, row) != day) continue;
            QCOMPARE(env.cal()->CellToolTip(col, row), tip);
            // the selected day keeps its silver and white; another day shows the red
            QCOMPARE(env.cal()->CellFontColor(col, row), QColor(Qt::white));
            // The selected cell is drawn white. The selection then moves to a neighbour in the
            // same month (the 2nd when the day is the 1st), and only then does a holiday's cell
            // show the holiday red.
            env.selectDay(day.day() == 1 ? day.addDays(1) : day.addDays(-1));
            if (holiday)
                QCOMPARE(env.cal()->CellFontColor(col, row), TDTavolin::HolidayFontColor());
            else
                QVERIFY(env.cal()->CellFontColor(col, row) != TDTavolin::HolidayFontColor());
        }
    }
    // without a calendar the holidays stay, the private days go
    env.closeCalendar();
    // With the calendar closed, the holiday mark stays and the special mark goes.
    QCOMPARE(env.cal()->DayMarkOf(day).Holiday, holiday);
    QVERIFY(!env.cal()->DayMarkOf(day).Special);
    QVERIFY(env.noStrayBoxes());
}

// Birthdays come from the contacts: after the contacts dialog they are read again.
void TestMainWindow::birthdaysReadAfterContacts() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    const QDate day(2026, 7, 9);
    // The day is selected before the calendar opens.
    env.selectDay(day);
    QVERIFY(env.calendarWith(file, {}));
    QCOMPARE(env.note(), QString());
    // The contact is written into the file behind the program's back. The note stays empty until
    // the contacts dialog has been opened and closed again.
    QVERIFY(sqlExec(file, {contactRow(1, QStringLiteral("Beispiel"), QStringLiteral("Anna"),
                                      QStringLiteral("1986-07-09"))}));
    env.answers->cancel(); // the contacts dialog, closed again
    env.action("acliKontakte")->trigger();
    QVERIFY(env.answers->waitDone());
    QCOMPARE(env.cal()->KalDatum(), day);
    // 2026 - 1986 = 40 years.
    QCOMPARE(env.note(), QStringLiteral("Geburtstag: Anna Beispiel (1986, 40 Jahre)"));
    QVERIFY(env.cal()->DayMarkOf(day).Special);
    QVERIFY(env.noStrayBoxes());
}

// "Zuletzt geöffnet": the last eight calendars, newest first, kept over a restart; a missing
// one is shown disabled and can be removed; nothing is opened at start.
void TestMainWindow::recentCalendars() {
    Env env;
    QVERIFY(env.ready());
    QStringList made;
    // Nine calendars are made, but the list keeps eight, k9 down to k2, so k1 drops out.
    for (int i = 1; i <= 9; ++i) {
        made << env.path(QStringLiteral("k%1.db").arg(i));
        QVERIFY(env.newCalendar(made.last()));
    }
    // newest first, eight of them
    QStringList expected;
    for (int i = 9; i >= 2; --i)
        expected << made.at(i - 1);
    QCOMPARE(env.win()->RecentFiles(), expected);
    // opening one again moves it to the front, once
    QVERIFY(env.openCalendar(made.at(2)));
    // Reopening k3 moves it to the front without a second copy: k3, k9, k8, k7, k6, k5, k4, k2.
    expected.removeAll(made.at(2));
    expected.prepend(made.at(2));
    QCOMPARE(env.win()->RecentFiles(), expected);
    // a refused open is not remembered
    const QString foreign = env.path(QStringLiteral("fremd.db"));
    // A file holding only a table of its own is SQLite without the markers, so opening it is
    // refused.
    QVERIFY(sqlExec(foreign, {QStringLiteral("CREATE TABLE x(a);")}));
    env.answers->answerFile(foreign);
    env.answers->answerBox(QMessageBox::Ok);
    env.action("acliOpenDB")->trigger();
    QVERIFY(env.answers->waitDone());
    QCOMPARE(env.win()->RecentFiles(), expected);

    // restart: the list comes back from the settings file, no calendar is open
    QVERIFY(QFile::remove(made.at(4))); // k5 is gone meanwhile
    // The window is closed and the old application object destroyed before a new one is made. The
    // new one must then bring back the list, read from the settings file.
    env.win()->close();
    env.app.reset();
    env.app = std::make_unique<TTavolinApp>();
    env.win()->show();
    QVERIFY(env.ready());
    QVERIFY(!env.opt().isDBOpen());
    QCOMPARE(env.win()->RecentFiles(), expected);

    auto *menu = env.w<QMenu>("mmd_Zuletzt");
    QVERIFY(menu);
    // The items are checked after emitting aboutToShow, as the menu does before it appears.
    emit menu->aboutToShow();
    QList<QAction *> items;
    // The numbered items are "mmd_Zuletzt" followed by a number. mid(11) skips those 11 letters,
    // so mmd_ZuletztFehlende and mmd_ZuletztLeeren give 0 and are left out.
    for (QAction *a : menu->actions())
        if (a->objectName().startsWith(QLatin1String("mmd_Zuletzt")) &&
            a->objectName().mid(11).toInt() > 0)
            items << a;
    QCOMPARE(items.size(), 8);
    for (int i = 0; i < items.size(); ++i) {
        const QFileInfo file(expected.at(i));
        // Each caption starts with an accelerator number, the file name and two blanks. The item
        // for a missing file is disabled and ends in "nicht gefunden".
        QVERIFY2(items.at(i)->text().startsWith(
                     QStringLiteral("&%1 %2  (").arg(i + 1).arg(file.fileName())),
                 qPrintable(items.at(i)->text()));
        QCOMPARE(items.at(i)->isEnabled(), file.exists());
        QCOMPARE(items.at(i)->text().endsWith(QStringLiteral("nicht gefunden")), !file.exists());
    }
    QAction *removeMissing = env.w<QAction>("mmd_ZuletztFehlende");
    QVERIFY(removeMissing && removeMissing->isEnabled());
    // Removing the missing entries drops k5. On the next showing the remove item is disabled,
    // since nothing is missing any more.
    removeMissing->trigger();
    expected.removeAll(made.at(4));
    QCOMPARE(env.win()->RecentFiles(), expected);
    emit menu->aboutToShow();
    QVERIFY(!env.w<QAction>("mmd_ZuletztFehlende")->isEnabled());

    // an item opens its calendar
    QAction *third = env.w<QAction>("mmd_Zuletzt3");
    // With k5 gone the list is k3, k9, k8, k7, k6, k4, k2, so the third item is k8; opening it
    // moves it to the front.
    QVERIFY(third);
    third->trigger();
    QVERIFY(env.opt().isDBOpen());
    QCOMPARE(env.opt().DatenbankName(), QFileInfo(expected.at(2)).fileName());
    QCOMPARE(env.win()->RecentFiles().first(), expected.at(2));

    // a file that went away after the menu was shown: told, nothing opened
    emit menu->aboutToShow();
    // The list is now k8, k3, k9, k7, k6, k4, k2, so item 7, named from the seven expected
    // entries, is still k2.
    QAction *last =
        env.w<QAction>(qPrintable(QStringLiteral("mmd_Zuletzt%1").arg(expected.size())));
    QVERIFY(last && last->isEnabled());
    // k2 is deleted after the menu was shown. Triggering its item shows one box, opens nothing and
    // does not create the file again.
    QVERIFY(QFile::remove(expected.last()));
    env.answers->answerBox(QMessageBox::Ok);
    last->trigger();
    QVERIFY(env.answers->waitDone());
    QVERIFY(!env.opt().isDBOpen());
    QVERIFY(!QFile::exists(expected.last())); // not made anew

    // Emptying the list leaves no recent file.
    env.w<QAction>("mmd_ZuletztLeeren")->trigger();
    QVERIFY(env.win()->RecentFiles().isEmpty());
    QVERIFY(env.noStrayBoxes());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
