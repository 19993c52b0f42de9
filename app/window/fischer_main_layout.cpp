// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's components, menus and timers. Places are pixels at 96 dpi within
// the parent named in each table.

#include "fischer_main.h"

#include "app/window/port_combo_box.h"
#include "app/window/program_editor.h"

#include <QtGui/QIcon>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtCore/QTimer>

namespace kelvor {

namespace {

// The client area's fixed size in pixels. Panel2 (253 wide) and Panel1 (316 wide) sit side by side
// and fill the 569 pixels, and both are 363 high. buildMenus adds the menu bar's height to this
// when it fixes the window's size.
constexpr int kClientWidth = 569;
constexpr int kClientHeight = 363;

// The window's font: MS Sans Serif at 11 pixels where it exists, else a sans-serif
// face of similar width.
QFont formFont()
{
    // The families are tried in the listed order and the first one installed is used. A pixel
    // size, not a point size, keeps the text in step with the pixel places in the tables below.
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Tahoma"), QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Nimbus Sans"), QStringLiteral("Helvetica")});
    font.setPixelSize(11);
    return font;
}

QFont arialFont(int pixels)
{
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
                      QStringLiteral("Helvetica")});
    font.setPixelSize(pixels);
    return font;
}

// The font a table row asks for: the window's own font, or Arial at 11 pixels for the narrow motor
// buttons and the E labels.
enum class Face { Form, Arial11 };

// One push button: object name, place and size within its parent, caption (an & marks the mnemonic
// letter), the handler run through guarded(), and the font face. The face defaults to Form, so
// most rows leave it out.
struct ButtonRow {
    const char* name;
    int x, y, width, height;
    const char16_t* caption;
    void (TFischerMain::*handler)();
    Face face = Face::Form;
};

// The buttons on Panel1.
const ButtonRow kPanelButtons[] = {
    {"BInit", 112, 24, 75, 25, u"Init", &TFischerMain::BInitClick},
    {"BTimer2", 217, 24, 75, 25, u"Anzeige", &TFischerMain::BTimer2Click},
    {"BBreak", 113, 56, 75, 25, u"Abbr&uch", &TFischerMain::BBreakClick},
    {"Btest", 217, 56, 75, 25, u"test", &TFischerMain::BtestClick},
    {"BMotorlinks", 121, 88, 24, 25, u"M-L", &TFischerMain::BMotorlinksClick, Face::Arial11},
    {"BMotorrechts", 154, 88, 25, 25, u"M-R", &TFischerMain::BMotorrechtsClick, Face::Arial11},
    {"BMotorStopp", 188, 88, 27, 25, u"M-S", &TFischerMain::BMotorStoppClick},
    {"BLaden", 89, 136, 75, 25, u"&Laden", &TFischerMain::Laden1Click},
    {"BEnde", 169, 136, 75, 25, u"&Ende", &TFischerMain::Beenden1Click},
    {"BMotoraus", 248, 136, 57, 57, u"N&OT aus", &TFischerMain::BMotorausClick},
    {"BStart", 10, 168, 75, 25, u"&Start", &TFischerMain::BStartClick},
    {"BSpeichern", 89, 168, 75, 25, u"S&peichern", &TFischerMain::Speichern1Click},
    {"BalleMaus", 169, 168, 75, 25, u"alle Motorn &aus", &TFischerMain::BalleMausClick},
};

// BNeu belongs to the window itself and lies over Panel1 (at 253, 0 in the window).
const ButtonRow kNeuButton = {"BNeu", 265, 136, 75, 25, u"&Neu", &TFischerMain::Neu1Click};

// A label placed at x, y whose size comes from adjustSize() after its caption is set. LabelX and
// LabelY start with empty captions and are filled later by the analog display.
struct TextRow {
    const char* name;
    int x, y;
    const char16_t* caption;
    Face face = Face::Form;
};

// Labels on Panel1 that size themselves to their captions.
const TextRow kPanelTexts[] = {
    {"Label1", 32, 92, u"Motor Nr. "},
    {"LReady", 14, 200, u"Ready"},
    {"LabelX", 89, 200, u""},
    {"LabelY", 167, 200, u""},
    {"Label8", 16, 259, u"E16", Face::Arial11},
    {"Label9", 141, 259, u"E9", Face::Arial11},
    {"Label10", 165, 259, u"E8", Face::Arial11},
    {"Label11", 285, 259, u"E1", Face::Arial11},
};

// A 3 × 13 pixel coloured mark with no caption. Its accessible name stands in for what sighted
// users read from its colour.
struct MarkRow {
    const char* name;
    int x, y;
    const char16_t* accessibleName;  // what the mark shows, for screen readers
};

// The captionless marks beside their buttons; red at the start.
const MarkRow kMarks[] = {{"Label4", 195, 26, u"Anzeige an"}, {"Label2", 88, 58, u"Abbruch an"},
                          {"Label3", 195, 58, u"test an"}};

// x of the 16 indicators in their panels, from number 16 (left) to number 1 (right).
constexpr int kEingabeX[16] = {8, 24, 40, 56, 80, 96, 112, 128, 152, 166, 182, 198, 222, 238, 254, 270};
// Same order as kEingabeX: index i holds indicator number 16 − i, so i = 15 is output 1 at x 273.
// The two tables agree up to index 8 and differ from index 9 on.
constexpr int kDrehX[16] = {8, 24, 40, 56, 80, 96, 112, 128, 152, 168, 184, 200, 224, 240, 256, 273};
// x of the motor captions from lblMotor8 (left) to lblMotor1 (right).
constexpr int kMotorX[8] = {21, 54, 94, 127, 168, 200, 240, 274};

// Maps a row's Face to a concrete font, built fresh on each call.
QFont faceFont(Face face)
{
    return face == Face::Arial11 ? arialFont(11) : formFont();
}

// With [bevel] the frame gets a raised panel border one pixel wide. Without it the frame keeps
// QFrame's default of no border, and callers give such panels a ground with setBackground().
QFrame* panel(QWidget* parent, const char* name, const QRect& place, bool bevel)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setGeometry(place);
    if (bevel) {
        frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
        frame->setLineWidth(1);
    }
    return frame;
}

// Plain text format means a caption is never taken as rich text. NoFocus keeps every label out of
// the Tab chain.
QLabel* label(QWidget* parent, const char* name, const QString& caption, const QFont& font)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QLatin1String(name));
    l->setFont(font);
    l->setTextFormat(Qt::PlainText);
    l->setFocusPolicy(Qt::NoFocus);
    return l;
}

// One indicator of the input and output families: a small centred letter on an
// opaque ground, carrying its number as its tag.
QLabel* indicator(QWidget* parent, const QString& name, int number, const QString& caption, int x,
                  const QColor& ground)
{
    // The name is built at run time as a QString, so label() gets an empty name and
    // setObjectName() overrides it. The number is kept in the "tag" property. y = 8 centres the
    // 20-pixel letter in its 36-pixel panel.
    QLabel* l = label(parent, "", caption, arialFont(16));
    l->setObjectName(name);
    l->setGeometry(x, 8, 14, 20);
    l->setAlignment(Qt::AlignCenter);
    l->setProperty("tag", number);
    setBackground(l, ground);
    return l;
}

// Pane must offer QPlainTextEdit's interface, since the editor is made as a ProgramEditor through
// the same calls. Lines wrap at the pane's width, at a word boundary where possible and anywhere
// otherwise, so no horizontal bar is needed. Tab moves the focus instead of inserting a tab
// character.
template <class Pane = QPlainTextEdit>
Pane* pane(QWidget* parent, const char* name, const QRect& place)
{
    auto* memo = new Pane(parent);
    memo->setObjectName(QLatin1String(name));
    memo->setGeometry(place);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setTabChangesFocus(true);
    memo->setFocusPolicy(Qt::StrongFocus);
    return memo;
}

// A box passed in as [box] (the port box) is only configured, not created. The box is editable,
// and NoInsert keeps typed text from being added to the list.
QComboBox* comboBox(QWidget* parent, const char* name, const QRect& place, const QStringList& items,
                    const QString& text, QComboBox* box = nullptr)
{
    if (!box)
        box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    // The item that matches the text is the current one, so the list opens on it.
    box->setCurrentIndex(int(items.indexOf(text)));
    box->setEditText(text);
    box->setGeometry(place);
    // Typing into it needs the focus; the Tab key passes it by.
    box->setFocusPolicy(Qt::ClickFocus);
    return box;
}

}  // namespace

// Every button click is routed through guarded(), so an error thrown by a handler is shown instead
// of reaching the event loop. The member pointer is captured by value, and the connection ends
// with the window as its context.
void TFischerMain::connectHandler(QPushButton* button, Handler handler)
{
    connect(button, &QPushButton::clicked, this, [this, handler] { guarded(handler); });
}

// Same routing as for buttons, for menu items and the menu bar's own item.
void TFischerMain::connectHandler(QAction* action, Handler handler)
{
    connect(action, &QAction::triggered, this, [this, handler] { guarded(handler); });
}

// Creates every component and stores the pointers the handlers use, so it must run before any
// handler or timer touches MemoEingabe, the labels or the combo boxes. Several pointers are
// fetched back with findChild by the names in the tables above, so a renamed row has to be renamed
// in its lookup too.
void TFischerMain::buildLayout()
{
    setObjectName(QStringLiteral("FischerMain"));
    setWindowTitle(kMainCaption);
    setWindowIcon(QIcon(QStringLiteral(":/kelvor/kelvor.png")));
    // A fixed frame with nothing but the close button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(formFont());

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client);

    QFrame* panel2 = panel(client, "Panel2", QRect(0, 0, 253, 363), true);
    MemoEingabe = pane<ProgramEditor>(panel2, "MemoEingabe", QRect(16, 8, 217, 193));
    MemoFehler = pane(panel2, "MemoFehler", QRect(16, 208, 217, 137));
    MemoFehler->setReadOnly(true);
    // Names for screen readers; the panes have no caption of their own.
    MemoEingabe->setAccessibleName(QStringLiteral("Programm"));
    MemoFehler->setAccessibleName(QStringLiteral("Ablaufprotokoll"));
    MemoFehler->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The two panes are the only Tab stops, since the buttons take no focus and the combo boxes
    // take it only on click.
    setTabOrder(MemoEingabe, MemoFehler);

    QFrame* panel1 = panel(client, "Panel1", QRect(253, 0, 316, 363), true);
    // The port box is a PortComboBox handed in ready-made; it starts on "Com4", the last item.
    ComboBox1 = comboBox(panel1, "ComboBox1", QRect(28, 24, 71, 21),
                         {QStringLiteral("Com1"), QStringLiteral("Com2"), QStringLiteral("Com3"), QStringLiteral("Com4")},
                         QStringLiteral("Com4"), new PortComboBox(panel1));
    ComboBox2 = comboBox(panel1, "ComboBox2", QRect(81, 88, 33, 21),
                         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")},
                         QStringLiteral("1"));
    ComboBox1->setAccessibleName(QStringLiteral("Schnittstelle"));
    ComboBox1->lineEdit()->setAccessibleName(QStringLiteral("Schnittstelle"));
    ComboBox2->setAccessibleName(QStringLiteral("Motor Nr."));
    ComboBox2->lineEdit()->setAccessibleName(QStringLiteral("Motor Nr."));

    // With NoFocus a click leaves the keyboard focus where it was, in the editor for instance.
    // With autoDefault off, no button becomes the default that Enter would press.
    auto makeButton = [this](QWidget* parent, const ButtonRow& row) {
        auto* button = new QPushButton(QString::fromUtf16(row.caption), parent);
        button->setObjectName(QLatin1String(row.name));
        button->setGeometry(row.x, row.y, row.width, row.height);
        button->setFont(faceFont(row.face));
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        connectHandler(button, row.handler);
        return button;
    };
    for (const ButtonRow& row : kPanelButtons)
        makeButton(panel1, row);
    // Its coordinates are in the client area, where 265 is 12 inside Panel1. raise() keeps it
    // stacked above Panel1, its sibling.
    QPushButton* newButton = makeButton(client, kNeuButton);
    newButton->raise();

    // These lookups depend on the names "Btest" and "BMotoraus" in kPanelButtons.
    auto* test = panel1->findChild<QPushButton*>(QStringLiteral("Btest"));
    test->setEnabled(false);
    auto* emergencyStop = panel1->findChild<QPushButton*>(QStringLiteral("BMotoraus"));
    // clRed is 0x0000FF in BGR order, so the red byte is FF and the emergency button's caption is
    // drawn red.
    QPalette red = emergencyStop->palette();
    red.setColor(QPalette::ButtonText, colourFromBgr(clRed));
    emergencyStop->setPalette(red);

    for (const TextRow& row : kPanelTexts) {
        QLabel* l = label(panel1, row.name, QString::fromUtf16(row.caption), faceFont(row.face));
        l->move(row.x, row.y);
        l->adjustSize();
    }
    LReady = panel1->findChild<QLabel*>(QStringLiteral("LReady"));
    LabelX = panel1->findChild<QLabel*>(QStringLiteral("LabelX"));
    LabelY = panel1->findChild<QLabel*>(QStringLiteral("LabelY"));

    // Every mark starts red, which its accessible description gives as "off".
    for (const MarkRow& row : kMarks) {
        QLabel* mark = label(panel1, row.name, QString(), formFont());
        mark->setAccessibleName(QString::fromUtf16(row.accessibleName));
        mark->setAccessibleDescription(QStringLiteral("rot: aus, grün: an"));
        mark->setGeometry(row.x, row.y, 3, 13);
        setBackground(mark, colourFromBgr(clRed));
    }
    Label2 = panel1->findChild<QLabel*>(QStringLiteral("Label2"));
    Label3 = panel1->findChild<QLabel*>(QStringLiteral("Label3"));
    Label4 = panel1->findChild<QLabel*>(QStringLiteral("Label4"));

    QFrame* panEingabe = panel(panel1, "panEingabe", QRect(10, 220, 295, 36), false);
    setBackground(panEingabe, colourFromBgr(kPanelColour));
    QFrame* panAusgabe = panel(panel1, "panAusgabe", QRect(10, 278, 295, 36), false);
    setBackground(panAusgabe, colourFromBgr(kPanelColour));
    // i runs from 0 to 15 and builds number 16 − i, with a two-digit name. For example, i = 6
    // gives number 10: "lblEingabe10" at x 112 and "lblDreh10" with "R" for motor (10 + 1) / 2 =
    // 5, right. i = 15 gives "01": "L" for motor 1, left.
    for (int i = 0; i < 16; ++i) {
        const int number = 16 - i;
        const QString two = QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
        indicator(panEingabe, QStringLiteral("lblEingabe") + two, number, QStringLiteral("E"), kEingabeX[i],
                  buttonFace())
            ->setAccessibleName(QStringLiteral("Eingang %1").arg(number));
        // The output letters: motor (number + 1) / 2, L for left and R for right.
        indicator(panAusgabe, QStringLiteral("lblDreh") + two, number,
                  number % 2 == 0 ? QStringLiteral("R") : QStringLiteral("L"), kDrehX[i], buttonFace())
            ->setAccessibleName(QStringLiteral("Motor %1 %2").arg((number + 1) / 2).arg(number % 2 == 0 ? u"rechts" : u"links"));
    }
    // The output letters are a static picture: the disabled panel takes no input but
    // its letters keep their normal colour.
    panAusgabe->setEnabled(false);
    // A disabled panel would otherwise grey its letters. Copying the active window-text colour
    // into the disabled group keeps them readable.
    QPalette letters = panAusgabe->palette();
    letters.setColor(QPalette::Disabled, QPalette::WindowText, letters.color(QPalette::Active, QPalette::WindowText));
    panAusgabe->setPalette(letters);

    // The captions run from M8 at x 21 to M1 at x 274. M1 is 23 wide, which keeps it inside the
    // 316-pixel panel; the others are 25 wide. Each caption keeps its number in "tag".
    for (int i = 0; i < 8; ++i) {
        const int number = 8 - i;
        QLabel* motor = label(panel1, "", QStringLiteral("M%1").arg(number), arialFont(16));
        motor->setObjectName(QStringLiteral("lblMotor%1").arg(number));
        motor->setAccessibleName(QStringLiteral("Motor %1").arg(number));
        motor->setGeometry(kMotorX[i], 320, number == 1 ? 23 : 25, 18);
        motor->setAlignment(Qt::AlignCenter);
        motor->setProperty("tag", number);
        setBackground(motor, colourFromBgr(kPanelColour));
    }
}

// Every item runs through guarded(). "&Starten" shares BStartClick with the Start button, and
// "&Beenden" shares Beenden1Click with "&Ende".
void TFischerMain::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    auto item = [this](QMenu* menu, const char* name, const QString& caption, Handler handler) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        connectHandler(action, handler);
        return action;
    };

    QMenu* programm = bar->addMenu(QStringLiteral("Programm"));
    programm->setObjectName(QStringLiteral("Programm1"));
    item(programm, "Neu1", QStringLiteral("&Neu"), &TFischerMain::Neu1Click);
    item(programm, "Laden1", QStringLiteral("&Laden"), &TFischerMain::Laden1Click);
    item(programm, "Speichern1", QStringLiteral("S&peichern"), &TFischerMain::Speichern1Click);
    item(programm, "Starten1", QStringLiteral("&Starten"), &TFischerMain::BStartClick);
    programm->addSeparator()->setObjectName(QStringLiteral("N1"));
    item(programm, "Beenden1", QStringLiteral("&Beenden"), &TFischerMain::Beenden1Click);
    // Ctrl+S: the "Speichern" entry keeps its dialog; this one saves in one step.
    programm->addSeparator()->setObjectName(QStringLiteral("N3"));
    item(programm, "SofortSpeichern1", QStringLiteral("Sofort speichern"), &TFischerMain::SofortSpeichern1Click);

    QMenu* hilfe = bar->addMenu(QStringLiteral("Hilfe"));
    hilfe->setObjectName(QStringLiteral("Hilfe1"));
    item(hilfe, "Befehle1", QStringLiteral("Befehle"), &TFischerMain::Befehle1Click);
    item(hilfe, "Programm2", QStringLiteral("Programm"), &TFischerMain::Programm2Click);

    // "Info" is an item of the menu bar itself.
    QAction* info = bar->addAction(QStringLiteral("Info"));
    info->setObjectName(QStringLiteral("Info1"));
    connectHandler(info, &TFischerMain::Info1Click);

    // Measured after every menu is added. If the bar's hint were 21 pixels high, for example, the
    // window would be 569 × 384.
    setFixedSize(kClientWidth, kClientHeight + bar->sizeHint().height());
}

// Each timer fires its handler through guarded(). The periods are 100 ms for the motor refresh,
// 300 ms for the inputs and 40 ms for the analog values. PreciseTimer asks Qt to keep millisecond
// accuracy.
void TFischerMain::buildTimers()
{
    auto timer = [this](const char* name, int ms, Handler handler) {
        auto* t = new QTimer(this);
        t->setObjectName(QLatin1String(name));
        t->setInterval(ms);
        t->setTimerType(Qt::PreciseTimer);
        connect(t, &QTimer::timeout, this, [this, handler] { guarded(handler); });
        return t;
    };
    Timer1 = timer("Timer1", 100, &TFischerMain::Timer1Timer);
    Timer2 = timer("Timer2", 300, &TFischerMain::Timer2Timer);
    Timer3 = timer("Timer3", 40, &TFischerMain::Timer3Timer);
    // Only Timer1 starts here, matching m_timer1Enabled and its 100 ms default. Timer2 and Timer3
    // stay stopped until they are started elsewhere.
    Timer1->start();
}

}  // namespace kelvor
