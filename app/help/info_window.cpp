// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "info_window.h"

#include "app/help/help_pages.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

namespace kelvor {

namespace {

constexpr QPoint kPosition{260, 143};
constexpr QSize kClientSize{361, 389};

}  // namespace

Tinfo::Tinfo(const uint8_t& hilfeSeite, QWidget* parent)
    : QDialog(parent)
    , m_hilfeSeite(hilfeSeite)
{
    setObjectName(QStringLiteral("info"));
    setWindowTitle(QStringLiteral("info"));
    // A fixed dialog frame: title and close box only, no resizing.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(kClientSize);
    setSizeGripEnabled(false);
    // MS Sans Serif at 8 points where it exists, else a sans-serif face of similar width.
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Tahoma"),
                      QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
                      QStringLiteral("Helvetica")});
    font.setPointSize(8);
    setFont(font);
    // Placing it explicitly also keeps QDialog from centring it over the main window.
    move(kPosition);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setAccessibleName(QStringLiteral("Hilfe"));
    // Read-only, but with a caret that the arrow and page keys move.
    Memo1->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette palette = Memo1->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    Memo1->setPalette(palette);
    Memo1->installEventFilter(this);
    Memo1->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Memo1);
}

Tinfo::~Tinfo() = default;

void Tinfo::FormActivate()
{
    if (isHelpPage(m_hilfeSeite))
        Memo1->setPlainText(helpPageLines(m_hilfeSeite).join(u'\n'));
    caretToStart();
}

void Tinfo::Memo1Enter()
{
    caretToStart();
}

void Tinfo::Memo1DblClick()
{
    close();
}

void Tinfo::Memo1KeyPress(QChar key)
{
    if (key == u'e' || key == u'E')
        close();
}

void Tinfo::caretToStart()
{
    QTextCursor cursor = Memo1->textCursor();
    cursor.movePosition(QTextCursor::Start);
    Memo1->setTextCursor(cursor);
    Memo1->verticalScrollBar()->setValue(0);
}

void Tinfo::showEvent(QShowEvent* event)
{
    // A modal window can only become active by being shown, so each showing is one
    // activation. Spontaneous show events (the window system restoring the window)
    // are no new showing and keep the reader's place.
    if (!event->spontaneous())
        FormActivate();
    QDialog::showEvent(event);
}

void Tinfo::keyPressEvent(QKeyEvent* event)
{
    // Escape would close a dialog; this window closes only by "e", a click, the
    // close box and Alt+F4.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool Tinfo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Memo1->viewport()) {
        const auto type = event->type();
        if (type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick) {
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                Memo1DblClick();
                return true;
            }
        }
        return QDialog::eventFilter(watched, event);
    }
    if (watched == Memo1) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const auto chords = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
            if (!(key->modifiers() & chords) && key->text().size() == 1) {
                Memo1KeyPress(key->text().front());
                if (!isVisible())
                    return true;
            }
        } else if (event->type() == QEvent::FocusIn) {
            // Coming back from another window or a context menu is no entering.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                Memo1Enter();
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace kelvor
