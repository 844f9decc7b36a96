/*
 * Routes every message box through showBox, which picks the button Enter presses, lets an
 * installed answering hook reply instead of showing the box, and otherwise runs a modal
 * QMessageBox over the active window. The public Show methods fix the icon, title and buttons and
 * turn the pressed button into their result. Guard and ErrorText turn any exception into one error
 * box.
 */
#include "meldung.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <new>

#include "tavolinerror.h"

namespace {

// A function-local static is built on first use, so setAntwort and showBox reach the same hook
// whatever the order of static initialisation.
TMeldung::Antwort &antwortHook() {
    static TMeldung::Antwort hook;
    return hook;
}

QString programName() { return QStringLiteral("Tavolin"); }

int showBox(TMeldung::Art art, QMessageBox::Icon icon, const QString &title, const QString &text,
            QMessageBox::StandardButtons buttons,
            QMessageBox::StandardButton vorgabe = QMessageBox::NoButton,
            const QString &openText = QString()) {
    // the box's own choice when none is given: its first accepting button
    const QMessageBox::StandardButton enter =
        vorgabe != QMessageBox::NoButton ? vorgabe
        : buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes
                                             : QMessageBox::Ok;
    if (const TMeldung::Antwort &hook = antwortHook()) {
        // The hook sees the Enter button; an answer that is not one of the box's buttons counts as
        // Escape, e.g. Yes for an Ok-only box gives Ok, and Ok for a Yes|No box gives No.
        if (const std::optional<int> answer = hook({art, title, text, int(enter)})) {
            const auto button = static_cast<QMessageBox::StandardButton>(*answer);
            // what Escape gives: the box's cancel button, else its only button
            if (!buttons.testFlag(button))
                return buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel
                       : buttons.testFlag(QMessageBox::No)   ? QMessageBox::No
                                                             : QMessageBox::Ok;
            return button;
        }
    }
    QMessageBox box(icon, title, text, buttons, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("tavolinMessageBox"));
    box.setDefaultButton(enter);
    // The Open button is relabelled only when an offer text is given.
    if (QAbstractButton *open = box.button(QMessageBox::Open); open && !openText.isEmpty()) {
        // the offer is a way on; Escape and Enter stay "OK"
        open->setText(openText);
        box.setEscapeButton(QMessageBox::Ok);
    }
    return box.exec();
}

} // namespace

void TMeldung::ShowInfo(const QString &text) {
    showBox(Art::Info, QMessageBox::Information, programName(), text, QMessageBox::Ok);
}

void TMeldung::ShowError(const QString &text) {
    showBox(Art::Fehler, QMessageBox::Critical, programName() + QStringLiteral(" — Fehler"), text,
            QMessageBox::Ok);
}

bool TMeldung::ShowErrorAngebot(const QString &text, const QString &angebot) {
    // Ok is passed as the default so that Enter never takes the offer; only a click on the Open
    // button gives true.
    return showBox(Art::Fehler, QMessageBox::Critical, programName() + QStringLiteral(" — Fehler"),
                   text, QMessageBox::Ok | QMessageBox::Open, QMessageBox::Ok,
                   angebot) == QMessageBox::Open;
}

TMeldung::Wahl TMeldung::ShowQuestion(const QString &text, Vorgabe vorgabe) {
    const int r = showBox(Art::Frage, QMessageBox::Question, programName(), text,
                          QMessageBox::Yes | QMessageBox::No,
                          vorgabe == Vorgabe::Nein ? QMessageBox::No : QMessageBox::NoButton);
    // Anything but Yes, Escape included, is Nein.
    return r == QMessageBox::Yes ? Wahl::Ja : Wahl::Nein;
}

TMeldung::Wahl TMeldung::ShowQuestionCancel(const QString &text) {
    const int r = showBox(Art::FrageAbbruch, QMessageBox::Question, programName(), text,
                          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    return r == QMessageBox::Yes ? Wahl::Ja : r == QMessageBox::No ? Wahl::Nein : Wahl::Abbrechen;
}

TMeldung::Antwort TMeldung::setAntwort(Antwort hook) {
    // The old hook is moved out before the new one is stored, so the caller gets back exactly the
    // hook it replaced and can put it back later.
    Antwort old = std::move(antwortHook());
    antwortHook() = std::move(hook);
    return old;
}

QString TMeldung::ErrorText(const std::exception_ptr &error) {
    try {
        // Rethrowing is how the caught exception's type is found; bad_alloc must be caught before
        // std::exception, from which it derives.
        std::rethrow_exception(error);
    } catch (const TavolinError &e) {
        return e.message();
    } catch (const std::bad_alloc &) {
        return tr("Für diesen Schritt reicht der Arbeitsspeicher nicht; er wurde abgebrochen.",
                  "err_speicher");
    } catch (const std::exception &e) {
        // the library's own words are English: a German line says what happened
        return tr("Ein unerwarteter Fehler ist aufgetreten:", "err_unerwartet") +
               QLatin1Char('\n') + QString::fromLocal8Bit(e.what());
    } catch (...) {
        return tr("Ein unerwarteter Fehler ist aufgetreten.", "err_unbekannt");
    }
}

bool TMeldung::Guard(const std::function<void()> &body) {
    try {
        body();
        return true;
    } catch (...) {
        // Every exception ends here as exactly one error box, and Guard returns false.
        ShowError(ErrorText(std::current_exception()));
    }
    return false;
}
