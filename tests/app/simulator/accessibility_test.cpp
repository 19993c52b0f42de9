// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Every control of every window has a name and a role for screen readers, and what
// Kelvor added is reached by the keyboard. The main window keeps its focus rules.

#include "both_windows_fixture.h"

#include "app/help/additions_window.h"
#include "app/help/info_window.h"
#include "app/simulator/scene_panel.h"
#include "app/window/debug_controller.h"
#include "app/window/run_display.h"
#include "app/window/run_window.h"

#include <QtGui/QAccessible>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSlider>
#include <QtWidgets/QToolButton>

namespace kelvor::test {
namespace {

// A snapshot of one accessibility node: role, name and state are copied out, so later checks do
// not hold QAccessibleInterface pointers.
struct Node {
    QAccessible::Role role;
    QString name;
    QAccessible::State state;
    QString path;  // object names on the way, for messages
};

// Every node of [widget]'s accessibility tree, depth first.
std::vector<Node> walk(QWidget* widget)
{
    std::vector<Node> nodes;
    std::function<void(QAccessibleInterface*, const QString&, int)> visit = [&](QAccessibleInterface* node,
                                                                              const QString& path, int depth) {
        // Null and invalid nodes are skipped, and the depth limit of 40 bounds the recursion.
        if (!node || !node->isValid() || depth > 40)
            return;
        QString here = path;
        // A node without a QObject adds no segment and shares its parent's path; an object without
        // a name is shown by its class name.
        if (QObject* object = node->object())
            here += u'/' + (object->objectName().isEmpty() ? QString::fromLatin1(object->metaObject()->className())
                                                           : object->objectName());
        nodes.push_back({node->role(), node->text(QAccessible::Name), node->state(), here});
        for (int i = 0; i < node->childCount(); ++i)
            visit(node->child(i), here, depth + 1);
    };
    // The walk starts with an empty path and depth 0 at the widget's own interface.
    visit(QAccessible::queryAccessibleInterface(widget), QString(), 0);
    return nodes;
}

// The roles of controls that a user works: each needs a name.
bool isControl(QAccessible::Role role)
{
    // StaticText counts as a control here, so labels need a name too; windows, panes and other
    // containers are exempt from the name check.
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::ComboBox:
    case QAccessible::Slider:
    case QAccessible::EditableText:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::MenuItem:
    case QAccessible::StaticText:
        return true;
    default:
        return false;
    }
}

class AccessibilityTest : public BothWindowsTest {
protected:
    // Accessibility is switched on after the windows are made, before any test queries interfaces.
    void SetUp() override
    {
        BothWindowsTest::SetUp();
        makeWindows();
        QAccessible::setActive(true);
    }
    // The node named [name] in [nodes]; a failure when there is none.
    const Node* named(const std::vector<Node>& nodes, const QString& name)
    {
        for (const Node& n : nodes) {
            if (n.name == name)
                return &n;
        }
        ADD_FAILURE() << "no node named " << name.toStdString();
        return nullptr;
    }
};

TEST_F(AccessibilityTest, EveryControlOfEveryWindowHasANameAndARole)
{
    // A model is chosen and the run window shown, so their controls are in the trees walked below.
    simulated->findChild<ScenePanel*>()->chooseModel("Garagentor");
    window->debug().runs().showRunWindow();
    Tinfo info(window->state().HilfeSeite, window.get());
    AdditionsWindow additions(window.get());
    // Index 0 is the main window, 1 the simulated window, 2 the run window, 3 the help window and
    // 4 the additions window.
    QWidget* windows[] = {window.get(), simulated.get(), window->debug().runs().runWindow(), &info, &additions};
    int controls = 0;
    for (QWidget* top : windows) {
        ASSERT_NE(top, nullptr);
        for (const Node& n : walk(top)) {
            if (!isControl(n.role))
                continue;
            ++controls;
            EXPECT_FALSE(n.name.trimmed().isEmpty()) << n.path.toStdString() << " role " << int(n.role);
        }
    }
    // The lower bound stops a walk that finds almost nothing from passing the name check
    // vacuously.
    EXPECT_GT(controls, 50);

    // Every control of the windows Kelvor added takes the focus by Tab.
    for (QWidget* top : {windows[1], windows[2], windows[4]}) {
        for (QWidget* w : top->findChildren<QWidget*>()) {
            // Scroll bars belong to the views around them, which take the keys.
            const bool slider = qobject_cast<QAbstractSlider*>(w) && !qobject_cast<QScrollBar*>(w);
            if (qobject_cast<QAbstractButton*>(w) || slider || qobject_cast<QComboBox*>(w)
                || w->inherits("kelvor::InputSwitch")) {
                // Both TabFocus and StrongFocus contain the Tab bit and pass.
                EXPECT_TRUE(w->focusPolicy() & Qt::TabFocus) << w->objectName().toStdString() << " " << w->metaObject()->className() << " in " << top->objectName().toStdString();
            }
        }
    }

    const std::vector<Node> main = walk(window.get());
    if (const Node* editor = named(main, "Programm")) {
        EXPECT_EQ(editor->role, QAccessible::EditableText);
    }
    if (const Node* protocolPane = named(main, "Ablaufprotokoll")) {
        EXPECT_EQ(protocolPane->role, QAccessible::EditableText);
        EXPECT_TRUE(protocolPane->state.readOnly);
    }

    const std::vector<Node> sim = walk(simulated.get());
    // Inputs E1 to E8 must be checkable buttons; a missing one has already been reported by named.
    for (int n = 1; n <= 8; ++n) {
        const Node* input = named(sim, QStringLiteral("E%1").arg(n));
        if (!input)
            continue;
        EXPECT_EQ(input->role, QAccessible::Button) << n;
        EXPECT_TRUE(input->state.checkable) << n;
    }
    for (const char* slider : {"Analog X", "Analog Y"}) {
        if (const Node* s = named(sim, slider)) {
            EXPECT_EQ(s->role, QAccessible::Slider) << slider;
        }
    }
}

TEST_F(AccessibilityTest, AnInputIsACheckedToggleButtonWhileItIsClosed)
{
    // As the masks in these tests show, input n is bit n-1 of box.inputs(): E3 is 0x04, E5 0x10,
    // E6 0x20.
    auto* input = simChild<QWidget>("inputE3");
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(input);
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(node->state().checked);
    // Its action latches the input, as a right click does, and frees it again.
    ASSERT_NE(node->actionInterface(), nullptr);
    // The first toggle latches E3 and marks it checked; the second frees it.
    node->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(box.inputs() & 0x04);
    EXPECT_TRUE(node->state().checked);
    node->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(box.inputs() & 0x04);
}

TEST_F(AccessibilityTest, TabReachesEveryControlOfTheSimulatedWindowInOrder)
{
    simulated->findChild<ScenePanel*>()->chooseModel("Garagentor");
    simulated->activateWindow();
    // Asserted, because without an active window the focus and Tab order below would not be
    // meaningful.
    ASSERT_TRUE(QTest::qWaitForWindowActive(simulated.get()));
    simChild<QWidget>("inputE1")->setFocus();
    QStringList order;
    // The focus is recorded before each of the 14 Tabs, so the list runs from inputE1 to
    // buttonFaults and the last Tab's target is not recorded.
    for (int i = 0; i < 14; ++i) {
        order.append(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(order, (QStringList{"inputE1", "inputE2", "inputE3", "inputE4", "inputE5", "inputE6", "inputE7",
                                  "inputE8", "checkLatch", "sliderX", "sliderY", "comboModel", "buttonReset",
                                  "buttonFaults"}));

    // The space bar works the focused input; the keys 1 to 8 work from any control.
    simChild<QWidget>("inputE5")->setFocus();
    // Press and release are sent separately: the input is closed only while the key is held.
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(box.inputs() & 0x10);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_FALSE(box.inputs() & 0x10);
    simChild<QWidget>("comboModel")->setFocus();
    // Key 6 works input E6 with the combo box focused, and the combo box keeps its model.
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_6);
    EXPECT_TRUE(box.inputs() & 0x20);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_6);
    EXPECT_FALSE(box.inputs() & 0x20);
    EXPECT_EQ(simChild<QComboBox>("comboModel")->currentText(), "Garagentor");

    // Mnemonics: Alt+M the model, Alt+X the slider X.
    QTest::keyClick(simulated.get(), Qt::Key_X, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), simChild<QWidget>("sliderX"));
    QTest::keyClick(simulated.get(), Qt::Key_M, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), simChild<QWidget>("comboModel"));
}

}  // namespace
}  // namespace kelvor::test
