#include "core/app/SingleInstance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QSignalSpy>
#include <QUuid>
#include <gtest/gtest.h>

using namespace kx;

namespace {
QString uniqueName() {
    return QStringLiteral("KorvaxTest-") + QUuid::createUuid().toString(QUuid::Id128);
}

bool waitFor(QSignalSpy& spy) {
    QElapsedTimer t;
    t.start();
    while (spy.isEmpty() && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return !spy.isEmpty();
}
} // namespace

TEST(SingleInstance, TheSecondStartHandsItsFileToTheFirst) {
    const QString name = uniqueName();
    SingleInstance first(name);
    ASSERT_TRUE(first.Listen());
    SingleInstance second(name);
    EXPECT_FALSE(second.Listen());

    QSignalSpy spy(&first, &SingleInstance::activationRequested);
    ASSERT_TRUE(second.SendToRunning(QStringLiteral("/home/u/Projects/Ω.kxp")));
    ASSERT_TRUE(waitFor(spy));
    EXPECT_EQ(spy.takeFirst().at(0).toString(), QStringLiteral("/home/u/Projects/Ω.kxp"));

    ASSERT_TRUE(second.SendToRunning(QString()));
    ASSERT_TRUE(waitFor(spy));
    EXPECT_EQ(spy.takeFirst().at(0).toString(), QString());
}

TEST(SingleInstance, NobodyAnswersWhenNoneRunsAndALeftoverSocketIsTakenOver) {
    const QString name = uniqueName();
    EXPECT_FALSE(SingleInstance(name).SendToRunning(QStringLiteral("x"), 200));
    {
        // A server that stops answering leaves its name behind, as a crash does.
        QLocalServer stale;
        ASSERT_TRUE(stale.listen(name));
        stale.close();
    }
    SingleInstance fresh(name);
    EXPECT_TRUE(fresh.Listen());
}
