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

#include <QAbstractListModel>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <climits>

namespace {
const QString kSettingName = QStringLiteral("anDiesemTag");
// First lines are read in blocks of this many rows, when a row of the block is first shown.
constexpr std::size_t kStueck = 8;

// Every row shows the same two lines, so one measured row sizes them all (the view need not
// lay out each row's text). As wide as the view: a long first line ends in "…" there, its
// whole text is in the tool tip, and the list never scrolls sideways.
class TZweiZeilen : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        // the text alone decides: the row's own data is not asked for
        QStyleOptionViewItem opt = option;
        opt.index = index;
        opt.features |= QStyleOptionViewItem::HasDisplay;
        // two lines as displayText() gives them: the line break turned into a line separator
        opt.text = QStringLiteral("0") + QChar(QChar::LineSeparator) + QStringLiteral("0");
        const QWidget *w = opt.widget;
        const QStyle *style = w ? w->style() : QApplication::style();
        return {1, style->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), w).height()};
    }
};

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

// The entries of earlier years on the shown day: keys at once, first lines as they are shown.
class TFruehereListe : public QAbstractListModel {
public:
    using Zeilen = std::function<QStringList(const std::vector<qint64> &)>;
    enum Rolle { IndexRolle = Qt::UserRole, DatumRolle };

    explicit TFruehereListe(QObject *parent) : QAbstractListModel(parent) {}

    void setDaten(std::vector<TRueckblick::TFrueher> rows, const QStringList &kategorien,
                  Zeilen zeilen) {
        beginResetModel();
        ++m_stand;
        m_rows = std::move(rows);
        m_kategorien = kategorien;
        m_zeilen = std::move(zeilen);
        m_lines.assign(m_rows.size(), QString());
        m_gelesen.assign((m_rows.size() + kStueck - 1) / kStueck, false);
        endResetModel();
    }

    int rowCount(const QModelIndex &parent) const override {
        return parent.isValid() ? 0 : int(std::min<std::size_t>(m_rows.size(), INT_MAX));
    }
    QVariant data(const QModelIndex &index, int role) const override {
        if (!index.isValid() || std::size_t(index.row()) >= m_rows.size()) return {};
        const std::size_t row = std::size_t(index.row());
        // read first: the rows are looked at only after the read
        const QString line =
            role == Qt::DisplayRole || role == Qt::ToolTipRole ? Zeile(row) : QString();
        if (row >= m_rows.size()) return {};
        const TRueckblick::TFrueher &f = m_rows[row];
        switch (role) {
        case Qt::DisplayRole:
            return QStringLiteral("%1 · %2\n%3").arg(f.Datum.year()).arg(Kategorie(f), line);
        case Qt::ToolTipRole:
            return QLocale().toString(f.Datum, QLocale::LongFormat) + QLatin1Char('\n') +
                   Kategorie(f) + QLatin1Char('\n') + line;
        case IndexRolle:
            return f.Index;
        case DatumRolle:
            return f.Datum;
        default:
            return {};
        }
    }

private:
    QString Kategorie(const TRueckblick::TFrueher &f) const {
        return f.Kategorie >= 1 && f.Kategorie <= m_kategorien.size()
                   ? m_kategorien.at(f.Kategorie - 1)
                   : TtvMainForm::tr("Kategorie %1", "rsrueck_kategorie_nr").arg(f.Kategorie);
    }
    // The row's first line; its block is read the first time one of its rows is asked for.
    QString Zeile(std::size_t row) const {
        const std::size_t block = row / kStueck;
        if (!m_gelesen[block]) {
            // once only: a failed read is not tried again on every paint
            m_gelesen[block] = true;
            const quint64 stand = m_stand;
            const std::size_t von = block * kStueck;
            const std::size_t bis = std::min(m_rows.size(), von + kStueck);
            std::vector<qint64> keys;
            for (std::size_t i = von; i < bis; ++i)
                keys.push_back(m_rows[i].Index);
            QStringList lines;
            // a failed read leaves the lines empty; the day's load tells what is wrong
            TMeldung::Guard([&] {
                try {
                    lines = m_zeilen ? m_zeilen(keys) : QStringList();
                } catch (const TavolinError &) {
                }
            });
            // a box of the guard may have let the list be filled anew meanwhile
            if (stand != m_stand) return {};
            for (std::size_t i = von; i < bis && qsizetype(i - von) < lines.size(); ++i)
                m_lines[i] = lines.at(qsizetype(i - von));
        }
        return m_lines[row];
    }

    std::vector<TRueckblick::TFrueher> m_rows;
    QStringList m_kategorien;
    Zeilen m_zeilen;
    // filled as rows are shown (data() is const to the view)
    mutable std::vector<QString> m_lines;
    mutable std::vector<bool> m_gelesen;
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
    lst_AnDiesemTag->setItemDelegate(new TZweiZeilen(lst_AnDiesemTag));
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
    std::vector<TRueckblick::TFrueher> rows;
    QString leer;
    if (!on) {
        // hidden: nothing is read on a day change
    } else if (!open) {
        leer = tr("Kein Kalender geöffnet.", "rsandiesemtag_zu");
    } else {
        sqlite3 *db = TSqlite::Handle(m_store.Connection());
        try {
            rows = TRueckblick::AnDiesemTag(db, dtval->KalDatum());
        } catch (const TavolinError &) {
            // the day's own load tells the user; the panel only says it has nothing
            leer = tr("Die früheren Jahre konnten nicht gelesen werden.", "rsandiesemtag_fehler");
        }
        if (leer.isEmpty() && rows.empty())
            leer = tr("Keine Einträge an diesem Tag in früheren Jahren.", "rsandiesemtag_leer");
    }
    const std::size_t count = rows.size();
    m_frueher->setDaten(
        std::move(rows), m_options.Kategorie(), [this](const std::vector<qint64> &keys) {
            if (!m_store.IsOpen()) return QStringList();
            return TRueckblick::ErsteZeilen(TSqlite::Handle(m_store.Connection()), keys);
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
