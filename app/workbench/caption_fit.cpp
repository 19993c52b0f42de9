// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "caption_fit.h"

#include <QtCore/QEvent>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <cmath>

namespace kelvor {

namespace {

// Room a button's frame and the style's margins take on each side.
constexpr int kButtonMargin = 4;
const char* const kOwnFont = "kelvorOwnFont";
// Space kept between a label and the widget on its right.
constexpr int kLabelGap = 3;

QString captionText(const QWidget& widget)
{
    QString text;
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        text = button->text();
    else if (const auto* label = qobject_cast<const QLabel*>(&widget))
        text = label->text();
    // "&&" shows one ampersand, a single one only underlines the next letter.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text.trimmed();
}

// Whether a layout of [widget]'s parent places it.
bool laidOut(const QWidget& widget)
{
    const QWidget* parent = widget.parentWidget();
    return parent && parent->layout();
}

// The widgets beside a freely placed label: its room ends where the nearest one on its
// right begins, or at its parent's edge.
int labelRoom(const QLabel& label)
{
    const QWidget* parent = label.parentWidget();
    int right = parent ? parent->width() : label.geometry().right() + 1;
    if (!parent)
        return label.width();
    const QRect own = label.geometry();
    for (const QObject* child : parent->children()) {
        const auto* other = qobject_cast<const QWidget*>(child);
        if (!other || other == &label || other->isWindow() || !other->isVisibleTo(parent))
            continue;
        const QRect place = other->geometry();
        const bool sameRow = place.top() <= own.bottom() && place.bottom() >= own.top();
        if (sameRow && place.left() > own.left())
            right = std::min(right, place.left() - kLabelGap);
    }
    return right - own.left();
}

}  // namespace

int captionNeed(const QWidget& widget)
{
    return QFontMetrics(widget.font()).horizontalAdvance(captionText(widget));
}

int captionRoom(const QWidget& widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        return laidOut(widget) ? label->contentsRect().width() : labelRoom(*label) - label->margin() * 2;
    int room = widget.width() - 2 * kButtonMargin;
    if (const auto* tool = qobject_cast<const QToolButton*>(&widget)) {
        if (tool->menu() || tool->popupMode() == QToolButton::MenuButtonPopup)
            room -= tool->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, tool);
    }
    return room;
}

bool captionFits(const QWidget& widget)
{
    const QString text = captionText(widget);
    if (text.isEmpty() || text.contains(u'\n'))
        return true;
    if (const auto* label = qobject_cast<const QLabel*>(&widget); label && label->wordWrap())
        return true;
    return captionNeed(widget) <= captionRoom(widget);
}

bool fitCaption(QWidget& widget)
{
    if (captionFits(widget))
        return true;
    if (laidOut(widget)) {
        // A layout gives a label the room its text asks for; a button whose style
        // leaves too little beside its menu arrow asks for more.
        if (!qobject_cast<QAbstractButton*>(&widget))
            return false;
        const int margins = widget.width() - captionRoom(widget);
        widget.setMinimumWidth(std::max(widget.minimumWidth(), captionNeed(widget) + margins));
        return true;
    }
    const QFont original = widget.font();
    // Condensed forms of the same family first, then smaller sizes of the narrowest.
    for (int stretch : {int(QFont::SemiCondensed), 90, int(QFont::Condensed)}) {
        QFont condensed = original;
        condensed.setStretch(stretch);
        widget.setFont(condensed);
        if (captionFits(widget))
            return true;
    }
    const int size = original.pixelSize() > 0 ? original.pixelSize() : int(std::lround(original.pointSizeF()));
    const int smallest = int(std::ceil(size * CaptionFitter::kSmallestShare));
    for (int smaller = size - 1; smaller >= smallest; --smaller) {
        QFont font = widget.font();
        if (original.pixelSize() > 0)
            font.setPixelSize(smaller);
        else
            font.setPointSize(smaller);
        widget.setFont(font);
        if (captionFits(widget))
            return true;
    }
    return false;
}

CaptionFitter::CaptionFitter(QWidget& root)
    : QObject(&root)
{
    QList<QWidget*> widgets = root.findChildren<QWidget*>();
    widgets.prepend(&root);
    for (QWidget* widget : widgets) {
        if (!qobject_cast<QAbstractButton*>(widget) && !qobject_cast<QLabel*>(widget))
            continue;
        fitCaption(*widget);
        // A freely placed label whose text changes is fitted again as it is resized to
        // it, starting from its own font, so that a short text is full size again.
        if (auto* label = qobject_cast<QLabel*>(widget); label && !laidOut(*label)) {
            label->setProperty(kOwnFont, label->font());
            label->installEventFilter(this);
        }
    }
}

bool CaptionFitter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && !m_fitting) {
        auto* label = static_cast<QLabel*>(watched);
        m_fitting = true;
        const QFont own = label->property(kOwnFont).value<QFont>();
        if (label->font() != own) {
            label->setFont(own);
            label->adjustSize();
        }
        if (!captionFits(*label)) {
            fitCaption(*label);
            label->adjustSize();
        }
        m_fitting = false;
    }
    return false;
}

}  // namespace kelvor
