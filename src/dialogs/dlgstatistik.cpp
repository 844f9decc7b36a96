/*
 * Builds the statistics dialog and the TBalkenDiagramm bar chart its pages use. Execute calls
 * Berechne, which counts the calendar given by setQuelle on a thread of its own through its own
 * TRueckblickVerbindung. If that thread takes longer than 20 ms, a window-modal progress dialog
 * polls its per-mille value and can cancel it. A result goes into m_s, and Fuelle writes it into
 * the overview labels, the years table and the three charts. A cancel returns false so the dialog
 * is not shown; an error shows the empty text and is thrown to the caller, and Leer hides the tabs
 * behind a single text line.
 */
#include "dlgstatistik.h"

#include "meldung.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {
// Height in pixels of one chart row; the size hints are rows times this plus 4.
constexpr int kZeile = 22;
// Digits grouped by the default locale, as in the chart values and the overview figures.
QString Zahl(qint64 n) {
    return QLocale().toString(n);
}
} // namespace

// --- the bars ---

TBalkenDiagramm::TBalkenDiagramm(QWidget *parent) : QWidget(parent) {
    // The height is fixed to the size hint, which grows with the number of names, so a long list
    // scrolls in its scroll area instead of squeezing the rows.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TBalkenDiagramm::setDaten(const QStringList &namen, const QList<qint64> &werte) {
    m_namen = namen;
    m_werte = werte;
    // Padded with zeros so paintEvent can read a value for every name; surplus values are kept but
    // never drawn, since painting goes by the names.
    while (m_werte.size() < m_namen.size())
        m_werte << 0;
    // The size hint depends on the number of names, so the layout must be told of the change.
    updateGeometry();
    update();
}

int TBalkenDiagramm::Beschriftungsbreite() const {
    // A third of the width, held between 80 and 240 px: 600 px wide gives 200, 900 gives 240, 150
    // gives 80.
    return std::clamp(width() / 3, 80, 240);
}

QStringList TBalkenDiagramm::Beschriftungen() const {
    const QFontMetrics fm(font());
    QStringList texte;
    for (QString name : m_namen) {
        // one line: a name may hold line breaks, and nothing in it is markup or a shortcut
        for (QChar &c : name)
            if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))
                c = QLatin1Char(' ');
        // Elided to 8 px less than the column, the same width paintEvent draws the label into.
        texte << fm.elidedText(name, Qt::ElideRight, Beschriftungsbreite() - 8);
    }
    return texte;
}

QSize TBalkenDiagramm::sizeHint() const {
    // At least one row high when there are no names: 0 names give 26 px, 10 names give 224 px.
    return {480, std::max(1, int(m_namen.size())) * kZeile + 4};
}

QSize TBalkenDiagramm::minimumSizeHint() const {
    return {260, std::max(1, int(m_namen.size())) * kZeile + 4};
}

void TBalkenDiagramm::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const QPalette &pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Base));
    const QFontMetrics fm(font());
    const QStringList texte = Beschriftungen();
    const int links = Beschriftungsbreite();
    // Starting at 1 keeps the division below from dividing by zero when every value is 0 or there
    // are none.
    qint64 max = 1;
    for (qint64 w : m_werte)
        max = std::max(max, w);
    // The value column is as wide as the largest value's text, so every number fits behind the
    // longest bar.
    int zahlBreite = fm.horizontalAdvance(Zahl(max)) + 8;
    const int balkenBreite = std::max(10, width() - links - zahlBreite - 8);
    for (int i = 0; i < texte.size(); ++i) {
        const int y = 2 + i * kZeile;
        p.setPen(pal.color(QPalette::Text));
        p.drawText(QRect(4, y, links - 8, kZeile), Qt::AlignRight | Qt::AlignVCenter, texte.at(i));
        // Bar length is the value's share of the largest: 50 of a largest 200 on 400 px of bar
        // area gives 100 px.
        const int b = int(double(m_werte.at(i)) * balkenBreite / double(max));
        // A positive value keeps at least 1 px so it stays visible beside large ones; a zero draws
        // no bar.
        p.fillRect(QRect(links, y + 4, std::max(b, m_werte.at(i) > 0 ? 1 : 0), kZeile - 8),
                   pal.color(QPalette::Highlight));
        p.setPen(pal.color(QPalette::Text));
        p.drawText(QRect(links + b + 4, y, zahlBreite, kZeile), Qt::AlignLeft | Qt::AlignVCenter,
                   Zahl(m_werte.at(i)));
    }
}

// --- the dialog ---

TDlgStatistik::TDlgStatistik(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgStatistik"));
    setWindowTitle(tr("Statistik", "rsstatistik"));
    auto *lay = new QVBoxLayout(this);
    lab_Leer = new QLabel(this);
    lab_Leer->setObjectName(QStringLiteral("lab_Leer"));
    lab_Leer->setAlignment(Qt::AlignCenter);
    lab_Leer->setWordWrap(true);
    lab_Leer->setTextFormat(Qt::PlainText);
    lay->addWidget(lab_Leer, 1);
    tab_Seiten = new QTabWidget(this);
    tab_Seiten->setObjectName(QStringLiteral("tab_Seiten"));
    lay->addWidget(tab_Seiten, 1);

    // the overview: figures in words, the years as a table
    pan_Uebersicht = new QWidget;
    pan_Uebersicht->setObjectName(QStringLiteral("pan_Uebersicht"));
    auto *ueber = new QHBoxLayout(pan_Uebersicht);
    auto *form = new QFormLayout;
    // Eight label pairs: Fuelle builds seven rows always and an eighth only for entries without a
    // valid date, hiding the pairs it does not use.
    for (int i = 0; i < 8; ++i) {
        auto *name = new QLabel(pan_Uebersicht);
        auto *wert = new QLabel(pan_Uebersicht);
        name->setObjectName(QStringLiteral("lab_Name%1").arg(i));
        wert->setObjectName(QStringLiteral("lab_Wert%1").arg(i));
        name->setTextFormat(Qt::PlainText);
        wert->setTextFormat(Qt::PlainText);
        wert->setWordWrap(true);
        form->addRow(name, wert);
        m_zeilen << qMakePair(name, wert);
    }
    ueber->addLayout(form, 1);
    grd_Jahre = new QTableWidget(0, 4, pan_Uebersicht);
    grd_Jahre->setObjectName(QStringLiteral("grd_Jahre"));
    grd_Jahre->setHorizontalHeaderLabels(
        {tr("Jahr", "rsstat_jahr"), tr("Einträge", "rsstat_eintraege"),
         tr("Wörter", "rsstat_woerter"), tr("Zeichen", "rsstat_zeichen")});
    grd_Jahre->verticalHeader()->hide();
    grd_Jahre->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grd_Jahre->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    ueber->addWidget(grd_Jahre, 1);
    tab_Seiten->addTab(pan_Uebersicht, tr("Übersicht", "rsstat_uebersicht"));

    // Each chart sits in a scroll area that resizes it, so its width follows the page while its
    // height comes from its fixed size hint.
    const auto seite = [this](TBalkenDiagramm *&chart, const char *name, const QString &titel) {
        auto *scroll = new QScrollArea;
        scroll->setObjectName(QLatin1String(name) + QStringLiteral("Rahmen"));
        scroll->setWidgetResizable(true);
        chart = new TBalkenDiagramm;
        chart->setObjectName(QLatin1String(name));
        scroll->setWidget(chart);
        tab_Seiten->addTab(scroll, titel);
    };
    seite(m_kategorien, "dia_Kategorien", tr("Kategorien", "rsstat_kategorien"));
    seite(m_monate, "dia_Monate", tr("Monate", "rsstat_monate"));
    seite(m_jahre, "dia_Jahre", tr("Jahre", "rsstat_jahre"));

    auto *fuss = new QHBoxLayout;
    fuss->addStretch(1);
    auto *schliessen = new QPushButton(tr("Schließen", "rsschliessen"), this);
    schliessen->setObjectName(QStringLiteral("btn_Schliessen"));
    connect(schliessen, &QPushButton::clicked, this, &QDialog::accept);
    fuss->addWidget(schliessen);
    lay->addLayout(fuss);
    // fits a screen of 1024 x 600 with the window frame
    resize(820, 500);
    // Starts on the empty text until Berechne brings a result.
    Leer(tr("Kein Kalender geöffnet.\nÖffnen Sie einen Kalender, um seine Statistik zu sehen.",
            "rsstat_leer"));
}

// Only stores the source; nothing is counted until Berechne runs.
void TDlgStatistik::setQuelle(const QString &file, const QDate &heute) {
    m_file = file;
    m_heute = heute;
}

void TDlgStatistik::Leer(const QString &text) {
    // Clears the last result so no figures of an earlier calendar remain behind the empty text.
    m_s = TRueckblick::TStatistik();
    lab_Leer->setText(text);
    lab_Leer->show();
    tab_Seiten->hide();
}

bool TDlgStatistik::Berechne() {
    // Without a calendar the dialog still opens, showing only the empty text.
    if (m_file.isEmpty()) {
        Leer(tr("Kein Kalender geöffnet.\nÖffnen Sie einen Kalender, um seine Statistik zu sehen.",
                "rsstat_leer"));
        return true;
    }
    // Shared pointers keep the thread's control, result and outcome flags alive whatever order the
    // thread and this method end in; file and day are copied so the thread reads no member.
    auto steuerung = std::make_shared<TRueckblick::TSteuerung>();
    auto ergebnis = std::make_shared<TRueckblick::TStatistik>();
    auto fehler = std::make_shared<QString>();
    auto abgebrochen = std::make_shared<bool>(false);
    const QString file = m_file;
    const QDate heute = m_heute;
    QThread *thread = QThread::create([steuerung, ergebnis, fehler, abgebrochen, file, heute] {
        try {
            TRueckblickVerbindung c(file);
            *ergebnis = TRueckblick::Statistik(c.db(), heute, steuerung.get());
        } catch (const TRueckblick::TAbbruch &) {
            *abgebrochen = true;
        } catch (const TavolinError &e) {
            *fehler = e.message();
        } catch (...) {
            *fehler = tr("Unbekannter Fehler.", "rsunbekannt");
        }
    });
    thread->setObjectName(QStringLiteral("thrStatistik"));
    thread->start();
    // a small diary is counted before anything would show
    if (!thread->wait(QDeadlineTimer(20))) {
        QProgressDialog progress(tr("Das Tagebuch wird gezählt …", "rsstat_laeuft"),
                                 tr("Abbrechen", "rsabbrechen"), 0, 1000, parentWidget());
        progress.setObjectName(QStringLiteral("dlgFortschritt"));
        progress.setWindowTitle(windowTitle());
        progress.setWindowModality(Qt::WindowModal);
        // With auto-close and auto-reset off, reaching a value does not close the dialog; it ends
        // only through reset below, and a minimum duration of 300 ms keeps it hidden for short
        // counts.
        progress.setAutoClose(false);
        progress.setAutoReset(false);
        progress.setMinimumDuration(300);
        connect(&progress, &QProgressDialog::canceled, &progress,
                [steuerung] { steuerung->Abbrechen(); });
        QTimer tick;
        tick.setInterval(50);
        connect(&tick, &QTimer::timeout, &progress, [&progress, steuerung] {
            // The value is held at 999 at most, below the range's maximum of 1000.
            progress.setValue(std::min(999, steuerung->Promille()));
        });
        QEventLoop loop;
        connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
        // Checked after connecting finished, so a thread that ended in between cannot leave the
        // loop waiting for a signal that already came.
        if (!thread->isFinished()) {
            tick.start();
            loop.exec();
        }
        tick.stop();
        progress.reset();
    }
    // Joins the thread on every path before it is deleted and its results are read.
    thread->wait();
    delete thread;
    if (*abgebrochen) return false;
    if (!fehler->isEmpty()) {
        // The empty text replaces any earlier result before the error goes to the caller.
        Leer(tr("Die Statistik konnte nicht berechnet werden.", "rsstat_fehler"));
        throw TavolinError(tr("Die Statistik konnte nicht berechnet werden:", "rsstat_fehler_box") +
                           QLatin1Char('\n') + *fehler);
    }
    m_s = std::move(*ergebnis);
    Fuelle();
    return true;
}

void TDlgStatistik::Execute() {
    bool weiter = true;
    // When Berechne throws, the assignment does not happen and weiter stays true; it is false only
    // after a cancel.
    TMeldung::Guard([this, &weiter] { weiter = Berechne(); });
    if (weiter) exec();
}

QStringList TDlgStatistik::Uebersicht() const {
    QStringList lines;
    for (const auto &z : m_zeilen)
        if (z.first->isVisibleTo(pan_Uebersicht))
            lines << z.first->text() + QLatin1Char(' ') + z.second->text();
    return lines;
}

void TDlgStatistik::Fuelle() {
    const TRueckblick::TStatistik &s = m_s;
    lab_Leer->hide();
    tab_Seiten->show();
    const QLocale locale;
    const auto tag = [&locale](const QDate &d) {
        return locale.toString(d, QStringLiteral("dd.MM.yyyy"));
    };
    const auto tage = [](qint64 n) {
        return n == 1 ? tr("1 Tag", "rsstat_1tag") : tr("%1 Tage", "rsstat_tage").arg(Zahl(n));
    };
    QList<QPair<QString, QString>> rows;
    rows << qMakePair(tr("Einträge:", "rsstat_l_eintraege"), Zahl(s.Gesamt.Eintraege))
         << qMakePair(tr("Wörter:", "rsstat_l_woerter"), Zahl(s.Gesamt.Woerter))
         << qMakePair(tr("Zeichen:", "rsstat_l_zeichen"), Zahl(s.Gesamt.Zeichen))
         << qMakePair(tr("Tage mit Einträgen:", "rsstat_l_tage"), Zahl(s.Tage));
    // The last day of the longest streak is its first plus the length less one: 5 days from 01.03.
    // end on 05.03.
    rows << qMakePair(tr("Längste Serie:", "rsstat_l_laengste"),
                      s.LaengsteSerie == 0
                          ? tr("keine", "rsstat_keine")
                          : tr("%1, vom %2 bis %3", "rsstat_serie")
                                .arg(tage(s.LaengsteSerie), tag(s.LaengsteVon),
                                     tag(s.LaengsteVon.addDays(s.LaengsteSerie - 1))));
    rows << qMakePair(
        tr("Aktuelle Serie:", "rsstat_l_aktuell"),
        s.AktuelleSerie == 0
            ? tr("keine", "rsstat_keine")
            : tr("%1, seit %2", "rsstat_seit").arg(tage(s.AktuelleSerie), tag(s.AktuellVon)));
    // Weekday 0 means none; otherwise the number goes to QLocale::dayName as it is and, less one,
    // indexes JeWochentag.
    rows << qMakePair(tr("Meistgeschriebener Wochentag:", "rsstat_l_wochentag"),
                      s.LiebsterWochentag == 0
                          ? tr("keiner", "rsstat_keiner")
                          : tr("%1 (%2 Einträge)", "rsstat_wochentag")
                                .arg(locale.dayName(s.LiebsterWochentag),
                                     Zahl(s.JeWochentag[std::size_t(s.LiebsterWochentag - 1)])));
    if (s.OhneDatum > 0)
        rows << qMakePair(tr("Ohne gültiges Datum:", "rsstat_l_ohnedatum"), Zahl(s.OhneDatum));
    // Rows past the built ones hide both labels, so a count without the optional eighth row shows
    // no leftover text.
    for (int i = 0; i < m_zeilen.size(); ++i) {
        const bool da = i < rows.size();
        m_zeilen[i].first->setVisible(da);
        m_zeilen[i].second->setVisible(da);
        if (!da) continue;
        m_zeilen[i].first->setText(rows.at(i).first);
        m_zeilen[i].second->setText(rows.at(i).second);
    }

    grd_Jahre->setRowCount(int(s.JeJahr.size()));
    int r = 0;
    for (const auto &[jahr, summe] : s.JeJahr) {
        const QString werte[] = {QString::number(jahr), Zahl(summe.Eintraege), Zahl(summe.Woerter),
                                 Zahl(summe.Zeichen)};
        for (int c = 0; c < 4; ++c) {
            auto *item = new QTableWidgetItem(werte[c]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grd_Jahre->setItem(r, c, item);
        }
        ++r;
    }

    // every category of the list, then numbers the list does not know
    QStringList namen;
    QList<qint64> werte;
    // Categories are numbered from 1 in the list's order; a category without entries gets a bar of
    // 0.
    for (int k = 1; k <= s.Kategorien.size(); ++k) {
        const QString name = s.Kategorien.at(k - 1);
        namen << (name.trimmed().isEmpty() ? tr("(ohne Namen)", "rsstat_ohnename") : name);
        werte << (s.JeKategorie.count(k) ? s.JeKategorie.at(k) : 0);
    }
    // Category numbers outside the list get a numbered bar after the named ones, so their entries
    // are not lost from the chart.
    for (const auto &[k, n] : s.JeKategorie) {
        if (k >= 1 && k <= s.Kategorien.size()) continue;
        namen << tr("Kategorie %1", "rsstat_kategorie_nr").arg(k);
        werte << n;
    }
    m_kategorien->setDaten(namen, werte);

    // the months of all years together, then the years
    QStringList monate;
    // The twelve month names of the locale, numbers 1 to 12 as the index plus one.
    QList<qint64> jeMonat(12, 0);
    for (int m = 1; m <= 12; ++m)
        monate << locale.standaloneMonthName(m);
    for (const auto &[schluessel, n] : s.JeMonat)
        jeMonat[schluessel % 12] += n;
    m_monate->setDaten(monate, jeMonat);
    QStringList jahre;
    QList<qint64> jeJahr;
    // The years chart shows entries per year only; words and characters stay in the table.
    for (const auto &[jahr, summe] : s.JeJahr) {
        jahre << QString::number(jahr);
        jeJahr << summe.Eintraege;
    }
    m_jahre->setDaten(jahre, jeJahr);
}
