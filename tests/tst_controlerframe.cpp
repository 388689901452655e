/*
 * Shows the main window once and checks its frame: title, maximized state, icon, central view,
 * status bar and the place of its docks. The test works by elimination. It looks up two docks by
 * object name, takes them out of the list, then sorts the rest by dock area and by height on
 * screen. The positions are real geometry, so the window has to be exposed before they are read.
 */
#include "ulv.h"
#include "ulvcontroler.h"

#include <QDockWidget>
#include <QGraphicsView>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTest>

class TestControlerFrame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode sends QStandardPaths to separate directories, so the run leaves the user's own
    // files alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void frameAtStart();
};

void TestControlerFrame::frameAtStart()
{
    ULVControler window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(window.windowTitle(), ULV::TITLE);
    QVERIFY(window.windowState() & Qt::WindowMaximized);
    QVERIFY(!window.windowIcon().isNull());
    auto *central = qobject_cast<QGraphicsView *>(window.centralWidget());
    QVERIFY(central);
    QCOMPARE(central->alignment(), Qt::AlignLeft | Qt::AlignTop);
    QVERIFY(window.findChild<QStatusBar *>());

    QList<QDockWidget *> docks = window.findChildren<QDockWidget *>();
    QCOMPARE(docks.size(), 6);
    // The areas list shares the maps' place, the checks the code's, as tabs.
    auto *areasDock = window.findChild<QDockWidget *>(QStringLiteral("areasDock"));
    auto *checksDock = window.findChild<QDockWidget *>(QStringLiteral("checksDock"));
    QVERIFY(areasDock && checksDock);
    QCOMPARE(areasDock->windowTitle(), QStringLiteral("Zones"));
    QCOMPARE(checksDock->windowTitle(), QStringLiteral("Vérifications"));
    // tabifiedDockWidgets gives the other docks of the same tab group. If mapsDock were missing,
    // findChild would give null, which is not in that list, so the check fails then too.
    QVERIFY(window.tabifiedDockWidgets(areasDock).contains(window.findChild<QDockWidget *>(QStringLiteral("mapsDock"))));
    QVERIFY(window.tabifiedDockWidgets(checksDock).contains(window.findChild<QDockWidget *>(QStringLiteral("codeDock"))));
    // Six docks less the two tabbed ones leave four: three on the left and one elsewhere.
    docks.removeOne(areasDock);
    docks.removeOne(checksDock);
    QStringList left;
    for (QDockWidget *dock : docks) {
        if (window.dockWidgetArea(dock) == Qt::LeftDockWidgetArea)
            left << dock->windowTitle();
    }
    QCOMPARE(left.size(), 3);

    // top to bottom on the left
    QList<QDockWidget *> leftDocks;
    // With three of the four on the left, the else branch below runs exactly once.
    QDockWidget *code = nullptr;
    for (QDockWidget *dock : docks) {
        if (window.dockWidgetArea(dock) == Qt::LeftDockWidgetArea)
            leftDocks << dock;
        else
            code = dock;
    }
    // The order of findChildren says nothing about the layout, so the docks are sorted by their
    // top edge.
    std::sort(leftDocks.begin(), leftDocks.end(),
              [](QDockWidget *a, QDockWidget *b) { return a->geometry().top() < b->geometry().top(); });
    QStringList order;
    for (QDockWidget *dock : leftDocks)
        order << dock->windowTitle();
    QCOMPARE(order, (QStringList{QStringLiteral("Maps"), QStringLiteral("Propriétés de l'image"),
                                 QStringLiteral("Propriétés de l'item")}));
    QVERIFY(leftDocks.at(0)->allowedAreas() == (Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea));
    QCOMPARE(leftDocks.at(0)->sizePolicy().verticalPolicy(), QSizePolicy::Maximum);

    QVERIFY(code);
    QCOMPARE(code->windowTitle(), QStringLiteral("Code HTML"));
    QCOMPARE(window.dockWidgetArea(code), Qt::BottomDockWidgetArea);
    QVERIFY(code->allowedAreas() == (Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea));
    QCOMPARE(window.zoomLevels(), (QVector<double>{10, 25, 33, 50, 66, 75, 100, 200, 300, 400, 500, 600}));
}

QTEST_MAIN(TestControlerFrame)
#include "tst_controlerframe.moc"
