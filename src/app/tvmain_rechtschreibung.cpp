// Spell-check in the entry memo: the switch in the Eintrag menu and the memo's popup; the
// checking itself is TRechtschreibung's, the marks TRechtschreibMarker's.
#include "tvmain.h"

#include "ui_tvmain.h"

#include "meldung.h"
#include "optionclass.h"
#include "rechtschreibmarker.h"
#include "rechtschreibung.h"

#include <QActionGroup>
#include <QMenu>
#include <QTextCursor>

namespace {
// Key under which the on/off switch is stored in xmlMainForm as "1" or "0"; any stored value other
// than "0" counts as on when spell-checking is built in.
const QString kSettingName = QStringLiteral("spellCheck");
} // namespace

// The marker is created before the menus because FillSprachMenu reads m_marker->Sprache() to
// decide which language is checked.
void TtvMainForm::SetupRechtschreibung() {
    m_rechtschreibung = new TRechtschreibung(this);
    m_rechtschreibung->setObjectName(QStringLiteral("rechtschreibung"));
    // each calendar has its own dictionary; German until one is open
    m_marker = new TRechtschreibMarker(ui->mem_Tageseintrag, *m_rechtschreibung,
                                       TRechtschreibung::StandardSprache());

    mms_Rechtschreibung =
        new QAction(tr("Rechtschreibung prüfen", "rsrechtschreibung"), ui->mm_Eintrag);
    mms_Rechtschreibung->setObjectName(QStringLiteral("mms_Rechtschreibung"));
    mms_Rechtschreibung->setCheckable(true);
    ui->mm_Eintrag->addSeparator()->setObjectName(QStringLiteral("mms_Trenner2"));
    ui->mm_Eintrag->addAction(mms_Rechtschreibung);
    // The submenu and its menu action get the same object name.
    mm_Rechtschreibung = ui->mm_Eintrag->addMenu(tr("Rechtschreibung", "mm_rechtschreibung"));
    mm_Rechtschreibung->setObjectName(QStringLiteral("mms_RechtschreibSprache"));
    mm_Rechtschreibung->menuAction()->setObjectName(QStringLiteral("mms_RechtschreibSprache"));
    FillSprachMenu();
    // a dictionary installed while the program runs is offered the next time
    connect(mm_Rechtschreibung, &QMenu::aboutToShow, this,
            [this] { TMeldung::Guard([this] { FillSprachMenu(); }); });

    // Checking starts on only when it is built in and was not last switched off, so a build
    // without it always starts unchecked.
    const bool verfuegbar = TRechtschreibung::Verfuegbar();
    const bool on = verfuegbar && xmlMainForm.ReadString(kSettingName) != QLatin1String("0");
    // Without built-in checking, both the switch and the language submenu stay visible but cannot
    // be used.
    if (!verfuegbar) {
        mms_Rechtschreibung->setEnabled(false);
        mms_Rechtschreibung->setToolTip(tr("Dieses Tavolin wurde ohne Rechtschreibprüfung gebaut.",
                                           "rsohnerechtschreibung"));
        mm_Rechtschreibung->menuAction()->setEnabled(false);
    }
    mms_Rechtschreibung->setChecked(on);
    m_marker->setAktiv(on);
    // Connected only after setChecked(on) above, so the start state is not written back to the
    // settings as if the user had toggled it.
    connect(mms_Rechtschreibung, &QAction::toggled, this, &TtvMainForm::mms_RechtschreibungClick);
    // Messages from the checker become an error box or an info box, as its second argument says.
    connect(m_rechtschreibung, &TRechtschreibung::Meldung, this,
            [](const QString &text, bool fehler) {
                if (fehler)
                    TMeldung::ShowError(text);
                else
                    TMeldung::ShowInfo(text);
            });
    connect(m_rechtschreibung, &TRechtschreibung::Geladen, this, [this] {
        const QString sprache = m_rechtschreibung->Versucht();
        // only the dictionary the memo waits for, once a run
        if (m_rechtschreibung->istGeladen() || !m_marker->aktiv() || sprache.isEmpty() ||
            sprache != m_marker->Sprache() || m_woerterbuchFehltGemeldet.contains(sprache))
            return;
        // The language is noted before the box is shown, so each missing dictionary is reported
        // once per run however often loading fails.
        m_woerterbuchFehltGemeldet.insert(sprache);
        TMeldung::ShowError(
            tr("Das Wörterbuch „%1“ ist nicht installiert. Die Rechtschreibprüfung bleibt aus.",
               "err_woerterbuch_fehlt")
                .arg(sprache));
    });
}

// Before SetupRechtschreibung has created the marker, the standard language is returned.
QString TtvMainForm::RechtschreibSprache() const {
    return m_marker ? m_marker->Sprache() : TRechtschreibung::StandardSprache();
}

// Example: installed {en_GB, de_DE}, chosen fr_FR gives the order de_DE, en_US, en_GB, fr_FR; when
// checking is built in, en_US and fr_FR carry the "not installed" note.
void TtvMainForm::FillSprachMenu() {
    const QString chosen = m_marker->Sprache();
    const QStringList installed = TRechtschreibung::Sprachen();
    // German and English (USA) are always offered, the open calendar's choice too
    QStringList offered = installed;
    offered.removeAll(QStringLiteral("de_DE"));
    offered.removeAll(QStringLiteral("en_US"));
    offered.prepend(QStringLiteral("en_US"));
    offered.prepend(QStringLiteral("de_DE"));
    if (!offered.contains(chosen)) offered << chosen;

    // clear() removes the actions, but the old exclusive group is a direct child of the menu and
    // is deleted here, so groups do not pile up on every aboutToShow.
    mm_Rechtschreibung->clear();
    qDeleteAll(mm_Rechtschreibung->findChildren<QActionGroup *>(QString(),
                                                                Qt::FindDirectChildrenOnly));
    auto *group = new QActionGroup(mm_Rechtschreibung);
    group->setExclusive(true);
    for (const QString &sprache : offered) {
        QString text = TRechtschreibung::SprachName(sprache);
        // A '&' in a language name is doubled so it shows literally instead of marking a shortcut
        // letter.
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        if (!installed.contains(sprache) && TRechtschreibung::Verfuegbar())
            text = tr("%1 – nicht installiert", "rswoerterbuchnichtinstalliert").arg(text);
        QAction *a = mm_Rechtschreibung->addAction(text);
        // Object names: de_DE gives mmi_RechtschreibungDeutsch, en_US gives
        // mmi_RechtschreibungEnglisch, and another code such as fr_FR gives
        // mmi_Rechtschreibung_fr_FR.
        const QString suffix = sprache == QLatin1String("de_DE")   ? QStringLiteral("Deutsch")
                               : sprache == QLatin1String("en_US") ? QStringLiteral("Englisch")
                                                                   : QLatin1Char('_') + sprache;
        a->setObjectName(QStringLiteral("mmi_Rechtschreibung") + suffix);
        a->setData(sprache);
        a->setCheckable(true);
        a->setChecked(sprache == chosen);
        group->addAction(a);
        connect(a, &QAction::triggered, this,
                [this, sprache] { RechtschreibSpracheClick(sprache); });
    }
}

// Checks the action whose data matches the marker's language; the exclusive group unchecks the
// rest. If no action matches, the menu is rebuilt, which appends the chosen language.
void TtvMainForm::MarkSprache() {
    const QString chosen = m_marker->Sprache();
    bool found = false;
    for (QAction *a : mm_Rechtschreibung->actions()) {
        const bool mine = a->data().toString() == chosen;
        if (mine) a->setChecked(true);
        found = found || mine;
    }
    if (!found) FillSprachMenu();
}

// The language is remembered per calendar path only while a calendar is open; with none open, it
// applies to the memo alone.
void TtvMainForm::RechtschreibSpracheClick(const QString &sprache) {
    TMeldung::Guard([this, sprache] {
        m_marker->setSprache(sprache);
        MarkSprache();
        // kept for this calendar; saved with the window's other values when the program ends
        if (m_options.isDBOpen())
            TRechtschreibung::setKalenderSprache(xmlMainForm, m_kalender.Pfad(), sprache);
        // read now, so the marks follow as soon as it is there
        if (m_marker->aktiv()) m_rechtschreibung->LadenImHintergrund(sprache);
    });
}

// On opening or closing a calendar, the marker takes that file's stored language, or the standard
// one when no calendar is open.
void TtvMainForm::RechtschreibungFuerKalender() {
    const QString sprache = m_options.isDBOpen()
                                ? TRechtschreibung::KalenderSprache(xmlMainForm, m_kalender.Pfad())
                                : TRechtschreibung::StandardSprache();
    m_marker->setSprache(sprache);
    MarkSprache();
}

// Switches the marks on or off at once.
void TtvMainForm::mms_RechtschreibungClick(bool on) {
    TMeldung::Guard([this, on] {
        m_marker->setAktiv(on);
        // saved with the window's other values when the program ends
        xmlMainForm.WriteString(kSettingName, on ? QStringLiteral("1") : QStringLiteral("0"));
    });
}

// The popup of the memo; over an unknown word the suggestions and the word list's commands
// come first.
void TtvMainForm::ShowMemoMenu(const QPoint &pos) {
    QPlainTextEdit *memo = ui->mem_Tageseintrag;
    const QPoint global = memo->viewport()->mapToGlobal(pos);
    // The position under the mouse is asked for an unknown word; a negative position means none is
    // there, and the ordinary popup is shown.
    const TRechtschreibMarker::Fund fund = m_marker->FehlerAn(memo->cursorForPosition(pos).position());
    if (fund.position < 0) {
        pu_PopUpMenu->exec(global);
        return;
    }
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("pu_Rechtschreibung"));
    // At most five suggestions are listed.
    const QStringList vorschlaege = m_rechtschreibung->Vorschlaege(fund.wort, 5);
    for (int i = 0; i < vorschlaege.size(); ++i) {
        QString caption = vorschlaege.at(i);
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction *a = menu.addAction(caption);
        a->setObjectName(QStringLiteral("pum_Vorschlag%1").arg(i + 1));
        // In a read-only memo the suggestions are shown but cannot be chosen.
        a->setEnabled(!memo->isReadOnly());
        // The replacement keeps the suggestion as it is; only the caption has its ampersands
        // doubled.
        const QString ersatz = vorschlaege.at(i);
        connect(a, &QAction::triggered, this, [memo, fund, ersatz] {
            TMeldung::Guard([memo, fund, ersatz] {
                QTextCursor c(memo->document());
                c.setPosition(fund.position);
                c.setPosition(fund.position + int(fund.wort.size()), QTextCursor::KeepAnchor);
                // If the text at the word's place no longer matches the word, nothing is replaced,
                // so a stale suggestion never overwrites other text.
                if (c.selectedText() != fund.wort) return;
                c.insertText(ersatz); // an edit like typing: the entry is modified
                memo->setTextCursor(c);
            });
        });
    }
    if (vorschlaege.isEmpty())
        menu.addAction(tr("(keine Vorschläge)", "pum_keinevorschlaege"))->setEnabled(false);
    menu.addSeparator();
    QAction *add = menu.addAction(tr("Zum Wörterbuch hinzufügen", "pum_hinzufuegen"));
    add->setObjectName(QStringLiteral("pum_Hinzufuegen"));
    connect(add, &QAction::triggered, this,
            [this, fund] { TMeldung::Guard([this, fund] { m_rechtschreibung->Hinzufuegen(fund.wort); }); });
    QAction *ignore = menu.addAction(tr("Ignorieren", "pum_ignorieren"));
    ignore->setObjectName(QStringLiteral("pum_Ignorieren"));
    connect(ignore, &QAction::triggered, this, [this, fund] {
        TMeldung::Guard([this, fund] { m_rechtschreibung->Ignorieren(fund.wort); });
    });
    menu.addSeparator();
    // The memo's own copy, cut and paste actions are shared with the ordinary popup, so they act
    // the same in both menus.
    menu.addActions({ui->pum_Kopieren, ui->pum_Ausschneiden, ui->pum_Einfuegen});
    menu.exec(global);
}
