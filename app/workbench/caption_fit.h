// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtCore/QObject>

class QAbstractButton;
class QLabel;
class QWidget;

namespace kelvor {

// Captions that show whole in the font the desktop gives. The main window's places
// were made for a narrower face than most desktops have; where a caption does not fit
// its place, it is drawn in a condensed form of the same family or, failing that, a
// little smaller, never below kSmallestShare of its size. Buttons that a layout sizes
// are widened instead.

// The width [widget]'s caption needs and the width it has for it.
int captionNeed(const QWidget& widget);
int captionRoom(const QWidget& widget);
// Whether [widget] (a button or a label) shows its caption whole.
bool captionFits(const QWidget& widget);
// Makes [widget]'s caption fit (see above); true when it does now.
bool fitCaption(QWidget& widget);

// Fits the captions of every button and label under [root] and keeps fitting those
// labels whose text the program changes later (the analog readings).
class CaptionFitter final : public QObject {
public:
    static constexpr double kSmallestShare = 0.8;

    explicit CaptionFitter(QWidget& root);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_fitting = false;
};

}  // namespace kelvor
