// Encrypted calendars in the window: made by "Neu", opened with a password (three tries),
// told apart from damaged files, encrypted / re-keyed / written plain by the commands, locked
// after idle minutes, and an export of one asks first.
#include "mainenv.h"

#include "dlgpasswort.h"
#include "verschluesselung.h"

#include <QFile>
#include <QMenu>
#include <QMessageBox>

namespace {
// Answers the password dialogs with the texts queued, in order; no text left: "Abbrechen".
struct Passwoerter {
    QStringList queue;
    QList<TDlgPasswort::Anfrage> seen;
    TDlgPasswort::Antwort previous;
    Passwoerter() {
        previous = TDlgPasswort::setAntwort(
            [this](const TDlgPasswort::Anfrage &a) -> std::optional<QString> {
                seen << a;
                if (queue.isEmpty()) return std::nullopt;
                return queue.takeFirst();
            });
    }
    ~Passwoerter() { TDlgPasswort::setAntwort(previous); }
    Passwoerter(const Passwoerter &) = delete;
    Passwoerter &operator=(const Passwoerter &) = delete;
};

// The window run with the cheapest key derivation, so that the tests stay fast.
struct CryptEnv : Env {
    CryptEnv() { app->kalender().setKdfKosten(TKdfKosten::Minimal()); }
    explicit CryptEnv(QTemporaryDir &dir) : Env(dir) {
        app->kalender().setKdfKosten(TKdfKosten::Minimal());
    }

    // "Neu" with "Mit Passwort verschlüsseln?" answered "Ja".
    bool newEncrypted(Passwoerter &pw, const QString &file, const QString &password) {
        pw.queue << password;
        answers->answerFile(file);
        answers->answerBox(QMessageBox::Yes);
        action("acliNewDB")->trigger();
        return answers->waitDone() && opt().isDBOpen();
    }
    // `box`: the answer to the box that follows the file dialog, if one is expected.
    bool openWith(Passwoerter &pw, const QString &file, const QStringList &passwords,
                  int box = -1) {
        pw.queue << passwords;
        answers->answerFile(file);
        if (box >= 0) answers->answerBox(box);
        action("acliOpenDB")->trigger();
        return answers->waitDone() && opt().isDBOpen();
    }
    // A new entry of the day shown, with this text.
    bool writeEntry(const QString &text) {
        click("bbt_AddEntry");
        if (!focusMemo()) return false;
        QTest::keyClick(memo(), Qt::Key_A, Qt::ControlModifier);
        typeText(memo(), text);
        click("bbt_SaveEntry");
        return !MemoModified();
    }
    bool MemoModified() const { return win()->MemoModified(); }
};
} // namespace

class TestVerschluesseltFenster : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void newEncryptedRoundTrip();
    void wrongPasswordThreeTimes();
    void cancelledPasswordLeavesWindowClosed();
    void damagedFileIsNotAWrongPassword_data();
    void damagedFileIsNotAWrongPassword();
    void commandsFollowTheCalendar();
    void encryptOpenCalendar();
    void changePassword();
    void plainCopy();
    void exportAsksFirst_data();
    void exportAsksFirst();
    void lockSavesClosesAndReturns();
    void lockSettingRemembered();
};

void TestVerschluesseltFenster::initTestCase() {
    QApplication::setQuitOnLastWindowClosed(false);
}

// A calendar made encrypted holds what was written, and only its password opens it again.
void TestVerschluesseltFenster::newEncryptedRoundTrip() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("geheim.db"));
    {
        CryptEnv env(dir);
        QVERIFY(env.ready());
        Passwoerter pw;
        QVERIFY(env.newEncrypted(pw, file, QStringLiteral("Läuten 1")));
        QCOMPARE(pw.seen.size(), 1);
        QCOMPARE(pw.seen.first().art, TDlgPasswort::Art::Neu);
        QVERIFY(env.app->kalender().Verschluesselt());
        QVERIFY(env.calName().endsWith(QStringLiteral("Verschlüsselt.")));
        QVERIFY(env.writeEntry(QStringLiteral("Ein Geheimnis")));
        // what is on disk is encrypted, with no plain word of the entry
        QVERIFY(TVerschluesselung::IstVerschluesselt(file));
        QVERIFY(!fileBytes(file).contains("Geheimnis"));
        env.closeCalendar();
        QVERIFY(!env.opt().isDBOpen());
        QVERIFY(env.boxTexts().isEmpty());
        QVERIFY(env.noStrayBoxes());
    }
    const QStringList files = QDir(dir.path()).entryList(QDir::Files);
    for (const QString &f : files)
        QVERIFY2(!fileBytes(dir.filePath(f)).contains("Geheimnis"), qPrintable(f));

    CryptEnv env(dir);
    QVERIFY(env.ready());
    Passwoerter pw;
    QVERIFY(env.openWith(pw, file, {QStringLiteral("Läuten 1")}));
    QCOMPARE(pw.seen.size(), 1);
    QCOMPARE(pw.seen.first().art, TDlgPasswort::Art::Abfrage);
    QVERIFY(pw.seen.first().frage.contains(QStringLiteral("geheim.db")));
    env.selectDay(QDate::currentDate());
    QCOMPARE(env.memo()->toPlainText(), QStringLiteral("Ein Geheimnis"));
    QVERIFY(env.noStrayBoxes());
}

// Three wrong passwords: told once, back to the window with nothing open; the second and
// third ask say why they ask again.
void TestVerschluesseltFenster::wrongPasswordThreeTimes() {
    CryptEnv env;
    QVERIFY(env.ready());
    Passwoerter pw;
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.newEncrypted(pw, file, QStringLiteral("richtig")));
    env.closeCalendar();
    pw.seen.clear();
    QVERIFY(!env.openWith(pw, file, {"falsch1", "falsch2", "falsch3"}, QMessageBox::Ok));
    QCOMPARE(pw.seen.size(), 3);
    QVERIFY(pw.seen.at(0).hinweis.isEmpty());
    QVERIFY(pw.seen.at(1).hinweis.contains(QStringLiteral("falsch")));
    QCOMPARE(env.boxTexts(),
             QStringList{QStringLiteral("Das Passwort ist dreimal falsch eingegeben worden. Der "
                                        "Kalender wurde nicht geöffnet.")});
    QVERIFY(!env.app->kalender().IsOpen());
    QCOMPARE(env.calName(), statusLine(QStringLiteral("nicht geöffnet"), 0));
    // the second try may be the right one
    pw.seen.clear();
    QVERIFY(env.openWith(pw, file, {"falsch", "richtig"}));
    QCOMPARE(pw.seen.size(), 2);
    QVERIFY(env.noStrayBoxes());
}

void TestVerschluesseltFenster::cancelledPasswordLeavesWindowClosed() {
    CryptEnv env;
    QVERIFY(env.ready());
    Passwoerter pw;
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.newEncrypted(pw, file, QStringLiteral("pw")));
    env.closeCalendar();
    QVERIFY(!env.openWith(pw, file, {}));
    QVERIFY(env.boxTexts().isEmpty());
    QVERIFY(!env.opt().isDBOpen());
    // "Neu" with the password dialog cancelled makes no file
    const QString other = env.path(QStringLiteral("nie.db"));
    env.answers->answerFile(other);
    env.answers->answerBox(QMessageBox::Yes);
    env.action("acliNewDB")->trigger();
    QVERIFY(env.answers->waitDone());
    QVERIFY(!QFile::exists(other));
    QVERIFY(env.noStrayBoxes());
}

// A file damaged or cut after the header is told as damaged: the password is asked once and
// never called wrong.
void TestVerschluesseltFenster::damagedFileIsNotAWrongPassword_data() {
    QTest::addColumn<int>("cutTo");   // -1: not cut
    QTest::addColumn<int>("flipAt");  // from the end; -1: none
    QTest::newRow("cut in the middle") << -2 << -1;
    QTest::newRow("last byte flipped") << -1 << 1;
    QTest::newRow("byte in the last block flipped") << -1 << 40;
}

void TestVerschluesseltFenster::damagedFileIsNotAWrongPassword() {
    QFETCH(int, cutTo);
    QFETCH(int, flipAt);
    CryptEnv env;
    QVERIFY(env.ready());
    Passwoerter pw;
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.newEncrypted(pw, file, QStringLiteral("pw")));
    env.closeCalendar();
    QByteArray bytes = fileBytes(file);
    if (cutTo == -2) bytes.truncate(bytes.size() / 2);
    if (flipAt > 0) bytes[bytes.size() - flipAt] = char(bytes.at(bytes.size() - flipAt) ^ 0x20);
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), bytes.size());
    }
    pw.seen.clear();
    QVERIFY(!env.openWith(pw, file, {"pw"}, QMessageBox::Ok));
    QCOMPARE(pw.seen.size(), 1);
    const QStringList boxes = env.boxTexts();
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().contains(QStringLiteral("beschädigt")), qPrintable(boxes.first()));
    QVERIFY2(!boxes.first().contains(QStringLiteral("Passwort")), qPrintable(boxes.first()));
    QVERIFY(!env.opt().isDBOpen());
}

// The commands are there for the calendar they fit: "Verschlüsseln…" for a plain one, the
// other two for an encrypted one; the lock's menu is always there.
void TestVerschluesseltFenster::commandsFollowTheCalendar() {
    CryptEnv env;
    QVERIFY(env.ready());
    const auto state = [&] {
        return QList<bool>{env.action("acliVerschluesseln")->isEnabled(),
                           env.action("acliPasswortAendern")->isEnabled(),
                           env.action("acliEntschluesseln")->isEnabled()};
    };
    QCOMPARE(state(), (QList<bool>{false, false, false}));
    QVERIFY(env.newCalendar(env.path(QStringLiteral("offen.db"))));
    QCOMPARE(state(), (QList<bool>{true, false, false}));
    env.closeCalendar();
    Passwoerter pw;
    QVERIFY(env.newEncrypted(pw, env.path(QStringLiteral("zu.db")), QStringLiteral("pw")));
    QCOMPARE(state(), (QList<bool>{false, true, true}));
    QVERIFY(env.win()->findChild<QMenu *>(QStringLiteral("mmd_Sperren")));
    QVERIFY(env.noStrayBoxes());
}

// The plain calendar is written encrypted to a new file, which is then the one in the window;
// the plain file stays unchanged and the user is told where it is.
void TestVerschluesseltFenster::encryptOpenCalendar() {
    CryptEnv env;
    QVERIFY(env.ready());
    const QString plain = env.path(QStringLiteral("offen.db"));
    QVERIFY(env.newCalendar(plain));
    QVERIFY(env.writeEntry(QStringLiteral("Alter Text")));
    const QByteArray plainBefore = fileBytes(plain);
    const QString target = env.path(QStringLiteral("offen verschlüsselt.db"));
    Passwoerter pw;
    pw.queue << QStringLiteral("neu");
    env.answers->answerFile(target);
    env.answers->answerBox(QMessageBox::Ok);
    env.action("acliVerschluesseln")->trigger();
    QVERIFY(env.answers->waitDone());
    QCOMPARE(pw.seen.size(), 1); // the new password, not asked again to open
    QVERIFY(env.app->kalender().Verschluesselt());
    QCOMPARE(env.app->kalender().Pfad(), target);
    QVERIFY(TVerschluesselung::IstVerschluesselt(target));
    QCOMPARE(fileBytes(plain), plainBefore);
    const QStringList boxes = env.boxTexts();
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes.first().contains(plain));
    QVERIFY(boxes.first().contains(target));
    env.selectDay(QDate::currentDate());
    QCOMPARE(env.memo()->toPlainText(), QStringLiteral("Alter Text"));
    QVERIFY(env.win()->RecentFiles().contains(target));
    QVERIFY(env.noStrayBoxes());
}

void TestVerschluesseltFenster::changePassword() {
    CryptEnv env;
    QVERIFY(env.ready());
    Passwoerter pw;
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.newEncrypted(pw, file, QStringLiteral("alt")));
    QVERIFY(env.writeEntry(QStringLiteral("bleibt")));
    // a wrong current password changes nothing
    const QByteArray before = fileBytes(file);
    pw.queue << QStringLiteral("falsch");
    env.answers->answerBox(QMessageBox::Ok);
    env.action("acliPasswortAendern")->trigger();
    QVERIFY(env.answers->waitDone());
    QCOMPARE(env.boxTexts().last(),
             QStringLiteral("Das bisherige Passwort ist falsch. Das Passwort wurde nicht geändert."));
    QCOMPARE(fileBytes(file), before);

    pw.queue << QStringLiteral("alt") << QStringLiteral("neu");
    env.answers->answerBox(QMessageBox::Ok);
    env.action("acliPasswortAendern")->trigger();
    QVERIFY(env.answers->waitDone());
    QVERIFY(env.boxTexts().last().startsWith(QStringLiteral("Das Passwort wurde geändert.")));
    QVERIFY(pw.queue.isEmpty());
    try {
        TVerschluesselung::Lesen(file, TPasswort(QStringLiteral("alt")));
        QFAIL("the old password still opens the file");
    } catch (const TavolinError &e) {
        QCOMPARE(e.art(), TFehlerArt::FalschesPasswort);
    }
    env.closeCalendar();
    QVERIFY(env.openWith(pw, file, {"neu"}));
    env.selectDay(QDate::currentDate());
    QCOMPARE(env.memo()->toPlainText(), QStringLiteral("bleibt"));
    QVERIFY(env.noStrayBoxes());
}

// "Verschlüsselung aufheben…" writes a plain calendar beside and leaves the encrypted one.
void TestVerschluesseltFenster::plainCopy() {
    CryptEnv env;
    QVERIFY(env.ready());
    Passwoerter pw;
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.newEncrypted(pw, file, QStringLiteral("pw")));
    QVERIFY(env.writeEntry(QStringLiteral("lesbar")));
    const QByteArray before = fileBytes(file);
    const QString target = env.path(QStringLiteral("k unverschlüsselt.db"));
    // the encrypted file itself is never the target
    env.answers->answerFile(file);
    env.answers->answerBox(QMessageBox::Ok);
    env.action("acliEntschluesseln")->trigger();
    QVERIFY(env.answers->waitDone());
    QVERIFY(env.boxTexts().last().contains(QStringLiteral("existiert schon")));
    QCOMPARE(fileBytes(file), before);

    env.answers->answerFile(target);
    env.answers->answerBox(QMessageBox::No);
    env.action("acliEntschluesseln")->trigger();
    QVERIFY(env.answers->waitDone());
    QCOMPARE(fileBytes(file), before);
    QVERIFY(env.app->kalender().Verschluesselt());
    QVERIFY(!TVerschluesselung::IstVerschluesselt(target));
    QCOMPARE(sqlValue(target, QStringLiteral("SELECT EREIGNIS FROM TAGEBUCH")).toString(),
             QStringLiteral("lesbar"));
    QVERIFY(env.noStrayBoxes());
}

// A dump or book of an encrypted calendar leaves the encryption: asked first, "Nein" by default.
void TestVerschluesseltFenster::exportAsksFirst_data() {
    QTest::addColumn<QString>("action");
    QTest::newRow("Export") << "acliExportDB";
    QTest::newRow("Export Kontakte/Feiertage") << "mms_ExportKontakte";
    QTest::newRow("Buch") << "acliBuchExport";
}

void TestVerschluesseltFenster::exportAsksFirst() {
    QFETCH(QString, action);
    CryptEnv env;
    QVERIFY(env.ready());
    Passwoerter pw;
    QVERIFY(env.newEncrypted(pw, env.path(QStringLiteral("k.db")), QStringLiteral("pw")));
    const QStringList before = QDir(env.path(QString())).entryList(QDir::Files);
    env.answers->answerBox(QMessageBox::No);
    env.action(qPrintable(action))->trigger();
    QVERIFY(env.answers->waitDone());
    QCOMPARE(env.boxTexts(),
             QStringList{QStringLiteral(
                 "Die Sicherung ist nicht verschlüsselt. Trotzdem exportieren?")});
    QCOMPARE(env.answers->seen().last().vorgabe, int(QMessageBox::No));
    QCOMPARE(QDir(env.path(QString())).entryList(QDir::Files), before);
    // a plain calendar is exported without the question
    env.closeCalendar();
    QVERIFY(env.newCalendar(env.path(QStringLiteral("offen.db"))));
    env.answers->cancel();
    env.action(qPrintable(action))->trigger();
    QVERIFY(env.answers->waitDone());
    QCOMPARE(env.boxTexts().size(), 1);
    QVERIFY(env.noStrayBoxes());
}

// The lock saves the text being written, closes the calendar, and after the password is the
// same day again; the text is in the file.
void TestVerschluesseltFenster::lockSavesClosesAndReturns() {
    CryptEnv env;
    QVERIFY(env.ready());
    Passwoerter pw;
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.newEncrypted(pw, file, QStringLiteral("pw")));
    const QDate day(2023, 3, 14);
    env.selectDay(day);
    QVERIFY(env.writeEntry(QStringLiteral("erster Stand")));
    QVERIFY(env.focusMemo());
    QTest::keyClick(env.memo(), Qt::Key_A, Qt::ControlModifier);
    typeText(env.memo(), QStringLiteral("noch nicht gespeichert"));
    QVERIFY(env.MemoModified());
    bool sawLocked = false;
    int asked = 0;
    const TDlgPasswort::Antwort own = TDlgPasswort::setAntwort(
        [&](const TDlgPasswort::Anfrage &) -> std::optional<QString> {
            ++asked;
            // while it asks, the window shows nothing of the calendar
            sawLocked = !env.opt().isDBOpen() && env.memo()->toPlainText().isEmpty() &&
                        env.calName().contains(QStringLiteral("gesperrt"));
            return QStringLiteral("pw");
        });
    env.win()->Sperren();
    QCOMPARE(asked, 1);
    QVERIFY(sawLocked);
    QVERIFY(env.opt().isDBOpen());
    QCOMPARE(env.cal()->KalDatum(), day);
    QCOMPARE(env.memo()->toPlainText(), QStringLiteral("noch nicht gespeichert"));
    QVERIFY(!env.MemoModified());

    // cancelled: the calendar stays closed, nothing lost
    TDlgPasswort::setAntwort(
        [&](const TDlgPasswort::Anfrage &) -> std::optional<QString> { return std::nullopt; });
    env.win()->Sperren();
    QVERIFY(!env.opt().isDBOpen());
    TDlgPasswort::setAntwort(own);
    QVERIFY(env.openWith(pw, file, {"pw"}));
    env.selectDay(day);
    QCOMPARE(env.memo()->toPlainText(), QStringLiteral("noch nicht gespeichert"));
    QVERIFY(env.noStrayBoxes());
}

void TestVerschluesseltFenster::lockSettingRemembered() {
    QTemporaryDir dir;
    {
        CryptEnv env(dir);
        QVERIFY(env.ready());
        auto *menu = env.win()->findChild<QMenu *>(QStringLiteral("mmd_Sperren"));
        QVERIFY(menu);
        QAction *never = menu->findChild<QAction *>(QStringLiteral("mmd_Sperren0"));
        QVERIFY(never && never->isChecked()); // off by default
        menu->findChild<QAction *>(QStringLiteral("mmd_Sperren10"))->trigger();
        Passwoerter pw;
        QVERIFY(env.newEncrypted(pw, dir.filePath(QStringLiteral("k.db")), QStringLiteral("pw")));
        auto *timer = env.win()->findChild<QTimer *>(QStringLiteral("tim_Sperren"));
        QVERIFY(timer && timer->isActive());
        QCOMPARE(timer->interval(), 10 * 60 * 1000);
        env.closeCalendar();
        QVERIFY(!timer->isActive());
        env.win()->close();
    }
    CryptEnv env(dir);
    QVERIFY(env.ready());
    auto *menu = env.win()->findChild<QMenu *>(QStringLiteral("mmd_Sperren"));
    QVERIFY(menu->findChild<QAction *>(QStringLiteral("mmd_Sperren10"))->isChecked());
}

QTEST_MAIN(TestVerschluesseltFenster)
#include "tst_verschluesselt_fenster.moc"
