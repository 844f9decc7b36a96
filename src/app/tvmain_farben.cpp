// The window's colours: the program's own cream, yellow and green, or the desktop palette's
// ("Systemfarben verwenden"); the holiday note stays readable on either.
#include "tvmain.h"

#include "ui_tvmain.h"

#include "dtavolin.h"
#include "fixedcolours.h"
#include "meldung.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QSignalBlocker>

namespace {
const QString kSettingName = QStringLiteral("systemFarben");
const QColor kCream(255, 251, 240);
const QColor kModified(248, 253, 185);
const QColor kNoteRed(255, 0, 0);
} // namespace

bool TtvMainForm::SystemFarbenVorgabe(const QPalette &palette) {
    // the fixed light fields stand out of a dark desktop; on a light one they were always there
    return DunklePalette(palette);
}

void TtvMainForm::SetupSystemFarben() {
    mms_Systemfarben = new QAction(tr("Systemfarben verwenden", "rssystemfarben"), ui->mm_Eintrag);
    mms_Systemfarben->setObjectName(QStringLiteral("mms_Systemfarben"));
    mms_Systemfarben->setCheckable(true);
    mms_Systemfarben->setToolTip(tr("Kalender und Textfeld in den Farben der Arbeitsoberfläche",
                                    "rssystemfarbenhinweis"));
    ui->mm_Eintrag->addAction(mms_Systemfarben);
    const QString stored = xmlMainForm.ReadString(kSettingName);
    m_farbenGesetzt = !stored.isEmpty();
    m_systemFarben = m_farbenGesetzt ? stored != QLatin1String("0")
                                     : SystemFarbenVorgabe(QApplication::palette());
    mms_Systemfarben->setChecked(m_systemFarben);
    connect(mms_Systemfarben, &QAction::toggled, this, &TtvMainForm::mms_SystemfarbenClick);
    ApplyFarben();
}

void TtvMainForm::mms_SystemfarbenClick(bool on) {
    TMeldung::Guard([this, on] { setSystemFarben(on); });
}

void TtvMainForm::setSystemFarben(bool on) {
    // the user's choice from now on, also when the desktop changes its palette; saved with the
    // window's other values when the program ends
    m_farbenGesetzt = true;
    xmlMainForm.WriteString(kSettingName, on ? QStringLiteral("1") : QStringLiteral("0"));
    if (mms_Systemfarben && mms_Systemfarben->isChecked() != on) {
        const QSignalBlocker quiet(mms_Systemfarben);
        mms_Systemfarben->setChecked(on);
    }
    if (m_systemFarben == on) return;
    m_systemFarben = on;
    ApplyFarben();
}

QColor TtvMainForm::MemoFarbe(bool modified) const {
    if (!m_systemFarben) return modified ? kModified : kCream;
    const QPalette pal = QApplication::palette(ui->mem_Tageseintrag);
    const QColor base = pal.color(QPalette::Base);
    if (!modified) return base;
    // unsaved text shows in the alternate field colour; where the desktop makes it hardly
    // differ from the field, in a tint of its selection colour
    const QColor alternate = pal.color(QPalette::AlternateBase);
    if (Kontrast(alternate, base) >= 1.08) return alternate;
    const QColor tint = pal.color(QPalette::Highlight);
    return QColor((base.red() * 4 + tint.red()) / 5, (base.green() * 4 + tint.green()) / 5,
                  (base.blue() * 4 + tint.blue()) / 5);
}

void TtvMainForm::SetMemoColor(bool modified) {
    if (!m_systemFarben) {
        SetFixedColours(ui->mem_Tageseintrag, modified ? kModified : kCream);
        return;
    }
    SetSystemColours(ui->mem_Tageseintrag, modified ? MemoFarbe(true) : QColor());
}

void TtvMainForm::ApplyFarben() {
    SetMemoColor(m_MemoModified);
    if (m_systemFarben)
        SetSystemColours(ui->chb_Kategorie);
    else
        SetFixedColours(ui->chb_Kategorie, kCream);
    if (dtval) dtval->setSystemColours(m_systemFarben);
    // the holiday note: red, as dark or as light as the group box it stands on needs
    QPalette note;
    note.setColor(QPalette::WindowText,
                  LesbareFarbe(kNoteRed, ui->gb_Kalender->palette().color(QPalette::Window)));
    ui->lab_Feiertag->setPalette(note);
}

void TtvMainForm::changeEvent(QEvent *event) {
    QMainWindow::changeEvent(event);
    if (!mms_Systemfarben) return; // still being made
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        FitButtons();
        return;
    }
    // the window's own palette is never set: it changes when the desktop's does
    if (event->type() != QEvent::PaletteChange &&
        event->type() != QEvent::ApplicationPaletteChange)
        return;
    TMeldung::Guard([this] {
        // the desktop changed its palette: unchosen, the setting follows it
        if (!m_farbenGesetzt) {
            m_systemFarben = SystemFarbenVorgabe(QApplication::palette());
            if (mms_Systemfarben) {
                const QSignalBlocker quiet(mms_Systemfarben);
                mms_Systemfarben->setChecked(m_systemFarben);
            }
        }
        ApplyFarben();
    });
}
