// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The help window: frame and geometry, page building on each showing, closing by
// click and "e"/"E" only, and the view back at the top when shown again.

#include "app/help/help_pages.h"
#include "app/help/info_window.h"

#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

#include <functional>

namespace kelvor {
namespace {

// Collects the text of each block of the memo's document, so a wrapped line still counts as one
// entry and the comparison with helpPageLines does not depend on the window width; a QTextDocument
// always has at least one block, so an empty memo gives one empty string.
QStringList shownLines(const QPlainTextEdit* memo)
{
    QStringList lines;
    for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next())
        lines.append(b.text());
    return lines;
}

// hilfeSeite is declared before info, so it is initialized before Tinfo's constructor receives it;
// the tests then change hilfeSeite and expect the next showing to use the new value.
class InfoWindow : public ::testing::Test {
protected:
    // Sets the page before show, then serves pending events so the show and activation handling
    // have run before the test checks anything.
    void showPage(uint8_t page)
    {
        hilfeSeite = page;
        info.show();
        QCoreApplication::processEvents();
    }
    // Looks the memo up by its object name "Memo1", so a renamed memo makes memo() return nullptr.
    QPlainTextEdit* memo() { return info.findChild<QPlainTextEdit*>(QStringLiteral("Memo1")); }

    uint8_t hilfeSeite = 0;
    Tinfo info{hilfeSeite};
};

TEST_F(InfoWindow, FixedDialogFrameAndPlace)
{
    showPage(1);
    EXPECT_EQ(info.objectName(), QStringLiteral("info"));
    EXPECT_EQ(info.windowTitle(), QStringLiteral("info"));
    // Position and size are fixed; minimumSize equal to maximumSize means the window cannot be
    // resized.
    EXPECT_EQ(info.size(), QSize(361, 389));
    EXPECT_EQ(info.minimumSize(), info.maximumSize());
    EXPECT_EQ(info.pos(), QPoint(260, 143));
    const Qt::WindowFlags flags = info.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(flags & Qt::WindowContextHelpButtonHint);

    QPlainTextEdit* m = memo();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m, info.memo());
    // The memo's geometry equals the dialog's rect, so it fills the whole window with no margin.
    EXPECT_EQ(m->geometry(), info.rect());
    EXPECT_TRUE(m->isReadOnly());
    EXPECT_EQ(m->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(m->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(m->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(m->font().pointSize(), 8);
}

TEST_F(InfoWindow, EmptyUntilAPageIsChosen)
{
    // A first showing with page 0 leaves the memo without text.
    showPage(0);
    EXPECT_TRUE(memo()->toPlainText().isEmpty());
}

TEST_F(InfoWindow, EachShowingBuildsItsPageFromScratch)
{
    // Each page is closed before the next is shown, and page 1 comes twice, so appending to the
    // old text instead of rebuilding it would fail the second comparison.
    for (uint8_t page : {1, 2, 3, 1}) {
        showPage(page);
        EXPECT_EQ(shownLines(memo()), helpPageLines(page)) << "page " << int(page);
        info.close();
    }
    // Page 3 after page 1: its ten lines and nothing of page 1.
    showPage(3);
    // Exactly ten blocks means no block of page 1 is left after the page 3 text.
    EXPECT_EQ(memo()->document()->blockCount(), 10);
    EXPECT_EQ(shownLines(memo()), helpPageLines(3));
}

TEST_F(InfoWindow, OtherPageNumbersKeepTheText)
{
    showPage(2);
    // 0, 4 and 255 are not pages, so page 2's text must stay; Ctrl+End moves the caret to the end
    // first, so that its return to 0 can be seen.
    for (uint8_t page : {0, 4, 255}) {
        QTest::keyClick(memo(), Qt::Key_End, Qt::ControlModifier);
        info.close();
        showPage(page);
        EXPECT_EQ(shownLines(memo()), helpPageLines(2)) << "page " << int(page);
        // The caret still goes back to the start.
        EXPECT_EQ(memo()->textCursor().position(), 0) << "page " << int(page);
        EXPECT_EQ(memo()->verticalScrollBar()->value(), 0) << "page " << int(page);
    }
    // The same through the activation handler alone, without the focus moving.
    QTest::keyClick(memo(), Qt::Key_End, Qt::ControlModifier);
    // With page 9 set and FormActivate called directly, the text stays and the caret and scroll
    // reset come from the activation handler itself.
    hilfeSeite = 9;
    info.FormActivate();
    EXPECT_EQ(shownLines(memo()), helpPageLines(2));
    EXPECT_EQ(memo()->textCursor().position(), 0);
    EXPECT_EQ(memo()->verticalScrollBar()->value(), 0);
}

TEST_F(InfoWindow, ShownAgainFromTheTopWithTheCaretAtTheStart)
{
    showPage(1);
    QScrollBar* bar = memo()->verticalScrollBar();
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(memo()->textCursor().position(), 0);

    QTest::keyClick(memo(), Qt::Key_End, Qt::ControlModifier);
    // Asserted, since the rest of the test means nothing unless page 1 needs scrolling.
    ASSERT_GT(bar->value(), 0) << "page 1 should be longer than the window";
    ASSERT_GT(memo()->textCursor().position(), 0);
    EXPECT_TRUE(info.isVisible());

    info.close();
    // The same scroll bar pointer is read again, so it must still be the memo's bar after a close
    // and a new showing.
    showPage(1);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(memo()->textCursor().position(), 0);
}

TEST_F(InfoWindow, EnteringTheTextPutsTheCaretAtTheStart)
{
    showPage(1);
    QTest::keyClick(memo(), Qt::Key_PageDown);
    ASSERT_GT(memo()->textCursor().position(), 0);
    // The focus-in event is sent straight to the memo, so the caret reset is tested without the
    // window manager moving the focus.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(memo(), &focusIn);
    EXPECT_EQ(memo()->textCursor().position(), 0);
}

// One input to try on the memo: name labels failure messages, act performs the input, closes is
// the expected outcome.
struct CloseCase {
    const char* name;
    std::function<void(QPlainTextEdit*)> act;
    bool closes;
};

// Builds a left double click at (20, 20) in viewport coordinates, with its global position mapped
// from the viewport, and sends it to the viewport, where QPlainTextEdit takes its mouse input.
void sendDoubleClick(QPlainTextEdit* m)
{
    const QPointF at(20, 20);
    QMouseEvent event(QEvent::MouseButtonDblClick, at, m->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m->viewport(), &event);
}

// Four inputs close the window (left click, double click, "e", "E"); the other nine, Ctrl+E and
// Escape among them, must leave it open.
const std::vector<CloseCase> kCloseCases = {
    {"left click", [](QPlainTextEdit* m) { QTest::mouseClick(m->viewport(), Qt::LeftButton); }, true},
    {"double click", sendDoubleClick, true},
    {"e", [](QPlainTextEdit* m) { QTest::keyClick(m, 'e'); }, true},
    {"E", [](QPlainTextEdit* m) { QTest::keyClick(m, 'E'); }, true},
    {"right click", [](QPlainTextEdit* m) { QTest::mouseClick(m->viewport(), Qt::RightButton); }, false},
    {"x", [](QPlainTextEdit* m) { QTest::keyClick(m, 'x'); }, false},
    {"q", [](QPlainTextEdit* m) { QTest::keyClick(m, 'q'); }, false},
    {"blank", [](QPlainTextEdit* m) { QTest::keyClick(m, ' '); }, false},
    {"Escape", [](QPlainTextEdit* m) { QTest::keyClick(m, Qt::Key_Escape); }, false},
    {"Return", [](QPlainTextEdit* m) { QTest::keyClick(m, Qt::Key_Return); }, false},
    {"Ctrl+E", [](QPlainTextEdit* m) { QTest::keyClick(m, 'e', Qt::ControlModifier); }, false},
    {"arrow down", [](QPlainTextEdit* m) { QTest::keyClick(m, Qt::Key_Down); }, false},
    {"page down", [](QPlainTextEdit* m) { QTest::keyClick(m, Qt::Key_PageDown); }, false},
};

TEST_F(InfoWindow, ClosesOnClickAndEOnly)
{
    // Page 1 is shown again for each case; the text check after the input shows that a key did not
    // change the read-only text, and close() ensures that every case starts from a closed window.
    for (const CloseCase& c : kCloseCases) {
        showPage(1);
        ASSERT_TRUE(info.isVisible());
        c.act(memo());
        QCoreApplication::processEvents();
        EXPECT_EQ(!info.isVisible(), c.closes) << c.name;
        EXPECT_EQ(shownLines(memo()), helpPageLines(1)) << c.name;
        info.close();
    }
}

TEST_F(InfoWindow, ArrowAndPageKeysMoveTheCaretAndScroll)
{
    showPage(1);
    QTest::keyClick(memo(), Qt::Key_Down);
    // One Down from the caret at position 0 reaches the second block.
    EXPECT_EQ(memo()->textCursor().blockNumber(), 1);
    // Three page downs scroll the view, and paging is not a closing key.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(memo(), Qt::Key_PageDown);
    EXPECT_GT(memo()->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(info.isVisible());
}

// Shown modally as the help commands do; the window's timers keep ticking meanwhile,
// and typing "e" ends the modal showing.
TEST_F(InfoWindow, ModalShowingKeepsTimersTicking)
{
    // Set before exec, which shows the window and so builds page 2.
    hilfeSeite = 2;
    int ticks = 0;
    // A 1 ms timer types "e" on its third tick; the tick count at least 3 after exec returns shows
    // the timer ran inside the modal loop.
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (++ticks == 3)
            QTest::keyClick(memo(), 'e');
    });
    ticker.start();
    // info is the context object, and done(-1) ends a hung modal loop with -1, which the result
    // check reports instead of blocking forever.
    QTimer::singleShot(10000, &info, [this] { info.done(-1); });  // a safety net, never reached when working

    const int result = info.exec();
    EXPECT_NE(result, -1) << "the window did not close on \"e\"";
    EXPECT_GE(ticks, 3);
    EXPECT_FALSE(info.isVisible());
    EXPECT_EQ(shownLines(memo()), helpPageLines(2));
}

}  // namespace
}  // namespace kelvor
