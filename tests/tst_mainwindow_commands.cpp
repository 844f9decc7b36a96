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

// Each private slot is a QtTest test function, and a slot named with _data supplies the rows for
// the test of the same name. Apart from initTestCase, every test builds its own Env at its start,
// so no window or calendar carries over from one test to the next.
class TestMainWindowCommands : public QObject {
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
    void newCalendarTypedName_data();
    void newCalendarTypedName();
    void newCalendarOverExistingFile();
    void closeCommand();
};

// QtTest calls this once, before the first test function, so both settings hold for every test
// below.
void TestMainWindowCommands::initTestCase() {
    // Several windows close during the run; the test program itself must keep going.
    QApplication::setQuitOnLastWindowClosed(false);
    // languages as at the program's start, so Qt's own dialogs speak German too
    InstallTranslator(QCoreApplication::arguments());
}

// --- no calendar open ---

void TestMainWindowCommands::closedWindowState() {
    // A fresh Env for this test, and every later check depends on ready() passing first.
    Env env;
    QVERIFY(env.ready());
    // With no calendar the status line reports zero entries, and the entry line shows all three
    // counters at zero.
    QCOMPARE(env.calName(), QStringLiteral("Kalender: nicht geöffnet, 0 Einträge."));
    QCOMPARE(env.entryLine(), QStringLiteral("Eintrag 0 von 0, Index: 0"));
    // Each widget named in kEntryWidgets must both exist and be disabled, and QVERIFY2 reports the
    // name of whichever one fails.
    for (const char *name : kEntryWidgets) {
        QWidget *wdg = env.w<QWidget>(name);
        QVERIFY2(wdg, name);
        QVERIFY2(!wdg->isEnabled(), name);
    }
    // Actions that need a calendar start disabled, while those in kAlwaysActions must already be
    // enabled.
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
    // Most tests end with this check on noStrayBoxes, after all their steps have run.
    QVERIFY(env.noStrayBoxes());
}

// The first window fits the screen's free area with its frame, the buttons at the bottom
// included; on a large screen it has the size it always had.
void TestMainWindowCommands::firstStartFitsScreen_data() {
    // available is the screen's free area and bounds is the expected window rectangle without its
    // frame. On the large screens the size stays 1221 x 744 at 50 pixels from the area's top-left
    // corner; for the second screen that gives x = 1920 + 50 = 1970. On 1024 x 600 the width
    // shrinks to 1016 = 1024 - 8 and the origin moves to 4, 56 below the 24-pixel panel.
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

void TestMainWindowCommands::firstStartFitsScreen() {
    QFETCH(QRect, available);
    QFETCH(QRect, bounds);
    // FirstStartBounds is static and depends only on the rectangle passed in, so no window is
    // needed for this part.
    const QRect got = TtvMainForm::FirstStartBounds(available);
    QCOMPARE(got, bounds);
    // The frame margins grow the rectangle outward (negative for left and top, positive for right
    // and bottom), giving the outer window, which must lie wholly inside the free area.
    const QRect framed = got.adjusted(-TtvMainForm::FrameLeft, -TtvMainForm::FrameTop,
                                      TtvMainForm::FrameRight, TtvMainForm::FrameBottom);
    QVERIFY(available.contains(framed));

    // the window's layout does not force it larger than that
    Env env;
    QVERIFY(env.ready());
    // minimumSizeHint is the least size the layout accepts; it must not exceed any row's bounds,
    // or the fitted size could never be applied.
    const QSize least = env.win()->minimumSizeHint();
    QVERIFY2(least.width() <= got.width() && least.height() <= got.height(),
             qPrintable(QStringLiteral("%1 x %2").arg(least.width()).arg(least.height())));
    // without stored bounds the program starts with the bounds for its screen (the test
    // screen is 800 pixels wide, less than the layout's least width)
    const QRect first =
        TtvMainForm::FirstStartBounds(QGuiApplication::primaryScreen()->availableGeometry());
    // Only the position must match exactly, because the size can be widened to the layout's
    // minimum, as the comment above explains.
    QCOMPARE(env.win()->geometry().topLeft(), first.topLeft());
    QCOMPARE(env.win()->size(), first.size().expandedTo(least));
    // Resizing to the row's size must come out exact, which shows that the layout does not clamp
    // the window to something larger.
    env.win()->resize(got.size());
    QCOMPARE(env.win()->size(), got.size());
}

// Each row gives an action's object name, its German caption, its key, and whether it needs an
// open calendar; an empty QKeySequence means the action has no key.
void TestMainWindowCommands::commandTable_data() {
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

void TestMainWindowCommands::commandTable() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    QFETCH(bool, calendarOnly);

    Env env;
    QVERIFY(env.ready());
    // Actions are looked up by object name, passed as Latin-1 bytes; all the names here are ASCII.
    QAction *a = env.action(name.toLatin1().constData());
    QVERIFY(a);
    QCOMPARE(a->text(), caption);
    QCOMPARE(a->shortcut(), shortcut);
    // Every action in the table must carry an icon.
    QVERIFY(!a->icon().isNull());
    // Before any calendar exists, an action is enabled exactly when it does not need one.
    QCOMPARE(a->isEnabled(), !calendarOnly);

    // With a calendar open, every action in the table is enabled, the calendar-only ones included.
    QVERIFY(env.newCalendar(env.path(QStringLiteral("k.db"))));
    QVERIFY(a->isEnabled());
    // Closing must restore the starting state, so enabling is undone as well as done.
    env.closeCalendar();
    QCOMPARE(a->isEnabled(), !calendarOnly);
    QVERIFY(env.noStrayBoxes());
}

// works tells whether the action's triggered signal fires, and opensWindow whether a dialog
// appears that the answerer then cancels. Ctrl+Q fires but opens no dialog.
void TestMainWindowCommands::shortcutsWithoutCalendar_data() {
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

void TestMainWindowCommands::shortcutsWithoutCalendar() {
    QFETCH(QKeySequence, keys);
    QFETCH(QString, actionName);
    QFETCH(bool, works);
    QFETCH(bool, opensWindow);

    Env env;
    QVERIFY(env.ready());
    QAction *a = env.action(actionName.toLatin1().constData());
    QVERIFY(a);
    QSignalSpy spy(a, &QAction::triggered);
    // The cancel is queued before the keys are sent, since the dialog may open while keySequence
    // is still running.
    if (opensWindow) env.answers->cancel();
    QTest::keySequence(env.win(), keys);
    QVERIFY(env.answers->waitDone());
    // A disabled action's key must not fire it, so calendar-only keys give zero triggers here.
    QCOMPARE(spy.count(), works ? 1 : 0);
    QCOMPARE(env.answers->seen().size(), opensWindow ? 1 : 0);
    // Even after a cancelled open or create dialog, no calendar is open.
    QVERIFY(!env.opt().isDBOpen());
    QCOMPARE(env.calName(), QStringLiteral("Kalender: nicht geöffnet, 0 Einträge."));
    QVERIFY(env.noStrayBoxes());
}

// Each shortcut is bound once: it works from the start and after a menu was opened from the
// keyboard and closed again with Esc (the menu bar then holds the focus).
void TestMainWindowCommands::shortcutsAfterMenu_data() {
    // The rows are the cross product of 4 menu keys and 11 shortcuts, 44 in all, tagged for
    // example "Ctrl+O after Alt+D", or "Ctrl+O after Alt+" when no menu is opened first.
    QTest::addColumn<QString>("menuKey");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("actionName");
    QTest::addColumn<bool>("opensWindow");

    struct Row {
        const char *keys;
        const char *action;
        bool opensWindow;
    };
    // These opensWindow values differ from shortcutsWithoutCalendar because a calendar is open
    // here; Ctrl+E, for instance, now shows a dialog.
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

void TestMainWindowCommands::shortcutsAfterMenu() {
    QFETCH(QString, menuKey);
    QFETCH(QKeySequence, keys);
    QFETCH(QString, actionName);
    QFETCH(bool, opensWindow);

    // Qt warns "Ambiguous shortcut" when two enabled bindings share a key; this turns that warning
    // into a failure of the row.
    QTest::failOnWarning(QRegularExpression("Ambiguous shortcut"));
    Env env;
    QVERIFY(env.ready());
    // An open calendar enables every action in the rows, as commandTable shows, so each key should
    // fire.
    QVERIFY(env.newCalendar(env.path(QStringLiteral("k.db"))));
    QVERIFY(env.activate());
    if (!menuKey.isEmpty()) {
        auto *bar = env.w<QMenuBar>("mm_MainMenu");
        // The letter's code point is used directly as the key, for example "D" = 0x44 = Qt::Key_D,
        // pressed with Alt.
        QTest::keyClick(env.win(), Qt::Key(menuKey.at(0).unicode()), Qt::AltModifier);
        // Menus open through the event loop, so the test waits until the bar's active entry shows
        // its popup.
        QVERIFY(QTest::qWaitFor(
            [bar] { return bar->activeAction() && bar->activeAction()->menu()->isVisible(); }));
        QMenu *open = bar->activeAction()->menu();
        // Esc closes the popup; the window's menu bar is then left holding the focus, which is the
        // case this test is about.
        QTest::keyClick(open, Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([open] { return !open->isVisible(); }));
    }
    QAction *a = env.action(actionName.toLatin1().constData());
    QVERIFY(a);
    QSignalSpy spy(a, &QAction::triggered);
    // Dialogs counted before this point, for example during newCalendar, are subtracted so that
    // only this key's dialog is counted.
    const qsizetype windowsBefore = env.answers->seen().size();
    if (opensWindow) env.answers->cancel();
    // The keys go to whatever holds the focus (the menu bar after Esc), falling back to the window
    // when nothing does.
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : env.win();
    QTest::keySequence(target, keys);
    QVERIFY(env.answers->waitDone());
    // Exactly one trigger: a key bound twice would either fire twice or raise the ambiguity
    // warning.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(env.answers->seen().size() - windowsBefore, opensWindow ? 1 : 0);
}

void TestMainWindowCommands::menuOrder() {
    Env env;
    QVERIFY(env.ready());
    auto *bar = env.w<QMenuBar>("mm_MainMenu");
    QVERIFY(bar);
    // A top-level entry is recorded by its menu's object name when it has one, otherwise by the
    // action's own name.
    QStringList tops;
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
          {"mmd_ImportierenAus", ">"},
          {"mmd_Sicherungen", "acliSicherungen"},

          {"mmd_Buch", "acliBuchExport"},
          // shown only while a backup copy is looked at
          {"mmd_AlsNeuSpeichern", "acliAlsNeuSpeichern"},
          {"mmd_Trenner3", "-"},
          {"mmd_Verschluesseln", "acliVerschluesseln"},
          {"mmd_PasswortAendern", "acliPasswortAendern"},
          {"mmd_Entschluesseln", "acliEntschluesseln"},
          {"mmd_Sperren", ">"},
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
          {"mms_Rechtschreibung", "mms_Rechtschreibung"},
          {"mms_RechtschreibSprache", ">"},
          {"mms_Systemfarben", "mms_Systemfarben"},
          {"mms_AnDiesemTag", "mms_AnDiesemTag"}}},
        {"mm_Info",
         "&Info",
         {{"mmi_Hilfe", "acliHilfe"},
          {"mmi_Info", "acliInfo"},
          {"mmi_Trenner1", "-"},
          {"mmi_Jahresuebersicht", "mmi_Jahresuebersicht"},
          {"mmi_Statistik", "mmi_Statistik"}}},
    };
    QVERIFY(env.newCalendar(env.path(QStringLiteral("k.db"))));
    // The structure is checked twice, first with the calendar open and then after closing it, so
    // items never appear or vanish with the state while their enabled flags follow their actions.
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
                if (actionName == QLatin1String(">")) { // a submenu
                    QVERIFY2(item->menu(), qPrintable(itemName));
                    QCOMPARE(item->menu()->objectName(), itemName);
                    // Submenus have fixed captions and stay enabled whether or not a calendar is
                    // open.
                    const QHash<QString, QString> titles = {
                        {QStringLiteral("mmd_Zuletzt"), QStringLiteral("Zuletzt geöffnet")},
                        {QStringLiteral("mmd_ImportierenAus"), QStringLiteral("Importieren aus")},
                        {QStringLiteral("mmd_Sperren"),
                         QStringLiteral("Sperren nach … Minuten ohne Eingabe")},
                        {QStringLiteral("mms_RechtschreibSprache"),
                         QStringLiteral("Rechtschreibung")}};
                    QCOMPARE(item->text(), titles.value(itemName));
                    QVERIFY(item->isEnabled());
                    continue;
                }
                // Where the action name equals the item name, as for mms_ExportKontakte, the item
                // is compared with itself.
                QAction *a = env.action(actionName.toLatin1().constData());
                QVERIFY2(a, qPrintable(actionName));
                // the caption, then the action's key after a tab; the item binds no key
                const QString keys = a->shortcut().toString(QKeySequence::NativeText);
                QCOMPARE(item->text(),
                         keys.isEmpty() ? a->text() : a->text() + QLatin1Char('\t') + keys);
                // The item carries no key of its own, so each key stays bound only once, as
                // shortcutsAfterMenu requires.
                QVERIFY(item->shortcut().isEmpty());
                QCOMPARE(item->isEnabled(), a->isEnabled());
                // a switch shows its check mark in place of an icon
                QVERIFY2(!item->icon().isNull() || item->isCheckable(), qPrintable(itemName));
            }
        }
    }
    // By now the loop has closed the calendar, so these checks see the closed state.
    QCOMPARE(env.w<QAction>("mmd_Exit")->text(), QStringLiteral("Beenden\tStrg+Q"));
    // This item needs a calendar (calendarOnly in commandTable), so it is disabled now.
    QVERIFY(!env.w<QAction>("mms_ExportKontakte")->isEnabled());

    // an item does what its action does
    QSignalSpy spy(env.action("acliNewDB"), &QAction::triggered);
    // The create dialog that acliNewDB opens is answered with cancel.
    env.answers->cancel();
    env.w<QAction>("mmd_Neu")->trigger();
    QVERIFY(env.answers->waitDone());
    QCOMPARE(spy.count(), 1);
    // The last dialog seen must be the create dialog, which proves the item reached acliNewDB's
    // handler.
    QCOMPARE(env.answers->seen().last().title, QStringLiteral("Tavolin neu anlegen"));
    QVERIFY(env.noStrayBoxes());
}

// --- creating and closing ---

void TestMainWindowCommands::newCalendarDefaults() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("tagebuch.db"));
    QVERIFY(env.newCalendar(file));

    // A new calendar holds 22 categories in the order of kCategories, with "Arbeit" selected.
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

    // user_version and application_id are header fields of an SQLite file; sqlValue reads them
    // with plain SQL, and a new calendar must carry both expected values.
    QCOMPARE(sqlValue(file, QStringLiteral("PRAGMA user_version;")).toLongLong(), 233706332LL);
    QCOMPARE(sqlValue(file, QStringLiteral("PRAGMA application_id;")).toLongLong(), 233706320LL);
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT COUNT(*) FROM CATEGORY")).toInt(), 22);
    // The row with CATINDEX 22 must hold "Besondere Tage".
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT KATEGORIE FROM CATEGORY WHERE CATINDEX = 22"))
                 .toString(),
             QStringLiteral("Besondere Tage"));
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT COUNT(*) FROM TAGEBUCH")).toInt(), 0);
    QCOMPARE(sqlValue(file, QStringLiteral("SELECT COUNT(*) FROM KONTAKTE")).toInt(), 0);
    // Creating a calendar shows no message box.
    QCOMPARE(env.boxTexts(), QStringList());
    QVERIFY(env.noStrayBoxes());
}

// A name typed without extension gets ".db" (what "Öffnen" looks for); any other is kept.
void TestMainWindowCommands::newCalendarTypedName_data() {
    // notCreated is the wrong name that must not appear: the bare name when ".db" was added, or a
    // doubled extension when one was already typed.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("created");
    QTest::addColumn<QString>("notCreated");
    QTest::newRow("without extension") << "tagebuch"
                                       << "tagebuch.db"
                                       << "tagebuch";
    QTest::newRow("with extension") << "tagebuch.db"
                                    << "tagebuch.db"
                                    << "tagebuch.db.db";
    QTest::newRow("other extension") << "tagebuch.sqlite"
                                     << "tagebuch.sqlite"
                                     << "tagebuch.sqlite.db";
    // Umlauts and spaces pass through, and only ".db" is appended.
    QTest::newRow("umlaut, no extension") << "Übersicht 2024"
                                          << "Übersicht 2024.db"
                                          << "Übersicht 2024";
}

void TestMainWindowCommands::newCalendarTypedName() {
    QFETCH(QString, typed);
    QFETCH(QString, created);
    QFETCH(QString, notCreated);
    Env env;
    QVERIFY(env.ready());
    QVERIFY(env.newCalendar(env.path(typed)));
    QVERIFY(QFileInfo::exists(env.path(created)));
    QVERIFY(!QFileInfo::exists(env.path(notCreated)));
    // DatenbankName holds only the file name, without the directory that env.path adds.
    QCOMPARE(env.opt().DatenbankName(), created);
    QCOMPARE(env.calName(), statusLine(created, 0));
    // The first recent-files entry is the created file's absolute path.
    QCOMPARE(env.win()->RecentFiles().value(0), QFileInfo(env.path(created)).absoluteFilePath());
    QCOMPARE(sqlValue(env.path(created), QStringLiteral("PRAGMA user_version;")).toLongLong(),
             233706332LL);
    // "Öffnen" finds it by the name typed
    env.closeCalendar();
    QVERIFY(env.openCalendar(env.path(typed)));
    // Opening by the typed name still leads to the ".db" file.
    QCOMPARE(env.opt().DatenbankName(), created);
    QVERIFY(env.noStrayBoxes());
}

void TestMainWindowCommands::newCalendarOverExistingFile() {
    Env env;
    QVERIFY(env.ready());
    const QString first = env.path(QStringLiteral("erster.db"));
    const QString other = env.path(QStringLiteral("vorhanden.db"));
    // The first calendar is made with a single entry on 2024-05-17 reading "Eintrag A".
    QVERIFY(env.calendarWith(first,
                             {insertRow(1, QDate(2024, 5, 17), 1, QStringLiteral("Eintrag A"))}));
    {
        // The inner block closes the QFile before its bytes are read back.
        QFile f(other);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("schon da\n");
    }
    // A snapshot of the file is taken so the test can prove later that it was left untouched.
    const QByteArray before = fileBytes(other);
    env.selectDay(QDate(2024, 5, 17));
    QCOMPARE(env.memo()->toPlainText(), QStringLiteral("Eintrag A"));

    // The file dialog is answered with the existing file and the error box with Ok, both queued
    // before the action runs.
    env.answers->answerFile(other);
    env.answers->answerBox(QMessageBox::Ok);
    env.action("acliNewDB")->trigger();
    QVERIFY(env.answers->waitDone());

    // Exactly one box was shown, and it reports that the calendar already exists.
    QCOMPARE(env.boxTexts(), QStringList{QStringLiteral("Dieser Kalender existiert schon!")});
    QCOMPARE(env.answers->seen().last().title, QStringLiteral("Tavolin — Fehler"));
    // The existing file is byte for byte unchanged.
    QCOMPARE(fileBytes(other), before);
    // The open calendar remains erster.db with its one entry.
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

void TestMainWindowCommands::closeCommand() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    // A single entry whose third argument is 3; the check below shows that it appears as category
    // "Auto".
    QVERIFY(env.calendarWith(
        file, {insertRow(1, QDate(2024, 5, 17), 3, QStringLiteral("Auto gewaschen"))}));
    env.selectDay(QDate(2024, 5, 17));
    // Selecting the day loads the entry's category into the combo box.
    QCOMPARE(env.combo()->currentText(), QStringLiteral("Auto"));

    env.closeCalendar();
    QVERIFY(!env.opt().isDBOpen());
    // Closing empties the memo and keeps the 22 categories in the combo box, with the selection
    // reset to index 0.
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

// QTEST_MAIN creates the application object and runs every slot in turn; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestMainWindowCommands)
#include "tst_mainwindow_commands.moc"
