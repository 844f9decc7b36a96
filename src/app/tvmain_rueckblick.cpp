// Looking back: the panel "An diesem Tag" beside the day's entries with its count in the status
// line, the year overview and the statistics.
#include "tvmain.h"

#include "ui_tvmain.h"

#include "commandicons.h"
#include "dlgjahr.h"
#include "dlgstatistik.h"
#include "dtavolin.h"
#include "meldung.h"
#include "optionclass.h"
#include "rueckblick.h"
#include "sqlite.h"
#include "zeilendelegate.h"

#include <QAbstractListModel>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <optional>

namespace {
const QString kSettingName = QStringLiteral("anDiesemTag");

// The count in the status line, held at the size of its text: QLabel::setText on a widget of
// fixed size does not ask the window to lay itself out again, and a new count mostly has the
// width of the last one. A wider text or another font sizes it anew.
class TZahlLabel : public QLabel {
public:
    using QLabel::QLabel;
    void setzeText(const QString &text) {
        if (text == this->text()) return;
        setText(text);
        passe();
    }

protected:
    void changeEvent(QEvent *event) override {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) passe();
    }

private:
    void passe() {
        const QSize s = sizeHint();
        if (minimumSize() != s || maximumSize() != s) setFixedSize(s);
    }
};

// Shows or hides only on a change: each call would have the layouts looked at again.
void zeige(QWidget *w, bool on) {
    if (w->isHidden() == on) w->setVisible(on);
}
} // namespace

// The entries of earlier years on the shown day. Only their number is read at once; the rows
// themselves (key, date, category and first line) are read in parts of about as many rows as
// the list shows, the first time one of the part's rows is asked for. A day with a thousand
// earlier entries thus reads one part of keys and first lines, not all its keys.
class TFruehereListe : public QAbstractListModel {
public:
    using Teil = std::function<std::vector<TRueckblick::TFrueher>(qint64 von, qint64 anzahl)>;
    using Zeilen = std::function<QStringList(const std::vector<qint64> &)>;
    enum Rolle { IndexRolle = Qt::UserRole, DatumRolle };

    explicit TFruehereListe(QObject *parent) : QAbstractListModel(parent) {}

    // `stueck`: rows read at once
    void setDaten(qint64 anzahl, std::size_t stueck, const QStringList &kategorien, Teil teil,
                  Zeilen zeilen) {
        beginResetModel();
        ++m_stand;
        m_anzahl = std::size_t(std::clamp<qint64>(anzahl, 0, INT_MAX));
        m_stueck = std::max<std::size_t>(stueck, 1);
        m_kategorien = kategorien;
        m_teil = std::move(teil);
        m_zeilen = std::move(zeilen);
        m_teile.clear();
        m_teile.resize((m_anzahl + m_stueck - 1) / m_stueck);
        endResetModel();
    }

    int rowCount(const QModelIndex &parent) const override {
        return parent.isValid() ? 0 : int(m_anzahl);
    }
    QVariant data(const QModelIndex &index, int role) const override {
        if (!index.isValid() || std::size_t(index.row()) >= m_anzahl) return {};
        switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
        case IndexRolle:
        case DatumRolle:
            break;
        default:
            return {};
        }
        const TZeile *z = Zeile(std::size_t(index.row()));
        // a part that could not be read, or a row gone since the count
        if (!z || !z->f.Datum.isValid()) return {};
        const TRueckblick::TFrueher &f = z->f;
        switch (role) {
        case Qt::DisplayRole:
            return QStringLiteral("%1 · %2\n%3").arg(f.Datum.year()).arg(Kategorie(f), z->zeile);
        case Qt::ToolTipRole:
            return QLocale().toString(f.Datum, QLocale::LongFormat) + QLatin1Char('\n') +
                   Kategorie(f) + QLatin1Char('\n') + z->zeile;
        case IndexRolle:
            return f.Index;
        default:
            return f.Datum;
        }
    }

private:
    struct TZeile {
        TRueckblick::TFrueher f;
        QString zeile;
    };
    using TTeil = std::vector<TZeile>;

    QString Kategorie(const TRueckblick::TFrueher &f) const {
        return f.Kategorie >= 1 && f.Kategorie <= m_kategorien.size()
                   ? m_kategorien.at(f.Kategorie - 1)
                   : TtvMainForm::tr("Kategorie %1", "rsrueck_kategorie_nr").arg(f.Kategorie);
    }
    // The row; its part is read the first time one of its rows is asked for. Null while the
    // part cannot be read.
    const TZeile *Zeile(std::size_t row) const {
        const std::size_t nr = row / m_stueck;
        std::optional<TTeil> &teil = m_teile[nr];
        if (!teil) {
            // once only: a failed read is not tried again on every paint
            teil.emplace();
            const quint64 stand = m_stand;
            TTeil gelesen;
            // a failed read leaves the part empty; the day's load tells what is wrong
            TMeldung::Guard([&] {
                try {
                    if (!m_teil) return;
                    std::vector<TRueckblick::TFrueher> rows =
                        m_teil(qint64(nr * m_stueck), qint64(m_stueck));
                    std::vector<qint64> keys;
                    keys.reserve(rows.size());
                    for (const TRueckblick::TFrueher &f : rows)
                        keys.push_back(f.Index);
                    const QStringList lines = m_zeilen ? m_zeilen(keys) : QStringList();
                    gelesen.reserve(rows.size());
                    for (std::size_t i = 0; i < rows.size(); ++i)
                        gelesen.push_back({rows[i], lines.value(qsizetype(i))});
                } catch (const TavolinError &) {
                }
            });
            // a box of the guard may have let the list be filled anew meanwhile
            if (stand != m_stand) return nullptr;
            m_teile[nr] = std::move(gelesen);
        }
        const std::size_t i = row % m_stueck;
        return i < m_teile[nr]->size() ? &(*m_teile[nr])[i] : nullptr;
    }

    std::size_t m_anzahl = 0;
    std::size_t m_stueck = 1;
    QStringList m_kategorien;
    Teil m_teil;
    Zeilen m_zeilen;
    // read as rows are shown (data() is const to the view)
    mutable std::vector<std::optional<TTeil>> m_teile;
    quint64 m_stand = 0; // counts the fillings
};

void TtvMainForm::SetupRueckblick() {
    // the panel, right of the day's entries
    gb_AnDiesemTag = new QGroupBox(tr("An diesem Tag", "rsandiesemtag"), ui->pan_Inneres);
    gb_AnDiesemTag->setObjectName(QStringLiteral("gb_AnDiesemTag"));
    gb_AnDiesemTag->setMinimumWidth(170);
    gb_AnDiesemTag->setMaximumWidth(320);
    auto *lay = new QVBoxLayout(gb_AnDiesemTag);
    lay->setContentsMargins(4, 4, 4, 4);
    lab_AnDiesemTagLeer = new QLabel(gb_AnDiesemTag);
    lab_AnDiesemTagLeer->setObjectName(QStringLiteral("lab_AnDiesemTagLeer"));
    lab_AnDiesemTagLeer->setWordWrap(true);
    lab_AnDiesemTagLeer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lay->addWidget(lab_AnDiesemTagLeer);
    lst_AnDiesemTag = new QListView(gb_AnDiesemTag);
    lst_AnDiesemTag->setObjectName(QStringLiteral("lst_AnDiesemTag"));
    lst_AnDiesemTag->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lst_AnDiesemTag->setTextElideMode(Qt::ElideRight);
    lst_AnDiesemTag->setAlternatingRowColors(true);
    lst_AnDiesemTag->setUniformItemSizes(true);
    // two plain lines a row, drawn without the style's general text layout
    lst_AnDiesemTag->setItemDelegate(new TZeilenDelegate(2, lst_AnDiesemTag));
    lst_AnDiesemTag->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frueher = new TFruehereListe(lst_AnDiesemTag);
    lst_AnDiesemTag->setModel(m_frueher);
    lay->addWidget(lst_AnDiesemTag, 1);
    ui->lay_Inneres->addWidget(gb_AnDiesemTag);
    // a click or Enter goes to that day and entry
    const auto gehe = [this](const QModelIndex &index) {
        if (!index.isValid()) return;
        GeheZu(index.data(TFruehereListe::DatumRolle).toDate(),
               index.data(TFruehereListe::IndexRolle).toLongLong());
    };
    connect(lst_AnDiesemTag, &QListView::clicked, this, gehe);
    connect(lst_AnDiesemTag, &QListView::activated, this, gehe);

    // the count in the status line, beside the calendar's name
    lab_AnDiesemTag = new TZahlLabel(ui->pan_Status);
    lab_AnDiesemTag->setObjectName(QStringLiteral("lab_AnDiesemTag"));
    lab_AnDiesemTag->hide();
    ui->lay_Status->insertWidget(1, lab_AnDiesemTag);

    acliAnDiesemTag = new QAction(tr("An diesem Tag", "rsandiesemtag"), ui->mm_Eintrag);
    acliAnDiesemTag->setObjectName(QStringLiteral("mms_AnDiesemTag"));
    acliAnDiesemTag->setCheckable(true);
    acliAnDiesemTag->setToolTip(tr("Die Einträge desselben Tages aus früheren Jahren neben den "
                                   "Tageseinträgen zeigen",
                                   "rsandiesemtaghinweis"));
    ui->mm_Eintrag->addAction(acliAnDiesemTag);
    acliAnDiesemTag->setChecked(xmlMainForm.ReadString(kSettingName) == QLatin1String("1"));
    connect(acliAnDiesemTag, &QAction::toggled, this, [this](bool on) {
        TMeldung::Guard([this, on] {
            xmlMainForm.WriteString(kSettingName, on ? QStringLiteral("1") : QStringLiteral("0"));
            AnDiesemTagLaden();
        });
    });

    // like every command in the menus, with a picture of the image list
    acliJahresuebersicht =
        new QAction(CommandIcon(16), tr("Jahresübersicht…", "rsjahresuebersicht_menue"), this);
    acliJahresuebersicht->setObjectName(QStringLiteral("mmi_Jahresuebersicht"));
    acliJahresuebersicht->setToolTip(
        tr("Das Jahr des gewählten Tages auf einen Blick", "rsjahresuebersichthinweis"));
    connect(acliJahresuebersicht, &QAction::triggered, this,
            &TtvMainForm::acliJahresuebersichtExecute);
    acliStatistik = new QAction(CommandIcon(19), tr("Statistik…", "rsstatistik_menue"), this);
    acliStatistik->setObjectName(QStringLiteral("mmi_Statistik"));
    acliStatistik->setToolTip(
        tr("Einträge, Wörter und Serien des Tagebuchs", "rsstatistikhinweis"));
    connect(acliStatistik, &QAction::triggered, this, &TtvMainForm::acliStatistikExecute);
    ui->mm_Info->addSeparator()->setObjectName(QStringLiteral("mmi_Trenner1"));
    ui->mm_Info->addAction(acliJahresuebersicht);
    ui->mm_Info->addAction(acliStatistik);
    AnDiesemTagLaden();
}

void TtvMainForm::AnDiesemTagLaden() {
    if (!gb_AnDiesemTag) return; // still being made
    const bool on = acliAnDiesemTag->isChecked();
    zeige(gb_AnDiesemTag, on);
    const bool open = on && m_options.isDBOpen() && m_store.IsOpen();
    const QDate day = dtval->KalDatum();
    qint64 count = 0;
    QString leer;
    if (!on) {
        // hidden: nothing is read on a day change
    } else if (!open) {
        leer = tr("Kein Kalender geöffnet.", "rsandiesemtag_zu");
    } else {
        try {
            count = TRueckblick::AnDiesemTagAnzahl(TSqlite::Handle(m_store.Connection()), day);
        } catch (const TavolinError &) {
            // the day's own load tells the user; the panel only says it has nothing
            leer = tr("Die früheren Jahre konnten nicht gelesen werden.", "rsandiesemtag_fehler");
        }
        if (leer.isEmpty() && count == 0)
            leer = tr("Keine Einträge an diesem Tag in früheren Jahren.", "rsandiesemtag_leer");
    }
    // rows read at once: those the list shows, and one more for a row cut at its foot
    const int rowHeight = std::max(
        1, static_cast<TZeilenDelegate *>(lst_AnDiesemTag->itemDelegate())->Hoehe(lst_AnDiesemTag));
    const std::size_t stueck =
        std::size_t(std::max(8, lst_AnDiesemTag->viewport()->height() / rowHeight + 2));
    const auto store = [this] {
        return m_store.IsOpen() ? TSqlite::Handle(m_store.Connection()) : nullptr;
    };
    m_frueher->setDaten(
        count, stueck, m_options.Kategorie(),
        [store, day](qint64 von, qint64 anzahl) {
            sqlite3 *db = store();
            return db ? TRueckblick::AnDiesemTag(db, day, von, anzahl)
                      : std::vector<TRueckblick::TFrueher>();
        },
        [store](const std::vector<qint64> &keys) {
            sqlite3 *db = store();
            return db ? TRueckblick::ErsteZeilen(db, keys) : QStringList();
        });
    // hidden first and shown last, so that a text changes only on a hidden label or in place
    if (leer.isEmpty()) zeige(lab_AnDiesemTagLeer, false);
    if (count == 0) {
        zeige(lst_AnDiesemTag, false);
        zeige(lab_AnDiesemTag, false);
    }
    if (lab_AnDiesemTagLeer->text() != leer) lab_AnDiesemTagLeer->setText(leer);
    if (count > 0)
        static_cast<TZahlLabel *>(lab_AnDiesemTag)
            ->setzeText(count == 1 ? tr("An diesem Tag: 1 Eintrag aus einem früheren Jahr.",
                                        "rsandiesemtag_status1")
                                   : tr("An diesem Tag: %1 Einträge aus früheren Jahren.",
                                        "rsandiesemtag_status")
                                         .arg(count));
    if (!leer.isEmpty()) zeige(lab_AnDiesemTagLeer, true);
    if (count > 0) {
        zeige(lst_AnDiesemTag, true);
        zeige(lab_AnDiesemTag, true);
        // laid out now, so the window's next paint draws the rows once (a delayed layout
        // paints the list empty first and again after it)
        if (lst_AnDiesemTag->isVisible()) lst_AnDiesemTag->doItemsLayout();
    }
}

void TtvMainForm::GeheZu(const QDate &date, qint64 index) {
    if (!date.isValid()) return;
    Command([this, date, index] {
        // a pending edit belongs to the entry still shown
        if (!CommitPendingEdit()) return;
        {
            const QSignalBlocker quiet(dtval);
            dtval->setKalDatum(date);
        }
        m_options.setAktJahr(date.year());
        ShowHolidayNote(HolidayNote(date));
        m_options.setTagLoaded(LoadDayEntries(index));
    });
}

void TtvMainForm::acliJahresuebersichtExecute() {
    Command([this] {
        if (!CommitPendingEdit()) return;
        const bool open = m_options.isDBOpen() && m_store.IsOpen();
        TDlgJahr dlg(m_options, this);
        dlg.setQuelle(open ? TSqlite::Handle(m_store.Connection()) : nullptr,
                      open ? m_store.FileName() : QString());
        dlg.setMarkenQuelle(
            [this](const QDate &first, const QDate &last) { return LoadDayMarks(first, last); });
        const std::optional<QDate> tag = dlg.Execute(dtval->KalDatum());
        if (tag && open) GeheZu(*tag, 0);
    });
}

void TtvMainForm::acliStatistikExecute() {
    Command([this] {
        if (!CommitPendingEdit()) return;
        const bool open = m_options.isDBOpen() && m_store.IsOpen();
        TDlgStatistik dlg(this);
        dlg.setQuelle(open ? m_store.FileName() : QString());
        dlg.Execute();
    });
}
