// Encrypted calendars in the window: the password when one is opened or made, the commands
// that encrypt, change the password or write a plain copy, the lock after idle minutes, and
// the question before the diary leaves the encryption in an export.
#include "tvmain.h"

#include "ui_tvmain.h"

#include "commandicons.h"
#include "dateiwahl.h"
#include "dlgpasswort.h"
#include "dtavolin.h"
#include "meldung.h"
#include "optionclass.h"
#include "sicherung.h"
#include "verschluesselung.h"

#include <QActionGroup>
#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QMenu>
#include <QSignalBlocker>
#include <QTimer>

namespace {
const QString kSperrenSetting = QStringLiteral("sperrenNachMinuten");
constexpr int kSperrMinuten[] = {0, 5, 10, 15, 30, 60};

// Restarts the lock's timer on every input the application gets, in any of its windows.
class TEingabeWaechter : public QObject {
public:
    TEingabeWaechter(QTimer *timer, QObject *parent) : QObject(parent), m_timer(timer) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::InputMethod:
            if (m_timer->isActive()) m_timer->start();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QTimer *m_timer;
};

// The wait cursor while a key is derived and the whole diary encrypted or decrypted.
struct TWarteCursor {
    TWarteCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWarteCursor() { QApplication::restoreOverrideCursor(); }
    TWarteCursor(const TWarteCursor &) = delete;
    TWarteCursor &operator=(const TWarteCursor &) = delete;
};
} // namespace

void TtvMainForm::SetupVerschluesselung() {
    const auto make = [this](const char *name, const QString &text, const QString &tip,
                             void (TtvMainForm::*handler)()) {
        auto *a = new QAction(CommandIcon(24), text, this);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(tip);
        connect(a, &QAction::triggered, this, handler);
        addAction(a);
        return a;
    };
    acliVerschluesseln = make("acliVerschluesseln", tr("Verschlüsseln…", "rsverschluesseln"),
                              tr("Den Kalender mit einem Passwort verschlüsselt in eine neue "
                                 "Datei schreiben und diese öffnen",
                                 "tip_verschluesseln"),
                              &TtvMainForm::acliVerschluesselnExecute);
    acliPasswortAendern = make("acliPasswortAendern", tr("Passwort ändern…", "rspasswortaendern"),
                               tr("Das Passwort des verschlüsselten Kalenders ändern",
                                  "tip_passwortaendern"),
                               &TtvMainForm::acliPasswortAendernExecute);
    acliEntschluesseln =
        make("acliEntschluesseln", tr("Verschlüsselung aufheben…", "rsentschluesseln"),
             tr("Den verschlüsselten Kalender unverschlüsselt in eine neue Datei schreiben",
                "tip_entschluesseln"),
             &TtvMainForm::acliEntschluesselnExecute);

    mmd_Sperren = new QMenu(tr("Sperren nach … Minuten ohne Eingabe", "mmd_Sperren"), this);
    mmd_Sperren->setObjectName(QStringLiteral("mmd_Sperren"));
    mmd_Sperren->setIcon(CommandIcon(24));
    mmd_Sperren->menuAction()->setObjectName(QStringLiteral("mmd_Sperren"));
    auto *gruppe = new QActionGroup(mmd_Sperren);
    for (const int minuten : kSperrMinuten) {
        QAction *a = mmd_Sperren->addAction(
            minuten == 0 ? tr("Nie", "rssperrennie")
                         : tr("Nach %1 Minuten", "rssperrennach").arg(minuten));
        a->setObjectName(QStringLiteral("mmd_Sperren%1").arg(minuten));
        a->setCheckable(true);
        a->setChecked(minuten == 0);
        gruppe->addAction(a);
        connect(a, &QAction::triggered, this, [this, minuten] { setSperrenNach(minuten); });
    }

    m_sperrTimer = new QTimer(this);
    m_sperrTimer->setObjectName(QStringLiteral("tim_Sperren"));
    m_sperrTimer->setSingleShot(true);
    connect(m_sperrTimer, &QTimer::timeout, this, &TtvMainForm::Sperren);
    qApp->installEventFilter(new TEingabeWaechter(m_sperrTimer, this));
}

void TtvMainForm::SperrenLaden() {
    // only the choices the menu offers; anything else in the file means "never"
    const int gewaehlt = xmlMainForm.ReadString(kSperrenSetting).toInt();
    QAction *a = mmd_Sperren->findChild<QAction *>(QStringLiteral("mmd_Sperren%1").arg(gewaehlt));
    if (!a) return;
    a->setChecked(true);
    m_sperrMinuten = gewaehlt;
    VerschluesselungZeigen();
}

void TtvMainForm::setSperrenNach(int minuten) {
    m_sperrMinuten = minuten;
    xmlMainForm.WriteString(kSperrenSetting, QString::number(minuten));
    VerschluesselungZeigen();
}

void TtvMainForm::VerschluesselungZeigen() {
    if (!acliVerschluesseln) return;
    const bool open = m_options.isDBOpen();
    const bool nurLesen = open && m_options.KalNurLesen();
    const bool verschluesselt = open && m_kalender.Verschluesselt();
    acliVerschluesseln->setEnabled(open && !nurLesen && !verschluesselt);
    acliPasswortAendern->setEnabled(verschluesselt && !nurLesen);
    acliEntschluesseln->setEnabled(verschluesselt);
    const bool sperren = verschluesselt && m_sperrMinuten > 0;
    if (!sperren) {
        m_sperrTimer->stop();
    } else if (!m_sperrTimer->isActive() || m_sperrTimer->interval() != m_sperrMinuten * 60000) {
        m_sperrTimer->start(m_sperrMinuten * 60000);
    }
}

bool TtvMainForm::PasswortOeffnen() {
    const QString titel = m_options.ProgShrtName();
    const QString frage =
        tr("Der Kalender „%1“ ist verschlüsselt. Bitte geben Sie sein Passwort ein.",
           "rspasswortfrage")
            .arg(m_kalender.Name());
    // the password just given for a new or newly encrypted calendar is not asked again
    if (m_naechstesPasswort) {
        TPasswort pw = std::move(*m_naechstesPasswort);
        m_naechstesPasswort.reset();
        TWarteCursor warten;
        m_kalender.Oeffnen(pw);
        return true;
    }
    QString hinweis;
    constexpr int kVersuche = 3;
    for (int versuch = 0; versuch < kVersuche; ++versuch) {
        std::optional<TPasswort> pw = TDlgPasswort::Abfragen(this, titel, frage, hinweis);
        if (!pw) return false;
        try {
            TWarteCursor warten;
            m_kalender.Oeffnen(*pw);
            return true;
        } catch (const TavolinError &e) {
            // a damaged file is told as such by the caller, never as a wrong password
            if (e.art() != TFehlerArt::FalschesPasswort) throw;
        }
        hinweis = tr("Das Passwort ist falsch. Bitte versuchen Sie es noch einmal.",
                     "rspasswortnochmal");
    }
    TellError(tr("Das Passwort ist dreimal falsch eingegeben worden. Der Kalender wurde nicht "
                 "geöffnet.",
                 "err_passwort_dreimal"));
    return false;
}

std::optional<TPasswort> TtvMainForm::NeuesPasswortFragen(const QString &kalender) {
    return TDlgPasswort::NeuesPasswort(
        this, m_options.ProgShrtName(),
        tr("Das Passwort für „%1“. Ohne dieses Passwort lässt sich der Kalender nicht mehr "
           "öffnen: niemand kann es wiederherstellen.",
           "rsneuespasswort")
            .arg(kalender));
}

bool TtvMainForm::UnverschluesseltExportieren() {
    if (!m_options.isDBOpen() || !m_kalender.Verschluesselt()) return true;
    return TMeldung::ShowQuestion(tr("Die Sicherung ist nicht verschlüsselt. Trotzdem exportieren?",
                                     "rsexportunverschluesselt"),
                                  TMeldung::Vorgabe::Nein) == TMeldung::Wahl::Ja;
}

namespace {
// A name for a new file beside `pfad`: its base name with `zusatz`, ".db".
QString nebenName(const QString &pfad, const QString &zusatz) {
    return QFileInfo(pfad).completeBaseName() + QLatin1Char(' ') + zusatz + QStringLiteral(".db");
}
} // namespace

QString TtvMainForm::NeueKalenderDatei(const QString &titel, const QString &name) {
    TDateiWahl wahl;
    wahl.art = TDateiWahl::Art::Speichern;
    wahl.objectName = QStringLiteral("kalSaveDialog");
    wahl.titel = titel;
    wahl.filter = TOptionClass::FileDialogFilters(m_options.DatenbankFilter());
    wahl.endung = QStringLiteral("db");
    wahl.ordner = QFileInfo(m_kalender.Pfad()).absolutePath();
    wahl.datei = name;
    const QString gewaehlt = wahl.Waehle(this);
    if (gewaehlt.isEmpty()) return QString();
    const QFileInfo ziel(gewaehlt);
    if (ziel.exists() || ziel == QFileInfo(m_kalender.Pfad()))
        throw TavolinError(tr("Die Datei „%1“ existiert schon. Bitte wählen Sie einen neuen Namen.",
                              "err_ziel_existiert")
                               .arg(ziel.absoluteFilePath()));
    return ziel.absoluteFilePath();
}

void TtvMainForm::acliVerschluesselnExecute() {
    Command([this] {
        if (!m_options.isDBOpen() || m_options.KalNurLesen() || m_kalender.Verschluesselt())
            return;
        if (!CommitPendingEdit()) return;
        const QString alt = m_kalender.Pfad();
        const QString ziel = NeueKalenderDatei(
            m_options.ProgShrtName() + tr(" verschlüsselt speichern", "do_verschluesselt_datei"),
            nebenName(alt, tr("verschlüsselt", "rsnameverschluesselt")));
        if (ziel.isEmpty()) return;
        std::optional<TPasswort> pw = NeuesPasswortFragen(QFileInfo(ziel).fileName());
        if (!pw) return;
        {
            TWarteCursor warten;
            m_kalender.VerschluesseltSpeichern(ziel, *pw);
        }
        // from now on the encrypted one is the calendar in the window
        m_naechstesPasswort = std::move(pw);
        OpenChosenFile(ziel);
        m_naechstesPasswort.reset();
        if (!m_options.isDBOpen()) return;
        TMeldung::ShowInfo(
            tr("Der Kalender ist jetzt verschlüsselt gespeichert und geöffnet:\n%1\n\n"
               "Die unverschlüsselte Datei besteht weiterhin und ist für jeden lesbar, der "
               "an sie herankommt:\n%2\nIhre Sicherungskopien sind ebenfalls unverschlüsselt "
               "(im Ordner %3). Löschen Sie sie selbst, wenn sie nicht mehr gebraucht werden.",
               "rsverschluesselt_fertig")
                .arg(ziel, alt, TSicherung::Ordner()));
    });
}

void TtvMainForm::acliPasswortAendernExecute() {
    Command([this] {
        if (!m_options.isDBOpen() || m_options.KalNurLesen() || !m_kalender.Verschluesselt())
            return;
        if (!CommitPendingEdit()) return;
        // whoever sits at an unlocked window does not change the password without knowing it
        std::optional<TPasswort> bisher = TDlgPasswort::Abfragen(
            this, m_options.ProgShrtName(),
            tr("Das bisherige Passwort von „%1“:", "rspasswortbisher").arg(m_kalender.Name()));
        if (!bisher) return;
        {
            TWarteCursor warten;
            m_kalender.Speichern();
            try {
                TVerschluesselung::Lesen(m_kalender.Pfad(), *bisher);
            } catch (const TavolinError &e) {
                if (e.art() != TFehlerArt::FalschesPasswort) throw;
                throw TavolinError(tr("Das bisherige Passwort ist falsch. Das Passwort wurde "
                                      "nicht geändert.",
                                      "err_passwort_bisher"),
                                   TFehlerArt::FalschesPasswort);
            }
        }
        std::optional<TPasswort> neu = NeuesPasswortFragen(m_kalender.Name());
        if (!neu) return;
        {
            TWarteCursor warten;
            m_kalender.PasswortAendern(*neu);
        }
        TMeldung::ShowInfo(tr("Das Passwort wurde geändert. Sicherungskopien von vorher lassen "
                              "sich weiterhin nur mit dem bisherigen Passwort öffnen.",
                              "rspasswort_geaendert"));
    });
}

void TtvMainForm::acliEntschluesselnExecute() {
    Command([this] {
        if (!m_options.isDBOpen() || !m_kalender.Verschluesselt()) return;
        if (!CommitPendingEdit()) return;
        const QString ziel = NeueKalenderDatei(
            m_options.ProgShrtName() + tr(" unverschlüsselt speichern", "do_unverschluesselt_datei"),
            nebenName(m_kalender.Pfad(), tr("unverschlüsselt", "rsnameunverschluesselt")));
        if (ziel.isEmpty()) return;
        {
            TWarteCursor warten;
            m_kalender.UnverschluesseltSpeichern(ziel);
        }
        if (TMeldung::ShowQuestion(
                tr("Eine unverschlüsselte Kopie des Kalenders steht jetzt in\n%1\nDer "
                   "verschlüsselte Kalender ist unverändert.\n\nDie unverschlüsselte Kopie jetzt "
                   "öffnen?",
                   "rsentschluesselt_fertig")
                    .arg(ziel),
                TMeldung::Vorgabe::Nein) == TMeldung::Wahl::Ja)
            OpenChosenFile(ziel);
    });
}

void TtvMainForm::Sperren() {
    TMeldung::Guard([this] {
        if (!m_options.isDBOpen() || !m_kalender.Verschluesselt()) return;
        // a dialog of its own works on the calendar: locked once it is closed and idle again
        if (QApplication::activeModalWidget() || QApplication::activePopupWidget() ||
            m_holdCheck > 0) {
            m_sperrTimer->start();
            return;
        }
        // the text in the memo is saved first; when that fails it stays, and so does the window
        if (!CommitPendingEdit()) {
            m_sperrTimer->start();
            return;
        }
        try {
            m_kalender.Speichern();
        } catch (const TavolinError &e) {
            m_sperrTimer->start();
            TMeldung::ShowError(e.message());
            return;
        }
        const QDate tag = dtval->KalDatum();
        const qint64 index = m_options.TagAktIndex();
        const QString pfad = m_kalender.Pfad();
        FinishCheck();
        CloseCalendar();
        {
            const QSignalBlocker quiet(ui->chb_Kategorie);
            ui->chb_Kategorie->setCurrentIndex(0);
        }
        SetMemoText(QString());
        ShowStatus(false);
        m_gesperrt = true;
        ui->lab_CalName->setText(tr("Kalender: %1 ist gesperrt.", "rsgesperrt")
                                     .arg(QFileInfo(pfad).fileName()));
        OneBox([&] {
            m_options.setisDBOpen(OpenCalendar());
            OpenSequence(0, true);
        });
        m_gesperrt = false;
        ShowStatus(m_options.isDBOpen());
        if (m_options.isDBOpen()) GeheZu(tag, index);
    });
}
