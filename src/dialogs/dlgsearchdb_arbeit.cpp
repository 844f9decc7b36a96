// The search dialog's work beside the GUI thread: the search itself, the backup copy and the
// bulk delete and category change.
#include "meldung.h"
#include "dlgsearchdb.h"

#include "ui_dlgsearchdb.h"

#include "kaldatmod.h"
#include "kalender.h"
#include "optionclass.h"
#include "sicherung.h"
#include "suchliste.h"
#include "workprogress.h"

#include <QThread>
#include <QTimer>

#include <exception>
#include <memory>

namespace {
// Work that ends within this many milliseconds is waited for without a turn of the event
// loop; longer waiting would show as a stall of the window.
constexpr int kKurz = 5;
} // namespace

bool TDlgSuchen::Nebenher(const QString &text, bool abbrechbar,
                          const std::function<void(TSuchSteuerung &)> &work) {
    auto steuerung = std::make_shared<TSuchSteuerung>();
    auto fehler = std::make_shared<std::exception_ptr>();
    QThread *thread = QThread::create([steuerung, fehler, work] {
        try {
            work(*steuerung);
        } catch (...) {
            *fehler = std::current_exception();
        }
    });
    m_busy = true;
    m_laufend = steuerung.get();
    m_laufendAbbrechbar = abbrechbar;
    const auto ende = qScopeGuard([this, thread] {
        thread->wait();
        delete thread;
        m_busy = false;
        m_laufend = nullptr;
        if (m_closeAfter) {
            m_closeAfter = false;
            QTimer::singleShot(0, this, &QWidget::close);
        }
    });
    thread->start();
    // short work ends without a turn of the event loop: nothing flickers, nothing else runs
    if (!thread->wait(QDeadlineTimer(kKurz)))
        TWorkProgress::Warte(
            this, QStringLiteral("dlgFortschritt"), windowTitle(), text, *thread,
            [steuerung] { return steuerung->Promille(); },
            abbrechbar ? std::function<void()>([steuerung] { steuerung->Abbrechen(); })
                       : std::function<void()>());
    if (*fehler) {
        try {
            std::rethrow_exception(*fehler);
        } catch (const TAbbruch &) {
            return false;
        }
    }
    return true;
}

void TDlgSuchen::Search(const TSuchBedingung &b, const TSuchKriterien &k) {
    TSuchListe *list = m_kdmod->suchQry();
    connect(m_kdmod.data(), &Tkdmod::OnSuchScroll, this, &TDlgSuchen::OnShowCurRec,
            Qt::UniqueConnection);
    // the file, or an encrypted calendar's image in memory
    const QString file = m_kalender.SqlName();
    try {
        std::vector<qint64> keys;
        TSuchListe::TErsteZeilen first;
        const TOptionClass &options = m_options;
        // the first rows too: at a million entries reading them held the window
        if (!Nebenher(tr("Das Tagebuch wird durchsucht …", "rssuchelaeuft"), true,
                      [&keys, &first, &options, file, b](TSuchSteuerung &s) {
                          keys = TSuchArbeit::Treffer(file, options, b, s);
                          if (s.Abgebrochen()) throw TAbbruch();
                          first = TSuchListe::ErsteZeilen(file, keys, options);
                      })) {
            // cancelled: the last hits stay
            UpdateStatus(m_connected);
            return;
        }
        list->Close();
        m_options.aktSrchRecord = 0;
        m_bedingung = b;
        m_kriterien = k;
        // the first hit becomes current: the list hands it back (Tkdmod::suchQryAfterScroll)
        list->Open(m_kalender.SuchVerbindung(), std::move(keys), m_options, std::move(first));
    } catch (const TavolinError &e) {
        list->Close();
        m_options.aktSrchRecord = 0;
        TMeldung::ShowError(tr("Fehler beim Laden der Suchergebnisse:", "err_load_suche") +
                                QLatin1Char('\n') + e.message());
    }
    UpdateStatus(m_connected);
}

// --- bulk operations ---

QString TDlgSuchen::AnzahlZeile(qint64 count) {
    return count == 1 ? tr("Es ist 1 Eintrag.", "rsanzahl1")
                      : tr("Es sind %1 Einträge.", "rsanzahl").arg(count);
}

bool TDlgSuchen::SicherungVor(const QString &trotzdem) {
    // changed hits cannot be brought back: keep the calendar as it is now (an encrypted one
    // as its file, which holds every change once it is saved)
    const QString file = m_kalender.Pfad();
    auto sicherung = std::make_shared<TSicherung>();
    try {
        m_kalender.Speichern();
        auto schluessel = m_kalender.Schluessel();
        Nebenher(tr("Eine Sicherungskopie wird angelegt …", "rssicherunglaeuft"), false,
                 [sicherung, file, schluessel](TSuchSteuerung &) {
                     sicherung->SichernDatei(file, schluessel);
                 });
        return true;
    } catch (const TavolinError &e) {
        return TMeldung::ShowQuestion(TSicherung::FehlerText(e.message()) +
                                          QStringLiteral("\n\n") + trotzdem) == TMeldung::Wahl::Ja;
    }
}

void TDlgSuchen::btnDeleteClick() {
    TMeldung::Guard([this] {
        if (!m_connected || !m_kdmod || m_busy || m_options.KalNurLesen()) return;
        // No is the default: a slip of the Enter key must not delete a whole hit list
        if (TMeldung::ShowQuestion(tr("Alle diese Einträge wirklich löschen?", "do_loeschen") +
                                       QLatin1Char('\n') + AnzahlZeile(HitCount()),
                                   TMeldung::Vorgabe::Nein) != TMeldung::Wahl::Ja)
            return;
        if (!SicherungVor(tr("Trotzdem löschen?", "do_trotzdem_loeschen"))) return;
        TSuchListe *list = m_kdmod->suchQry();
        const QString file = m_kalender.SqlName();
        try {
            // read by the work in place: the hit list changes only when no work runs
            const std::vector<qint64> &keys = list->Keys();
            const TOptionClass &options = m_options;
            qint64 deleted = 0;
            Nebenher(tr("Die gefundenen Einträge werden gelöscht …", "rsloeschenlaeuft"), false,
                     [&](TSuchSteuerung &s) {
                         deleted = TSuchArbeit::Loeschen(file, options, keys, s);
                     });
            list->Close();
            if (deleted > 0) m_options.setKalGeaendert(true);
            // the hit list is gone: no hit is current any more
            m_kdmod->suchQryAfterScroll();
            // an encrypted calendar writes its file now
            m_kalender.Speichern();
        } catch (const TavolinError &e) {
            TMeldung::ShowError(
                tr("Fehler beim Löschen der Suchergebnisse:", "error_delete_entrie") +
                QLatin1Char('\n') + e.message());
        }
        UpdateStatus(m_connected);
    });
}

void TDlgSuchen::btnChgKatClick() {
    TMeldung::Guard([this] {
        if (!m_connected || !m_kdmod || m_busy || HitCount() <= 0 || m_options.KalNurLesen())
            return;
        // the target is what the user chose, never the default of a box that is switched off
        const int position = ui->cobKategorie->currentIndex();
        if (!ui->cobKategorie->isEnabled() || position < 0) {
            TMeldung::ShowInfo(tr("Bitte kreuzen Sie „...Kategorie“ an und wählen Sie die "
                                      "Kategorie, die alle gefundenen Einträge erhalten sollen.",
                                      "rskategoriewaehlen"));
            return;
        }
        const QString name = ui->cobKategorie->currentText();
        if (TMeldung::ShowQuestion(
                tr("Alle diese Kategorien wirklich ändern?", "do_kategorie") + QLatin1Char('\n') +
                    AnzahlZeile(HitCount()) + QStringLiteral("\n\n") +
                    tr("Neue Kategorie: „%1“", "do_kategorie_neu").arg(name),
                TMeldung::Vorgabe::Nein) != TMeldung::Wahl::Ja)
            return;
        if (!SicherungVor(tr("Trotzdem ändern?", "do_trotzdem_aendern"))) return;
        const QString file = m_kalender.SqlName();
        try {
            const std::vector<qint64> &keys = m_kdmod->suchQry()->Keys();
            const TOptionClass &options = m_options;
            qint64 changed = 0;
            Nebenher(tr("Die Kategorie wird geändert …", "rskategorielaeuft"), false,
                     [&](TSuchSteuerung &s) {
                         changed =
                             TSuchArbeit::KategorieSetzen(file, options, keys, position + 1, s);
                     });
            if (changed > 0) m_options.setKalGeaendert(true);
            m_kalender.Speichern();
        } catch (const TavolinError &e) {
            TMeldung::ShowError(tr("Fehler beim Ändern der Kategorie:", "error_change_katego") +
                                    QLatin1Char('\n') + e.message());
        }
        // the same search again, so the grid shows what is stored now
        Search(m_bedingung, m_kriterien);
    });
}

