#pragma once

#include <QCoreApplication>
#include <QString>
#include <exception>
#include <functional>
#include <optional>

// The program's message boxes: one place for their titles, icons, buttons and results, and
// the one hook through which tests answer a box instead of clicking it.
class TMeldung {
    Q_DECLARE_TR_FUNCTIONS(TMeldung)

public:
    enum class Art { Info, Fehler, Frage, FrageAbbruch };
    // The button Enter presses in a question.
    enum class Vorgabe { Ja, Nein };
    // The user's answer to a question.
    enum class Wahl { Ja, Nein, Abbrechen };
    struct Box {
        Art art;
        QString title;
        QString text;
        int vorgabe = 0; // the QMessageBox::StandardButton Enter presses
    };
    // Sees every box before it is shown. A value is the QMessageBox::StandardButton that
    // answers it (Escape for a box without that button) and the box is not shown; no value
    // shows the box as usual.
    using Antwort = std::function<std::optional<int>(const Box &box)>;

    static void ShowInfo(const QString &text);
    static void ShowError(const QString &text);
    // Ja or Nein (also for Escape). Enter answers Ja unless Nein is the given default, as for
    // a question whose Yes cannot be undone.
    static Wahl ShowQuestion(const QString &text, Vorgabe vorgabe = Vorgabe::Ja);
    // Ja, Nein or Abbrechen (also for Escape).
    static Wahl ShowQuestionCancel(const QString &text);
    // An error box that offers a way on beside "OK" (a button with the text `angebot`); true
    // when the user took it. The answering hook takes it with QMessageBox::Open.
    static bool ShowErrorAngebot(const QString &text, const QString &angebot);

    // Installs the answering hook and returns the one it replaces; an empty one removes it.
    static Antwort setAntwort(Antwort hook);

    // Runs the body; a TavolinError or any other exception becomes exactly one error box.
    // True when the body ran through. Every slot, event handler and callback the event loop
    // calls runs its work in here: an exception that reached the event loop would end the
    // program.
    static bool Guard(const std::function<void()> &body);
    // The German text of the box for an error caught as `...`.
    static QString ErrorText(const std::exception_ptr &error);
};
