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
#include "appenv.h"
#include "modalanswerer.h"
#include "optionclass.h"
#include "tavolinapp.h"
#include "tvmain.h"
#include "xmlpropstorage.h"
#include "modalguard.h"
#include "sqldirect.h"
#include "testfolders.h"
#include "contactsenv.h"

// Qt Test runs each private slot below as one test function, in declaration order, after
// initTestCase has run once.
class TestContactsForm : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void formAndTabOrder();
    void emptyTable();
    void placeholders();
    void largeIndexes();
    void badBirthday_data();
    void badBirthday();
    void missingFile();
    void layoutKept();
    void mainWindowCommand();
};

void TestContactsForm::initTestCase() {
    // Closing the dialog or the main window must not end the application, because layoutKept
    // closes the main form and then starts a new one in the same process.
    QApplication::setQuitOnLastWindowClosed(false);
}

// Checks the dialog's object name, title, child widgets, tooltips and list and combo settings,
// then that tabbing visits the kFields widgets in exactly their listed order.
void TestContactsForm::formAndTabOrder() {
    Env env;
    QVERIFY(env.calendarWith({}));
    QVERIFY(env.showDialog());
    QCOMPARE(env.dlg()->objectName(), QStringLiteral("dlgKontakte"));
    QCOMPARE(env.dlg()->windowTitle(), QStringLiteral("Tavolin — Kontakte"));
    for (const char *name : {"panStatus", "lab_KontName", "btnHinzuf", "btnUpdate", "btnDelete",
                             "btnBack", "panNamenliste", "libNamen", "panAngaben"})
        QVERIFY2(env.w<QWidget>(name), name);
    QCOMPARE(env.w<QToolButton>("btnHinzuf")->toolTip(), QStringLiteral("... neuer Kontakt"));
    QCOMPARE(env.w<QToolButton>("btnUpdate")->toolTip(), QStringLiteral("... speichern Kontakt"));
    QCOMPARE(env.w<QToolButton>("btnDelete")->toolTip(), QStringLiteral("... löschen Kontakt"));
    QCOMPARE(env.w<QToolButton>("btnBack")->toolTip(), QStringLiteral("Kontakte beenden"));
    QVERIFY(env.list()->isSortingEnabled());
    QVERIFY(env.combo()->isEditable());
    QCOMPARE(env.combo()->maxVisibleItems(), 22);

    // the fields in the focus chain, in the order the user tabs through them
    QStringList order;
    QWidget *start = env.edit("ediName");
    QWidget *wdg = start;
    do {
        // Widgets in the chain whose names are not in kFields are skipped, and a name is added
        // only once, so the loop's end at the starting widget adds nothing twice.
        for (const char *name : kFields)
            if (wdg->objectName() == QLatin1String(name) && !order.contains(wdg->objectName()))
                order << wdg->objectName();
        wdg = wdg->nextInFocusChain();
    } while (wdg != start);
    QStringList expected;
    for (const char *name : kFields)
        expected << QLatin1String(name);
    // Comparing whole lists catches both a field left out of the focus chain and two fields in the
    // wrong order.
    QCOMPARE(order, expected);
    QVERIFY(env.noStrayBoxes());
}

// On a calendar without contacts, the dialog opens its own connection, shows blank fields and the
// default category, and enables adding and leaving. Closing releases that connection.
void TestContactsForm::emptyTable() {
    Env env;
    QVERIFY(env.calendarWith({}));
    QVERIFY(env.showDialog());
    QVERIFY(env.dlg()->KontakteOpen());
    QCOMPARE(env.statusLine(), status(QStringLiteral("k.db"), 0, 0, 0));
    QCOMPARE(env.list()->count(), 0);
    QCOMPARE(env.edit("ediName")->text(), QString());
    QCOMPARE(env.edit("dtpBorn")->displayText(), kEmptyDate);
    QCOMPARE(env.note()->toPlainText(), QString());
    // There are 22 categories, the same number as maxVisibleItems in formAndTabOrder, so the whole
    // list opens without scrolling.
    QCOMPARE(env.combo()->count(), 22);
    QCOMPARE(env.combo()->currentText(), QStringLiteral("Arbeit"));
    for (const char *name : kFields)
        QVERIFY2(env.w<QWidget>(name)->isEnabled(), name);
    QVERIFY(env.list()->isEnabled());
    // With no entry, Update and Delete are disabled. placeholders shows Update enabled once an
    // entry exists.
    QVERIFY(!env.w<QWidget>("btnUpdate")->isEnabled());
    QVERIFY(!env.w<QWidget>("btnDelete")->isEnabled());
    QVERIFY(env.w<QWidget>("btnHinzuf")->isEnabled());
    QVERIFY(env.w<QWidget>("btnBack")->isEnabled());
    QVERIFY(env.app->dataModule()->konConn().isOpen());

    env.closeDialog();
    QVERIFY(!env.dlg()->KontakteOpen());
    // Closing the dialog must also close the contacts connection, not just hide the window.
    QVERIFY(!env.app->dataModule()->konConn().isOpen());
    QVERIFY(env.noStrayBoxes());
}

// Each click on btnHinzuf inserts a row with the next index and the name "Aaaah ein neuer Name"
// followed by that index. The row has category 1, both flags 0, and every other text column NULL.
void TestContactsForm::placeholders() {
    Env env;
    QVERIFY(env.calendarWith({}));
    QVERIFY(env.showDialog());
    env.click("btnHinzuf");
    env.click("btnHinzuf");
    QList<QVariantMap> rows = env.rows();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].value("KONINDEX").toLongLong(), 1);
    QCOMPARE(rows[0].value("KNAME").toString(), QStringLiteral("Aaaah ein neuer Name1"));
    QCOMPARE(rows[1].value("KONINDEX").toLongLong(), 2);
    QCOMPARE(rows[1].value("KNAME").toString(), QStringLiteral("Aaaah ein neuer Name2"));
    for (const QVariantMap &r : rows) {
        QCOMPARE(r.value("KKATEG").toInt(), 1);
        QCOMPARE(r.value("KFEMME").toInt(), 0);
        QCOMPARE(r.value("KPRIVAT").toInt(), 0);
        for (const char *c : {"KVORN", "KGEB", "KNOTIZ", "KTEL", "KFUNK", "KMAIL", "KWEB", "KPLZ",
                              "KORT", "KSTRASSE"})
            QVERIFY2(r.value(QLatin1String(c)).isNull(), c);
    }
    QCOMPARE(env.entries(), (QStringList{QStringLiteral("Aaaah ein neuer Name1"),
                                         QStringLiteral("Aaaah ein neuer Name2")}));
    // the first in name order is shown, ready to be filled in
    QCOMPARE(env.edit("ediName")->text(), QStringLiteral("Aaaah ein neuer Name1"));
    QCOMPARE(env.list()->currentItem()->text(), QStringLiteral("Aaaah ein neuer Name1"));
    QCOMPARE(env.combo()->currentText(), QStringLiteral("Arbeit"));
    QCOMPARE(env.edit("dtpBorn")->displayText(), kEmptyDate);
    // Entry 1 of 2 is selected, with index 1, matching the name shown in the fields.
    QCOMPARE(env.statusLine(), status(QStringLiteral("k.db"), 1, 2, 1));
    QVERIFY(env.w<QWidget>("btnUpdate")->isEnabled());

    // the counter runs on through later showings of the same program run
    env.closeDialog();
    QVERIFY(env.showDialog());
    env.click("btnHinzuf");
    rows = env.rows();
    QCOMPARE(rows.size(), 3);
    // The third row gets index 3 and name Name3, so numbering continues from the earlier rows
    // instead of starting at 1 again.
    QCOMPARE(rows[2].value("KONINDEX").toLongLong(), 3);
    QCOMPARE(rows[2].value("KNAME").toString(), QStringLiteral("Aaaah ein neuer Name3"));
    QVERIFY(env.noStrayBoxes());
}

// 5000000000 does not fit in a 32-bit int, so the status line, the next index and the update must
// all carry 64-bit values.
void TestContactsForm::largeIndexes() {
    Env env;
    const qint64 big = 5000000000LL;
    QVERIFY(
        env.calendarWith({kontakt(big, QStringLiteral("Zorn"), QString(), QStringLiteral("1"))}));
    QVERIFY(env.showDialog());
    QCOMPARE(env.statusLine(), status(QStringLiteral("k.db"), 1, 1, big));
    env.click("btnHinzuf");
    // The new row's index is one above the existing one, so the next index follows the largest
    // present index.
    QCOMPARE(env.rows().last().value("KONINDEX").toLongLong(), big + 1);
    QCOMPARE(env.statusLine(), status(QStringLiteral("k.db"), 1, 2, big + 1));
    // The placeholder name sorts before "Zorn" in the sorted list, so Zorn is the second entry, at
    // position 1 counted from 0.
    env.clickEntry(1);
    QCOMPARE(env.edit("ediName")->text(), QStringLiteral("Zorn"));
    env.edit("ediOrt")->setText(QStringLiteral("Ulm"));
    env.click("btnUpdate");
    QCOMPARE(env.rows().first().value("KORT").toString(), QStringLiteral("Ulm"));
    QVERIFY(env.noStrayBoxes());
}

// Three inputs that do not make a valid date: a day February lacks, a two-digit year, and an empty
// month.
void TestContactsForm::badBirthday_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("no such day") << "31.02.2020";
    QTest::newRow("year incomplete") << "12.03.19";
    QTest::newRow("month missing") << "12..2020";
}

void TestContactsForm::badBirthday() {
    QFETCH(QString, typed);
    Env env;
    QVERIFY(env.calendarWith(
        {kontakt(1, QStringLiteral("Alt"), QStringLiteral("Ida"), QStringLiteral("1"))}));
    QVERIFY(env.showDialog());
    env.edit("ediName")->setText(QStringLiteral("Neu"));
    env.edit("dtpBorn")->clear();
    QTest::keyClicks(env.edit("dtpBorn"), typed);
    // The expected message is built from what the field shows, not from the typed string, because
    // the two need not match.
    const QString shown = env.edit("dtpBorn")->displayText();
    // The answer to the error box is set up before the click, because the box appears while the
    // click is still being handled. waitDone then confirms the box was answered.
    env.answers->answerBox(QMessageBox::Ok);
    env.click("btnUpdate");
    QVERIFY(env.answers->waitDone());
    QCOMPARE(env.boxTexts(),
             QStringList{QStringLiteral("Fehler beim Update:\nDer Geburtstag „%1“ ist kein "
                                        "gültiges Datum.")
                             .arg(shown.trimmed())});
    QCOMPARE(env.answers->seen().last().title, QStringLiteral("Tavolin — Fehler"));
    // nothing written, nothing typed lost, and a corrected date saves
    QCOMPARE(env.rows().first().value("KNAME").toString(), QStringLiteral("Alt"));
    QCOMPARE(env.edit("ediName")->text(), QStringLiteral("Neu"));
    QCOMPARE(env.edit("dtpBorn")->displayText(), shown);
    env.edit("dtpBorn")->setText(QStringLiteral("28.02.2020"));
    env.click("btnUpdate");
    QCOMPARE(env.rows().first().value("KNAME").toString(), QStringLiteral("Neu"));
    // The corrected date 28.02.2020 is stored in KGEB as the ISO string 2020-02-28.
    QCOMPARE(env.rows().first().value("KGEB").toString(), QStringLiteral("2020-02-28"));
    QVERIFY(env.noStrayBoxes());
}

// With the calendar file deleted, showing the dialog reports one error naming the path. The dialog
// stays visible but unopened, with its fields and Update disabled.
void TestContactsForm::missingFile() {
    Env env;
    QVERIFY(env.calendarWith({}));
    QVERIFY(QFile::remove(env.file()));
    env.answers->answerBox(QMessageBox::Ok);
    QVERIFY(env.showDialog());
    QVERIFY(env.answers->waitDone());
    QCOMPARE(env.boxTexts().size(), 1);
    QVERIFY2(env.boxTexts().first().contains(env.file()), qPrintable(env.boxTexts().first()));
    QVERIFY(!env.dlg()->KontakteOpen());
    QCOMPARE(env.statusLine(),
             QStringLiteral("Kontakte: nicht geöffnet, 0 von 0 Einträgen, Index: 0."));
    QVERIFY(!env.edit("ediName")->isEnabled());
    QVERIFY(!env.w<QWidget>("btnUpdate")->isEnabled());

    // adding stays possible and says why it cannot work; no file is made
    env.answers->answerBox(QMessageBox::Ok);
    // Hinzuf stays enabled even though nothing is open. It reports the missing calendar instead of
    // inserting.
    env.click("btnHinzuf");
    QVERIFY(env.answers->waitDone());
    QCOMPARE(env.boxTexts().last(),
             QStringLiteral("Fehler beim Einfügen:\nKein Kalender geöffnet."));
    QVERIFY(!QFileInfo::exists(env.file()));
    env.closeDialog();
    // Closing still works when no connection was ever opened.
    QVERIFY(!env.dlg()->isVisible());
    QVERIFY(env.noStrayBoxes());
}

// A size of 790 by 560 and a list pane of about 250 pixels are saved to the program configuration
// under the node Kontakte. A newly started application restores both.
void TestContactsForm::layoutKept() {
    Env env;
    QVERIFY(env.calendarWith({}));
    QVERIFY(env.showDialog());
    env.dlg()->resize(790, 560);
    auto *splitter = env.w<QSplitter>("spl_Kontakte");
    QVERIFY(splitter);
    // QTRY_COMPARE polls because a resize of a shown window may take effect only after the window
    // system answers.
    QTRY_COMPARE(env.dlg()->width(), 790);
    splitter->setSizes({250, splitter->width() - 250});
    const int listWidth = env.w<QWidget>("panNamenliste")->width();
    // The pane width is checked within ten pixels either way because the splitter may adjust the
    // requested size. The measured value is what must be saved and restored exactly.
    QVERIFY(listWidth >= 240 && listWidth <= 260);
    env.closeDialog();

    const TXMLPropStorage::Document doc = TXMLPropStorage::ReadDocument(env.opt().PrgConfFile());
    const TXMLPropStorage::Node node = doc.value(QStringLiteral("Kontakte"));
    // Exactly these five keys are saved, so any extra or missing key fails the test.
    QCOMPARE(QStringList(node.keys()),
             (QStringList{"Height", "Left", "Top", "Width", "panNamenliste.Width"}));
    QCOMPARE(node.value("Width").toInt(), 790);
    QCOMPARE(node.value("Height").toInt(), 560);
    QCOMPARE(node.value("panNamenliste.Width").toInt(), listWidth);

    // the next program run shows the dialog the same way
    env.app->mainForm()->close();
    // Destroying the application object and calling start builds a fresh one that reads the saved
    // configuration. The dialog's size is checked before it is shown, and the pane width only
    // after showing.
    env.app.reset();
    env.start();
    QCOMPARE(env.dlg()->width(), 790);
    QCOMPARE(env.dlg()->height(), 560);
    QVERIFY(env.showDialog());
    QCOMPARE(env.w<QWidget>("panNamenliste")->width(), listWidth);
    env.closeDialog();
    QVERIFY(env.noStrayBoxes());
}

// Opens a calendar holding two of today's diary entries through the main window, then runs the
// contacts command. Inside the dialog the calendar must be closed and the contacts open. After
// leaving, the calendar is open again at the day's first entry.
void TestContactsForm::mainWindowCommand() {
    Env env;
    const QDate day = QDate::currentDate();
    // Builds an INSERT for TAGEBUCH from index, today's date in yyyy-MM-dd form, category and
    // text. Both entries fall on today, so the main window shows them as one day's entries.
    const auto entry = [&day](int index, int category, const char *text) {
        return QStringLiteral("INSERT INTO TAGEBUCH VALUES(%1,'%2',%3,'%4');")
            .arg(index)
            .arg(day.toString(QStringLiteral("yyyy-MM-dd")))
            .arg(category)
            .arg(QLatin1String(text));
    };
    QVERIFY(env.calendarWith({entry(1, 1, "erster"), entry(2, 2, "zweiter")}));
    TtvMainForm *win = env.app->mainForm();
    // answerFile supplies the path for the file choice that acliOpenDB asks for.
    env.answers->answerFile(env.file());
    win->findChild<QAction *>(QStringLiteral("acliOpenDB"))->trigger();
    QVERIFY(env.answers->waitDone());
    QVERIFY(env.opt().isDBOpen());
    QTest::mouseClick(win->findChild<QToolButton *>(QStringLiteral("bbt_NextEntry")),
                      Qt::LeftButton);
    // Moving to entry 2 first means that seeing entry 1 afterwards proves the main window reloaded
    // the day instead of keeping its position.
    QCOMPARE(win->DayEntryNo(), 2);

    bool seenInside = false;
    // A failed QCOMPARE or QVERIFY inside the lambda only returns from the lambda. seenInside is
    // set only after every check passed, so the test can confirm this once trigger returns.
    env.answers->answerWith([&](QWidget *w) {
        QCOMPARE(w, static_cast<QWidget *>(env.dlg()));
        // the main window has let go of the file; the dialog holds its own connection
        QVERIFY(!env.opt().isDBOpen());
        QVERIFY(!env.app->dataModule()->kalConn().isOpen());
        QVERIFY(env.dlg()->KontakteOpen());
        QCOMPARE(env.statusLine(), status(QStringLiteral("k.db"), 0, 0, 0));
        env.click("btnHinzuf");
        QCOMPARE(env.list()->count(), 1);
        seenInside = true;
        // Clicking btnBack closes the dialog, which lets trigger return.
        env.click("btnBack");
    });
    win->findChild<QAction *>(QStringLiteral("acliKontakte"))->trigger();
    QVERIFY(env.answers->waitDone());
    QVERIFY(seenInside);
    QVERIFY(!env.dlg()->isVisible());

    // the calendar is open again and shows the day's first entry
    QVERIFY(env.opt().isDBOpen());
    QVERIFY(!env.app->dataModule()->konConn().isOpen());
    QCOMPARE(win->DayEntryNo(), 1);
    QCOMPARE(win->findChild<QPlainTextEdit *>(QStringLiteral("mem_Tageseintrag"))->toPlainText(),
             QStringLiteral("erster"));
    QCOMPARE(win->findChild<QLabel *>(QStringLiteral("lab_AktKalEintrag"))->text(),
             QStringLiteral("Eintrag 1 von 2, Index: 1"));
    // The one contact added inside the dialog was written to the file.
    QCOMPARE(env.rows().size(), 1);
    QVERIFY(env.boxTexts().isEmpty());
    QVERIFY(env.noStrayBoxes());
}

QTEST_MAIN(TestContactsForm)
#include "tst_contacts_form.moc"
