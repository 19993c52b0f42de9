// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "additions_window.h"

#include <QtGui/QAction>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QVBoxLayout>

namespace kelvor {

namespace {

// One string serves as the window title, the page's accessible name and the text of the menu
// entry.
const QString kTitle = QStringLiteral("Neues in Kelvor");

// The page, in the order a pupil meets the additions. Examples are programs or keys
// that work as written.
const char kPage[] = R"html(
<h2>Neues in Kelvor</h2>
<p>Kelvor ist die Programmierumgebung für fischertechnik Interfaces. Alles, was unter
Hilfe&nbsp;→&nbsp;Befehle und Hilfe&nbsp;→&nbsp;Programm steht, gilt weiter. Diese Seite
zeigt, was Kelvor dazu kann.</p>

<h3>Tasten</h3>
<table cellspacing="2">
<tr><td><b>F5</b></td><td>Programm starten</td></tr>
<tr><td><b>Umschalt+F5</b></td><td>Stopp: das laufende Programm beenden</td></tr>
<tr><td><b>F6</b></td><td>das Fenster „Ablauf“ zeigen</td></tr>
<tr><td><b>F7</b></td><td>das Fenster „Verlauf“ zeigen</td></tr>
<tr><td><b>F8</b></td><td>die „Werkbank“ zeigen</td></tr>
<tr><td><b>Strg+Alt+1 / Strg+Alt+2</b></td><td>die Ansicht „Schreiben“ / „Testen“ der Werkbank</td></tr>
<tr><td><b>F11</b></td><td>die Szene allein und groß (Strg+Mausrad, + und − vergrößern, Esc schließt)</td></tr>
<tr><td><b>F7</b></td><td>das Fenster „Verlauf“ zeigen: Eingänge, Motoren und Analogwerte über der Zeit</td></tr>
<tr><td><b>F9</b></td><td>Haltepunkt in der Zeile des Cursors setzen oder entfernen</td></tr>
<tr><td><b>F10</b></td><td>Einzelschritt: eine Zeile ausführen, dann anhalten</td></tr>
<tr><td><b>Strg+S</b></td><td>sofort speichern, ohne Dialog, in die Datei des Programms</td></tr>
<tr><td><b>Strg+N / Strg+O / Strg+Q</b></td><td>Neu / Laden / Beenden</td></tr>
<tr><td><b>F1</b></td><td>die Befehle</td></tr>
<tr><td><b>Tab</b></td><td>zwischen Programm und Ablaufprotokoll wechseln, in den neuen Fenstern von
Knopf zu Knopf</td></tr>
</table>

<h3>Ablauf</h3>
<p>Während ein Programm läuft, ist seine aktuelle Zeile im Editor gelb. Das Fenster
„Ablauf“ (Programm&nbsp;→&nbsp;Ablauf oder F6) zeigt die Zähler Z1 bis Z9, die offenen
Schleifen, die Motoren und die zuletzt gelesenen Eingänge. Mit „Pause“ hält das Programm
an, mit „Einzelschritt“ geht es Zeile für Zeile weiter.</p>
<p>Ein Doppelklick auf eine Zeile im Ablaufprotokoll (oder Eingabetaste) springt zur
Programmzeile, die sie geschrieben hat.</p>

<h3>Haltepunkte</h3>
<p>Ein Klick auf die Zeilennummer (oder F9) setzt einen roten Haltepunkt. Kommt das
Programm an diese Zeile, hält es dort an, und Sie können im „Ablauf“ nachsehen, was die
Zähler gerade enthalten. Beispiel:</p>
<pre>SETZE Z1 = 0
WIEDERHOLE SOLANGE
INC Z1 1
BEEP          ← Haltepunkt: Z1 zählt mit
BIS Z1&gt; 3</pre>

<h3>Hinweise im Editor</h3>
<p>Zeilen, die das Programm nicht versteht, werden schon beim Tippen markiert. Zeigen Sie
mit der Maus darauf: der Hinweis nennt die Meldung des Protokolls und sagt, was falsch ist,
zum Beispiel „MOTR – meinten Sie MOTOR?“ oder „Motor 5 gibt es nicht: erlaubt sind 1 bis
4.“</p>

<h3>Die Werkbank</h3>
<p>Neben dem Hauptfenster, nie darüber, steht das Fenster „Werkbank“. Das simulierte
Interface, „Aufgaben“, „Ablauf“ und „Verlauf“ sind dort Bereiche, die Sie verschieben,
als Reiter zusammenlegen oder herausziehen können, etwa auf einen zweiten Bildschirm
oder einen Beamer. Das Menü „Ansicht“ zeigt und verbirgt sie; „Schreiben“ und „Testen“
ordnen sie für die Arbeit am Programm oder für das Testen; „Ansicht zurücksetzen“ stellt
die erste Anordnung wieder her. Kelvor merkt sich die Anordnung, die zuletzt gewählte
Schnittstelle, „Großer Editor“ (Programm&nbsp;→&nbsp;Großer Editor: das Hauptfenster wird
größer, Programm und Ablaufprotokoll bekommen den Platz) und die zuletzt geöffneten
Programme (Programm&nbsp;→&nbsp;Zuletzt geöffnet).</p>

<h3>Das simulierte Interface</h3>
<p>Ohne echtes Interface starten Sie Kelvor mit <tt>kelvor --simulate</tt>. Dann führen
COM1 bis COM4 zum Fenster „Simuliertes Interface“ (Programm&nbsp;→&nbsp;Simuliertes
Interface). Dort</p>
<ul>
<li>drücken Sie die Eingänge E1 bis E8 mit der Maus oder den Tasten 1 bis 8; ein
Rechtsklick, Umschalt+Klick oder „rasten“ hält einen Schalter fest;</li>
<li>stellen Sie die Analogwerte X und Y mit den Schiebern ein;</li>
<li>sehen Sie die Motoren M1 bis M4 drehen.</li>
</ul>
<pre>INIT COM1
WIEDERHOLE SOLANGE
BIS E 1
MOTOR 1 LINKS
DELAY 2000
MOTOR 1 AUS
CLOSE</pre>
<p>Dieses Programm wartet, bis Sie E1 drücken, und lässt dann M1 zwei Sekunden laufen.</p>

<h3>Modelle (Szenen)</h3>
<p>Rechts im simulierten Interface wählen Sie unter „Modell“ eine Szene: Ampel, Aufzug,
Garagentor, Schranke oder Sortieranlage. Die Motoren bewegen dann das Modell, und das
Modell drückt selbst seine Taster und Lichtschranken. „Zurücksetzen“ stellt das Modell
wieder auf den Anfang. Fährt etwas gegen ein Ende, meldet die Szene einen Zusammenstoß.</p>

<h3>Aufgaben</h3>
<p>Unter jedem Modell steht eine Aufgabe, zum Beispiel beim Garagentor: Wird E3 gedrückt,
Warnlicht an und Tor öffnen. Die Beispiele im Ordner <tt>examples</tt> (Laden) lösen je
eine Aufgabe; ihre ersten Zeilen sagen, was zu tun ist.</p>
<p>Programm&nbsp;→&nbsp;Aufgaben zeigt die Aufgaben zum gewählten Modell. „Prüfen“ probiert
Ihr Programm, so wie es im Editor steht, in allen Varianten der Aufgabe aus (der Zug kommt
einmal früh, einmal spät) und zeigt jede Prüfung mit ✓ oder ✗, die Punkte und bei einem
Fehler die Variante, die Zeit und den Grund. Ein Klick auf einen Fehler zeigt die
Programmzeile, „Zeigen“ spielt den Lauf bis zum Fehler im Bild ab.</p>

<h3>Fehler im Modell</h3>
<p>Mit dem Knopf „Fehler“ bauen Sie absichtlich einen Defekt ein: ein Schalter „klemmt
offen“ oder „klemmt geschlossen“, „prellt“, eine Lichtschranke „unterbricht nie“, ein Motor
ist „blockiert“ oder „läuft halb so schnell“. So prüfen Sie, ob Ihr Programm auch dann
sicher bleibt. Beispiel: Wählen Sie das Garagentor, stellen Sie unter „Fehler“ ein, dass
E2 „klemmt offen“, und starten Sie Ihr Programm. Hält es das Tor an, oder fährt M1 weiter
gegen das Ende? Die eingestellten Fehler stehen unter dem Bild.</p>

<h3>Nichts geht verloren</h3>
<p>Kelvor hebt ungespeicherte Änderungen alle 30 Sekunden in einer
Wiederherstellungsdatei auf. Wird Kelvor beim Abmelden oder Herunterfahren beendet,
bietet es beim nächsten Start an, das Programm wiederherzustellen.</p>
)html";

}  // namespace

// The page holds umlauts, arrows and check marks, so the raw bytes are read as UTF-8. Each call
// builds a new QString.
QString additionsPageHtml()
{
    return QString::fromUtf8(kPage);
}

// A column with a text browser holding the page, above a button box with a single "Schließen"
// button, at a starting size of 560 by 600.
AdditionsWindow::AdditionsWindow(QWidget* parent)
    : QDialog(parent)
{
    // addAdditionsEntry finds an existing window under its parent by this object name. If the name
    // here changes, each click makes a new window instead of reusing the old one.
    setObjectName(QStringLiteral("NeuesInKelvor"));
    setWindowTitle(kTitle);
    auto* column = new QVBoxLayout(this);
    m_page = new QTextBrowser(this);
    m_page->setObjectName(QStringLiteral("NeuesText"));
    // Screen readers announce the page with the window's title.
    m_page->setAccessibleName(kTitle);
    m_page->setHtml(additionsPageHtml());
    // Links in the page are not followed, so a click on one cannot replace the page with another
    // document.
    m_page->setOpenLinks(false);
    column->addWidget(m_page);
    auto* buttons = new QDialogButtonBox(this);
    // The button has RejectRole, so a click emits rejected() and closes the dialog through
    // reject(), the same path QDialog takes for Escape.
    QPushButton* close = buttons->addButton(QStringLiteral("&Schließen"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("NeuesSchliessen"));
    // Only rejected is connected, because the box holds no accepting button.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    resize(560, 600);
}

// The entry is appended at the end of [hilfe] and returned so the caller can reach it.
QAction* addAdditionsEntry(QMenu& hilfe, QWidget& parent)
{
    QAction* entry = hilfe.addAction(kTitle);
    entry->setObjectName(QStringLiteral("NeuesInKelvor1"));
    // The connection's context is [parent], so it ends when [parent] is destroyed; the lambda
    // captures [parent] by reference for the same reason.
    QObject::connect(entry, &QAction::triggered, &parent, [&parent] {
        // The window is a child of [parent] and is only hidden when closed. From the second click
        // on, findChild therefore returns the existing window, which keeps its scroll position.
        auto* window = parent.findChild<AdditionsWindow*>(QStringLiteral("NeuesInKelvor"));
        if (!window)
            window = new AdditionsWindow(&parent);
        // show() keeps the window non-modal; raise() and activateWindow() bring a window that is
        // already open but buried back to the front.
        window->show();
        window->raise();
        window->activateWindow();
    });
    return entry;
}

}  // namespace kelvor
