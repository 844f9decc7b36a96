// The contacts dialog, driven through its widgets, on calendars made by the program.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "dlgcontacts.h"
#include "kaldatmod.h"
#include "modalanswerer.h"
#include "optionclass.h"
#include "tavolinapp.h"
#include "tvmain.h"
#include "xmlpropstorage.h"

#include "modalguard.h"
#include "sqldirect.h"

#include "testfolders.h"

namespace {

// Builds an INSERT for one KONTAKTE row with the category fixed at 1. Columns it does not name get
// whatever the table gives them. lit wraps a value in single quotes and doubles any quote inside
// it, so "O'Neill" becomes 'O''Neill'. An empty QString still becomes the literal '' rather than
// NULL.
QString kontakt(qint64 index, const QString &name, const QString &vorname, const QString &tel) {
    // lit takes its argument by value, so replace works on that copy and the caller's string stays
    // as it is.
    const auto lit = [](QString s) {
        return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QStringLiteral("''")) +
               QLatin1Char('\'');
    };
    // The index goes in through arg(qint64), so values beyond the 32-bit range keep every digit.
    // The three texts go in through one multi-argument arg call, which fills %2 to %4 in a single
    // pass, so text already put in is not scanned for placeholders again.
    return QStringLiteral("INSERT INTO KONTAKTE (KONINDEX,KNAME,KVORN,KKATEG,KTEL) "
                          "VALUES(%1,%2,%3,1,%4);")
        .arg(index)
        .arg(lit(name), lit(vorname), lit(tel));
}

// Expected text of the label lab_KontName: file name, 1-based position of the shown contact in the
// list, number of contacts, and the shown contact's KONINDEX. For example, status("k.db", 1, 2, 3)
// gives "Kontakte: k.db, 1 von 2 Einträgen, Index: 3.", and an empty table shows 0, 0, 0.
QString status(const QString &file, int pos, int count, qint64 index) {
    return QStringLiteral("Kontakte: %1, %2 von %3 Einträgen, Index: %4.")
        .arg(file)
        .arg(pos)
        .arg(count)
        .arg(index);
}

// Object names of the contact editors in the order Tab must reach them. formAndTabOrder compares
// the focus chain with this order, and emptyTable checks that each one is enabled.
const char *const kFields[] = {"ediName", "ediVornam",  "chbFrau", "chbPrivat", "cobKategorie",
                               "dtpBorn", "ediTelefon", "ediFunk", "ediStreet", "ediPLZ",
                               "ediOrt",  "ediMail",    "ediWeb",  "memNote"};

// The blanks and dots the birthday field displays when it holds no date. Tests compare
// displayText() with it, not text().
const QString kEmptyDate = QStringLiteral("  .  .    ");

// One program run in its own folder, with a calendar "k.db" made by the program.
struct Env {
    // Declared first, so it is destroyed after the other members, once nothing uses the files
    // inside it any more.
    QTemporaryDir tmp;
    // The program under test. layoutKept resets it and calls start() again for a second run in the
    // same folder.
    std::unique_ptr<TTavolinApp> app;
    // Holds the queued answers for file dialogs and message boxes, and records every such window
    // it has seen.
    std::unique_ptr<ModalAnswerer> answers;
    // Built from *answers, so answers must outlive it. Its unexpected list collects windows that
    // no queued answer handled.
    std::unique_ptr<ModalGuard> guard;

    Env() {
        // tmp is handed to UseTestFolders before start() makes the app, and file() names k.db
        // inside the same folder.
        UseTestFolders(tmp);
        answers = std::make_unique<ModalAnswerer>();
        // Answerer and guard exist before start() opens the main window, so any box shown from
        // then on meets them.
        guard = std::make_unique<ModalGuard>(*answers);
        start();
    }
    ~Env() {
        // Without these resets, members would go in reverse declaration order: guard and answers
        // first, app last. Resetting app first ends the program while guard and answers still
        // exist. guard goes before answers because it holds a reference to them.
        app.reset();
        guard.reset();
        answers.reset();
    }
    // Kept apart from the constructor so a test can drop app and start a fresh run in the same
    // folder.
    void start() {
        app = std::make_unique<TTavolinApp>();
        app->mainForm()->show();
    }

    TOptionClass &opt() const { return app->options(); }
    // Fetched from the app on every call, so after start() it is the new run's dialog.
    TdlgKontakte *dlg() const { return app->dlgKontakte(); }
    // The fixed name lets the status texts expect "k.db".
    QString file() const { return tmp.filePath(QStringLiteral("k.db")); }
    // Finds a child of the dialog by object name and type. It yields null when there is no such
    // child, which formAndTabOrder uses to check that the form's parts exist.
    template <typename T> T *w(const char *name) const {
        return dlg()->findChild<T *>(QString::fromLatin1(name));
    }
    QLineEdit *edit(const char *name) const { return w<QLineEdit>(name); }
    QComboBox *combo() const { return w<QComboBox>("cobKategorie"); }
    QListWidget *list() const { return w<QListWidget>("libNamen"); }
    QPlainTextEdit *note() const { return w<QPlainTextEdit>("memNote"); }
    QString statusLine() const { return w<QLabel>("lab_KontName")->text(); }
    // A real mouse click through QTest, so the button's signal and any modal box it opens run as
    // they do for a user.
    void click(const char *name) { QTest::mouseClick(w<QToolButton>(name), Qt::LeftButton); }

    // A new calendar holding the given contacts; the main window has let go of it again,
    // as it does while the dialog is shown.
    bool calendarWith(const QStringList &inserts) {
        // The file name is queued before the New action is triggered, because that action asks for
        // a file through a dialog the answerer fills. waitDone fails if that answer was never
        // used, and a calendar that did not open also ends the setup with false.
        answers->answerFile(file());
        app->mainForm()->findChild<QAction *>(QStringLiteral("acliNewDB"))->trigger();
        if (!answers->waitDone() || !opt().isDBOpen()) return false;
        // Closing before inserting lets sqlExec write through its own connection. The dialog,
        // shown later, then reads these rows from the file.
        app->mainForm()->findChild<QAction *>(QStringLiteral("acliCloseDB"))->trigger();
        // With no inserts, sqlExec is not called at all. A failing insert makes the whole setup
        // return false.
        return inserts.isEmpty() || sqlExec(file(), inserts);
    }
    bool showDialog() {
        dlg()->show();
        // Returns false when the dialog does not come on screen in time; clicks sent before that
        // would not reach it.
        return QTest::qWaitForWindowExposed(dlg());
    }
    void closeDialog() { dlg()->close(); }

    // Clicks the list entry in this row the way a user does.
    void clickEntry(int row) {
        // Scrolling comes first because the rect of an item out of view lies outside the viewport
        // and the click would miss. The click goes to the viewport, which takes the list's mouse
        // events, at the item's centre.
        QListWidgetItem *item = list()->item(row);
        list()->scrollToItem(item);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list()->visualItemRect(item).center());
    }
    // Entry texts in the list's current, sorted order.
    QStringList entries() const {
        QStringList l;
        for (int i = 0; i < list()->count(); ++i)
            l << list()->item(i)->text();
        return l;
    }
    // Reads the file directly, not through the dialog. Ordering by KONINDEX makes rows[0] the
    // lowest index, whatever the name order.
    QList<QVariantMap> rows() const {
        return sqlRecords(file(), QStringLiteral("SELECT * FROM KONTAKTE ORDER BY KONINDEX"));
    }
    // Texts of all windows the answerer has seen, in the order seen. Windows with empty text are
    // left out, so only message boxes count.
    QStringList boxTexts() const {
        QStringList l;
        for (const ModalAnswerer::Seen &s : answers->seen())
            if (!s.text.isEmpty()) l << s.text;
        return l;
    }
    // True only if no window came up without a queued answer and every queued answer was used. A
    // leftover answer means an expected box never appeared. The warning lists the unhandled
    // windows to explain a failure.
    bool noStrayBoxes() const {
        if (!guard->unexpected.isEmpty()) qWarning() << "unanswered windows:" << guard->unexpected;
        return guard->unexpected.isEmpty() && answers->pending() == 0;
    }
};

} // namespace

// QTest runs each private slot as one test, in declaration order. A slot ending in _data fills the
// table from which its namesake runs once per row. Every test builds its own Env, so no program
// state passes from one test to the next.
class TestContacts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void formAndTabOrder();
    void emptyTable();
    void placeholders();
    void largeIndexes();
    void allFieldsRoundTrip();
    void savedValues_data();
    void savedValues();
    void badBirthday_data();
    void badBirthday();
    void everyContactReachable_data();
    void everyContactReachable();
    void deleteQuestion_data();
    void deleteQuestion();
    void leaveChangedContact_data();
    void leaveChangedContact();
    void leaveWithFailingSave();
    void savedContactStaysSelected();
    void oddCharacters_data();
    void oddCharacters();
    void missingFile();
    void vanishedContact();
    void layoutKept();
    void mainWindowCommand();
};

void TestContacts::initTestCase() {
    // Tests close the dialog and, in layoutKept, the main window. Without this, closing the last
    // window would quit the application between tests.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestContacts::formAndTabOrder() {
    Env env;
    QVERIFY(env.calendarWith({}));
    QVERIFY(env.showDialog());
    QCOMPARE(env.dlg()->objectName(), QStringLiteral("dlgKontakte"));
    QCOMPARE(env.dlg()->windowTitle(), QStringLiteral("Tavolin — Kontakte"));
    // QVERIFY2 prints the name of any part that is missing.
    for (const char *name : {"panStatus", "lab_KontName", "btnHinzuf", "btnUpdate", "btnDelete",
                             "btnBack", "panNamenliste", "libNamen", "panAngaben"})
        QVERIFY2(env.w<QWidget>(name), name);
    QCOMPARE(env.w<QToolButton>("btnHinzuf")->toolTip(), QStringLiteral("... neuer Kontakt"));
    QCOMPARE(env.w<QToolButton>("btnUpdate")->toolTip(), QStringLiteral("... speichern Kontakt"));
    QCOMPARE(env.w<QToolButton>("btnDelete")->toolTip(), QStringLiteral("... löschen Kontakt"));
    QCOMPARE(env.w<QToolButton>("btnBack")->toolTip(), QStringLiteral("Kontakte beenden"));
    QVERIFY(env.list()->isSortingEnabled());
    QVERIFY(env.combo()->isEditable());
    // 22 is also the item count emptyTable expects, so the drop-down lists every category without
    // scrolling.
    QCOMPARE(env.combo()->maxVisibleItems(), 22);

    // the fields in the focus chain, in the order the user tabs through them
    QStringList order;
    // Walks the focus chain once around, from ediName back to it. Widgets outside kFields, such as
    // the list and the buttons, are skipped, and each name is taken only the first time. order
    // thus holds the editors in tab order, and any editor outside the chain is simply missing,
    // which fails the compare.
    QWidget *start = env.edit("ediName");
    QWidget *wdg = start;
    // do-while, so start itself is looked at before the loop condition meets it again.
    do {
        for (const char *name : kFields)
            if (wdg->objectName() == QLatin1String(name) && !order.contains(wdg->objectName()))
                order << wdg->objectName();
        wdg = wdg->nextInFocusChain();
    } while (wdg != start);
    QStringList expected;
    for (const char *name : kFields)
        expected << QLatin1String(name);
    QCOMPARE(order, expected);
    QVERIFY(env.noStrayBoxes());
}

void TestContacts::emptyTable() {
    Env env;
    QVERIFY(env.calendarWith({}));
    QVERIFY(env.showDialog());
    // KontakteOpen is true even though the table is empty; an empty table is not a failure to
    // open.
    QVERIFY(env.dlg()->KontakteOpen());
    QCOMPARE(env.statusLine(), status(QStringLiteral("k.db"), 0, 0, 0));
    QCOMPARE(env.list()->count(), 0);
    QCOMPARE(env.edit("ediName")->text(), QString());
    QCOMPARE(env.edit("dtpBorn")->displayText(), kEmptyDate);
    QCOMPARE(env.note()->toPlainText(), QString());
    // 22 categories, with "Arbeit" current by default. savedValues shows that item 0, "Arbeit", is
    // stored as category 1.
    QCOMPARE(env.combo()->count(), 22);
    QCOMPARE(env.combo()->currentText(), QStringLiteral("Arbeit"));
    for (const char *name : kFields)
        QVERIFY2(env.w<QWidget>(name)->isEnabled(), name);
    QVERIFY(env.list()->isEnabled());
    // Save and delete need a shown contact, so with none they are disabled; adding and leaving
    // stay possible.
    QVERIFY(!env.w<QWidget>("btnUpdate")->isEnabled());
    QVERIFY(!env.w<QWidget>("btnDelete")->isEnabled());
    QVERIFY(env.w<QWidget>("btnHinzuf")->isEnabled());
    QVERIFY(env.w<QWidget>("btnBack")->isEnabled());
    // The dialog holds its own connection while shown, and closing it releases that connection.
    QVERIFY(env.app->dataModule()->konConn().isOpen());

    env.closeDialog();
    QVERIFY(!env.dlg()->KontakteOpen());
    QVERIFY(!env.app->dataModule()->konConn().isOpen());
    QVERIFY(env.noStrayBoxes());
}

void TestContacts::placeholders() {
    Env env;
    QVERIFY(env.calendarWith({}));
    QVERIFY(env.showDialog());
    // Each click writes a placeholder contact straight into the file, without any question box.
    env.click("btnHinzuf");
    env.click("btnHinzuf");
    QList<QVariantMap> rows = env.rows();
    QCOMPARE(rows.size(), 2);
    // With an empty table, the first index is 1 and the next is 2. The placeholder names end in 1
    // and 2 in adding order.
    QCOMPARE(rows[0].value("KONINDEX").toLongLong(), 1);
    QCOMPARE(rows[0].value("KNAME").toString(), QStringLiteral("Aaaah ein neuer Name1"));
    QCOMPARE(rows[1].value("KONINDEX").toLongLong(), 2);
    QCOMPARE(rows[1].value("KNAME").toString(), QStringLiteral("Aaaah ein neuer Name2"));
    // Only the three integer columns get values (category 1, both flags 0). Every text and date
    // column stays NULL.
    for (const QVariantMap &r : rows) {
        QCOMPARE(r.value("KKATEG").toInt(), 1);
        QCOMPARE(r.value("KFEMME").toInt(), 0);
        QCOMPARE(r.value("KPRIVAT").toInt(), 0);
        for (const char *c : {"KVORN", "KGEB", "KNOTIZ", "KTEL", "KFUNK", "KMAIL", "KWEB", "KPLZ",
                              "KORT", "KSTRASSE"})
            QVERIFY2(r.value(QLatin1String(c)).isNull(), c);
    }
    // The two placeholder names differ only in their last digit, so they sort in adding order.
    QCOMPARE(env.entries(), (QStringList{QStringLiteral("Aaaah ein neuer Name1"),
                                         QStringLiteral("Aaaah ein neuer Name2")}));
    // the first in name order is shown, ready to be filled in
    QCOMPARE(env.edit("ediName")->text(), QStringLiteral("Aaaah ein neuer Name1"));
    // The list's current item follows the contact shown in the fields.
    QCOMPARE(env.list()->currentItem()->text(), QStringLiteral("Aaaah ein neuer Name1"));
    QCOMPARE(env.combo()->currentText(), QStringLiteral("Arbeit"));
    QCOMPARE(env.edit("dtpBorn")->displayText(), kEmptyDate);
    // Position 1 of 2, index 1: the first contact in name order is shown.
    QCOMPARE(env.statusLine(), status(QStringLiteral("k.db"), 1, 2, 1));
    QVERIFY(env.w<QWidget>("btnUpdate")->isEnabled());

    // the counter runs on through later showings of the same program run
    env.closeDialog();
    // Showing again reloads the table from the file, and the next add goes on with index 3 and
    // Name3.
    QVERIFY(env.showDialog());
    env.click("btnHinzuf");
    rows = env.rows();
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[2].value("KONINDEX").toLongLong(), 3);
    QCOMPARE(rows[2].value("KNAME").toString(), QStringLiteral("Aaaah ein neuer Name3"));
    QVERIFY(env.noStrayBoxes());
}

void TestContacts::largeIndexes() {
    Env env;
    // 5000000000 does not fit in 32 bits, so an index held in an int anywhere would show up as a
    // wrong status text or new index.
    const qint64 big = 5000000000LL;
    QVERIFY(
        env.calendarWith({kontakt(big, QStringLiteral("Zorn"), QString(), QStringLiteral("1"))}));
    QVERIFY(env.showDialog());
    QCOMPARE(env.statusLine(), status(QStringLiteral("k.db"), 1, 1, big));
    env.click("btnHinzuf");
    // The new contact gets big + 1, one above the highest index in the table.
    QCOMPARE(env.rows().last().value("KONINDEX").toLongLong(), big + 1);
    QCOMPARE(env.statusLine(), status(QStringLiteral("k.db"), 1, 2, big + 1));
    // The placeholder name, starting "Aaaah", sorts before "Zorn". So Zorn is row 1, and the new
    // contact in row 0 is the one shown.
    env.clickEntry(1);
    QCOMPARE(env.edit("ediName")->text(), QStringLiteral("Zorn"));
    env.edit("ediOrt")->setText(QStringLiteral("Ulm"));
    env.click("btnUpdate");
    // rows().first() is Zorn because big is below big + 1, so the save reached the row with the
    // large index.
    QCOMPARE(env.rows().first().value("KORT").toString(), QStringLiteral("Ulm"));
    QVERIFY(env.noStrayBoxes());
}

void TestContacts::allFieldsRoundTrip() {
    Env env;
    // Starts from index 4 with first name and telephone empty, so every value checked below comes
    // from the save.
    QVERIFY(env.calendarWith({kontakt(4, QStringLiteral("Alt"), QString(), QString())}));
    QVERIFY(env.showDialog());
    env.edit("ediName")->setText(QStringLiteral("Müller"));
    env.edit("ediVornam")->setText(QStringLiteral("Jörg"));
    env.w<QCheckBox>("chbFrau")->setChecked(true);
    env.w<QCheckBox>("chbPrivat")->setChecked(false);
    // Item 20 is stored as KKATEG 21, since categories are stored as item index plus one, and it
    // reads back as "Freunde".
    env.combo()->setCurrentIndex(20);
    // 29 February 1972 is a leap day, which a date check ignoring leap years would reject. It is
    // stored in ISO form as 1972-02-29.
    env.edit("dtpBorn")->setText(QStringLiteral("29.02.1972"));
    env.edit("ediTelefon")->setText(QStringLiteral("030 1"));
    env.edit("ediFunk")->setText(QStringLiteral("0170 2"));
    env.edit("ediStreet")->setText(QStringLiteral("Hauptstraße 3"));
    env.edit("ediPLZ")->setText(QStringLiteral("10115"));
    env.edit("ediOrt")->setText(QStringLiteral("Berlin"));
    env.edit("ediMail")->setText(QStringLiteral("j@example.org"));
    env.edit("ediWeb")->setText(QStringLiteral("example.org"));
    env.note()->setPlainText(QStringLiteral("eins"));
    env.click("btnUpdate");

    const QList<QVariantMap> rows = env.rows();
    QCOMPARE(rows.size(), 1);
    const QVariantMap r = rows.first();
    const QVariantMap expected = {{"KONINDEX", 4},
                                  {"KNAME", "Müller"},
                                  {"KVORN", "Jörg"},
                                  {"KKATEG", 21},
                                  {"KGEB", "1972-02-29"},
                                  {"KNOTIZ", "eins"},
                                  {"KFEMME", 1},
                                  {"KPRIVAT", 0},
                                  {"KTEL", "030 1"},
                                  {"KFUNK", "0170 2"},
                                  {"KMAIL", "j@example.org"},
                                  {"KWEB", "example.org"},
                                  {"KPLZ", "10115"},
                                  {"KORT", "Berlin"},
                                  {"KSTRASSE", "Hauptstraße 3"}};
    // Both sides are compared as text, so the ints in expected match however the integer columns
    // come back from the database.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(r.value(it.key()).toString(), it.value().toString());

    // shown again from the file in a later showing
    env.closeDialog();
    QVERIFY(env.showDialog());
    // A list entry is the name, a comma, a blank and the first name.
    QCOMPARE(env.entries(), QStringList{QStringLiteral("Müller, Jörg")});
    QCOMPARE(env.edit("ediName")->text(), QStringLiteral("Müller"));
    QCOMPARE(env.edit("ediVornam")->text(), QStringLiteral("Jörg"));
    QVERIFY(env.w<QCheckBox>("chbFrau")->isChecked());
    QVERIFY(!env.w<QCheckBox>("chbPrivat")->isChecked());
    QCOMPARE(env.combo()->currentText(), QStringLiteral("Freunde"));
    QCOMPARE(env.edit("dtpBorn")->displayText(), QStringLiteral("29.02.1972"));
    QCOMPARE(env.edit("ediTelefon")->text(), QStringLiteral("030 1"));
    QCOMPARE(env.edit("ediFunk")->text(), QStringLiteral("0170 2"));
    QCOMPARE(env.edit("ediStreet")->text(), QStringLiteral("Hauptstraße 3"));
    QCOMPARE(env.edit("ediPLZ")->text(), QStringLiteral("10115"));
    QCOMPARE(env.edit("ediOrt")->text(), QStringLiteral("Berlin"));
    QCOMPARE(env.edit("ediMail")->text(), QStringLiteral("j@example.org"));
    QCOMPARE(env.edit("ediWeb")->text(), QStringLiteral("example.org"));
    QCOMPARE(env.note()->toPlainText(), QStringLiteral("eins"));
    // 1 of 1, index 4: the saved contact kept its index.
    QCOMPARE(env.statusLine(), status(QStringLiteral("k.db"), 1, 1, 4));
    QVERIFY(env.noStrayBoxes());
}

void TestContacts::savedValues_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("vorname");
    QTest::addColumn<QString>("category"); // typed into the combo box
    QTest::addColumn<QString>("born");     // typed into the date edit, empty for none
    QTest::addColumn<QString>("note");
    // storedCategory is the expected KKATEG. shownItem is the combo index after reloading, -1 for
    // no item.
    QTest::addColumn<int>("storedCategory");
    QTest::addColumn<QString>("storedBorn");
    QTest::addColumn<QString>("storedNote");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("shownItem");
    QTest::addColumn<QString>("shownNote");

    // "Arzt" is item 1 and is stored as 2. Quotes pass into the database and back unchanged.
    QTest::newRow("apostrophes") << "O'Neill"
                                 << "Ann'e"
                                 << "Arzt"
                                 << "07.05.1970"
                                 << "Peter's Frau" << 2 << "1970-05-07"
                                 << "Peter's Frau"
                                 << "O'Neill, Ann'e" << 1 << "Peter's Frau";
    // Trailing empty and blank lines are dropped. The line feed left inside is stored as a
    // backslash and "n", and shown as a line feed again. An empty birthday is stored as
    // "1899-12-30" and shown as the empty date.
    QTest::newRow("note with lines and trailing blanks")
        << "Berg"
        << "Eva"
        << "Bank"
        << ""
        << "Zeile 1\nZeile 2\n\n   \n\t" << 5 << "1899-12-30"
        << "Zeile 1\\nZeile 2"
        << "Berg, Eva" << 4 << "Zeile 1\nZeile 2";
    // A typed category that matches no item is stored as 0. After reloading, no item is selected
    // and the combo text is empty.
    QTest::newRow("typed category that is no item") << "Kurz"
                                                    << "Udo"
                                                    << "Nachbarn"
                                                    << "01.01.2000"
                                                    << "" << 0 << "2000-01-01"
                                                    << ""
                                                    << "Kurz, Udo" << -1 << "";
    // With an empty name, the list entry is the first name alone, with no comma.
    QTest::newRow("only a first name") << ""
                                       << "Maria"
                                       << "Arbeit"
                                       << ""
                                       << "x" << 1 << "1899-12-30"
                                       << "x"
                                       << "Maria" << 0 << "x";
    // Percent signs pass through unchanged. The entry joins name and first name with ", " even
    // when the name already holds one, and "Freunde" (item 20) is stored as 21.
    QTest::newRow("percent signs and separator in the name") << "100% Meier, Jr."
                                                             << "%d"
                                                             << "Freunde"
                                                             << ""
                                                             << "%s" << 21 << "1899-12-30"
                                                             << "%s"
                                                             << "100% Meier, Jr., %d" << 20 << "%s";
}

void TestContacts::savedValues() {
    QFETCH(QString, name);
    QFETCH(QString, vorname);
    QFETCH(QString, category);
    QFETCH(QString, born);
    QFETCH(QString, note);
    QFETCH(int, storedCategory);
    QFETCH(QString, storedBorn);
    QFETCH(QString, storedNote);
    QFETCH(QString, entry);
    QFETCH(int, shownItem);
    QFETCH(QString, shownNote);

    Env env;
    // Zander has index 1 and Alt index 2. Alt sorts first, so it is shown on opening and the edits
    // below go to index 2.
    QVERIFY(env.calendarWith({kontakt(1, QStringLiteral("Zander"), QString(), QStringLiteral("1")),
                              kontakt(2, QStringLiteral("Alt"), QString(), QStringLiteral("2"))}));
    QVERIFY(env.showDialog());
    QCOMPARE(env.edit("ediName")->text(), QStringLiteral("Alt"));
    // The category is set with setEditText, which replaces the editable combo's text without
    // choosing an item, so the save has to map the typed text itself.
    env.edit("ediName")->setText(name);
    env.edit("ediVornam")->setText(vorname);
    // typed over the selected item, as a user would
    env.combo()->setEditText(category);
    // Clearing first makes an empty born column mean no birthday at all; a non-empty one is then
    // set in full.
    env.edit("dtpBorn")->clear();
    if (!born.isEmpty()) env.edit("dtpBorn")->setText(born);
    env.note()->setPlainText(note);
    env.click("btnUpdate");

    const QList<QVariantMap> rows = env.rows();
    QCOMPARE(rows.size(), 2);
    // ORDER BY KONINDEX puts Zander first; saving Alt must not touch it.
    QCOMPARE(rows[0].value("KNAME").toString(), QStringLiteral("Zander")); // the other untouched
    const QVariantMap r = rows[1];
    QCOMPARE(r.value("KNAME").toString(), name);
    QCOMPARE(r.value("KVORN").toString(), vorname);
    QCOMPARE(r.value("KKATEG").toInt(), storedCategory);
    QCOMPARE(r.value("KGEB").toString(), storedBorn);
    QCOMPARE(r.value("KNOTIZ").toString(), storedNote);
    // KTEL is not edited, so the saved row keeps the "2" from the insert.
    QCOMPARE(r.value("KTEL").toString(), QStringLiteral("2"));

    // after the reload the saved contact is found under its list text and shown unchanged
    const int row = static_cast<int>(env.entries().indexOf(entry));
    // The save reloads and re-sorts the list, so the saved contact is found by its entry text. The
    // message lists all entries when it is missing.
    QVERIFY2(row >= 0, qPrintable(env.entries().join(QStringLiteral(" | "))));
    env.clickEntry(row);
    // The contact keeps index 2 after being saved.
    QCOMPARE(env.dlg()->AktKonIndex(), 2);
    QCOMPARE(env.edit("ediName")->text(), name);
    QCOMPARE(env.edit("ediVornam")->text(), vorname);
    QCOMPARE(env.combo()->currentIndex(), shownItem);
    if (shownItem < 0) QCOMPARE(env.combo()->currentText(), QString());
    // With no birthday typed, the field shows the empty date; otherwise it shows exactly what was
    // typed.
    QCOMPARE(env.edit("dtpBorn")->displayText(), born.isEmpty() ? kEmptyDate : born);
    QCOMPARE(env.note()->toPlainText(), shownNote);
    QVERIFY(env.noStrayBoxes());
}

void TestContacts::badBirthday_data() {
    QTest::addColumn<QString>("typed");
    // A day February does not have.
    QTest::newRow("no such day") << "31.02.2020";
    // A year with only two digits.
    QTest::newRow("year incomplete") << "12.03.19";
    // No month at all.
    QTest::newRow("month missing") << "12..2020";
}

void TestContacts::badBirthday() {
    QFETCH(QString, typed);
    Env env;
    QVERIFY(env.calendarWith(
        {kontakt(1, QStringLiteral("Alt"), QStringLiteral("Ida"), QStringLiteral("1"))}));
    QVERIFY(env.showDialog());
    env.edit("ediName")->setText(QStringLiteral("Neu"));
    env.edit("dtpBorn")->clear();
    // Typed key by key, as a user does. What the field then displays can differ from the typed
    // keys, so it is captured and the message is expected to quote it trimmed.
    QTest::keyClicks(env.edit("dtpBorn"), typed);
    const QString shown = env.edit("dtpBorn")->displayText();
    // Ok is queued before the click because the error box is modal and is answered while the click
    // is still being handled.
    env.answers->answerBox(QMessageBox::Ok);
    env.click("btnUpdate");
    QVERIFY(env.answers->waitDone());
    QCOMPARE(env.boxTexts(),
             QStringList{QStringLiteral("Fehler beim Update:\nDer Geburtstag „%1“ ist kein "
                                        "gültiges Datum.")
                             .arg(shown.trimmed())});
    // Errors use their own title, unlike questions, which use plain "Tavolin".
    QCOMPARE(env.answers->seen().last().title, QStringLiteral("Tavolin — Fehler"));
    // nothing written, nothing typed lost, and a corrected date saves
    QCOMPARE(env.rows().first().value("KNAME").toString(), QStringLiteral("Alt"));
    // The failed save leaves the name field and the birthday field as typed.
    QCOMPARE(env.edit("ediName")->text(), QStringLiteral("Neu"));
    QCOMPARE(env.edit("dtpBorn")->displayText(), shown);
    // A real date now lets the save write both name and date, with 28.02.2020 stored as
    // 2020-02-28.
    env.edit("dtpBorn")->setText(QStringLiteral("28.02.2020"));
    env.click("btnUpdate");
    QCOMPARE(env.rows().first().value("KNAME").toString(), QStringLiteral("Neu"));
    QCOMPARE(env.rows().first().value("KGEB").toString(), QStringLiteral("2020-02-28"));
    QVERIFY(env.noStrayBoxes());
}

// A contact removed behind the dialog's back: saving says so and keeps what was typed.
void TestContacts::vanishedContact() {
    Env env;
    QVERIFY(env.calendarWith(
        {kontakt(1, QStringLiteral("Alt"), QStringLiteral("Ida"), QStringLiteral("1"))}));
    QVERIFY(env.showDialog());
    // Deletes through a separate connection while the dialog still shows Alt with index 1.
    QVERIFY(sqlExec(env.file(), {QStringLiteral("DELETE FROM KONTAKTE;")}));
    env.edit("ediName")->setText(QStringLiteral("Neu"));
    env.answers->answerBox(QMessageBox::Ok);
    env.click("btnUpdate");
    QVERIFY(env.answers->waitDone());
    // The save reports the missing index instead of writing, and rows stays empty afterwards, so
    // no contact was made again.
    QCOMPARE(
        env.boxTexts(),
        QStringList{QStringLiteral(
            "Fehler beim Update:\nDer Kontakt mit dem Index 1 steht nicht mehr im Kalender.")});
    QCOMPARE(env.edit("ediName")->text(), QStringLiteral("Neu"));
    QVERIFY(env.rows().isEmpty());
    QVERIFY(env.noStrayBoxes());
}

void TestContacts::everyContactReachable_data() {
    QTest::addColumn<QStringList>("inserts");
    // In every row, each contact's telephone equals its KONINDEX, and the test relies on that to
    // tell contacts apart. In the first row, two contacts with the same name and first name give
    // equal entry texts.
    QTest::addColumn<QStringList>("expectedEntries");
    // every contact has its own telephone number, which tells them apart in the fields
    QTest::newRow("equal names") << QStringList{kontakt(1, "Meier", "Hans", "1"),
                                                kontakt(2, "Meier", "Hans", "2"),
                                                kontakt(3, "Adam", "", "3")}
                                 << QStringList{"Adam", "Meier, Hans", "Meier, Hans"};
    // "Schmidt, Jr." with "Karl" and "Schmidt" with "Jr., Karl" both render as "Schmidt, Jr.,
    // Karl", so the text cannot tell them apart.
    QTest::newRow("separator inside a name")
        << QStringList{kontakt(1, "Schmidt, Jr.", "Karl", "1"),
                       kontakt(2, "Schmidt", "Jr., Karl", "2"), kontakt(3, "Adam", "", "3")}
        << QStringList{"Adam", "Schmidt, Jr., Karl", "Schmidt, Jr., Karl"};
    // A contact with only the name "Paul" and one with only the first name "Paul" share the entry
    // text "Paul".
    QTest::newRow("first name equals another's name")
        << QStringList{kontakt(1, "", "Paul", "1"), kontakt(2, "Paul", "", "2"),
                       kontakt(3, "Adam", "", "3")}
        << QStringList{"Adam", "Paul", "Paul"};
}

void TestContacts::everyContactReachable() {
    QFETCH(QStringList, inserts);
    QFETCH(QStringList, expectedEntries);
    Env env;
    QVERIFY(env.calendarWith(inserts));
    QVERIFY(env.showDialog());
    QCOMPARE(env.entries(), expectedEntries);

    // each entry shows a contact of its own, and the status names that contact
    QMap<QString, int> rowOfTel;
    // Each row is clicked in turn. The telephone must not repeat, the dialog's index must equal
    // it, the status must end with that index, and the clicked row must become current.
    for (int row = 0; row < env.list()->count(); ++row) {
        env.clickEntry(row);
        const QString tel = env.edit("ediTelefon")->text();
        QVERIFY2(!rowOfTel.contains(tel), qPrintable(tel));
        rowOfTel.insert(tel, row);
        QCOMPARE(env.dlg()->AktKonIndex(), tel.toLongLong());
        QVERIFY(env.statusLine().endsWith(QStringLiteral("Index: %1.").arg(tel)));
        QCOMPARE(env.list()->currentRow(), row);
    }
    // QMap returns its keys sorted. Together with the no-repeat check, this shows every contact
    // was reached, one per row.
    QCOMPARE(rowOfTel.keys(), (QList<QString>{"1", "2", "3"}));

    // saving acts on the contact shown
    env.clickEntry(rowOfTel.value("2"));
    // rowOfTel gives the row of contact 2 even where its entry text equals another's.
    env.edit("ediOrt")->setText(QStringLiteral("Köln"));
    env.click("btnUpdate");
    QList<QVariantMap> rows = env.rows();
    QCOMPARE(rows.size(), 3);
    // Only the contact with telephone 2 gets Köln; the others keep an empty town.
    for (const QVariantMap &r : rows)
        QCOMPARE(r.value("KORT").toString(),
                 r.value("KTEL").toString() == "2" ? QStringLiteral("Köln") : QString());

    // and so does deleting: the list was reloaded, so look the contact up again
    for (int row = 0; row < env.list()->count(); ++row) {
        // Rows are looked up again by telephone, since the save reloaded the list and an earlier
        // row number may now hold another contact.
        env.clickEntry(row);
        if (env.edit("ediTelefon")->text() == QLatin1String("1")) break;
    }
    // Confirms the search found contact 1 and did not just run off the end of the list.
    QCOMPARE(env.edit("ediTelefon")->text(), QStringLiteral("1"));
    // Yes is queued for the delete question before the click.
    env.answers->answerBox(QMessageBox::Yes);
    env.click("btnDelete");
    QVERIFY(env.answers->waitDone());
    rows = env.rows();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].value("KTEL").toString(), QStringLiteral("2"));
    QCOMPARE(rows[1].value("KTEL").toString(), QStringLiteral("3"));
    QCOMPARE(env.list()->count(), 2);
    // After deleting, the table holds indexes 2 and 3. Adam, index 3, sorts first and is shown as
    // 1 of 2.
    QCOMPARE(env.statusLine(), status(QStringLiteral("k.db"), 1, 2, 3));
    QVERIFY(env.noStrayBoxes());
}

void TestContacts::deleteQuestion_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("remaining");
    QTest::addColumn<QString>("shownAfter");
    // No keeps both contacts with Christ still shown. Yes removes Christ, and Berg is shown after
    // that.
    QTest::newRow("No") << int(QMessageBox::No) << QStringList{"Berg", "Christ"} << "Christ";
    QTest::newRow("Yes") << int(QMessageBox::Yes) << QStringList{"Berg"} << "Berg";
}

void TestContacts::deleteQuestion() {
    QFETCH(int, answer);
    QFETCH(QStringList, remaining);
    QFETCH(QString, shownAfter);
    Env env;
    QVERIFY(
        env.calendarWith({kontakt(1, QStringLiteral("Berg"), QString(), QStringLiteral("1")),
                          kontakt(2, QStringLiteral("Christ"), QString(), QStringLiteral("2"))}));
    QVERIFY(env.showDialog());
    // Christ is row 1 in name order.
    env.clickEntry(1);
    QCOMPARE(env.edit("ediName")->text(), QStringLiteral("Christ"));
    // The answer is queued before the click, since the question is modal.
    env.answers->answerBox(answer);
    env.click("btnDelete");
    QVERIFY(env.answers->waitDone());
    // the question names the contact it deletes
    QCOMPARE(env.boxTexts(), QStringList{QStringLiteral("Den Kontakt „Christ“ wirklich löschen?")});
    // Questions carry the plain "Tavolin" title, unlike error boxes.
    QCOMPARE(env.answers->seen().last().title, QStringLiteral("Tavolin"));
    QStringList names;
    for (const QVariantMap &r : env.rows())
        names << r.value("KNAME").toString();
    QCOMPARE(names, remaining);
    // The list shows the same remaining names as the file.
    QCOMPARE(env.entries(), remaining);
    QCOMPARE(env.edit("ediName")->text(), shownAfter);
    QVERIFY(env.noStrayBoxes());
}

// Leaving a contact with changed fields asks; Ja saves, Nein drops, Abbrechen stays.
void TestContacts::leaveChangedContact_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("answer");
    // Five ways to leave, each with three answers, make fifteen rows named like "Escape, Nein".
    const QStringList paths = {"Zurück", "Escape", "window closed", "other contact", "neu"};
    // Pairs each row label with the button the answerer presses.
    const QList<QPair<const char *, int>> answers = {
        {"Ja", QMessageBox::Yes}, {"Nein", QMessageBox::No}, {"Abbrechen", QMessageBox::Cancel}};
    for (const QString &path : paths)
        for (const auto &a : answers)
            QTest::addRow("%s, %s", qPrintable(path), a.first) << path << a.second;
}

void TestContacts::leaveChangedContact() {
    QFETCH(QString, path);
    QFETCH(int, answer);
    Env env;
    QVERIFY(env.calendarWith({kontakt(1, QStringLiteral("Berg"), QString(), QStringLiteral("1"))}));
    QVERIFY(env.showDialog());
    // a new contact, filled in as a user does
    env.click("btnHinzuf");
    // The new contact gets index 2, after Berg's 1, and the placeholder name is written to the
    // file at once.
    QCOMPARE(env.edit("ediName")->text(), QStringLiteral("Aaaah ein neuer Name1"));
    // selectAll followed by typing replaces the placeholder the way a user would, so the field
    // counts as changed by typing.
    env.edit("ediName")->selectAll();
    QTest::keyClicks(env.edit("ediName"), QStringLiteral("Neumann"));
    QTest::keyClicks(env.edit("ediOrt"), QStringLiteral("Ulm"));
    // Finds a row by KONINDEX in the file, giving an empty map when there is none.
    const auto stored = [&env](qint64 index) {
        for (const QVariantMap &r : env.rows())
            if (r.value("KONINDEX").toLongLong() == index) return r;
        return QVariantMap();
    };

    env.answers->answerBox(answer);
    // These three paths close the dialog; "other contact" and "neu" stay inside it.
    const bool closing = path == "Zurück" || path == "Escape" || path == "window closed";
    // One answer is queued for the single question each path must raise. Escape is sent to a field
    // inside the dialog, and "other contact" clicks Berg's row.
    if (path == "Zurück")
        env.click("btnBack");
    else if (path == "Escape")
        QTest::keyClick(env.edit("ediOrt"), Qt::Key_Escape);
    else if (path == "window closed")
        env.dlg()->close();
    else if (path == "other contact")
        env.clickEntry(static_cast<int>(env.entries().indexOf(QStringLiteral("Berg"))));
    else
        env.click("btnHinzuf");
    QVERIFY(env.answers->waitDone());
    // The question names the contact by the name typed, not by the stored placeholder.
    QCOMPARE(env.boxTexts(),
             QStringList{QStringLiteral("Die Änderungen am Kontakt „Neumann“ speichern?")});
    QCOMPARE(env.answers->seen().last().title, QStringLiteral("Tavolin"));

    // Row 2 exists in every case because adding already wrote it. Ja overwrites it with the typed
    // values, while Nein and Abbrechen leave the placeholder and a NULL town.
    const QVariantMap row = stored(2);
    if (answer == QMessageBox::Yes) {
        QCOMPARE(row.value("KNAME").toString(), QStringLiteral("Neumann"));
        QCOMPARE(row.value("KORT").toString(), QStringLiteral("Ulm"));
    } else {
        QCOMPARE(row.value("KNAME").toString(), QStringLiteral("Aaaah ein neuer Name1"));
        QVERIFY(row.value("KORT").isNull());
    }
    if (answer == QMessageBox::Cancel) {
        // nothing left: the dialog stays on the contact with what was typed
        QVERIFY(env.dlg()->isVisible());
        // Abbrechen keeps the typed fields and the index even on paths that would close or switch
        // contacts.
        QCOMPARE(env.edit("ediName")->text(), QStringLiteral("Neumann"));
        QCOMPARE(env.edit("ediOrt")->text(), QStringLiteral("Ulm"));
        QCOMPARE(env.dlg()->AktKonIndex(), 2);
        // The list still shows the placeholder text, since nothing was saved and the list was not
        // reloaded.
        QCOMPARE(env.list()->currentItem()->text(), QStringLiteral("Aaaah ein neuer Name1"));
        // On the "neu" path too, Abbrechen adds no third contact.
        QCOMPARE(env.rows().size(), 2);
        // and saving then writes it
        env.click("btnUpdate");
        // The kept fields save normally, and the row gets the typed name.
        QCOMPARE(stored(2).value("KNAME").toString(), QStringLiteral("Neumann"));
    } else if (closing) {
        // Closing with Ja or Nein both hides the dialog and releases the contacts table.
        QVERIFY(!env.dlg()->isVisible());
        QVERIFY(!env.dlg()->KontakteOpen());
    } else if (path == "other contact") {
        // With Ja or Nein, the dialog moves on to Berg, index 1.
        QVERIFY(env.dlg()->isVisible());
        QCOMPARE(env.edit("ediName")->text(), QStringLiteral("Berg"));
        QCOMPARE(env.dlg()->AktKonIndex(), 1);
        QCOMPARE(env.list()->currentItem()->text(), QStringLiteral("Berg"));
    } else {
        // With Ja or Nein, "neu" adds contact 3 with the next placeholder name.
        QCOMPARE(env.rows().size(), 3);
        QCOMPARE(stored(3).value("KNAME").toString(), QStringLiteral("Aaaah ein neuer Name2"));
    }
    // an unchanged contact is left without a question
    if (env.dlg()->isVisible()) {
        // Nothing is changed now, so this close must raise no box; noStrayBoxes below would report
        // one.
        env.closeDialog();
        QVERIFY(!env.dlg()->isVisible());
    }
    QVERIFY(env.noStrayBoxes());
}

// Ja with a save that fails keeps the dialog and the typed fields.
void TestContacts::leaveWithFailingSave() {
    Env env;
    QVERIFY(env.calendarWith({kontakt(1, QStringLiteral("Berg"), QString(), QStringLiteral("1"))}));
    QVERIFY(env.showDialog());
    // A changed name and an impossible date, so Ja on the question leads into a save that fails.
    env.edit("ediName")->setText(QStringLiteral("Bergmann"));
    env.edit("dtpBorn")->setText(QStringLiteral("31.02.2020"));
    // Answers are used in queue order: Yes for the save question, then Ok for the error box.
    env.answers->answerBox(QMessageBox::Yes);
    env.answers->answerBox(QMessageBox::Ok);
    env.click("btnBack");
    QVERIFY(env.answers->waitDone());
    // Exactly two boxes: the question first, then the save error.
    QCOMPARE(env.boxTexts().size(), 2);
    QVERIFY2(env.boxTexts().at(1).startsWith(QStringLiteral("Fehler beim Update:")),
             qPrintable(env.boxTexts().at(1)));
    // After the failed save, the dialog stays open with the typed name, and the file keeps the old
    // one.
    QVERIFY(env.dlg()->isVisible());
    QCOMPARE(env.edit("ediName")->text(), QStringLiteral("Bergmann"));
    QCOMPARE(env.rows().first().value("KNAME").toString(), QStringLiteral("Berg"));
    // Nein then leaves without writing
    env.answers->answerBox(QMessageBox::No);
    // The fields are still changed, so leaving asks again and Nein is used.
    env.click("btnBack");
    QVERIFY(env.answers->waitDone());
    QVERIFY(!env.dlg()->isVisible());
    QCOMPARE(env.rows().first().value("KNAME").toString(), QStringLiteral("Berg"));
    QVERIFY(env.noStrayBoxes());
}

// After saving, the saved contact stays selected wherever its name now sorts.
void TestContacts::savedContactStaysSelected() {
    Env env;
    QVERIFY(
        env.calendarWith({kontakt(1, QStringLiteral("Berg"), QString(), QStringLiteral("1")),
                          kontakt(2, QStringLiteral("Christ"), QString(), QStringLiteral("2"))}));
    QVERIFY(env.showDialog());
    env.click("btnHinzuf");
    // Index 3 follows 1 and 2 from the inserts.
    QCOMPARE(env.dlg()->AktKonIndex(), 3);
    env.edit("ediName")->setText(QStringLiteral("Zimmer"));
    // "Zimmer" sorts last, so after the reload the saved contact is row 3 of 3 and must still be
    // the current one.
    env.click("btnUpdate");
    QCOMPARE(env.entries(), (QStringList{"Berg", "Christ", "Zimmer"}));
    QCOMPARE(env.list()->currentItem()->text(), QStringLiteral("Zimmer"));
    QCOMPARE(env.edit("ediName")->text(), QStringLiteral("Zimmer"));
    QCOMPARE(env.dlg()->AktKonIndex(), 3);
    QCOMPARE(env.statusLine(), status(QStringLiteral("k.db"), 3, 3, 3));
    // a second save acts on the same contact
    env.edit("ediOrt")->setText(QStringLiteral("Ulm"));
    // The second save must reach the same index 3, which is rows().at(2) in KONINDEX order, and no
    // other row.
    env.click("btnUpdate");
    QCOMPARE(env.rows().at(2).value("KORT").toString(), QStringLiteral("Ulm"));
    QCOMPARE(env.rows().at(0).value("KORT").toString(), QString());
    QVERIFY(env.noStrayBoxes());
}

// Contact fields keep what was typed, like diary texts: only NUL goes, a broken surrogate
// becomes U+FFFD.
void TestContacts::oddCharacters_data() {
    // field is a widget's object name, and column is the KONTAKTE column it is saved to.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // NUL, a high surrogate with no low surrogate after it, a no-break space and the line
    // separator U+2028.
    const QChar nul(0);
    const QChar lone(0xD800);
    const QString nbsp(QChar(0x00A0));
    const QString lineSep(QChar(0x2028));
    // NUL is dropped from a single-line field, leaving "Müller".
    QTest::newRow("NUL in the name")
        << "ediName"
        << "KNAME" << QString("Mül" + QString(nul) + "ler") << "Müller";
    // NUL is dropped from the note as well.
    QTest::newRow("NUL in the note") << "memNote"
                                     << "KNOTIZ" << QString("a" + QString(nul) + "b") << "ab";
    // The no-break space is kept as it is and not turned into a plain blank.
    QTest::newRow("no-break space in the note")
        << "memNote"
        << "KNOTIZ" << QString("10" + nbsp + "Uhr") << QString("10" + nbsp + "Uhr");
    // U+2028 stays in the note as it is and is not turned into a line feed.
    QTest::newRow("U+2028 in the note")
        << "memNote"
        << "KNOTIZ" << QString("eins" + lineSep + "zwei") << QString("eins" + lineSep + "zwei");
    // The line feed is stored as a backslash followed by "n", as in savedValues.
    QTest::newRow("line feed in the note") << "memNote"
                                           << "KNOTIZ"
                                           << "eins\nzwei"
                                           << "eins\\nzwei";
    QTest::newRow("no-break space in the street")
        << "ediStreet"
        << "KSTRASSE" << QString("Am" + nbsp + "Hang 3") << QString("Am" + nbsp + "Hang 3");
    // The lone surrogate cannot be stored as it is and becomes the replacement character.
    QTest::newRow("lone surrogate in the town")
        << "ediOrt"
        << "KORT" << QString("K" + QString(lone) + "öln")
        << QString("K" + QString(QChar(QChar::ReplacementCharacter)) + "öln");
    // The tab and a character outside the basic plane, held in QString as a surrogate pair, are
    // both kept.
    QTest::newRow("emoji and tab in the mail")
        << "ediMail"
        << "KMAIL" << QString::fromUtf8("a\t\xF0\x9F\x98\x80@b")
        << QString::fromUtf8("a\t\xF0\x9F\x98\x80@b");
}

void TestContacts::oddCharacters() {
    QFETCH(QString, field);
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    // Joins the block texts with line feeds instead of calling toPlainText, which would turn a
    // no-break space into a blank and U+2028 into a line feed. The check thus sees what the
    // document really holds.
    const auto noteText = [](QPlainTextEdit *e) {
        QStringList blocks;
        for (QTextBlock b = e->document()->begin(); b.isValid(); b = b.next())
            blocks << b.text();
        return blocks.join(QLatin1Char('\n'));
    };
    Env env;
    QVERIFY(env.calendarWith({kontakt(1, QStringLiteral("Alt"), QString(), QStringLiteral("1"))}));
    QVERIFY(env.showDialog());
    // The note is filled with setPlainText; every other field is found by object name and filled
    // with setText.
    const bool note = field == QLatin1String("memNote");
    if (note)
        env.note()->setPlainText(typed);
    else
        env.edit(qPrintable(field))->setText(typed);
    env.click("btnUpdate");
    QCOMPARE(env.rows().first().value(column).toString(), stored);

    // shown again, and saved again unchanged when another field changes
    env.closeDialog();
    // Showing the dialog again reads the value back from the file.
    QVERIFY(env.showDialog());
    const QString shown = note ? noteText(env.note()) : env.edit(qPrintable(field))->text();
    // Notes are shown unescaped, so a stored "eins\nzwei" with a literal backslash comes back as
    // two blocks. Other fields show exactly what was stored, such as "Müller" without its NUL.
    QCOMPARE(shown, note ? TOptionClass::UnescapeStored(stored) : stored);
    // Changing another field makes the save write all fields again, and the odd value must survive
    // that second round unchanged.
    env.edit("ediTelefon")->setText(QStringLiteral("99"));
    env.click("btnUpdate");
    QCOMPARE(env.rows().first().value("KTEL").toString(), QStringLiteral("99"));
    QCOMPARE(env.rows().first().value(column).toString(), stored);
    QVERIFY(env.noStrayBoxes());
}

void TestContacts::missingFile() {
    Env env;
    QVERIFY(env.calendarWith({}));
    // The file is removed after calendarWith closed it, so the dialog finds no calendar when it
    // opens.
    QVERIFY(QFile::remove(env.file()));
    // Ok is queued before showing because the failure to open raises a box while the dialog is
    // being shown.
    env.answers->answerBox(QMessageBox::Ok);
    QVERIFY(env.showDialog());
    QVERIFY(env.answers->waitDone());
    QCOMPARE(env.boxTexts().size(), 1);
    // The message names the missing file's path.
    QVERIFY2(env.boxTexts().first().contains(env.file()), qPrintable(env.boxTexts().first()));
    QVERIFY(!env.dlg()->KontakteOpen());
    // "nicht geöffnet" replaces the file name, and all numbers are zero.
    QCOMPARE(env.statusLine(),
             QStringLiteral("Kontakte: nicht geöffnet, 0 von 0 Einträgen, Index: 0."));
    // Editors and saving are disabled when nothing is open.
    QVERIFY(!env.edit("ediName")->isEnabled());
    QVERIFY(!env.w<QWidget>("btnUpdate")->isEnabled());

    // adding stays possible and says why it cannot work; no file is made
    env.answers->answerBox(QMessageBox::Ok);
    // Adding is still enabled and reports the error instead of making a file.
    env.click("btnHinzuf");
    QVERIFY(env.answers->waitDone());
    QCOMPARE(env.boxTexts().last(),
             QStringLiteral("Fehler beim Einfügen:\nKein Kalender geöffnet."));
    // No new calendar file appears at the old path.
    QVERIFY(!QFileInfo::exists(env.file()));
    // Leaving needs no question here, since nothing was changed.
    env.closeDialog();
    QVERIFY(!env.dlg()->isVisible());
    QVERIFY(env.noStrayBoxes());
}

void TestContacts::layoutKept() {
    Env env;
    QVERIFY(env.calendarWith({}));
    QVERIFY(env.showDialog());
    // 790 × 560 differs from whatever size the dialog had, so the stored values below can only
    // come from this resize.
    env.dlg()->resize(790, 560);
    auto *splitter = env.w<QSplitter>("spl_Kontakte");
    QVERIFY(splitter);
    // QTRY_COMPARE keeps checking until the window system has applied the resize.
    QTRY_COMPARE(env.dlg()->width(), 790);
    // The first pane gets 250 and the second gets the rest.
    splitter->setSizes({250, splitter->width() - 250});
    const int listWidth = env.w<QWidget>("panNamenliste")->width();
    // A tolerance of ten either way, since the panel inside the pane need not have exactly the
    // pane's width.
    QVERIFY(listWidth >= 240 && listWidth <= 260);
    env.closeDialog();

    // Closing the dialog wrote its geometry under the node "Kontakte" of the program's config
    // file, with exactly these five keys.
    const TXMLPropStorage::Document doc = TXMLPropStorage::ReadDocument(env.opt().PrgConfFile());
    const TXMLPropStorage::Node node = doc.value(QStringLiteral("Kontakte"));
    QCOMPARE(QStringList(node.keys()),
             (QStringList{"Height", "Left", "Top", "Width", "panNamenliste.Width"}));
    QCOMPARE(node.value("Width").toInt(), 790);
    QCOMPARE(node.value("Height").toInt(), 560);
    // The stored panel width is the width measured above.
    QCOMPARE(node.value("panNamenliste.Width").toInt(), listWidth);

    // the next program run shows the dialog the same way
    env.app->mainForm()->close();
    // The main form was closed first, then the run ends; start() makes a new run in the same
    // folder, which reads the stored layout.
    env.app.reset();
    env.start();
    // Size is applied when the new run is made, before the dialog is shown.
    QCOMPARE(env.dlg()->width(), 790);
    QCOMPARE(env.dlg()->height(), 560);
    QVERIFY(env.showDialog());
    QCOMPARE(env.w<QWidget>("panNamenliste")->width(), listWidth);
    env.closeDialog();
    QVERIFY(env.noStrayBoxes());
}

void TestContacts::mainWindowCommand() {
    Env env;
    // The entries are dated today, and the main window is expected to show them as the current
    // day's entries after opening.
    const QDate day = QDate::currentDate();
    // Builds a TAGEBUCH insert with four values in column order: index, ISO date, category and
    // text. Text is put in without quote doubling, which these fixed words do not need.
    const auto entry = [&day](int index, int category, const char *text) {
        return QStringLiteral("INSERT INTO TAGEBUCH VALUES(%1,'%2',%3,'%4');")
            .arg(index)
            .arg(day.toString(QStringLiteral("yyyy-MM-dd")))
            .arg(category)
            .arg(QLatin1String(text));
    };
    QVERIFY(env.calendarWith({entry(1, 1, "erster"), entry(2, 2, "zweiter")}));
    TtvMainForm *win = env.app->mainForm();
    // The calendar is opened through the main window's own action, with the file dialog answered
    // by k.db.
    env.answers->answerFile(env.file());
    win->findChild<QAction *>(QStringLiteral("acliOpenDB"))->trigger();
    QVERIFY(env.answers->waitDone());
    QVERIFY(env.opt().isDBOpen());
    // Moving to entry 2 lets the later check tell that the main window went back to entry 1 after
    // the dialog.
    QTest::mouseClick(win->findChild<QToolButton *>(QStringLiteral("bbt_NextEntry")),
                      Qt::LeftButton);
    QCOMPARE(win->DayEntryNo(), 2);

    bool seenInside = false;
    // The callback is used for the next window the answerer meets, which must be the dialog. A
    // failing QCOMPARE or QVERIFY inside returns from this lambda only, so seenInside marks
    // whether every check passed.
    env.answers->answerWith([&](QWidget *w) {
        QCOMPARE(w, static_cast<QWidget *>(env.dlg()));
        // the main window has let go of the file; the dialog holds its own connection
        QVERIFY(!env.opt().isDBOpen());
        // While the dialog is shown, the main window's calendar connection is closed.
        QVERIFY(!env.app->dataModule()->kalConn().isOpen());
        QVERIFY(env.dlg()->KontakteOpen());
        // The new calendar holds no contacts yet.
        QCOMPARE(env.statusLine(), status(QStringLiteral("k.db"), 0, 0, 0));
        env.click("btnHinzuf");
        // The added contact is in the list straight away.
        QCOMPARE(env.list()->count(), 1);
        seenInside = true;
        // Nothing is changed, so leaving asks nothing and the dialog closes.
        env.click("btnBack");
    });
    win->findChild<QAction *>(QStringLiteral("acliKontakte"))->trigger();
    QVERIFY(env.answers->waitDone());
    // Set only when every check in the callback passed.
    QVERIFY(seenInside);
    QVERIFY(!env.dlg()->isVisible());

    // the calendar is open again and shows the day's first entry
    QVERIFY(env.opt().isDBOpen());
    // After the dialog, the main window has the calendar open again, and the contacts connection
    // is released.
    QVERIFY(!env.app->dataModule()->konConn().isOpen());
    // Back at entry 1, although entry 2 was shown before the dialog opened.
    QCOMPARE(win->DayEntryNo(), 1);
    QCOMPARE(win->findChild<QPlainTextEdit *>(QStringLiteral("mem_Tageseintrag"))->toPlainText(),
             QStringLiteral("erster"));
    QCOMPARE(win->findChild<QLabel *>(QStringLiteral("lab_AktKalEintrag"))->text(),
             QStringLiteral("Eintrag 1 von 2, Index: 1"));
    // The contact added inside the dialog was written to the file.
    QCOMPARE(env.rows().size(), 1);
    // No box with a message came up anywhere on this path.
    QVERIFY(env.boxTexts().isEmpty());
    QVERIFY(env.noStrayBoxes());
}

// QTEST_MAIN supplies main(), which makes the QApplication the widgets need and runs the slots.
// The moc include after it is needed because TestContacts declares Q_OBJECT in this .cpp.
QTEST_MAIN(TestContacts)
#include "tst_contacts.moc"
