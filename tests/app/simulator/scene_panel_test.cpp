// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Scenes in the simulated interface window: choosing one, inputs that the scene drives
// take no clicks while its push-buttons do, "Zurücksetzen", faults from the menu, and
// the crash on the drawing.

#include "app/simulator/motor_view.h"
#include "app/simulator/scene_panel.h"
#include "app/simulator/scene_view.h"
#include "simulation/scene_model.h"
#include "tests/app/simulator/simulated_window_fixture.h"

#include <QtCore/QSettings>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>

#include <gtest/gtest.h>

#include <memory>

namespace kelvor {
namespace {

class ScenePanelTest : public test::SimulatedWindowTest {
protected:
    void SetUp() override
    {
        SimulatedWindowTest::SetUp();
        box.connect();
    }

    void pick(const QString& scene)
    {
        auto* combo = child<QComboBox>(QStringLiteral("comboModel"));
        const int index = combo->findText(scene);
        ASSERT_GE(index, 0) << scene.toStdString();
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    // Runs the box's motor [motor] with [code] for [ms], fed every 50 ms.
    void drive(int motor, int code, int ms)
    {
        box.writeMotor(motor, code);
        for (int t = 0; t < ms; t += 50) {
            now += 50;
            box.readInputs();
        }
    }
};

TEST_F(ScenePanelTest, ChoosingASceneDrivesAndMarksItsInputsAndNoneGivesTheBoxBack)
{
    EXPECT_FALSE(child(QStringLiteral("sceneView"))->isVisible());
    pick(QStringLiteral("Aufzug"));
    ASSERT_NE(box.model(), nullptr);
    EXPECT_TRUE(child(QStringLiteral("sceneView"))->isVisible());
    EXPECT_TRUE(child<QLabel>(QStringLiteral("labelTask"))->text().startsWith(u"Ein Aufzug"));
    window->refresh();
    EXPECT_TRUE(input(1)->property("driven").toBool());
    EXPECT_TRUE(input(1)->property("closed").toBool()) << "the cab starts at floor 1";
    EXPECT_FALSE(child<QSlider>(QStringLiteral("sliderX"))->isEnabled()) << "X follows the cab";

    // A click on a driven input changes nothing; a call button still works.
    QTest::mousePress(input(2), Qt::LeftButton);
    EXPECT_FALSE(box.reportedInputs() & 0x2);
    QTest::mouseRelease(input(2), Qt::LeftButton);
    EXPECT_FALSE(input(7)->property("driven").toBool());
    QTest::mousePress(input(7), Qt::LeftButton);
    EXPECT_TRUE(box.reportedInputs() & 0x40);
    QTest::mouseRelease(input(7), Qt::LeftButton);

    pick(QStringLiteral("(keins)"));
    EXPECT_EQ(box.model(), nullptr);
    window->refresh();
    EXPECT_FALSE(input(1)->property("driven").toBool());
    EXPECT_FALSE(input(1)->property("closed").toBool());
}

// "Modell bei Start zurücksetzen" is on at first and remembered; off, a chosen scene
// runs at once, as it did before there was a choice.
TEST_F(ScenePanelTest, ResetAtStartIsRememberedAndOffLetsTheSceneRunAtOnce)
{
    auto* check = child<QCheckBox>(QStringLiteral("checkResetAtStart"));
    EXPECT_TRUE(check->isChecked());
    pick(QStringLiteral("Schranke"));
    EXPECT_TRUE(check->isVisible());
    EXPECT_TRUE(box.sceneWaiting());
    check->setChecked(false);
    EXPECT_FALSE(box.sceneWaiting());
    now += 1500;
    box.stepModel();
    EXPECT_EQ(box.model()->time(), 1500u);
    pick(QStringLiteral("Aufzug"));
    EXPECT_FALSE(box.sceneWaiting());

    EXPECT_FALSE(QSettings().value(QStringLiteral("Modell/beiStartZuruecksetzen"), true).toBool()) << "remembered";
    check->setChecked(true);
    EXPECT_TRUE(QSettings().value(QStringLiteral("Modell/beiStartZuruecksetzen"), false).toBool());
}

// The push-buttons drawn in a scene work as the switches E1–E8: pressed while the
// mouse button is down, flipped by a right click; the rest of the drawing takes no
// clicks, nor do drawn sensors.
TEST_F(ScenePanelTest, PushButtonsDrawnInTheSceneTakeTheMouse)
{
    struct Case {
        const char* scene;
        int input;
    };
    auto* view = window->scenePanel()->view();
    for (const Case& c : {Case{"Ampel", 1}, Case{"Aufzug", 7}, Case{"Aufzug", 5}, Case{"Garagentor", 3}}) {
        pick(QString::fromUtf8(c.scene));
        const uint32_t mask = 1u << (c.input - 1);
        const QRectF area = view->buttonArea(c.input);
        ASSERT_FALSE(area.isEmpty()) << c.scene << " E" << c.input;
        const QPoint at = area.center().toPoint();
        QTest::mousePress(view, Qt::LeftButton, {}, at);
        EXPECT_TRUE(box.reportedInputs() & mask) << c.scene << " E" << c.input;
        QTest::mouseRelease(view, Qt::LeftButton, {}, at);
        EXPECT_FALSE(box.reportedInputs() & mask) << c.scene << " E" << c.input;
        QTest::mouseClick(view, Qt::RightButton, {}, at);
        EXPECT_TRUE(box.reportedInputs() & mask) << "latched";
        QTest::mouseClick(view, Qt::RightButton, {}, at);
        EXPECT_FALSE(box.reportedInputs() & mask);
    }
    // The Aufzug: a floor switch is drawn, but the scene drives it.
    EXPECT_TRUE(view->buttonArea(1).isEmpty());
    const uint32_t before = box.reportedInputs();
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(SceneView::kWidth / 2, 20));
    EXPECT_EQ(box.reportedInputs(), before);
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(SceneView::kWidth / 2, 20));
}

// "Tempo" (Alt+T) sets how fast the scene's clock runs; every choice takes effect
// from where the scene stands.
TEST_F(ScenePanelTest, TempoSetsTheRateOfTheScenesClock)
{
    pick(QStringLiteral("Aufzug"));
    auto* tempo = child<QComboBox>(QStringLiteral("comboTempo"));
    EXPECT_EQ(tempo->accessibleName(), QStringLiteral("Tempo"));
    EXPECT_EQ(tempo->currentText(), QStringLiteral("1×"));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_T, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), tempo) << "the mnemonic reaches the box";
    QStringList shown;
    for (int i = 0; i < tempo->count(); ++i)
        shown << tempo->itemText(i);
    EXPECT_EQ(shown, (QStringList{"0,25×", "0,5×", "1×", "2×", "4×"}));

    window->scenePanel()->runStarting();
    box.writeMotor(1, 2);
    for (const auto& [text, sceneMs] : {std::pair{"0,25×", 100}, std::pair{"4×", 1600}, std::pair{"1×", 400}}) {
        tempo->setCurrentIndex(tempo->findText(QString::fromUtf8(text)));
        const uint64_t from = box.model()->time();
        drive(1, 2, 400);
        EXPECT_EQ(box.model()->time() - from, uint64_t(sceneMs)) << text;
    }
    EXPECT_EQ(box.motorOutput(1), 2) << "the watchdog keeps the box's time";
}

TEST_F(ScenePanelTest, ACrashShowsUntilZuruecksetzenPutsTheSceneBack)
{
    pick(QStringLiteral("Aufzug"));
    drive(1, 2, 6000);
    EXPECT_EQ(box.model()->crash(), QStringLiteral("Aufzug: Kabine oben angestoßen"));
    EXPECT_TRUE(child<QLabel>(QStringLiteral("labelEvents"))->text().contains(u"crash Aufzug: Kabine oben angestoßen"));
    const QImage shot = child(QStringLiteral("sceneView"))->grab().toImage();
    // The cab crashed at the top: the band goes across the bottom of the picture.
    EXPECT_NE(shot.pixelColor(shot.width() - 3, 3), QColor(0xFF, 0xE8, 0xE8)) << "the top stays free";
    EXPECT_EQ(shot.pixelColor(shot.width() - 3, shot.height() - 50 - 3), QColor(0xFF, 0xE8, 0xE8))
        << "the crash band across the bottom";
    box.writeMotor(1, 0);
    child<QPushButton>(QStringLiteral("buttonReset"))->click();
    EXPECT_TRUE(box.model()->crash().isEmpty());
    EXPECT_DOUBLE_EQ(box.model()->actuators()[0].position, 20);
}

TEST_F(ScenePanelTest, FaultsFromTheMenuChangeTheSceneAndAreListed)
{
    pick(QStringLiteral("Aufzug"));
    auto* stuck = window->findChild<QAction*>(QStringLiteral("fault_E1=offen"));
    ASSERT_NE(stuck, nullptr);
    stuck->setChecked(true);
    drive(1, 0, 100);
    EXPECT_FALSE(box.reportedInputs() & 0x1);
    // In the menu's words.
    EXPECT_EQ(child<QLabel>(QStringLiteral("labelFaults"))->text(), QStringLiteral("Fehler: E1 Etage 1 klemmt offen"));
    auto* jam = window->findChild<QAction*>(QStringLiteral("fault_M1=blockiert"));
    ASSERT_NE(jam, nullptr);
    jam->setChecked(true);
    EXPECT_EQ(child<QLabel>(QStringLiteral("labelFaults"))->text(),
              QStringLiteral("Fehler: E1 Etage 1 klemmt offen, M1 Kabine blockiert"));
    drive(1, 2, 1000);
    EXPECT_DOUBLE_EQ(box.model()->actuators()[0].position, 20);
    EXPECT_TRUE(box.model()->actuators()[0].jammed);
    window->findChild<QAction*>(QStringLiteral("faultsNone"))->trigger();
    EXPECT_TRUE(box.model()->faults().empty());
    EXPECT_TRUE(box.reportedInputs() & 0x1);
}

// Outputs that drive lamps are drawn as lamps and say "Lampe an"; the others stay
// wheels, and nothing turns while the box's time is held.
TEST_F(ScenePanelTest, LampsAreDrawnAsLampsAndHeldTimeStopsTheWheels)
{
    pick(QStringLiteral("Garagentor"));
    auto* tor = child<MotorView>(QStringLiteral("motor1"));
    auto* warnlicht = child<MotorView>(QStringLiteral("motor2"));
    EXPECT_FALSE(tor->lamp());
    EXPECT_TRUE(warnlicht->lamp());
    drive(2, 1, 100);
    EXPECT_EQ(child<QLabel>(QStringLiteral("motorState2"))->text(), QStringLiteral("Lampe an"));
    pick(QStringLiteral("Aufzug"));
    EXPECT_FALSE(warnlicht->lamp()) << "no lamp on M2 in this scene";

    box.writeMotor(1, 2);
    QTRY_VERIFY(tor->angle() != 0.0);
    box.holdTime(true);
    QTest::qWait(60);  // a frame that started before the hold
    const double held = tor->angle();
    QTest::qWait(150);
    EXPECT_EQ(tor->angle(), held);
    box.holdTime(false);
    QTRY_VERIFY(tor->angle() != held);
}

}  // namespace
}  // namespace kelvor
