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

// Each test builds a fresh Env, fills a calendar with contacts through calendarWith, opens the
// dialog and works it only through its named widgets and buttons. Results are checked both in the
// rows read back from the calendar file and in what the dialog shows. Slots with a _data partner
// run once per row added there. Boxes are answered by queuing answers on env.answers, and each
// test except initTestCase ends by checking noStrayBoxes.
class TestContactsEdit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void allFieldsRoundTrip();
    void savedValues_data();
    void savedValues();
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
    void vanishedContact();
};

// Closing the last visible window would otherwise make the application quit. The tests close and
// reopen the dialog repeatedly, so quitting is turned off once for the whole run.
void TestContactsEdit::initTestCase() {
    QApplication::setQuitOnLastWindowClosed(false);
}

// Sets every field of one contact and saves. It then checks every stored column, and then every
// widget after the dialog is closed and shown again from the file.
void TestContactsEdit::allFieldsRoundTrip() {
    Env env;
    QVERIFY(env.calendarWith({kontakt(4, QStringLiteral("Alt"), QString(), QString())}));
    QVERIFY(env.showDialog());
    env.edit("ediName")->setText(QStringLiteral("Müller"));
    env.edit("ediVornam")->setText(QStringLiteral("Jörg"));
    env.w<QCheckBox>("chbFrau")->setChecked(true);
    env.w<QCheckBox>("chbPrivat")->setChecked(false);
    // Item 20 is stored as category 21 and shown as Freunde after the reload, since the stored
    // category in these tests is the item index plus one.
    env.combo()->setCurrentIndex(20);
    // A leap day, which must be stored in ISO form as 1972-02-29.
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
    // Values are compared as strings, so the integer columns KKATEG, KFEMME and KPRIVAT match
    // whatever type the query returns. The two check boxes come back as 1 and 0.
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
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(r.value(it.key()).toString(), it.value().toString());

    // shown again from the file in a later showing
    env.closeDialog();
    QVERIFY(env.showDialog());
    // The list entry is the name, a comma and the first name.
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
    // With one contact whose index is 4, the expected status takes 1, 1 and 4.
    QCOMPARE(env.statusLine(), status(QStringLiteral("k.db"), 1, 1, 4));
    QVERIFY(env.noStrayBoxes());
}

// Each row gives what is typed into name, first name, category text, birth date and note. It then
// gives the stored values, the list text the contact is found under, the combo index shown and the
// note shown. The category values bear out the mapping: Arbeit item 0 is stored as 1, Arzt 1 as 2,
// Bank 4 as 5 and Freunde 20 as 21. Text matching no item is stored as 0 and shown as index -1.
void TestContactsEdit::savedValues_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("vorname");
    QTest::addColumn<QString>("category"); // typed into the combo box
    QTest::addColumn<QString>("born");     // typed into the date edit, empty for none
    QTest::addColumn<QString>("note");
    QTest::addColumn<int>("storedCategory");
    QTest::addColumn<QString>("storedBorn");
    QTest::addColumn<QString>("storedNote");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("shownItem");
    QTest::addColumn<QString>("shownNote");

    QTest::newRow("apostrophes") << "O'Neill"
                                 << "Ann'e"
                                 << "Arzt"
                                 << "07.05.1970"
                                 << "Peter's Frau" << 2 << "1970-05-07"
                                 << "Peter's Frau"
                                 << "O'Neill, Ann'e" << 1 << "Peter's Frau";
    // An empty date is stored as 1899-12-30. The trailing empty and blank lines of the note are
    // dropped, and its remaining line break is stored as backslash-n and shown again as a real
    // newline.
    QTest::newRow("note with lines and trailing blanks")
        << "Berg"
        << "Eva"
        << "Bank"
        << ""
        << "Zeile 1\nZeile 2\n\n   \n\t" << 5 << "1899-12-30"
        << "Zeile 1\\nZeile 2"
        << "Berg, Eva" << 4 << "Zeile 1\nZeile 2";
    QTest::newRow("typed category that is no item") << "Kurz"
                                                    << "Udo"
                                                    << "Nachbarn"
                                                    << "01.01.2000"
                                                    << "" << 0 << "2000-01-01"
                                                    << ""
                                                    << "Kurz, Udo" << -1 << "";
    // With no name, the list entry is the first name alone, without a comma.
    QTest::newRow("only a first name") << ""
                                       << "Maria"
                                       << "Arbeit"
                                       << ""
                                       << "x" << 1 << "1899-12-30"
                                       << "x"
                                       << "Maria" << 0 << "x";
    // Percent signs and a comma in the name must reach the list text literally, giving 100% Meier,
    // Jr., %d.
    QTest::newRow("percent signs and separator in the name") << "100% Meier, Jr."
                                                             << "%d"
                                                             << "Freunde"
                                                             << ""
                                                             << "%s" << 21 << "1899-12-30"
                                                             << "%s"
                                                             << "100% Meier, Jr., %d" << 20 << "%s";
}

// Alt sorts before Zander, so Alt is the contact shown first. It is the one every row edits:
// contact 2, with telephone 2.
void TestContactsEdit::savedValues() {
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
    QVERIFY(env.calendarWith({kontakt(1, QStringLiteral("Zander"), QString(), QStringLiteral("1")),
                              kontakt(2, QStringLiteral("Alt"), QString(), QStringLiteral("2"))}));
    QVERIFY(env.showDialog());
    QCOMPARE(env.edit("ediName")->text(), QStringLiteral("Alt"));
    env.edit("ediName")->setText(name);
    env.edit("ediVornam")->setText(vorname);
    // typed over the selected item, as a user would
    env.combo()->setEditText(category);
    // Cleared first, so that a row with no date leaves the edit empty rather than showing whatever
    // it held.
    env.edit("dtpBorn")->clear();
    if (!born.isEmpty()) env.edit("dtpBorn")->setText(born);
    env.note()->setPlainText(note);
    env.click("btnUpdate");

    const QList<QVariantMap> rows = env.rows();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].value("KNAME").toString(), QStringLiteral("Zander")); // the other untouched
    const QVariantMap r = rows[1];
    QCOMPARE(r.value("KNAME").toString(), name);
    QCOMPARE(r.value("KVORN").toString(), vorname);
    QCOMPARE(r.value("KKATEG").toInt(), storedCategory);
    QCOMPARE(r.value("KGEB").toString(), storedBorn);
    QCOMPARE(r.value("KNOTIZ").toString(), storedNote);
    // The telephone is never touched in the dialog, so it must keep its loaded value when the
    // other fields are saved.
    QCOMPARE(r.value("KTEL").toString(), QStringLiteral("2"));

    // after the reload the saved contact is found under its list text and shown unchanged
    const int row = static_cast<int>(env.entries().indexOf(entry));
    QVERIFY2(row >= 0, qPrintable(env.entries().join(QStringLiteral(" | "))));
    env.clickEntry(row);
    QCOMPARE(env.dlg()->AktKonIndex(), 2);
    QCOMPARE(env.edit("ediName")->text(), name);
    QCOMPARE(env.edit("ediVornam")->text(), vorname);
    QCOMPARE(env.combo()->currentIndex(), shownItem);
    // For a category that is no item, the combo's edit text must also be empty, not the text typed
    // before saving.
    if (shownItem < 0) QCOMPARE(env.combo()->currentText(), QString());
    // kEmptyDate is the text the date edit is expected to display when no date was typed.
    QCOMPARE(env.edit("dtpBorn")->displayText(), born.isEmpty() ? kEmptyDate : born);
    QCOMPARE(env.note()->toPlainText(), shownNote);
    QVERIFY(env.noStrayBoxes());
}

// A contact removed behind the dialog's back: saving says so and keeps what was typed.
void TestContactsEdit::vanishedContact() {
    // The contact's row is deleted straight in the file with SQL while the dialog still shows it.
    // Ok is queued for the error box. Afterwards the table stays empty, so the failed save does
    // not insert the contact again.
    Env env;
    QVERIFY(env.calendarWith(
        {kontakt(1, QStringLiteral("Alt"), QStringLiteral("Ida"), QStringLiteral("1"))}));
    QVERIFY(env.showDialog());
    QVERIFY(sqlExec(env.file(), {QStringLiteral("DELETE FROM KONTAKTE;")}));
    env.edit("ediName")->setText(QStringLiteral("Neu"));
    env.answers->answerBox(QMessageBox::Ok);
    env.click("btnUpdate");
    QVERIFY(env.answers->waitDone());
    QCOMPARE(
        env.boxTexts(),
        QStringList{QStringLiteral(
            "Fehler beim Update:\nDer Kontakt mit dem Index 1 steht nicht mehr im Kalender.")});
    QCOMPARE(env.edit("ediName")->text(), QStringLiteral("Neu"));
    QVERIFY(env.rows().isEmpty());
    QVERIFY(env.noStrayBoxes());
}

// Rows whose list texts collide: two contacts are identically Meier, Hans. A comma inside a name
// makes two different splits print the same text. An empty name with first name Paul prints like a
// contact named Paul.
void TestContactsEdit::everyContactReachable_data() {
    QTest::addColumn<QStringList>("inserts");
    QTest::addColumn<QStringList>("expectedEntries");
    // every contact has its own telephone number, which tells them apart in the fields
    QTest::newRow("equal names") << QStringList{kontakt(1, "Meier", "Hans", "1"),
                                                kontakt(2, "Meier", "Hans", "2"),
                                                kontakt(3, "Adam", "", "3")}
                                 << QStringList{"Adam", "Meier, Hans", "Meier, Hans"};
    QTest::newRow("separator inside a name")
        << QStringList{kontakt(1, "Schmidt, Jr.", "Karl", "1"),
                       kontakt(2, "Schmidt", "Jr., Karl", "2"), kontakt(3, "Adam", "", "3")}
        << QStringList{"Adam", "Schmidt, Jr., Karl", "Schmidt, Jr., Karl"};
    QTest::newRow("first name equals another's name")
        << QStringList{kontakt(1, "", "Paul", "1"), kontakt(2, "Paul", "", "2"),
                       kontakt(3, "Adam", "", "3")}
        << QStringList{"Adam", "Paul", "Paul"};
}

// In these rows the telephone numbers equal the contact indices, so each clicked entry can be
// checked against AktKonIndex and the end of the status line.
void TestContactsEdit::everyContactReachable() {
    QFETCH(QStringList, inserts);
    QFETCH(QStringList, expectedEntries);
    Env env;
    QVERIFY(env.calendarWith(inserts));
    QVERIFY(env.showDialog());
    QCOMPARE(env.entries(), expectedEntries);

    // each entry shows a contact of its own, and the status names that contact
    QMap<QString, int> rowOfTel;
    for (int row = 0; row < env.list()->count(); ++row) {
        env.clickEntry(row);
        const QString tel = env.edit("ediTelefon")->text();
        // A telephone seen twice would mean two list entries open the same contact.
        QVERIFY2(!rowOfTel.contains(tel), qPrintable(tel));
        rowOfTel.insert(tel, row);
        QCOMPARE(env.dlg()->AktKonIndex(), tel.toLongLong());
        QVERIFY(env.statusLine().endsWith(QStringLiteral("Index: %1.").arg(tel)));
        QCOMPARE(env.list()->currentRow(), row);
    }
    // QMap keys come sorted, so this holds only when all three contacts were reached through the
    // list.
    QCOMPARE(rowOfTel.keys(), (QList<QString>{"1", "2", "3"}));

    // saving acts on the contact shown
    env.clickEntry(rowOfTel.value("2"));
    env.edit("ediOrt")->setText(QStringLiteral("Köln"));
    env.click("btnUpdate");
    QList<QVariantMap> rows = env.rows();
    QCOMPARE(rows.size(), 3);
    // Only the contact with telephone 2 gains Köln; the others keep an empty town.
    for (const QVariantMap &r : rows)
        QCOMPARE(r.value("KORT").toString(),
                 r.value("KTEL").toString() == "2" ? QStringLiteral("Köln") : QString());

    // and so does deleting: the list was reloaded, so look the contact up again
    for (int row = 0; row < env.list()->count(); ++row) {
        env.clickEntry(row);
        if (env.edit("ediTelefon")->text() == QLatin1String("1")) break;
    }
    QCOMPARE(env.edit("ediTelefon")->text(), QStringLiteral("1"));
    // Yes is queued for the delete question that the following click raises.
    env.answers->answerBox(QMessageBox::Yes);
    env.click("btnDelete");
    QVERIFY(env.answers->waitDone());
    rows = env.rows();
    QCOMPARE(rows.size(), 2);
    // Rows are compared by position: what remains are the contacts with telephones 2 and 3, in
    // that order.
    QCOMPARE(rows[0].value("KTEL").toString(), QStringLiteral("2"));
    QCOMPARE(rows[1].value("KTEL").toString(), QStringLiteral("3"));
    QCOMPARE(env.list()->count(), 2);
    // The expected status takes 1, 2 and 3: two contacts remain, and Adam, contact 3 in every data
    // row, sorts first.
    QCOMPARE(env.statusLine(), status(QStringLiteral("k.db"), 1, 2, 3));
    QVERIFY(env.noStrayBoxes());
}

// No keeps both contacts and leaves Christ shown. Yes removes Christ, and the dialog then shows
// Berg, the only one left.
void TestContactsEdit::deleteQuestion_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("remaining");
    QTest::addColumn<QString>("shownAfter");
    QTest::newRow("No") << int(QMessageBox::No) << QStringList{"Berg", "Christ"} << "Christ";
    QTest::newRow("Yes") << int(QMessageBox::Yes) << QStringList{"Berg"} << "Berg";
}

void TestContactsEdit::deleteQuestion() {
    QFETCH(int, answer);
    QFETCH(QStringList, remaining);
    QFETCH(QString, shownAfter);
    Env env;
    QVERIFY(
        env.calendarWith({kontakt(1, QStringLiteral("Berg"), QString(), QStringLiteral("1")),
                          kontakt(2, QStringLiteral("Christ"), QString(), QStringLiteral("2"))}));
    QVERIFY(env.showDialog());
    // Row 1 is Christ, because the list sorts Berg first.
    env.clickEntry(1);
    QCOMPARE(env.edit("ediName")->text(), QStringLiteral("Christ"));
    env.answers->answerBox(answer);
    env.click("btnDelete");
    QVERIFY(env.answers->waitDone());
    // the question names the contact it deletes
    QCOMPARE(env.boxTexts(), QStringList{QStringLiteral("Den Kontakt „Christ“ wirklich löschen?")});
    // seen() records the boxes that were answered; the last one is the question, titled Tavolin.
    QCOMPARE(env.answers->seen().last().title, QStringLiteral("Tavolin"));
    QStringList names;
    for (const QVariantMap &r : env.rows())
        names << r.value("KNAME").toString();
    QCOMPARE(names, remaining);
    // The list is rebuilt from the file, so after either answer it matches the stored names.
    QCOMPARE(env.entries(), remaining);
    QCOMPARE(env.edit("ediName")->text(), shownAfter);
    QVERIFY(env.noStrayBoxes());
}

// Leaving a contact with changed fields asks; Ja saves, Nein drops, Abbrechen stays.
void TestContactsEdit::leaveChangedContact_data() {
    // Fifteen rows: five ways of leaving combined with three answers, named like Zurück, Ja.
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("answer");
    const QStringList paths = {"Zurück", "Escape", "window closed", "other contact", "neu"};
    const QList<QPair<const char *, int>> answers = {
        {"Ja", QMessageBox::Yes}, {"Nein", QMessageBox::No}, {"Abbrechen", QMessageBox::Cancel}};
    for (const QString &path : paths)
        for (const auto &a : answers)
            QTest::addRow("%s, %s", qPrintable(path), a.first) << path << a.second;
}

// A new contact is added and edited, then left by the Zurück button, Escape in a field, closing
// the window, clicking the other contact, or adding another. The single question must name the
// typed name Neumann.
void TestContactsEdit::leaveChangedContact() {
    QFETCH(QString, path);
    QFETCH(int, answer);
    Env env;
    QVERIFY(env.calendarWith({kontakt(1, QStringLiteral("Berg"), QString(), QStringLiteral("1"))}));
    QVERIFY(env.showDialog());
    // a new contact, filled in as a user does
    env.click("btnHinzuf");
    QCOMPARE(env.edit("ediName")->text(), QStringLiteral("Aaaah ein neuer Name1"));
    // selectAll followed by keyClicks replaces the text through key events, as typing does, rather
    // than through setText.
    env.edit("ediName")->selectAll();
    QTest::keyClicks(env.edit("ediName"), QStringLiteral("Neumann"));
    QTest::keyClicks(env.edit("ediOrt"), QStringLiteral("Ulm"));
    // Finds a stored contact by KONINDEX. It returns an empty map when there is none, whose values
    // then read as empty or null.
    const auto stored = [&env](qint64 index) {
        for (const QVariantMap &r : env.rows())
            if (r.value("KONINDEX").toLongLong() == index) return r;
        return QVariantMap();
    };

    // The answer is queued before the action, because the question opens while that action is
    // being handled.
    env.answers->answerBox(answer);
    const bool closing = path == "Zurück" || path == "Escape" || path == "window closed";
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
    QCOMPARE(env.boxTexts(),
             QStringList{QStringLiteral("Die Änderungen am Kontakt „Neumann“ speichern?")});
    QCOMPARE(env.answers->seen().last().title, QStringLiteral("Tavolin"));

    const QVariantMap row = stored(2);
    if (answer == QMessageBox::Yes) {
        QCOMPARE(row.value("KNAME").toString(), QStringLiteral("Neumann"));
        QCOMPARE(row.value("KORT").toString(), QStringLiteral("Ulm"));
    } else {
        QCOMPARE(row.value("KNAME").toString(), QStringLiteral("Aaaah ein neuer Name1"));
        // Without a save, the town column of the new contact is still NULL, not an empty string.
        QVERIFY(row.value("KORT").isNull());
    }
    if (answer == QMessageBox::Cancel) {
        // nothing left: the dialog stays on the contact with what was typed
        QVERIFY(env.dlg()->isVisible());
        QCOMPARE(env.edit("ediName")->text(), QStringLiteral("Neumann"));
        QCOMPARE(env.edit("ediOrt")->text(), QStringLiteral("Ulm"));
        QCOMPARE(env.dlg()->AktKonIndex(), 2);
        // The list entry still shows the stored default name, since nothing was saved yet.
        QCOMPARE(env.list()->currentItem()->text(), QStringLiteral("Aaaah ein neuer Name1"));
        // Cancel on the neu path must not have added another contact.
        QCOMPARE(env.rows().size(), 2);
        // and saving then writes it
        env.click("btnUpdate");
        QCOMPARE(stored(2).value("KNAME").toString(), QStringLiteral("Neumann"));
    } else if (closing) {
        QVERIFY(!env.dlg()->isVisible());
        QVERIFY(!env.dlg()->KontakteOpen());
    } else if (path == "other contact") {
        QVERIFY(env.dlg()->isVisible());
        QCOMPARE(env.edit("ediName")->text(), QStringLiteral("Berg"));
        QCOMPARE(env.dlg()->AktKonIndex(), 1);
        QCOMPARE(env.list()->currentItem()->text(), QStringLiteral("Berg"));
    } else {
        QCOMPARE(env.rows().size(), 3);
        QCOMPARE(stored(3).value("KNAME").toString(), QStringLiteral("Aaaah ein neuer Name2"));
    }
    // an unchanged contact is left without a question
    if (env.dlg()->isVisible()) {
        env.closeDialog();
        QVERIFY(!env.dlg()->isVisible());
    }
    QVERIFY(env.noStrayBoxes());
}

// Ja with a save that fails keeps the dialog and the typed fields.
void TestContactsEdit::leaveWithFailingSave() {
    // Ja is queued first, then Ok for the error box, in the order the two boxes open.
    Env env;
    QVERIFY(env.calendarWith({kontakt(1, QStringLiteral("Berg"), QString(), QStringLiteral("1"))}));
    QVERIFY(env.showDialog());
    env.edit("ediName")->setText(QStringLiteral("Bergmann"));
    // 31 February is no valid date, so the save that the Ja answer starts fails.
    env.edit("dtpBorn")->setText(QStringLiteral("31.02.2020"));
    env.answers->answerBox(QMessageBox::Yes);
    env.answers->answerBox(QMessageBox::Ok);
    env.click("btnBack");
    QVERIFY(env.answers->waitDone());
    QCOMPARE(env.boxTexts().size(), 2);
    QVERIFY2(env.boxTexts().at(1).startsWith(QStringLiteral("Fehler beim Update:")),
             qPrintable(env.boxTexts().at(1)));
    QVERIFY(env.dlg()->isVisible());
    QCOMPARE(env.edit("ediName")->text(), QStringLiteral("Bergmann"));
    // The file still holds Berg, since the failed save changed nothing.
    QCOMPARE(env.rows().first().value("KNAME").toString(), QStringLiteral("Berg"));
    // Nein then leaves without writing
    env.answers->answerBox(QMessageBox::No);
    env.click("btnBack");
    QVERIFY(env.answers->waitDone());
    QVERIFY(!env.dlg()->isVisible());
    QCOMPARE(env.rows().first().value("KNAME").toString(), QStringLiteral("Berg"));
    QVERIFY(env.noStrayBoxes());
}

// After saving, the saved contact stays selected wherever its name now sorts.
void TestContactsEdit::savedContactStaysSelected() {
    // With two contacts present, the added one gets index 3. Renamed Zimmer, it sorts last, and
    // after saving the reloaded list must select it there.
    Env env;
    QVERIFY(
        env.calendarWith({kontakt(1, QStringLiteral("Berg"), QString(), QStringLiteral("1")),
                          kontakt(2, QStringLiteral("Christ"), QString(), QStringLiteral("2"))}));
    QVERIFY(env.showDialog());
    env.click("btnHinzuf");
    QCOMPARE(env.dlg()->AktKonIndex(), 3);
    env.edit("ediName")->setText(QStringLiteral("Zimmer"));
    env.click("btnUpdate");
    QCOMPARE(env.entries(), (QStringList{"Berg", "Christ", "Zimmer"}));
    QCOMPARE(env.list()->currentItem()->text(), QStringLiteral("Zimmer"));
    QCOMPARE(env.edit("ediName")->text(), QStringLiteral("Zimmer"));
    QCOMPARE(env.dlg()->AktKonIndex(), 3);
    // Zimmer is entry 3 of 3 and contact 3, so the expected status takes 3, 3 and 3.
    QCOMPARE(env.statusLine(), status(QStringLiteral("k.db"), 3, 3, 3));
    // a second save acts on the same contact
    env.edit("ediOrt")->setText(QStringLiteral("Ulm"));
    env.click("btnUpdate");
    QCOMPARE(env.rows().at(2).value("KORT").toString(), QStringLiteral("Ulm"));
    // Row 0, Berg, keeps an empty town, which shows the second save went to contact 3.
    QCOMPARE(env.rows().at(0).value("KORT").toString(), QString());
    QVERIFY(env.noStrayBoxes());
}

// Contact fields keep what was typed, like diary texts: only NUL goes, a broken surrogate
// becomes U+FFFD.
void TestContactsEdit::oddCharacters_data() {
    // Each row names the widget typed into, the column to read, the text typed and the text
    // expected in the file. memNote stands for the note editor, which is filled with setPlainText
    // instead of a line edit.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    const QChar nul(0);
    // An unpaired high surrogate, which the town row expects to be stored as U+FFFD.
    const QChar lone(0xD800);
    const QString nbsp(QChar(0x00A0));
    const QString lineSep(QChar(0x2028));
    QTest::newRow("NUL in the name")
        << "ediName"
        << "KNAME" << QString("Mül" + QString(nul) + "ler") << "Müller";
    QTest::newRow("NUL in the note") << "memNote"
                                     << "KNOTIZ" << QString("a" + QString(nul) + "b") << "ab";
    QTest::newRow("no-break space in the note")
        << "memNote"
        << "KNOTIZ" << QString("10" + nbsp + "Uhr") << QString("10" + nbsp + "Uhr");
    QTest::newRow("U+2028 in the note")
        << "memNote"
        << "KNOTIZ" << QString("eins" + lineSep + "zwei") << QString("eins" + lineSep + "zwei");
    // In the note, a line feed is stored as the two characters backslash and n.
    QTest::newRow("line feed in the note") << "memNote"
                                           << "KNOTIZ"
                                           << "eins\nzwei"
                                           << "eins\\nzwei";
    QTest::newRow("no-break space in the street")
        << "ediStreet"
        << "KSTRASSE" << QString("Am" + nbsp + "Hang 3") << QString("Am" + nbsp + "Hang 3");
    QTest::newRow("lone surrogate in the town")
        << "ediOrt"
        << "KORT" << QString("K" + QString(lone) + "öln")
        << QString("K" + QString(QChar(QChar::ReplacementCharacter)) + "öln");
    QTest::newRow("emoji and tab in the mail")
        << "ediMail"
        << "KMAIL" << QString::fromUtf8("a\t\xF0\x9F\x98\x80@b")
        << QString::fromUtf8("a\t\xF0\x9F\x98\x80@b");
}

// Saves the odd text and checks its column, then reopens the dialog to compare what is shown. It
// then saves a change to the telephone and checks the column is written back the same, so loading
// and saving again leave it unaltered.
void TestContactsEdit::oddCharacters() {
    QFETCH(QString, field);
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    // Rebuilds the note from the raw block texts joined by newlines, so a no-break space is
    // compared as typed. QPlainTextEdit::toPlainText would return it as a plain space.
    const auto noteText = [](QPlainTextEdit *e) {
        QStringList blocks;
        for (QTextBlock b = e->document()->begin(); b.isValid(); b = b.next())
            blocks << b.text();
        return blocks.join(QLatin1Char('\n'));
    };
    Env env;
    QVERIFY(env.calendarWith({kontakt(1, QStringLiteral("Alt"), QString(), QStringLiteral("1"))}));
    QVERIFY(env.showDialog());
    const bool note = field == QLatin1String("memNote");
    if (note)
        env.note()->setPlainText(typed);
    else
        env.edit(qPrintable(field))->setText(typed);
    env.click("btnUpdate");
    QCOMPARE(env.rows().first().value(column).toString(), stored);

    // shown again, and saved again unchanged when another field changes
    env.closeDialog();
    QVERIFY(env.showDialog());
    const QString shown = note ? noteText(env.note()) : env.edit(qPrintable(field))->text();
    // For the note, the stored escaped form is turned back by UnescapeStored before comparing; the
    // other fields show exactly what is stored.
    QCOMPARE(shown, note ? TOptionClass::UnescapeStored(stored) : stored);
    env.edit("ediTelefon")->setText(QStringLiteral("99"));
    env.click("btnUpdate");
    QCOMPARE(env.rows().first().value("KTEL").toString(), QStringLiteral("99"));
    QCOMPARE(env.rows().first().value(column).toString(), stored);
    QVERIFY(env.noStrayBoxes());
}

// QTEST_MAIN creates the QApplication the widgets need and runs every private slot in order.
QTEST_MAIN(TestContactsEdit)
#include "tst_contacts_edit.moc"
