/*
 * Exercises the message helper's four kinds of box through the local show() dispatcher, once
 * through an answer hook installed with setAntwort and once on the real QMessageBox answered by
 * ModalAnswerer. Each hook test saves the hook that setAntwort returns and puts it back before
 * comparing, so a failed check leaves no hook behind. The checks cover how a button becomes a
 * Wahl, the title, icon, buttons and default button, how Guard turns each thrown type into one
 * error box, and that nested answerers restore the hook.
 */
#include "meldung.h"
#include "modalanswerer.h"
#include "tavolinerror.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <new>
#include <stdexcept>

namespace {
using Art = TMeldung::Art;
using Wahl = TMeldung::Wahl;
// the answer a box gives; none for a box that asks nothing
using Ergebnis = std::optional<Wahl>;

// Maps each Art to its call: Info and Fehler give no Wahl, so the result is nullopt, while both
// question kinds return the chosen Wahl. The final return is reached only for a value outside the
// enum.
Ergebnis show(Art art, const QString &text) {
    switch (art) {
    case Art::Info:
        TMeldung::ShowInfo(text);
        return std::nullopt;
    case Art::Fehler:
        TMeldung::ShowError(text);
        return std::nullopt;
    case Art::Frage:
        return TMeldung::ShowQuestion(text);
    case Art::FrageAbbruch:
        return TMeldung::ShowQuestionCancel(text);
    }
    return std::nullopt;
}
} // namespace

class TestMeldung : public QObject {
    Q_OBJECT

private slots:
    // The hook's answer becomes the box's result; a button the box lacks counts as Escape.
    void hookAnswers_data() {
        // art and button are stored as int and cast back in hookAnswers.
        QTest::addColumn<int>("art");
        QTest::addColumn<int>("button");
        QTest::addColumn<Ergebnis>("result");
        QTest::addColumn<QString>("title");
        const QString plain = QStringLiteral("Tavolin");
        QTest::newRow("Frage Ja")
            << int(Art::Frage) << int(QMessageBox::Yes) << Ergebnis(Wahl::Ja) << plain;
        QTest::newRow("Frage Nein")
            << int(Art::Frage) << int(QMessageBox::No) << Ergebnis(Wahl::Nein) << plain;
        // NoButton stands for Escape: a plain question maps it to Nein, a question with cancel
        // maps it to Abbrechen.
        QTest::newRow("Frage Escape")
            << int(Art::Frage) << int(QMessageBox::NoButton) << Ergebnis(Wahl::Nein) << plain;
        // Cancel is not a button of a plain question, so it counts as Escape and gives Nein.
        QTest::newRow("Frage fremder Knopf")
            << int(Art::Frage) << int(QMessageBox::Cancel) << Ergebnis(Wahl::Nein) << plain;
        QTest::newRow("Abbruch Ja")
            << int(Art::FrageAbbruch) << int(QMessageBox::Yes) << Ergebnis(Wahl::Ja) << plain;
        QTest::newRow("Abbruch Nein")
            << int(Art::FrageAbbruch) << int(QMessageBox::No) << Ergebnis(Wahl::Nein) << plain;
        QTest::newRow("Abbruch Abbrechen") << int(Art::FrageAbbruch) << int(QMessageBox::Cancel)
                                           << Ergebnis(Wahl::Abbrechen) << plain;
        QTest::newRow("Abbruch Escape") << int(Art::FrageAbbruch) << int(QMessageBox::NoButton)
                                        << Ergebnis(Wahl::Abbrechen) << plain;
        // Info and Fehler return no Wahl whatever the hook answers; only the error box carries the
        // error title.
        QTest::newRow("Info") << int(Art::Info) << int(QMessageBox::Ok) << Ergebnis() << plain;
        QTest::newRow("Fehler") << int(Art::Fehler) << int(QMessageBox::Ok) << Ergebnis()
                                << QStringLiteral("Tavolin — Fehler");
    }
    void hookAnswers() {
        QFETCH(int, art);
        QFETCH(int, button);
        QFETCH(Ergebnis, result);
        QFETCH(QString, title);
        // The hook records each Box it receives and returns the row's button; the previous hook
        // returned by setAntwort is restored right after the one call.
        QList<TMeldung::Box> boxes;
        const TMeldung::Antwort before =
            TMeldung::setAntwort([&](const TMeldung::Box &box) -> std::optional<int> {
                boxes << box;
                return button;
            });
        const Ergebnis got = show(Art(art), QStringLiteral("Wirklich löschen?"));
        TMeldung::setAntwort(before);
        QCOMPARE(got, result);
        // Exactly one box per call, carrying the Art, title and text that the helper handed to the
        // hook.
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(int(boxes.at(0).art), art);
        QCOMPARE(boxes.at(0).title, title);
        QCOMPARE(boxes.at(0).text, QStringLiteral("Wirklich löschen?"));
    }

    // A hook without an answer leaves the box to the user: the real box with its title,
    // icon and buttons.
    void realBoxWhenHookPasses_data() {
        QTest::addColumn<int>("art");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("click");
        QTest::addColumn<Ergebnis>("result");
        QTest::newRow("Info") << int(Art::Info) << "Tavolin" << int(QMessageBox::Information)
                              << int(QMessageBox::Ok) << int(QMessageBox::Ok) << Ergebnis();
        QTest::newRow("Fehler") << int(Art::Fehler) << "Tavolin — Fehler"
                                << int(QMessageBox::Critical) << int(QMessageBox::Ok)
                                << int(QMessageBox::Ok) << Ergebnis();
        QTest::newRow("Frage") << int(Art::Frage) << "Tavolin" << int(QMessageBox::Question)
                               << int(QMessageBox::Yes | QMessageBox::No)
                               << int(QMessageBox::Yes) << Ergebnis(Wahl::Ja);
        QTest::newRow("Frage mit Abbrechen")
            << int(Art::FrageAbbruch) << "Tavolin" << int(QMessageBox::Question)
            << int(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)
            << int(QMessageBox::Cancel) << Ergebnis(Wahl::Abbrechen);
    }
    void realBoxWhenHookPasses() {
        QFETCH(int, art);
        QFETCH(QString, title);
        QFETCH(int, icon);
        QFETCH(int, buttons);
        QFETCH(int, click);
        QFETCH(Ergebnis, result);
        // Here the real box is shown: answerWith clicks the row's button and records the icon and
        // buttons; both stay -1 if no QMessageBox arrives.
        ModalAnswerer answers;
        int seenIcon = -1, seenButtons = -1;
        answers.answerWith([&](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            // Any widget that is not a QMessageBox is ignored.
            if (!box) return;
            seenIcon = int(box->icon());
            seenButtons = int(box->standardButtons());
            box->button(QMessageBox::StandardButton(click))->click();
        });
        QCOMPARE(show(Art(art), QStringLiteral("Text")), result);
        // value(0) yields a default entry when nothing was seen, so the comparison fails instead
        // of reading out of range.
        QCOMPARE(answers.seen().value(0).title, title);
        QCOMPARE(answers.seen().value(0).text, QStringLiteral("Text"));
        QCOMPARE(seenIcon, icon);
        QCOMPARE(seenButtons, buttons);
    }

    // Enter answers a question with its default: Yes as ever, No where the caller asks for it;
    // the hook is told which.
    void defaultButton_data() {
        QTest::addColumn<bool>("nein");
        QTest::addColumn<int>("vorgabe");
        QTest::addColumn<Wahl>("enterResult");
        QTest::newRow("Ja") << false << int(QMessageBox::Yes) << Wahl::Ja;
        QTest::newRow("Nein") << true << int(QMessageBox::No) << Wahl::Nein;
    }
    void defaultButton() {
        QFETCH(bool, nein);
        QFETCH(int, vorgabe);
        QFETCH(Wahl, enterResult);
        // Both rows ask the same question; only the Nein row passes Vorgabe::Nein, the other
        // relies on the default.
        const auto ask = [nein] {
            return nein ? TMeldung::ShowQuestion(QStringLiteral("Alle löschen?"),
                                                 TMeldung::Vorgabe::Nein)
                        : TMeldung::ShowQuestion(QStringLiteral("Alle löschen?"));
        };
        QList<TMeldung::Box> boxes;
        const TMeldung::Antwort before =
            TMeldung::setAntwort([&](const TMeldung::Box &box) -> std::optional<int> {
                boxes << box;
                // The hook always answers Yes, so both rows return Ja; what differs between them
                // is the vorgabe carried in the Box.
                return int(QMessageBox::Yes);
            });
        QCOMPARE(ask(), Wahl::Ja);
        TMeldung::setAntwort(before);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.at(0).vorgabe, vorgabe);

        // the real box: Enter presses the default
        ModalAnswerer answers;
        int seenDefault = -1;
        answers.answerWith([&](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box) return;
            // defaultButton() may be null; seenDefault then stays -1 and the comparison below
            // fails.
            if (box->defaultButton()) seenDefault = int(box->standardButton(box->defaultButton()));
            // Return presses the default button, giving Ja for the Yes default and Nein for the No
            // default.
            QTest::keyClick(box, Qt::Key_Return);
        });
        QCOMPARE(ask(), enterResult);
        QCOMPARE(seenDefault, vorgabe);
        QCOMPARE(answers.seen().value(0).vorgabe, vorgabe);
    }

    // The guard turns any error of the body into exactly one error box with its message.
    void guard_data() {
        // what selects the throw: 0 throws nothing, 1 the program's own error type, 2
        // std::runtime_error, 3 std::bad_alloc, and 4 an int.
        QTest::addColumn<int>("what");
        QTest::addColumn<bool>("ranThrough");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("kein Fehler") << 0 << true << QStringList();
        QTest::newRow("TavolinError") << 1 << false << QStringList{"Datei ist gesperrt."};
        QTest::newRow("std::exception")
            << 2 << false << QStringList{"Ein unerwarteter Fehler ist aufgetreten:\nkaputt"};
        QTest::newRow("kein Speicher")
            << 3 << false
            << QStringList{"Für diesen Schritt reicht der Arbeitsspeicher nicht; er wurde "
                           "abgebrochen."};
        // thrown by nothing of the program's own, and still no end of the program
        QTest::newRow("keine std::exception")
            << 4 << false << QStringList{"Ein unerwarteter Fehler ist aufgetreten."};
    }
    void guard() {
        QFETCH(int, what);
        QFETCH(bool, ranThrough);
        QFETCH(QStringList, boxes);
        QStringList texts;
        const TMeldung::Antwort before =
            TMeldung::setAntwort([&](const TMeldung::Box &box) -> std::optional<int> {
                // Boxes of any other kind get a prefix in the recorded text, so a box of the wrong
                // kind fails the comparison.
                texts << (box.art == Art::Fehler ? QString() : QStringLiteral("keine Fehlerbox: "))
                      + box.text;
                return int(QMessageBox::Ok);
            });
        bool after = false;
        // Guard's result is compared with ranThrough, and after shows whether the throw stopped
        // the body before its last line.
        const bool ok = TMeldung::Guard([&] {
            if (what == 1) throw TavolinError(QStringLiteral("Datei ist gesperrt."));
            if (what == 2) throw std::runtime_error("kaputt");
            if (what == 3) throw std::bad_alloc();
            // An int is no std::exception, so this row reaches the catch for anything else.
            if (what == 4) throw 42;
            after = true;
        });
        TMeldung::setAntwort(before);
        QCOMPARE(ok, ranThrough);
        QCOMPARE(after, ranThrough);
        QCOMPARE(texts, boxes);
    }

    // The test answerer gives the hook back as it found it, also when nested.
    void answererRestoresHook() {
        // setAntwort({}) clears the hook and returns the old one; the final check expects an empty
        // hook again, so both answerers put back exactly what they found.
        const TMeldung::Antwort before = TMeldung::setAntwort({});
        {
            ModalAnswerer outer;
            {
                // inner is destroyed before outer's question, so outer answering it shows that
                // inner restored outer's hook.
                ModalAnswerer inner;
                inner.answerBox(QMessageBox::Yes);
                QCOMPARE(TMeldung::ShowQuestion(QStringLiteral("innen")), Wahl::Ja);
                QCOMPARE(inner.seen().size(), 1);
            }
            outer.answerBox(QMessageBox::No);
            QCOMPARE(TMeldung::ShowQuestion(QStringLiteral("außen")), Wahl::Nein);
            QCOMPARE(outer.seen().value(0).text, QStringLiteral("außen"));
        }
        QVERIFY(!TMeldung::setAntwort(before));
    }
};

QTEST_MAIN(TestMeldung)
#include "tst_meldung.moc"
